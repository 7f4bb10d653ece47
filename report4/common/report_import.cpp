#include "report_import.h"

#include "report_data_sets.h"

#include <core/data/main_data_module.h>
#include <core/data/report_data.h>
#include <core/data/report_figures.h>
#include <core/data/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/db/savepoint.h>
#include <platform/db/statement.h>
#include <platform/text/outside_text.h>
#include <platform/ui/message_box.h>
#include <platform/xml/reader.h>
#include <report4xml/core/report_reader.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Report4 {

namespace {

using Platform::Db::DataSet;
using Platform::Db::Field;
using Platform::Db::Statement;
using Platform::Xml::XmlNode;
using Report4Xml::Core::Element;
using Report4Xml::Core::ImportFieldType;
using Report4Xml::Core::ImportPlace;
using Report4Xml::Core::ImportValueError;
namespace Mb = Platform::Ui::Mb;

const QString kCaption = QStringLiteral("Внимание");
const QString kSpaceCaption = QStringLiteral(" Внимание");

ImportFieldType fieldType(const Field &f) {
    using T = Platform::Db::ColumnInfo::Type;
    switch (f.type()) {
    case T::Integer:
    case T::BigInt:
    case T::Boolean: return ImportFieldType::Integer;
    case T::Numeric:
    case T::Float: return ImportFieldType::Float;
    case T::Date:
    case T::Timestamp: return ImportFieldType::Date;
    case T::Text:
    case T::TextBlob: return ImportFieldType::Text;
    default: return ImportFieldType::Other;
    }
}

// Sets a work-state flag for a scope and restores it in every case.
struct FlagScope {
    FlagScope(bool &flag, bool value) : m_flag(flag), m_saved(flag) { m_flag = value; }
    ~FlagScope() { m_flag = m_saved; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;
    bool &m_flag;
    bool m_saved;
};

// The commits that the report's data sets make after a post (the report row's, and the payment
// orders' with their re-read and the report row's refresh) are held while a report loads, so that
// the report's savepoint covers the whole report. The report row is not read back as it is
// posted: finish() re-reads the orders, when orders were posted, and refreshes the report row
// once, when it or orders were posted; the handlers are restored in every case.
class CommitHold {
public:
    explicit CommitHold(Core::TDM &dm)
        : m_dm(dm), m_reportAfterPost(dm.dsF4Edit.AfterPost), m_p11AfterPost(dm.dsPayment11.AfterPost),
          m_p72AfterPost(dm.dsPayment72.AfterPost), m_reportRefreshAfterPost(dm.dsF4Edit.refreshAfterPost) {
        m_dm.dsF4Edit.AfterPost = [this](DataSet &) { m_reportPosted = true; };
        m_dm.dsF4Edit.refreshAfterPost = false;
        m_dm.dsPayment11.AfterPost = [this](DataSet &) { m_paymentsPosted = true; };
        m_dm.dsPayment72.AfterPost = [this](DataSet &) { m_paymentsPosted = true; };
    }
    ~CommitHold() {
        m_dm.dsF4Edit.AfterPost = m_reportAfterPost;
        m_dm.dsF4Edit.refreshAfterPost = m_reportRefreshAfterPost;
        m_dm.dsPayment11.AfterPost = m_p11AfterPost;
        m_dm.dsPayment72.AfterPost = m_p72AfterPost;
    }
    CommitHold(const CommitHold &) = delete;
    CommitHold &operator=(const CommitHold &) = delete;

