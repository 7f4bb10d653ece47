#include "journal_window.h"

#include <benefits/calculation/case_calculation.h>
#include <benefits/import/register_check.h>
#include <benefits/import/register_import.h>
#include <benefits/print/case_prints.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/journal_commands.h>
#include <core/shell/main_window.h>
#include <core/shell/new_record_wizard.h>
#include <core/shell/register_number_dialog.h>
#include <core/data/register_lookups.h>
#include <core/util/text_services.h>
#include <benefits/journal/export_errors_window.h>
#include <benefits/register/db_register_store.h>
#include <benefits/dialogs/register_file_dialog.h>
#include <benefits/register/export_driver.h>
#include <QFile>
#include <core/util/constants.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/settings/registry.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/wait_cursor.h>
#include <platform/xml/reader.h>
#include <spreadsheet/grid/grid_xlsx.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace Benefits {

namespace {

using Core::WindowKind;
using Platform::Db::DataSet;
namespace Mb = Platform::Ui::Mb;
namespace Id = Platform::Ui::Id;

const QString kFormName = QStringLiteral("frmHL");
const QString kAttention = QStringLiteral(" Внимание");
const QString kExportFileValue = QStringLiteral("sdExport.FileName");
const QString kNoCertificate = QStringLiteral("000000000000");

// Hidden and never offered, whatever a stored layout says.
const char *const kNeverShown[] = {"ID", "VIEWAIDSTR"};

// The columns whose grouping and sort the layout keeps.
const QStringList kArrangedColumns{QStringLiteral("AUTHORNAME"), QStringLiteral("CAUSE1_STR"),
                                   QStringLiteral("MEDNAME"),    QStringLiteral("NAME1"),
                                   QStringLiteral("NAMEINS"),    QStringLiteral("STATUS"),
                                   QStringLiteral("VIEW_AID_STR"), QStringLiteral("VIEWAIDSTR")};

// The read-only check box of the short-register column: checked for 1, unchecked for 0.
class CheckBoxColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionButton box;
        box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, opt.widget);
        box.rect.moveCenter(option.rect.center());
        const QVariant v = index.data(Qt::EditRole);
        box.state = QStyle::State_ReadOnly | (v.isValid() && v.toInt() == 1 ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
    }
};

int fieldIndex(const DataSet &ds, const char *name) {
    const Platform::Db::Field *f = ds.findField(QLatin1String(name));
    return f ? f->index() : -1;
}

// Puts the journal on the first case shown whose surname starts with the text, case aside.
bool findSurname(DataSet &ds, const Platform::Ui::DbGrid &grid, const QString &text) {
    const Platform::Db::Field *surname = ds.findField(QStringLiteral("NAME1"));
    if (!surname || !ds.isActive())
        return false;
    for (int row : grid.rows()->records())
        if (surname->textAt(row).startsWith(text, Qt::CaseInsensitive)) {
            ds.setRecNo(row + 1);
            return true;
        }
    return false;
}

} // namespace

