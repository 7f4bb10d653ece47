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

QWidget *page(std::initializer_list<QWidget *> parts, int stretchIndex = 0) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (QWidget *part : parts)
        l->addWidget(part, i++ == stretchIndex ? 1 : 0);
    return w;
}

QGroupBox *paymentBox(const QString &caption, QToolBar *bar, Platform::Ui::DbGrid *grid) {
    auto *box = new QGroupBox(caption);
    auto *l = new QVBoxLayout(box);
    l->addWidget(bar);
    l->addWidget(grid, 1);
    return box;
}

Platform::Ui::DbGrid *detailGrid(DataSet &ds, const char *name, QWidget *parent) {
    auto *g = new Platform::Ui::DbGrid(&ds, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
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
    pg4KRV->addTab(page({vgr4KRVTitul}), QStringLiteral("Титульный лист (Общие сведения)"));

    cxInOst = detailGrid(dm().dsInOst, "cxInOst", this);
    cxPatent = detailGrid(dm().dsPatent, "cxPatent", this);
    cxF4Dogov = detailGrid(dm().dsF4Dogov, "cxF4Dogov", this);
    // The contracts' captions are long: they wrap, and the header grows to hold them.
    cxF4Dogov->setHeaderAutoHeight(true);
    cxPayment11 = detailGrid(dm().dsPayment11, "cxPayment11", this);
    cxPayment72 = detailGrid(dm().dsPayment72, "cxPayment72", this);
    cxDecode = detailGrid(dm().dsF4DECODE, "cxDecode", this);
    barPayment11 = FCommands->makePaymentToolBar(this, 0);
    barPayment72 = FCommands->makePaymentToolBar(this, 1);

    pgSection1 = new QTabWidget(this);
    pgSection1->setObjectName(QStringLiteral("pgSection1"));
    pgSection1->addTab(page({g(kTable1Grid), paymentBox(QStringLiteral("Платёжные поручения (Таблица 1)"), barPayment11, cxPayment11)}),
                       QStringLiteral("Таблица 1 "));
    pgSection1->addTab(page({g(kTable2Grid)}), QStringLiteral("Таблица 2 "));
    pgSection1->addTab(page({g(kTable3Grid)}), QStringLiteral("Таблица 3"));
    pgSection1->addTab(page({g(kInOstDataGrid), cxInOst}, 1), QStringLiteral("Таблица 3.1 (Сведения об иностранцах)"));
    pgSection1->addTab(page({g(kTable4Grid)}), QStringLiteral("Таблица 4"));
    pgSection1->addTab(page({g(kTable41Grid)}), QStringLiteral("Таблица 4.1"));
    pgSection1->addTab(page({g(kTable42Grid)}), QStringLiteral("Таблица 4.2"));
    pgSection1->addTab(page({g(kPatentDataGrid), cxPatent}, 1), QStringLiteral("Таблица 4.3"));
    pgSection1->addTab(page({g(kTable5Grid)}), QStringLiteral("Таблица 5 "));
    pg4KRV->addTab(pgSection1, QStringLiteral("Раздел I"));

    pgSection2 = new QTabWidget(this);
    pgSection2->setObjectName(QStringLiteral("pgSection2"));
    pgSection2->addTab(page({g(u"vgrT6")}), QStringLiteral("Таблица 6 "));
    pgSection2->addTab(page({g(kDogovDataGrid), cxF4Dogov}, 1), QStringLiteral("Таблица 6.1"));
    pgSection2->addTab(page({g(u"vgrT7"), paymentBox(QStringLiteral("Платёжные поручения (Таблица 7)"), barPayment72, cxPayment72)}),
                       QStringLiteral("Таблица 7 "));
    pgSection2->addTab(page({g(u"vgrT8")}), QStringLiteral("Таблица 8 "));
    pgSection2->addTab(page({g(u"vgrT9")}), QStringLiteral("Таблица 9"));
    pgSection2->addTab(page({g(u"vgrT10")}), QStringLiteral("Таблица 10"));
    pg4KRV->addTab(pgSection2, QStringLiteral("Раздел II"));

    cxDBIs_budget = makeBudgetBox();
    pg4KRV->addTab(page({cxDBIs_budget, cxDecode}, 1), QStringLiteral("Самостоятельные классификационные единицы"));
    pg4KRV->addTab(page({logRC}), QStringLiteral("Лог проверки КС"));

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
    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrLIKV"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsYesNo, QStringLiteral("ID"), QStringLiteral("NAME")});
    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrUPOLN"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsPriznak, QStringLiteral("ID"), QStringLiteral("NAME")});
    // The three parts of the tariff code are picked from the form's lists.
    const auto items = [](const QStringList &codes) {
        QList<Platform::Ui::RowItem> list;
        for (const QString &c : codes)
            list.push_back({c, c});
        return list;
    };
    vgr4KRVTitul->setRowItems(QStringLiteral("vgrTAXTYPE"), items(taxTypeCodes2016()));
    vgr4KRVTitul->setRowItems(QStringLiteral("vgrTAXTYPE2"),
                              items({QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    vgr4KRVTitul->setRowItems(QStringLiteral("vgrTAXTYPE3"), items({QStringLiteral("00"), QStringLiteral("01")}));

    DbVerticalGrid *t6 = m_grids.value(QStringLiteral("vgrT6"));
    setDateOfSettingRow(t6, QStringLiteral("vgrINC_DATE"));
    connect(t6, &DbVerticalGrid::editValueChanged, this, [this](const QString &row) {
        if (row == u"vgrIS_INV")
            Platform::Ui::RunShowingErrors([this] { vgrIS_INVEditPropertiesChange(); });
    });

    // Table 6.1 is on the form from the third quarter.
    pgSection2->setTabVisible(1, P::FromQ3_2016.holds(year, quarter));
    pgSection1->setCurrentIndex(0);

    for (const char16_t *name : allGrids2016())
        addGrid(m_grids.value(QString::fromUtf16(name)));
    setOkvedRows(okvedRows2016(), year, quarter);
    addDetailGrid(Common::ReportDataSet::InOst, cxInOst);
    // The patents' footers the ratios of table 4.3 read by number: the sums of the payments, then
    // the counts of the patents with an end and a start date.
    for (const char *f : {"S", "S1", "S2", "S3"})
        cxPatent->addFooterSummary(QLatin1String(f));
    for (const char *f : {"PATDATEF", "PATDATE"})
        cxPatent->addFooterCount(QLatin1String(f));
    addDetailGrid(Common::ReportDataSet::Patent, cxPatent);
    addDetailGrid(Common::ReportDataSet::Dogov, cxF4Dogov);
    for (Platform::Ui::DbGrid *g : {cxPayment11, cxPayment72, cxDecode})
        addDetailGrid(g);
    addFooterTexts(cxF4Dogov, Editor::kContractFooters, DogovFooterTexts);
    setCheckers({checkerEntry2016()});
    initChecks(ruleRows2016(), Common::MapEdition::F2016);
    // A new tariff code concerns the whole report.
    checks()->setCheckAllRows({QStringLiteral("vgrTAXTYPE")});
    finishCreate({cxInOst, cxPatent, cxF4Dogov, cxPayment11, cxPayment72, cxDecode}, DogovFooterTexts);
}

void TfrEditF4_2016::setDetailControlsEnabled(bool enabled) {
    TEditionEditor::setDetailControlsEnabled(enabled);
    if (enabled)
        dm().dsPayment72.EnableControls();
    else
        dm().dsPayment72.DisableControls();
}

// Section I shows table 1 again with its grids expanded, section II table 6, the title page its
// grid expanded.
void TfrEditF4_2016::sectionChanged(int index) {
    if (index == 0) {
        vgr4KRVTitul->FullExpand();
        return;
    }
    QTabWidget *section = index == 1 ? pgSection1 : index == 2 ? pgSection2 : nullptr;
    if (!section)
        return;
    section->setCurrentIndex(0);
    for (const char16_t *name : index == 1 ? sectionIGrids2016() : sectionIIGrids2016())
        m_grids.value(QString::fromUtf16(name))->FullExpand();
}

void TfrEditF4_2016::vgrIS_INVEditPropertiesChange() {
    if (!dm().dsF4Edit.isActive())
        return;
    for (const FlagHint &h : kBenefitHints)
        if (h.period.holds(reportYear(), reportQuarter()))
            HintShow(QString::fromUtf16(h.row), h.rule, false);
}

void registerEditor2016Window(Core::WindowRegistry &registry) {
    registry.registerWindow(Core::WindowKind::frEditF4_2016, [&registry](int) -> QWidget * {
        return new TfrEditF4_2016(*Core::DM, &registry);
    });
    // The grids the main window's expand and collapse reach: every report-row grid but the title.
    QStringList grids;
    for (const char16_t *name : allGrids2016())
        if (QStringView(name) != QStringView(kTitleGrid))
            grids << QString::fromUtf16(name);
    registry.registerEditorGrids(Core::WindowKind::frEditF4_2016, grids);
}

} // namespace Report4::Edition2016
