#include "editor_window_2011.h"

#include "commands_2011.h"
#include "logic_2011.h"
#include "office_export_2011.h"

#include <report4/editor/edition_commands.h>

#include <core/data/main_data_module.h>
#include <report4/editor/edition_commands.h>
#include <core/data/report_data.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_window.h>
#include <platform/ui/data_set_model.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>
#include <report4/ratios/ratios2011/equal_f4_2011.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Report4::Edition2011 {

namespace {

using Platform::Db::DataSet;
using Platform::Ui::DbGrid;
using Platform::Ui::DbVerticalGrid;

// Sets a flag for the life of the scope and clears it at its end, also when the scope throws.
struct FlagScope {
    bool &flag;
    explicit FlagScope(bool &f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

// Shows the busy cursor for the life of the scope.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QWidget *page(QWidget *content, QWidget *below = nullptr) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content, 1);
    if (below)
        l->addWidget(below);
    return w;
}

// A vertical grid above the group of its payment orders, with a splitter between them.
QWidget *paymentPage(QWidget *grid, const QString &group, QToolBar *bar, QWidget *orders) {
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(grid);
    auto *box = new QGroupBox(group);
    auto *l = new QVBoxLayout(box);
    l->addWidget(bar);
    l->addWidget(orders, 1);
    splitter->addWidget(box);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    return splitter;
}

DbGrid *detailGrid(DataSet &ds, const char *name, QWidget *parent) {
    auto *g = new DbGrid(&ds, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

} // namespace

const DetailGridForm &unitGridForm2011() {
    static const DetailGridForm form{
        {"OKVED", "ID_RISC", "RATE_MIS", "RATE_DEC", "RATE_INC", "FOT", "C1", "C2", "C3", "FOTINV", "I1", "I2", "I3",
         "NC", "RECKON"},
        {"FOT", "C1", "C2", "C3", "FOTINV", "I1", "I2", "I3", "NC", "RECKON"},
        {{QString(), {"OKVED", "ID_RISC", "RATE_MIS", "RATE_DEC", "RATE_INC"}},
         {QStringLiteral("Выплаты в пользу работников на которые"), {}},
         {QStringLiteral("Начисляются взносы"), {"FOT", "C1", "C2", "C3", "FOTINV", "I1", "I2", "I3"}, 1},
         {QStringLiteral("Не начисл. взносы"), {"NC"}, 1},
         {QString(), {"RECKON"}}}};
    return form;
}

const DetailGridForm &paymentGridForm2011() {
    static const DetailGridForm form{{"NUM", "DT", "SUM_"}, {"SUM_"}, {}};
    return form;
}

TfrEditF4::TfrEditF4(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent,
                     std::unique_ptr<IEditControl2011> control)
    : TEditionEditor(dm, windows, Core::WindowKind::frEditF4, QStringLiteral("frEditF4"), parent),
      m_choice(std::make_unique<Editor::CheckerChoice>(static_cast<Common::IReportValueSource &>(*this), checkers2011())),
      m_control(control ? std::move(control) : ownControl()) {
    setWindowTitle(QStringLiteral("Редактирование данных формы Ф-4"));
    setAskSaveOnClose(true);
    FCommands = new Editor::TEditionCommands(*this, commandTable2011());
    FCommands->actPrtExcel->setText(QStringLiteral("Печать в Excel"));
    setCreateXmlCommand(FCommands->actCreateXML);
    buildLayout();
    invalidCommands = new TInvalidCsvCommands(*this);
    officeExport = new TOfficeExportCommand(*this);
    for (QTabWidget *t : {pg4KRV, pgSection1})
        connect(t, &QTabWidget::currentChanged, invalidCommands, &TInvalidCsvCommands::actInvalidOutCSVUpdate);
    // Another child window made active disables them; this one made active again enables them.
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor)
        connect(w->MdiArea, &QMdiArea::subWindowActivated, invalidCommands,
                &TInvalidCsvCommands::actInvalidOutCSVUpdate);
    FormCreate();
}

TfrEditF4::~TfrEditF4() = default;

std::unique_ptr<IEditControl2011> TfrEditF4::ownControl() {
    return std::make_unique<TLogicControl2011>(static_cast<Editor::IRowMarks &>(*this),
                                               static_cast<Editor::IRuleEvaluator &>(*this),
                                               static_cast<const Common::IReportValueSource &>(*this));
}

namespace {

QStringList reportFieldNames(Platform::Db::DataSet &ds) {
    QStringList names;
    for (int i = 0; i < ds.fieldCount(); ++i)
        names << ds.field(i).name();
    return names;
}

} // namespace

void TfrEditF4::SetValueLinkCells() {
    fillOfficeCells2011(OfficeEdition::Y2011, dataSheetOrder2011(reportFieldNames(dm().dsF4Edit)), FLinkCells, FCharCells);
}
void TfrEditF4::SetValueLinkCells2012() {
    fillOfficeCells2011(OfficeEdition::Y2012, dataSheetOrder2011(reportFieldNames(dm().dsF4Edit)), FLinkCells, FCharCells);
}
void TfrEditF4::SetValueLinkCells2012kv3() {
    fillOfficeCells2011(OfficeEdition::Y2013Q2, dataSheetOrder2011(reportFieldNames(dm().dsF4Edit)), FLinkCells,
                        FCharCells);
}
void TfrEditF4::SetValueLinkCells2014() {
    fillOfficeCells2011(OfficeEdition::Y2014, dataSheetOrder2011(reportFieldNames(dm().dsF4Edit)), FLinkCells, FCharCells);
}

void TfrEditF4::ExportIntoOO(const Spreadsheet::Sheets::TSSBackEnds &backEnds) {
    ExportReportIntoOffice(this, backEnds, Editor::TEditionCommands::templatePath(QString()),
                           {dm().dsF4Edit, dm().dsInvalid, dm().dsPatent, Core::ReportYear, Core::ReportQuarter,
                            FLinkCells, FCharCells});
}

void TfrEditF4::setControl(std::unique_ptr<IEditControl2011> control) {
    m_control = control ? std::move(control) : ownControl();
}

void TfrEditF4::buildLayout() {
    DataSet &f4 = dm().dsF4Edit;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto makeGrid = [this, &f4](const char16_t *name) {
        auto *g = new DbVerticalGrid(f4, this);
        g->setObjectName(QString::fromUtf16(name));
        g->header()->resizeSection(0, 520);
        return g;
    };
    DbVerticalGrid **grids[] = {&vgr4KRVTitul,    &vgrInsurePayments, &vgrBenefitPayments, &vgrCalculation,
                                &vgrTable4,       &vgrTable41,        &vgrTable4_2012,     &vgrTable41_2012,
                                &vgrTable42_2012, &vgrTable43_2012,   &vgrTable44_2012,    &vgrTable5,
                                &vgrT6,           &vgrT7,             &vgrT8,              &vgrT9,
                                &vgrT10};
    static_assert(std::size(grids) == std::size(kGrids2011));
    for (size_t i = 0; i < std::size(grids); ++i)
        *grids[i] = makeGrid(kGrids2011[i]);

    cxPayment11 = detailGrid(dm().dsPayment11, "cxPayment11", this);
    cxPayment72 = detailGrid(dm().dsPayment72, "cxPayment72", this);
    cxInvalid = detailGrid(dm().dsInvalid, "cxInvalid", this);
    cxPatent = detailGrid(dm().dsPatent, "cxPatent", this);
    cxDecode = detailGrid(dm().dsF4DECODE, "cxDecode", this);
    barPayment11 = FCommands->makePaymentToolBar(this, 0);
    barPayment72 = FCommands->makePaymentToolBar(this, 1);

    pg4KRV = new QTabWidget(this);
    pg4KRV->setObjectName(QStringLiteral("pg4KRV"));
    layout->addWidget(pg4KRV, 1);
    pg4KRV->addTab(page(vgr4KRVTitul), QStringLiteral("Титульный лист (Общие сведения)"));

    pgSection1 = new QTabWidget(this);
    pgSection1->setObjectName(QStringLiteral("pgSection1"));
    pgSection1->addTab(paymentPage(vgrInsurePayments, QStringLiteral("Платёжные поручения (Таблица 1)"), barPayment11,
                                   cxPayment11),
                       QStringLiteral("Таблица 1 "));
    pgSection1->addTab(page(vgrBenefitPayments), QStringLiteral("Таблица 2 "));
    pgSection1->addTab(page(vgrCalculation), QStringLiteral("Таблица 3"));
    pgSection1->addTab(page(cxInvalid), QStringLiteral("Таблица 3.1 (Сведения об инвалидах)"));
    pgSection1->addTab(page(vgrTable4), QStringLiteral("Таблица 4"));
    pgSection1->addTab(page(vgrTable41), QStringLiteral("Таблица 4.1 "));
    pgSection1->addTab(page(vgrTable4_2012), QStringLiteral("Таблица 4"));
    pgSection1->addTab(page(vgrTable41_2012), QStringLiteral("Таблица 4.1"));
    pgSection1->addTab(page(vgrTable42_2012), QStringLiteral("Таблица 4.2"));
    pgSection1->addTab(page(vgrTable43_2012), QStringLiteral("Таблица 4.3"));
    pgSection1->addTab(page(vgrTable44_2012), QStringLiteral("Таблица 4.4"));
    pgSection1->addTab(page(cxPatent), QStringLiteral("Таблица 4.5"));
    pgSection1->addTab(page(vgrTable5), QStringLiteral("Таблица 5 "));
    pg4KRV->addTab(pgSection1, QStringLiteral("Раздел I"));

    pgSection2 = new QTabWidget(this);
    pgSection2->setObjectName(QStringLiteral("pgSection2"));
    pgSection2->addTab(page(vgrT6), QStringLiteral("Таблица 6 "));
    pgSection2->addTab(paymentPage(vgrT7, QStringLiteral("Платёжные поручения (Таблица 7)"), barPayment72, cxPayment72),
                       QStringLiteral("Таблица 7 "));
    pgSection2->addTab(page(vgrT8), QStringLiteral("Таблица 8 "));
    pgSection2->addTab(page(vgrT9), QStringLiteral("Таблица 9"));
    pgSection2->addTab(page(vgrT10), QStringLiteral("Таблица 10"));
    pg4KRV->addTab(pgSection2, QStringLiteral("Раздел II"));

    cxDBIs_budget = new Platform::Ui::DbCheckBox(f4, QStringLiteral("IS_BUDJET"),
                                                QStringLiteral("Частичное финансирование из бюджета"), this);
    cxDBIs_budget->setObjectName(QStringLiteral("cxDBIs_budget"));
    auto *units = new QWidget;
    auto *ul = new QVBoxLayout(units);
    ul->setContentsMargins(0, 0, 0, 0);
    ul->addWidget(cxDBIs_budget);
    ul->addWidget(cxDecode, 1);
    pg4KRV->addTab(units, QStringLiteral("Самостоятельные классификационные единицы"));
    pg4KRV->widget(3)->setObjectName(QStringLiteral("TabSheet6"));

    connect(pg4KRV, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            vgr4KRVTitul->FullExpand();
        Platform::Ui::RunShowingErrors([this] { pg4KRVChange(); });
    });
    for (QTabWidget *pages : {pgSection1, pgSection2})
        connect(pages, &QTabWidget::currentChanged, this,
                [this] { Platform::Ui::RunShowingErrors([this] { RedAllComponent(); }); });
    connect(cxDBIs_budget, &QCheckBox::clicked, this, [this] {
        Platform::Ui::RunShowingErrors([this] { cxDBIs_budgetClick(); });
    });
    connect(vgrT6, &DbVerticalGrid::editValueChanged, this, [this](const QString &row) {
        if (row == u"vgrIS_INV")
            Platform::Ui::RunShowingErrors([this] { vgrIS_INVEditPropertiesChange(); });
    });
    // Enter released in a grid is seen by the window's application-wide key filter (the same one
    // that filters the amount columns; installing it again keeps one).
    qApp->installEventFilter(this);
    for (DbVerticalGrid *g : findChildren<DbVerticalGrid *>()) {
        connect(g, &DbVerticalGrid::focusedRowChanged, this, [this, g](const QString &current, const QString &previous) {
            g->setProperty("focusedRow", current);
            // The rows read afresh after a post keep the focus where it was: no row was left.
            if (previous.isEmpty() || previous == current || FClosing)
                return;
            Platform::Ui::RunShowingErrors([this, g, previous] {
                if (g == vgrT7)
                    vgrT7ItemChanged(previous);
                else
                    vgr4KRVTitulItemChanged(previous);
            });
        });
    }
}

void TfrEditF4::FormCreate() {
    const int year = Core::ReportYear;
    const int quarter = Core::ReportQuarter;
    FClosing = false;
    FShown = false;
    setWindowTitle(MakeEditorCaption());
    FXMLErrors.clear();
    FRelatedRows.clear();
    if (dm().dsF4Edit.isActive() && !dm().dsF4Edit.isEmpty())
        Core::CurrentReportId = dm().dsF4Edit.FieldByName(QStringLiteral("ID")).asInteger();
    if (Periods2011::From2012.holds(year, quarter))
        openTitleLookups();
    // The cell map of the period's form (none before 2011).
    if (const OfficeForm *form = officeForm2011(year, quarter)) {
        switch (form->edition) {
        case OfficeEdition::Y2011: SetValueLinkCells(); break;
        case OfficeEdition::Y2012: SetValueLinkCells2012(); break;
        case OfficeEdition::Y2013Q2: SetValueLinkCells2012kv3(); break;
        case OfficeEdition::Y2014: SetValueLinkCells2014(); break;
        }
    }
    applyLayout(year, quarter);

    for (DbVerticalGrid *g : findChildren<DbVerticalGrid *>())
        addGrid(g);
    setOkvedRows(okvedRows2011(), year, quarter);
    setDateOfSettingRow(vgrT6, QStringLiteral("vgrINC_DATE"));

    // The footers the ratios read by number: the sums of the amounts, then the counts of the
    // persons (or patents) with an end and a start date.
    for (const auto &[grid, set, end, start] :
         {std::tuple{cxInvalid, Common::ReportDataSet::Invalid, "MSEDATEF", "MSEDATE"},
          std::tuple{cxPatent, Common::ReportDataSet::Patent, "PATDATEF", "PATDATE"}}) {
        for (const char *f : {"S", "S1", "S2", "S3"})
            grid->addFooterSummary(QLatin1String(f));
        grid->addFooterCount(QLatin1String(end));
        grid->addFooterCount(QLatin1String(start));
        addDetailGrid(set, grid);
    }
    for (DbGrid *g : {cxPayment11, cxPayment72}) {
        for (const QString &f : paymentGridForm2011().footerSums)
            g->addFooterSummary(f);
        addDetailGrid(g);
    }
    for (const QString &f : unitGridForm2011().footerSums)
        cxDecode->addFooterSummary(f);
    addDetailGrid(Common::ReportDataSet::Decode, cxDecode);
    addDetailOkved(cxDecode, QStringLiteral("OKVED"), true, Refbooks::Books::TfrmRefOKVED::Edition::First);
    filterSumKeys(cxInvalid, {QStringLiteral("S"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
    filterSumKeys(cxPayment11, {QStringLiteral("SUM_")});
    filterSumKeys(cxPayment72, {QStringLiteral("SUM_")});
    // Each detail grid shows the columns of its table on the form; the rows' keys, the keys that
    // tie them to the report and the helper fields of the data sets are hidden.
    const std::pair<DbGrid *, QStringList> shownColumns[] = {
        {cxPayment11, paymentGridForm2011().columns},
        {cxPayment72, paymentGridForm2011().columns},
        {cxInvalid, {"LNAME", "FNAME", "MNAME", "MSEDATE", "MSEDATEF", "S", "S1", "S2", "S3"}},
        {cxPatent, {"NUM", "ID_WPAT", "PATDATE", "PATDATEF", "S", "S1", "S2", "S3"}},
        {cxDecode, unitGridForm2011().columns}};
    captionColumns(cxInvalid, {{"LNAME", u"Фамилия"},
                               {"FNAME", u"Имя"},
                               {"MNAME", u"Отчество"},
                               {"MSEDATE", u"Дата выдачи справки МСЭ"},
                               {"MSEDATEF", u"Дата окончания действия справки МСЭ"},
                               {"S", u"Всего с начала расчетного периода"},
                               {"S1", u"1 месяц"},
                               {"S2", u"2 месяц"},
                               {"S3", u"3 месяц"}});
    captionColumns(cxPatent, {{"NUM", u"№ патента"},
                              {"ID_WPAT", u"Вид предпринимательской деятельности, установленный законом субъекта РФ"},
                              {"PATDATE", u"Дата начала"},
                              {"PATDATEF", u"Дата окончания"},
                              {"S", u"Всего с начала расчетного периода"},
                              {"S1", u"1 месяц"},
                              {"S2", u"2 месяц"},
                              {"S3", u"3 месяц"}});
    // The kind of activity is shown and picked by its name in the patent-kind catalogue.
    cxPatent->setColumnLookup(QStringLiteral("ID_WPAT"), dm().dsKLPatent, QStringLiteral("ID"), QStringLiteral("NAME"));
    // The bands over the columns, as on the form.
    const QString inTotal = QStringLiteral("В том числе");
    const QStringList months{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};
    cxInvalid->setBands({{QString(), {"LNAME", "FNAME", "MNAME", "MSEDATE", "MSEDATEF", "S"}}, {inTotal, months}});
    cxPatent->setBands({{QStringLiteral("Сведения из патента"), {"NUM", "ID_WPAT", "PATDATE", "PATDATEF", "S"}},
                        {inTotal, months}});
    cxDecode->setBands(unitGridForm2011().bands);
    for (const auto &[grid, shown] : shownColumns)
        showOnlyColumns(grid, shown);

    pgSection1->setCurrentIndex(0);
    fitFirstSize();
    Platform::Ui::restoreLayout(objectName(), *this);
    bindInvalidButtons();
}

void TfrEditF4::bindInvalidButtons() {
    invalidCommands->actInvalidOutCSVUpdate();
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor) {
        const TInvalidCsvCommands &c = *invalidCommands;
        Core::TfrmMainVelgor::ApplySharedButtons(
            {{w->dxBarLargeButtonTo, c.actInvalidInCSV, c.actInvalidInCSV->isEnabled(), 1},
             {w->dxBarLargeButtonFrom, c.actInvalidOutCSV, c.actInvalidOutCSV->isEnabled(), 1},
             {w->dxBarLargeButtonDelAll, c.actDeleteAllInv, c.actDeleteAllInv->isEnabled(), 1}});
    }
}

void TfrEditF4::applyLayout(int year, int quarter) {
    QHash<QString, DbVerticalGrid *> grids;
    for (DbVerticalGrid *g : findChildren<DbVerticalGrid *>())
        grids.insert(g->objectName(), g);
    Editor::buildGrids(editorRows2011(), grids, year, quarter, blueTextStyle());
    for (const PeriodHide &h : periodHides2011()) {
        if (!h.hiddenIn.holds(year, quarter))
            continue;
        for (DbVerticalGrid *g : grids)
            if (!g->rowNamed(QString::fromUtf16(h.row)).isEmpty())
                g->setRowVisible(QString::fromUtf16(h.row), false);
    }
    for (const TabHide &t : tabHides2011()) {
        QTabWidget *pages = QString::fromUtf16(t.pages) == pgSection1->objectName() ? pgSection1 : pgSection2;
        pages->setTabVisible(t.index, !t.hiddenIn.holds(year, quarter));
    }
    for (const QString &field : listFields2011())
        vgr4KRVTitul->setRowItems(QStringLiteral("vgr") + field, listItems2011(field, year, quarter));
    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrLIKV"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsYesNo, QStringLiteral("ID"), QStringLiteral("NAME")});
    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrUPOLN"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsPriznak, QStringLiteral("ID"), QStringLiteral("NAME")});
    // The codes take digits only, as many as the code has.
    for (const CodeDigits &c : codeDigits2011()) {
        const Editor::EditionRow *r = Editor::rowOfField(editorRows2011(), QString::fromUtf16(c.field));
        if (!r)
            continue;
        const QString row = r->name;
        const int digits = c.digits;
        vgr4KRVTitul->setRowValidator(row, [digits](QString &text) {
            text = text.trimmed();
            for (QChar ch : text)
                if (!ch.isDigit() || ch.unicode() >= 128 || text.size() > digits) {
                    Platform::Ui::ShowMessageBox(
                        QStringLiteral("Код должен состоять не более чем из %1 цифр").arg(digits),
                        QStringLiteral("Внимание"), Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconWarning);
                    return false;
                }
            return true;
        });
    }
    const bool budget = Periods2011::From2014.holds(year, quarter);
    cxDBIs_budget->setVisible(budget);
}

DbVerticalGrid *TfrEditF4::grid(const QString &name) const {
    for (DbVerticalGrid *g : findChildren<DbVerticalGrid *>())
        if (g->objectName() == name)
            return g;
    return nullptr;
}

bool TfrEditF4::isTitlePageShown() const { return pg4KRV->currentIndex() == 0; }

void TfrEditF4::HintShow(const QString &rowName, int ruleId, bool keepHint) {
    m_control->HintShow(*this, rowName, ruleId, keepHint);
}

void TfrEditF4::FormShow() {
    lookUpOkvedNames();
    FShown = true;
    RedAllComponent();
}

void TfrEditF4::RedAllComponent() {
    BusyCursor busy;
    // One check: nothing changes the report meanwhile, so one checker answers every row.
    checkStarted();
    struct End {
        TfrEditF4 &editor;
        ~End() { editor.checkEnded(); }
    } end{*this};
    for (const QString &row : editorRowNames())
        m_control->AllLogicRelat(*this, row, FRelatedRows);
}

void TfrEditF4::FormActivate() {
    if (!activateOnTitle(pg4KRV, vgr4KRVTitul))
        return;
    // The print button runs the main window's print of the report; the XML button is enabled.
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor) {
        QList<Core::SharedButtonState> states{{w->dxBarLargeButtonExportXML, nullptr, true}};
        if (Core::DMm)
            states << Core::SharedButtonState{w->dxBarLargeButtonPrint, Core::DMm->actCrutchPrint, true};
        Core::TfrmMainVelgor::ApplySharedButtons(states);
    }
    bindInvalidButtons();
}

void TfrEditF4::FormClose() {
    FXMLErrors.clear();
    FRelatedRows.clear();
    releaseSharedButtons();
}

QString TfrEditF4::ruleMessage(int ruleId) {
    m_choice->choose(reportYear(), reportQuarter());
    return m_choice->ruleMessage(ruleId);
}

void TfrEditF4::checkStarted() { m_choice->checkStarted(); }

void TfrEditF4::checkEnded() { m_choice->checkEnded(); }

void TfrEditF4::setRowMark(const QString &row, Editor::RowMark mark) {
    // A read-only row that passes keeps its own look.
    if (mark == Editor::RowMark::Normal && IsReadOnlyRow(row))
        mark = Editor::RowMark::ReadOnly;
    if (mark != Editor::RowMark::Broken)
        return TEditionEditor::setRowMark(row, mark);
    if (Platform::Ui::DbVerticalGrid *g = gridOfRow(row))
        g->setRowStyle(row, {QColor(), QColor(Qt::red), true});
}

void TfrEditF4::vgr4KRVTitulItemChanged(const QString &oldRow) {
    FRelatedRows.clear();
    const QString found = findEditorRow(oldRow);
    if (found.isEmpty())
        return;
    m_control->AllLogicRelat(*this, found, FRelatedRows);
    if (FRelatedRows.isEmpty())
        return;
    // Every field the ratios read is re-checked once, through its own row; the names these
    // checks add are not worked through again.
    QStringList names = FRelatedRows;
    Editor::RemoveDuplicates(names);
    const int year = reportYear();
    const int quarter = reportQuarter();
    for (const QString &name : names) {
        const QString row = findEditorRow(rowOfRelatedField(name, year, quarter));
        if (!row.isEmpty() && row.compare(found, Qt::CaseInsensitive) != 0)
            m_control->AllLogicRelat(*this, row, FRelatedRows);
    }
}

void TfrEditF4::vgrT7ItemChanged(const QString &oldRow) {
    DataSet &f4 = dm().dsF4Edit;
    if (f4.isEditing())
        f4.Post();
    vgr4KRVTitulItemChanged(oldRow);
}

void TfrEditF4::vgr4KRVTitulKeyUp(const QString &row) {
    bool selected = false;
    for (const char16_t *name : kEnterRows2011)
        selected = selected || row.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0;
    if (!selected)
        return;
    DataSet &f4 = dm().dsF4Edit;
    {
        FlagScope quiet(Core::QuietReportPost);
        if (f4.isEditing())
            f4.Post();
    }
    vgr4KRVTitulItemChanged(row);
}

bool TfrEditF4::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *g = qobject_cast<DbVerticalGrid *>(watched);
        if (g && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            const QString row = g->property("focusedRow").toString();
            Platform::Ui::RunShowingErrors([this, row] { vgr4KRVTitulKeyUp(row); });
        }
    }
    return TEditionEditor::eventFilter(watched, event);
}

