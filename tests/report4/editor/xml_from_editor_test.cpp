// The report file written from the 2015 and 2016 editors, read back attribute by attribute: a
// report of each period loaded with its edition's clean ratio fixture, opened from the report
// list, a value typed into the title and "Выгрузить в XML Ф-4" run with the file dialog answered.
// Every attribute the version's lists name, on every element of the version's tree, is the stored
// field the writer's catalogue pairs it with, formatted as the writer formats it; Yes hands the
// file to signing.
#include <report4/edition2015/editor_window_2015.h>
#include <report4/edition2016/editor_window_2016.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>
#include <platform/xml/reader.h>
#include <report4/common/report_columns.h>
#include <report4/list/report_list_window.h>
#include <report4xml/core/catalogue.h>
#include <report4xml/core/report_reader.h>
#include <report4xml/core/value_text.h>
#include <report4xml/core/version_layout.h>
#include <tests/report4/data/report_fixture.h>
#include <tests/report4/editor/signing_handoff.h>
#include <tests/support/when_modal.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <optional>
#include <span>
#include <vector>

namespace {

using namespace Report4Xml::Core;
using Platform::Xml::XmlNode;
namespace Id = Platform::Ui::Id;

using Row = QHash<QString, QVariant>; // column name in capitals -> stored value

// The rows of a query, read in an attachment and transaction of its own.
std::vector<Row> storedRows(const Platform::Db::ConnectParams &params, const QString &sql) {
    Platform::Db::Attachment attachment;
    attachment.connect(params);
    Platform::Db::Transaction transaction(attachment);
    Platform::Db::Statement st(transaction, sql);
    std::vector<Row> rows;
    for (st.execute(); !st.eof(); st.next()) {
        Row row;
        for (int c = 0; c < st.columnCount(); ++c)
            row.insert(st.column(c).name.toUpper(), st.value(c));
        rows.push_back(row);
    }
    return rows;
}

// A value as an SQL literal.
QString literal(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate: return value.toDate().toString(u"''yyyy-MM-dd''");
    default: return QLatin1Char('\'') + value.toString().replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
    }
}

struct XmlCase {
    int year, quarter;
    const char *version; // of the F4FORM instruction
    const char *fixture; // the edition's clean ratio fixture
    Core::WindowKind editor;
};

