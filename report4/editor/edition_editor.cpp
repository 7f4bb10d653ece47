#include "edition_editor.h"

#include <core/data/main_data_module.h>
#include <core/data/report_figures.h>
#include <core/data/run_state.h>
#include <report4/common/report_error.h>
#include <platform/db/data_set.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>

namespace Report4::Editor {

using Common::ReportDataSet;

QVariant checkerValue(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return QVariant::fromValue(nullptr);
    return value;
}

TEditionEditor::TEditionEditor(Core::TDM &dm, Core::WindowRegistry *windows, Core::WindowKind kind, QString formName,
                               QWidget *parent)
    : QWidget(parent), m_dm(dm), m_windows(windows), m_kind(kind), m_formName(std::move(formName)) {
    setObjectName(m_formName);
    logRC = new QPlainTextEdit(this);
    logRC->setObjectName(QStringLiteral("logRC"));
    logRC->setReadOnly(true);
    actCheckRC = new QAction(QStringLiteral("Проверить КС"), this);
    actCheckRC->setObjectName(QStringLiteral("actCheckRC"));
    Platform::Ui::onTriggered(actCheckRC, this, [this] { CheckAllRows(); });
    actPostF4 = new QAction(QStringLiteral("Сохранить"), this);
    actPostF4->setObjectName(QStringLiteral("actPostF4"));
    actPostF4->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actPostF4->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actPostF4);
    Platform::Ui::onTriggered(actPostF4, this, [this] {
        if (m_dm.dsF4Edit.isEditing())
            m_dm.dsF4Edit.Post();
    });
}

TEditionEditor::~TEditionEditor() = default;

Platform::Ui::RowStyle TEditionEditor::blueTextStyle() { return {QColor(0, 0, 174), QColor()}; }
Platform::Ui::RowStyle TEditionEditor::redStyle() { return {QColor(), QColor(255, 164, 164)}; }

void TEditionEditor::initChecks(const std::vector<RuleRows> &rules, Common::MapEdition edition) {
    const Common::F4Map &map = Common::F4Map::forEdition(edition);
    IRowMarks &marks = *this;
    IRuleEvaluator &evaluator = *this;
    m_checks = std::make_unique<TRowChecks>(marks, evaluator, map, resolveRules(rules, map));
}

void TEditionEditor::addGrid(Platform::Ui::DbVerticalGrid *grid) {
    m_grids.push_back(grid);
    connect(grid, &Platform::Ui::DbVerticalGrid::editValueChanged, this, [this](const QString &row) {
        Platform::Ui::RunShowingErrors([this, row] { vgrInsurePaymentsEdited(row); });
    });
}

void TEditionEditor::addDetailGrid(ReportDataSet ds, Platform::Ui::DbGrid *grid) { m_detailGrids.emplace_back(ds, grid); }

void TEditionEditor::vgrInsurePaymentsEdited(const QString &row) {
    const QString found = findEditorRow(row);
    if (!found.isEmpty() && m_checks)
        m_checks->RowChanged(found);
}

void TEditionEditor::AllLogicRelat(const QString &row) {
    if (m_checks)
        m_checks->AllLogicRelat(row);
}

void TEditionEditor::CheckRows(const QStringList &rowNames) {
    if (m_checks)
        m_checks->CheckRows(rowNames);
}

void TEditionEditor::CheckAllRows() {
    if (!m_checks)
        return;
    FCheckingAll = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{FCheckingAll};
    m_checks->CheckAllRows();
}

void TEditionEditor::CheckRowRule(const QString &row, int ruleId, const QStringList &rowNames) {
    if (!m_checks)
        return;
    m_checks->relatedRows().clear();
    m_checks->CheckRowRule(row, ruleId, rowNames);
}

QString TEditionEditor::HintShow(const QString &row, int ruleId, bool keepHint) {
    return m_checks ? m_checks->HintShow(row, ruleId, keepHint) : QString();
}

Platform::Ui::DbVerticalGrid *TEditionEditor::gridOfRow(const QString &name) const {
    for (Platform::Ui::DbVerticalGrid *g : m_grids)
        if (!g->rowNamed(name).isEmpty() && !g->isCategory(name))
            return g;
    return nullptr;
}

bool TEditionEditor::IsReadOnlyRow(const QString &row) const {
    const Platform::Ui::DbVerticalGrid *g = gridOfRow(row);
    return g && !g->isRowFocusable(row);
}

bool TEditionEditor::IsActionEnabled(quint8 code) {
    using namespace Platform::Ui::DataSetCommand;
    switch (code) {
    case Post:
    case Cancel: return m_dm.dsF4Edit.isEditing();
    case Refresh: return true;
    default: return false;
    }
}

