#include <tests/report4/data/report_fixture.h>

#include <platform/db/statement.h>
#include <platform/ui/message_box.h>
#include <report4/common/report_import.h>
#include <report4/list/report_list_window.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace Testing {

// The writer fixtures' texts of the form name-number ("okved-383", "reg_num_p-415") as the number
// alone, so that they fit the report's columns.
QByteArray shortenWriterTexts(const QByteArray &file) {
    static const QRegularExpression text(QStringLiteral("( [A-Z][A-Za-z0-9_]*)=\"[a-z_]+-([0-9]+)\""));
    return QString::fromLatin1(file).replace(text, QStringLiteral("\\1=\"\\2\"")).toLatin1();
}

} // namespace Testing

namespace {

using Report4::ReportImportError;

class ReportImport : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        host.log = [this](const QString &line) { log.append(line); };
        host.showLog = [](bool) {};
        host.periodId = [this](int year, int quarter) { return Report4::PeriodId(dm.Transact, year, quarter); };
    }

    QString write(const QString &name, const QByteArray &content) { return Testing::writeFile(files.filePath(name), content); }
    static QString fixture(const char *name) { return QStringLiteral(VELGOR_FIXTURES_DIR "/report4xml/") + QLatin1String(name); }

    int load(const QString &path) { return Report4::ImportFileXML(dm, host, path); }

    // Every committed row of the report's tables, as text, for an exact before-and-after comparison.
    QStringList dump() {
        QStringList out;
        for (const char *sql :
             {"select * from bd_f4 order by id", "select * from bd_paym_order order by id",
              "select * from bd_f4decode order by id", "select * from bd_f4dogov order by id",
              "select * from bd_inost order by id", "select * from bd_invalid order by id",
              "select * from bd_patent order by id", "select * from bd_insureds_org order by id",
              "select * from bd_period order by id"}) {
            Platform::Db::Transaction t(dm.BASE, Platform::Db::TransactionParams::writeWaitReadCommitted());
            Platform::Db::Statement s(t, QString::fromLatin1(sql));
            s.execute();
            while (!s.eof()) {
                QStringList row;
                for (const QVariant &v : s.row())
                    row.append(v.isValid() ? v.toString() : QStringLiteral("<null>"));
                out.append(row.join(u'|'));
                s.next();
            }
            t.rollback();
        }
        return out;
    }

    QTemporaryDir files;
    Report4::ReportImportHost host;
    QStringList log;
};

TEST_F(ReportImport, AWriterFileLoadsIntoANewPeriodAndIsCommitted) {
    // The writer's texts ("okved-383") are longer than the columns hold: each keeps its number.
    QFile dense(fixture("dense_0_93.xml"));
    ASSERT_TRUE(dense.open(QIODevice::ReadOnly));
    const int id = load(write(QStringLiteral("dense.xml"), Testing::shortenWriterTexts(dense.readAll())));
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_period where year_num = 2018 and quart_num = 4")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select vreg_num from bd_f4 where id = %1").arg(id)), QStringLiteral("6900112233"));
    EXPECT_EQ(scalar(QStringLiteral("select vkpp from bd_f4 where id = %1").arg(id)), QStringLiteral("690101001"));
    EXPECT_EQ(scalar(QStringLiteral("select upoln from bd_f4 where id = %1").arg(id)).toInt(), 271);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select rate_mis from bd_f4 where id = %1").arg(id)).toDouble(), 2.15);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_paym_order where id_f4 = %1 and id_table_pay_order = 2")
                         .arg(id)),
              2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4decode where id_f4 = %1").arg(id)), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4dogov where id_f4 = %1").arg(id)), 2);
}

