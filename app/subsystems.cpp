#include "subsystems.h"

#include "eln_signing_access.h"
#include "restore_db_window.h"

#include <core/data/checks.h>
#include <core/data/error_translation.h>
#include <core/data/login.h>
#include <core/data/login_window.h>
#include <core/data/main_data_module.h>
#include <core/data/startup.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/shell/window_registry.h>
#include <core/util/constants.h>
#include <core/util/database_aliases.h>
#include <core/util/run_state.h>
#include <exchange/services/krv_soap_module.h>
#include <exchange/signing/signing_window.h>
#include <refbooks/address/address_state.h>
#include <refbooks/address/data_set_address_record.h>
#include <refbooks/address/qv_address.h>
#include <refbooks/books/book_hooks.h>
#include <refbooks/books/okved_tree.h>
#include <refbooks/books/reference_window.h>
#include <refbooks/books/refbook_windows.h>
#include <refbooks/insured/insured_persons_book.h>
#include <refbooks/persons/person_windows.h>
#include <platform/ui/query_services.h>
#include <report4/common/report_data_sets.h>
#include <report4/edition2011/editor_window_2011.h>
#include <report4/edition2015/editor_window_2015.h>
#include <report4/edition2016/editor_window_2016.h>
#include <report4/edition2017/editor_window_2017.h>
#include <report4/editor/edition_editor.h>
#include <report4/form4a/form4a_data_sets.h>
#include <report4/form4a/form4a_editor_window.h>
#include <report4/list/report_list_window.h>
#include <benefits/case/case_data_sets.h>
#include <benefits/editor/case_editor_window.h>
#include <benefits/import/import_2d.h>
#include <benefits/journal/journal_window.h>
#include <core/data/run_state.h>
#include <core/util/ini_values.h>
#include <spreadsheet/calc/calc_backend.h>
#include <sickleave/editor/eln_editor_window.h>
#include <sickleave/journal/journal_window.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

