#include "edition_editor.h"

#include <core/data/main_data_module.h>
#include <core/data/report_figures.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_window.h>
#include <report4/common/report_error.h>
#include <report4xml/core/report_export.h>
#include <platform/db/data_set.h>
#include <platform/text/codepage.h>
#include <platform/text/delphi_format.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <utility>

namespace Report4::Editor {

using Common::ReportDataSet;

namespace {

using Platform::Db::DataSet;

const QString kNotGiven = QStringLiteral(" Не указан ");

WindowChecker &windowChecker() {
    static WindowChecker checker;
    return checker;
}

} // namespace

void registerWindowChecker(WindowChecker checker) { windowChecker() = std::move(checker); }
bool hasWindowChecker() { return bool(windowChecker()); }

QVariant checkerValue(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return QVariant::fromValue(nullptr);
    return value;
}

TEditionEditor::TEditionEditor(Core::TDM &dm, Core::WindowRegistry *windows, Core::WindowKind kind, QString formName,
                               QWidget *parent)
    : QWidget(parent), dsYesNo(dm.TransactionLup, QStringLiteral("dsYesNo")),
      dsPriznak(dm.TransactionLup, QStringLiteral("dsPriznak")), dsCountres(dm.TransactionLup, QStringLiteral("dsCountres")),
      m_dm(dm), m_windows(windows), m_kind(kind), m_formName(std::move(formName)) {
    setObjectName(m_formName);
    dsYesNo.SelectSQL = QStringLiteral("select 0 id, cast('Нет' as varchar(10)) name from rdb$database union all "
                                       "select 1, cast('Да' as varchar(10)) from rdb$database");
    dsPriznak.SelectSQL = QStringLiteral(
        "select 1 id, cast('[1] Страхователь' as varchar(60)) name from rdb$database union all "
        "select 2, cast('[2] Уполномоченный представитель' as varchar(60)) from rdb$database union all "
        "select 3, cast('[3] Правопреемник' as varchar(60)) from rdb$database");
    dsCountres.SelectSQL = QStringLiteral("select * from KL_COUNTRYS order by SHORT_NAME");
    // The caption follows the fields it is made of.
    m_captionSource.setDataSet(&m_dm.dsF4Edit);
    m_captionSource.OnDataChange = [this](Platform::Db::DataSource &, Platform::Db::Field *field) {
        if (!field || field->name().compare(u"YEAR_NUM", Qt::CaseInsensitive) == 0
            || field->name().compare(u"VREG_NUM", Qt::CaseInsensitive) == 0
            || field->name().compare(u"VNAME", Qt::CaseInsensitive) == 0)
            setWindowTitle(MakeEditorCaption());
    };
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
    // On no menu, toolbar or shortcut: run by name (tests and support).
    actEqF4 = new QAction(QStringLiteral("Проверка формы"), this);
    actEqF4->setObjectName(QStringLiteral("actEqF4"));
    actEqF4->setEnabled(hasWindowChecker());
    Platform::Ui::onTriggered(actEqF4, this, [this] { actEqF4Execute(); });
    Platform::Ui::onTriggered(actPostF4, this, [this] {
        if (m_dm.dsF4Edit.isEditing())
            m_dm.dsF4Edit.Post();
    });
}

TEditionEditor::~TEditionEditor() {
    if (!m_sumGrids.empty())
        qApp->removeEventFilter(this);
}

void TEditionEditor::filterSumKeys(Platform::Ui::DbGrid *grid, const QStringList &fields) {
    if (m_sumGrids.empty())
        qApp->installEventFilter(this);
    m_sumGrids.emplace_back(grid, fields);
}

bool TEditionEditor::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || m_sumGrids.empty())
        return QWidget::eventFilter(watched, event);
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target)
        return false;
    for (const auto &[grid, fields] : m_sumGrids) {
        if (target != grid && !grid->isAncestorOf(target))
            continue;
        const QModelIndex current = grid->currentIndex();
        const Platform::Db::DataSet *ds = grid->dataSet();
        const Platform::Db::Field *f = current.isValid() ? grid->dataSetModel()->fieldOfColumn(current.column()) : nullptr;
        if (!ds || !f || !fields.contains(f->name(), Qt::CaseInsensitive))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.isEmpty() || key->key() == Qt::Key_Backspace || !text[0].isPrint())
            return false; // navigation and editing keys pass
        const QChar c = text[0];
        if (c.isDigit() && c.unicode() < 128)
            return false;
        if (!QStringView(u",./?юЮбБ").contains(c))
            return true; // dropped
        const QString separator(Platform::Text::DecimalSeparator());
        if (text == separator)
            return false;
        QKeyEvent replaced(QEvent::KeyPress, 0, key->modifiers(), separator);
        QApplication::sendEvent(watched, &replaced);
        return true;
    }
    return false;
}

