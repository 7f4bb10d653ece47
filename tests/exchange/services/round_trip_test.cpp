/*
 * Checks the SOAP message tables by sending objects through the codec and back. For each type an
 * object is filled, written as an element, wrapped in an envelope, parsed as a reply and read into
 * a fresh object, which is then compared field by field. The same trip is made with nothing
 * assigned. Filling and comparing both walk the type's field descriptors, so a new field is
 * covered without changes here. A separate test checks the field names of selected types.
 */
#include <exchange/services/gateway_service.h>
#include <exchange/services/sick_leave_service.h>
#include <exchange/services/upload_service.h>

#include <platform/net/soap_codec.h>
#include <platform/net/soap_envelope.h>

#include <gtest/gtest.h>

using namespace Platform::Net;
using namespace Exchange::Services;

namespace {

// Assigns every field of an object a value of its kind (nested objects and one list item down to
// a few levels), distinct per field so that a value landing in the wrong field shows.
void fill(SoapObject &o, int depth) {
    const auto &fields = o.type().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDescriptor &f = fields[i];
        // Counting from one keeps the first field away from zero: field 0 gets the integer 7,
        // field 1 gets 14.
        const int n = int(i) + 1;
        const QString name = QString::fromUtf16(f.name);
        switch (f.kind) {
        // The quotes need correct UTF-8 handling, and the ampersand and angle brackets need
        // escaping, so the text also tests the writer and the parser.
        case FieldKind::Text: o.setText(int(i), name + u" «" + QString::number(n) + u"» & <x>"); break;
        // Length and content both depend on the position: the third field holds three bytes of
        // value 3.
        case FieldKind::Bytes: o.setBytes(int(i), QByteArray(n, char(n))); break;
        case FieldKind::Int:
        case FieldKind::Long: o.setInteger(int(i), n * 7); break;
        // The remainder keeps the value a valid index into the enum's values: with three values, n
        // = 3 gives 0 and n = 4 gives 1. The list must not be empty, or this divides by zero.
        case FieldKind::Enum: o.setInteger(int(i), n % qint64(f.enumType->values.size())); break;
        // A quarter is exact in binary, so the comparison after the trip can demand equality
        // without a tolerance.
        case FieldKind::Double: o.setDouble(int(i), n + 0.25); break;
        case FieldKind::Boolean: o.setBoolean(int(i), n % 2 == 0); break;
        case FieldKind::DateTime:
            // The remainders keep the parts in range: n = 28 gives 1 January, 10:28. The explicit
            // +03:00 offset makes the value independent of the machine's time zone.
            o.setDateTime(int(i), QDateTime(QDate(2024, 1, n % 28 + 1), QTime(10, n % 60), Qt::OffsetFromUTC, 3 * 3600));
            break;
        case FieldKind::Date: o.setDate(int(i), QDate(2024, 2, n % 28 + 1)); break;
        case FieldKind::Object:
            // The depth limit ends the recursion even if a type contains itself. At depth 0 nested
            // objects stay unassigned and lists stay empty.
            if (depth > 0)
                fill(o.assignObject(int(i)), depth - 1);
            break;
        case FieldKind::List:
            if (depth > 0)
                fill(o.appendItem(int(i)), depth - 1);
            break;
        }
    }
}

// Walks the descriptors of a only, so both objects must have the same type. The path in where
// grows with each nested level and names the failing field. A failed ASSERT leaves just the
// current call; the callers go on with their other fields.
void expectSame(const SoapObject &a, const SoapObject &b, const QString &where) {
    const auto &fields = a.type().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDescriptor &f = fields[i];
        const int k = int(i);
        const std::string at = QString(where + u'.' + QString::fromUtf16(f.name)).toStdString();
        switch (f.kind) {
        case FieldKind::Text: EXPECT_EQ(a.text(k), b.text(k)) << at; break;
        case FieldKind::Bytes: EXPECT_EQ(a.bytes(k), b.bytes(k)) << at; break;
        case FieldKind::Int:
        case FieldKind::Long:
        case FieldKind::Enum: EXPECT_EQ(a.integer(k), b.integer(k)) << at; break;
        case FieldKind::Double: EXPECT_EQ(a.number(k), b.number(k)) << at; break;
        case FieldKind::Boolean: EXPECT_EQ(a.boolean(k), b.boolean(k)) << at; break;
        // QDateTime equality compares the moment in time, so a value read back with another offset
        // still matches if it is the same instant.
        case FieldKind::DateTime: EXPECT_EQ(a.dateTime(k), b.dateTime(k)) << at; break;
        case FieldKind::Date: EXPECT_EQ(a.date(k), b.date(k)) << at; break;
        case FieldKind::Object: {
            // A required object is always written: never assigned, it reads back with defaults.
            const SoapObject empty(*f.type);
            const SoapObject *x = a.object(k);
            if (!x && f.occurrence == Occurrence::Required)
                x = &empty;
            // Presence must agree before the recursion, which dereferences the object from b. When
            // both are absent there is nothing more to compare.
            ASSERT_EQ(x == nullptr, b.object(k) == nullptr) << at;
            if (x)
                expectSame(*x, *b.object(k), where + u'.' + QString::fromUtf16(f.name));
            break;
        }
        case FieldKind::List:
            // Equal sizes are required first because the loop indexes both lists with the same j.
            ASSERT_EQ(a.list(k).size(), b.list(k).size()) << at;
            for (size_t j = 0; j < a.list(k).size(); ++j)
                expectSame(*a.list(k)[j], *b.list(k)[j], where + u'.' + QString::fromUtf16(f.name));
            break;
        }
    }
}

