#include "report_list_window.h"

#include <report4/common/report_import.h>

#include <core/data/main_data_module.h>
#include <core/data/report_data.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/shell/new_record_wizard.h>
#include <platform/db/data_set.h>
#include <report4/common/report_data_sets.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/db_grid_navigator.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/wait_cursor.h>

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace Report4 {

namespace {

using Core::WindowKind;
using Platform::Db::DataSet;
namespace Mb = Platform::Ui::Mb;
namespace Id = Platform::Ui::Id;

// The editors in the order they are closed.
constexpr WindowKind kEditorKinds[] = {WindowKind::frEditF4, WindowKind::frEditF4_2015, WindowKind::frEditF4_2016,
                                       WindowKind::frEditF4_2017};

// The columns whose grouping and sort the layout keeps.
const QStringList kArrangedColumns{QStringLiteral("YEAR_NAME"), QStringLiteral("QUART_NAME"),
                                   QStringLiteral("INSUREDS_NAME")};


// Destroys a window at once, with its MDI frame when it has one.
void destroyWindow(QWidget *window) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        delete sub;
    else
        delete window;
}

} // namespace

int PeriodId(Platform::Db::Transaction &transaction, int year, int quarter) {
    if (year == 0 || quarter == 0)
        return 0;
    Platform::Ui::TReadQuery q(QStringLiteral("select id, 1 res from bd_period where year_num = :year_num and "
                                              "quart_num = :quart_num"),
                               transaction, false, false);
    q.query().setParam(QStringLiteral("year_num"), year);
    q.query().setParam(QStringLiteral("quart_num"), quarter);
    q.query().execute();
    const QVariant res = q.FieldValue(QStringLiteral("RES"));
    if (res.isValid() && !res.isNull() && res.toInt() != 0)
        return q.FieldValue(QStringLiteral("ID")).toInt();
    return -1;
}

WindowKind editorKindOfYear(int year) {
    if (year <= 2014)
        return WindowKind::frEditF4;
    if (year == 2015)
        return WindowKind::frEditF4_2015;
    if (year == 2016)
        return WindowKind::frEditF4_2016;
    return WindowKind::frEditF4_2017;
}

TfrmF4::TfrmF4(Core::TDM &dm, Core::WindowRegistry &windows, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_windows(windows) {
    setObjectName(QStringLiteral("frmF4"));
    setWindowTitle(QStringLiteral("Список  Форм 4-КРВ"));
    resize(800, 450);

    gdFrm4 = new Platform::Ui::DbGrid(&m_dm.dsF4, this);
    gdFrm4->setObjectName(QStringLiteral("gdFrm4"));
    gdFrm4->setAllowEditing(false);
    gdFrm4->setAllowInserting(false);
    gdFrm4->setAllowDeleting(false);
    gdFrm4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdFrm4->horizontalHeader()->setObjectName(QStringLiteral("cxGridDBTableView2"));
    // Filter buttons on every column, sorting and grouping by the user, the columns to show or
    // hide; the columns fill the list's width and the captions wrap; Tab and Enter go from cell
    // to cell.
    gdFrm4->setFilterButtonsShown(true);
    gdFrm4->setUserArrangement(true);
    gdFrm4->setQuickCustomization(true);
    gdFrm4->setColumnAutoWidth(true);
    gdFrm4->setHeaderAutoHeight(true);
    gdFrm4->setTabKeyNavigation(true);
    gdFrm4->setEnterMovesToNextCell(true);
    navigator = new Platform::Ui::DbGridNavigator(gdFrm4, this);
    navigator->setObjectName(QStringLiteral("navigator"));
    navigator->setInfoMask(QStringLiteral("[RecordIndex] из [RecordCount]"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gdFrm4);
    layout->addWidget(navigator);
    layout->addWidget(Memo1);

    const auto action = [this](const char *name, const QString &text, const QString &hint,
                               const QKeySequence &keys, void (TfrmF4::*run)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        Platform::Ui::onTriggered(a, this, [this, run] { (this->*run)(); });
        return a;
    };
    actNew = action("actNew", QStringLiteral("Добавить..."), QStringLiteral("Новый отчет"),
                    QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmF4::actNewExecute);
    actEdit = action("actEdit", QStringLiteral("Редактировать"), QStringLiteral("Редактировать"), QKeySequence(),
                     &TfrmF4::actEditExecute);
    actDelete = action("actDelete", QStringLiteral("Удалить"), QStringLiteral("Удалить"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete), &TfrmF4::actDeleteExecute);
    actXMLImport = action("actXMLImport", QStringLiteral("Загрузить из XML"),
                          QStringLiteral("Загрузить 4-КРВ из XML файла"), QKeySequence(), &TfrmF4::actXMLImportExecute);

    pmGridF4List = new QMenu(this);
    pmGridF4List->setObjectName(QStringLiteral("pmGridF4List"));
    pmGridF4List->addAction(actNew);
    // The menu's edit item carries Ctrl+Enter; the action itself has none.
    QAction *editItem = pmGridF4List->addAction(actEdit->text());
    editItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(editItem, &QAction::triggered, actEdit, &QAction::trigger);
    pmGridF4List->addAction(actDelete);
    gdFrm4->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gdFrm4, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmGridF4List->popup(gdFrm4->viewport()->mapToGlobal(at)); });
    connect(gdFrm4, &QAbstractItemView::doubleClicked, this,
            [this] { Platform::Ui::RunShowingErrors([this] { actEditExecute(); }); });

    FormCreate();
}

