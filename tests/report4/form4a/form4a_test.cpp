#include <report4/form4a/form4a_data_sets.h>
#include <report4/form4a/form4a_editor_window.h>
#include <report4/form4a/form4a_list_window.h>

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/print/prepared_report.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <report4xml/dialog/form4a_export_dialog.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Platform::Db::DataSet;
using Report4::Form4a::TfrEditF4a;
using Report4::Form4a::TfrmF4a;
namespace Id = Platform::Ui::Id;

// A main data module on a fresh database with the form 4a data sets, an insurer (501) and a
// voluntarily insured person (601) of type VLT, and the list window.
class Form4a : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        QDir(Core::AppPath).mkpath(QStringLiteral("TEMPLATE"));
        QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/f4a_2011.vpt"),
                    Core::AppPath + QStringLiteral("/TEMPLATE/f4a_2011.vpt"));
        // The person carries the bit of the built database's type "VLT" (ID 3).
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num, inn, kps_num) values (501, "
                               "'Ромашка', '1234567890', '7701234567', '12345')"),
                QStringLiteral("insert into bd_employes_insur (id, name, phone, type_empl) values (601, "
                               "'Петров Петр Петрович', '123', 8)")});
        dm.BASE.connect(db.params());
        Report4::Form4a::setupForm4aDataSets(dm);
        list = std::make_unique<TfrmF4a>(dm, windows);
        list->show();
    }
    void TearDown() override {
        if (QWidget *e = windows.instance(Core::WindowKind::frEditF4a))
            delete e;
        list.reset();
        QApplication::processEvents();
        Core::AppPath.clear();
    }

    QVariant scalar(const QString &sql) { return Testing::committedScalar(dm.TransactionLup, sql); }
    int count(const char *table) { return scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt(); }
    QString file(const char *name, const QString &text) {
        return Testing::writeFile(QDir(programDir.path()).filePath(QLatin1String(name)), text.toUtf8());
    }
    // Loads the file through the list's command; what it wrote is committed then, as closing the
    // editor or the list would.
    void import(const QString &path) {
        list->chooseImportFile = [path] { return path; };
        list->actXMLImport->trigger();
        Platform::Ui::TryCommit(dm.Transact, false);
    }
    void reopen() {
        dm.dsF4a.Close();
        dm.dsF4a.Open();
    }
    TfrEditF4a *editor() const { return qobject_cast<TfrEditF4a *>(windows.instance(Core::WindowKind::frEditF4a)); }

    QTemporaryDir programDir;
    Testing::TestDatabase db;
    Core::TDM dm;
    Testing::MessageRecorder messages;
    Core::WindowRegistry windows;
    std::unique_ptr<TfrmF4a> list;
};

QString title(const QString &extra = {}) {
    return QStringLiteral("<?xml version=\"1.0\"?>\n<F4AREPORT><TITLE REG_NUM=\"1112223334\" INN=\"500100732259\" "
                          "YEAR_NUM=\"2012\" NAME=\"Сидоров Сидор\" ") + extra + QStringLiteral("/>");
}

