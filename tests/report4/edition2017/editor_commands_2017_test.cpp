#include <tests/report4/edition2017/editor_2017_fixture.h>

#include <core/data/run_state.h>
#include <core/shell/main_data_module_actions.h>
#include <core/util/delivered_settings.h>
#include <core/util/ini_values.h>
#include <core/shell/shell_open.h>
#include <platform/print/output.h>
#include <platform/print/prepared_report.h>
#include <platform/ui/message_box.h>
#include <report4/edition2017/tables_2017.h>
#include <spreadsheet/sheets/back_ends.h>
#include <tests/report4/editor/print_to_pdf.h>
#include <tests/report4/editor/signing_handoff.h>
#include <spreadsheet/sheets/xlsx_file.h>
#include <tests/report4/editor/spreadsheet_print.h>
#include <tests/support/when_modal.h>
#include <tests/support_signing/fake_signing_window.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace {

using Report4::Edition2017::periodCommands2017;
using Testing::Editor2017;
using Testing::TfrEditF4_2017;
namespace Id = Platform::Ui::Id;

TEST(Commands2017, TemplatesAndPasswordFollowThePeriod) {
    const struct {
        int year, quarter;
        const char *first, *second, *design, *sheet, *password;
    } cases[] = {
        {2017, 2, "4krv_2017.vpt", "4krv_2017_3.vpt", "4krv_2017.vpt", "4KRV_2017.xls", "7qzt_8363"},
        {2017, 3, "4krv_2017_3kv.vpt", "4krv_2017_3_3kv.vpt", "4krv_2017_3kv.vpt", "4KRV_2017_3kv.xls", "7qzt_8363_9ry"},
        {2018, 1, "4krv_2017_3kv.vpt", "4krv_2017_3_3kv.vpt", "4krv_2017_3kv.vpt", "4KRV_2017_3kv.xls", "7qzt_8363_9ry"},
    };
    // The passwords are the delivered settings, written into a store that lacks them; a value
    // already set is kept.
    Core::TIniValues settings(QStringLiteral("Software\\DeliveredTest"));
    settings.WriteString(QStringLiteral("DesignPassword2017"), QStringLiteral("own"));
    Core::WriteDeliveredSettings(settings);
    EXPECT_EQ(settings.ReadString(QStringLiteral("DesignPassword2017"), {}), QStringLiteral("own"));
    settings.WriteString(QStringLiteral("DesignPassword2017"), QString());
    settings.WriteString(QStringLiteral("DesignPassword2017_3kv"), QString());
    Core::WriteDeliveredSettings(settings);
    EXPECT_TRUE(settings.ReadString(QStringLiteral("DesignPassword2017"), QStringLiteral("x")).isEmpty())
        << "an empty value is the administrator's and stays";
    for (const auto &c : cases) {
        const auto p = periodCommands2017(c.year, c.quarter);
        EXPECT_EQ(p.printTemplates, (QStringList{QLatin1String(c.first), QLatin1String(c.second)})) << c.year << c.quarter;
        EXPECT_EQ(p.designTemplate, QLatin1String(c.design)) << c.year << c.quarter;
        EXPECT_EQ(p.spreadsheetTemplate, QLatin1String(c.sheet)) << c.year << c.quarter;
        EXPECT_FALSE(p.passwordSetting.isEmpty()) << c.year << c.quarter;
    }
    Core::TIniValues fresh(QStringLiteral("Software\\DeliveredTest\\Fresh"));
    Core::WriteDeliveredSettings(fresh);
    for (const auto &c : cases)
        EXPECT_EQ(fresh.ReadString(periodCommands2017(c.year, c.quarter).passwordSetting, {}), QLatin1String(c.password))
            << c.year << c.quarter;
    EXPECT_NE(periodCommands2017(2017, 1).passwordSetting, periodCommands2017(2017, 4).passwordSetting);
}

