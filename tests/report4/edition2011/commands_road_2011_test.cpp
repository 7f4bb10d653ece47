// The table 3.1 commands of the editor of the editions up to 2014 on the main window's large
// buttons, in the program as main() puts it together: a 2013 report opened from the report list.
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_window.h>
#include <platform/text/codepage.h>
#include <platform/ui/message_box.h>
#include <platform/ui/vertical_grid.h>
#include <report4/editor/edition_commands.h>
#include <report4xml/core/report_reader.h>
#include <report4xml/core/version_layout.h>
#include <tests/support/when_modal.h>
#include <platform/db/data_set.h>
#include <report4/edition2011/commands_2011.h>
#include <report4/edition2011/editor_window_2011.h>
#include <report4/list/report_list_window.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>
#include <tests/support_signing/fake_signing_window.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace Core;
using Report4::Edition2011::TfrEditF4;
namespace Id = Platform::Ui::Id;

class InvalidCommandsRoad2011 : public Testing::ProgramFixture {
protected:
    // The insurer of every report; each test adds its periods and reports.
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        resetRunState();
        AppPath = Testing::makeTempDir(program);
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '1234567890')"),
                QStringLiteral("delete from bd_period")});
    }
    // The report list opened from the main menu, and its report `id` opened with "Редактировать".
    TfrEditF4 *openEditor(int id) {
        window->UpdateActions();
        dma->actF4->trigger();
        QApplication::processEvents();
        auto *list = qobject_cast<Report4::TfrmF4 *>(dma->Windows.instance(WindowKind::frmF4));
        if (!list || !DM->dsF4.Locate(QStringLiteral("ID"), id))
            return nullptr;
        list->actEdit->trigger();
        QApplication::processEvents();
        return qobject_cast<TfrEditF4 *>(dma->Windows.instance(WindowKind::frEditF4));
    }
    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
    QTemporaryDir program;
};

TEST_F(InvalidCommandsRoad2011, TheLargeButtonsRunTable31sCommandsOnlyOnThatTable) {
    db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2013, 3)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                           "(11, 901, 501, 'Ромашка', '1234567890')")});
    startProgram(db.params());
    QPointer<TfrEditF4> editor = openEditor(11);
    ASSERT_NE(editor.data(), nullptr);
    const Report4::Edition2011::TInvalidCsvCommands &c = *editor->invalidCommands;

    const std::pair<TBarButton *, QAction *> buttons[] = {{window->dxBarLargeButtonTo, c.actInvalidInCSV},
                                                          {window->dxBarLargeButtonFrom, c.actInvalidOutCSV},
                                                          {window->dxBarLargeButtonDelAll, c.actDeleteAllInv}};
    for (const auto &[button, action] : buttons) {
        EXPECT_EQ(button->boundAction(), action) << action->objectName().toStdString();
        EXPECT_TRUE(button->isShown());
        EXPECT_FALSE(button->isEnabled());
    }
    editor->pg4KRV->setCurrentIndex(1);
    editor->pgSection1->setCurrentIndex(3);
    for (const auto &[button, action] : buttons)
        EXPECT_TRUE(button->isEnabled()) << action->objectName().toStdString();
    editor->pgSection1->setCurrentIndex(2);
    for (const auto &[button, action] : buttons)
        EXPECT_FALSE(button->isEnabled()) << action->objectName().toStdString();

    // Closed, the editor takes its buttons away.
    editor->pgSection1->setCurrentIndex(3);
    ASSERT_TRUE(editor->close());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto &[button, action] : buttons) {
        EXPECT_FALSE(button->isShown());
        EXPECT_EQ(button->boundAction(), nullptr);
    }
}