class XmlFromEditor : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        signing.setUp(dm, programDir.path());
        Report4::Edition2015::registerEditor2015Window(signing.actions->Windows);
        Report4::Edition2016::registerEditor2016Window(signing.actions->Windows);
    }
    void TearDown() override {
        delete list.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        signing.tearDown();
        ReportFixture::TearDown();
    }

    // The insurer's report of the period; one is made where the report fixture has none.
    int reportOf(int year, int quarter) {
        const QString period =
            QStringLiteral("select id from bd_period where year_num = %1 and quart_num = %2").arg(year).arg(quarter);
        if (scalar(period).isNull())
            db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (%1, %2, %3)")
                        .arg(900 + year % 100 * 10 + quarter)
                        .arg(year)
                        .arg(quarter)});
        const int periodId = scalar(period).toInt();
        const QString report = QStringLiteral("select id from bd_f4 where id_period = %1").arg(periodId);
        if (scalar(report).isNull())
            db.run({QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                                   "(%1, %2, 501, 'Ромашка', '1234567890')")
                        .arg(periodId - 800)
                        .arg(periodId)});
        return scalar(report).toInt();
    }

    // The report row: the fixture's values of the stored columns, the insurer's details the file
    // requires, and a value of its own for every number and date the version writes that the
    // fixture leaves empty or zero, so that no two of them can be taken for one another.
    void loadReport(int id, const XmlCase &c, HeaderVersion version) {
        QFile file(QStringLiteral(VELGOR_FIXTURES_DIR "/") + QLatin1String(c.fixture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.fixture;
        const QJsonObject edit = QJsonDocument::fromJson(file.readAll()).object().value(u"edit").toObject();
        ASSERT_FALSE(edit.isEmpty()) << c.fixture;
        QHash<QString, char> kinds;
        for (const Report4::ReportColumn &column : Report4::reportWrittenColumns())
            kinds.insert(QLatin1String(column.name), column.kind);
        kinds.remove(QStringLiteral("ID_PERIOD"));
        kinds.remove(QStringLiteral("ID_INSUREDS_NEW"));

        QHash<QString, QVariant> values;
        for (auto it = edit.begin(); it != edit.end(); ++it)
            if (kinds.contains(it.key().toUpper()))
                values.insert(it.key().toUpper(), it.value().toVariant());
        const std::pair<const char *, const char *> details[] = {
            {"VKPS_NUM", "1234"},      {"VINN", "7701234567"},         {"VKPP", "770101001"},
            {"VOGRN", "1027700132195"}, {"VCEO", "Иванов И. И."},       {"VCADDR", "ул. Садовая, 1"},
            {"PHONE", "84951234567"},  {"VEMAIL", "buh@romashka.ru"},  {"TAXTYPE2", "00"},
            {"TAXTYPE3", "00"},        {"UPOLNDOC", "Доверенность № 5"}, {"VOKVED1", "85.11"},
        };
        for (const auto &[column, text] : details)
            values.insert(QLatin1String(column), QString::fromUtf8(text));
        values.insert(QStringLiteral("LIKV"), 0); // the insurer goes on working
        const QSet<QString> fixed{QStringLiteral("LIKV")};
        int own = 0;
        for (const Element element : {Element::Title, Element::F4Inf1, Element::F4Info})
            for (const QStringView name : attributeOrder(version, element)) {
                const AttributeDef *def = findAttribute(element, name);
                const QString field = def && def->field ? QString::fromUtf16(def->field) : QString();
                const QVariant given = values.value(field);
                const bool givenByFixture = given.isValid() && !given.isNull() && given.toString() != u"0";
                if (!kinds.contains(field) || fixed.contains(field) || givenByFixture)
                    continue;
                ++own;
                switch (kinds.value(field)) {
                case 'I':
                case 'H': values.insert(field, 100 + own); break;
                case 'F': values.insert(field, 1000 + own + 0.25); break;
                case 'D': values.insert(field, QDate(c.year, 1, 1).addDays(own)); break;
                default: break;
                }
            }
        QStringList set;
        for (auto it = values.begin(); it != values.end(); ++it)
            set << it.key() + QStringLiteral(" = ") + literal(it.value());
        db.run({QStringLiteral("update bd_f4 set ") + set.join(QStringLiteral(", ")) +
                QStringLiteral(" where id = %1").arg(id)});
    }

    // One row of each detail set the report file is written from; the contract too in every
    // period, though only 0.9 writes it.
    void addDetails(int id, int reportYear) {
        const QString k = QString::number(id);
        const QString year = QString::number(reportYear);
        db.run({
            QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) values "
                           "(%1, %1, 1, '11', '%2-04-15', 1500.75)").arg(k, year),
            QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) values "
                           "(%1 + 1000, %1, 2, '72', '%2-05-20', 320.4)").arg(k, year),
            QStringLiteral("insert into bd_inost (id, id_f4, lname, fname, mname, inn, snils, gr) values "
                           "(%1, %1, 'Петров', 'Пётр', 'Ильич', '770000000001', '112-233-445 95', '643')").arg(k),
            QStringLiteral("insert into bd_patent (id, id_f4, num, id_wpat, patdate, patdatef, s, s1, s2, s3) values "
                           "(%1, %1, 'P-777', 1, '%2-01-10', '%2-12-31', 1500, 500, 500.5, 499.5)").arg(k, year),
            QStringLiteral("insert into bd_f4decode (id, id_f4, okved, id_risc, rate_mis, rate_dec, rate_inc, fot, c1, "
                           "c2, c3, fotinv, i1, i2, i3, nc, reckon) values (%1, %1, '85.11', 1, 0.2, 10, 5, 90000, "
                           "30000, 30000.5, 29999.5, 9000, 3000, 3000, 3000, 100, 50)").arg(k),
            QStringLiteral("insert into bd_f4dogov (id, id_f4, reg_num_p, inn_p, okved_p, wrk_p, fot_p, fotinv_p, c1, "
                           "i1, c2, i2, c3, i3, rate_mis_p, mis_all_p) values (%1, %1, '9988776655', '7712345678', "
                           "'01.11', 3, 98765.43, 1000, 30000, 300, 30000, 300, 38765.43, 400, 0.2, 0.18)").arg(k),
        });
    }

    // The stored rows an element of the tree is written from: the report row or a detail set's.
    std::vector<Row> rowsOf(const ElementNode &node, int id) {
        if (node.rows.reportRow)
            return storedRows(db.params(), QStringLiteral("select f.*, p.year_num from bd_f4 f join bd_period p on "
                                                          "p.id = f.id_period where f.id = %1").arg(id));
        const QString where = QStringLiteral(" where id_f4 = %1").arg(id);
        switch (node.rows.set) {
        case DetailSet::Payment11:
        case DetailSet::Payment72:
            return storedRows(db.params(), QStringLiteral("select * from bd_paym_order") + where +
                                               QStringLiteral(" and id_table_pay_order = %1 order by dt")
                                                   .arg(node.rows.set == DetailSet::Payment11 ? 1 : 2));
        case DetailSet::InOst: return storedRows(db.params(), QStringLiteral("select * from bd_inost") + where);
        case DetailSet::Patent: return storedRows(db.params(), QStringLiteral("select * from bd_patent") + where);
        case DetailSet::F4Decode:
            return storedRows(db.params(),
                              QStringLiteral("select * from bd_f4decode") + where + QStringLiteral(" order by okved"));
        case DetailSet::F4Dogov:
            return storedRows(db.params(),
                              QStringLiteral("select * from bd_f4dogov") + where + QStringLiteral(" order by okved_p"));
        case DetailSet::Invalid: break;
        }
        ADD_FAILURE() << "no stored rows for the detail set " << int(node.rows.set);
        return {};
    }

    // The element's attributes against the stored row: each one the version's list names is there
    // with the writer's text of its field, or missing where that text is empty and the attribute
    // is not always written; nothing else is there.
    void expectAttributes(const XmlNode &e, HeaderVersion version, Element element, const Row &row, int quarter) {
        QSet<QString> listed;
        for (const QStringView name : attributeOrder(version, element)) {
            listed.insert(name.toString());
            const AttributeDef *def = findAttribute(element, name);
            ASSERT_NE(def, nullptr) << name.toString().toStdString();
            const AttributeSettings settings = resolveAttribute(version, *def);
            const QString field = def->field ? QString::fromUtf16(def->field) : QString();
            QVariant value;
            if (def->source == Source::LastMonthOfQuarter) {
                value = quarter * 3;
            } else if (def->source == Source::Field) {
                EXPECT_TRUE(row.contains(field)) << "no stored field " << field.toStdString();
                value = row.value(field);
            } else {
                ADD_FAILURE() << name.toString().toStdString() << ": a source these versions do not use";
            }
            const QString expected = ValueToText(value, settings.always, settings.format);
            const std::string where = QString(e.name + u'.' + name.toString()).toStdString();
            ++walked;
            if (expected.isEmpty() && !settings.always) {
                EXPECT_FALSE(e.hasAttribute({}, name)) << where << " written for an empty field";
                continue;
            }
            EXPECT_TRUE(e.hasAttribute({}, name)) << where << " missing, stored " << expected.toStdString();
            EXPECT_EQ(e.attribute({}, name).toStdString(), expected.toStdString()) << where;
            ++compared;
        }
        for (const Platform::Xml::XmlAttribute &a : e.attributes)
            if (a.namespaceUri.isEmpty() && !a.qualifiedName.startsWith(u"xmlns"))
                EXPECT_TRUE(listed.contains(a.name)) << e.name.toStdString() << "." << a.name.toStdString()
                                                     << " is not in the version's list";
    }

    // The children of parent against the tree's nodes: for each node as many elements as it has
    // stored rows, in their order, and no element of another name.
    void expectChildren(const XmlNode &parent, std::span<const ElementNode> nodes, HeaderVersion version, int id,
                        int quarter) {
        QStringList tags;
        for (const ElementNode &node : nodes) {
            const QString tag = elementTag(node.element);
            tags << tag;
            std::vector<const XmlNode *> written;
            for (const auto &child : parent.children)
                if (child->name == tag)
                    written.push_back(child.get());
            const std::vector<Row> rows = rowsOf(node, id);
            ASSERT_EQ(written.size(), rows.size()) << parent.name.toStdString() << "/" << tag.toStdString();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                expectAttributes(*written[i], version, node.element, rows[i], quarter);
                expectChildren(*written[i], node.children, version, id, quarter);
            }
        }
        for (const auto &child : parent.children)
            EXPECT_TRUE(tags.contains(child->name)) << parent.name.toStdString() << "/" << child->name.toStdString()
                                                    << " is not in the version's tree";
    }

    QPointer<Report4::TfrmF4> list;
    Testing::SigningHandoff signing;
    int walked = 0, compared = 0;
};

