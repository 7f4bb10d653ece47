#include "editor_window_2017.h"

#include <core/data/main_data_module.h>
#include <core/data/report_figures.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_window.h>
#include <platform/text/delphi_format.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>
#include <refbooks/books/okved_tree.h>
#include <report4/ratios/ratios2017/equal_f4_2017.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <iterator>
#include <tuple>

namespace Report4::Edition2017 {

std::array<QString, 9> DogovFooterTexts;

namespace {

using Platform::Db::DataSet;
using Platform::Ui::DbVerticalGrid;

using Editor::FooterText;
using Editor::OkvedButton;

// The edition reads the second edition of the classifier with its rates.
constexpr auto kOkvedClassifier = Refbooks::Books::TfrmRefOKVED::Edition::SecondWithRates;

// The contracts' footer sums, in the order of DogovFooterTexts: the workers' count (no decimals)
// keeps 6 characters, the sums 18.
constexpr FooterText kDogovFooters[] = {{"WRK_P", 0, 6}, {"FOT_P", 2, 18}, {"FOTINV_P", 2, 18},
                                        {"C1", 2, 18},   {"I1", 2, 18},    {"C2", 2, 18},
                                        {"I2", 2, 18},   {"C3", 2, 18},    {"I3", 2, 18}};
static_assert(std::size(kDogovFooters) == std::tuple_size_v<decltype(DogovFooterTexts)>);

// The title's OKVED code: picked or cleared, then checked against 170001 and 170002.
std::vector<Editor::OkvedRow> okvedRows2017() {
    Editor::OkvedRow r;
    r.row = QStringLiteral("vgrVOKVED");
    r.field = QStringLiteral("VOKVED");
    r.nameTable = QStringLiteral("KL_OKVED22");
    r.buttons = {{OkvedButton::Kind::Pick, QStringLiteral("…"), kOkvedClassifier},
                 {OkvedButton::Kind::Clear, QStringLiteral("×")}};
    r.rules = {170001, 170002};
    r.ruleRows = {r.row};
    return {r};
}

DbVerticalGrid *makeGrid(DataSet &ds, const QString &name, QWidget *parent) {
    auto *g = new DbVerticalGrid(ds, parent);
    g->setObjectName(name);
    g->header()->resizeSection(0, 520);
    return g;
}

QWidget *page(QWidget *content, QWidget *below = nullptr, QWidget *third = nullptr) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content, 1);
    if (below)
        l->addWidget(below);
    if (third)
        l->addWidget(third);
    return w;
}

} // namespace

TfrEditF4_2017::TfrEditF4_2017(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent)
    : TEditionEditor(dm, windows, Core::WindowKind::frEditF4_2017, QStringLiteral("frEditF4_2017"), parent) {
    setWindowTitle(QStringLiteral("Редактирование данных формы Ф-4 (2017)"));
    buildLayout();
    FormCreate();
    filterSumKeys(cxPayment72, {QStringLiteral("SUM_")});
}

TfrEditF4_2017::~TfrEditF4_2017() = default;