void TEditionEditor::actEqF4Execute() {
    const WindowChecker checker = windowChecker();
    if (!checker)
        return;
    const QStringList messages = checker(*this);
    QFile file(QDir::current().filePath(QStringLiteral("eqf4.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Common::ReportError(QStringLiteral("Не удалось записать файл ") + file.fileName());
    for (const QString &line : messages)
        file.write(Platform::Text::toCp1251(QString(line + QStringLiteral("\r\n"))));
}

QString TEditionEditor::MakeEditorCaption() const {
    const Platform::Db::DataSet &ds = m_dm.dsF4Edit;
    const auto text = [&ds](const char *f) {
        const Platform::Db::Field *field = ds.isActive() ? ds.findField(QString::fromLatin1(f)) : nullptr;
        return field ? field->text() : QString();
    };
    QString quarter;
    switch (Core::ReportQuarter) {
    case 1: quarter = QStringLiteral("1-й квартал, "); break;
    case 2: quarter = QStringLiteral("полугодие, "); break;
    case 3: quarter = QStringLiteral("3-й квартал, "); break;
    default: break;
    }
    return text("YEAR_NUM") + QStringLiteral(" г., ") + quarter + QStringLiteral("рег. н. ") + text("VREG_NUM") +
        QStringLiteral(", ") + text("VNAME");
}

QString TEditionEditor::printFileName() const {
    const Platform::Db::DataSet &ds = m_dm.dsF4Edit;
    const auto text = [&ds](const char *f) {
        const Platform::Db::Field *field = ds.isActive() ? ds.findField(QString::fromLatin1(f)) : nullptr;
        return field ? field->value().toString().trimmed() : QString();
    };
    // As the report file: the additional number before 2015 when there is one, else the
    // registration number.
    const QString dop = text("VDOP_NUM");
    const QString number = !dop.isEmpty() && Core::ReportYear < 2015 ? dop : text("VREG_NUM");
    QString name = Report4Xml::Core::proposedFileName(number, Core::ReportYear,
                                                      Report4Xml::Core::monthCode(Core::ReportQuarter));
    name.chop(4); // ".xml"
    return name + QStringLiteral(".pdf");
}

void TEditionEditor::FormActivate() {
    Core::TfrmMainVelgor *w = Core::frmMainVelgor;
    if (!w)
        return;
    QList<Core::SharedButtonState> states{{w->dxBarLargeButtonExportXML, nullptr, false},
                                          {w->dxBarLargeButtonPrint, nullptr, false}};
    if (Core::DMm)
        states << Core::SharedButtonState{w->dxBarLargeButtonExpand, Core::DMm->actExpandEditF4, true}
               << Core::SharedButtonState{w->dxBarLargeButtonCollapse, Core::DMm->actCollapseEditF4, true};
    Core::TfrmMainVelgor::ApplySharedButtons(states);
    // The main window's "Выгрузить в XML Ф-4" runs this editor's report file command.
    if (m_createXml)
        w->dxBarLargeButtonExportXMLF4->bind(m_createXml);
}

void TEditionEditor::FormDeactivate() {
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor)
        Core::TfrmMainVelgor::ApplySharedButtons(
            {{w->dxBarLargeButtonExportXML, nullptr, false}, {w->dxBarLargeButtonPrint, nullptr, false}});
}

bool TEditionEditor::activateOnTitle(QTabWidget *pages, QWidget *title) {
    if (FClosing)
        return false;
    pages->setCurrentIndex(0);
    if (!m_dm.dsF4Edit.isActive())
        return false;
    refreshReportFigures();
    title->setFocus();
    TEditionEditor::FormActivate();
    return true;
}

void TEditionEditor::refreshReportFigures() {
    Platform::Db::DataSet &f4 = m_dm.dsF4Edit;
    Platform::Ui::RunShowingErrors([&f4] {
        if (f4.isActive() && !f4.isEmpty() && !f4.isEditing())
            f4.RefreshRecord();
    });
}

void TEditionEditor::releaseSharedButtons() {
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor)
        Core::TfrmMainVelgor::ApplySharedButtons({{w->dxBarLargeButtonExpand, nullptr, false},
                                                  {w->dxBarLargeButtonCollapse, nullptr, false},
                                                  {w->dxBarLargeButtonExportXML, nullptr, false},
                                                  {w->dxBarLargeButtonPrint, nullptr, false},
                                                  {w->dxBarLargeButtonDelAll, nullptr, false, 0},
                                                  {w->dxBarLargeButtonTo, nullptr, false, 0},
                                                  {w->dxBarLargeButtonFrom, nullptr, false, 0}});
}

void TEditionEditor::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    for (QWidget *child : findChildren<QWidget *>())
        child->setToolTipDuration(10000);
    setToolTipDuration(10000);
    if (!m_firstShown && !event->spontaneous()) {
        m_firstShown = true;
        Platform::Ui::RunShowingErrors([this] { FormFirstShown(); });
    }
}

