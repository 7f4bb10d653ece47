#include "journal_window.h"
#include "eln_copy.h"
#include "eln_envelope.h"

#include <benefits/print/case_prints.h>
#include <core/data/main_data_module.h>
#include <core/data/register_lookups.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/journal_commands.h>
#include <core/shell/main_window.h>
#include <core/util/constants.h>
#include <core/util/run_state.h>
#include <exchange/services/xml_canonical.h>
#include <platform/db/data_set.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/wait_cursor.h>
#include <platform/xml/reader.h>
#include <sickleave/fetch/fetch_window.h>
#include <sickleave/log/eln_log_window.h>
#include <spreadsheet/grid/grid_xlsx.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace SickLeave {

namespace {

using Core::WindowKind;
using Platform::Db::DataSet;
namespace Mb = Platform::Ui::Mb;

const QString kFormName = QStringLiteral("frmELNJournal");
const QString kAttention = QStringLiteral(" Внимание");

// Hidden and never offered, whatever a stored layout says.
const char *const kNeverShown[] = {"ID", "VIEWAIDSTR", "ID_STATUS", "STATE", "ID_HL_PARENT", "RED"};
// Hidden at first; the user may show them.
const char *const kHiddenAtFirst[] = {"VIEW_AID_STR", "BATCHNO", "NOTES"};

int fieldIndex(const DataSet &ds, const char *name) {
    const Platform::Db::Field *f = ds.findField(QLatin1String(name));
    return f ? f->index() : -1;
}

// The certificate number in red while the certificate is still open at the medical organisation.
class RedNumberColumn : public QStyledItemDelegate {
public:
    RedNumberColumn(const DataSet &ds, Platform::Ui::DbGrid *grid) : QStyledItemDelegate(grid), m_ds(ds), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const std::vector<int> &records = m_grid->rows()->records();
        const Platform::Db::Field *red = m_ds.findField(QStringLiteral("RED"));
        if (!red || index.row() < 0 || size_t(index.row()) >= records.size())
            return;
        if (red->valueAt(records[size_t(index.row())]).toInt() == 1) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }

private:
    const DataSet &m_ds;
    Platform::Ui::DbGrid *m_grid;
};

} // namespace