void TfrEditF4_2017::buildLayout() {
    DataSet &f4 = dm().dsF4Edit;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FCommands = new Editor::TEditionCommands(*this, commandTable2017());
    setCreateXmlCommand(FCommands->actCreateXML);
    barTools = FCommands->makeToolBar(this);
    layout->addWidget(barTools);

    pg4KRV = new QTabWidget(this);
    pg4KRV->setObjectName(QStringLiteral("pg4KRV"));
    layout->addWidget(pg4KRV, 1);

    vgr4KRVTitul = makeGrid(f4, QString::fromUtf16(kTitleGrid), this);
    pg4KRV->addTab(page(vgr4KRVTitul), QStringLiteral("Титульный лист (Общие сведения)"));

    pgSection2 = new QTabWidget(this);
    pgSection2->setObjectName(QStringLiteral("pgSection2"));
    vgrT6 = makeGrid(f4, QStringLiteral("vgrT6"), this);
    vgrT7 = makeGrid(f4, QStringLiteral("vgrT7"), this);
    vgrT8 = makeGrid(f4, QStringLiteral("vgrT8"), this);
    vgrT9 = makeGrid(f4, QStringLiteral("vgrT9"), this);
    vgrT10 = makeGrid(f4, QStringLiteral("vgrT10"), this);
    vgrDogovData = makeGrid(f4, QString::fromUtf16(kDogovDataGrid), this);
    vgrDecodeData = makeGrid(f4, QString::fromUtf16(kDecodeDataGrid), this);
    for (DbVerticalGrid *oneRow : {vgrDogovData, vgrDecodeData})
        oneRow->setMaximumHeight(48);
    cxF4Dogov = new Platform::Ui::DbGrid(&dm().dsF4Dogov, this);
    cxF4Dogov->setObjectName(QStringLiteral("cxF4Dogov"));
    // The contracts' captions are long: they wrap, and the header grows to hold them.
    cxF4Dogov->setHeaderAutoHeight(true);
    cxPayment72 = new Platform::Ui::DbGrid(&dm().dsPayment72, this);
    cxPayment72->setObjectName(QStringLiteral("cxPayment72"));
    barPayment72 = FCommands->makePaymentToolBar(this);
    cxDecode = new Platform::Ui::DbGrid(&dm().dsF4DECODE, this);
    cxDecode->setObjectName(QStringLiteral("cxDecode"));
    pgSection2->addTab(page(vgrT6), QStringLiteral("Таблица 1 "));
    pgSection2->addTab(page(cxF4Dogov, vgrDogovData), QStringLiteral("Таблица 1.1"));
    pgSection2->addTab(page(vgrT7, barPayment72, cxPayment72), QStringLiteral("Таблица 2 "));
    pgSection2->addTab(page(vgrT8), QStringLiteral("Таблица 3 "));
    pgSection2->addTab(page(vgrT9), QStringLiteral("Таблица 4"));
    pgSection2->addTab(page(vgrT10), QStringLiteral("Таблица 5"));
    pg4KRV->addTab(pgSection2, QStringLiteral("Раздел I"));

    cxDBIs_budget = new Platform::Ui::DbCheckBox(f4, QStringLiteral("IS_BUDJET"),
                                                QStringLiteral("Частичное финансирование из бюджета"), this);
    cxDBIs_budget->setObjectName(QStringLiteral("cxDBIs_budget"));
    pg4KRV->addTab(page(cxDecode, cxDBIs_budget, vgrDecodeData), QStringLiteral("Самостоятельные классификационные единицы"));
    pg4KRV->addTab(page(logRC), QStringLiteral("Лог проверки КС"));

    connect(pg4KRV, &QTabWidget::currentChanged, this, [this](int index) {
        pg4KRVChange();
        if (index == 0)
            vgr4KRVTitul->FullExpand();
    });
    // The OKVED columns of the classification units and of the contracts are picked from the
    // classifier, through the cell's button or a double click on the cell; the units' code is
    // cleared by the second button.
    addDetailOkved(cxDecode, QStringLiteral("OKVED"), true, kOkvedClassifier);
    addDetailOkved(cxF4Dogov, QStringLiteral("OKVED_P"), false, kOkvedClassifier);
    connect(cxDBIs_budget, &QCheckBox::clicked, this, [this] {
        Platform::Ui::RunShowingErrors([this] { cxDBIs_budgetClick(); });
    });
}