TfrmHL::TfrmHL(Core::TDM &dm, Core::WindowRegistry &windows, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_windows(windows) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Журнал пособий"));
    resize(900, 500);
    Core::OpenWindows::add(Core::OpenWindowKind::BenefitJournal, this);

    CalcRecordsProgressBar = new QProgressBar(this);
    CalcRecordsProgressBar->setObjectName(QStringLiteral("CalcRecordsProgressBar"));
    CalcRecordsProgressBar->setRange(0, 100);
    CalcRecordsProgressBar->hide();
    grHLTWv = Core::NewJournalGrid(m_dm.dsHL, this);
    grHLTWv->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CalcRecordsProgressBar);
    layout->addWidget(grHLTWv);

    const auto action = [this](const char *name, const QString &text, const QKeySequence &keys,
                               void (TfrmHL::*run)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        if (run)
            Platform::Ui::onTriggered(a, this, [this, run] { (this->*run)(); });
        return a;
    };
    actNewHL = action("actNewHL", QStringLiteral("Вставить"), QKeySequence(), &TfrmHL::actNewHLExecute);
    actEditHL = action("actEditHL", QStringLiteral("Редактировать"), QKeySequence(), &TfrmHL::actEditHLExecute);
    // Ctrl+Del is the shortcut of the shared delete command, which reaches ExecuteAction; a
    // second one here would make the key ambiguous and neither would run.
    actDel = action("actDel", QStringLiteral("Удалить"), QKeySequence(), &TfrmHL::actDelExecute);
    actEnblStatus = action("actEnblStatus", QStringLiteral("Установить статус в Черновик"), QKeySequence(),
                           &TfrmHL::actEnblStatusExecute);
    ActCalcRecords = action("ActCalcRecords", QStringLiteral("Рассчитать выделенные записи"), QKeySequence(),
                            &TfrmHL::ActCalcRecordsExecute);
    ActCalcRecords->setEnabled(false);
    actExportExcel = action("actExportExcel", QStringLiteral("Выгрузка журнала"), QKeySequence(),
                            &TfrmHL::actExportExcelExecute);
    // The register commands of the older versions, all hidden.
    struct VersionCommand {
        QAction *TfrmHL::*member;
        const char *name;
        const char *caption;
        const char *hint;
        const char *code;
        bool shortRegister;
        bool givenNumber;
    };
    const VersionCommand older[] = {
        {&TfrmHL::actVers17, "actVers17", "Вывод в формате версии регламента 1.7", nullptr, "17", false, false},
        {&TfrmHL::actVers171, "actVers171", "Вывод в формате версии регламента 1.7.1", nullptr, "171", false, false},
        {&TfrmHL::actVers172, "actVers172", "Вывод в формате версии регламента 1.7.2", nullptr, "172", false, false},
        {&TfrmHL::actVers172Short, "actVers172Short", "Вывод в формате версии регламента 1.7.2 (сокращенный)", nullptr,
         "172", true, false},
        {&TfrmHL::actVers173, "actVers173", "Вывод в формате версии регламента 1.7.3", nullptr, "173", false, false},
        {&TfrmHL::actVers174, "actVers174", "Вывод с номером реестра по умолчанию",
         "Вывод в формате версии регламента 1.7.4", "174", false, false},
        {&TfrmHL::actVers174_nomer, "actVers174_nomer", "Вывод с заданным номером реестра", nullptr, "174", false,
         true},
        {&TfrmHL::actVers175, "actVers175", "Вывод с номером реестра по умолчанию",
         "Вывод в формате версии регламента 1.7.5", "175", false, false},
        {&TfrmHL::actVers175_nomer, "actVers175_nomer", "Вывод с заданным номером реестра", nullptr, "175", false,
         true},
        {&TfrmHL::acVers176, "acVers176", "Вывод с номером реестра по умолчанию",
         "Вывод в формате версии регламента 1.7.6", "176", false, false},
        {&TfrmHL::acVers176_nomer, "acVers176_nomer", "Вывод с заданным номером реестра", nullptr, "176", false,
         true},
    };
    for (const VersionCommand &v : older) {
        QAction *a = action(v.name, QString::fromUtf8(v.caption), QKeySequence(), nullptr);
        if (v.hint)
            a->setToolTip(QString::fromUtf8(v.hint));
        a->setVisible(false);
        const QString code = QLatin1String(v.code);
        Platform::Ui::onTriggered(a, this, [this, code, v] { ExportInVersion(code, v.shortRegister, v.givenNumber); });
        this->*v.member = a;
    }
    acVers177 = action("acVers177", QStringLiteral("Вывод с номером реестра по умолчанию"), QKeySequence(),
                       &TfrmHL::acVers177Execute);
    acVers177->setToolTip(QStringLiteral("Вывод в формате версии регламента 1.7.7"));
    acVers177_nomer = action("acVers177_nomer", QStringLiteral("Вывод с заданным номером реестра"), QKeySequence(),
                             &TfrmHL::acVers177_nomerExecute);
    actVers0 = action("actVers0", QStringLiteral("Выгрузка данных из БД"), QKeySequence(), &TfrmHL::actVers0Execute);
    actImpXML = action("actImpXML", QStringLiteral("Загрузить XML"), QKeySequence(), &TfrmHL::actImpXMLExecute);

    m_prints = std::make_unique<CasePrints>(m_dm);
    actPrintReestr123 = action("actPrintReestr123",
                               QStringLiteral("Печать Реестра пособий по вр. нетр., бер. и родам, ранние сроки бер."),
                               QKeySequence(), nullptr);
    actPrintReestr4 = action("actPrintReestr4", QStringLiteral("Печать Реестра пособий при рождении ребенка"),
                             QKeySequence(), nullptr);
    actPrintReestr5 = action("actPrintReestr5", QStringLiteral("Печать Реестра пособий по уходу за ребенком"),
                             QKeySequence(), nullptr);
    actPrintRequest = action("actPrintRequest", QStringLiteral("Печать Заявления о перерасчете"), QKeySequence(),
                             nullptr);
    actPrintInventory = action("actPrintInventory", QStringLiteral("Печать Описи заявлений и документов"),
                               QKeySequence(), nullptr);
    for (int kind = 0; kind < 3; ++kind)
        Platform::Ui::onTriggered(QList<QAction *>{actPrintReestr123, actPrintReestr4, actPrintReestr5}[kind], this,
                                  [this, kind] { printRegister(kind); });
    Platform::Ui::onTriggered(actPrintRequest, this, [this] { printRequestOrInventory(false); });
    Platform::Ui::onTriggered(actPrintInventory, this, [this] { printRequestOrInventory(true); });

    pmEnblStatus = new QMenu(this);
    pmEnblStatus->setObjectName(QStringLiteral("pmEnblStatus"));
    pmEnblStatus->addAction(actEnblStatus);
    pmEnblStatus->addAction(ActCalcRecords);
    pmEnblStatus->addAction(QStringLiteral("Вывод  с номером реестра по умолчанию в формате версии регламента 1.7.7"),
                            this, [this] { Platform::Ui::RunShowingErrors([this] { acVers177Execute(); }); });
    pmEnblStatus->addAction(QStringLiteral("Вывод с заданным номером реестра  в формате версии регламента 1.7.7"),
                            this, [this] { Platform::Ui::RunShowingErrors([this] { acVers177_nomerExecute(); }); });
    // The 1.7.6 pair is held in the menu, hidden.
    for (const auto &[text, given] : {std::pair{"Вывод  с номером реестра по умолчанию в формате версии регламента 1.7.6",
                                                false},
                                      std::pair{"Вывод с заданным номером реестра  в формате версии регламента 1.7.6",
                                                true}}) {
        QAction *item = pmEnblStatus->addAction(QString::fromUtf8(text), this, [this, given = given] {
            Platform::Ui::RunShowingErrors([this, given] { ExportInVersion(QStringLiteral("176"), false, given); });
        });
        item->setVisible(false);
    }
    grHLTWv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grHLTWv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmEnblStatus->popup(grHLTWv->viewport()->mapToGlobal(at)); });
    connect(grHLTWv, &QAbstractItemView::doubleClicked, this,
            [this] { Platform::Ui::RunShowingErrors([this] { actEditHLExecute(); }); });
    connect(grHLTWv->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });

    DataSet &ds = m_dm.dsHL;
    if (const int c = fieldIndex(ds, "IS_SHORT_REESTR"); c >= 0)
        grHLTWv->setItemDelegateForColumn(c, new CheckBoxColumn(grHLTWv));
    // A filter button on every column, sorting and grouping by the user, the columns to show or
    // hide from the header's menu, and captions that wrap.
    grHLTWv->setFilterButtonsShown(true);
    grHLTWv->setUserArrangement(true);
    grHLTWv->setQuickCustomization(true);
    for (const char *name : kNeverShown)
        grHLTWv->setOfferedForCustomization(QLatin1String(name), false);
    grHLTWv->setHeaderAutoHeight(true);
    if (const int c = fieldIndex(ds, "DOP_NUM"); c >= 0)
        grHLTWv->horizontalHeader()->setSectionHidden(c, true);
    for (const char *name : kNeverShown)
        if (const int c = fieldIndex(ds, name); c >= 0)
            grHLTWv->horizontalHeader()->setSectionHidden(c, true);

    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor; w && Core::DMm)
        w->SetSharedButtonRules(this,
                                {{w->dxBarLargeButtonPrint, Core::DMm->actCrutchPrint, true},
                                 {w->dxBarLargeButtonExportXML, Core::DMm->actCrutchExportXML, true},
                                 {w->dxBarLargeButtonImportXML, Core::DMm->actImportXMLHL, true},
                                 {w->dxBarLargeButtonExportJournal, Core::DMm->actExportJournalHL, true}},
                                {{w->dxBarLargeButtonPrint, Core::DMm->actCrutchPrint, true},
                                 {w->dxBarLargeButtonExportXML, Core::DMm->actCrutchExportXML, true},
                                 {w->dxBarLargeButtonImportXML, Core::DMm->actCrutchImportXML, true},
                                 {w->dxBarLargeButtonExportJournal, nullptr, false},
                                 {w->dxBarLargeButtonExpand, nullptr, false},
                                 {w->dxBarLargeButtonCollapse, nullptr, false}});
}