class Commands : public Editor2017 {
protected:
    void SetUp() override {
        Editor2017::SetUp();
        signing.setUp(dm, programDir.path());
        db.run({QStringLiteral("update bd_f4 set vinn = '7701234567', vkpp = '770101001', vkps_num = '1234', "
                               "vceo = 'Иванов И. И.', taxtype = '1', t1r1c2 = 5, likv = 0, rate_mis = 0.2 "
                               "where id = 22")});
    }
    void TearDown() override {
        Editor2017::TearDown();
        signing.tearDown();
    }
    // Chooses the file (or cancels with an empty path) in the save dialog once it is shown.
    void answerSave(const QString &path) {
        if (!path.isEmpty()) {
            Testing::whenFileDialog([path](const QString &) { return path; });
            return;
        }
        auto *timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QTimer::timeout, [timer] {
            if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                d->reject();
            }
        });
        timer->start(10);
    }
    // Four payment orders of table 2 of report 22: 100 on 10 July, 200 and 300 on the given dates,
    // 50 without a date.
    void insertOrders(const char *second, const char *third) {
        const QString insert = QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) "
                                              "values (%1, 22, 2, '%1', %2, %3)");
        db.run({insert.arg(1).arg(QStringLiteral("'2017-07-10'")).arg(100),
                insert.arg(2).arg(QLatin1Char('\'') + QLatin1String(second) + QLatin1Char('\'')).arg(200),
                insert.arg(3).arg(QLatin1Char('\'') + QLatin1String(third) + QLatin1Char('\'')).arg(300),
                insert.arg(4).arg(QStringLiteral("null")).arg(50)});
    }
    QString target() const { return QDir(programDir.path()).filePath(QStringLiteral("report.xml")); }

    Testing::SigningHandoff signing;
};

TEST_F(Commands, YesClosesEditorAndListAndHandsTheFileToSigning) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    // The editor closes with delete-on-close, possibly before the command returns.
    const QPointer<QWidget> alive(&w);
    QWidget list;
    list.show();
    signing.actions->Windows.setInstance(Core::WindowKind::frmF4, &list);
    answerSave(target());
    messages.answer(Id::Yes);
    w.FCommands->actCreateXML->trigger();
    EXPECT_TRUE(QFileInfo::exists(target()));
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Подписать XML-файл?")));
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(dm.dsF4Edit.isActive());
    EXPECT_EQ(Testing::FakeSigning::in, target());
    EXPECT_TRUE(Testing::FakeSigning::out.endsWith(QStringLiteral(".ef4")));
    editor.release(); // closed with delete-on-close
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Commands, NoKeepsFileAndEditorAndSignsNothing) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    answerSave(target());
    messages.answer(Id::No);
    w.FCommands->actCreateXML->trigger();
    // The file written stays (wherever the dialog put it).
    QStringList written;
    for (QDirIterator it(programDir.path(), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        written << it.next();
    EXPECT_EQ(written.size(), 1) << written.join(u' ').toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    EXPECT_TRUE(Testing::FakeSigning::in.isEmpty());
}

TEST_F(Commands, ACancelledDialogOrAMissingValueLeavesNoFileAndAsksNothing) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    answerSave(QString());
    w.FCommands->actCreateXML->trigger();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(programDir.path() + QStringLiteral("/IMPORT")).entryList(QDir::Files).isEmpty());

    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("VINN")).clear();
    dm.dsF4Edit.Post();
    answerSave(target());
    w.FCommands->actCreateXML->trigger();
    EXPECT_FALSE(QFileInfo::exists(target()));
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("ИНН")));
    EXPECT_FALSE(messages.texts().contains(QStringLiteral("Подписать XML-файл?")));
    EXPECT_TRUE(Testing::FakeSigning::in.isEmpty());
}