void TEditionEditor::openTitleLookups() {
    Platform::Ui::RunShowingErrors([this] {
        dsYesNo.Close();
        dsYesNo.Open();
        dsPriznak.Close();
        dsPriznak.Open();
    });
}

void TEditionEditor::fitFirstSize() {
    QSize wanted = sizeHint().expandedTo(minimumSizeHint());
    // The tallest grid with its captions and values side by side, below the tool bar and tabs.
    for (Platform::Ui::DbVerticalGrid *g : m_grids) {
        const int values = std::max(g->header()->sectionSize(1), 250);
        const int width = g->header()->sectionSize(0) + values + g->verticalScrollBar()->sizeHint().width() +
            2 * g->frameWidth() + 40;
        int rows = 0;
        for (const QString &name : g->rowNames())
            if (g->isRowVisible(name))
                ++rows;
        const int height = rows * (g->fontMetrics().height() + 8) + 2 * g->frameWidth() + 120;
        wanted = wanted.expandedTo(QSize(width, height));
    }
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
}

Platform::Ui::RowStyle TEditionEditor::blueTextStyle() { return {QColor(0, 0, 174), QColor(), false}; }
Platform::Ui::RowStyle TEditionEditor::redStyle() { return {QColor(), QColor(255, 164, 164), false}; }

namespace {

// What tells one edition's rule table from another: every rule's id, step, places, message and
// row provider. A rule table resolves through its (unchanging) cell map to the same rows every
// time, so each is resolved once.
QByteArray ruleTableKey(const std::vector<RuleRows> &rules, Common::MapEdition edition) {
    QByteArray key;
    const auto add = [&key](const auto &v) { key.append(reinterpret_cast<const char *>(&v), sizeof v); };
    const auto addText = [&key](const char16_t *t) {
        if (t)
            key.append(reinterpret_cast<const char *>(t), qsizetype(std::char_traits<char16_t>::length(t) + 1) * 2);
        else
            key.append("\xff\xff", 2);
    };
    add(edition);
    for (const RuleRows &r : rules) {
        add(r.ruleId);
        add(r.step);
        add(r.failsWhen);
        add(r.rowsProvider);
        addText(r.message);
        add(r.places.size());
        for (const RulePlace &p : r.places) {
            add(p.table);
            add(p.row);
            addText(p.column);
            addText(p.rowName);
        }
    }
    return key;
}

} // namespace

void TEditionEditor::initChecks(const std::vector<RuleRows> &rules, Common::MapEdition edition) {
    const Common::F4Map &map = Common::F4Map::forEdition(edition);
    IRowMarks &marks = *this;
    IRuleEvaluator &evaluator = *this;
    static QHash<QByteArray, std::vector<ResolvedRule>> resolved;
    const QByteArray key = ruleTableKey(rules, edition);
    auto it = resolved.find(key);
    if (it == resolved.end())
        it = resolved.insert(key, resolveRules(rules, map));
    m_checks = std::make_unique<TRowChecks>(marks, evaluator, map, *it);
}