    void finish() {
        const bool payments = std::exchange(m_paymentsPosted, false);
        const bool report = std::exchange(m_reportPosted, false);
        if (payments) {
            for (DataSet *ds : {&m_dm.dsPayment11, &m_dm.dsPayment72}) {
                if (!ds->isActive())
                    continue;
                ds->Close();
                ds->setParam(QStringLiteral("ID_F4"), Core::CurrentReportId);
                ds->Open();
            }
        }
        if ((payments || (report && m_reportRefreshAfterPost)) && m_dm.dsF4Edit.isActive())
            m_dm.dsF4Edit.Refresh();
    }

private:
    Core::TDM &m_dm;
    DataSet::Event m_reportAfterPost, m_p11AfterPost, m_p72AfterPost;
    bool m_reportRefreshAfterPost;
    bool m_paymentsPosted = false;
    bool m_reportPosted = false;
};

// The report row is calculated once, when it is posted, instead of after every attribute the
// load stores into it (each calculation reads the payment orders' figures from the database).
class CalculationHold {
public:
    explicit CalculationHold(DataSet &ds) : m_ds(ds) { m_ds.holdCalculation(); }
    ~CalculationHold() {
        try {
            m_ds.releaseCalculation();
        } catch (const std::exception &) {
            // Only a failing load leaves a held calculation behind; its own fault is reported.
        }
    }
    CalculationHold(const CalculationHold &) = delete;
    CalculationHold &operator=(const CalculationHold &) = delete;

private:
    DataSet &m_ds;
};

// The statements of the report's data sets stay prepared from one row of the load to the next.
class StatementsKept {
public:
    explicit StatementsKept(Core::TDM &dm)
        : m_sets{&dm.dsF4Edit, &dm.dsInvalid, &dm.dsInOst, &dm.dsPatent, &dm.dsPayment11, &dm.dsPayment72,
                 &dm.dsF4DECODE, &dm.dsF4Dogov} {
        for (DataSet *ds : m_sets)
            ds->keepStatements();
    }
    ~StatementsKept() {
        for (DataSet *ds : m_sets)
            ds->releaseStatements();
    }
    StatementsKept(const StatementsKept &) = delete;
    StatementsKept &operator=(const StatementsKept &) = delete;

private:
    std::array<DataSet *, 8> m_sets;
};

QString attributeText(const XmlNode *node, const char *name) {
    if (!node)
        return QString();
    return Report4Xml::Core::importAttribute(*node, QString::fromLatin1(name)).value_or(QString());
}

// A text that must be there: a missing one cannot be converted and ends the load.
QString requiredText(const XmlNode *node, const char *name) {
    std::optional<QString> v =
        node ? Report4Xml::Core::importAttribute(*node, QString::fromLatin1(name)) : std::nullopt;
    if (!v)
        throw ImportValueError(QStringLiteral("Атрибут %1 элемента TITLE не найден.").arg(QLatin1String(name)));
    return *v;
}

QVariant nullIfEmpty(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The digits before the point that a number column holds: a NUMERIC's storage less its scale, a
// double precision the 15 it keeps exactly.
int integerDigitsOf(const Field &f) {
    if (f.type() != Platform::Db::ColumnInfo::Type::Numeric)
        return 15;
    const int total = f.size() >= 16 ? 38 : f.size() == 4 ? 9 : f.size() == 2 ? 4 : 18;
    return std::max(0, total - f.scale());
}

// A value that its column cannot take is refused here, by the column's own size and scale, with
// the element, the field and the value named, and never reaches the statement (whose engine text
// would say only "string right truncation" or "numeric overflow").
void checkFitsColumn(const Field &f, ImportFieldType type, const QString &text, const QVariant &value,
                     const QString &where) {
    namespace T = Platform::Text;
    if (!value.isValid())
        return;
    switch (type) {
    case ImportFieldType::Float: {
        T::AmountLimits limits;
        limits.integerDigits = integerDigitsOf(f);
        T::CheckOutsideAmount(text.isEmpty() ? QStringLiteral("0") : text, where, limits);
        return;
    }
    case ImportFieldType::Integer:
        if (f.type() == Platform::Db::ColumnInfo::Type::Integer && f.size() == 2)
            T::ReadOutsideInteger(value.toString(), where, T::IntegerLimits{-32768, 32767, true, 0});
        return;
    case ImportFieldType::Text:
        // A text blob holds any length; a CHAR or VARCHAR its characters.
        if (f.type() == Platform::Db::ColumnInfo::Type::Text && f.size() > 0)
            T::CheckOutsideLength(value.toString(), where, f.size());
        return;
    default: return;
    }
}

// One report being loaded.
class ReportLoader {
public:
    ReportLoader(Core::TDM &dm, const ReportImportHost &host, bool container,
                 std::optional<Report4Xml::Core::HeaderVersion> version)
        : m_dm(dm), m_host(host), m_container(container), m_version(version) {}

    // Insurer, period and report row (ImportInsured, ImportInsuredReports): the report id, 0 or -1.
    int importInsured(const XmlNode *title) {
        const bool container = m_container;
        // Insurer.
        QVariantList p;
        for (const char *name : {"REG_NUM", "KPS_NUM", "DOP_NUM", "INN", "KPP", "OGRN", "OKOPF", "OKATO", "OKPO",
                                 "OKVED", "NAME", "CEO", "CFO", "CADDR", "EMAIL"})
            p.append(nullIfEmpty(attributeText(title, name)));
        QString name = attributeText(title, "NAME");
        name.replace(QLatin1Char('\''), QLatin1Char('"'));
        p[10] = name.isEmpty() ? QStringLiteral("Нет названия") : name;
        const QString yearText = attributeText(title, "YEAR_NUM");
        if (!container && (yearText.isEmpty() || yearText.trimmed().toInt() >= 2015))
            p[2] = QVariant();
        int insurer = 0;
        try {
            Statement q(m_dm.Transact, QStringLiteral("select id_insured from pr_insert_insured(?, ?, ?, ?, ?, ?, ?, "
                                                      "?, ?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < p.size(); ++i)
                q.setParamAt(i, p[i]);
            q.execute();
            insurer = q.eof() ? 0 : q.value(0).toInt();
        } catch (const Platform::Db::Error &) {
            if (!container)
                throw;
            return 0;
        }
        if (insurer == 0)
            return 0;
        // Period.
        QString q;
        const int quarter = Report4Xml::Core::quarterOfLastMonth(attributeText(title, "QUART_NUM"), &q);
        bool ok = false;
        const int year = yearText.trimmed().toInt(&ok);
        if (!ok)
            throw ImportValueError(QStringLiteral("\"%1\" не является целым числом (YEAR_NUM).").arg(yearText));
        int period = m_host.periodId(year, quarter);
        if (period == 0 || year < 1990)
            return 0;
        if (period == -1) {
            try {
                Statement ins(m_dm.Transact,
                              QStringLiteral("insert into bd_period (year_num, quart_num) values (:Y, :Q)"));
                ins.setParam(QStringLiteral("Y"), year);
                ins.setParam(QStringLiteral("Q"), quarter);
                ins.execute();
            } catch (const Platform::Db::Error &) {
                if (!container)
                    throw;
                return 0;
            }
            period = m_host.periodId(year, quarter);
            if (period == -1)
                return 0;
        }
        // Executive body.
        int wro = 0;
        if (container || Core::ReportYear == 2011) {
            bool codeOk = false;
            int code = attributeText(title, "WRO").toInt(&codeOk);
            if (!codeOk)
                code = 0;
            std::optional<int> id;
            try {
                Statement w(m_dm.Transact, QStringLiteral("select id_wro from pr_insert_wro(:CODE)"));
                w.setParam(QStringLiteral("CODE"), code);
                w.execute();
                id = (w.eof() || w.value(0).isNull()) ? 0 : w.value(0).toInt();
            } catch (const Platform::Db::Error &) {
                id = std::nullopt;
            }
            if (container) {
                wro = id ? *id : 2;
                if (wro == 0)
                    return 0;
            } else {
                wro = (id && *id != 0) ? *id : 2;
            }
        }
        // Existing report.
        const QString regNum = attributeText(title, "REG_NUM");
        int id = -1;
        try {
            QString sql = QStringLiteral("select first 1 id from bd_f4 where id_period = :P and vreg_num = :R");
            if (Core::ReportYear < 2015)
                sql += QStringLiteral(" and coalesce(vdop_num, '') = :D");
            Statement f(m_dm.Transact, sql);
            f.setParam(QStringLiteral("P"), period);
            f.setParam(QStringLiteral("R"), regNum);
            if (Core::ReportYear < 2015)
                f.setParam(QStringLiteral("D"), attributeText(title, "DOP_NUM"));
            f.execute();
            if (!f.eof())
                id = f.value(0).toInt();
        } catch (const Platform::Db::Error &) {
            return -1;
        }
        if (id > 0) {
            const QString question = QStringLiteral("В базе уже имеется отчет страхователя \"") +
                                     attributeText(title, "NAME") + QStringLiteral("\"\n\r за ") + yearText +
                                     QStringLiteral(" год ") + q + QStringLiteral(" период.\n\rПерезаписать отчет?");
            if (Platform::Ui::ShowMessageBox(question, kCaption, Mb::YesNo | Mb::IconQuestion) != Platform::Ui::Id::Yes)
                return -1;
            m_overwrite = true;
            return id;
        }
        try {
            Statement n(m_dm.Transact, QStringLiteral("select result from pr_insert_f4(:P, :I, :W)"));
            n.setParam(QStringLiteral("P"), period);
            n.setParam(QStringLiteral("I"), insurer);
            n.setParam(QStringLiteral("W"), wro);
            n.execute();
            id = n.eof() ? -1 : n.value(0).toInt();
        } catch (const Platform::Db::Error &) {
            return -1;
        }
        return id > 0 ? id : -1;
    }

    // The report's data sets opened on the report row, as the year asks. The detail sets are opened
    // without rows (on no report): the load replaces their rows in the database and never reads
    // the old ones, each row names its report itself, and the orders are read once, after the
    // load; the command opens every set on the report again when the load is done.
    void openDataSets(int id) {
        m_id = id;
        const auto reopen = [](DataSet &ds, const char *param, int on) {
            ds.Close();
            ds.setParam(QLatin1String(param), on);
            ds.Open();
        };
        constexpr int noReport = 0;
        reopen(m_dm.dsF4Edit, "ID", id);
        const int year = Core::ReportYear;
        if (year < 2017) {
            reopen(year < 2015 ? m_dm.dsInvalid : m_dm.dsInOst, "ID_F4", noReport);
            reopen(m_dm.dsPayment11, "ID_F4", noReport);
            reopen(m_dm.dsPatent, "ID_F4", noReport);
        }
        reopen(m_dm.dsPayment72, "ID_F4", noReport);
        if ((year == 2016 && Core::ReportQuarter >= 3) || year > 2016)
            reopen(m_dm.dsF4Dogov, "ID_F4", noReport);
        reopen(m_dm.dsF4DECODE, "ID_F4", noReport);
        Core::CurrentReportId = id;
    }

    // The children of the report in document order, the classification units and the contracts as
    // groups at their first element.
    void loadChildren(const XmlNode &report) {
        bool decodes = false, contracts = false;
        for (const auto &child : report.children) {
            if (child->name == QLatin1String("F4DECODE") && !decodes) {
                decodes = true;
                loadGroup(report, Element::F4Decode, QStringLiteral("BD_F4DECODE"), m_dm.dsF4DECODE);
            } else if (child->name == QLatin1String("F4DOGOV") && !contracts) {
                contracts = true;
                loadGroup(report, Element::F4Dogov, QStringLiteral("BD_F4DOGOV"), m_dm.dsF4Dogov);
            } else {
                importSection(*child);
            }
        }
    }

    // The same children read from a stream positioned at the report's start, up to its end. The
    // file's outline has shown that each group's rows follow one another, so that they are loaded
    // as they are read, in the order loadChildren takes them.
    void loadStreamed(Platform::Xml::XmlElementReader &reader) {
        using Event = Platform::Xml::XmlElementReader::Event;
        const int level = reader.depth();
        bool decodes = false, contracts = false;
        std::optional<FlagScope> group;
        for (;;) {
            const Event e = reader.next();
            if (e == Event::Finished || (e == Event::End && reader.depth() == level))
                return;
            if (e != Event::Start)
                continue;
            const XmlNode &node = reader.element();
            if (node.name == QLatin1String("F4DECODE") || node.name == QLatin1String("F4DOGOV")) {
                const bool decode = node.name == QLatin1String("F4DECODE");
                bool &started = decode ? decodes : contracts;
                if (!started) {
                    started = true;
                    group.reset();
                    group.emplace(Core::CheckF4Decode, false);
                    deleteRows(decode ? QStringLiteral("BD_F4DECODE") : QStringLiteral("BD_F4DOGOV"));
                }
                newRow(node, decode ? Element::F4Decode : Element::F4Dogov, decode ? m_dm.dsF4DECODE : m_dm.dsF4Dogov);
                reader.skipElement();
            } else {
                group.reset();
                importSectionStreamed(reader);
            }
        }
    }

    // The fields that the file's version writes and the file left out become NULL when an existing
    // report is overwritten, so that the report equals the file.
    void clearLeftOut() {
        if (!m_overwrite || !m_version)
            return;
        for (const Element e : m_seenElements) {
            for (const QString &name : Report4Xml::Core::carriedFields(*m_version, e)) {
                if (m_assigned.contains(name))
                    continue;
                Field *f = m_dm.dsF4Edit.findField(name);
                if (!f || f->kind() != Field::Kind::Data || f->isNull())
                    continue;
                editReportRow();
                f->clear();
            }
        }
    }

    void postReportRow() {
        if (m_dm.dsF4Edit.isEditing())
            m_dm.dsF4Edit.Post();
    }

private:
    void editReportRow() {
        if (!m_dm.dsF4Edit.isEditing())
            m_dm.dsF4Edit.Edit();
    }

    void deleteRows(const QString &table) {
        m_dm.DeleteDS(m_id, table);
        if (!Core::DeleteDSDone)
            throw ReportImportError(QStringLiteral("Ошибка удаления DeleteDS"));
    }

    void callOkved(const QString &code, int kind) {
        if (code.isEmpty())
            return;
        try {
            Statement q(m_dm.Transact, QStringLiteral("select result from pr_insert_okved(:ID, :CODE, :KIND)"));
            q.setParam(QStringLiteral("ID"), m_id);
            q.setParam(QStringLiteral("CODE"), code);
            q.setParam(QStringLiteral("KIND"), kind);
            q.execute();
        } catch (const Platform::Db::Error &) {
            // The code is only recorded in the catalogue; the report does not depend on it.
        }
    }

    // Stores one attribute into a field of a row; false when it reaches no field.
    void storeAttribute(Element element, ImportPlace place, const Platform::Xml::XmlAttribute &a, DataSet &ds,
                        bool reportRow) {
        if (!a.namespaceUri.isEmpty())
            return;
        const QString fieldName = Report4Xml::Core::importFieldOf(element, a.name);
        if (fieldName.isEmpty())
            return;
        Field *field = ds.findField(fieldName);
        if (!field || field->kind() != Field::Kind::Data)
            return;
        QString text = Report4Xml::Core::trimmedImportText(a.value);
        if (element == Element::Title && a.name == QLatin1String("TaxType"))
            text = Report4Xml::Core::importTaxType(text, Core::ReportYear, m_container);
        const ImportFieldType type = fieldType(*field);
        const QString tag = Report4Xml::Core::elementTag(element);
        QVariant value;
        bool rejected = false;
        try {
            value = Report4Xml::Core::importValue(place, type, field->name(), text, element == Element::PaymOrder);
        } catch (const ImportValueError &e) {
            if (!(m_container && place == ImportPlace::Summary))
                throw ImportValueError(QStringLiteral("Элемент %1: ").arg(tag) + e.message());
            if (type != ImportFieldType::Float)
                return;
            m_host.log(QStringLiteral("Рег.Номер = [") + Core::ImportRegNum + QStringLiteral("]  период [") +
                       QString::number(Core::ImportQuarter) + QStringLiteral("] год [") +
                       QString::number(Core::ImportYear) + QStringLiteral("] ") + QStringLiteral("Поле ") +
                       field->name() + QStringLiteral(" равно= \"") + text + QStringLiteral("\"\n\r") +
                       QStringLiteral("Тип поля должен быть FLOAT."));
            Core::ReportImportRejected = true;
            value = 0.0;
            rejected = true;
        }
        if (!rejected) {
            try {
                checkFitsColumn(*field, type, text, value,
                                QStringLiteral("поле %1 элемента %2").arg(field->name(), tag));
            } catch (const Platform::Text::OutsideTextError &e) {
                throw ImportValueError(e.message());
            }
        }
        if (reportRow) {
            editReportRow();
            m_assigned.insert(field->name());
        }
        field->setValue(value);
    }

    void copyToReportRow(const XmlNode &node, Element element, ImportPlace place) {
        if (!m_seenElements.contains(element))
            m_seenElements.append(element);
        for (const Platform::Xml::XmlAttribute &a : node.attributes)
            storeAttribute(element, place, a, m_dm.dsF4Edit, true);
    }

    void newRow(const XmlNode &node, Element element, DataSet &ds, int payKind = 0) {
        // Appended: a new row inserted before the current one would move every row after it.
        if (ds.state() != Platform::Db::DataSetState::Insert)
            ds.Append();
        ds.FieldByName(QStringLiteral("ID_F4")).setValue(m_id);
        if (payKind)
            ds.FieldByName(QStringLiteral("ID_TABLE_PAY_ORDER")).setValue(payKind);
        for (const Platform::Xml::XmlAttribute &a : node.attributes)
            storeAttribute(element, ImportPlace::Row, a, ds, false);
        if (ds.isEditing())
            ds.Post();
    }

    void rowsOf(const XmlNode &parent, const char *tag, Element element, DataSet &ds, int payKind = 0) {
        for (const auto &c : parent.children)
            if (c->name == QLatin1String(tag))
                newRow(*c, element, ds, payKind);
    }

    void loadGroup(const XmlNode &report, Element element, const QString &table, DataSet &ds) {
        const FlagScope check(Core::CheckF4Decode, false);
        deleteRows(table);
        const QString tag = Report4Xml::Core::elementTag(element);
        for (const auto &c : report.children)
            if (c->name == tag)
                newRow(*c, element, ds);
    }

    // ImportSection, ImportSectionReports: one child element of the report.
    void importSection(const XmlNode &node) {
        if (node.name == QLatin1String("TITLE")) {
            copyToReportRow(node, Element::Title, ImportPlace::Title);
        } else if (node.name == QLatin1String("F4INF1")) {
            copyToReportRow(node, Element::F4Inf1, ImportPlace::Summary);
            if (!m_container)
                callOkved(Report4Xml::Core::trimmedImportText(attributeText(&node, "OKVED")), 1);
            deleteRows(QStringLiteral("BD_INVALID"));
            rowsOf(node, "F4INVAL", Element::F4Inval, m_dm.dsInvalid);
            deleteRows(QStringLiteral("BD_INOST"));
            rowsOf(node, "F4INOST", Element::F4Inost, m_dm.dsInOst);
            deleteRows(QStringLiteral("BD_PATENT"));
            rowsOf(node, "F4PAT", Element::F4Pat, m_dm.dsPatent);
            deleteRows(QStringLiteral("BD_PAYM_ORDER"));
            m_ordersReplaced = true;
            rowsOf(node, "PAYM_ORDER", Element::PaymOrder, m_dm.dsPayment11, 1);
        } else if (node.name == QLatin1String("F4INFO")) {
            copyToReportRow(node, Element::F4Info, ImportPlace::Summary);
            callOkved(Report4Xml::Core::trimmedImportText(attributeText(&node, "OKVED")), 0);
            // The orders of table 7 replace the report's: without F4INF1 nothing else removes them.
            if (!m_ordersReplaced) {
                Statement d(m_dm.Transact,
                            QStringLiteral("delete from bd_paym_order where id_f4 = :ID and id_table_pay_order = 2"));
                d.setParam(QStringLiteral("ID"), m_id);
                d.execute();
                m_ordersReplaced = true;
            }
            rowsOf(node, "PAYM_ORDER", Element::PaymOrder, m_dm.dsPayment72, 2);
        }
    }

    // importSection over a stream at the child's start, reading on to its end. The rows of F4INF1
    // are gathered (attributes only) and loaded in the order importSection takes them, table by
    // table; the orders of F4INFO are loaded as they are read.
    void importSectionStreamed(Platform::Xml::XmlElementReader &reader) {
        using Event = Platform::Xml::XmlElementReader::Event;
        const XmlNode &node = reader.element();
        const int level = reader.depth();
        const auto eachChild = [&reader, level](const auto &take) {
            for (;;) {
                const Event e = reader.next();
                if (e == Event::Finished || (e == Event::End && reader.depth() == level))
                    return;
                if (e != Event::Start)
                    continue;
                take(reader.element());
                reader.skipElement();
            }
        };
        if (node.name == QLatin1String("TITLE")) {
            copyToReportRow(node, Element::Title, ImportPlace::Title);
            reader.skipElement();
        } else if (node.name == QLatin1String("F4INF1")) {
            copyToReportRow(node, Element::F4Inf1, ImportPlace::Summary);
            if (!m_container)
                callOkved(Report4Xml::Core::trimmedImportText(attributeText(&node, "OKVED")), 1);
            const QLatin1String tags[] = {QLatin1String("F4INVAL"), QLatin1String("F4INOST"), QLatin1String("F4PAT"),
                                          QLatin1String("PAYM_ORDER")};
            std::array<std::vector<XmlNode>, 4> rows;
            eachChild([&](XmlNode &row) {
                for (size_t kind = 0; kind < rows.size(); ++kind) {
                    if (row.name == tags[kind]) {
                        rows[kind].push_back(std::move(row));
                        break;
                    }
                }
            });
            const auto load = [this](const std::vector<XmlNode> &of, Element element, DataSet &ds, int payKind = 0) {
                for (const XmlNode &row : of)
                    newRow(row, element, ds, payKind);
            };
            deleteRows(QStringLiteral("BD_INVALID"));
            load(rows[0], Element::F4Inval, m_dm.dsInvalid);
            deleteRows(QStringLiteral("BD_INOST"));
            load(rows[1], Element::F4Inost, m_dm.dsInOst);
            deleteRows(QStringLiteral("BD_PATENT"));
            load(rows[2], Element::F4Pat, m_dm.dsPatent);
            deleteRows(QStringLiteral("BD_PAYM_ORDER"));
            m_ordersReplaced = true;
            load(rows[3], Element::PaymOrder, m_dm.dsPayment11, 1);
        } else if (node.name == QLatin1String("F4INFO")) {
            copyToReportRow(node, Element::F4Info, ImportPlace::Summary);
            callOkved(Report4Xml::Core::trimmedImportText(attributeText(&node, "OKVED")), 0);
            if (!m_ordersReplaced) {
                Statement d(m_dm.Transact,
                            QStringLiteral("delete from bd_paym_order where id_f4 = :ID and id_table_pay_order = 2"));
                d.setParam(QStringLiteral("ID"), m_id);
                d.execute();
                m_ordersReplaced = true;
            }
            eachChild([this](const XmlNode &row) {
                if (row.name == QLatin1String("PAYM_ORDER"))
                    newRow(row, Element::PaymOrder, m_dm.dsPayment72, 2);
            });
        } else {
            reader.skipElement();
        }
    }

    Core::TDM &m_dm;
    const ReportImportHost &m_host;
    bool m_container;
    std::optional<Report4Xml::Core::HeaderVersion> m_version;
    int m_id = 0;
    bool m_overwrite = false;
    bool m_ordersReplaced = false;
    QList<Element> m_seenElements;
    QSet<QString> m_assigned;
};

void commitReport(Core::TDM &dm) { dm.Transact.commitRetaining(); }

// CheckXMLFile, CheckXMLFileTitle: the messages shown (and, for a container report, logged).
bool checkTitle(const ReportImportHost &host, const XmlNode *title, bool container) {
    const QString msg = Report4Xml::Core::titleCheckMessage(title, container, Core::ReportYear);
    if (msg.isEmpty())
        return true;
    Platform::Ui::ShowMessageBox(msg, kSpaceCaption, Mb::IconInformation);
    if (container)
        host.log(msg);
    return false;
}

// How a loader gets a report's children: from the tree, or from the document read as a stream.
using ReportBody = std::function<void(ReportLoader &)>;

int importSingle(Core::TDM &dm, const ReportImportHost &host, bool empty, const XmlNode *title, const ReportBody &body,
                 std::optional<Report4Xml::Core::HeaderVersion> version) {
    if (empty) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Данных не найдено."), kSpaceCaption, Mb::IconInformation);
        return 0;
    }
    if (!checkTitle(host, title, false))
        return 0;
    Platform::Db::SavepointScope savepoint(dm.Transact, QStringLiteral("IMPORT_F4_XML"));
    CommitHold hold(dm);
    const StatementsKept statements(dm);
    CalculationHold calculation(dm.dsF4Edit);
    ReportLoader loader(dm, host, false, version);
    const int id = loader.importInsured(title);
    if (id <= 0)
        return id;
    loader.openDataSets(id);
    body(loader);
    loader.clearLeftOut();
    {
        // The orders are all in: the row's post and the refresh after it read the same figures.
        const Core::PaymentFiguresHeld figures;
        loader.postReportRow();
        hold.finish();
    }
    savepoint.release();
    commitReport(dm);
    return id;
}

// The text of a fault for the user: our own errors carry theirs; an overflow of the report's
// figures says so in Russian.
QString faultText(const std::exception &e) {
    if (const auto *r = dynamic_cast<const ReportImportError *>(&e))
        return r->message();
    if (const auto *v = dynamic_cast<const ImportValueError *>(&e))
        return v->message();
    if (const auto *d = dynamic_cast<const Platform::Db::Error *>(&e))
        return d->message();
    if (dynamic_cast<const std::overflow_error *>(&e))
        return QStringLiteral("Сумма отчета слишком велика для расчета.");
    return QString::fromUtf8(e.what());
}

// "отчет 2 (рег. номер 3000000006, период 09, год 2018)"
QString describeReport(int number, const XmlNode *title) {
    const auto part = [title](const char *name) {
        const QString v = attributeText(title, name).trimmed();
        return v.isEmpty() ? QStringLiteral("не указан") : v;
    };
    return QStringLiteral("отчет %1 (рег. номер %2, период %3, год %4)")
        .arg(number)
        .arg(part("REG_NUM"), part("QUART_NUM"), part("YEAR_NUM"));
}

QString containerFault(const QStringList &loaded, const QString &failed, const QString &fault) {
    QString text = QStringLiteral("Не загружен ") + failed + QStringLiteral(":\r\n") + fault + QStringLiteral("\r\n");
    if (loaded.isEmpty())
        text += QStringLiteral("Отчеты файла до него в базу не загружены.");
    else
        text += QStringLiteral("Загружены в базу: ") + loaded.join(QStringLiteral(", ")) + u'.';
    text += QStringLiteral("\r\nСледующие отчеты файла не загружались.");
    return text;
}

// One report of a container: true when it was loaded and committed. A report that is skipped
// (its title checks, no insurer or period, a declined overwrite, a rejected float) leaves nothing;
// a fault raised here leaves nothing of this report either, its savepoint rolled back before the
// fault goes on.
bool loadContainerReport(Core::TDM &dm, const ReportImportHost &host, const ReportBody &body, const XmlNode *title,
                         std::optional<Report4Xml::Core::HeaderVersion> version) {
    Core::ImportRegNum = requiredText(title, "REG_NUM");
    Core::ImportQuarter = requiredText(title, "QUART_NUM").trimmed().toInt();
    Core::ImportYear = requiredText(title, "YEAR_NUM").trimmed().toInt();
    if (!checkTitle(host, title, true))
        return false;
    Platform::Db::SavepointScope savepoint(dm.Transact, QStringLiteral("IMPORT_F4_REPORT"));
    CommitHold hold(dm);
    const StatementsKept statements(dm);
    CalculationHold calculation(dm.dsF4Edit);
    ReportLoader loader(dm, host, true, version);
    const int id = loader.importInsured(title);
    if (id <= 0)
        return false;
    const auto cancelEdits = [&dm] {
        for (DataSet *ds : {&dm.dsF4Edit, &dm.dsInvalid, &dm.dsInOst, &dm.dsPatent, &dm.dsPayment11, &dm.dsPayment72,
                            &dm.dsF4DECODE, &dm.dsF4Dogov})
            if (ds->isEditing())
                ds->Cancel();
    };
    try {
        loader.openDataSets(id);
        body(loader);
        if (Core::ReportImportRejected) {
            // The savepoint takes the report back as it was; its data sets are read again.
            cancelEdits();
            return false;
        }
        loader.clearLeftOut();
        const Core::PaymentFiguresHeld figures;
        loader.postReportRow();
        hold.finish();
    } catch (...) {
        // The pending edits go first: nothing of this report may be posted after the rollback.
        try {
            cancelEdits();
        } catch (const std::exception &) {
        }
        throw;
    }
    savepoint.release();
    commitReport(dm);
    return true;
}

// Each F4REPORT of a container in document order, with its first TITLE and its children.
using ContainerReports = std::function<void(const std::function<void(const XmlNode *title, const ReportBody &)> &)>;

int importContainer(Core::TDM &dm, const ReportImportHost &host, int n, const ContainerReports &reports,
                    std::optional<Report4Xml::Core::HeaderVersion> version) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    host.showLog(true);
    // The title checks of a post stay silent for the whole container.
    const FlagScope quiet(Core::QuietReportPost, true);
    if (n == 0)
        return -1;
    const QString question = QStringLiteral("Вы загружаете файл с ") + QString::number(n) +
                             QStringLiteral(" отчетами.\n\rВнимание! Отчеты с не корректными данными не будут "
                                            "загружены в базу данных.\n\rПродолжить загрузку?");
    if (Platform::Ui::ShowMessageBox(question, kCaption, Mb::YesNo | Mb::IconQuestion) != Platform::Ui::Id::Yes)
        return -1;
    // Each report is loaded whole or not at all (its savepoint); a fault that ends the load names
    // the reports already in the database and the one that failed.
    QStringList loaded;
    int number = 0;
    reports([&](const XmlNode *title, const ReportBody &body) {
        Core::ReportImportRejected = false;
        ++number;
        try {
            if (loadContainerReport(dm, host, body, title, version))
                loaded << describeReport(number, title);
        } catch (const std::exception &e) {
            throw ReportImportError(containerFault(loaded, describeReport(number, title), faultText(e)));
        }
    });
    closeReportDataSets(dm);
    return -1;
}

QString nowText() {
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), QLocale::LongFormat);
}

} // namespace