TfrmF4::~TfrmF4() {
    // The editors belong to the list: one still open goes with it.
    for (QPointer<QWidget> &e : m_editors)
        if (e) {
            destroyWindow(e);
        }
    if (Core::DMActions)
        Core::DMActions->actDropFormExecute(this);
}

void TfrmF4::FormCreate() {
    Core::CheckF4Decode = true;
    FClosing = false;
    if (!m_dm.BASE.isConnected() && !m_dm.BASE.params().database.isEmpty())
        m_dm.BASE.connect(m_dm.BASE.params());
    // Created when missing, appended to otherwise.
    m_loadLog.setFileName(Core::AppPath + QStringLiteral("/errload.txt"));
    m_loadLog.open(QIODevice::WriteOnly | QIODevice::Append);

    // The columns of the view in their order, with their first widths; DATE_EXPIRY stays hidden.
    struct Column {
        const char *field;
        int width;
        const char *caption;
    };
    const Column columns[] = {{"YEAR_NAME", 52, nullptr},      {"QUART_NAME", 67, nullptr},
                              {"REG_NUM", 87, "Рег.номер"},     {"INSUREDS_NAME", 114, nullptr},
                              {"INSUREDS_NAME_REF", 166, nullptr}, {"CRE_DATE", 123, nullptr},
                              {"AUTHOR", 179, nullptr}};
    DataSet &ds = m_dm.dsF4;
    QHeaderView *header = gdFrm4->horizontalHeader();
    for (int i = 0; i < ds.fieldCount(); ++i)
        header->setSectionHidden(i, true);
    // Only the view's columns are offered to show or hide.
    for (int i = 0; i < ds.fieldCount(); ++i)
        gdFrm4->setOfferedForCustomization(ds.field(i).name(), false);
    int visual = 0;
    for (const Column &c : columns) {
        const Platform::Db::Field *f = ds.findField(QLatin1String(c.field));
        if (!f)
            continue;
        gdFrm4->setOfferedForCustomization(f->name(), true);
        header->setSectionHidden(f->index(), false);
        header->moveSection(header->visualIndex(f->index()), visual++);
        if (c.caption)
            gdFrm4->model()->setHeaderData(f->index(), Qt::Horizontal, QString::fromUtf8(c.caption));
        header->resizeSection(f->index(), c.width);
    }
    // A first width never cuts a caption off.
    gdFrm4->fitCaptions();
    Platform::Ui::restoreLayout(QStringLiteral("frmF4"), *this, {header});
    Platform::Ui::restoreGridArrangement(QStringLiteral("frmF4"), *gdFrm4, kArrangedColumns);
    // Never offered, whatever a stored layout says.
    if (const Platform::Db::Field *f = ds.findField(QStringLiteral("DATE_EXPIRY")))
        header->setSectionHidden(f->index(), true);
    if (const Platform::Db::Field *f = ds.findField(QStringLiteral("ID")))
        header->setSectionHidden(f->index(), true);

    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor; w && Core::DMm)
        w->SetSharedButtonRules(this, {{w->dxBarLargeButtonImportXML, Core::DMm->actImportXMLF4, true}},
                                {{w->dxBarLargeButtonImportXML, Core::DMm->actCrutchImportXML, true},
                                 {w->dxBarLargeButtonEdit, Core::DMm->DataSetEdit1, true},
                                 {w->dxBarLargeButtonInsert, Core::DMm->DataSetInsert1, true},
                                 {w->dxBarLargeButtonExpand, nullptr, false},
                                 {w->dxBarLargeButtonCollapse, nullptr, false}});
}

