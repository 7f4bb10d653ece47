/*
 * Builds the text of a SOAP response carrying one sick-leave certificate from data sets of the
 * main data module. EnvelopeText20 writes it from top to bottom into a Lines object: tables of
 * ColumnRule drive the plain runs of elements, while care rows, treatment periods and a few
 * special elements have code of their own. The signature block is laid out with empty digest,
 * signature and token, tied to the body by ids made from the employer's OGRN. Before the call
 * dsELNEdit must stand on the wanted certificate, with dsSERV_DATA and dsELNTreats open for the
 * same one; the call moves the cursors of those two. A certificate without treatment periods gives
 * an empty string.
 */
#include "eln_envelope.h"

#include <core/data/main_data_module.h>
#include <core/data/register_lookups.h>
#include <exchange/services/service_settings.h>
#include <platform/db/data_set.h>
#include <platform/text/value_convert.h>
#include <platform/xml/escape.h>

#include <QDate>
#include <QStringList>

namespace SickLeave {

namespace {

using Platform::Db::DataSet;
using Platform::Db::Field;

const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// Names the type of both the token and the reference to it in KeyInfo; the two have to agree.
const QString kX509 =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3");
// Serves both SignedInfo and the body's transform. This variant keeps XML comments, so a comment
// added to the body changes the digest.
const QString kC14n = QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#WithComments");

// How an element is written when its column is NULL.
enum class Absent { Always, Nil, LeftOut };
// How a column's value is written.
enum class Form { Text, Date, Integer, Amount, Boolean, Snils };

QString esc(const QString &text) { return Platform::Xml::escapeText(text); }
// For values that stand between double quotes; element content goes through esc instead.
QString attr(const QString &text) { return Platform::Xml::escapeAttribute(text); }

// Expects a value that is not NULL: Lines::column settles NULL by the absent rule before it calls
// this.
QString formatted(const Field &f, Form form) {
    const QVariant v = f.value();
    switch (form) {
    case Form::Text: return Platform::Text::VariantToText(v);
    // Drops any time of day. A value that is no valid date gives an empty text.
    case Form::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Goes through text, so " 07 " becomes 7; text that is not a whole number becomes 0.
    case Form::Integer: return QString::number(v.toString().trimmed().toLongLong());
    case Form::Amount: return Platform::Text::VariantToFixed(v, 2);
    // Only a value above zero is true; zero and negative values are false.
    case Form::Boolean: return Platform::Text::VariantToDecimal(v) > Platform::Text::Decimal() ? QStringLiteral("true")
                                                                                               : QStringLiteral("false");
    // Leaves the digits without separators: "111-222-333 44" becomes "11122233344".
    case Form::Snils: return Platform::Text::VariantToText(v).remove(u'-').remove(u' ');
    }
    return {};
}

// The lines of one envelope.
class Lines {
public:
    void line(const QString &text) { m_lines << text; }
    // <name>value</name>, the value already in its written form.
    void element(const QString &name, const QString &value) {
        // The value is escaped here, so callers pass it raw; escaping it beforehand would escape
        // an ampersand twice. The name is written as it stands and must already be a valid XML
        // name, prefix included.
        line(u'<' + name + u'>' + esc(value) + QStringLiteral("</") + name + u'>');
    }
    void nil(const QString &name) {
        // Each nil element declares the xsi prefix itself, because the envelope's root does not.
        line(u'<' + name + QStringLiteral(" xmlns:xsi=\"") + kXsi + QStringLiteral("\" xsi:nil=\"true\"/>"));
    }
    // The element of a column by its absent rule.
    void column(const QString &name, const Field &f, Form form, Absent absent) {
        // Only NULL counts as absent. An empty string that is not NULL is still written as an
        // empty element, even under LeftOut. For a NULL under LeftOut no branch applies and
        // nothing is written.
        if (!f.isNull())
            element(name, formatted(f, form));
        else if (absent == Absent::Always)
            element(name, QString());
        else if (absent == Absent::Nil)
            nil(name);
    }
    // Ends with a line break after the last line too.
    QString text() const { return m_lines.join(u'\n') + u'\n'; }

private:
    QStringList m_lines;
};

// One element of the envelope and the column that fills it. The order of rows in a table is the
// order of the elements in the output, so moving a row changes the message.
struct ColumnRule {
    const char *element;
    const char *column;
    Form form;
    Absent absent;
};

// The responseRow up to servData, from servData's successor to treatPeriods, and after them.
const ColumnRule kHead[] = {
    {"snils", "SNILS", Form::Snils, Absent::Always},
    {"surname", "NAME1", Form::Text, Absent::Always},
    {"name", "NAME22", Form::Text, Absent::Always},
    {"patronymic", "NAME3", Form::Text, Absent::Always},
    {"lnCode", "LN_CODE", Form::Text, Absent::Always},
    {"prevLnCode", "PREV_LN_CODE", Form::Text, Absent::LeftOut},
    {"primaryFlag", "PRIMARY_FLAG", Form::Boolean, Absent::Nil},
    {"duplicateFlag", "DUPLICATE_FLAG", Form::Boolean, Absent::Nil},
    {"lnDate", "DATE_OUT", Form::Date, Absent::Nil},
    {"lpuName", "MEDNAME", Form::Text, Absent::Always},
    {"lpuAddress", "MEDADDR", Form::Text, Absent::Always},
    {"lpuOgrn", "MEDOGRN", Form::Text, Absent::Always},
    {"birthday", "BIRTHDAY", Form::Date, Absent::Nil},
    {"gender", "SEX", Form::Text, Absent::Nil},
    {"reason1", "REASON1", Form::Text, Absent::Always},
    {"reason2", "REASON2", Form::Text, Absent::LeftOut},
    {"reason3", "REASON3", Form::Text, Absent::LeftOut},
    {"date1", "DATE1", Form::Date, Absent::Nil},
    {"date2", "DATE2", Form::Date, Absent::Nil},
    {"voucherNo", "VOUCHER_NO", Form::Text, Absent::LeftOut},
    {"voucherOgrn", "OGRNSANATORIUM", Form::Text, Absent::LeftOut},
};
// Separate from kHead because the care rows and pregn12wFlag are written between the two.
const ColumnRule kMiddle[] = {
    {"hospitalDt1", "HOSPITAL_DT1", Form::Date, Absent::Nil},
    {"hospitalDt2", "HOSPITAL_DT2", Form::Date, Absent::Nil},
};
const ColumnRule kMse[] = {
    {"mseDt1", "MSE_DT1", Form::Date, Absent::Nil},
    {"mseDt2", "MSE_DT2", Form::Date, Absent::Nil},
    {"mseDt3", "MSE_DT3", Form::Date, Absent::Nil},
    {"mseInvalidGroup", "MSE_INVALID_GROUP", Form::Integer, Absent::Nil},
};
// nextLnCode comes from CONTINUENUMBER, which the editor's select finds among the certificates
// that name this one as parent; with no continuation the element is left out.
const ColumnRule kLnResult[] = {
    {"mseResult", "MSE_RESULT", Form::Integer, Absent::LeftOut},
    {"otherStateDt", "OTHER_STATE_DT", Form::Date, Absent::Nil},
    {"returnDateLpu", "RETURN_DATE_LPU", Form::Date, Absent::Nil},
    {"nextLnCode", "CONTINUENUMBER", Form::Text, Absent::LeftOut},
};
// EMPL_PARENT_NO is the select's alias for the employer's kps_num, not for its parent_num. PAYMENT
// is the calculated sum of the two amounts before it, in which a NULL amount counts as 0.
const ColumnRule kEmployer[] = {
    {"innPerson", "INN_PERSON", Form::Text, Absent::Always},
    {"employer", "EMPLOYER", Form::Text, Absent::Always},
    {"emplFlag", "EMPL_FLAG", Form::Boolean, Absent::Nil},
    {"emplRegNo", "EMPL_REG_NO", Form::Text, Absent::Always},
    {"emplParentNo", "EMPL_PARENT_NO", Form::Text, Absent::Always},
    {"emplRegNo2", "EMPL_REG_NO2", Form::Text, Absent::Always},
    {"approve1", "APPROVE1", Form::Text, Absent::Always},
    {"approve2", "APPROVE2", Form::Text, Absent::Always},
    {"baseAvgSal", "BASE_AVG_SAL", Form::Amount, Absent::Nil},
    {"baseAvgDailySal", "BASE_AVG_DAILY_SAL", Form::Amount, Absent::Nil},
    {"insurYy", "INSUR_YY", Form::Integer, Absent::Nil},
    {"insurMm", "INSUR_MM", Form::Integer, Absent::Nil},
    {"notInsurYy", "NOT_INSUR_YY", Form::Integer, Absent::Nil},
    {"notInsurMm", "NOT_INSUR_MM", Form::Integer, Absent::Nil},
    {"calcCondition1", "CALC_CONDITION1", Form::Text, Absent::Always},
    {"calcCondition2", "CALC_CONDITION2", Form::Text, Absent::Always},
    {"calcCondition3", "CALC_CONDITION3", Form::Text, Absent::Always},
    {"form1Dt", "FORM1_DT", Form::Date, Absent::Nil},
    {"returnDateEmpl", "RETURN_DATE_EMPL", Form::Date, Absent::Nil},
    {"dt1Ln", "DT1", Form::Date, Absent::Nil},
    {"dt2Ln", "DT2", Form::Date, Absent::Nil},
    {"emplPayment", "EMPL_PAYMENT", Form::Amount, Absent::Nil},
    {"krvPayment", "KRV_PAYMENT", Form::Amount, Absent::Nil},
    {"payment", "PAYMENT", Form::Amount, Absent::Nil},
    {"correctionReason", "CORRECTION_REASON", Form::Text, Absent::Always},
    {"correctionNote", "CORRECTION_NOTE", Form::Text, Absent::Always},
    {"previouslyIssuedCode", "DOUBLE_NUMBER", Form::Text, Absent::LeftOut},
};
// Read from dsSERV_DATA, so the name and birthday are those of the person cared for, not of the
// insured. FSTNAME holds the first name here; that data set has a separate NAME column.
const ColumnRule kCare[] = {
    {"ns2:servDt1", "start_date", Form::Date, Absent::Nil},
    {"ns2:servDt2", "end_date", Form::Date, Absent::Nil},
    {"ns2:treatmentType", "code_treatment", Form::Text, Absent::LeftOut},
    {"ns2:surname", "SURNAME", Form::Text, Absent::LeftOut},
    {"ns2:name", "FSTNAME", Form::Text, Absent::LeftOut},
    {"ns2:patronymic", "PATNAME", Form::Text, Absent::LeftOut},
    {"ns2:birthday", "BIRTHDAY", Form::Date, Absent::LeftOut},
};

// The array's length is deduced from the argument, so a table can grow without a count to
// maintain. Every column a rule names must exist in the data set passed with it.
template <size_t N>
void columns(Lines &out, const DataSet &ds, const ColumnRule (&rules)[N]) {
    for (const ColumnRule &r : rules)
        out.column(QLatin1String(r.element), ds.FieldByName(QLatin1String(r.column)), r.form, r.absent);
}

// First two characters of a code, left out when NULL.
void codePrefix(Lines &out, const QString &name, const Field &f) {
    // "0501" is written as "05"; a code of one or two characters is written whole.
    if (!f.isNull())
        out.element(name, f.asString().left(2));
}

void careRows(Lines &out, DataSet &serv) {
    // With no care rows the servData element is left out entirely, not written empty.
    if (serv.isEmpty())
        return;
    out.line(QStringLiteral("<servData>"));
    for (serv.First(); !serv.eof(); serv.Next()) {
        out.line(QStringLiteral("<servFullData>"));
        // The relation code and the reason stay out of kCare because they are cut to two
        // characters. The calls in this loop fix the order of the elements within servFullData.
        codePrefix(out, QStringLiteral("ns2:servRelationCode"), serv.FieldByName(QStringLiteral("code_rel")));
        columns(out, serv, kCare);
        codePrefix(out, QStringLiteral("ns2:reason1"), serv.FieldByName(QStringLiteral("code_cd")));
        out.column(QStringLiteral("ns2:snils"), serv.FieldByName(QStringLiteral("SNILS")), Form::Snils, Absent::LeftOut);
        // Age in years and months is written for each row without a test for NULL, unlike the
        // columns driven by rules. Both names have no ns2 prefix and so belong to the default
        // namespace.
        out.element(QStringLiteral("servAge"), QString::number(serv.FieldByName(QStringLiteral("age_yy")).asInteger()));
        out.element(QStringLiteral("servMm"), QString::number(serv.FieldByName(QStringLiteral("age_mm")).asInteger()));
        out.line(QStringLiteral("</servFullData>"));
    }
    out.line(QStringLiteral("</servData>"));
}

// Writes the outer element even when there are no rows; EnvelopeText20 tests for that before
// calling.
void treatPeriods(Lines &out, DataSet &treats) {
    out.line(QStringLiteral("<treatPeriods>"));
    for (treats.First(); !treats.eof(); treats.Next()) {
        out.line(QStringLiteral("<treatFullPeriod>"));
        // The chairman belongs to the full period and is written outside ns2:treatPeriod, while
        // the doctor's role and name go inside it.
        out.column(QStringLiteral("ns2:treatChairmanRole"), treats.FieldByName(QStringLiteral("JOBTITLE_CM")), Form::Text,
                   Absent::LeftOut);
        const QString chairman = treats.FieldByName(QStringLiteral("DOC_FIO_CM")).asString();
        // The query gives an empty string, not NULL, for a missing chairman, so the LeftOut rule
        // would still write an element. The test works on a copy: ". ." is left out, while "A. B."
        // is written with its dots and blanks.
        if (!QString(chairman).remove(u' ').remove(u'.').isEmpty())
            out.element(QStringLiteral("ns2:treatChairman"), chairman);
        out.line(QStringLiteral("<ns2:treatPeriod>"));
        out.column(QStringLiteral("ns2:treatDt1"), treats.FieldByName(QStringLiteral("DT1")), Form::Date, Absent::Nil);
        out.column(QStringLiteral("ns2:treatDt2"), treats.FieldByName(QStringLiteral("DT2")), Form::Date, Absent::Nil);
        out.column(QStringLiteral("ns2:treatDoctorRole"), treats.FieldByName(QStringLiteral("JOBTITLE")), Form::Text,
                   Absent::LeftOut);
        out.column(QStringLiteral("ns2:treatDoctor"), treats.FieldByName(QStringLiteral("DOC_FIO")), Form::Text,
                   Absent::LeftOut);
        out.line(QStringLiteral("</ns2:treatPeriod>"));
        out.line(QStringLiteral("</treatFullPeriod>"));
    }
    out.line(QStringLiteral("</treatPeriods>"));
}

} // namespace

EnvelopeHosts EnvelopeHosts::fromSettings() {
    const Exchange::Services::ServiceSettings s = Exchange::Services::ServiceSettings::load();
    // Callers append paths that begin with a slash, so "host//" is cut to "host" to avoid a
    // doubled one. A text made only of slashes ends up empty, which also ends the loop.
    const auto base = [](QString host) {
        while (host.endsWith(u'/'))
            host.chop(1);
        return host;
    };
    // The values are matched by position, so their order must follow the members of EnvelopeHosts.
    return {base(s.elnNamespaceBase), base(s.elnActorBase)};
}

bool IsSafeFileNamePart(const QString &text) {
    // Either kind of slash or two dots in a row could turn a name into a path to another folder.
    // The test is broad: "a..b" is refused as well, "a.b" is accepted.
    if (text.contains(u'/') || text.contains(u'\\') || text.contains(QStringLiteral("..")))
        return false;
    // Refuses control characters such as tab, line break and the zero character. An empty text
    // passes both tests, so a caller that needs a name must check for that itself.
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString EnvelopeText20(Core::TDM &dm, const QString &requestId, const EnvelopeHosts &hosts) {
    DataSet &eln = dm.dsELNEdit;
    // Hands out the field itself, so each use reads the record on which dsELNEdit stands at that
    // moment.
    const auto f = [&eln](const char *name) -> const Field & { return eln.FieldByName(QLatin1String(name)); };
    const QString ogrn = f("EMPL_OGRN").asString();
    // With the base "host" and OGRN 123 this is "host/actor/krv/ca/123". It is used as the actor,
    // as the token's id and, after "#", as the reference in KeyInfo; the last two must be equal
    // for the key to be found. It is escaped once here and inserted as it is below.
    const QString actor = attr(hosts.actorBase + QStringLiteral("/actor/krv/ca/") + ogrn);
    // "OGRN_123" for OGRN 123. The signature's Reference and the soap:Body carry the same id; if
    // they differed, the signature would point to nothing.
    const QString bodyId = attr(QStringLiteral("OGRN_") + ogrn);
    Lines out;
    // Declares UTF-8, so the returned text has to be encoded as UTF-8 when it is stored or sent.
    out.line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    out.line(QStringLiteral(
        "<soap:Envelope xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\" "
        "xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\">"));
    out.line(QStringLiteral("<soap:Header>"));
    out.line(QStringLiteral("<wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/"
                            "oasis-200401-wss-wssecurity-secext-1.0.xsd\" soap:actor=\"") +
             actor + QStringLiteral("\">"));
    // The token is written without content, as are DigestValue and SignatureValue below, so the
    // returned text carries no signature yet.
    out.line(QStringLiteral("<wsse:BinarySecurityToken EncodingType=\"http://docs.oasis-open.org/wss/2004/01/"
                            "oasis-200401-wss-soap-message-security-1.0#Base64Binary\" ValueType=\"") +
             kX509 + QStringLiteral("\" wsu:Id=\"") + actor + QStringLiteral("\"></wsse:BinarySecurityToken>"));
    // Makes the signature namespace the default one, which is why the elements inside need no ds
    // prefix.
    out.line(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));
    out.line(QStringLiteral("<SignedInfo>"));
    out.line(QStringLiteral("<CanonicalizationMethod Algorithm=\"") + kC14n + QStringLiteral("\"/>"));
    // GOST R 34.10-2012 over a 256-bit GOST R 34.11-2012 hash, the same hash that DigestMethod
    // names for the body.
    out.line(QStringLiteral("<SignatureMethod Algorithm=\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:"
                            "gostr34102012-gostr34112012-256\"/>"));
    out.line(QStringLiteral("<Reference URI=\"#") + bodyId + QStringLiteral("\">"));
    out.line(QStringLiteral("<Transforms>"));
    out.line(QStringLiteral("<Transform Algorithm=\"") + kC14n + QStringLiteral("\"/>"));
    out.line(QStringLiteral("</Transforms>"));
    out.line(QStringLiteral("<DigestMethod Algorithm=\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256\"/>"));
    out.line(QStringLiteral("<DigestValue></DigestValue>"));
    out.line(QStringLiteral("</Reference>"));
    out.line(QStringLiteral("</SignedInfo>"));
    out.line(QStringLiteral("<SignatureValue></SignatureValue>"));
    out.line(QStringLiteral("<KeyInfo>"));
    out.line(QStringLiteral("<wsse:SecurityTokenReference>"));
    out.line(QStringLiteral("<wsse:Reference ValueType=\"") + kX509 + QStringLiteral("\" URI=\"#") + actor +
             QStringLiteral("\"/>"));
    out.line(QStringLiteral("</wsse:SecurityTokenReference>"));
    out.line(QStringLiteral("</KeyInfo>"));
    out.line(QStringLiteral("</Signature>"));
    out.line(QStringLiteral("</wsse:Security>"));
    out.line(QStringLiteral("</soap:Header>"));
    out.line(QStringLiteral("<soap:Body wsu:Id=\"") + bodyId + QStringLiteral("\">"));
    // Sets the two namespaces of the body: names without a prefix belong to the "ins" types, names
    // with ns2 to the general ones. Adding or dropping a prefix on any element below therefore
    // changes its namespace, not just its look.
    out.line(QStringLiteral("<getPrivateLNDataResponse xmlns=\"") + attr(hosts.namespaceBase) +
             QStringLiteral("/integration/types/eln/ins/v01\" xmlns:ns2=\"") + attr(hosts.namespaceBase) +
             QStringLiteral("/integration/types/eln/v01\">"));
    out.line(QStringLiteral("<fileOperationsLnUserGetPrivateLNDataOut>"));
    out.element(QStringLiteral("ns2:requestId"), requestId);
    // This is the status name from the editor's select; lnState further down carries a code looked
    // up by the status id.
    out.element(QStringLiteral("ns2:status"), f("STATUS").asString());
    out.line(QStringLiteral("<data>"));
    out.line(QStringLiteral("<outRowset>"));
    out.line(QStringLiteral("<responseRow>"));
    columns(out, eln, kHead);
    careRows(out, dm.dsSERV_DATA);
    // pregn12wFlag: "true" above 0, "false" below, nothing for 0, nil for NULL.
    if (const Field &p = f("PREGN12W_FLAG"); p.isNull())
        out.nil(QStringLiteral("pregn12wFlag"));
    else if (p.asInteger() != 0)
        out.element(QStringLiteral("pregn12wFlag"), p.asInteger() > 0 ? QStringLiteral("true") : QStringLiteral("false"));
    columns(out, eln, kMiddle);
    // Written in every envelope: with both columns NULL it holds an empty code and a nil date.
    out.line(QStringLiteral("<hospitalBreach>"));
    out.column(QStringLiteral("hospitalBreachCode"), f("HOSPITAL_BREACH_CODE"), Form::Text, Absent::Always);
    out.column(QStringLiteral("hospitalBreachDt"), f("HOSPITAL_BREACH_DT"), Form::Date, Absent::Nil);
    out.line(QStringLiteral("</hospitalBreach>"));
    columns(out, eln, kMse);
    // Gives up the text built so far and returns an empty string, so a caller must test the result
    // before using it.
    if (dm.dsELNTreats.isEmpty())
        return {};
    treatPeriods(out, dm.dsELNTreats);
    out.line(QStringLiteral("<lnResult>"));
    columns(out, eln, kLnResult);
    out.line(QStringLiteral("</lnResult>"));
    // Needs a look-up through dm.Transact, because the editor's select supplies the status id and
    // name but not the code.
    out.element(QStringLiteral("lnState"), Core::GetCodeStatus(dm.Transact, f("ID_STATUS").asString()));
    columns(out, eln, kEmployer);
    out.line(QStringLiteral("</responseRow>"));
    out.line(QStringLiteral("</outRowset>"));
    out.line(QStringLiteral("</data>"));
    out.line(QStringLiteral("</fileOperationsLnUserGetPrivateLNDataOut>"));
    out.line(QStringLiteral("</getPrivateLNDataResponse>"));
    out.line(QStringLiteral("</soap:Body>"));
    out.line(QStringLiteral("</soap:Envelope>"));
    return out.text();
}

} // namespace SickLeave