std::function<QString(QWidget *parent)> actXMLFileOpen = [](QWidget *parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть XML файл"), QString(),
                                        QStringLiteral("Файлы данных Ф4 (*.xml)"));
};

void closeReportDataSets(Core::TDM &dm) {
    for (DataSet *ds : {&dm.dsF4Edit, &dm.dsF4Prev, &dm.dsInvalid, &dm.dsInOst, &dm.dsPatent, &dm.dsPayment11,
                        &dm.dsPayment72, &dm.dsF4DECODE, &dm.dsF4Dogov}) {
        try {
            if (ds->isEditing())
                ds->Cancel();
            ds->Close();
        } catch (const std::exception &) {
            // Closing drops the rows; a failing handler leaves nothing to keep.
        }
    }
}

int ImportFileXML(Core::TDM &dm, const ReportImportHost &host, const QString &fileName) {
    Core::ImportRegNum.clear();
    Core::ImportQuarter = 0;
    Core::ImportYear = 0;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw ReportImportError(QStringLiteral("Не удалось открыть файл ") + fileName);
        const QString text = Platform::Xml::decodeXmlBytes(file.readAll());
        file.close();
        const auto version = Report4Xml::Core::declaredVersion(text);
        // The whole document is read once before anything is loaded, so that a file that cannot
        // be read changes nothing; it is then read again as it is loaded, without a tree, unless
        // its children come in an order that only a tree gives the load.
        Report4Xml::Core::ReportOutline outline = Report4Xml::Core::outlineOfReport(text);
        if (!outline.inReadingOrder()) {
            const std::unique_ptr<XmlNode> doc = Platform::Xml::readXmlText(text);
            const ReportBody tree = [&doc](ReportLoader &loader) { loader.loadChildren(*doc); };
            if (outline.container()) {
                return importContainer(dm, host, int(doc->children.size()), [&doc](const auto &each) {
                    for (const auto &report : doc->children) {
                        if (report->name != QLatin1String("F4REPORT"))
                            continue;
                        const XmlNode &r = *report;
                        each(Report4Xml::Core::importChild(r, u"TITLE"),
                             [&r](ReportLoader &loader) { loader.loadChildren(r); });
                    }
                }, version);
            }
            return importSingle(dm, host, doc->children.empty() && doc->attributes.isEmpty(),
                                Report4Xml::Core::importChild(*doc, u"TITLE"), tree, version);
        }
        Platform::Xml::XmlElementReader reader(text);
        using Event = Platform::Xml::XmlElementReader::Event;
        const auto streamed = [&reader](ReportLoader &loader) { loader.loadStreamed(reader); };
        reader.next(); // the root
        if (outline.container()) {
            return importContainer(dm, host, outline.rootChildren, [&](const auto &each) {
                size_t index = 0;
                for (Event e = reader.next(); e != Event::Finished; e = reader.next()) {
                    if (e != Event::Start || reader.depth() != 1)
                        continue;
                    if (reader.name() != QLatin1String("F4REPORT")) {
                        reader.skipElement();
                        continue;
                    }
                    // A report that is not loaded leaves the stream at its start.
                    bool read = false;
                    each(outline.reports.at(index++).title.get(), [&](ReportLoader &loader) {
                        read = true;
                        streamed(loader);
                    });
                    if (!read)
                        reader.skipElement();
                }
            }, version);
        }
        return importSingle(dm, host, outline.rootChildren == 0 && !outline.rootHasAttributes,
                            outline.reports.front().title.get(), streamed, version);
    } catch (const ReportImportError &) {
        closeReportDataSets(dm);
        throw;
    } catch (const Platform::Xml::XmlReadError &e) {
        throw ReportImportError(e.message());
    } catch (const ImportValueError &e) {
        closeReportDataSets(dm);
        throw ReportImportError(e.message());
    } catch (const Platform::Db::Error &e) {
        closeReportDataSets(dm);
        throw ReportImportError(e.message());
    } catch (const std::exception &e) {
        closeReportDataSets(dm);
        throw ReportImportError(faultText(e));
    }
}