TfrmELNJournal::TfrmELNJournal(Core::TDM &dm, Core::WindowRegistry &windows, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_windows(windows) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Журнал ЭЛН"));
    resize(900, 500);

    CalcRecordsProgressBar = new QProgressBar(this);
    CalcRecordsProgressBar->setObjectName(QStringLiteral("CalcRecordsProgressBar"));
    CalcRecordsProgressBar->setRange(0, 100);
    CalcRecordsProgressBar->hide();
    grHLTWv = Core::NewJournalGrid(m_dm.dsELNJournal, this);

    const auto action = [this](const char *name, const QString &text, void (TfrmELNJournal::*run)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        if (run)
            Platform::Ui::onTriggered(a, this, [this, run] { (this->*run)(); });
        else
            a->setEnabled(false); // its command comes with its own part of the journal
        return a;
    };
    actEditHL = action("actEditHL", QStringLiteral("Редактировать"), &TfrmELNJournal::actEditHLExecute);
    // The editor is reached once its window kind is registered.
    actEditHL->setEnabled(m_windows.hasWindow(WindowKind::frmELNEdit));
    actGetELN = action("actGetELN", QStringLiteral("Загрузить данные ЭЛН"), &TfrmELNJournal::actGetELNExecute);
    actGetPrivateLNData =
        action("actGetPrivateLNData", QStringLiteral("Получить/загрузить данные ЭЛН"), &TfrmELNJournal::actGetELNExecute);
    actCopyToHL = action("actCopyToHL", QStringLiteral("Копировать в Подготовку реестров ПВСО"),
                         &TfrmELNJournal::actCopyToHLExecute);
    actShowLog = action("actShowLog", QStringLiteral("Журнал событий"), &TfrmELNJournal::actShowLogExecute);
    GetDrafts = action("GetDrafts", QStringLiteral("Показать черновики"), &TfrmELNJournal::GetDraftsExecute);
    GetDrafts->setCheckable(true);
    GetDrafts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    GetDrafts->setToolTip(QStringLiteral("Показ всех записей в журнале, в том числе со статусом \"Черновик\""));
    actExportExcel = action("actExportExcel", QStringLiteral("Выгрузка журнала"), &TfrmELNJournal::actExportExcelExecute);
    actVers2_0 = action("actVers2_0", QStringLiteral("Выгрузка данных ЭЛН (2.0) из БД"), &TfrmELNJournal::actVers2_0Execute);
    actImpXML = action("actImpXML", QStringLiteral("Загрузить ЛН из XML файла"), &TfrmELNJournal::actImpXMLExecute);
    actImpXML->setToolTip(QStringLiteral("Загрузить ЛН из XML файла"));
    actPrintReestr123 = action("actPrintReestr123",
                               QStringLiteral("Печать Реестра пособий по вр. нетр., бер. и родам, ранние сроки бер."),
                               &TfrmELNJournal::actPrintReestr123Execute);
    actPrintReestr4 = action("actPrintReestr4", QStringLiteral("Печать Реестра пособий при рождении ребенка"),
                             &TfrmELNJournal::actPrintReestr4Execute);
    actPrintReestr5 = action("actPrintReestr5", QStringLiteral("Печать Реестра пособий по уходу за ребенком"),
                             &TfrmELNJournal::actPrintReestr5Execute);
    actPrintRequest = action("actPrintRequest", QStringLiteral("Печать Заявления о выплате пособия"),
                             &TfrmELNJournal::actPrintRequestExecute);
    actPrintInventory = action("actPrintInventory", QStringLiteral("Печать Описи заявлений и документов"),
                               &TfrmELNJournal::actPrintInventoryExecute);
    actEnblStatus = action("actEnblStatus", QStringLiteral("Установить статус в Черновик"),
                           &TfrmELNJournal::actEnblStatusExecute);
    // Offered by no control: hidden and disabled, as is the calculation of the selection.
    actEnblStatus->setVisible(false);
    actEnblStatus->setEnabled(false);
    ActCalcRecords = action("ActCalcRecords", QStringLiteral("Рассчитать выделенные записи"), nullptr);
    ActCalcRecords->setVisible(false);
    dxExit = action("dxExit", QStringLiteral("Выход"), nullptr);
    dxExit->setEnabled(true);
    connect(dxExit, &QAction::triggered, this, &QWidget::close);

    pmEnblStatus = new QMenu(this);
    pmEnblStatus->setObjectName(QStringLiteral("pmEnblStatus"));
    pmEnblStatus->addActions({actGetPrivateLNData, actCopyToHL, actShowLog, GetDrafts, actEnblStatus, ActCalcRecords});
    grHLTWv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grHLTWv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmEnblStatus->popup(grHLTWv->viewport()->mapToGlobal(at)); });
    connect(grHLTWv, &QAbstractItemView::doubleClicked, this,
            [this] { Platform::Ui::RunShowingErrors([this] { actEditHLExecute(); }); });
    connect(grHLTWv->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });

    // The menus and the tool bar of the window. The program has one menu bar, the main window's
    // (1.121), which offers every item of these menus; the window's own bar is kept for its named
    // items but never drawn as a second bar inside the document window.
    dxBarManagerHL = new QMenuBar(this);
    dxBarManagerHL->setObjectName(QStringLiteral("dxBarManagerHL"));
    QMenu *file = dxBarManagerHL->addMenu(QStringLiteral("Файл"));
    file->addAction(dxExit);
    QMenu *books = dxBarManagerHL->addMenu(QStringLiteral("Справочники"));
    QMenu *service = dxBarManagerHL->addMenu(QStringLiteral("Сервис"));
    QMenu *help = dxBarManagerHL->addMenu(QStringLiteral("Помощь"));
    if (Core::TDMActions *dma = Core::DMActions) {
        const auto item = [](QMenu *menu, const char *name, const QString &text, QAction *target) {
            QAction *a = menu->addAction(text);
            a->setObjectName(QLatin1String(name));
            a->setEnabled(target->isEnabled());
            QObject::connect(a, &QAction::triggered, target, &QAction::trigger);
        };
        item(books, "mRefInsur", QStringLiteral("Страхователи"), dma->actOrgI);
        item(books, "mRefMedic", QStringLiteral("Медицинские учреждения"), dma->actOrgM);
        item(books, "mRefEmpl", QStringLiteral("Физические лица"), dma->actEIns);
        item(service, "mServiceNorm", QStringLiteral("Нормативные параметры"), dma->actNormativ);
        item(help, "mHelpDoc", dma->actHelp->text(), dma->actHelp);
        item(help, "mHelpHistory", dma->actHistory->text(), dma->actHistory);
        item(help, "mHelpVersion", dma->acCheckVer->text(), dma->acCheckVer);
    }
    dxToolHL = new QToolBar(QStringLiteral("Tool"), this);
    dxToolHL->setObjectName(QStringLiteral("dxToolHL"));
    dxToolHL->addAction(dxExit);
    dxToolHL->addAction(actImpXML);
    dxToolHL->addAction(actExportExcel);
    auto *print = new QToolButton(dxToolHL);
    print->setText(QStringLiteral("Печать"));
    print->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(print);
    printMenu->addActions({actPrintReestr123, actPrintReestr4, actPrintReestr5, actPrintRequest, actPrintInventory});
    print->setMenu(printMenu);
    dxToolHL->addWidget(print);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dxBarManagerHL->hide();
    layout->addWidget(dxToolHL);
    layout->addWidget(CalcRecordsProgressBar);
    layout->addWidget(grHLTWv);

    DataSet &ds = m_dm.dsELNJournal;
    if (const int c = fieldIndex(ds, "NUMBER"); c >= 0) {
        grHLTWv->setItemDelegateForColumn(c, new RedNumberColumn(ds, grHLTWv));
        ds.field(c).setDisplayLabel(QStringLiteral("Номер ЛН"));
    }
    grHLTWv->setFilterButtonsShown(true);
    grHLTWv->setUserArrangement(true);
    grHLTWv->setQuickCustomization(true);
    for (const char *name : kNeverShown)
        grHLTWv->setOfferedForCustomization(QLatin1String(name), false);
    grHLTWv->setHeaderAutoHeight(true);
    // Typing finds a certificate by the focused column's value.
    grHLTWv->setIncrementalSearch(true);
    if (const int c = fieldIndex(ds, "NUMBER"); c >= 0)
        grHLTWv->model()->setHeaderData(
            c, Qt::Horizontal,
            QStringLiteral("Красное значение поля \"Номер ЛН\" означает, что текущий ЭЛН не закрыт и находится в работе "
                           "у медицинской организации"),
            Qt::ToolTipRole);

    SetElnJournalView(this);

    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor; w && Core::DMm)
        w->SetSharedButtonRules(this,
                                {{w->dxBarLargeButtonPrint, Core::DMm->actCrutchPrint, true},
                                 {w->dxBarLargeButtonExportXML, Core::DMm->actCrutchExportXMLELN, true},
                                 {w->dxBarLargeButtonImportELN, actGetELN, true},
                                 {w->dxBarLargeButtonExportJournal, Core::DMm->actExportJournalELN, true}},
                                {{w->dxBarLargeButtonPrint, Core::DMm->actCrutchPrint, true},
                                 {w->dxBarLargeButtonExportJournal, nullptr, false},
                                 {w->dxBarLargeButtonExportXML, Core::DMm->actCrutchExportXMLELN, false}});
}