void TEditionEditor::addGrid(Platform::Ui::DbVerticalGrid *grid) {
    m_grids.push_back(grid);
    m_gridOfRow.clear(); // a name may stand on a grid before it
    m_indexedRows = -1;
    connect(grid, &Platform::Ui::DbVerticalGrid::editValueChanged, this, [this](const QString &row) {
        Platform::Ui::RunShowingErrors([this, row] { vgrInsurePaymentsEdited(row); });
    });
}

void TEditionEditor::addDetailGrid(ReportDataSet ds, Platform::Ui::DbGrid *grid) {
    m_detailGrids.emplace_back(ds, grid);
    addDetailGrid(grid);
}

void TEditionEditor::addDetailGrid(Platform::Ui::DbGrid *grid) { grid->setNewItemRow(true); }

void TEditionEditor::hideColumns(Platform::Ui::DbGrid *grid, const QStringList &fields) {
    const auto apply = [grid, fields] {
        Platform::Ui::DataSetModel *model = grid->dataSetModel();
        for (int c = 0; c < model->columnCount(); ++c) {
            const Platform::Db::Field *f = model->fieldOfColumn(c);
            if (f && fields.contains(f->name(), Qt::CaseInsensitive))
                grid->setColumnHidden(c, true);
        }
    };
    apply();
    QObject::connect(grid->dataSetModel(), &QAbstractItemModel::modelReset, grid, apply);
    QObject::connect(grid->dataSetModel(), &QAbstractItemModel::columnsInserted, grid, apply);
}

void TEditionEditor::showOnlyColumns(Platform::Ui::DbGrid *grid, const QStringList &shown) {
    QStringList hidden{QStringLiteral("ID"), QStringLiteral("ID_F4"), QStringLiteral("ID_TABLE_PAY_ORDER")};
    const Platform::Db::DataSet *ds = grid->dataSet();
    for (int i = 0; ds && i < ds->fieldCount(); ++i)
        if (!shown.contains(ds->field(i).name(), Qt::CaseInsensitive))
            hidden << ds->field(i).name();
    hideColumns(grid, hidden);
}

void TEditionEditor::captionColumns(Platform::Ui::DbGrid *grid,
                                    std::initializer_list<std::pair<const char *, const char16_t *>> captions,
                                    bool overLabels) {
    std::vector<std::pair<QString, QString>> list;
    for (const auto &[field, caption] : captions)
        list.emplace_back(QLatin1String(field), QString::fromUtf16(caption));
    const auto apply = [grid, list, overLabels] {
        Platform::Ui::DataSetModel *model = grid->dataSetModel();
        // The footer names its sums by the captions: it is made once, with every caption set.
        struct Hold {
            Platform::Ui::DbGrid *grid;
            bool held = false;
            void operator()() {
                if (!std::exchange(held, true))
                    grid->holdFooter(true);
            }
            ~Hold() {
                if (held)
                    grid->holdFooter(false);
            }
        } hold{grid};
        for (int c = 0; c < model->columnCount(); ++c) {
            const Platform::Db::Field *f = model->fieldOfColumn(c);
            if (!f || (!overLabels && f->displayLabel().compare(f->name(), Qt::CaseInsensitive) != 0))
                continue;
            for (const auto &[field, caption] : list)
                if (f->name().compare(field, Qt::CaseInsensitive) == 0) {
                    hold();
                    model->setHeaderData(c, Qt::Horizontal, caption);
                }
        }
    };
    apply();
    QObject::connect(grid->dataSetModel(), &QAbstractItemModel::modelReset, grid, apply);
    QObject::connect(grid->dataSetModel(), &QAbstractItemModel::columnsInserted, grid, apply);
}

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
    if (Platform::Ui::DbVerticalGrid *known = m_gridOfRow.value(name))
        return known;
    qsizetype rows = 0;
    for (const Platform::Ui::DbVerticalGrid *g : m_grids)
        rows += g->rowNames().size();
    if (rows != m_indexedRows) {
        // Each row name in upper case, on the first grid where it is a row and not a category.
        m_rowIndex.clear();
        for (Platform::Ui::DbVerticalGrid *g : m_grids)
            for (const QString &row : g->rowNames())
                if (const QString upper = row.toUpper(); !m_rowIndex.contains(upper) && !g->isCategory(row))
                    m_rowIndex.insert(upper, g);
        m_indexedRows = rows;
    }
    Platform::Ui::DbVerticalGrid *g = m_rowIndex.value(name.toUpper());
    if (g)
        m_gridOfRow.insert(name, g);
    return g;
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
    if (ds.isEditing() && m_askSaveOnClose) {
        const int answer = Platform::Ui::ShowMessageBox(QStringLiteral("Данные были изменены. Сохранить данные?"),
                                                        QStringLiteral("Внимание"),
                                                        Platform::Ui::Mb::YesNo | Platform::Ui::Mb::IconQuestion);
        if (answer != Platform::Ui::Id::Yes)
            Platform::Ui::RunShowingErrors([&ds] { ds.Cancel(); });
    }
    if (ds.isEditing()) {
        // The report row's own commit after a post would roll the row back when the commit
        // fails; here the commit below keeps it instead, so that nothing typed is lost.
        struct KeepAfterPost {
            Platform::Db::DataSet &ds;
            std::function<void(Platform::Db::DataSet &)> afterPost = std::exchange(ds.AfterPost, nullptr);
            ~KeepAfterPost() { ds.AfterPost = std::move(afterPost); }
        } keep{ds};
        // A refused post keeps the window and what was typed, for the user to mend or cancel.
        if (!Platform::Ui::RunShowingErrors([&ds] { ds.Post(); })) {
            event->ignore();
            return;
        }
    }
    // A refused commit (shown by TryCommit) keeps the window and what was posted: nothing is
    // rolled back or closed over it, so the user can mend the data and close again.
    if (!Platform::Ui::TryCommit(m_dm.Transact, false, Platform::Ui::FailedCommit::Keep)) {
        event->ignore();
        return;
    }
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

