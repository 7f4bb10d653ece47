// Loading and writing the persons with disabilities of table 3.1 through the report's data sets.
#include <report4/edition2011/commands_2011.h>
#include <report4/edition2011/editor_window_2011.h>

#include <tests/report4/data/report_fixture.h>

#include <platform/db/data_set.h>
#include <platform/text/codepage.h>
#include <platform/text/delphi_format.h>
#include <platform/text/value_convert.h>

#include <platform/ui/message_box.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include <memory>

namespace {

using Report4::Edition2011::CsvOutcome;
using Report4::Edition2011::ExportFileCSV;
using Report4::Edition2011::ImportFileCSV;
using Report4::Edition2011::TfrEditF4;
using Report4::Edition2011::TInvalidCsvCommands;
namespace Id = Platform::Ui::Id;

const char *kPerson = "Иванов;Пётр;Сергеевич;05.02.2013;31.12.2014;1500.25;500;500,25;500\r\n";

// Report 11 (2013 Q2) opened, with two persons of its own and one of another report.
class InvalidCsv2011 : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        db.run({QStringLiteral("insert into bd_invalid (id_f4, lname, s) values (11, 'Старый', 10)"),
                QStringLiteral("insert into bd_invalid (id_f4, lname, s) values (11, 'Прежний', 20)"),
                QStringLiteral("insert into bd_invalid (id_f4, lname, s) values (12, 'Чужой', 30)")});
        // The report list makes the report it opens the current one.
        Core::CurrentReportId = 11;
        Report4::openReportDataSets(dm, 11, 2013, 2);
    }
    QString file(const QString &name, const QByteArray &utf8) {
        const QString path = QDir(programDir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Platform::Text::toCp1251(QString::fromUtf8(utf8)));
        return path;
    }
    QString surnames(int reportId) {
        return scalar(QStringLiteral("select list(lname, ',') from (select lname from bd_invalid where id_f4 = %1 "
                                     "order by lname)")
                          .arg(reportId))
            .toString();
    }
};

TEST_F(InvalidCsv2011, AGoodFileReplacesThePersonsAndABadOneChangesNothing) {
    const Platform::Text::ScopedDecimalSeparator comma(u',');
    const QByteArray good(kPerson);
    struct Case {
        const char *name;
        QByteArray file;
        bool done;
        const char *message;
        const char *surnames;
    };
    const Case cases[] = {
        {"ten fields", good + "А;Б;В;;;1;2;3;4;5\r\n", false, "Строка 2.", "Прежний,Старый"},
        {"a trailing separator", "А;Б;В;;;1;2;3;4;\r\n" + good, false, "Строка 1.", "Прежний,Старый"},
        {"an empty middle line", good + "\r\n" + good, false, "Строка 2.", "Прежний,Старый"},
        {"two trailing empty lines", good + "Бобров;;;;;;;;\r\n\r\n\r\n", true, "", "Бобров,Иванов"},
        {"a header line", "LNAME;FNAME;MNAME;MSEDATE;MSEDATEF;S;S1;S2;S3\r\n", true, "", "LNAME"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.run({QStringLiteral("delete from bd_invalid where id_f4 = 11"),
                QStringLiteral("insert into bd_invalid (id_f4, lname) values (11, 'Старый')"),
                QStringLiteral("insert into bd_invalid (id_f4, lname) values (11, 'Прежний')")});
        dm.dsInvalid.Close();
        dm.dsInvalid.Open();
        const CsvOutcome r = ImportFileCSV(dm, file(QStringLiteral("in.csv"), c.file), 11);
        EXPECT_EQ(r.done, c.done);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
        EXPECT_EQ(surnames(11), QString::fromUtf8(c.surnames));
        EXPECT_EQ(dm.dsInvalid.RecordCount(), QString::fromUtf8(c.surnames).count(u',') + 1);
        EXPECT_EQ(surnames(12), QString::fromUtf8("Чужой"));
    }
}

TEST_F(InvalidCsv2011, ALoadedPersonCarriesItsDatesAndAmounts) {
    const Platform::Text::ScopedDecimalSeparator comma(u',');
    const CsvOutcome r = ImportFileCSV(
        dm, file(QStringLiteral("in.csv"), QByteArray(kPerson) + "Петров;;;;;abc;;;\r\n"), 11);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select msedate from bd_invalid where lname = 'Иванов'")).toDate(),
              QDate(2013, 2, 5));
    EXPECT_EQ(scalar(QStringLiteral("select msedatef from bd_invalid where lname = 'Иванов'")).toDate(),
              QDate(2014, 12, 31));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_invalid where lname = 'Иванов' and s = 1500.25 and "
                                    "s1 = 500 and s2 = 500.25 and s3 = 500")),
              1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_invalid where lname = 'Петров' and s is null and "
                                    "msedate is null")),
              1);
}

TEST_F(InvalidCsv2011, AMissingFileOrAFailedDeletionLeavesThePersons) {
    CsvOutcome r = ImportFileCSV(dm, QDir(programDir.path()).filePath(QStringLiteral("none.csv")), 11);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.startsWith(QString::fromUtf8("Ошибка :"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith(QString::fromUtf8("\r\nОтмена загрузки CSV файла.")));

    db.run({QStringLiteral("create exception e_kept 'kept'"),
            QStringLiteral("create trigger t_kept for bd_invalid before delete as begin exception e_kept; end")});
    r = ImportFileCSV(dm, file(QStringLiteral("in.csv"), kPerson), 11);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));
    EXPECT_EQ(dm.dsInvalid.RecordCount(), 2);
}