TfrmHL::~TfrmHL() {
    Core::OpenWindows::remove(Core::OpenWindowKind::BenefitJournal, this);
    if (Core::DMActions)
        Core::DMActions->actDropFormExecute(this);
}

void TfrmHL::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    Platform::Ui::RunShowingErrors([this] { reopenList(0); });
    Platform::Ui::restoreLayout(kFormName, *this, {grHLTWv->horizontalHeader()});
    Platform::Ui::restoreGridArrangement(kFormName, *grHLTWv, kArrangedColumns);
    for (const char *name : kNeverShown)
        if (const int c = fieldIndex(m_dm.dsHL, name); c >= 0)
            grHLTWv->horizontalHeader()->setSectionHidden(c, true);
    Platform::Settings::Registry reg;
    if (reg.openKey(Platform::Ui::layoutKey(kFormName), false) && reg.valueExists(kExportFileValue))
        m_lastExportFile = reg.readString(kExportFileValue);
    SelectionChanged();
}

void TfrmHL::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmHL::FormActivate() {
    if (FClosing)
        return;
    DataSet &ds = m_dm.dsHL;
    if (ds.isActive() && !ds.isEmpty() && Core::EditHLId > 0)
        ds.Locate(QStringLiteral("ID"), Core::EditHLId);
}