// The OKVED rows and columns.

void TEditionEditor::setOkvedRows(std::vector<OkvedRow> rows, int year, int quarter) {
    m_okvedRows = std::move(rows);
    for (const OkvedRow &r : m_okvedRows) {
        Platform::Ui::DbVerticalGrid *g = gridOfRow(r.row);
        if (!g)
            continue;
        QStringList captions, hints;
        std::vector<int> shown;
        for (size_t i = 0; i < r.buttons.size(); ++i)
            if (r.buttons[i].shown.holds(year, quarter)) {
                captions << r.buttons[i].caption;
                hints << r.buttons[i].hint;
                shown.push_back(int(i));
            }
        m_okvedButtons.insert(r.row, shown);
        // The code is picked from the classifier, never typed.
        g->setRowReadOnly(r.row, true);
        g->setRowButtons(r.row, captions);
        g->setRowButtonHints(r.row, hints);
        const QString row = r.row;
        g->setRowDisplayText(row, [this, row](const QString &code) -> QString {
            const QString name = m_okvedNames.value(row);
            if (name == u"Коды ОКВЭД")
                return code + kNotGiven;
            return code + QStringLiteral("  ") + name;
        });
        g->setRowButtonHandler(row, [this, row](int index) {
            Platform::Ui::RunShowingErrors([this, row, index] { okvedButtonClick(row, index); });
        });
    }
}

void TEditionEditor::lookUpOkvedNames() {
    DataSet &f4 = m_dm.dsF4Edit;
    for (const OkvedRow &r : m_okvedRows) {
        m_okvedNames.insert(r.row, QString());
        if (!f4.isActive() || f4.isEmpty())
            continue;
        // The table is the edition's own constant; the code goes in as a parameter.
        Platform::Ui::TReadQuery q(QStringLiteral("select first 1 name from ") + r.nameTable + QStringLiteral(" where code = :code"),
                                   m_dm.TransactionLup, false, false);
        q.query().setParam(QStringLiteral("code"), f4.FieldByName(r.field).asString().trimmed());
        q.query().execute();
        const QVariant name = q.FieldValue(QStringLiteral("NAME"));
        if (name.isValid() && !name.isNull())
            m_okvedNames.insert(r.row, name.toString());
    }
    for (const OkvedRow &r : m_okvedRows)
        if (Platform::Ui::DbVerticalGrid *g = gridOfRow(r.row))
            g->reload();
}

bool TEditionEditor::runPicker(Refbooks::Books::TfrmRefOKVED::Edition classifier, QString &code, QString &name) {
    if (pickOkved)
        return pickOkved(code, name);
    Core::PickedId = 0;
    Refbooks::Books::TfrmRefOKVED picker(this, true, classifier);
    picker.setWindowFlag(Qt::Window);
    picker.ShowModal();
    if (Core::PickedId == 0)
        return false;
    code = Core::PickedText;
    name = Core::PickedText2;
    return true;
}