void actXMLImportExecute(Core::TDM &dm, const ReportImportWindow &window) {
    if (window.anyEditorOpen && window.anyEditorOpen()) {
        Platform::Ui::ShowMessageBox(
            QStringLiteral("Перед загрузкой XML файла необходимо закрыть текущий редактируемый отчет."),
            kSpaceCaption, Mb::IconInformation);
        return;
    }
    const QString fileName = actXMLFileOpen(window.parent);
    if (fileName.isEmpty())
        return;
    QPlainTextEdit *memo = window.memo;
    ReportImportHost host;
    host.log = [memo](const QString &line) {
        if (memo)
            memo->appendPlainText(line);
    };
    host.showLog = [memo](bool shown) {
        if (memo)
            memo->setVisible(shown);
    };
    host.periodId = window.periodId;
    if (memo) {
        memo->clear();
        memo->raise();
    }
    host.log(QStringLiteral("__") + nowText() + QStringLiteral("_начало загрузки файла ") + fileName);
    int id = -1;
    try {
        id = ImportFileXML(dm, host, fileName);
    } catch (const ReportImportError &e) {
        id = -1;
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка :") + e.message() +
                                         QStringLiteral("\r\nОтмена загрузки XML файла."),
                                     kSpaceCaption, Mb::IconInformation);
    }
    host.log(QStringLiteral("__") + nowText() + QStringLiteral("_конец загрузки файла ") + fileName);
    host.log(QString());
    if (memo && window.loadLog && window.loadLog->isOpen()) {
        window.loadLog->write(memo->toPlainText().toUtf8() + "\n");
        window.loadLog->flush();
    }
    host.showLog(false);
    Core::QuietReportPost = false;
    if (id == 0) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка при загрузке XML файла в базу."), kSpaceCaption,
                                     Mb::IconInformation);
    } else if (id == -1) {
        if (window.rereadList)
            window.rereadList();
    } else {
        Core::CurrentReportId = id;
        openReportDataSets(dm, id, Core::ReportYear, Core::ReportQuarter);
        if (window.showEditor)
            window.showEditor();
        if (window.rereadList)
            window.rereadList();
    }
}

} // namespace Report4
