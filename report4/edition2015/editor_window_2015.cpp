#include "editor_window_2015.h"

#include <report4/edition2011/editor_window_2011.h>

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/main_window.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/db_grid_navigator.h>
#include <platform/ui/error_net.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>
#include <refbooks/books/okved_tree.h>

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Report4::Edition2015 {

namespace {

using Editor::makeDetailGrid;
using Editor::stackPage;
using Platform::Db::DataSet;
using Platform::Ui::DbGrid;
using Platform::Ui::DbVerticalGrid;
using Editor::OkvedButton;
using Edition = Refbooks::Books::TfrmRefOKVED::Edition;

// The two OKVED codes of the report: table 1's (ratios 120011 and 120012 with the row of the
// tariff code, as the cell map names it) and table 6's (ratios 30000201 and 30000202).
std::vector<Editor::OkvedRow> okvedRows2015() {
    const Common::F4Map &map = Common::F4Map::forEdition(Common::MapEdition::F2015);
    const std::vector<OkvedButton> buttons{{OkvedButton::Kind::Pick, QStringLiteral("…"), Edition::First},
                                           {OkvedButton::Kind::Clear, QStringLiteral("×")}};
    Editor::OkvedRow t1;
    t1.row = QStringLiteral("vgrVOKVED1");
    t1.field = QStringLiteral("VOKVED1");
    t1.rules = {120011, 120012};
    t1.ruleRows = {t1.row, map.GetCellRowName(0, 0, u"Шифр (первая часть)", false)};
    Editor::OkvedRow t6;
    t6.row = QStringLiteral("vgrVOKVED");
    t6.field = QStringLiteral("VOKVED");
    t6.rules = {30000201, 30000202};
    t6.ruleRows = {t6.row};
    for (Editor::OkvedRow *r : {&t1, &t6}) {
        r->nameTable = QStringLiteral("KL_OKVED");
        r->buttons = buttons;
    }
    return {t1, t6};
}

// A table's grid above the group of its payment orders, the two parted by a splitter that gives
// the table the most room.
QWidget *paymentPage(QWidget *table, const QString &caption, QToolBar *bar, DbGrid *orders) {
    auto *box = new QGroupBox(caption);
    auto *l = new QVBoxLayout(box);
    l->addWidget(bar);
    l->addWidget(orders, 1);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(table);
    splitter->addWidget(box);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({3000, 1000});
    return splitter;
}

Platform::Ui::DbGridNavigator *navigator(DbGrid *grid, const char *name, QWidget *parent) {
    auto *n = new Platform::Ui::DbGridNavigator(grid, parent);
    n->setObjectName(QString::fromLatin1(name));
    n->setInfoMask(QStringLiteral("[RecordIndex] из [RecordCount]"));
    return n;
}

} // namespace

TfrEditF4_2015::TfrEditF4_2015(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent)
    : TChosenCheckerEditor(dm, windows, Core::WindowKind::frEditF4_2015, QStringLiteral("frEditF4_2015"), parent) {
    setWindowTitle(QStringLiteral("Редактирование данных формы Ф-4 (2015)"));
    buildLayout();
    FormCreate();
    filterSumKeys(cxPayment11, {QStringLiteral("SUM_")});
    filterSumKeys(cxPayment72, {QStringLiteral("SUM_")});
}

TfrEditF4_2015::~TfrEditF4_2015() {
    // The mask is this window's: the foreigners of the 2016 editor are typed without it.
    if (Platform::Db::Field *snils = dm().dsInOst.findField(QStringLiteral("SNILS")))
        snils->setEditMask({});
}

DbVerticalGrid *TfrEditF4_2015::grid(const QString &name) const { return m_grids.value(name); }

void TfrEditF4_2015::buildLayout() {
    DataSet &f4 = dm().dsF4Edit;
    pg4KRV = makeFrame(commandTable2015(), FCommands, barTools);

    for (const char16_t *name : allGrids2015())
        m_grids.insert(QString::fromUtf16(name), Editor::makeReportGrid(f4, QString::fromUtf16(name), this));
    for (const char16_t *oneRow : {kInOstDataGrid, kPatentDataGrid})
        m_grids.value(QString::fromUtf16(oneRow))->setMaximumHeight(48);
    const auto g = [this](const char16_t *name) -> QWidget * { return m_grids.value(QString::fromUtf16(name)); };
    vgr4KRVTitul = m_grids.value(QString::fromUtf16(kTitleGrid));
    pg4KRV->addTab(stackPage({vgr4KRVTitul}), QStringLiteral("Титульный лист (Общие сведения)"));

    cxGrid1 = makeDetailGrid(dm().dsInOst, "cxGrid1", this);
    cxPatent = makeDetailGrid(dm().dsPatent, "cxPatent", this);
    cxPayment11 = makeDetailGrid(dm().dsPayment11, "cxPayment11", this);
    cxPayment72 = makeDetailGrid(dm().dsPayment72, "cxPayment72", this);
    cxDecode = makeDetailGrid(dm().dsF4DECODE, "cxDecode", this);
    navInOst = navigator(cxGrid1, "navInOst", this);
    navPatent = navigator(cxPatent, "navPatent", this);
    navDecode = navigator(cxDecode, "navDecode", this);
    barPayment11 = FCommands->makePaymentToolBar(this, 0);
    barPayment72 = FCommands->makePaymentToolBar(this, 1);

    pgSection1 = new QTabWidget(this);
    pgSection1->setObjectName(QStringLiteral("pgSection1"));
    pgSection1->addTab(paymentPage(g(kTable1Grid), QStringLiteral("Платёжные поручения (Таблица 1)"), barPayment11, cxPayment11),
                       QStringLiteral("Таблица 1 "));
    pgSection1->addTab(stackPage({g(kTable2Grid)}), QStringLiteral("Таблица 2 "));
    pgSection1->addTab(stackPage({g(kTable3Grid)}), QStringLiteral("Таблица 3"));
    pgSection1->addTab(stackPage({g(kInOstDataGrid), cxGrid1, navInOst}, 1), QStringLiteral("Таблица 3.1 (Сведения об иностранцах)"));
    pgSection1->addTab(stackPage({g(kTable4Grid)}), QStringLiteral("Таблица 4"));
    pgSection1->addTab(stackPage({g(kTable41Grid)}), QStringLiteral("Таблица 4.1"));
    pgSection1->addTab(stackPage({g(kTable42Grid)}), QStringLiteral("Таблица 4.2"));
    pgSection1->addTab(stackPage({g(kPatentDataGrid), cxPatent, navPatent}, 1), QStringLiteral("Таблица 4.3"));
    pgSection1->addTab(stackPage({g(kTable5Grid)}), QStringLiteral("Таблица 5 "));
    pg4KRV->addTab(pgSection1, QStringLiteral("Раздел I"));

    pgSection2 = new QTabWidget(this);
    pgSection2->setObjectName(QStringLiteral("pgSection2"));
    pgSection2->addTab(stackPage({g(u"vgrT6")}), QStringLiteral("Таблица 6 "));
    pgSection2->addTab(paymentPage(g(u"vgrT7"), QStringLiteral("Платёжные поручения (Таблица 7)"), barPayment72, cxPayment72),
                       QStringLiteral("Таблица 7 "));
    pgSection2->addTab(stackPage({g(u"vgrT8")}), QStringLiteral("Таблица 8 "));
    pgSection2->addTab(stackPage({g(u"vgrT9")}), QStringLiteral("Таблица 9"));
    pgSection2->addTab(stackPage({g(u"vgrT10")}), QStringLiteral("Таблица 10"));
    pg4KRV->addTab(pgSection2, QStringLiteral("Раздел II"));

    cxDBIs_budget = makeBudgetBox();
    pg4KRV->addTab(stackPage({cxDBIs_budget, cxDecode, navDecode}, 1), QStringLiteral("Самостоятельные классификационные единицы"));
    QWidget *logPage = stackPage({logRC});
    logPage->setObjectName(QStringLiteral("TabSheet1"));
    pg4KRV->addTab(logPage, QStringLiteral("Лог проверки КС"));

    connect(pg4KRV, &QTabWidget::currentChanged, this, [this] { pg4KRVChange(); });
    addDetailOkved(cxDecode, QStringLiteral("OKVED"), true, Edition::First);
}

void TfrEditF4_2015::FormCreate() {
    const int year = Core::ReportYear;
    const int quarter = Core::ReportQuarter;
    startCreate();
    setTitlePage(pg4KRV, vgr4KRVTitul);

    Editor::buildGrids(editorRows2015(), m_grids, year, quarter, blueTextStyle());
    // The first part of the tariff code is picked from the edition's thirteen codes.
    setTitleEditors(vgr4KRVTitul, taxTypeCodes2015());
    setAccidentTableRows(m_grids.value(QStringLiteral("vgrT6")), [this] { vgrIS_INVEditPropertiesChange(); });
    pgSection1->setCurrentIndex(0);

    for (const char16_t *name : allGrids2015())
        addGrid(m_grids.value(QString::fromUtf16(name)));
    setOkvedRows(okvedRows2015(), year, quarter);

    // Table 3.1: the foreign workers, appended at the end, SNILS typed through its mask, the
    // citizenship shown by the country's name and picked from the country classifier.
    addDetailGrid(Common::ReportDataSet::InOst, cxGrid1);
    setCitizenshipColumn(cxGrid1);
    captionColumns(cxGrid1, {{"LNAME", u"Фамилия"}, {"FNAME", u"Имя"}, {"MNAME", u"Отчество"}, {"INN", u"ИНН"},
                             {"SNILS", u"СНИЛС"}, {"GR", u"ГРАЖДАНСТВО"}},
                   true);
    if (Platform::Db::Field *snils = dm().dsInOst.findField(QStringLiteral("SNILS")))
        snils->setEditMask(QStringLiteral("###-###-###-##;1;_"));
    showOnlyColumns(cxGrid1, {QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("MNAME"), QStringLiteral("INN"),
                              QStringLiteral("SNILS"), QStringLiteral("GR")});
    setPatentGrid(cxPatent, dm().dsKLPatent);
    // The patents are found by their number, the foreigners by their first name, as typed.
    cxPatent->setIncrementalSearch(true, QStringLiteral("NUM"));
    cxGrid1->setIncrementalSearch(true, QStringLiteral("FNAME"));
    // The payment orders and the classification units as in the editor of 2011-2014.
    const auto dress = [](DbGrid *grid, const Edition2011::DetailGridForm &form) {
        grid->holdFooter(true);
        for (const QString &f : form.footerSums)
            grid->addFooterSummary(f);
        grid->holdFooter(false);
        showOnlyColumns(grid, form.columns);
        grid->setBands(form.bands);
    };
    for (DbGrid *g : {cxPayment11, cxPayment72}) {
        dress(g, Edition2011::paymentGridForm2011());
        addDetailGrid(g);
    }
    addQuietDataSet(dm().dsPayment72);
    dress(cxDecode, Edition2011::unitGridForm2011());
    addDetailGrid(Common::ReportDataSet::Decode, cxDecode);

    setCheckers({checkerEntry2015()});
    initChecks(ruleRows2015(), Common::MapEdition::F2015);
    // A new tariff code concerns the whole report.
    checks()->setCheckAllRows({QStringLiteral("vgrTAXTYPE")});
    finishCreate({cxGrid1, cxPatent, cxPayment11, cxPayment72, cxDecode}, {});
}

// No check runs on a page change: every change of a value has been checked already.
void TfrEditF4_2015::pg4KRVChange() {
    showSection(pg4KRV->currentIndex(), pgSection1, pgSection2, sectionIGrids2015(), sectionIIGrids2015(), m_grids);
}

void TfrEditF4_2015::vgrIS_INVEditPropertiesChange() {
    if (!dm().dsF4Edit.isActive() || reportYear() <= 2011)
        return;
    HintShow(QStringLiteral("vgrT7R6C1"), 1507041, false);
    HintShow(QStringLiteral("vgrT7R7C1"), 1507042, false);
}

void registerEditor2015Window(Core::WindowRegistry &registry) {
    Editor::registerEditionWindow(
        registry, Core::WindowKind::frEditF4_2015,
        [](Core::WindowRegistry &windows) -> QWidget * { return new TfrEditF4_2015(*Core::DM, &windows); }, allGrids2015(),
        kTitleGrid);
}

} // namespace Report4::Edition2015