void TfrmHL::closeEvent(QCloseEvent *event) {
    if (Core::frmMainVelgor)
        Core::frmMainVelgor->StatusPanels[2]->clear();
    FClosing = true;
    HLListErrors.clear();
    if (QWidget *editor = m_windows.instance(WindowKind::frEditHL); editor && !editor->close()) {
        FClosing = false;
        event->ignore();
        return;
    }
    Platform::Ui::storeLayout(kFormName, *this, {grHLTWv->horizontalHeader()});
    Platform::Ui::storeGridArrangement(kFormName, *grHLTWv, kArrangedColumns);
    if (!m_lastExportFile.isEmpty()) {
        Platform::Settings::Registry reg;
        if (reg.openKey(Platform::Ui::layoutKey(kFormName), true))
            reg.writeString(kExportFileValue, m_lastExportFile);
    }
    // A file still waiting for signing goes to the signing window with the kind its export gave
    // it: a short register stays "esr".
    if (m_dm.SignedFileExt != u"esl" && m_dm.SignedFileExt != u"esr")
        m_dm.SignedFileExt = QStringLiteral("esl");
    if (!m_dm.ExportFileName.isEmpty())
        Platform::Ui::RunShowingErrors([this] {
            if (openSigning)
                openSigning();
            else if (Core::DMActions)
                Core::DMActions->actCryptoExecute();
        });
    m_dm.ExportFileName.clear();
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(event);
}