namespace App {

namespace {

using Refbooks::Address::addressServices;
using Refbooks::Books::T_Reference;
using Refbooks::Books::TfrmRefOKVED;

// The one address component, with the administrator's password its attachment logs in with.
Refbooks::Address::TQvAddress *addressComponent() {
    auto *component = Refbooks::Address::TQvAddress::GetInstance(Core::ProgramRegKey);
    component->SetPassword(Core::databaseAdminPassword());
    return component;
}

QString addressDatabase() { return addressServices(Core::ProgramRegKey).databaseName(); }

void runAddressPath(const QString &key) { addressServices(key).pathCommand(Core::databaseAdminPassword()); }

void connectBooks() {
    Refbooks::Books::BookHooks &hooks = Refbooks::Books::bookHooks();
    hooks.checkControlDigits = [](const QString &value, const QString &extra, const QString &code, int kind) {
        QString message;
        if (Core::DM)
            Core::CheckControlDigits(Core::DM->Transact, value, extra, code, kind, message);
        return message;
    };

    hooks.isAddressBaseEmpty = [] {
        if (!Core::DM)
            return true;
        return Refbooks::Address::IsAddressBaseEmpty(Core::DM->DBAddress, Core::DM->TransactAddrQr,
                                                     addressDatabase(), Core::databaseAdminPassword());
    };
    hooks.checkKladr = [](bool emptyBase) {
        if (Core::DMActions)
            Core::DMActions->actChekKladrExecute(emptyBase);
    };
    // The books give 0 where the KLADR code field's name goes: the record's own code field.
    hooks.editAddress = [](Platform::Db::DataSet &address, const QString &text, int) {
        Refbooks::Address::DataSetAddressRecord record(address);
        addressComponent()->EditAddress(record, text, QString());
    };

    // The action module holds the browse book that owns the data source, and only while that
    // book is the active child: Qt sends window activation to every child of the frame, not
    // only to the active one.
    hooks.setDataSetActionsSource = [](Platform::Db::DataSource *source) {
        if (!Core::DMm)
            return;
        QObject *owner = nullptr;
        if (source) {
            auto *book = Core::frmMainVelgor ? qobject_cast<T_Reference *>(Core::frmMainVelgor->ActiveChild())
                                             : nullptr;
            if (!book || &book->srRefer != source)
                return;
            owner = book;
        }
        Core::DMm->SetDataSetActionsSource(QStringLiteral("Dataset"), owner);
    };
    hooks.dropForm = [](QWidget *window) {
        if (Core::DMActions)
            Core::DMActions->actDropFormExecute(window);
    };
    hooks.setDefaultsAction = [](QAction *action) {
        if (Core::TfrmMainVelgor *w = Core::frmMainVelgor)
            Core::TfrmMainVelgor::ApplySharedButtons({{w->dxBarLargeButtonDefolt, action, true, action ? 1 : 0}});
    };
    // Bound only for the tree of the active child, for the same reason as the data source.
    hooks.setTreeActions = [](QAction *expand, QAction *collapse) {
        Core::TfrmMainVelgor *w = Core::frmMainVelgor;
        if (!w || (expand && expand->parent() != w->ActiveChild()))
            return;
        Core::TfrmMainVelgor::ApplySharedButtons({{w->dxBarLargeButtonExpand, expand, expand != nullptr},
                                                  {w->dxBarLargeButtonCollapse, collapse, collapse != nullptr}});
    };
    // The quarterly report list shows the periods as they are now.
    hooks.periodsChanged = [] {
        if (Core::DM && Core::DM->dsF4.isActive())
            Platform::Ui::RunShowingErrors([] {
                Core::DM->dsF4.Close();
                Core::DM->dsF4.Open();
            });
    };
    // The benefit journal shows the organisations and norms as they are now.
    hooks.benefitJournalReopen = [] {
        if (Core::DM && Core::DM->dsHL.isActive())
            Platform::Ui::RunShowingErrors([] { Core::DM->dsHL.Refresh(); });
    };
    // The open certificate editor shows the person's new job title and main-job flag.
    hooks.placeOfWorkPosted = [] {
        if (Core::DM && SickLeave::ElnEditorOpen && Core::DM->dsELNEdit.isActive() && !Core::DM->dsELNEdit.isEditing())
            Platform::Ui::RunShowingErrors([] { Core::DM->dsELNEdit.Refresh(); });
    };
}

void registerWindows(Core::WindowRegistry &registry) {
    // The reference books and the person books: each entry's form name is the name of its
    // window kind.
    const auto addBook = [&registry](const Refbooks::Books::RefbookWindowEntry &entry) {
        for (int k = 0; k < int(Core::WindowKind::Count); ++k) {
            const auto kind = Core::WindowKind(k);
            if (Core::windowKindName(kind) == entry.formName) {
                auto create = entry.create;
                registry.registerWindow(kind, [create](int) { return create(nullptr); });
                return;
            }
        }
    };
    Refbooks::Books::registerRefbookWindows(addBook);
    Refbooks::Persons::registerPersonBookWindows(addBook);
    registry.registerWindow(Core::WindowKind::frRefEmplIns, [](int) -> QWidget * {
        auto *book = new Refbooks::Insured::TfrRefEmplIns(nullptr, false);
        // While the book is open the large "Загрузить" button runs its import; while it is the
        // active child "Отчеты" offers its print.
        Core::TfrmMainVelgor *w = Core::frmMainVelgor;
        if (w && Core::DMm) {
            QAction *import = Core::DMm->actInsEmpl;
            QAction *reports = Core::DMm->actCrutchPrint;
            Core::TfrmMainVelgor::ApplySharedButtons({{w->dxBarLargeButtonTo, import, import->isEnabled(), 1}});
            w->SetSharedButtonRules(book, {{w->dxBarLargeButtonPrint, reports, true}},
                                    {{w->dxBarLargeButtonTo, nullptr, false, 0}});
        }
        return book;
    });
    // "Новая запись" of the pick-from-list dialog opens the insured persons book.
    Refbooks::Insured::installListFindOpener();
    // The quarterly report list; the editors of the editions register their own kinds.
    registry.registerWindow(Core::WindowKind::frmF4,
                            [&registry](int) -> QWidget * { return new Report4::TfrmF4(*Core::DM, registry); });
    // The benefit journal; the case editor registers its own kind.
    registry.registerWindow(Core::WindowKind::frmHL,
                            [&registry](int) -> QWidget * { return new Benefits::TfrmHL(*Core::DM, registry); });
    Benefits::registerCaseEditorWindow(registry);
    // The 2D-code command of the benefit journal makes a case from each scanned record.
    if (Core::DM)
        Benefits::Import::registerScanCode2D(*Core::DM, registry);
    // The sick-leave certificate journal; the certificate editor registers its own kind.
    if (Core::DM) {
        SickLeave::registerElnJournalWindow(*Core::DM, registry);
        SickLeave::registerElnEditorWindow(*Core::DM, registry);
    }
    Report4::Edition2011::registerEditor2011Window(registry);
    Report4::Edition2015::registerEditor2015Window(registry);
    Report4::Edition2016::registerEditor2016Window(registry);
    Report4::Edition2017::registerEditor2017Window(registry);
    Report4::Form4a::registerForm4aWindows(registry);
    registry.registerCommand(Core::ShellCommand::AccessRights,
                             [] { Refbooks::Persons::ShowAccountBook(QApplication::activeWindow()); });
    registry.registerWindow(Core::WindowKind::frRestoreDB, [](int mode) -> QWidget * {
        // Restores go into the program folder's BACKUP, which the engine does not create.
        QDir(Core::AppPath).mkpath(QStringLiteral("BACKUP"));
        return new RestoreDbWindow(mode, restoreDbSetup(Core::DM ? Core::DM->BASE.params().database : QString()));
    });
    // The signing window lives until the program ends; its settings are written when it goes.
    registry.registerWindow(Core::WindowKind::MainForm, [](int) -> QWidget * {
        auto *w = new Exchange::Signing::TMainForm();
        new ElnSigningWindowAccess(*w); // owned by the window
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, w, [w] { delete w; });
        return w;
    });
    registry.registerCommand(Core::ShellCommand::AddressPath, [] { runAddressPath(Core::ProgramRegKey); });
    registry.registerCommand(Core::ShellCommand::AddressLoad, [] {
        addressComponent();
        addressServices(Core::ProgramRegKey).loadCommand();
    });
}

} // namespace