TfrmELNJournal::~TfrmELNJournal() {
    if (ElnJournalView() == this)
        SetElnJournalView(nullptr);
    if (Core::DMActions)
        Core::DMActions->actDropFormExecute(this);
}

TfrmGetPrivateLNData20 *TfrmELNJournal::CreateFetchDialog() { return new TfrmGetPrivateLNData20(*Core::DM, nullptr); }

void TfrmELNJournal::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    Platform::Ui::RunShowingErrors([this] {
        const DataSet &ds = m_dm.dsELNJournal;
        reopenList(ds.isActive() && !ds.isEmpty() ? ds.FieldByName(QStringLiteral("ID")).value() : QVariant());
    });
    Platform::Ui::restoreLayout(kFormName, *this, {grHLTWv->horizontalHeader()});
    for (const char *name : kHiddenAtFirst)
        if (const int c = fieldIndex(m_dm.dsELNJournal, name); c >= 0)
            grHLTWv->horizontalHeader()->setSectionHidden(c, true);
    for (const char *name : kNeverShown)
        if (const int c = fieldIndex(m_dm.dsELNJournal, name); c >= 0)
            grHLTWv->horizontalHeader()->setSectionHidden(c, true);
    fitStatusColumn();
    SelectionChanged();
}

void TfrmELNJournal::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmELNJournal::FormActivate() {
    // A dying journal binds nothing again.
    if (FClosing)
        return;
    SelectionChanged();
}

