// The commands of the 2015 editor: its three print templates, the designer password delivered with
// the program, the report file of version 0.7 handed to signing, and the payment orders of tables 1
// and 7 carried into the report row.
#include <report4/edition2015/editor_window_2015.h>

#include <core/data/run_state.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/shell_open.h>
#include <core/shell/window_interfaces.h>
#include <core/util/delivered_settings.h>
#include <core/util/ini_values.h>
#include <platform/print/prepared_report.h>
#include <platform/ui/message_box.h>
#include <report4/edition2015/tables_2015.h>
#include <report4xml/core/report_reader.h>
#include <tests/report4/data/report_fixture.h>
#include <tests/report4/editor/print_to_pdf.h>
#include <tests/report4/editor/payment_transfer.h>
#include <tests/report4/editor/signing_handoff.h>
#include <tests/support/when_modal.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include <memory>

namespace {

using Report4::Edition2015::commandTable2015;
using Report4::Edition2015::TfrEditF4_2015;
namespace Id = Platform::Ui::Id;

TEST(CommandTable2015, OneRowForTheYearAndTheDeliveredDesignerPassword) {
    const Report4::Editor::CommandTable &table = commandTable2015();
    for (int quarter = 1; quarter <= 4; ++quarter) {
        const auto p = table.commands(2015, quarter);
        EXPECT_EQ(p.printTemplates, (QStringList{"4krv_2015.vpt", "4krv_2015_2.vpt", "4krv_2015_3.vpt"})) << quarter;
        EXPECT_EQ(p.designTemplate, QStringLiteral("4krv_2015.vpt"));
        EXPECT_EQ(p.spreadsheetTemplate, QStringLiteral("4KRV_2015.xls"));
        EXPECT_EQ(p.passwordSetting, QStringLiteral("DesignPassword2015"));
    }
    // No contracts in 2015: the report row, the foreigners and the patents only.
    QStringList aliases, ranges;
    for (const auto &source : table.sheetSources) {
        aliases << source.alias;
        ranges << source.range;
    }
    EXPECT_EQ(aliases, (QStringList{"dsF4Edit", "dsInOst", "dsPatent"}));
    EXPECT_EQ(ranges, (QStringList{QString(), "RInv", "RPat"}));
    using Sets = std::vector<Report4::Editor::ModuleDataSet>;
    EXPECT_EQ(table.printReopened, (Sets{&Core::TDM::dsInOst}));
    EXPECT_EQ(table.sheetPosted, (Sets{&Core::TDM::dsInOst, &Core::TDM::dsPatent}));
    EXPECT_EQ(table.sheetReopened, (Sets{&Core::TDM::dsInOst}));
    // A new installation gets the edition's password; one the user changed or emptied stays.
    Core::TIniValues settings(QStringLiteral("Software\\Delivered2015Test") + QUuid::createUuid().toString(QUuid::Id128));
    Core::WriteDeliveredSettings(settings);
    EXPECT_EQ(settings.ReadString(QStringLiteral("DesignPassword2015"), {}), QStringLiteral("7qzt_8361"));
    settings.WriteString(QStringLiteral("DesignPassword2015"), QString());
    Core::WriteDeliveredSettings(settings);
    EXPECT_TRUE(settings.ReadString(QStringLiteral("DesignPassword2015"), QStringLiteral("x")).isEmpty());
}

// The fixture's report of the fourth quarter of 2015 (id 12) in the 2015 editor.
class Commands2015 : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        signing.setUp(dm, programDir.path());
        db.run({QStringLiteral("update bd_f4 set vcaddr = 'ул. Садовая', vinn = '7701234567', vkpp = '770101001', "
                               "vkps_num = '1234', vceo = 'Иванов И. И.', taxtype = '071', t1r1c2 = 5, likv = 0, "
                               "rate_mis = 0.2 where id = 12")});
    }
    void TearDown() override {
        editor.reset();
        signing.tearDown();
        ReportFixture::TearDown();
    }
    TfrEditF4_2015 &open() {
        Report4::openReportDataSets(dm, 12, 2015, 4);
        editor = std::make_unique<TfrEditF4_2015>(dm, &windows);
        editor->show();
        return *editor;
    }
    void copyTemplates(std::initializer_list<const char *> names) {
        const QString folder = QDir(programDir.path()).filePath(QStringLiteral("TEMPLATE"));
        QDir().mkpath(folder);
        for (const char *name : names)
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/") + QLatin1String(name),
                                    folder + QLatin1Char('/') + QLatin1String(name)));
    }
    // Payment orders of report 12 for table 1 (1) or table 7 (2): one dated in the quarter, two
    // on the given dates, one without a date.
    void insertOrders(int table, const char *second, const char *third) {
        Testing::insertPaymentOrders(db, 12, table, "2015-10-10", second, third);
    }

    Core::WindowRegistry windows;
    std::unique_ptr<TfrEditF4_2015> editor;
    Testing::SigningHandoff signing;
};