TEST_F(Commands, TheDesignerOpensThePeriodsTemplateOnlyForItsPassword) {
    // The program's settings as a new installation has them.
    Core::AppSettings = std::make_unique<Core::TIniValues>(QStringLiteral("Software\\DesignerTest"));
    Core::WriteDeliveredSettings(*Core::AppSettings);
    struct Reset {
        ~Reset() { Core::AppSettings.reset(); }
    } reset;
    TfrEditF4_2017 &w = open(22, 2017, 3);
    QDir(programDir.path()).mkpath(QStringLiteral("TEMPLATE"));
    QFile f(QDir(programDir.path()).filePath(QStringLiteral("TEMPLATE/4krv_2017_3kv.vpt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QStringList opened;
    const Core::ShellOpener previous = Core::setShellOpener([&opened](const QString &p) {
        opened << QFileInfo(p).fileName();
        return true;
    });
    QString typed;
    bool accepted = true;
    w.FCommands->askPassword = [&](QString &password) {
        password = typed;
        return accepted;
    };
    for (const char *text : {"7qzt_8363", "7QZT_8363_9RY", ""}) {
        typed = QString::fromLatin1(text);
        w.FCommands->actFRDesign->trigger();
    }
    accepted = false;
    typed = QStringLiteral("7qzt_8363_9ry");
    w.FCommands->actFRDesign->trigger();
    EXPECT_TRUE(opened.isEmpty());
    accepted = true;
    w.FCommands->actFRDesign->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("4krv_2017_3kv.vpt")});
    f.remove();
    w.FCommands->actFRDesign->trigger();
    EXPECT_EQ(opened.size(), 1) << "a missing template opens nothing";
    EXPECT_TRUE(messages.texts().isEmpty());
    // A password setting without a value opens nothing and says why; no password is asked.
    Core::AppSettings->WriteString(w.FCommands->periodCommands().passwordSetting, QString());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    typed = QString();
    bool asked = false;
    w.FCommands->askPassword = [&](QString &password) {
        asked = true;
        password = typed;
        return true;
    };
    messages.answer(Id::Ok);
    w.FCommands->actFRDesign->trigger();
    EXPECT_FALSE(asked);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Пароль дизайнера не задан в настройках.")});
    Core::setShellOpener(previous);
}

TEST_F(Commands, OrdersOutsideThePeriodAreListedAndNothingIsCarriedOver) {
    insertOrders("2017-10-02", "2017-11-05");
    TfrEditF4_2017 &w = open(22, 2017, 3);
    messages.answer(Id::Ok);
    w.FCommands->actTrans72->trigger();
    ASSERT_EQ(messages.shown().size(), 1u) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral(".Дата платежки [02.10.2017]  не  входит в диапазон отчетного периода!\n\r"
                             ".Дата платежки [05.11.2017]  не  входит в диапазон отчетного периода!\n\r\n\r"
                             "Для корректного переноса платежек необходимо исправить ошибочные данные."));
    EXPECT_EQ(dm.dsPayment72.FieldByName(QStringLiteral("ID")).asInteger(), 3);
    EXPECT_FALSE(dm.dsPayment72.controlsDisabled());
    EXPECT_FALSE(dm.dsF4Edit.isEditing());
    EXPECT_FALSE(dm.dsF4Edit.FieldByName(QStringLiteral("T7R29C1")).value().isValid());
}

TEST_F(Commands, OrdersInThePeriodFillTheReportAndAreCommitted) {
    insertOrders("2017-08-02", "2017-09-30");
    TfrEditF4_2017 &w = open(22, 2017, 3);
    messages.answer(Id::Yes);
    w.FCommands->actTrans72->trigger();
    ASSERT_EQ(messages.shown().size(), 1u) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Данные в отчете будут заменены данными из платежек! \n\r Продолжить операцию?"));
    EXPECT_FALSE(dm.dsF4Edit.isEditing());
    const double committed =
        scalar(QStringLiteral("select coalesce(t7r29c1, 0) + coalesce(t7r30c1, 0) + coalesce(t7r31c1, 0) "
                              "from bd_f4 where id = 22"))
            .toDouble();
    EXPECT_DOUBLE_EQ(committed, 600.0);
}

TEST_F(Commands, ThePrintPutsBothTemplatesOfThePeriodIntoOneDocument) {
    db.run({QStringLiteral("update bd_f4 set t7r1c1 = 4321.5 where id = 22"),
            QStringLiteral("insert into bd_inost (id, id_f4, lname, fname, inn, gr) values (1, 22, 'Петров', "
                           "'Пётр', '770000000001', '643')"),
            QStringLiteral("insert into bd_patent (id, id_f4, num, patdate, patdatef, s) values (1, 22, "
                           "'P-777', '2017-07-01', '2017-12-31', 1500)"),
            QStringLiteral("insert into bd_f4dogov (id, id_f4, reg_num_p, inn_p, okved_p, wrk_p, fot_p) values "
                           "(1, 22, '9988776655', '7712345678', '01.11', 3, 98765.43)")});
    const QString folder = QDir(programDir.path()).filePath(QStringLiteral("TEMPLATE"));
    QDir().mkpath(folder);
    for (const char *name : {"4krv_2017_3kv.vpt", "4krv_2017_3_3kv.vpt"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/") + QLatin1String(name),
                                folder + QLatin1Char('/') + QLatin1String(name)));
    TfrEditF4_2017 &w = open(22, 2017, 3);
    const Testing::PrintedPdf pdf =
        Testing::printToPdf(*w.FCommands, QDir(programDir.path()).filePath(QStringLiteral("print.pdf")));
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    // The title page, table 1, table 2, tables 3 to 5 with the foreigners and patents, then table 1.1.
    EXPECT_EQ(pdf.pages, 5);
    const QString &printed = pdf.text;
    for (const char *value : {"1234567890", "4 321.50", "Петров", "P-777", "9988776655", "98 765.43"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(value))) << value << "\n" << printed.toStdString();
    EXPECT_FALSE(dm.dsF4Dogov.controlsDisabled());

    // A template that is not there: the print layer's message names it; the contracts' display
    // is on again.
    QFile::remove(folder + QStringLiteral("/4krv_2017_3_3kv.vpt"));
    EXPECT_EQ(Testing::printToPdf(*w.FCommands, QDir(programDir.path()).filePath(QStringLiteral("missing.pdf"))).pages, 0);
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("4krv_2017_3_3kv.vpt")))
        << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(dm.dsF4Dogov.controlsDisabled());
}