void TfrmELNJournal::closeEvent(QCloseEvent *event) {
    FClosing = true;
    if (QWidget *editor = m_windows.instance(WindowKind::frmELNEdit); editor && !editor->close()) {
        FClosing = false;
        event->ignore();
        return;
    }
    if (Core::frmMainVelgor)
        Core::frmMainVelgor->StatusPanels[2]->clear();
    Platform::Ui::storeLayout(kFormName, *this, {grHLTWv->horizontalHeader()});
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(event);
}

void TfrmELNJournal::reopenList(const QVariant &key) {
    {
        DataSet &ds = m_dm.dsELNJournal;
        ds.DisableControls();
        struct Enable {
            DataSet &ds;
            ~Enable() { ds.EnableControls(); }
        } enable{ds};
        ds.ReopenLocate(key);
    }
    fitStatusColumn();
}

void TfrmELNJournal::fitStatusColumn() {
    // The status names ("ЭЛН заполнен страхователем") are far wider than the column's caption.
    const int c = fieldIndex(m_dm.dsELNJournal, "STATUS");
    QHeaderView *h = grHLTWv->horizontalHeader();
    if (c < 0 || c >= h->count() || h->isSectionHidden(c))
        return;
    const QAbstractItemModel *model = grHLTWv->model();
    int wanted = h->sectionSizeHint(c);
    const QFontMetrics fm(grHLTWv->font());
    for (int r = 0, rows = std::min(model->rowCount(), 1000); r < rows; ++r)
        wanted = std::max(wanted, fm.horizontalAdvance(model->data(model->index(r, c)).toString()) + 12);
    if (h->sectionSize(c) < wanted)
        h->resizeSection(c, wanted);
}

QList<int> TfrmELNJournal::SelectedIds() const { return Core::SelectedRecordIds(*grHLTWv, m_dm.dsELNJournal); }

void TfrmELNJournal::ShowProgress(int percent) {
    if (percent < 0) {
        CalcRecordsProgressBar->hide();
        return;
    }
    CalcRecordsProgressBar->setValue(percent);
    CalcRecordsProgressBar->show();
}

void TfrmELNJournal::SelectionChanged() { Core::ShowSelectionCount(int(grHLTWv->selectedRecords().size())); }

void TfrmELNJournal::openEditor() { Core::OpenEditorOnce(m_windows, WindowKind::frmELNEdit); }

void TfrmELNJournal::openCertificate(int id) {
    for (auto [set, param] : {std::pair{&m_dm.dsELNEdit, "id"}, std::pair{&m_dm.dsELNTreats, "id_eln"},
                              std::pair{&m_dm.dsSERV_DATA, "id"}}) {
        set->Close();
        set->setParam(QLatin1String(param), id);
        set->Open();
    }
}

void TfrmELNJournal::actEditHLExecute() {
    const DataSet &ds = m_dm.dsELNJournal;
    if (!ds.isActive() || ds.isEmpty() || grHLTWv->focusedRow() < 0 || !m_windows.hasWindow(WindowKind::frmELNEdit))
        return;
    if (m_windows.instance(WindowKind::frmELNEdit)) {
        openEditor();
        return;
    }
    Core::EditHLId = ds.FieldByName(QStringLiteral("ID")).asInteger();
    openCertificate(Core::EditHLId);
    openEditor();
}