TEST_F(Commands2015, TheReportFileIsOfVersionZeroSevenAndGoesToSigningOnYes) {
    for (const bool sign : {false, true}) {
        const QString path = QDir(programDir.path()).filePath(sign ? QStringLiteral("signed.xml") : QStringLiteral("kept.xml"));
        TfrEditF4_2015 &w = open();
        const QPointer<QWidget> alive(&w);
        QWidget list;
        list.show();
        signing.actions->Windows.setInstance(Core::WindowKind::frmF4, &list);
        // More women than workers: the formula rule marks both rows; the file still takes the value.
        ASSERT_TRUE(w.vgr4KRVTitul->setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("7")));
        EXPECT_TRUE(w.vgr4KRVTitul->rowHint(QStringLiteral("vgrT1R1C2")).startsWith(QStringLiteral("[150001]")));
        EXPECT_TRUE(w.vgr4KRVTitul->rowHint(QStringLiteral("vgrT1R2C2")).startsWith(QStringLiteral("[150001]")));
        Testing::whenFileDialog([path](const QString &) { return path; });
        messages.answer(sign ? Id::Yes : Id::No);
        w.FCommands->actCreateXML->trigger();
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << messages.texts().join(u'\n').toStdString();
        const QString text = QString::fromLatin1(written.readAll());
        EXPECT_EQ(Report4Xml::Core::declaredVersion(text), Report4Xml::Core::HeaderVersion::V0_7);
        for (const char *attribute : {"INN=\"7701234567\"", "REG_NUM=\"1234567890\"", "T1R2C2=\"7\""})
            EXPECT_TRUE(text.contains(QLatin1String(attribute))) << attribute << "\n" << text.left(600).toStdString();
        EXPECT_TRUE(messages.texts().contains(QStringLiteral("Подписать XML-файл?")));
        signing.actions->Windows.setInstance(Core::WindowKind::frmF4, nullptr);
        if (sign) {
            EXPECT_TRUE(alive.isNull() || !alive->isVisible());
            EXPECT_FALSE(list.isVisible());
            EXPECT_EQ(Testing::FakeSigning::in, path);
            EXPECT_TRUE(Testing::FakeSigning::out.endsWith(QStringLiteral(".ef4")));
            editor.release(); // closed with delete-on-close
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(list.isVisible());
            EXPECT_TRUE(dm.ExportFileName.isEmpty());
            EXPECT_TRUE(Testing::FakeSigning::in.isEmpty());
            editor->close();
            editor.reset();
        }
    }
}

TEST_F(Commands2015, ACancelledFileDialogWritesNothingAndSignsNothing) {
    TfrEditF4_2015 &w = open();
    bool asked = false;
    Testing::whenModal([&asked](QWidget *dialog) {
        asked = qobject_cast<QFileDialog *>(dialog) != nullptr;
        dialog->close();
    });
    w.FCommands->actCreateXML->trigger();
    EXPECT_TRUE(asked) << "no file dialog";
    EXPECT_TRUE(QDir(programDir.path()).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());
    EXPECT_FALSE(messages.texts().contains(QStringLiteral("Подписать XML-файл?")));
    EXPECT_TRUE(dm.ExportFileName.isEmpty());
    EXPECT_TRUE(Testing::FakeSigning::in.isEmpty());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Commands2015, OrdersOutsideThePeriodAreListedWithTheirTablesPrefixAndNothingIsCarried) {
    for (const int table : {1, 2}) {
        db.run({QStringLiteral("delete from bd_paym_order")});
        insertOrders(table, "2016-01-02", "2016-02-05");
        TfrEditF4_2015 &w = open();
        Testing::expectOrdersOutsideThePeriodListed(*w.FCommands, dm, messages, table, QDate(2016, 1, 2),
                                                    QDate(2016, 2, 5));
        editor->close();
        editor.reset();
    }
}

TEST_F(Commands2015, OrdersOfTableSevenFillItsLineTwelveUnlessTheAnswerIsNo) {
    insertOrders(2, "2015-11-02", "2015-12-30");
    TfrEditF4_2015 &w = open();
    const QString sum = QStringLiteral("select coalesce(t7r29c1, 0) + coalesce(t7r30c1, 0) + coalesce(t7r31c1, 0) "
                                       "from bd_f4 where id = 12");
    messages.answer(Id::No);
    w.FCommands->actTrans72->trigger();
    EXPECT_DOUBLE_EQ(scalar(sum).toDouble(), 0.0);
    messages.answer(Id::Yes);
    w.FCommands->actTrans72->trigger();
    EXPECT_EQ(messages.shown().back().text,
              QStringLiteral("Данные в отчете будут заменены данными из платежек! \n\r Продолжить операцию?"));
    EXPECT_DOUBLE_EQ(scalar(sum).toDouble(), 600.0);
}