TEST_F(ReportImport, KeysOfTheFileNeverMoveRows) {
    // A TITLE that names another period, insurer and report id; a foreign worker and a unit that
    // name other reports.
    const int first = load(fixture("import/title_writes_id_period.xml"));
    ASSERT_GT(first, 0);
    EXPECT_NE(first, 11);
    EXPECT_EQ(scalar(QStringLiteral("select p.year_num * 10 + p.quart_num from bd_f4 f join bd_period p on p.id = "
                                    "f.id_period where f.id = %1")
                         .arg(first)),
              20181);
    EXPECT_NE(scalar(QStringLiteral("select id_insureds_new from bd_f4 where id = %1").arg(first)).toInt(), 501);
    // The apostrophe of the name reaches the insurer as a double quote.
    EXPECT_EQ(scalar(QStringLiteral("select i.name from bd_f4 f join bd_insureds_org i on i.id = f.id_insureds_new "
                                    "where f.id = %1")
                         .arg(first)),
              QStringLiteral("Т\"ест"));
    // The OKVED code of F4INFO is recorded in the catalogue.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kl_okved where code = '62.01'")), 1);
    const int second = load(fixture("import/inost_row_of_another_report.xml"));
    ASSERT_GT(second, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_inost where id_f4 = %1").arg(second)), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4decode where id_f4 = %1").arg(second)), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_inost where id_f4 in (11, 12)")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4decode where id_f4 in (11, 12)")), 0);
}

QByteArray overReport15(const QByteArray &body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?F4FORM version=\"0.93\"?>\n<F4REPORT>"
                      "<TITLE REG_NUM=\"1234567890\" YEAR_NUM=\"2018\" QUART_NUM=\"03\" NAME=\"Ромашка\" "
                      "INN=\"1\" CEO=\"c\"/>") +
           body + "</F4REPORT>";
}

TEST_F(ReportImport, AnOverwriteEqualsTheFileAndABadValueLeavesTheReportAsItWas) {
    db.run({QStringLiteral("update bd_f4 set rate_dec = 5, vkpp = 'old' where id = 15"),
            QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) values "
                           "(7001, 15, 2, 'old', '2018-01-01', 1)"),
            QStringLiteral("insert into bd_f4decode (id, id_f4, okved) values (7002, 15, 'old')")});
    messages.answer(Platform::Ui::Id::Yes);
    const QByteArray good = overReport15(
        "<F4INFO RATE_MIS=\"1.5\"><PAYM_ORDER NUM=\"1\" DT=\"05.04.2018\" SUM=\"10.5\"/></F4INFO>"
        "<F4DECODE OKVED=\"a\" ID_RISC=\"1\" RATE_MIS=\"1\"/><F4DECODE OKVED=\"b\" ID_RISC=\"1\" RATE_MIS=\"2\"/>");
    EXPECT_EQ(load(write(QStringLiteral("good.xml"), good)), 15);
    // The orders of the file replace the report's, whatever F4INF1 says.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_paym_order where id_f4 = 15")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select dt from bd_paym_order where id_f4 = 15")).toDate(), QDate(2018, 4, 5));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4decode where id_f4 = 15")), 2);
    // What the version carries and the file leaves out is not left stale.
    EXPECT_TRUE(scalar(QStringLiteral("select rate_dec from bd_f4 where id = 15")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("select vkpp from bd_f4 where id = 15")).isNull());

    const QStringList before = dump();
    for (const char *third : {"RATE_MIS=\"abc\"", "RATE_MIS=\"1\" RECKON=\"x.y\""}) {
        SCOPED_TRACE(third);
        messages.answer(Platform::Ui::Id::Yes);
        const QByteArray bad = overReport15(QByteArray("<F4INFO RATE_MIS=\"9\"><PAYM_ORDER NUM=\"2\" DT=\"2018-04-06\" "
                                                       "SUM=\"1\"/></F4INFO><F4DECODE OKVED=\"c\" ID_RISC=\"1\" RATE_MIS=\"1\"/>"
                                                       "<F4DECODE OKVED=\"d\" ID_RISC=\"1\" RATE_MIS=\"1\"/><F4DECODE OKVED=\"e\" ID_RISC=\"1\" ") +
                                            third + "/>");
        EXPECT_THROW(load(write(QStringLiteral("bad.xml"), bad)), ReportImportError);
        EXPECT_EQ(dump(), before);
        EXPECT_FALSE(dm.dsF4Edit.isActive());
    }
    // Also a new report: nothing of it stays, not its insurer nor its period.
    const QByteArray fresh = "<F4REPORT><TITLE REG_NUM=\"7777777777\" YEAR_NUM=\"2019\" QUART_NUM=\"6\" NAME=\"n\" "
                             "INN=\"1\" CEO=\"c\"/><F4DECODE OKVED=\"c\" ID_RISC=\"1\" RATE_MIS=\"zz\"/></F4REPORT>";
    EXPECT_THROW(load(write(QStringLiteral("fresh.xml"), fresh)), ReportImportError);
    EXPECT_EQ(dump(), before);
}