// Expands the type list into descriptor addresses in the order given. Only pointers are stored, so
// the descriptors must outlive the vector.
template <class... E> std::vector<const TypeDescriptor *> typesOf() {
    return {&soapType<E>()...};
}

// The same namespace list serves writing and reading, so it has to be the one that belongs to the
// service whose types are passed.
void roundTrip(const std::vector<const TypeDescriptor *> &types, const QStringList &namespaces) {
    for (const TypeDescriptor *type : types) {
        const QString name = QString::fromUtf16(type->name);
        SCOPED_TRACE(name.toStdString());
        SoapObject original(*type);
        // Depth 3 fills the object itself and up to three levels nested below it.
        fill(original, 3);
        const QString text = writeSoapEnvelope(writeSoapElement(original, name, namespaces));
        const SoapReply reply = readSoapReply(text.toUtf8());
        SoapObject back(*type);
        readSoapElement(*reply.payload, back, namespaces);
        expectSame(original, back, name);

        // Nothing assigned: what is written reads back as the defaults.
        SoapObject empty(*type);
        // A new target is used so that no value from the filled pass can hide a field that was not
        // read.
        SoapObject emptyBack(*type);
        // The temporary reply lives until the end of this full expression, so its payload can
        // still be used inside the call.
        readSoapElement(*readSoapReply(writeSoapEnvelope(writeSoapElement(empty, name, namespaces)).toUtf8()).payload,
                        emptyBack, namespaces);
        // Required objects unset in the original come back present; expectSame accepts them by
        // comparing with a default object.
        expectSame(empty, emptyBack, name);
    }
}

} // namespace

TEST(MessageTables, EveryTypeReadsBackWhatItWrites) {
    const ServiceSettings settings = ServiceSettings::load();
    {
        using namespace Upload;
        // Upload and Gateway both declare names such as SendFile and UPLOADS, so each using
        // directive stays in its own braces to avoid ambiguity.
        roundTrip(typesOf<SendFile, SendFileResponse, UploadGetByExtID, UploadGetByExtIDResponse, Upload::UploadsGet,
                          UploadsGetResponse, UploadResult, UPLOADS, ExtServiceException>(),
                  Upload::namespaces(settings));
    }
    {
        using namespace Gateway;
        roundTrip(typesOf<SendFile, SendFileResponse, Gateway::UploadsGet, UploadsGetResponse, UploadGetByExtID,
                          UploadGetByExtIDResponse, GetDocStates, GetDocStatesResponse, UploadResult, GeneralFault,
                          UPLOADS>(),
                  Gateway::namespaces(settings));
    }
    {
        using namespace SickLeave;
        roundTrip(typesOf<GetPrivateLNDataRequest, GetPrivateLNDataResponse, WSResult, FileOperationsLnUserGetLNDataOut,
                          Data, OutRowset, Info, infoRow, error, PrParseReestrFileRequest, PrParseReestrFileType,
                          RowsetWrapper, Rowset, PrParseReestrFileResponse, TreatPeriod, TreatFullPeriod, ServFullData,
                          LnResult, HospitalBreachInfo, row, ResponseRow>(),
                  SickLeave::namespaces(settings));
    }
}

TEST(MessageTables, NamesAreNonEmptyAndUniquePerType) {
    const ServiceSettings settings = ServiceSettings::load();
    using namespace SickLeave;
    for (const TypeDescriptor *type :
         typesOf<ResponseRow, row, Rowset, ServFullData, infoRow, Upload::UPLOADS, Gateway::UPLOADS>()) {
        // Starts anew for each type: a name may recur in different types, but not within one.
        QSet<QString> names;
        for (const FieldDescriptor &f : type->fields) {
            const QString name = QString::fromUtf16(f.name);
            EXPECT_FALSE(name.isEmpty());
            // Has to run before the insert below, otherwise every name would be found as its own
            // duplicate.
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
            names.insert(name);
        }
    }
}