TEST_F(XmlFromEditor, EveryAttributeOfTheFileIsTheStoredFieldTheCataloguePairsItWith) {
    const XmlCase cases[] = {
        {2015, 2, "0.7", "report4_2015/clean_q2.json", Core::WindowKind::frEditF4_2015},
        {2016, 2, "0.8", "report4_2016/clean_q3.json", Core::WindowKind::frEditF4_2016},
        {2016, 4, "0.9", "report4_2016/clean_q3.json", Core::WindowKind::frEditF4_2016},
    };
    for (const XmlCase &c : cases) {
        SCOPED_TRACE(c.version);
        const std::optional<HeaderVersion> version = headerVersionFromText(QString::fromLatin1(c.version));
        ASSERT_TRUE(version);
        const int id = reportOf(c.year, c.quarter);
        loadReport(id, c, *version);
        ASSERT_FALSE(HasFatalFailure());
        addDetails(id, c.year);
        Testing::FakeSigning::in.clear();
        Testing::FakeSigning::out.clear();

        // From the report list, as the user opens it.
        delete list.data();
        list = new Report4::TfrmF4(dm, signing.actions->Windows);
        signing.actions->Windows.setInstance(Core::WindowKind::frmF4, list);
        list->show();
        ASSERT_TRUE(dm.dsF4.Locate(QStringLiteral("ID"), id));
        list->actEdit->trigger();
        QApplication::processEvents();
        const QPointer<QWidget> editor = signing.actions->Windows.instance(c.editor);
        ASSERT_FALSE(editor.isNull()) << messages.texts().join(u'\n').toStdString();
        Report4::Editor::TEditionCommands *commands = nullptr;
        Platform::Ui::DbVerticalGrid *title = nullptr;
        if (auto *e = qobject_cast<Report4::Edition2015::TfrEditF4_2015 *>(editor.data()))
            commands = e->FCommands, title = e->vgr4KRVTitul;
        else if (auto *e = qobject_cast<Report4::Edition2016::TfrEditF4_2016 *>(editor.data()))
            commands = e->FCommands, title = e->vgr4KRVTitul;
        ASSERT_NE(commands, nullptr);
        ASSERT_TRUE(title->setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("7")));

        const QString path = QDir(programDir.path()).filePath(QStringLiteral("report_%1.xml").arg(c.version));
        Testing::whenFileDialog([path](const QString &) { return path; });
        messages.answer(Id::Yes); // "Подписать XML-файл?"
        commands->actCreateXML->trigger();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Yes closed the editor and the list and handed the file over for the fund's extension.
        const std::string shown = messages.texts().join(u'\n').toStdString();
        EXPECT_TRUE(messages.texts().contains(QStringLiteral("Подписать XML-файл?"))) << shown;
        EXPECT_TRUE(editor.isNull()) << "the editor stayed";
        EXPECT_TRUE(list.isNull()) << "the report list stayed";
        EXPECT_EQ(Testing::FakeSigning::in, path);
        EXPECT_TRUE(Testing::FakeSigning::out.endsWith(QStringLiteral(".ef4")))
            << Testing::FakeSigning::out.toStdString();

        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << shown;
        const QByteArray bytes = written.readAll();
        EXPECT_EQ(declaredVersion(Platform::Xml::decodeXmlBytes(bytes)), version);
        const std::unique_ptr<XmlNode> root = Platform::Xml::readXml(bytes);
        ASSERT_EQ(root->name, QStringLiteral("F4REPORT"));
        // The typed value is stored and written.
        EXPECT_EQ(scalar(QStringLiteral("select t1r2c2 from bd_f4 where id = %1").arg(id)).toInt(), 7);
        const XmlNode *titleElement = importChild(*root, u"TITLE");
        ASSERT_NE(titleElement, nullptr);
        EXPECT_EQ(titleElement->attribute({}, u"T1R2C2").toStdString(), "7");

        walked = compared = 0;
        expectChildren(*root, documentTree(*version), *version, id, c.quarter);
        // How many attributes were read against their fields, of how many the lists name.
        RecordProperty(std::string("attributes_") + c.version,
                       std::to_string(compared) + " of " + std::to_string(walked));
    }
}

} // namespace