TEST_F(Commands2015, TheDesignerOpensPartOneOnlyForTheExactPassword) {
    Core::AppSettings = std::make_unique<Core::TIniValues>(QStringLiteral("Software\\Designer2015Test") +
                                                           QUuid::createUuid().toString(QUuid::Id128));
    Core::WriteDeliveredSettings(*Core::AppSettings);
    struct Reset {
        ~Reset() { Core::AppSettings.reset(); }
    } reset;
    QDir(programDir.path()).mkpath(QStringLiteral("TEMPLATE"));
    QFile part1(QDir(programDir.path()).filePath(QStringLiteral("TEMPLATE/4krv_2015.vpt")));
    ASSERT_TRUE(part1.open(QIODevice::WriteOnly));
    part1.close();
    QStringList opened;
    const Core::ShellOpener previous = Core::setShellOpener([&opened](const QString &p) {
        opened << QFileInfo(p).fileName();
        return true;
    });
    TfrEditF4_2015 &w = open();
    int asked = 0;
    QString typed;
    bool accepted = true;
    w.FCommands->askPassword = [&](QString &password) {
        ++asked;
        password = typed;
        return accepted;
    };
    for (const char *text : {"", "7qzt_836", "7QZT_8361", "7qzt_8361 "}) {
        typed = QString::fromLatin1(text);
        w.FCommands->actFRDesign->trigger();
    }
    accepted = false;
    typed = QStringLiteral("7qzt_8361");
    w.FCommands->actFRDesign->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    accepted = true;
    w.FCommands->actFRDesign->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("4krv_2015.vpt")});
    EXPECT_EQ(asked, 6);
    // A password the user emptied: the message, no box.
    Core::AppSettings->WriteString(QStringLiteral("DesignPassword2015"), QString());
    messages.answer(Id::Ok);
    w.FCommands->actFRDesign->trigger();
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Пароль дизайнера не задан в настройках.")});
    Core::setShellOpener(previous);
}

TEST_F(Commands2015, ThePrintPutsTheThreePartsIntoOneDocumentPartOneFirst) {
    db.run({QStringLiteral("update bd_f4 set s2r1 = 4321.5 where id = 12"),
            QStringLiteral("insert into bd_inost (id, id_f4, lname, fname, inn, gr) values (1, 12, 'Петров', "
                           "'Пётр', '770000000001', '643')"),
            QStringLiteral("insert into bd_patent (id, id_f4, num, id_wpat, patdate, patdatef, s) values (1, 12, "
                           "'P-777', 1, '2015-10-01', '2015-12-31', 1500)")});
    copyTemplates({"4krv_2015.vpt", "4krv_2015_2.vpt", "4krv_2015_3.vpt"});
    TfrEditF4_2015 &w = open();
    const Testing::PrintedPdf pdf =
        Testing::printToPdf(*w.FCommands, QDir(programDir.path()).filePath(QStringLiteral("print.pdf")));
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_GE(pdf.pages, 6);
    const QString &printed = pdf.text;
    for (const char *value : {"1234567890", "4 321.50", "Петров", "P-777"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(value))) << value << "\n" << printed.toStdString();
    qsizetype at = 0;
    for (const char *heading : {"Титульный лист", "Раздел I.", "Таблица 3.1", "Таблица 4.3", "Таблица 5", "Раздел II.",
                                "Таблица 6", "Таблица 7."}) {
        const qsizetype found = printed.indexOf(QString::fromUtf8(heading), at);
        EXPECT_GE(found, 0) << heading << " is missing or out of order";
        if (found >= 0)
            at = found;
    }
    EXPECT_FALSE(printed.contains(QStringLiteral("Таблица 6.1")));
    EXPECT_FALSE(dm.dsInOst.controlsDisabled());
}

TEST_F(Commands2015, AMissingPartTwoStopsThePrintAndTheDisplayComesBack) {
    copyTemplates({"4krv_2015.vpt", "4krv_2015_3.vpt"});
    TfrEditF4_2015 &w = open();
    int shown = 0;
    w.FCommands->showPrint = [&](const Platform::Print::PreparedReport &) { ++shown; };
    w.FCommands->actFRPrint->trigger();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("4krv_2015_2.vpt")))
        << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dm.dsInOst.isActive());
    EXPECT_FALSE(dm.dsInOst.controlsDisabled());
}

} // namespace