TEST_F(ReportImport, UnreadableFilesChangeNothing) {
    const QStringList before = dump();
    struct Case {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"not_xml.xml", "just text"},
        {"doctype.xml", "<?xml version=\"1.0\"?><!DOCTYPE F4REPORT [<!ENTITY a \"b\">]><F4REPORT/>"},
        {"encoding.xml", "<?xml version=\"1.0\" encoding=\"koi7\"?><F4REPORT/>"},
    };
    for (const Case &c : cases) {
        EXPECT_THROW(load(write(QString::fromLatin1(c.name), c.content)), ReportImportError) << c.name;
    }
    EXPECT_EQ(dump(), before);
}

TEST_F(ReportImport, TitleAndPeriodFailuresGiveZero) {
    struct Case {
        const char *title;
        const char *message; // a part of the message shown, "" for none
    } cases[] = {
        {R"(REG_NUM="5555555555" YEAR_NUM="2018" QUART_NUM="1" NAME="n" INN="1" CEO="c")", ""},
        {R"(REG_NUM="5555555555" YEAR_NUM="1989" QUART_NUM="3" NAME="n" INN="1" CEO="c")", ""},
        {R"(REG_NUM="5555555555" YEAR_NUM="2018" QUART_NUM="3" NAME="n" CEO="c")", "атрибут INN"},
    };
    const QStringList before = dump();
    for (const Case &c : cases) {
        const size_t shown = messages.shown().size();
        EXPECT_EQ(load(write(QStringLiteral("t.xml"), QByteArray("<F4REPORT><TITLE ") + c.title + "/></F4REPORT>")), 0)
            << c.title;
        if (*c.message) {
            ASSERT_GT(messages.shown().size(), shown);
            EXPECT_TRUE(messages.shown().back().text.contains(QString::fromUtf8(c.message)));
        }
    }
    EXPECT_EQ(dump(), before);
    // A declined overwrite: -1 and nothing changed.
    messages.answer(Platform::Ui::Id::No);
    EXPECT_EQ(load(write(QStringLiteral("o.xml"), overReport15("<F4INFO RATE_MIS=\"3\"/>"))), -1);
    EXPECT_EQ(dump(), before);
}

// A file whose groups are split by other elements loads as a tree gives it: each group at its
// first element, and the rows of F4INF1 table by table; the first bad value in that order is the
// one named.
TEST_F(ReportImport, AnyOrderOfTheFileLoadsInTheSameOrder) {
    const struct {
        QByteArray body;
        const char *named;
    } cases[] = {
        {"<F4DECODE OKVED=\"a\" ID_RISC=\"1\" RATE_MIS=\"1\"/><F4INFO RATE_MIS=\"abc\"/>"
         "<F4DECODE OKVED=\"b\" ID_RISC=\"1\" RATE_MIS=\"zz\"/>",
         "Элемент F4DECODE: "},
        {"<F4INF1><PAYM_ORDER NUM=\"1\" DT=\"2016-01-02\" SUM=\"x\"/><F4PAT S=\"y\"/></F4INF1>", "Элемент F4PAT: "},
    };
    const QStringList before = dump();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        messages.answer(Platform::Ui::Id::Yes);
        try {
            load(write(QStringLiteral("order.xml"), c.body.startsWith("<F4INF1")
                                                         ? "<F4REPORT><TITLE REG_NUM=\"7777777777\" YEAR_NUM=\"2016\" "
                                                           "QUART_NUM=\"6\" NAME=\"n\" INN=\"1\" CEO=\"c\" "
                                                           "TaxType=\"071\"/>" + c.body + "</F4REPORT>"
                                                         : overReport15(c.body)));
            ADD_FAILURE() << "loaded";
        } catch (const ReportImportError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
        EXPECT_EQ(dump(), before);
    }
}