void TEditionEditor::okvedButtonClick(const QString &row, int index) {
    const auto found = std::find_if(m_okvedRows.begin(), m_okvedRows.end(), [&row](const OkvedRow &r) { return r.row == row; });
    if (found == m_okvedRows.end())
        return;
    const OkvedRow &r = *found;
    // Whatever the button did, and also when the picker was closed without a choice.
    struct CheckAfter {
        TEditionEditor &w;
        const OkvedRow &r;
        ~CheckAfter() {
            if (!r.rulesPeriod.holds(w.reportYear(), w.reportQuarter()))
                return;
            Platform::Ui::RunShowingErrors([this] {
                for (size_t i = 0; i < r.rules.size(); ++i) {
                    if (r.hintRules)
                        w.HintShow(r.row, r.rules[i], i > 0);
                    else
                        w.CheckRowRule(r.row, r.rules[i], r.ruleRows);
                }
            });
        }
    } checkAfter{*this, r};
    const std::vector<int> shown = m_okvedButtons.value(row);
    if (index < 0 || index >= int(shown.size()))
        return;
    const OkvedButton &button = r.buttons[size_t(shown[size_t(index)])];
    DataSet &f4 = m_dm.dsF4Edit;
    const auto store = [this, &f4, &r](const QString &code, const QString &name) {
        if (!f4.isActive())
            f4.Open();
        if (!f4.isEditing())
            f4.Edit();
        f4.FieldByName(r.field).setValue(code.isEmpty() ? QVariant() : QVariant(code));
        m_okvedNames.insert(r.row, name);
        f4.Post();
        f4.RefreshRecord();
        if (Platform::Ui::DbVerticalGrid *g = gridOfRow(r.row)) {
            g->closeRowEditor(r.row);
            g->reload();
        }
    };
    if (button.kind == OkvedButton::Kind::Clear) {
        store(QString(), kNotGiven);
        return;
    }
    QString code, name;
    if (runPicker(button.classifier, code, name))
        store(code, name);
}

void TEditionEditor::addDetailOkved(Platform::Ui::DbGrid *grid, const QString &field, bool clearButton,
                                    Refbooks::Books::TfrmRefOKVED::Edition classifier) {
    grid->setColumnButtons(field, clearButton ? QStringList{QStringLiteral("…"), QStringLiteral("×")}
                                              : QStringList{QStringLiteral("…")});
    connect(grid, &Platform::Ui::DbGrid::buttonClicked, this,
            [this, grid, field, classifier](const QString &column, int index) {
                DataSet *ds = grid->dataSet();
                if (!ds || column.compare(field, Qt::CaseInsensitive) != 0)
                    return;
                Platform::Ui::RunShowingErrors([this, ds, field, index, classifier] {
                    if (index == 0)
                        pickDetailOkved(*ds, field, classifier);
                    else
                        clearDetailOkved(*ds, field);
                });
            });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid, field, classifier](const QModelIndex &index) {
        DataSet *ds = grid->dataSet();
        const Platform::Db::Field *f = ds ? grid->dataSetModel()->fieldOfColumn(index.column()) : nullptr;
        if (!f || f->name().compare(field, Qt::CaseInsensitive) != 0)
            return;
        Platform::Ui::RunShowingErrors([this, ds, field, classifier] { pickDetailOkved(*ds, field, classifier); });
    });
}

void TEditionEditor::pickDetailOkved(DataSet &ds, const QString &field, Refbooks::Books::TfrmRefOKVED::Edition classifier) {
    QString code, name;
    if (!runPicker(classifier, code, name))
        return;
    if (!m_dm.dsF4Edit.isActive())
        m_dm.dsF4Edit.Open();
    if (!ds.isEditing())
        ds.Edit();
    ds.FieldByName(field).setValue(code);
}

void TEditionEditor::clearDetailOkved(DataSet &ds, const QString &field) {
    if (!ds.isActive())
        ds.Open();
    if (!ds.isEditing())
        ds.Edit();
    ds.FieldByName(field).clear();
}

// The date of setting, the address, the footer texts.