TEST_F(Commands, TheToolbarsOfferTheCommandsInTheirOrder) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    QStringList names;
    for (QAction *a : w.barTools->actions())
        names << (a->objectName().isEmpty() ? a->text() : a->objectName());
    EXPECT_EQ(names.first(), QStringLiteral("actCheckRC"));
    EXPECT_EQ(names.last(), QStringLiteral("actCreateXML"));
    QStringList payment;
    for (QAction *a : w.barPayment72->actions())
        payment << a->text();
    EXPECT_EQ(payment, (QStringList{QStringLiteral("Удалить"), QStringLiteral("Отменить"), QStringLiteral("Обновить"),
                                    QStringLiteral("Перенести данные в отчет"), QStringLiteral("Сохранить")}));
}

} // namespace


namespace {

TEST_F(Commands, TheSpreadsheetPrintAddsTheContractsOnceAndReportsAMissingTemplate) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    const Spreadsheet::Sheets::TSSBackEnds none; // nothing may be started without a template
    w.FCommands->spreadsheetBackEnds = &none;
    ASSERT_TRUE(w.FCommands->actPrtExcel->isEnabled());
    w.FCommands->actPrtExcel->trigger();
    w.FCommands->actPrtExcel->trigger();
    const QString expected = QStringLiteral("Ошибка при загрузке EXCEL: \n\rНе найден файл шаблона ") +
        Report4::Editor::TEditionCommands::templatePath(QStringLiteral("4KRV_2017_3kv.xls"));
    EXPECT_EQ(messages.texts(), QStringList({expected, expected}));
    int contracts = 0;
    for (const auto &s : w.FCommands->xlReport.Sources)
        if (s.Alias == QLatin1String("dsF4Dogov")) {
            ++contracts;
            EXPECT_EQ(s.Range, QStringLiteral("RDOG"));
        }
    EXPECT_EQ(contracts, 1);
    EXPECT_EQ(w.FCommands->xlReport.Sources.size(), 4u);
}

#ifdef VELGOR_HAVE_CALC
TEST_F(Commands, TheSpreadsheetPrintShowsTheFilledTemplateInCalc) {
    REQUIRE_OFFICE();
    db.run({QStringLiteral("update bd_f4 set vname = 'ООО \"Ромашка\"' where id = 22")});

    TfrEditF4_2017 &w = open(22, 2017, 3);
    const Testing::ShownWorkbook shown = Testing::spreadsheetPrint(
        *w.FCommands, QStringLiteral("4KRV_2017_3kv.xls"), QDir(programDir.path()).filePath(QStringLiteral("shown.xlsx")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(shown.added, 1) << "the filled workbook stays open for the user";
    EXPECT_EQ(shown.activeSheet, QStringLiteral("Титул"));
    ASSERT_FALSE(shown.book.sheets.empty());
    const Spreadsheet::Sheets::SSWorkbook &book = shown.book;
    // The title's rows: the caption in column A, the value in B.
    const Spreadsheet::Sheets::SSCell *inn = book.sheets.at(0).cell(1, 9);
    ASSERT_TRUE(inn);
    EXPECT_EQ(book.sheets.at(0).cell(0, 9)->value.toString(), QStringLiteral("ИНН"));
    EXPECT_EQ(inn->value.toString(), QStringLiteral("7701234567"));
    EXPECT_EQ(book.sheets.at(0).cell(1, 8)->value.toString(), QStringLiteral("ООО \"Ромашка\""));
    EXPECT_EQ(book.sheets.at(0).cell(1, 5)->value.toInt(), 3);
    EXPECT_EQ(book.sheets.at(0).cell(1, 6)->value.toInt(), 2017);
}
#endif

} // namespace