void TfrEditF4_2017::FormCreate() {
    const int year = Core::ReportYear;
    const int quarter = Core::ReportQuarter;
    FClosing = false;
    setWindowTitle(MakeEditorCaption());
    FXMLErrors.clear();
    if (dm().dsF4Edit.isActive() && !dm().dsF4Edit.isEmpty())
        Core::CurrentReportId = dm().dsF4Edit.FieldByName(QStringLiteral("ID")).asInteger();
    openTitleLookups();

    QHash<QString, DbVerticalGrid *> grids;
    for (DbVerticalGrid *g : {vgr4KRVTitul, vgrT6, vgrDogovData, vgrT7, vgrT8, vgrT9, vgrT10, vgrDecodeData})
        grids.insert(g->objectName(), g);
    Editor::buildGrids(editorRows2017(), grids, year, quarter, blueTextStyle());

    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrLIKV"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsYesNo, QStringLiteral("ID"), QStringLiteral("NAME")});
    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrUPOLN"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsPriznak, QStringLiteral("ID"), QStringLiteral("NAME")});
    setDateOfSettingRow(vgrT6, QStringLiteral("vgrINC_DATE"));
    connect(vgrT6, &DbVerticalGrid::editValueChanged, this, [this](const QString &row) {
        if (row == u"vgrIS_INV")
            Platform::Ui::RunShowingErrors([this] { vgrIS_INVEditPropertiesChange(); });
    });

    pgSection2->setCurrentIndex(0);
    Platform::Ui::RunShowingErrors([this] {
        dsCountres.Close();
        dsCountres.Open();
    });

    for (DbVerticalGrid *g : {vgr4KRVTitul, vgrT6, vgrDogovData, vgrT7, vgrT8, vgrT9, vgrT10, vgrDecodeData})
        addGrid(g);
    setOkvedRows(okvedRows2017(), year, quarter);
    addDetailGrid(Common::ReportDataSet::Dogov, cxF4Dogov);
    addDetailGrid(cxPayment72);
    addDetailGrid(cxDecode);
    addFooterTexts(cxF4Dogov, kDogovFooters, DogovFooterTexts);
    Common::IReportValueSource &source = *this;
    m_choice = std::make_unique<Editor::CheckerChoice>(source, std::vector<Editor::CheckerEntry>{checkerEntry2017()});
    initChecks(ruleRows2017(), Common::MapEdition::F2017);
    // The rows' own keys and the keys that tie them to the report and to its table are no one's
    // to read or type.
    for (Platform::Ui::DbGrid *grid : {cxF4Dogov, cxPayment72, cxDecode})
        hideColumns(grid, {QStringLiteral("ID"), QStringLiteral("ID_F4"), QStringLiteral("ID_TABLE_PAY_ORDER")});
    fitFirstSize();
    Platform::Ui::restoreLayout(objectName(), *this);
    for (QString &t : DogovFooterTexts)
        t.clear();
}


void TfrEditF4_2017::FormShow() {
    Platform::Ui::RunShowingErrors([this] {
        dsCountres.Close();
        dsCountres.Open();
    });
    lookUpOkvedNames();
    CheckAllRows();
    fillAddressFromInsurer();
}

void TfrEditF4_2017::FormActivate() { activateOnTitle(pg4KRV, vgr4KRVTitul); }

void TfrEditF4_2017::FormClose() {
    FXMLErrors.clear();
    releaseSharedButtons();
}

void TfrEditF4_2017::pg4KRVChange() {
    pgSection2->setCurrentIndex(0);
    for (DbVerticalGrid *g : {vgrT6, vgrT7, vgrT8, vgrT9, vgrT10})
        g->FullExpand();
}

void TfrEditF4_2017::vgrIS_INVEditPropertiesChange() {
    if (!dm().dsF4Edit.isActive())
        return;
    HintShow(QStringLiteral("vgrT7R5C1"), 1702041, false);
    HintShow(QStringLiteral("vgrT7R6C1"), 1702042, false);
    HintShow(QStringLiteral("vgrT7R7C1"), 1702043, false);
}

void TfrEditF4_2017::cxDBIs_budgetClick() {
    if (!dm().dsF4Edit.isActive())
        return;
    CheckRows({QStringLiteral("vgrRATE_MIS"), QStringLiteral("vgrT7R6C1"), QStringLiteral("vgrT7R7C1"),
               QStringLiteral("vgrT7R3C1")});
}

QString TfrEditF4_2017::ruleMessage(int ruleId) {
    m_choice->choose(reportYear(), reportQuarter());
    return m_choice->ruleMessage(ruleId);
}

void TfrEditF4_2017::checkStarted() {
    m_choice->choose(reportYear(), reportQuarter());
    m_choice->checkStarted();
}

void TfrEditF4_2017::checkEnded() { m_choice->checkEnded(); }

void registerEditor2017Window(Core::WindowRegistry &registry) {
    registry.registerWindow(Core::WindowKind::frEditF4_2017, [&registry](int) -> QWidget * {
        return new TfrEditF4_2017(*Core::DM, &registry);
    });
    registry.registerEditorGrids(Core::WindowKind::frEditF4_2017,
                                 {QString::fromUtf16(kTitleGrid), QStringLiteral("vgrT6"), QStringLiteral("vgrT7"),
                                  QStringLiteral("vgrT8"), QStringLiteral("vgrT9"), QStringLiteral("vgrT10")});
}

} // namespace Report4::Edition2017