void TfrmF4::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    Platform::Ui::RunShowingErrors([this] {
        m_dm.dsF4.Close();
        m_dm.dsF4.Open();
    });
    actEditUpdate();
}

void TfrmF4::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmF4::FormActivate() {
    if (FClosing)
        return;
    actEditUpdate();
}

void TfrmF4::closeEvent(QCloseEvent *event) {
    FClosing = true;
    // The editors go first: one that refuses (its post failed) keeps the list open over it.
    if (!Platform::Ui::RunShowingErrors([this] { CloseEditors(); })) {
        FClosing = false;
        event->ignore();
        return;
    }
    Platform::Ui::TryCommit(m_dm.Transact, false);
    Platform::Ui::TryCommit(m_dm.TransactionLup, false);
    m_loadLog.close();
    Platform::Ui::storeLayout(QStringLiteral("frmF4"), *this, {gdFrm4->horizontalHeader()});
    Platform::Ui::storeGridArrangement(QStringLiteral("frmF4"), *gdFrm4, kArrangedColumns);
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(event);
}

bool TfrmF4::anyEditorOpen() const {
    for (WindowKind k : kEditorKinds)
        if (m_windows.instance(k))
            return true;
    return false;
}

void TfrmF4::actEditUpdate() {
    QWidget *active = Core::frmMainVelgor ? Core::frmMainVelgor->ActiveChild() : nullptr;
    actEdit->setEnabled(!Core::frmMainVelgor || active == this);
}

void TfrmF4::actXMLImportExecute() {
    Report4::ReportImportWindow window;
    window.parent = this;
    window.memo = Memo1;
    window.loadLog = &m_loadLog;
    window.anyEditorOpen = [this] { return anyEditorOpen(); };
    window.periodId = [this](int year, int quarter) { return PeriodId(year, quarter); };
    window.showEditor = [this] { ShowEditor(); };
    window.rereadList = [this] {
        Platform::Ui::RunShowingErrors([this] {
            m_dm.dsF4.Close();
            m_dm.dsF4.Open();
        });
    };
    Report4::actXMLImportExecute(m_dm, window);
}

int TfrmF4::PeriodId(int year, int quarter) { return Report4::PeriodId(m_dm.Transact, year, quarter); }

void TfrmF4::actNewExecute() {
    if (anyEditorOpen()) {
        Platform::Ui::ShowMessageBox(
            QStringLiteral("Перед созданием нового отчета необходимо закрыть текущий редактируемый отчет."),
            QStringLiteral(" Внимание"), Mb::IconInformation);
        return;
    }
    const int id = NewReport();
    if (id > 0) {
        OpenReportData(id);
        ShowEditor();
    }
}

int TfrmF4::runWizard() {
    Core::NewRecordData data = Core::NewRecordDataOf(m_dm);
    data.PeriodId = [this](int year, int quarter) { return PeriodId(year, quarter); };
    auto wizard = std::make_unique<Core::TfrmNewRecord>(Core::TfrmNewRecord::Page::F4, data, nullptr);
    Core::frmNewRecord = wizard.get();
    const struct Clear {
        ~Clear() { Core::frmNewRecord = nullptr; }
    } clear;
    if (wizard->exec() == Core::TfrmNewRecord::mrCancel)
        return -1;
    return wizard->NewId;
}

int TfrmF4::NewReport() {
    // -1: cancelled before anything was made; the list stays as it was.
    const int id = runNewReportWizard ? runNewReportWizard() : runWizard();
    if (id < 0)
        return 0;
    DataSet &ds = m_dm.dsF4;
    ds.Close();
    ds.Open();
    ds.FetchAll();
    if (id > 0)
        ds.Locate(QStringLiteral("ID"), id);
    return id;
}