void TEditionEditor::ExecuteAction(quint8 code) {
    using namespace Platform::Ui::DataSetCommand;
    Platform::Db::DataSet &ds = m_dm.dsF4Edit;
    switch (code) {
    case Post:
        if (ds.isEditing())
            ds.Post();
        break;
    case Cancel:
        if (ds.isEditing())
            ds.Cancel();
        break;
    case Refresh:
        if (ds.isActive())
            ds.Refresh();
        break;
    default: break;
    }
}

void TEditionEditor::closeEvent(QCloseEvent *event) {
    Platform::Db::DataSet &ds = m_dm.dsF4Edit;
    // A refused post keeps the window and what was typed, for the user to mend or cancel.
    if (ds.isEditing() && !Platform::Ui::RunShowingErrors([&ds] { ds.Post(); })) {
        event->ignore();
        return;
    }
    Platform::Ui::TryCommit(m_dm.Transact, false);
    FClosing = true;
    FormClose();
    Platform::Ui::TryCommit(m_dm.Transact, false);
    if (m_dm.dsF4Edit.isActive())
        m_dm.dsF4Edit.Close();
    if (m_dm.dsF4Prev.isActive())
        m_dm.dsF4Prev.Close();
    Platform::Ui::RunShowingErrors([this] {
        if (m_dm.dsF4.isActive())
            m_dm.dsF4.Refresh();
    });
    Platform::Ui::storeLayout(m_formName, *this);
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_windows && m_windows->instance(m_kind) == this)
        m_windows->setInstance(m_kind, nullptr);
    QWidget::closeEvent(event);
}

// Rows and marks.

QStringList TEditionEditor::editorRowNames() const {
    QStringList names;
    for (const Platform::Ui::DbVerticalGrid *g : m_grids)
        names << g->rowNames();
    return names;
}

QString TEditionEditor::findEditorRow(const QString &name) const {
    const Platform::Ui::DbVerticalGrid *g = gridOfRow(name);
    return g ? g->rowNamed(name) : QString();
}

QString TEditionEditor::rowHint(const QString &row) const {
    const Platform::Ui::DbVerticalGrid *g = gridOfRow(row);
    return g ? g->rowHint(row) : QString();
}

void TEditionEditor::setRowHint(const QString &row, const QString &hint) {
    if (Platform::Ui::DbVerticalGrid *g = gridOfRow(row))
        g->setRowHint(row, hint);
}

void TEditionEditor::setRowMark(const QString &row, RowMark mark) {
    Platform::Ui::DbVerticalGrid *g = gridOfRow(row);
    if (!g)
        return;
    switch (mark) {
    case RowMark::Broken: g->setRowStyle(row, redStyle()); break;
    case RowMark::ReadOnly: g->setRowStyle(row, blueTextStyle()); break;
    case RowMark::Normal: g->setRowStyle(row, {}); break;
    }
}

QString TEditionEditor::logText() const { return logRC->toPlainText().replace(u'\n', QStringLiteral("\r\n")); }

void TEditionEditor::setLogText(const QString &text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    logRC->setPlainText(plain);
}

void TEditionEditor::appendLogLine(const QString &line) {
    if (logRC->document()->isEmpty())
        logRC->setPlainText(line);
    else
        logRC->appendPlainText(line);
}

void TEditionEditor::clearLog() { logRC->clear(); }

void TEditionEditor::setDetailControlsEnabled(bool enabled) {
    for (Platform::Db::DataSet *ds : {&m_dm.dsPayment72, &m_dm.dsF4Dogov}) {
        if (enabled)
            ds->EnableControls();
        else
            ds->DisableControls();
    }
}

void TEditionEditor::setCheckCommandEnabled(bool enabled) { actCheckRC->setEnabled(enabled); }

void TEditionEditor::setBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_busy;
    } else if (m_busy > 0) {
        --m_busy;
        QApplication::restoreOverrideCursor();
    }
}

void TEditionEditor::showCheckError(const QString &text) {
    Platform::Ui::ShowMessageBox(text, QString(), Platform::Ui::Mb::Ok);
}

// The checker's view of the report.

Platform::Db::DataSet &TEditionEditor::dataSet(ReportDataSet ds) const {
    switch (ds) {
    case ReportDataSet::Edit: return m_dm.dsF4Edit;
    case ReportDataSet::Prev: return m_dm.dsF4Prev;
    case ReportDataSet::InOst: return m_dm.dsInOst;
    case ReportDataSet::Dogov: return m_dm.dsF4Dogov;
    case ReportDataSet::Decode: return m_dm.dsF4DECODE;
    case ReportDataSet::Patent: return m_dm.dsPatent;
    case ReportDataSet::Invalid: return m_dm.dsInvalid;
    }
    return m_dm.dsF4Edit;
}