TEST_F(Form4a, ListShowsUnexpiredReportsOfExistingPeopleAndTheEditorComputesTotals) {
    // Report 4 names a person who is no longer there (602).
    db.run({QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num) values (1, 501, 601, 2011)"),
            QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num, date_expiry) values "
                           "(2, 501, 601, 2012, current_date)"),
            QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num, date_expiry) values "
                           "(3, 501, 601, 2013, current_date + 1)"),
            QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num, t2sd4) values "
                           "(4, 501, 602, 2014, 10)")});
    reopen();
    QList<int> ids;
    for (dm.dsF4a.First(); !dm.dsF4a.eof(); dm.dsF4a.Next())
        ids << dm.dsF4a.FieldByName(QStringLiteral("ID")).asInteger();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{1, 3}));

    DataSet &edit = dm.dsF4aEdit;
    edit.setParam(QStringLiteral("id"), 4);
    edit.Open();
    EXPECT_TRUE(edit.FieldByName(QStringLiteral("NAME")).isNull());
    EXPECT_DOUBLE_EQ(edit.FieldByName(QStringLiteral("T2CALC3")).asFloat(), 10.0);
    EXPECT_DOUBLE_EQ(edit.FieldByName(QStringLiteral("T2CALC9")).asFloat(), 10.0);
    edit.Edit();
    for (int n = 1; n <= 12; ++n)
        edit.FieldByName(QStringLiteral("T1SD%1").arg(n)).setValue(100.0);
    edit.FieldByName(QStringLiteral("T2SD1")).setValue(5.0);
    EXPECT_DOUBLE_EQ(edit.FieldByName(QStringLiteral("T1CALC13")).asFloat(), 1200.0);
    EXPECT_DOUBLE_EQ(edit.FieldByName(QStringLiteral("T2CALC9")).asFloat(), 15.0);
    edit.FieldByName(QStringLiteral("NOTE")).setValue(QString());
    edit.Post();
    EXPECT_TRUE(scalar(QStringLiteral("select note from bd_f4a where id = 4")).isNull());
    edit.Close();
}

TEST_F(Form4a, DeleteAsksAndCommits) {
    db.run({QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num) values (1, 501, 601, 2011)")});
    reopen();
    messages.answer(Id::No);
    list->actDelete->trigger();
    EXPECT_EQ(count("bd_f4a"), 1);
    messages.answer(Id::Yes);
    list->actDelete->trigger();
    EXPECT_EQ(count("bd_f4a"), 0);
    EXPECT_TRUE(messages.shown().back().text.startsWith(QStringLiteral("УДАЛИТЬ отчет Форма-4aКРВ \n\r\n\rстрахователя Ромашка")));
    EXPECT_TRUE(dm.dsF4a.isEmpty());
}

// Written by the editor's export and loaded back into the emptied database: the same values.
TEST_F(Form4a, RoundTripAndOverwrite) {
    db.run({QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num, cre_date, t1ssg, "
                           "t1pd1, t1nd1, t1dd1, t1sd1, t1sd2, t2cns1, t2sd1, t2sd4) values (1, 501, 601, 2012, "
                           "'2013-01-15', 12345.6, 'п/п', '17', '2012-03-31', 1234.5, 0, 3, 100, 10.25)")});
    reopen();
    list->actEdit->trigger();
    TfrEditF4a *e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->captionText(), QStringLiteral("2012 г., рег. н. 1234567890, Петров Петр Петрович"));
    const QString path = QDir(programDir.path()).filePath(QStringLiteral("f4a.xml"));
    e->exporter()->askPath = [path](const QString &, const QString &) { return path; };
    messages.answer(Id::No); // no signing
    e->actCreXMLExecute();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    e->close();
    QApplication::processEvents();
    EXPECT_EQ(editor(), nullptr);

    db.run({QStringLiteral("delete from bd_f4a"), QStringLiteral("delete from bd_employes_insur"),
            QStringLiteral("delete from bd_insureds_org")});
    import(path);
    ASSERT_EQ(count("bd_f4a"), 1);
    const QString row = QStringLiteral("select %1 from bd_f4a");
    EXPECT_EQ(scalar(row.arg(QStringLiteral("year_num"))).toInt(), 2012);
    EXPECT_EQ(scalar(row.arg(QStringLiteral("cre_date"))).toDate(), QDate(2013, 1, 15));
    EXPECT_DOUBLE_EQ(scalar(row.arg(QStringLiteral("t1ssg"))).toDouble(), 12345.6);
    EXPECT_EQ(scalar(row.arg(QStringLiteral("t1pd1"))).toString(), QStringLiteral("п/п"));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("t1nd1"))).toString(), QStringLiteral("17"));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("t1dd1"))).toDate(), QDate(2012, 3, 31));
    EXPECT_DOUBLE_EQ(scalar(row.arg(QStringLiteral("t1sd1"))).toDouble(), 1234.5);
    EXPECT_TRUE(scalar(row.arg(QStringLiteral("t1sd2"))).isNull());
    EXPECT_EQ(scalar(row.arg(QStringLiteral("t2cns1"))).toInt(), 3);
    EXPECT_DOUBLE_EQ(scalar(row.arg(QStringLiteral("t2sd4"))).toDouble(), 10.25);
    EXPECT_EQ(scalar(QStringLiteral("select e.name from bd_f4a f join bd_employes_insur e on e.id = f.id_employes_new")),
              QStringLiteral("Петров Петр Петрович"));
    EXPECT_EQ(scalar(QStringLiteral("select i.reg_num from bd_f4a f join bd_insureds_org i on i.id = "
                                    "f.id_insureds_new")),
              QStringLiteral("1234567890"));
    ASSERT_NE(editor(), nullptr); // the loaded report is shown
    editor()->close();
    QApplication::processEvents();
    const int id = scalar(QStringLiteral("select id from bd_f4a")).toInt();

    // A second load asks first. No changes nothing; Yes gives the file's values, a value the file
    // leaves out empty.
    db.run({QStringLiteral("update bd_f4a set t1sd2 = 777, t1sd1 = 1")});
    messages.answer(Id::No);
    import(path);
    EXPECT_TRUE(messages.shown().back().text.startsWith(
        QStringLiteral("В базе уже имеется отчет застрахованного лица \"Петров Петр Петрович\"\n\r за 2012 год ")));
    EXPECT_DOUBLE_EQ(scalar(row.arg(QStringLiteral("t1sd2"))).toDouble(), 777.0);
    messages.answer(Id::Yes);
    import(path);
    ASSERT_EQ(count("bd_f4a"), 1);
    EXPECT_EQ(scalar(QStringLiteral("select id from bd_f4a")).toInt(), id);
    EXPECT_DOUBLE_EQ(scalar(row.arg(QStringLiteral("t1sd1"))).toDouble(), 1234.5);
    EXPECT_TRUE(scalar(row.arg(QStringLiteral("t1sd2"))).isNull());
    EXPECT_EQ(count("bd_employes_insur"), 1);
    EXPECT_EQ(count("bd_insureds_org"), 1);
}