void TEditionEditor::setDateOfSettingRow(Platform::Ui::DbVerticalGrid *grid, const QString &row) {
    grid->setRowEditor(row, Platform::Ui::RowEditorKind::Date);
    connect(grid, &Platform::Ui::DbVerticalGrid::editValueChanged, this, [this, row](const QString &changed) {
        if (changed == row)
            Platform::Ui::RunShowingErrors([this] { vgrINC_DATEEditPropertiesValidate(); });
    });
}

void TEditionEditor::vgrINC_DATEEditPropertiesValidate() {
    DataSet &f4 = m_dm.dsF4Edit;
    if (!f4.isEditing())
        return;
    const QVariant date = f4.FieldByName(QStringLiteral("INC_DATE")).value();
    Platform::Db::Field &text = f4.FieldByName(QStringLiteral("INC_DATE_STR"));
    // The text is the select's own column; the handler keeps it in step with the date.
    const bool readOnly = text.isReadOnly();
    text.setReadOnly(false);
    text.setValue(date.isValid() && !date.isNull() ? QVariant(date.toDate().toString(QStringLiteral("dd.MM.yyyy")))
                                                   : QVariant(QStringLiteral("-")));
    text.setReadOnly(readOnly);
    // A refused post is shown by the error net and leaves the edit for the user to mend.
    f4.Post();
}

bool TEditionEditor::fillAddressFromInsurer() {
    DataSet &f4 = m_dm.dsF4Edit;
    if (!f4.isActive() || f4.isEmpty() || !f4.FieldByName(QStringLiteral("VCADDR")).asString().isEmpty())
        return false;
    Platform::Ui::TReadQuery q(QStringLiteral("select first 1 a.address from bd_insureds_org o "
                                              "join bd_address a on a.id = o.id_address_juridic "
                                              "where o.reg_num = :reg_num and a.isactual = 1"),
                               m_dm.Transact, false, false);
    q.query().setParam(QStringLiteral("reg_num"), f4.FieldByName(QStringLiteral("VREG_NUM")).asString());
    q.query().execute();
    const QVariant address = q.FieldValue(QStringLiteral("ADDRESS"));
    if (!address.isValid() || address.isNull())
        return false;
    Platform::Ui::TReadQuery update(QStringLiteral("update bd_f4 set vcaddr = :vcaddr where id = :id"), m_dm.Transact,
                                    false, false);
    update.query().setParam(QStringLiteral("vcaddr"), address.toString().left(128));
    update.query().setParam(QStringLiteral("id"), f4.FieldByName(QStringLiteral("ID")).value());
    update.query().execute();
    f4.ReopenLocate(f4.FieldByName(QStringLiteral("ID")).value());
    return true;
}

void TEditionEditor::addFooterTexts(Platform::Ui::DbGrid *grid, std::span<const FooterText> items, std::span<QString> texts) {
    grid->holdFooter(true);
    for (size_t i = 0; i < items.size() && i < texts.size(); ++i) {
        texts[i].clear();
        QString *target = &texts[i];
        const int width = items[i].width;
        grid->addFooterSummary(QString::fromLatin1(items[i].field), items[i].decimals,
                               [target, width](int, QString &text) { *target = text.left(width); });
    }
    grid->holdFooter(false);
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
    for (const auto &[set, grid] : m_detailGrids) {
        Platform::Db::DataSet *ds = grid->dataSet();
        if (!ds)
            continue;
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
void TEditionEditor::postEdit() {
    m_dm.dsF4Edit.Post();
    m_skeInfo.clear(); // the units' figures are read from what is posted
}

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

void TEditionEditor::checkStarted() {
    if (m_checkDepth++ == 0)
        m_skeInfo.clear();
}

void TEditionEditor::checkEnded() {
    if (m_checkDepth > 0 && --m_checkDepth == 0)
        m_skeInfo.clear();
}

QVariant TEditionEditor::skeInfo(int reportId, QStringView okved, int kind) {
    if (m_checkDepth == 0 || kind < 1 || kind > 14)
        return Core::GetSkeInfo(m_dm.Transact, reportId, okved.toString(), kind);
    const QString key = QString::number(reportId) + u'|' + okved;
    auto it = m_skeInfo.find(key);
    if (it == m_skeInfo.end())
        it = m_skeInfo.insert(key, Core::GetSkeInfoKinds(m_dm.Transact, reportId, okved.toString()));
    return (*it)[size_t(kind)];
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