// Delete-all after the report list has moved to another report: the edited report's persons go,
// and table 3.1 shows that report still, not the list's row.
TEST_F(InvalidCommandsRoad2011, DeleteAllKeepsToTheEditedReportWhenTheListHasMoved) {
    db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2013, 3)"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (902, 2013, 4)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                           "(11, 901, 501, 'Ромашка', '1234567890')"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                           "(12, 902, 501, 'Ромашка', '1234567890')"),
            QStringLiteral("insert into bd_invalid (id_f4, lname) values (11, 'Свой')"),
            QStringLiteral("insert into bd_invalid (id_f4, lname) values (12, 'Чужой')")});
    startProgram(db.params());
    QPointer<TfrEditF4> editor = openEditor(11);
    ASSERT_NE(editor.data(), nullptr);
    // The print menu offers the editor's spreadsheet print.
    Q_EMIT window->dxPopupPrint->aboutToShow();
    EXPECT_TRUE(window->dxBarSubItemPrtF4->actions().contains(editor->FCommands->actPrtExcel));
    EXPECT_EQ(editor->FCommands->actPrtExcel->text(), QStringLiteral("Печать в Excel"));

    ASSERT_TRUE(DM->dsF4.Locate(QStringLiteral("ID"), 12));
    messages.answer(Id::Yes);
    editor->invalidCommands->actDeleteAllInvExecute();
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select list(lname) from bd_invalid")),
              QStringList{QStringLiteral("Чужой")});
    EXPECT_TRUE(DM->dsInvalid.isEmpty()) << DM->dsInvalid.FieldByName(QStringLiteral("LNAME")).asString().toStdString();
}

using Testing::FakeSigning;