void TfrmF4::actEditExecute() {
    DataSet &ds = m_dm.dsF4;
    // Also when the grid's filters show no report: nothing the user sees is opened.
    if (!ds.isActive() || ds.isEmpty() || gdFrm4->focusedRow() < 0)
        return;
    Platform::Ui::WaitCursor cursor;
    Core::CurrentReportId = ds.FieldByName(QStringLiteral("ID")).asInteger();
    CloseEditors();
    OpenReportData(Core::CurrentReportId);
    ShowEditor();
}

void TfrmF4::CloseEditors() {
    for (WindowKind k : kEditorKinds) {
        QWidget *editor = m_windows.instance(k);
        if (!editor)
            continue;
        if (!editor->close())
            Platform::Db::Abort();
        // Destroyed at once, so that no editor outlives the data sets being reopened.
        destroyWindow(editor);
        m_windows.setInstance(k, nullptr);
    }
}

void TfrmF4::OpenReportData(int id) {
    if (id == 0)
        return;
    // The list's row, not the opened report, chooses the detail sets.
    const DataSet &list = m_dm.dsF4;
    const bool row = list.isActive() && !list.isEmpty();
    const int year = row ? list.FieldByName(QStringLiteral("YEAR_NAME")).asInteger() : 0;
    const int quarter = row ? list.FieldByName(QStringLiteral("QUART_NAME")).asInteger() : 0;
    openReportDataSets(m_dm, id, year, quarter);
}

void TfrmF4::ShowEditor() {
    const DataSet &ds = m_dm.dsF4Edit;
    const int year = ds.isActive() && !ds.isEmpty() ? ds.FieldByName(QStringLiteral("YEAR_NUM")).asInteger() : 0;
    const WindowKind kind = editorKindOfYear(year);
    if (QWidget *open = m_windows.instance(kind)) {
        if (Core::frmMainVelgor)
            Core::frmMainVelgor->BringToFront(open);
        else
            open->raise();
        return;
    }
    // A year whose edition's editor is not part of this installation opens nothing and says so.
    QWidget *editor = m_windows.hasWindow(kind) ? m_windows.create(kind) : nullptr;
    if (!editor) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Редактор отчетов этого года не установлен."),
                                     QStringLiteral("Внимание"), Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconInformation);
        return;
    }
    if (editor->objectName().isEmpty())
        editor->setObjectName(Core::windowKindName(kind));
    m_windows.setInstance(kind, editor);
    m_editors.emplace_back(editor);
    if (Core::frmMainVelgor)
        Core::frmMainVelgor->AddChild(editor);
    else
        editor->show();
}

void TfrmF4::actDeleteExecute() {
    DataSet &ds = m_dm.dsF4;
    if (!ds.isActive() || ds.isEmpty() || gdFrm4->focusedRow() < 0)
        return;
    const QString text = QStringLiteral("УДАЛИТЬ отчет Форма-4КРВ \n\r\n\rстрахователя ") +
        ds.FieldByName(QStringLiteral("INSUREDS_NAME")).asString() + QStringLiteral("\n\r") + QStringLiteral("за ") +
        ds.FieldByName(QStringLiteral("QUART_NAME")).asString() + QStringLiteral(" квартал ") +
        ds.FieldByName(QStringLiteral("YEAR_NAME")).asString() + QStringLiteral(" года");
    if (Platform::Ui::ShowMessageBox(text, QStringLiteral("Внимание"), Mb::IconQuestion | Mb::YesNo) == Id::No)
        return;
    try {
        ds.Delete();
    } catch (const Platform::Db::AbortError &) {
        // The data set's own question was answered No: the row stays.
    }
}

bool TfrmF4::IsActionEnabled(quint8 code) {
    using namespace Platform::Ui::DataSetCommand;
    switch (code) {
    case Insert: return true;
    // The grid itself edits and deletes nothing (its own default would say so); the list's
    // commands need a focused report.
    case Delete:
    case Edit: return gdFrm4->focusedRow() >= 0;
    case Post:
    case Cancel: return false;
    default: return Platform::Ui::IsGridActionEnabled(gdFrm4, code);
    }
}

void TfrmF4::ExecuteAction(quint8 code) {
    using namespace Platform::Ui::DataSetCommand;
    switch (code) {
    case Insert: actNewExecute(); break;
    case Delete: actDeleteExecute(); break;
    case Edit: actEditExecute(); break;
    default: Platform::Ui::ExecuteGridAction(gdFrm4, code); break;
    }
}

} // namespace Report4