void TfrmELNJournal::actGetELNExecute() {
    std::unique_ptr<TfrmGetPrivateLNData20> dialog(CreateFetchDialog());
    if (showFetchDialog)
        showFetchDialog(*dialog);
    else
        dialog->exec();
}

void TfrmELNJournal::actShowLogExecute() {
    const DataSet &ds = m_dm.dsELNJournal;
    if (!ds.isActive() || ds.isEmpty())
        return;
    ShowElnLog(ds.FieldByName(QStringLiteral("ID")).asInteger(), ds.FieldByName(QStringLiteral("NUMBER")).asString());
}

void TfrmELNJournal::GetDraftsExecute() {
    // The item's check mark has already been toggled by the trigger.
    m_rebuilt = true;
    DataSet &ds = m_dm.dsELNJournal;
    const QVariant key = ds.isActive() && !ds.isEmpty() ? ds.FieldByName(QStringLiteral("ID")).value() : QVariant();
    ds.Close();
    ds.SelectSQL = ElnJournalSql(true, GetDrafts->isChecked()) + QStringLiteral("order by e.surname, e.fstname, e.patname");
    reopenList(key);
}

void TfrmELNJournal::actEnblStatusExecute() {
    DataSet &ds = m_dm.dsELNJournal;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QList<int> ids = SelectedIds();
    Core::SetDocumentsToDraft(m_dm.Transact, ids);
    reopenList(ids.isEmpty() ? QVariant() : QVariant(ids.first()));
}

void TfrmELNJournal::actExportExcelExecute() {
    QDir(Core::AppPath).mkpath(QStringLiteral("IMPORT"));
    const QString proposed = Core::AppPath + QStringLiteral("/IMPORT/eln_list.xlsx");
    QString file = chooseExportFile ? chooseExportFile(proposed)
                                    : Core::ChooseXlsxFile(this, QStringLiteral("Запись журнала ЭЛН"), proposed);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    {
        Platform::Ui::WaitCursor cursor;
        Spreadsheet::Grid::SaveGridXlsx(*grHLTWv, m_dm.dsELNJournal, QStringLiteral("Журнал ЭЛН"), file);
    }
    Platform::Ui::ShowMessageBox(QStringLiteral("Перенесено в файл ") + file, kAttention, Mb::IconInformation);
}

namespace {

const QString kDone = QStringLiteral("Успешно выгружено: ");
const QString kNotDone = QStringLiteral("Не выгружено: ");
// A registration number or certificate number that would take the file elsewhere or hide in its name.
const QString kUnsafeName = QStringLiteral(" Регистрационный номер или номер ЭЛН содержит символы, недопустимые в имени "
                                           "файла (\"/\", \"\\\", \"..\" или управляющие). ");

// Hides the journal's progress bar whatever ends the command.
struct ProgressHider {
    TfrmELNJournal &journal;
    ~ProgressHider() { journal.ShowProgress(-1); }
};

int progressOf(size_t i, size_t count) { return int(100.0 / (double(count) / double(i + 1))); }

} // namespace

void TfrmELNJournal::actVers2_0Execute() {
    Core::ElnVersion = QStringLiteral("20");
    ExportEnvelopes();
}