// A report of each format version opened from the report list, a value typed, a person of table
// 3.1 (and from the second quarter of 2013 a patent) added, and "Выгрузить в XML Ф-4" of the main window run: the file
// holds the version of its period and what was typed; Yes hands it to the signing window.
TEST_F(InvalidCommandsRoad2011, TheReportFileOfEachVersionGoesToSigning) {
    const struct {
        int id, year, quarter;
        const char *version;
        bool patent;
    } cases[] = {{21, 2011, 4, "0.3", false}, {22, 2013, 1, "0.4", false}, {23, 2013, 2, "0.5", true},
                 {24, 2014, 1, "0.6", true}};
    // A 2011 report without the fund's office, which its format requires.
    constexpr int kIncomplete = 25;
    for (const auto &c : cases)
        db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (%1, %2, %3)")
                    .arg(c.id + 900)
                    .arg(c.year)
                    .arg(c.quarter),
                QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num, vinn, vkpp, "
                               "vkps_num, vceo, taxtype, wro, likv) values (%1, %2, 501, 'Ромашка', '1234567890', "
                               "'7701234567', '770101001', '12345', 'Иванов И. И.', '071', '0101', 0)")
                    .arg(c.id)
                    .arg(c.id + 900)});
    db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (502, 'Лютик', '1234567891')"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num, vinn, vkpp, "
                           "vkps_num, vceo, taxtype, likv) select %1, id_period, 502, 'Лютик', '1234567891', "
                           "vinn, vkpp, vkps_num, vceo, taxtype, likv from bd_f4 where id = 21")
                .arg(kIncomplete)});
    startProgram(db.params());
    dma->Windows.registerWindow(WindowKind::MainForm, [](int) { return new FakeSigning; });
    const QString folder = QDir(program.path()).filePath(QStringLiteral("xml"));
    ASSERT_TRUE(QDir().mkpath(folder));

    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        FakeSigning::in.clear();
        FakeSigning::out.clear();
        delete dma->Windows.instance(WindowKind::MainForm);
        dma->Windows.setInstance(WindowKind::MainForm, nullptr);
        QPointer<TfrEditF4> editor = openEditor(c.id);
        ASSERT_NE(editor.data(), nullptr);

        ASSERT_TRUE(editor->vgrT9->setRowText(QStringLiteral("vgrM1"), QStringLiteral("7")));
        Platform::Db::DataSet &persons = DM->dsInvalid;
        persons.Append();
        persons.FieldByName(QStringLiteral("LNAME")).setValue(QStringLiteral("Сидорова"));
        persons.FieldByName(QStringLiteral("FNAME")).setValue(QStringLiteral("Анна"));
        persons.FieldByName(QStringLiteral("MSEDATE")).setValue(QDate(2010, 3, 1));
        persons.FieldByName(QStringLiteral("MSEDATEF")).setValue(QDate(2016, 3, 1));
        persons.FieldByName(QStringLiteral("S")).setValue(1500);
        persons.Post();
        if (c.patent) {
            Platform::Db::DataSet &patents = DM->dsPatent;
            patents.Append();
            patents.FieldByName(QStringLiteral("NUM")).setValue(QStringLiteral("ПАТ-77"));
            patents.FieldByName(QStringLiteral("ID_WPAT")).setValue(1);
            patents.FieldByName(QStringLiteral("PATDATE")).setValue(QDate(c.year, 1, 10));
            patents.FieldByName(QStringLiteral("PATDATEF")).setValue(QDate(c.year, 12, 31));
            patents.FieldByName(QStringLiteral("S")).setValue(800);
            patents.Post();
        }

        // The main window's XML menu offers the editor's command.
        Q_EMIT window->dxPopupToXML->aboutToShow();
        ASSERT_TRUE(window->dxBarLargeButtonExportXMLF4->isVisible());
        ASSERT_EQ(window->dxBarLargeButtonExportXMLF4->boundAction(), editor->FCommands->actCreateXML);
        QString written;
        Testing::whenFileDialog([&](const QString &proposed) {
            written = folder + QLatin1Char('/') + QFileInfo(proposed).fileName();
            return written;
        });
        messages.answer(Id::Yes); // "Подписать XML-файл?"
        messages.answer(Id::Yes); // the editor closes: "Данные были изменены. Сохранить данные?"
        window->dxBarLargeButtonExportXMLF4->trigger();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_FALSE(written.isEmpty()) << "the save dialog did not open; " << messages.texts().join(u'|').toStdString();
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << messages.texts().join(u'|').toStdString();
        const QString text = Platform::Text::fromCp1251(file.readAll());
        EXPECT_EQ(Report4Xml::Core::declaredVersion(text),
                  Report4Xml::Core::headerVersionFromText(QString::fromLatin1(c.version)));
        EXPECT_TRUE(text.contains(QStringLiteral(" M1=\"7\""))) << "the typed value";
        EXPECT_TRUE(text.contains(QStringLiteral("Сидорова"))) << "the person of table 3.1";
        EXPECT_EQ(text.contains(QStringLiteral("ПАТ-77")), c.patent) << "the patent";
        EXPECT_TRUE(messages.texts().contains(QStringLiteral("Подписать XML-файл?")));
        // Yes closed the editor and the list and handed the file over.
        EXPECT_TRUE(editor.isNull()) << "the editor stayed open";
        EXPECT_EQ(dma->Windows.instance(WindowKind::frmF4), nullptr);
        EXPECT_TRUE(window->MdiArea->subWindowList().isEmpty()) << "an empty window frame stayed";
        EXPECT_EQ(FakeSigning::in, written);
        EXPECT_TRUE(FakeSigning::out.endsWith(QStringLiteral(".ef4"))) << FakeSigning::out.toStdString();
        EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select m1 from bd_f4 where id = %1").arg(c.id)),
                  QStringList{QStringLiteral("7")});
    }

    // The missing value is named, nothing is offered for signing and the editor stays.
    FakeSigning::in.clear();
    QPointer<TfrEditF4> editor = openEditor(kIncomplete);
    ASSERT_NE(editor.data(), nullptr);
    const QString path = folder + QStringLiteral("/incomplete.xml");
    Testing::whenFileDialog([&](const QString &) { return path; });
    const qsizetype asked = messages.texts().count(QStringLiteral("Подписать XML-файл?"));
    editor->FCommands->actCreateXML->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("WRO"))) << messages.texts().last().toStdString();
    EXPECT_EQ(messages.texts().count(QStringLiteral("Подписать XML-файл?")), asked);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(FakeSigning::in.isEmpty());
    EXPECT_FALSE(editor.isNull());
}

} // namespace