TEST_F(Form4a, RefusedFilesLeaveTheDatabaseAsItWas) {
    const struct {
        const char *what;
        QString text;
        QStringList boxes;
    } cases[] = {
        {"wrong root", QStringLiteral("<?xml version=\"1.0\"?><F4REPORT><TITLE/></F4REPORT>"),
         {QStringLiteral("Неправильный формат файла XML!"), QStringLiteral("Ошибка при загрузке XML Ф4А файла в базу.")}},
        {"title attributes",
         QStringLiteral("<?xml version=\"1.0\"?><F4AREPORT><TITLE REG_NUM=\"1\" YEAR_NUM=\"2012\"/></F4AREPORT>"),
         {QStringLiteral("- не найден атрибут INN элемента TITLE\n\r- не найден атрибут NAME элемента TITLE\n\r"),
          QStringLiteral("Ошибка при загрузке XML Ф4А файла в базу.")}},
        {"early year", title().replace(QStringLiteral("2012"), QStringLiteral("1989")) + QStringLiteral("</F4AREPORT>"),
         {QStringLiteral("Ошибка при загрузке XML Ф4А файла в базу.")}},
        {"unconvertible value", title() + QStringLiteral("<F4AINFO T1SD1=\"abc\"/></F4AREPORT>"), {}},
        {"unreadable", QStringLiteral("<F4AREPORT><TITLE"), {}},
    };
    const int insurers = count("bd_insureds_org"), persons = count("bd_employes_insur");
    for (const auto &c : cases) {
        const size_t before = messages.shown().size();
        import(file("bad.xml", c.text));
        QStringList shown;
        for (size_t i = before; i < messages.shown().size(); ++i)
            shown << messages.shown()[i].text;
        if (c.boxes.isEmpty()) {
            ASSERT_EQ(shown.size(), 1) << c.what;
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Ошибка :"))) << c.what;
            EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\r\nОтмена загрузки XML файла."))) << c.what;
        } else {
            EXPECT_EQ(shown, c.boxes) << c.what;
        }
        EXPECT_EQ(count("bd_f4a"), 0) << c.what;
        EXPECT_EQ(count("bd_insureds_org"), insurers) << c.what;
        EXPECT_EQ(count("bd_employes_insur"), persons) << c.what;
    }
    list->F4aLoadLog().flush();
    QFile log(Core::AppPath + QStringLiteral("/errloada.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count(QStringLiteral("_начало загрузки файла формы 4А")), 5);
    EXPECT_EQ(text.count(QStringLiteral("_конец загрузки файла формы 4А")), 5);
}

TEST_F(Form4a, ImportedValuesAndWhatAFileCannotReach) {
    import(file("a.xml", title(QStringLiteral("DOP_NUM=\"777\"")).replace(QStringLiteral("2012"), QStringLiteral("2014")) +
                             QStringLiteral("<F4AINFO T1SD1=\"1234.50\" t1dd1=\"31.03.2012\" T1DD2=\"2012-03-31\" "
                                            "T2CnS1=\"3.0\" ID_INSUREDS_NEW=\"1\" DATE_EXPIRY=\"2000-01-01\" "
                                            "UNKNOWN=\"x\"/></F4AREPORT>")));
    ASSERT_EQ(count("bd_f4a"), 1);
    const QString row = QStringLiteral("select %1 from bd_f4a");
    EXPECT_DOUBLE_EQ(scalar(row.arg(QStringLiteral("t1sd1"))).toDouble(), 1234.5);
    EXPECT_EQ(scalar(row.arg(QStringLiteral("t1dd1"))).toDate(), QDate(2012, 3, 31));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("t1dd2"))).toDate(), QDate(2012, 3, 31));
    EXPECT_EQ(scalar(row.arg(QStringLiteral("t2cns1"))).toInt(), 3);
    EXPECT_TRUE(scalar(row.arg(QStringLiteral("date_expiry"))).isNull());
    EXPECT_EQ(scalar(QStringLiteral("select i.reg_num || '/' || i.dop_num from bd_f4a f join bd_insureds_org i on "
                                    "i.id = f.id_insureds_new")),
              QStringLiteral("1112223334/777"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4a f join bd_employes_insur e on e.id = f.id_employes_new "
                                    "join kl_type_employe k on k.code = 'VLT' where bin_and(bin_shr(e.type_empl, k.id), 1) = 1")),
              1);
    if (editor())
        editor()->close();
    QApplication::processEvents();

    // From 2015 on the additional number does not reach the insurer.
    db.run({QStringLiteral("delete from bd_f4a"), QStringLiteral("delete from bd_insureds_org where id <> 501")});
    import(file("b.xml", title(QStringLiteral("DOP_NUM=\"777\"")).replace(QStringLiteral("2012"), QStringLiteral("2016")) +
                             QStringLiteral("</F4AREPORT>")));
    EXPECT_TRUE(scalar(QStringLiteral("select i.dop_num from bd_f4a f join bd_insureds_org i on i.id = f.id_insureds_new"))
                    .isNull());
}