QByteArray containerReport(const char *reg, const char *info) {
    return QByteArray("<F4REPORT><TITLE REG_NUM=\"") + reg +
           "\" YEAR_NUM=\"2018\" QUART_NUM=\"3\" NAME=\"n\" INN=\"1\" CEO=\"c\"/><F4INFO " + info +
           "><PAYM_ORDER NUM=\"1\" DT=\"2018-01-02\" SUM=\"3\"/></F4INFO><F4DECODE OKVED=\"x\" ID_RISC=\"1\" RATE_MIS=\"1\"/></F4REPORT>";
}

TEST_F(ReportImport, AContainerLoadsEachReportAllOrNothing) {
    messages.answer(Platform::Ui::Id::Yes);
    const QByteArray two = "<F4REPORTS>" + containerReport("3000000001", "RATE_MIS=\"1.1\"") +
                           containerReport("3000000002", "RATE_MIS=\"1.2\"") + "</F4REPORTS>";
    EXPECT_EQ(load(write(QStringLiteral("two.xml"), two)), -1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4 where vreg_num in ('3000000001', '3000000002')")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_paym_order o join bd_f4 f on f.id = o.id_f4 where "
                                    "f.vreg_num = '3000000002'")),
              1);

    // A rejected float takes only its report back; the log names it.
    messages.answer(Platform::Ui::Id::Yes);
    const QByteArray rejected = "<F4REPORTS>" + containerReport("3000000003", "RATE_MIS=\"abc\"") +
                                containerReport("3000000004", "RATE_MIS=\"1\"") + "</F4REPORTS>";
    EXPECT_EQ(load(write(QStringLiteral("rejected.xml"), rejected)), -1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4 where vreg_num = '3000000003'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4 where vreg_num = '3000000004'")), 1);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.back().startsWith(QStringLiteral("Рег.Номер = [3000000003]  период [3] год [2018] Поле RATE_MIS")));
    EXPECT_TRUE(log.back().endsWith(QStringLiteral("Тип поля должен быть FLOAT.")));

    // A report without REG_NUM ends the load; the one before it stays, the one after is not loaded.
    messages.answer(Platform::Ui::Id::Yes);
    const QByteArray broken = "<F4REPORTS>" + containerReport("3000000005", "") +
                              "<F4REPORT><TITLE YEAR_NUM=\"2018\" QUART_NUM=\"3\"/></F4REPORT>" +
                              containerReport("3000000006", "") + "</F4REPORTS>";
    EXPECT_THROW(load(write(QStringLiteral("broken.xml"), broken)), ReportImportError);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4 where vreg_num = '3000000005'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4 where vreg_num = '3000000006'")), 0);

    // A report whose title checks fail is passed over whole; the one after it loads.
    messages.answer(Platform::Ui::Id::Yes);
    const QByteArray skipped = "<F4REPORTS>" + containerReport("0000000000", "RATE_MIS=\"1\"") +
                               containerReport("3000000007", "RATE_MIS=\"1\"") + "</F4REPORTS>";
    EXPECT_EQ(load(write(QStringLiteral("skipped.xml"), skipped)), -1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4 where vreg_num = '0000000000'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_paym_order o join bd_f4 f on f.id = o.id_f4 where "
                                    "f.vreg_num = '3000000007'")),
              1);

    // An empty container ends silently.
    EXPECT_EQ(load(write(QStringLiteral("empty.xml"), "<F4REPORTS/>")), -1);
}