void connectStartupHooks() {
    Core::StartupHooks &hooks = Core::startupHooks();
    hooks.installErrorTranslation = [] { Core::installErrorTranslation(); };
    hooks.lacksAccessColumn = [](Platform::Db::Transaction &t) { return Core::LacksAccessColumn(t); };
    hooks.login = [](const QString &aliasText) -> std::optional<QString> {
        Core::TfrmAccess window(nullptr);
        window.enableDatabasePanel(true);
        window.setAliasText(aliasText);
        if (window.exec() != QDialog::Accepted)
            return std::nullopt;
        return window.userName();
    };
    hooks.chooseDatabase = [] {
        Core::TQvFBPath *dialog = Core::TQvFBPath::GetInstance(
            Core::ProgramRegKey, QStringLiteral("RUZ Велгор. Перечень доступных БД"), true);
        try {
            dialog->ShowDialog();
        } catch (...) {
            Core::TQvFBPath::FreeInstance();
            throw;
        }
        Core::TQvFBPath::FreeInstance();
    };
    Core::TQvFBPath::setAddressPathCommand(&runAddressPath);
}

namespace {

// The Calc back end joins the spreadsheet programs; the office it starts and the pipe it talks
// through are settings.
void registerCalcBackEnd() {
    Spreadsheet::Calc::TSSOCalcSettings settings = Spreadsheet::Calc::calcSettings();
    if (Core::AppSettings) {
        settings.OfficePath = Core::AppSettings->ReadString(QStringLiteral("CalcOfficePath"), settings.OfficePath);
        settings.PipeName = Core::AppSettings->ReadString(QStringLiteral("CalcPipeName"), settings.PipeName);
        settings.StartTimeoutMs =
            Core::AppSettings->ReadInteger(QStringLiteral("CalcStartTimeout"), settings.StartTimeoutMs);
    }
    Spreadsheet::Calc::setCalcSettings(settings);
    Spreadsheet::Calc::registerCalcBackEnd();
}

} // namespace

void registerSubsystems(Core::TDMActions &dma) {
    registerCalcBackEnd();
    if (Core::DM) {
        Report4::setupReportDataSets(*Core::DM);
        Benefits::setupBenefitDataSets(*Core::DM);
        Report4::Form4a::setupForm4aDataSets(*Core::DM);
    }
    connectBooks();
    registerWindows(dma.Windows);
    dma.GetAddressBaseDate = [] {
        QString date;
        if (Core::DM)
            Refbooks::Address::GetAddressBaseDate(Core::DM->DBAddress, Core::DM->TransactAddrQr, addressDatabase(),
                                                  Core::databaseAdminPassword(), date);
        return date;
    };
}

void connectMainWindow(Core::TfrmMainVelgor &window) {
    // Qt tells a child nothing when another MDI child becomes the active one; the books bind
    // the shared buttons in their activation.
    auto previous = std::make_shared<QPointer<QWidget>>();
    QObject::connect(window.MdiArea, &QMdiArea::subWindowActivated, &window, [previous](QMdiSubWindow *sub) {
        QWidget *now = sub ? sub->widget() : nullptr;
        if (previous->data() != now) {
            if (auto *book = qobject_cast<T_Reference *>(previous->data()))
                book->FormDeactivate();
            else if (auto *editor = qobject_cast<Report4::Editor::TEditionEditor *>(previous->data()))
                editor->FormDeactivate();
        }
        *previous = now;
        if (auto *book = qobject_cast<T_Reference *>(now))
            book->FormActivate();
        else if (auto *editor = qobject_cast<Report4::Editor::TEditionEditor *>(now))
            editor->FormActivate();
        else if (auto *tree = qobject_cast<TfrmRefOKVED *>(now))
            tree->FormActivate();
    });
}

void createWebServiceModule(Core::TDMActions &dma) {
    using Exchange::Services::dmKrvSOAP;
    if (dmKrvSOAP)
        return;
    dmKrvSOAP = new Exchange::Services::TdmKrvSOAP(dma.Windows, qApp);
    // The module reads the window registry of the actions; it goes when they go, so that no call
    // late in the shutdown reaches a registry that is gone.
    QObject::connect(&dma, &QObject::destroyed, dmKrvSOAP, [] { delete dmKrvSOAP; });
}

} // namespace App