TEST_F(Form4a, EditorCloseAndPrint) {
    db.run({QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num, t1sd1) values (1, 501, 601, 2012, 5)"),
            QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num) values (2, 501, 601, 2013)")});
    reopen();
    list->actEdit->trigger();
    QPointer<TfrEditF4a> e = editor();
    ASSERT_FALSE(e.isNull());

    int pages = -1;
    e->showPrint = [&pages](const Platform::Print::PreparedReport &d) { pages = d.pageCount(); };
    e->actFRDesign->trigger();
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(dm.dsRepF4a.isActive());
    EXPECT_EQ(dm.dsRepF4a.FieldByName(QStringLiteral("REG_NUM10")).asString(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(dm.dsRepF4a.FieldByName(QStringLiteral("T1CALC13")).asFloat(), 5.0);

    // A post that fails on close is shown and keeps the window and the change.
    dm.dsF4aEdit.Edit();
    dm.dsF4aEdit.FieldByName(QStringLiteral("YEAR_NUM")).setValue(2013);
    const size_t before = messages.shown().size();
    messages.answer(Id::Yes);
    EXPECT_FALSE(e->close());
    EXPECT_FALSE(e.isNull());
    EXPECT_GE(messages.shown().size(), before + 2);
    EXPECT_EQ(messages.shown()[before].text, QStringLiteral("Данные были изменены. Сохранить данные?"));
    EXPECT_TRUE(dm.dsF4aEdit.isEditing());
    EXPECT_FALSE(list->close()); // the list stays with it

    dm.dsF4aEdit.FieldByName(QStringLiteral("YEAR_NUM")).setValue(2014);
    messages.answer(Id::Yes);
    EXPECT_TRUE(e->close());
    QApplication::processEvents();
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(scalar(QStringLiteral("select year_num from bd_f4a where id = 1")).toInt(), 2014);
}

TEST_F(Form4a, SigningClosesTheEditorAndTheListFirst) {
    db.run({QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num) values (1, 501, 601, 2012)")});
    reopen();
    windows.setInstance(Core::WindowKind::frmF4a, list.get());
    list->actEdit->trigger();
    QPointer<TfrEditF4a> e = editor();
    ASSERT_FALSE(e.isNull());
    const QString path = QDir(programDir.path()).filePath(QStringLiteral("s.xml"));
    e->exporter()->askPath = [path](const QString &, const QString &) { return path; };
    QPointer<TfrmF4a> shownList = list.get();
    bool editorGone = false, listClosed = false;
    QString signedPath, signedExt;
    e->runSigning = [&] {
        editorGone = editor() == nullptr;
        listClosed = !shownList || !shownList->isVisible();
        signedPath = dm.ExportFileName;
        signedExt = dm.SignedFileExt;
    };
    messages.answer(Id::Yes);
    e->actCreXML->trigger();
    EXPECT_TRUE(editorGone);
    EXPECT_TRUE(listClosed);
    EXPECT_EQ(signedPath, path);
    EXPECT_EQ(signedExt, QStringLiteral("e4a"));
    QApplication::processEvents();
    if (shownList.isNull())
        (void)list.release(); // closed and deleted by itself
}

TEST_F(Form4a, PickingAndClearingTheInsurerAndThePerson) {
    db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (502, 'Лютик', '2223334445')"),
            QStringLiteral("insert into bd_f4a (id, id_insureds_new, id_employes_new, year_num) values (1, 501, 601, 2012)")});
    reopen();
    list->actEdit->trigger();
    TfrEditF4a *e = editor();
    ASSERT_NE(e, nullptr);
    const DataSet &edit = dm.dsF4aEdit;
    e->insurerButton(1);
    for (const char *column : {"INSUREDS_NAME_REF", "REG_NUM", "KPS_NUM", "INN", "OGRN"})
        EXPECT_TRUE(edit.FieldByName(QLatin1String(column)).isNull()) << column;
    e->pickInsurer = [] { return 502; };
    e->insurerButton(0);
    EXPECT_EQ(edit.FieldByName(QStringLiteral("REG_NUM")).asString(), QStringLiteral("2223334445"));
    e->pickPerson = [] { return 0; }; // the book closed without a choice
    e->personButton(0);
    EXPECT_EQ(edit.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Петров Петр Петрович"));
    e->personButton(1);
    EXPECT_TRUE(edit.FieldByName(QStringLiteral("NAME")).isNull());
    Platform::Ui::TryCommit(dm.Transact, false);
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(id_employes_new, 0) || '/' || id_insureds_new from bd_f4a")),
              QStringLiteral("0/502"));
}

} // namespace
