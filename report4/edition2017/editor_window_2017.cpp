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

static_assert(std::size(Editor::kContractFooters) == std::tuple_size_v<decltype(DogovFooterTexts)>);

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
    : TChosenCheckerEditor(dm, windows, Core::WindowKind::frEditF4_2017, QStringLiteral("frEditF4_2017"), parent) {
    setWindowTitle(QStringLiteral("Редактирование данных формы Ф-4 (2017)"));
    buildLayout();
    FormCreate();
    filterSumKeys(cxPayment72, {QStringLiteral("SUM_")});
}

TfrEditF4_2017::~TfrEditF4_2017() = default;

void TfrEditF4_2017::buildLayout() {
    DataSet &f4 = dm().dsF4Edit;
    pg4KRV = makeFrame(commandTable2017(), FCommands, barTools);

    vgr4KRVTitul = Editor::makeReportGrid(f4, QString::fromUtf16(kTitleGrid), this);
    pg4KRV->addTab(page(vgr4KRVTitul), QStringLiteral("Титульный лист (Общие сведения)"));

    pgSection2 = new QTabWidget(this);
    pgSection2->setObjectName(QStringLiteral("pgSection2"));
    vgrT6 = Editor::makeReportGrid(f4, QStringLiteral("vgrT6"), this);
    vgrT7 = Editor::makeReportGrid(f4, QStringLiteral("vgrT7"), this);
    vgrT8 = Editor::makeReportGrid(f4, QStringLiteral("vgrT8"), this);
    vgrT9 = Editor::makeReportGrid(f4, QStringLiteral("vgrT9"), this);
    vgrT10 = Editor::makeReportGrid(f4, QStringLiteral("vgrT10"), this);
    vgrDogovData = Editor::makeReportGrid(f4, QString::fromUtf16(kDogovDataGrid), this);
    vgrDecodeData = Editor::makeReportGrid(f4, QString::fromUtf16(kDecodeDataGrid), this);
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

    cxDBIs_budget = makeBudgetBox();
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
}

void TfrEditF4_2017::FormCreate() {
    const int year = Core::ReportYear;
    const int quarter = Core::ReportQuarter;
    startCreate();
    setTitlePage(pg4KRV, vgr4KRVTitul);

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

    for (DbVerticalGrid *g : {vgr4KRVTitul, vgrT6, vgrDogovData, vgrT7, vgrT8, vgrT9, vgrT10, vgrDecodeData})
        addGrid(g);
    setOkvedRows(okvedRows2017(), year, quarter);
    addDetailGrid(Common::ReportDataSet::Dogov, cxF4Dogov);
    addDetailGrid(cxPayment72);
    addDetailGrid(cxDecode);
    addFooterTexts(cxF4Dogov, Editor::kContractFooters, DogovFooterTexts);
    setCheckers({checkerEntry2017()});
    initChecks(ruleRows2017(), Common::MapEdition::F2017);
    finishCreate({cxF4Dogov, cxPayment72, cxDecode}, DogovFooterTexts);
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

void registerEditor2017Window(Core::WindowRegistry &registry) {
    registry.registerWindow(Core::WindowKind::frEditF4_2017, [&registry](int) -> QWidget * {
        return new TfrEditF4_2017(*Core::DM, &registry);
    });
    registry.registerEditorGrids(Core::WindowKind::frEditF4_2017,
                                 {QString::fromUtf16(kTitleGrid), QStringLiteral("vgrT6"), QStringLiteral("vgrT7"),
                                  QStringLiteral("vgrT8"), QStringLiteral("vgrT9"), QStringLiteral("vgrT10")});
}

} // namespace Report4::Edition2017