// A value its column cannot take is refused before any statement, with the element, the field
// and the value named; a container stops at the report that holds it, which leaves no row, and
// the message tells which reports the database now holds.
TEST_F(ReportImport, AValueBeyondItsColumnIsNamedAndLeavesNoRow) {
    const QStringList before = dump();
    const struct {
        const char *file;
        const char *message;
    } singles[] = {
        {"import/number_25_digits.xml", "Неверное значение \"1234567890123456789012345\" (поле SUM_ элемента "
                                        "PAYM_ORDER): не более 16 цифр до десятичного разделителя."},
        {"import/paym_order_number_too_long.xml",
         "Неверное значение \"12345678901\" (поле NUM элемента PAYM_ORDER): не более 10 символов, а в значении 11."},
    };
    for (const auto &c : singles) {
        SCOPED_TRACE(c.file);
        try {
            load(fixture(c.file));
            ADD_FAILURE() << "loaded";
        } catch (const ReportImportError &e) {
            EXPECT_EQ(e.message().toStdString(), std::string(c.message));
        }
        EXPECT_EQ(dump(), before);
    }

    messages.answer(Platform::Ui::Id::Yes);
    try {
        load(fixture("import/container_bad_middle_report.xml"));
        ADD_FAILURE() << "loaded";
    } catch (const ReportImportError &e) {
        EXPECT_EQ(e.message().toStdString(),
                  "Не загружен отчет 2 (рег. номер 3000000012, период 3, год 2018):\r\n"
                  "Неверное значение \"1234567890123456789012345\" (поле SUM_ элемента PAYM_ORDER): не более 16 "
                  "цифр до десятичного разделителя.\r\n"
                  "Загружены в базу: отчет 1 (рег. номер 3000000011, период 3, год 2018).\r\n"
                  "Следующие отчеты файла не загружались.");
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4 where vreg_num = '3000000011'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4 where vreg_num in ('3000000012', '3000000013')")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_insureds_org where reg_num in ('3000000012', "
                                    "'3000000013')")),
              0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_paym_order o join bd_f4 f on f.id = o.id_f4 where "
                                    "f.vreg_num = '3000000011'")),
              1);
}