void TfrEditF4::pg4KRVChange() {
    const int index = pg4KRV->currentIndex();
    if (index == 1) {
        pgSection1->setCurrentIndex(0);
        for (DbVerticalGrid *g : {vgrInsurePayments, vgrBenefitPayments, vgrCalculation, vgrTable5, vgrTable41, vgrTable4,
                                  vgrTable4_2012, vgrTable41_2012, vgrTable42_2012, vgrTable43_2012, vgrTable44_2012})
            g->FullExpand();
    } else if (index == 2) {
        pgSection2->setCurrentIndex(0);
        for (DbVerticalGrid *g : {vgrT6, vgrT7, vgrT8, vgrT9, vgrT10})
            g->FullExpand();
    }
    RedAllComponent();
}

void TfrEditF4::cxDBIs_budgetClick() {
    if (reportYear() < 2012 || !dm().dsF4Edit.isActive())
        return;
    HintShow(QStringLiteral("vgrRATE_MIS"), 300600, false);
    HintShow(QStringLiteral("vgrT7R6C1"), 30070002, false);
    HintShow(QStringLiteral("vgrT7R7C1"), 30070003, false);
    HintShow(QStringLiteral("vgrT7R3C1"), 30070004, false);
}

void TfrEditF4::vgrIS_INVEditPropertiesChange() {
    if (!dm().dsF4Edit.isActive() || reportYear() <= 2011)
        return;
    HintShow(QStringLiteral("vgrT7R6C1"), 30070002, false);
    HintShow(QStringLiteral("vgrT7R7C1"), 30070003, false);
}

void registerEditor2011Window(Core::WindowRegistry &registry) {
    // The whole-window check of every editor runs the ratios of 2011 over the editor's rows.
    Editor::registerWindowChecker([](Editor::TEditionEditor &editor) {
        auto checker = Common::TCustomEqualF4::Create<Common::TEqualF4>(editor.valueSource(), 2);
        QStringList messages;
        checker->CollectMessages(messages, true);
        return messages;
    });
    registry.registerWindow(Core::WindowKind::frEditF4, [&registry](int) -> QWidget * {
        return new TfrEditF4(*Core::DM, &registry);
    });
    QStringList grids;
    for (const char16_t *g : kGrids2011)
        grids << QString::fromUtf16(g);
    registry.registerEditorGrids(Core::WindowKind::frEditF4, grids);
}

} // namespace Report4::Edition2011