bool TfrmHL::eventFilter(QObject *watched, QEvent *event) {
    // Typing in the grid searches the surnames from their start; a pause is not needed, Escape
    // and moving with the keys start over.
    if (watched == grHLTWv && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (key->key() == Qt::Key_Backspace && !m_search.isEmpty()) {
            m_search.chop(1);
        } else if (!text.isEmpty() && text.at(0).isPrint() && !(text == u" " && m_search.isEmpty())) {
            m_search += text;
        } else {
            m_search.clear();
            return false;
        }
        if (!m_search.isEmpty() && !findSurname(m_dm.dsHL, *grHLTWv, m_search))
            m_search.chop(1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QList<int> TfrmHL::SelectedIds() const { return Core::SelectedRecordIds(*grHLTWv, m_dm.dsHL); }

QString TfrmHL::SelectedIdList() const { return Core::RecordIdList(SelectedIds()); }

void TfrmHL::SelectionChanged() {
    const int n = int(grHLTWv->selectedRecords().size());
    Core::ShowSelectionCount(n);
    ActCalcRecords->setEnabled(n >= 2);
}

QString TfrmHL::CaseDescription(int row) const {
    const DataSet &ds = m_dm.dsHL;
    auto at = [&ds, row](const char *name) {
        const Platform::Db::Field *f = ds.findField(QLatin1String(name));
        return f ? f->valueAt(row).toString() : QString();
    };
    return QStringLiteral("Регистрационный номер страхователя: ") + at("REG_NUM") +
           QStringLiteral("; Фамилия, имя, отчество: ") + at("NAME1") + u' ' + at("NAME22") + u' ' + at("NAME3") + u'.';
}

void TfrmHL::ActCalcRecordsExecute() {
    DataSet &list = m_dm.dsHL;
    if (!list.isActive())
        return;
    const auto rows = grHLTWv->selectedRecords();
    const int n = int(rows.size());
    QWidget *main = Core::frmMainVelgor;
    CalcRecordsProgressBar->setValue(0);
    CalcRecordsProgressBar->show();
    setEnabled(false);
    if (main)
        main->setEnabled(false);
    // Both windows come back and the bar goes also when a case stops the loop with an error.
    struct Restore {
        TfrmHL *journal;
        QWidget *main;
        ~Restore() {
            journal->setEnabled(true);
            if (main)
                main->setEnabled(true);
            journal->CalcRecordsProgressBar->hide();
        }
    } restore{this, main};
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const Platform::Db::Field *idField = list.findField(QStringLiteral("ID"));
    QString stoppedAt;
    for (int i = 0; i < n && idField; ++i) {
        CalcRecordsProgressBar->setValue(int(100.0 * (i + 1) / n));
        const QVariant id = idField->valueAt(rows[i]);
        const QString description = CaseDescription(rows[i]);
        if (!id.isValid() || id.isNull() || id.toInt() == 0)
            continue;
        bool failed = true;
        // An error of a case (a refused post, an implausible date, the database's) stops the loop
        // like a failed check; the message that follows names the case.
        try {
            Core::EditHLId = id.toInt();
            DataSet &edit = m_dm.dsEditHL;
            edit.Close();
            edit.setParam(QStringLiteral("id"), Core::EditHLId);
            edit.Open();
            failed = CalcOneCase(m_dm, description);
        } catch (...) {
            failed = true;
        }
        if (failed) {
            stoppedAt = description;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!stoppedAt.isEmpty())
        Platform::Ui::ShowMessageBox(QStringLiteral("Необходимо исправить недочеты в ") + stoppedAt, QString(), Mb::Ok);
    else
        Platform::Ui::ShowMessageBox(QStringLiteral("Рассчеты произведены"), QString(), Mb::Ok);
}

bool TfrmHL::editorOpen() const { return m_windows.instance(WindowKind::frEditHL) != nullptr; }

void TfrmHL::openEditor() { Core::OpenEditorOnce(m_windows, WindowKind::frEditHL); }

bool TfrmHL::runWizard() {
    Core::NewRecordData data = Core::NewRecordDataOf(m_dm);
    data.dsEditHL = &m_dm.dsEditHL;
    auto wizard = std::make_unique<Core::TfrmNewRecord>(Core::TfrmNewRecord::Page::HL, data, nullptr);
    Core::frmNewRecord = wizard.get();
    const struct Clear {
        ~Clear() { Core::frmNewRecord = nullptr; }
    } clear;
    const bool created = wizard->exec() == Core::TfrmNewRecord::mrYes;
    m_newElectronicCase = created && wizard->GetLNType() == 1;
    return created;
}

void TfrmHL::reopenList(int locateId) {
    DataSet &ds = m_dm.dsHL;
    ds.DisableControls();
    struct Enable {
        DataSet &ds;
        ~Enable() { ds.EnableControls(); }
    } enable{ds};
    ds.Close();
    ds.Open();
    ds.FetchAll();
    if (locateId > 0)
        ds.Locate(QStringLiteral("ID"), locateId);
}

void TfrmHL::actNewHLExecute() {
    if (editorOpen()) {
        Platform::Ui::ShowMessageBox(
            QStringLiteral("Перед созданием нового ЛН необходимо закрыть текущий редактируемый ЛН."), kAttention,
            Mb::IconInformation);
        return;
    }
    m_newElectronicCase = false;
    const bool created = runNewCaseWizard ? runNewCaseWizard() : runWizard();
    if (!created)
        return;
    // The wizard left dsEditHL on the new case; the journal lists it at once.
    const DataSet &edit = m_dm.dsEditHL;
    const int id = edit.isActive() && !edit.isEmpty() ? edit.FieldByName(QStringLiteral("ID")).asInteger() : 0;
    if (id > 0)
        Core::EditHLId = id;
    reopenList(id);
    openEditor();
    // A new electronic certificate opens with its certificate controls unlocked.
    if (QWidget *editor = m_windows.instance(WindowKind::frEditHL))
        editor->setProperty("NewElectronicCase", m_newElectronicCase);
}

void TfrmHL::actEditHLExecute() {
    DataSet &ds = m_dm.dsHL;
    // Also when the grid's filters show no case: nothing the user does not see is opened.
    if (!ds.isActive() || ds.isEmpty() || grHLTWv->focusedRow() < 0)
        return;
    if (editorOpen()) {
        openEditor();
        return;
    }
    Core::EditHLId = ds.FieldByName(QStringLiteral("ID")).asInteger();
    DataSet &edit = m_dm.dsEditHL;
    edit.Close();
    edit.setParam(QStringLiteral("id"), Core::EditHLId);
    edit.Open();
    openEditor();
}

void TfrmHL::actDelExecute() {
    DataSet &ds = m_dm.dsHL;
    if (!ds.isActive() || ds.isEmpty())
        return;
    QList<int> ids = SelectedIds();
    // With nothing selected the command deletes the focused case, never one the filters hide.
    if (ids.isEmpty() && grHLTWv->focusedRow() < 0)
        return;
    if (ids.isEmpty())
        ids << ds.FieldByName(QStringLiteral("ID")).asInteger();
    const QString question =
        ids.size() > 1 ? QStringLiteral("Удалить выделенные записи?") : QStringLiteral("Удалить запись?");
    if (Platform::Ui::ShowMessageBox(question, QStringLiteral("Внимание"), Mb::IconQuestion | Mb::YesNo) != Id::Yes)
        return;
    const QVariant focused = ds.FieldByName(QStringLiteral("ID")).value();
    Platform::Db::Transaction &tr = m_dm.Transact;
    Platform::Db::Statement savepoint(tr, QStringLiteral("savepoint journal_delete"));
    Platform::Db::Statement undo(tr, QStringLiteral("rollback to savepoint journal_delete"));
    Platform::Db::Statement release(tr, QStringLiteral("release savepoint journal_delete only"));
    Platform::Db::Statement serv(tr, QStringLiteral("delete from DB_SERV where TYPE_DOC = 0 and ID_DOC = :ID"));
    Platform::Db::Statement cases(tr, QStringLiteral("delete from BD_HL where ID = :ID"));
    CalcRecordsProgressBar->setValue(0);
    CalcRecordsProgressBar->show();
    struct Hide {
        QProgressBar *bar;
        ~Hide() { bar->hide(); }
    } hide{CalcRecordsProgressBar};
    if (!savepoint.execute())
        return;
    // Every case goes or none does: a statement that fails undoes the cases deleted before it.
    bool done = true;
    try {
        for (int i = 0; i < ids.size() && done; ++i) {
            CalcRecordsProgressBar->setValue(int(100.0 * (i + 1) / ids.size()));
            serv.setParam(QStringLiteral("ID"), ids[i]);
            cases.setParam(QStringLiteral("ID"), ids[i]);
            done = serv.execute() && cases.execute();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (...) {
        undo.execute();
        throw;
    }
    if (!done) {
        undo.execute();
        release.execute();
        return;
    }
    release.execute();
    Platform::Ui::TryCommit(tr, false);
    reopenList(ids.contains(focused.toInt()) ? 0 : focused.toInt());
}

void TfrmHL::actEnblStatusExecute() {
    DataSet &ds = m_dm.dsHL;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QList<int> ids = SelectedIds();
    const int first = ids.isEmpty() ? 0 : ids.first();
    Core::SetDocumentsToDraft(m_dm.Transact, ids);
    reopenList(first);
}

void TfrmHL::CopyToELNJournal() {
    Platform::Ui::RunShowingErrors([this] {
        const DataSet &ds = m_dm.dsHL;
        const Platform::Db::Field *number = ds.findField(QStringLiteral("NUMBER"));
        if (!number)
            return;
        // What was copied is committed, also when a later case stops the copy.
        struct Commit {
            Core::TDM &dm;
            bool any = false;
            ~Commit() {
                if (any)
                    Platform::Ui::TryCommit(dm.Transact, false);
            }
        } commit{m_dm};
        for (int row : grHLTWv->selectedRecords()) {
            const QString n = number->valueAt(row).toString();
            if (n == kNoCertificate)
                continue;
            QString msg;
            m_dm.CopyHLToLN(n, msg);
            commit.any = true;
            if (!msg.isEmpty()) {
                Platform::Ui::ShowMessageBox(msg, kAttention, Mb::IconInformation);
                return;
            }
        }
    });
}

void TfrmHL::printRegister(int kind) {
    DataSet &ds = m_dm.dsHL;
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Register 123 prints the focused case when nothing is selected, and leaves it selected.
    if (kind == 0 && grHLTWv->selectedRecords().empty() && grHLTWv->focusedRow() >= 0)
        grHLTWv->selectionModel()->select(grHLTWv->currentIndex(),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QList<int> ids = SelectedIds();
    const int first = ids.isEmpty() ? 0 : ids.first();
    const auto reg = kind == 0 ? CasePrints::Register::R123
                               : kind == 1 ? CasePrints::Register::R4 : CasePrints::Register::R5;
    if (!m_prints->PrintRegister(reg, ids))
        return;
    reopenList(first);
    reselect(ids);
}

void TfrmHL::printRequestOrInventory(bool inventory) {
    DataSet &ds = m_dm.dsHL;
    const QList<int> ids = SelectedIds();
    if (!ds.isActive() || ds.isEmpty() || ids.isEmpty())
        return;
    // A template that failed ends the print and leaves the journal as it was.
    if (!(inventory ? m_prints->PrintInventory(ids) : m_prints->PrintRequest(ids)))
        return;
    reopenList(ids.first());
    reselect(ids);
}

void TfrmHL::reselect(const QList<int> &ids) {
    const Platform::Db::Field *id = m_dm.dsHL.findField(QStringLiteral("ID"));
    if (!id)
        return;
    const std::vector<int> shown = grHLTWv->rows()->records();
    for (size_t i = 0; i < shown.size(); ++i)
        if (ids.contains(id->valueAt(shown[i]).toInt()))
            grHLTWv->selectionModel()->select(grHLTWv->model()->index(int(i), 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfrmHL::writeSpreadsheet(const QString &path) {
    Spreadsheet::Grid::SaveGridXlsx(*grHLTWv, m_dm.dsHL, QStringLiteral("Журнал пособий"), path);
}

void TfrmHL::actExportExcelExecute() {
    QDir(Core::AppPath).mkpath(QStringLiteral("IMPORT"));
    const QString folder = Core::AppPath + QStringLiteral("/IMPORT");
    const QString proposed =
        m_lastExportFile.isEmpty() ? folder + QStringLiteral("/testhl.xlsx") : m_lastExportFile;
    QString file = chooseExportFile ? chooseExportFile(proposed)
                                    : Core::ChooseXlsxFile(this, QStringLiteral("Запись журнала пособий"), proposed);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    {
        Platform::Ui::WaitCursor cursor;
        writeSpreadsheet(file);
    }
    m_lastExportFile = file;
    Platform::Ui::ShowMessageBox(QStringLiteral("Перенесено в файл ") + file, kAttention, Mb::IconInformation);
}

bool TfrmHL::CheckXMLFileHL(const Platform::Xml::XmlNode *doc) {
    if (!doc) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Данных не найдено."), kAttention, Mb::IconInformation);
        return false;
    }
    const QString errors = Import::RegisterFileFindings(*doc, Import::JournalRegisterRuleRows);
    if (errors.isEmpty())
        return true;
    ShowExportErrors(errors);
    return false;
}

void TfrmHL::ImportFileXMLHL(const QString &fileName, int &status) {
    status = Import::RegisterImportNotLoaded;
    m_importError = false;
    Import::RegisterImportHooks hooks;
    hooks.check = [this](const Platform::Xml::XmlNode *doc) { return CheckXMLFileHL(doc); };
    hooks.message = [](const QString &text) {
        Platform::Ui::ShowMessageBox(text, QStringLiteral("Внимание"), Mb::IconInformation);
    };
    bool loadError = false;
    status = Import::ImportRegisterFile(m_dm.Transact, fileName, hooks, loadError);
    if (loadError)
        m_importError = true;
}

void TfrmHL::actImpXMLExecute() {
    QString file;
    if (chooseImportFile) {
        file = chooseImportFile();
    } else {
        QFileDialog oDlg(this);
        oDlg.setObjectName(QStringLiteral("oDlg"));
        oDlg.setNameFilter(QStringLiteral("Файлы данных ЛН (*.xml)"));
        oDlg.setDirectory(Core::AppPath + QStringLiteral("/Data"));
        oDlg.setFileMode(QFileDialog::ExistingFile);
        oDlg.setAcceptMode(QFileDialog::AcceptOpen);
        if (oDlg.exec() == QDialog::Accepted && !oDlg.selectedFiles().isEmpty())
            file = oDlg.selectedFiles().first();
    }
    if (file.isEmpty())
        return;
    int status = Import::RegisterImportNotLoaded;
    QString refusal;
    bool refused = false;
    {
        Platform::Ui::WaitCursor cursor;
        try {
            ImportFileXMLHL(file, status);
        } catch (const Import::RegisterImportError &e) {
            refused = true;
            refusal = e.message();
        } catch (const Platform::Xml::XmlReadError &e) {
            refused = true;
            refusal = e.message();
        } catch (const std::exception &e) {
            refused = true;
            refusal = QString::fromUtf8(e.what());
        }
    }
    if (refused)
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка :\r\n") + Core::LastDBError + QStringLiteral("\r\n") +
                                         QStringLiteral("\r\n") + refusal + QStringLiteral("\r\n") +
                                         QStringLiteral("Отмена загрузки XML файла."),
                                     kAttention, Mb::IconInformation);
    if (status == Import::RegisterImportProcedureFailed)
        return;
    reopenList(Core::EditHLId);
    if (status == Import::RegisterImportDone)
        Platform::Ui::ShowMessageBox(QStringLiteral("Загрузка успешно завершена!"), QStringLiteral("Внимание"),
                                     Mb::IconInformation);
    Platform::Ui::TryCommit(m_dm.Transact, false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TfrmHL::IsActionEnabled(quint8 code) {
    using namespace Platform::Ui::DataSetCommand;
    switch (code) {
    case Insert: return true;
    case Post:
    case Cancel: return false;
    // The grid itself deletes and edits nothing; the journal's commands need a focused case.
    case Delete:
    case Edit: return grHLTWv->focusedRow() >= 0;
    default: return Platform::Ui::IsGridActionEnabled(grHLTWv, code);
    }
}

void TfrmHL::ExecuteAction(quint8 code) {
    using namespace Platform::Ui::DataSetCommand;
    switch (code) {
    case Insert: actNewHLExecute(); break;
    case Delete: actDelExecute(); break;
    case Edit: actEditHLExecute(); break;
    default: Platform::Ui::ExecuteGridAction(grHLTWv, code); break;
    }
}

namespace {

// Puts the mode flags back as they are between commands, however a command ends.
struct ExportModeReset {
    ~ExportModeReset() {
        Core::HLExportAsRegister = true;
        Core::HLExportShort = false;
        Core::HLExportGivenNumber = false;
    }
};

} // namespace

void TfrmHL::ExportInVersion(const QString &code, bool shortRegister, bool givenNumber) {
    ExportModeReset reset;
    if (givenNumber)
        Core::HLExportGivenNumber = true;
    Core::HLExportVersion = code;
    Core::HLExportShort = shortRegister;
    btExportXMLClick();
}

void TfrmHL::acVers177Execute() { ExportInVersion(QStringLiteral("177"), false, false); }

void TfrmHL::acVers177_nomerExecute() { ExportInVersion(QStringLiteral("177"), false, true); }

void TfrmHL::actVers0Execute() {
    ExportModeReset reset;
    Core::HLExportAsRegister = false;
    acVers177Execute();
}

void TfrmHL::btExportXMLClick() {
    DataSet &ds = m_dm.dsHL;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const std::vector<int> rows = grHLTWv->selectedRecords();
    if (rows.empty()) {
        grHLTWv->selectRow(ds.currentRow());
        return;
    }
    const auto at = [&ds](int row, const char *name) {
        const Platform::Db::Field *f = ds.findField(QLatin1String(name));
        return f ? f->valueAt(row) : QVariant();
    };
    Core::EditHLId = at(ds.currentRow(), "ID").toInt();
    const QString attention = QStringLiteral("Внимание");
    if (rows.size() == 1 && at(rows.front(), "VIEWAIDSTR").toString() == u"6") {
        Platform::Ui::ShowMessageBox(
            QStringLiteral("Пособие по временной нетрудоспособности в \n\r связи с несчастным случаем на производстве или "
                           "профессиональным \n\r заболеванием не может быть выгружено в реестр, \n\r т.к. документы для "
                           "назначения и выплаты данного пособия \n\r должны быть предоставлены в КРВ исключительно на "
                           "бумажных носителях."),
            attention, Platform::Ui::Mb::IconInformation);
        return;
    }
    QList<int> ids, shortIds;
    QString list;
    for (int row : rows) {
        const int id = at(row, "ID").toInt();
        ids.append(id);
        if (at(row, "IS_SHORT_REESTR").toInt() == 1)
            shortIds.append(id);
        if (!Core::HLExportShort || at(row, "IS_SHORT_REESTR").toInt() == 1)
            list += QString::number(id) + Core::RecordSeparator;
    }
    if (list.isEmpty()) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Для формирования файла XML сокращенного реестра не выбрано ни "
                                                    "одного ЛН с соответсвующим признаком."),
                                     QStringLiteral(" Внимание"), Platform::Ui::Mb::IconInformation);
        return;
    }
    if (Core::HLExportAsRegister && Core::CountInsuredsInList(m_dm.Transact, list, Core::RecordSeparator) > 1) {
        Platform::Ui::ShowMessageBox(
            QStringLiteral("Для формирования файла XML необходимо выбрать ЛН только одного страхователя."), attention,
            Platform::Ui::Mb::IconInformation);
        return;
    }
    if (Core::HLExportGivenNumber) {
        for (int row : rows) {
            const QString regNum = at(row, "REG_NUM").toString();
            if (regNum.isEmpty())
                continue;
            if (runNumberDialog) {
                runNumberDialog(regNum);
            } else {
                Core::TfrNewNN dialog(regNum, m_dm.Transact, QApplication::activeWindow());
                dialog.exec();
            }
            break;
        }
    }
    Register::WriterEnvironment env;
    Register::DbRegisterStore store(m_dm.Transact);
    env.store = &store;
    env.listErrors = &HLListErrors;
    env.exportVersion = &Core::HLExportVersion;
    env.asRegister = Core::HLExportAsRegister;
    env.shortRegister = Core::HLExportShort;
    env.selectedIds = ids;
    env.shortIds = shortIds;
    for (int i = 0; i < ds.fieldCount(); ++i)
        env.currentCase.insert(ds.field(i).name().toUpper(), ds.field(i).valueAt(ds.currentRow()));
    env.softwareVersion = Core::GetFileVersionStr(QCoreApplication::applicationFilePath());
    env.showErrors = [](const QString &text) { ShowExportErrors(text); };
    const auto message = [](const QString &text, const QString &caption) {
        Platform::Ui::ShowMessageBox(text, caption, Platform::Ui::Mb::IconInformation);
    };
    env.message = message;
    const Register::TDMXMLHL::Hooks hooks = DesktopRegisterHooks(this, message, &chooseRegisterFile);
    const int editId = Core::EditHLId;
    struct Reopen {
        TfrmHL *self;
        int id;
        ~Reopen() {
            try {
                self->reopenList(id);
            } catch (...) {
            }
        }
    } reopen{this, editId};
    Register::TDMXMLHL driver(env, m_dm.ExportFileName, Core::AppPath, Core::ReportYear, hooks);
    const int result = driver.ExportList();
    if (result != 1) {
        if (driver.wroteFile() && QFile::exists(m_dm.ExportFileName))
            QFile::remove(m_dm.ExportFileName);
        m_dm.ExportFileName.clear();
        return;
    }
    if (!Core::HLExportAsRegister) {
        m_dm.ExportFileName.clear();
        return;
    }
    const bool sign = askSign ? askSign()
                              : Platform::Ui::ShowMessageBox(QStringLiteral("Подписать XML-файл?"), attention,
                                                             Platform::Ui::Mb::YesNo | Platform::Ui::Mb::IconQuestion) ==
                                    Platform::Ui::Id::Yes;
    if (!sign) {
        m_dm.ExportFileName.clear();
        return;
    }
    m_dm.SignedFileExt = Core::HLExportShort ? QStringLiteral("esr") : QStringLiteral("esl");
    if (!m_dm.ExportFileName.isEmpty()) {
        if (openSigning)
            openSigning();
        else if (Core::DMActions)
            Core::DMActions->actCryptoExecute();
    }
}

} // namespace Benefits