TEST_F(ReportImport, TheCommandLogsRefusesWhileEditingAndReportsErrors) {
    QPlainTextEdit memo;
    QFile logFile(programDir.filePath(QStringLiteral("errload.txt")));
    ASSERT_TRUE(logFile.open(QIODevice::WriteOnly | QIODevice::Append));
    bool editing = true;
    int editors = 0;
    Report4::ReportImportWindow window;
    window.memo = &memo;
    window.loadLog = &logFile;
    window.anyEditorOpen = [&] { return editing; };
    window.periodId = host.periodId;
    window.showEditor = [&] { ++editors; };
    const QString bad = write(QStringLiteral("bad.xml"), "<F4REPORT");
    const QString good = write(QStringLiteral("good.xml"), containerReport("4000000001", "RATE_MIS=\"1\""));
    QString chosen = bad;
    const auto savedDialog = Report4::actXMLFileOpen;
    Report4::actXMLFileOpen = [&](QWidget *) { return chosen; };

    Report4::actXMLImportExecute(dm, window);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Перед загрузкой XML файла необходимо закрыть текущий редактируемый отчет."));
    editing = false;
    Report4::actXMLImportExecute(dm, window);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(messages.shown()[1].text.startsWith(QStringLiteral("Ошибка :")));
    EXPECT_TRUE(messages.shown()[1].text.endsWith(QStringLiteral("\r\nОтмена загрузки XML файла.")));
    chosen = good;
    Report4::actXMLImportExecute(dm, window);
    EXPECT_EQ(editors, 1);
    EXPECT_GT(Core::CurrentReportId, 0);
    EXPECT_TRUE(dm.dsF4Edit.isActive());
    EXPECT_FALSE(Core::QuietReportPost);
    Report4::actXMLFileOpen = savedDialog;
    logFile.close();
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(logFile.readAll()).split(u'\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("_начало загрузки файла ") + bad));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("_конец загрузки файла ") + bad));
    EXPECT_TRUE(lines[2].isEmpty());
}


// Every stored column of the loaded report and of its detail rows, by name, for a comparison with
// a record made once: a load must store the same rows whatever way it goes about it. The audit
// columns (who and when) are left out.
QStringList storedRows(Core::TDM &dm, int id) {
    QStringList out;
    const struct {
        const char *table;
        const char *key;
    } tables[] = {{"bd_f4", "id"},        {"bd_paym_order", "id_f4"}, {"bd_f4decode", "id_f4"},
                  {"bd_f4dogov", "id_f4"}, {"bd_inost", "id_f4"},      {"bd_invalid", "id_f4"},
                  {"bd_patent", "id_f4"}};
    Platform::Db::Transaction t(dm.BASE, Platform::Db::TransactionParams::writeWaitReadCommitted());
    for (const auto &table : tables) {
        Platform::Db::Statement s(t, QStringLiteral("select * from %1 where %2 = %3 order by id")
                                         .arg(QLatin1String(table.table), QLatin1String(table.key))
                                         .arg(id));
        s.execute();
        for (int row = 1; !s.eof(); s.next(), ++row) {
            for (int c = 0; c < s.columnCount(); ++c) {
                const QString name = s.column(c).name;
                if (name.endsWith(QLatin1String("_USER")) || name.endsWith(QLatin1String("_DATE")) &&
                                                                  (name.startsWith(QLatin1String("CREATE")) ||
                                                                   name.startsWith(QLatin1String("MODIFY"))))
                    continue;
                const QVariant v = s.value(c);
                QString text = !v.isValid() ? QStringLiteral("<null>")
                               : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                               : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                                                                    : v.toString();
                out.append(QStringLiteral("%1 %2 %3=%4").arg(QLatin1String(table.table)).arg(row).arg(name, text));
            }
        }
    }
    t.rollback();
    return out;
}

class StoredRows : public ReportImport, public ::testing::WithParamInterface<const char *> {};

// A file with every field of its version, loaded into a new report and then over it again, stores
// exactly the rows recorded for it (tests/fixtures/report4xml/stored; VELGOR_RECORD_STORED_ROWS=1
// writes the record instead).
TEST_P(StoredRows, ALoadStoresTheRecordedRows) {
    QFile dense(fixture(GetParam()));
    ASSERT_TRUE(dense.open(QIODevice::ReadOnly));
    const QString path = write(QStringLiteral("dense.xml"), Testing::shortenWriterTexts(dense.readAll()));
    messages.answer(Platform::Ui::Id::Yes);
    messages.answer(Platform::Ui::Id::Yes);
    QStringList rows;
    for (int pass = 1; pass <= 2; ++pass) {
        const int id = load(path);
        ASSERT_GT(id, 0) << pass;
        rows.append(QStringLiteral("pass %1").arg(pass));
        rows.append(storedRows(dm, id));
    }
    const QString record = QStringLiteral(VELGOR_FIXTURES_DIR "/report4xml/stored/") +
                           QString::fromLatin1(GetParam()).replace(QStringLiteral(".xml"), QStringLiteral(".txt"));
    QFile f(record);
    if (qEnvironmentVariableIsSet("VELGOR_RECORD_STORED_ROWS")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(rows.join(u'\n').toUtf8() + '\n');
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << record.toStdString();
    const QStringList expected = QString::fromUtf8(f.readAll()).trimmed().split(u'\n');
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].toStdString(), expected[i].toStdString());
}

INSTANTIATE_TEST_SUITE_P(Versions, StoredRows,
                         ::testing::Values("dense_0_3.xml", "dense_0_4.xml", "dense_0_5.xml", "dense_0_7.xml",
                                           "dense_0_8.xml", "dense_0_9.xml", "dense_0_92.xml", "dense_0_93.xml"));

} // namespace