TEST_F(InvalidCsv2011, WrittenPersonsLoadBackTheSameAndASeparatorInANameWritesNothing) {
    const Platform::Text::ScopedDecimalSeparator comma(u',');
    db.run({QStringLiteral("update bd_invalid set fname = 'Иван', msedate = '2012-03-01', msedatef = '2015-03-01', "
                           "s1 = 3.5 where lname = 'Старый'")});
    dm.dsInvalid.Close();
    dm.dsInvalid.Open();
    dm.dsInvalid.Last();
    const QString path = QDir(programDir.path()).filePath(QStringLiteral("INV_1234567890_2013_2.csv"));
    CsvOutcome r = ExportFileCSV(dm, path);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(dm.dsInvalid.RecNo(), 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    EXPECT_EQ(Platform::Text::fromCp1251(written),
              QString::fromUtf8("Прежний;;;;;20;;;\r\nСтарый;Иван;;01.03.2012;01.03.2015;10;3,5;;\r\n"));

    r = ImportFileCSV(dm, path, 11);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_invalid where id_f4 = 11 and lname = 'Старый' and "
                                    "fname = 'Иван' and msedate = '2012-03-01' and msedatef = '2015-03-01' and "
                                    "s = 10 and s1 = 3.5 and s2 is null")),
              1);
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));

    db.run({QStringLiteral("update bd_invalid set lname = 'Орлов;Сокол' where id_f4 = 11 and lname = 'Старый'")});
    dm.dsInvalid.Close();
    dm.dsInvalid.Open();
    r = ExportFileCSV(dm, path);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, QString::fromUtf8("В фамилии, имени или отчестве инвалида \"Орлов;Сокол Иван\" есть символ "
                                           "\";\" — файл не записан."));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
}

// The commands as the editor window runs them.
class InvalidCommands2011 : public InvalidCsv2011 {
protected:
    void TearDown() override {
        if (editor && editor->close())
            (void)editor.release(); // deleted on close
        QApplication::processEvents();
        InvalidCsv2011::TearDown();
    }
    TInvalidCsvCommands &open() {
        editor = std::make_unique<TfrEditF4>(dm, &windows, nullptr);
        editor->show();
        editor->pg4KRV->setCurrentIndex(1);
        editor->pgSection1->setCurrentIndex(3);
        return *editor->invalidCommands;
    }
    Core::WindowRegistry windows;
    std::unique_ptr<TfrEditF4> editor;
};

TEST_F(InvalidCommands2011, TheCommandsAreEnabledOnlyOnTable31) {
    TInvalidCsvCommands &c = open();
    struct Case {
        int page, section;
        bool enabled;
    };
    for (const Case &k : {Case{1, 3, true}, Case{1, 0, false}, Case{0, 3, false}, Case{2, 3, false}}) {
        editor->pg4KRV->setCurrentIndex(k.page);
        editor->pgSection1->setCurrentIndex(k.section);
        for (QAction *a : {c.actInvalidInCSV, c.actInvalidOutCSV, c.actDeleteAllInv})
            EXPECT_EQ(a->isEnabled(), k.enabled) << k.page << " " << k.section << " " << a->objectName().toStdString();
    }
}

TEST_F(InvalidCommands2011, DeleteAllAsksAndDeletesOnlyTheEditedReportsPersons) {
    TInvalidCsvCommands &c = open();
    messages.answer(Id::No);
    c.actDeleteAllInvExecute();
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));

    messages.answer(Id::Yes);
    c.actDeleteAllInvExecute();
    EXPECT_TRUE(scalar(QStringLiteral("select count(*) from bd_invalid where id_f4 = 11")) == 0);
    EXPECT_EQ(surnames(12), QString::fromUtf8("Чужой"));
    EXPECT_EQ(dm.dsInvalid.RecordCount(), 0);
    EXPECT_EQ(messages.texts().count(QString::fromUtf8("Подтверждаете удаление всех записей?")), 2);
}

TEST_F(InvalidCommands2011, ACancelledDialogOrAnswerChangesNothingAndALoadShowsItsRefusal) {
    TInvalidCsvCommands &c = open();
    int asked = 0;
    QString chosen;
    c.openFile = [&](QWidget *, const QString &folder) {
        ++asked;
        EXPECT_EQ(folder, TInvalidCsvCommands::importFolder());
        return chosen;
    };
    messages.answer(Id::No);
    c.actInvalidInCSVExecute();
    EXPECT_EQ(asked, 0);
    messages.answer(Id::Yes);
    c.actInvalidInCSVExecute(); // the dialog cancelled
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));

    chosen = file(QStringLiteral("bad.csv"), QByteArray(kPerson) + "\r\n" + kPerson);
    messages.answer(Id::Yes);
    c.actInvalidInCSVExecute();
    EXPECT_EQ(messages.texts().last(),
              QString::fromUtf8("В загружаемом файле имеется строка с недопустимым форматом.\n\r"
                                "Строка 2. Файл не загружен, данные отчета не изменены."));
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));

    QString proposed;
    c.saveFile = [&](QWidget *, const QString &path) {
        proposed = path;
        return QString();
    };
    messages.answer(Id::Yes);
    c.actInvalidOutCSVExecute();
    EXPECT_EQ(proposed, QDir(TInvalidCsvCommands::importFolder()).filePath(QStringLiteral("INV_1234567890_2013_2.csv")));
}

} // namespace