int TEditionEditor::reportYear() const { return Core::ReportYear; }
int TEditionEditor::reportQuarter() const { return Core::ReportQuarter; }
bool TEditionEditor::isEditing() const { return m_dm.dsF4Edit.isEditing(); }
void TEditionEditor::postEdit() { m_dm.dsF4Edit.Post(); }

bool TEditionEditor::hasDataSet(ReportDataSet) const { return true; }

QVariant TEditionEditor::fieldValue(ReportDataSet ds, QStringView field) const {
    try {
        return checkerValue(dataSet(ds).FieldByName(field.toString()).value());
    } catch (const Platform::Db::Error &e) {
        throw Common::ReportError(e.message());
    }
}

QVariant TEditionEditor::fieldValueAt(ReportDataSet ds, int index) const {
    const Platform::Db::DataSet &d = dataSet(ds);
    if (index < 0 || index >= d.fieldCount())
        return {};
    return checkerValue(d.field(index).value());
}

bool TEditionEditor::isOpen(ReportDataSet ds) const { return dataSet(ds).isActive(); }
void TEditionEditor::open(ReportDataSet ds) { dataSet(ds).Open(); }
int TEditionEditor::rowCount(ReportDataSet ds) const { return dataSet(ds).isActive() ? dataSet(ds).RecordCount() : 0; }
int TEditionEditor::currentRow(ReportDataSet ds) const { return dataSet(ds).currentRow(); }

void TEditionEditor::setCurrentRow(ReportDataSet ds, int row) {
    Platform::Db::DataSet &d = dataSet(ds);
    if (!d.isActive() || d.isEmpty())
        return;
    if (row >= d.RecordCount())
        d.Last();
    else
        d.setRecNo(std::max(row, 0) + 1);
}

void TEditionEditor::setControlsEnabled(ReportDataSet ds, bool enabled) {
    if (enabled)
        dataSet(ds).EnableControls();
    else
        dataSet(ds).DisableControls();
}

Common::EditorRow TEditionEditor::editorRow(QStringView name) const {
    const QString n = name.toString();
    const Platform::Ui::DbVerticalGrid *g = gridOfRow(n);
    if (!g) {
        // A component of another kind under that name (a grid, a page) is no row.
        if (findChild<QObject *>(n))
            return {Common::EditorRow::Kind::OtherComponent, {}};
        return {};
    }
    return {Common::EditorRow::Kind::DataRow, checkerValue(g->rowValue(n))};
}

QVariant TEditionEditor::rowValue(const QString &row) const {
    const Platform::Ui::DbVerticalGrid *g = gridOfRow(row);
    return g ? g->rowValue(row) : QVariant();
}

QString TEditionEditor::detailHint(ReportDataSet ds) const {
    for (const auto &[set, grid] : m_detailGrids)
        if (set == ds)
            return grid->toolTip();
    return {};
}

void TEditionEditor::setDetailHint(ReportDataSet ds, const QString &hint) {
    for (const auto &[set, grid] : m_detailGrids)
        if (set == ds)
            grid->setToolTip(hint);
}

void TEditionEditor::setDetailFooterMark(ReportDataSet ds, bool broken) {
    for (const auto &[set, grid] : m_detailGrids)
        if (set == ds && grid->footer()) {
            // Red as the broken rows are; an unmarked footer keeps the grid's own look.
            grid->footer()->setStyleSheet(broken ? QStringLiteral("background-color: rgb(255, 0, 0);") : QString());
        }
}

QVariant TEditionEditor::footerSummary(ReportDataSet ds, int index) {
    for (const auto &[set, grid] : m_detailGrids)
        if (set == ds)
            return grid->footerSummaryValue(index);
    return {};
}

QStringList *TEditionEditor::relatedRows() { return m_checks ? &m_checks->relatedRows() : nullptr; }

QVariant TEditionEditor::skeInfo(int reportId, QStringView okved, int kind) {
    return Core::GetSkeInfo(m_dm.Transact, reportId, okved.toString(), kind);
}

int TEditionEditor::okvedFlagged(QStringView code) {
    Platform::Ui::TReadQuery q(QStringLiteral("select first 1 1 res from kl_okved where code = :code and flag = 1"),
                               m_dm.Transact, false, false);
    q.query().setParam(QStringLiteral("code"), code.toString());
    q.query().execute();
    const QVariant res = q.FieldValue(QStringLiteral("RES"));
    return res.isValid() && !res.isNull() && res.toInt() == 1 ? 1 : 0;
}

} // namespace Report4::Editor