void TfrmELNJournal::ExportEnvelopes() {
    DataSet &ds = m_dm.dsELNJournal;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const std::vector<int> rows = grHLTWv->selectedRecords();
    if (rows.empty()) {
        if (const QModelIndex focused = grHLTWv->currentIndex(); focused.isValid())
            grHLTWv->selectionModel()->select(focused, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return;
    }
    QStringList done{QStringLiteral("Успешно выгружено:")};
    QStringList failed{QStringLiteral(" "), QStringLiteral("Не выгружено:")};
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd"));
    QDir(Core::AppPath).mkpath(QStringLiteral("IMPORT"));
    const QString proposed = Core::AppPath + QStringLiteral("/IMPORT/OUTLNINS__") + today + QStringLiteral("_00001.xml");
    QString chosen;
    if (chooseEnvelopeFile) {
        chosen = chooseEnvelopeFile(proposed);
    } else {
        QFileDialog SaveDlgImpELN(this, QStringLiteral("Выгрузить ЭЛН"), QString(),
                                  QStringLiteral("Файлы данных XML (*.xml)"));
        SaveDlgImpELN.setObjectName(QStringLiteral("SaveDlgImpELN"));
        SaveDlgImpELN.setAcceptMode(QFileDialog::AcceptSave);
        SaveDlgImpELN.setDefaultSuffix(QStringLiteral("xml"));
        SaveDlgImpELN.setDirectory(QFileInfo(proposed).absolutePath());
        SaveDlgImpELN.selectFile(QFileInfo(proposed).fileName());
        if (SaveDlgImpELN.exec() == QDialog::Accepted && !SaveDlgImpELN.selectedFiles().isEmpty())
            chosen = SaveDlgImpELN.selectedFiles().constFirst();
    }
    QVariant last;
    if (!chosen.isEmpty()) {
        // Only the folder of the chosen name is used.
        const QString folder = QFileInfo(chosen).absolutePath();
        ProgressHider hider{*this};
        const Platform::Db::Field &regNum = ds.FieldByName(QStringLiteral("REG_NUM"));
        const Platform::Db::Field &number = ds.FieldByName(QStringLiteral("NUMBER"));
        const Platform::Db::Field &id = ds.FieldByName(QStringLiteral("ID"));
        for (size_t i = 0; i < rows.size(); ++i) {
            ShowProgress(progressOf(i, rows.size()));
            const int row = rows[i];
            const QString reg = regNum.valueAt(row).toString();
            const QString num = number.valueAt(row).toString();
            last = id.valueAt(row);
            if (reg.isEmpty())
                continue;
            const QString prefix = folder + QStringLiteral("/OUTLNINS_") + reg + u'_' + today + u'_';
            QString report;
            if (IsSafeFileNamePart(reg))
                WriteEnvelope20(prefix, num, last.toInt(), report);
            else
                report = kNotDone + prefix + Core::GetElnNumber(m_dm.Transact, num) + QStringLiteral(".xml") + kUnsafeName;
            const QString n = QString::number(i + 1);
            if (report.contains(kDone))
                done << n + u'.' + report.mid(kDone.size());
            else if (report.contains(kNotDone))
                failed << n + u'.' + report.mid(kNotDone.size());
        }
    }
    QString summary;
    if (done.size() >= 2 && failed.size() >= 3)
        summary = (done + failed).join(u'\n');
    else if (done.size() > 1)
        summary = done.join(u'\n');
    else if (failed.size() > 2)
        summary = failed.join(u'\n');
    else
        summary = QStringLiteral("Не удалось выгрузить ЭЛН");
    Platform::Ui::ShowMessageBox(summary, QCoreApplication::applicationName(), Mb::Ok);
    reopenList(last.isValid() ? last : (ds.isEmpty() ? QVariant() : ds.FieldByName(QStringLiteral("ID")).value()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmELNJournal::WriteEnvelope20(const QString &FilePrefix, const QString &Number, int CertificateId, QString &Report) {
    if (m_windows.instance(WindowKind::frmELNEdit))
        return;
    const QString suffix = Core::GetElnNumber(m_dm.Transact, Number);
    const QString fileName = FilePrefix + suffix + QStringLiteral(".xml");
    if (!IsSafeFileNamePart(suffix)) {
        Report = kNotDone + fileName + kUnsafeName;
        return;
    }
    const QString requestId = QFileInfo(fileName).fileName().chopped(4);
    struct CloseSets {
        Core::TDM &dm;
        ~CloseSets() {
            dm.dsELNEdit.Close();
            dm.dsELNTreats.Close();
        }
    } closeSets{m_dm};
    openCertificate(CertificateId);
    const QString text = EnvelopeText20(m_dm, requestId, EnvelopeHosts::fromSettings());
    if (text.isEmpty()) {
        Report = kNotDone + fileName + QStringLiteral(" Поля освобождения от работы должны быть заполнены! ");
        return;
    }
    const QByteArray canonical = Exchange::Services::CanonicalizeXml(text);
    // Parsed before it is saved: a document that does not read back is never written.
    Platform::Xml::readXml(canonical);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(canonical) != canonical.size() || !file.commit())
        throw Platform::Db::Error(QStringLiteral("Не удалось записать файл ") + fileName + QStringLiteral(": ") +
                                  file.errorString());
    Report = kDone + fileName;
}

void TfrmELNJournal::actCopyToHLExecute() {
    DataSet &ds = m_dm.dsELNJournal;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const std::vector<int> rows = grHLTWv->selectedRecords();
    int copied = 0, refused = 0;
    {
        ProgressHider hider{*this};
        const Platform::Db::Field &number = ds.FieldByName(QStringLiteral("NUMBER"));
        const Platform::Db::Field &snils = ds.FieldByName(QStringLiteral("SNILS"));
        const Platform::Db::Field &id = ds.FieldByName(QStringLiteral("ID"));
        const Platform::Db::Field &status = ds.FieldByName(QStringLiteral("ID_STATUS"));
        for (size_t i = 0; i < rows.size(); ++i) {
            ShowProgress(progressOf(i, rows.size()));
            const int row = rows[i];
            // Still being worked on by the medical organisation: "020", "040", "050".
            if (const int s = status.valueAt(row).toInt(); s == 7 || s == 9 || s == 10) {
                ++refused;
                continue;
            }
            CopyCertificateToHL(number.valueAt(row).toString(), snils.valueAt(row).toString(),
                                id.valueAt(row).toString());
            ++copied;
        }
    }
    if (m_dm.dsHL.isActive()) {
        m_dm.dsHL.Close();
        m_dm.dsHL.Open();
    }
    const QString done = QString::number(copied) + QStringLiteral(" ЭЛН скопировано в Подготовку реестров ЛН.");
    QString message;
    if (copied >= 1 && refused == 0)
        message = done;
    else if (copied >= 1)
        message = done + QStringLiteral("\n\r") + QString::number(refused) +
                  QStringLiteral(" ЭЛН не могут быть скопированы в Подготовку реестров ЛН, т.к. имеют один из следующих "
                                 "статусов: 020, 040, 050.");
    else if (refused >= 1)
        message = QString::number(refused) +
                  QStringLiteral(" Нет оснований производить формирование реестра для назначения и выплаты пособий, т.к. "
                                 "ЭЛН находится на статусе , 020, 040, 050.");
    if (!message.isEmpty())
        Platform::Ui::ShowMessageBox(message, QCoreApplication::applicationName(), Mb::Ok);
}

void TfrmELNJournal::CopyCertificateToHL(const QString &Number, const QString &Snils, const QString &CertificateId) {
    SickLeave::CopyCertificateToHL(m_dm, Number, Snils, CertificateId);
}

bool TfrmELNJournal::IsActionEnabled(quint8 code) {
    using namespace Platform::Ui::DataSetCommand;
    switch (code) {
    case Insert:
    case Post:
    case Cancel: return false;
    // The grid itself deletes and edits nothing; the journal's commands need a focused row.
    case Delete: return grHLTWv->focusedRow() >= 0;
    case Edit: return m_windows.hasWindow(WindowKind::frmELNEdit) && grHLTWv->focusedRow() >= 0;
    default: return Platform::Ui::IsGridActionEnabled(grHLTWv, code);
    }
}

void TfrmELNJournal::ExecuteAction(quint8 code) {
    using namespace Platform::Ui::DataSetCommand;
    switch (code) {
    case Insert:
    case Post:
    case Cancel: break;
    case Delete: m_dm.dsELNJournal.Delete(); break;
    case Edit: actEditHLExecute(); break;
    default: Platform::Ui::ExecuteGridAction(grHLTWv, code); break;
    }
}

void registerElnJournalWindow(Core::TDM &dm, Core::WindowRegistry &registry) {
    setupElnDataSets(dm);
    registry.registerWindow(WindowKind::frmELNJournal,
                            [&dm, &registry](int) -> QWidget * { return new TfrmELNJournal(dm, registry); });
}

} // namespace SickLeave
