#include "editor_window_2016.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/main_window.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>
#include <refbooks/books/okved_tree.h>
#include <report4/ratios/ratios2016/periods_2016.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <iterator>
#include <tuple>

namespace Report4::Edition2016 {

std::array<QString, 9> DogovFooterTexts;

namespace {

using Editor::makeDetailGrid;
using Editor::stackPage;
using Platform::Db::DataSet;
using Platform::Ui::DbVerticalGrid;
using Editor::FooterText;
using Editor::OkvedButton;
using Edition = Refbooks::Books::TfrmRefOKVED::Edition;
namespace P = Common::Periods2016;

static_assert(std::size(Editor::kContractFooters) == std::tuple_size_v<decltype(DogovFooterTexts)>);

// The two OKVED codes of the report: table 1's (ratios 120011 and 120012 with the tariff code; the
// second edition's button from the third quarter) and table 6's (ratios 30000201 and 30000202).
std::vector<Editor::OkvedRow> okvedRows2016() {
    Editor::OkvedRow t1;
    t1.row = QStringLiteral("vgrVOKVED1");
    t1.field = QStringLiteral("VOKVED1");
    t1.nameTable = QStringLiteral("KL_OKVED");
    t1.buttons = {{OkvedButton::Kind::Pick, QStringLiteral("ОКВЭД"), Edition::First},
                  {OkvedButton::Kind::Clear, QStringLiteral("×")},
                  {OkvedButton::Kind::Pick, QStringLiteral("ОКВЭД2"), Edition::Second, P::FromQ3_2016,
                   QStringLiteral("Страхователи, зарегистрированные по ОКВЭД редакции 2")}};
    t1.rules = {120011, 120012};
    t1.ruleRows = {t1.row, QStringLiteral("vgrTAXTYPE")};
    Editor::OkvedRow t6;
    t6.row = QStringLiteral("vgrVOKVED");
    t6.field = QStringLiteral("VOKVED");
    t6.nameTable = QStringLiteral("KL_OKVED");
    t6.buttons = {{OkvedButton::Kind::Pick, QStringLiteral("…"), Edition::First},
                  {OkvedButton::Kind::Clear, QStringLiteral("×")}};
    t6.rules = {30000201, 30000202};
    t6.ruleRows = {t6.row};
    return {t1, t6};
}

// The ratios the benefit flag of table 6 shows on the month rows of table 7.
struct FlagHint {
    int rule;
    const char16_t *row;
    Common::Period period;
};
constexpr FlagHint kBenefitHints[] = {{1507041, u"vgrT7R6C1", Common::Period::Always},
                                      {1507042, u"vgrT7R7C1", Common::Period::Always},
                                      {1637040, u"vgrT7R5C1", P::FromQ3_2016},
                                      {1637042, u"vgrT7R6C1", P::FromQ3_2016},
                                      {1637043, u"vgrT7R7C1", P::FromQ3_2016}};

QGroupBox *paymentBox(const QString &caption, QToolBar *bar, Platform::Ui::DbGrid *grid) {
    auto *box = new QGroupBox(caption);
    auto *l = new QVBoxLayout(box);
    l->addWidget(bar);
    l->addWidget(grid, 1);
    return box;
}

} // namespace

TfrEditF4_2016::TfrEditF4_2016(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent)
    : TChosenCheckerEditor(dm, windows, Core::WindowKind::frEditF4_2016, QStringLiteral("frEditF4_2016"), parent) {
    setWindowTitle(QStringLiteral("Редактирование данных формы Ф-4 (2016)"));
    buildLayout();
    FormCreate();
    filterSumKeys(cxPayment11, {QStringLiteral("SUM_")});
    filterSumKeys(cxPayment72, {QStringLiteral("SUM_")});
}

TfrEditF4_2016::~TfrEditF4_2016() = default;

DbVerticalGrid *TfrEditF4_2016::grid(const QString &name) const { return m_grids.value(name); }

void TfrEditF4_2016::buildLayout() {
    DataSet &f4 = dm().dsF4Edit;
    pg4KRV = makeFrame(commandTable2016(), FCommands, barTools);

    for (const char16_t *name : allGrids2016())
        m_grids.insert(QString::fromUtf16(name), Editor::makeReportGrid(f4, QString::fromUtf16(name), this));
    for (const char16_t *oneRow : {kInOstDataGrid, kPatentDataGrid, kDogovDataGrid})
        m_grids.value(QString::fromUtf16(oneRow))->setMaximumHeight(48);
    const auto g = [this](const char16_t *name) -> QWidget * { return m_grids.value(QString::fromUtf16(name)); };
    vgr4KRVTitul = m_grids.value(QString::fromUtf16(kTitleGrid));
    pg4KRV->addTab(stackPage({vgr4KRVTitul}), QStringLiteral("Титульный лист (Общие сведения)"));

    cxInOst = makeDetailGrid(dm().dsInOst, "cxInOst", this);
    cxPatent = makeDetailGrid(dm().dsPatent, "cxPatent", this);
    cxF4Dogov = makeDetailGrid(dm().dsF4Dogov, "cxF4Dogov", this);
    // The contracts' captions are long: they wrap, and the header grows to hold them.
    cxF4Dogov->setHeaderAutoHeight(true);
    cxPayment11 = makeDetailGrid(dm().dsPayment11, "cxPayment11", this);
    cxPayment72 = makeDetailGrid(dm().dsPayment72, "cxPayment72", this);
    cxDecode = makeDetailGrid(dm().dsF4DECODE, "cxDecode", this);
    barPayment11 = FCommands->makePaymentToolBar(this, 0);
    barPayment72 = FCommands->makePaymentToolBar(this, 1);

    pgSection1 = new QTabWidget(this);
    pgSection1->setObjectName(QStringLiteral("pgSection1"));
    pgSection1->addTab(stackPage({g(kTable1Grid), paymentBox(QStringLiteral("Платёжные поручения (Таблица 1)"), barPayment11, cxPayment11)}),
                       QStringLiteral("Таблица 1 "));
    pgSection1->addTab(stackPage({g(kTable2Grid)}), QStringLiteral("Таблица 2 "));
    pgSection1->addTab(stackPage({g(kTable3Grid)}), QStringLiteral("Таблица 3"));
    pgSection1->addTab(stackPage({g(kInOstDataGrid), cxInOst}, 1), QStringLiteral("Таблица 3.1 (Сведения об иностранцах)"));
    pgSection1->addTab(stackPage({g(kTable4Grid)}), QStringLiteral("Таблица 4"));
    pgSection1->addTab(stackPage({g(kTable41Grid)}), QStringLiteral("Таблица 4.1"));
    pgSection1->addTab(stackPage({g(kTable42Grid)}), QStringLiteral("Таблица 4.2"));
    pgSection1->addTab(stackPage({g(kPatentDataGrid), cxPatent}, 1), QStringLiteral("Таблица 4.3"));
    pgSection1->addTab(stackPage({g(kTable5Grid)}), QStringLiteral("Таблица 5 "));
    pg4KRV->addTab(pgSection1, QStringLiteral("Раздел I"));

    pgSection2 = new QTabWidget(this);
    pgSection2->setObjectName(QStringLiteral("pgSection2"));
    pgSection2->addTab(stackPage({g(u"vgrT6")}), QStringLiteral("Таблица 6 "));
    pgSection2->addTab(stackPage({g(kDogovDataGrid), cxF4Dogov}, 1), QStringLiteral("Таблица 6.1"));
    pgSection2->addTab(stackPage({g(u"vgrT7"), paymentBox(QStringLiteral("Платёжные поручения (Таблица 7)"), barPayment72, cxPayment72)}),
                       QStringLiteral("Таблица 7 "));
    pgSection2->addTab(stackPage({g(u"vgrT8")}), QStringLiteral("Таблица 8 "));
    pgSection2->addTab(stackPage({g(u"vgrT9")}), QStringLiteral("Таблица 9"));
    pgSection2->addTab(stackPage({g(u"vgrT10")}), QStringLiteral("Таблица 10"));
    pg4KRV->addTab(pgSection2, QStringLiteral("Раздел II"));

    cxDBIs_budget = makeBudgetBox();
    pg4KRV->addTab(stackPage({cxDBIs_budget, cxDecode}, 1), QStringLiteral("Самостоятельные классификационные единицы"));
    pg4KRV->addTab(stackPage({logRC}), QStringLiteral("Лог проверки КС"));

    connect(pg4KRV, &QTabWidget::currentChanged, this, [this](int index) { sectionChanged(index); });
    addDetailOkved(cxDecode, QStringLiteral("OKVED"), true, Edition::First);
    addDetailOkved(cxF4Dogov, QStringLiteral("OKVED_P"), false, Edition::First);
}

void TfrEditF4_2016::FormCreate() {
    const int year = Core::ReportYear;
    const int quarter = Core::ReportQuarter;
    startCreate();
    setTitlePage(pg4KRV, vgr4KRVTitul);

    Editor::buildGrids(editorRows2016(), m_grids, year, quarter, blueTextStyle());
    setTitleEditors(vgr4KRVTitul, taxTypeCodes2016());
    setAccidentTableRows(m_grids.value(QStringLiteral("vgrT6")), [this] { vgrIS_INVEditPropertiesChange(); });

    // Table 6.1 is on the form from the third quarter.
    pgSection2->setTabVisible(1, P::FromQ3_2016.holds(year, quarter));
    pgSection1->setCurrentIndex(0);

    for (const char16_t *name : allGrids2016())
        addGrid(m_grids.value(QString::fromUtf16(name)));
    setOkvedRows(okvedRows2016(), year, quarter);
    addDetailGrid(Common::ReportDataSet::InOst, cxInOst);
    setCitizenshipColumn(cxInOst);
    setPatentGrid(cxPatent, dm().dsKLPatent2016);
    addDetailGrid(Common::ReportDataSet::Dogov, cxF4Dogov);
    for (Platform::Ui::DbGrid *g : {cxPayment11, cxPayment72, cxDecode})
        addDetailGrid(g);
    addQuietDataSet(dm().dsPayment72);
    addFooterTexts(cxF4Dogov, Editor::kContractFooters, DogovFooterTexts);
    setCheckers({checkerEntry2016()});
    initChecks(ruleRows2016(), Common::MapEdition::F2016);
    // A new tariff code concerns the whole report.
    checks()->setCheckAllRows({QStringLiteral("vgrTAXTYPE")});
    finishCreate({cxInOst, cxPatent, cxF4Dogov, cxPayment11, cxPayment72, cxDecode}, DogovFooterTexts);
}

// Section I shows table 1 again with its grids expanded, section II table 6, the title page its
// grid expanded.
void TfrEditF4_2016::sectionChanged(int index) {
    showSection(index, pgSection1, pgSection2, sectionIGrids2016(), sectionIIGrids2016(), m_grids);
}

void TfrEditF4_2016::vgrIS_INVEditPropertiesChange() {
    if (!dm().dsF4Edit.isActive())
        return;
    for (const FlagHint &h : kBenefitHints)
        if (h.period.holds(reportYear(), reportQuarter()))
            HintShow(QString::fromUtf16(h.row), h.rule, false);
}

void registerEditor2016Window(Core::WindowRegistry &registry) {
    Editor::registerEditionWindow(
        registry, Core::WindowKind::frEditF4_2016,
        [](Core::WindowRegistry &windows) -> QWidget * { return new TfrEditF4_2016(*Core::DM, &windows); }, allGrids2016(),
        kTitleGrid);
}

} // namespace Report4::Edition2016
