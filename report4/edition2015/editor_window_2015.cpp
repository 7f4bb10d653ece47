#include "editor_window_2015.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/main_window.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/db_grid_navigator.h>
#include <platform/ui/error_net.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>
#include <report4/edition2011/tables_2011.h>
#include <refbooks/books/okved_tree.h>

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Report4::Edition2015 {

namespace {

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

QWidget *page(std::initializer_list<QWidget *> parts, int stretchIndex = 0) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (QWidget *part : parts)
        l->addWidget(part, i++ == stretchIndex ? 1 : 0);
    return w;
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

DbGrid *detailGrid(DataSet &ds, const char *name, QWidget *parent) {
    auto *g = new DbGrid(&ds, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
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
    pg4KRV->addTab(page({vgr4KRVTitul}), QStringLiteral("Титульный лист (Общие сведения)"));

    cxGrid1 = detailGrid(dm().dsInOst, "cxGrid1", this);
    cxPatent = detailGrid(dm().dsPatent, "cxPatent", this);
    cxPayment11 = detailGrid(dm().dsPayment11, "cxPayment11", this);
    cxPayment72 = detailGrid(dm().dsPayment72, "cxPayment72", this);
    cxDecode = detailGrid(dm().dsF4DECODE, "cxDecode", this);
    navInOst = navigator(cxGrid1, "navInOst", this);
    navPatent = navigator(cxPatent, "navPatent", this);
    navDecode = navigator(cxDecode, "navDecode", this);
    barPayment11 = FCommands->makePaymentToolBar(this, 0);
    barPayment72 = FCommands->makePaymentToolBar(this, 1);

    pgSection1 = new QTabWidget(this);
    pgSection1->setObjectName(QStringLiteral("pgSection1"));
    pgSection1->addTab(paymentPage(g(kTable1Grid), QStringLiteral("Платёжные поручения (Таблица 1)"), barPayment11, cxPayment11),
                       QStringLiteral("Таблица 1 "));
    pgSection1->addTab(page({g(kTable2Grid)}), QStringLiteral("Таблица 2 "));
    pgSection1->addTab(page({g(kTable3Grid)}), QStringLiteral("Таблица 3"));
    pgSection1->addTab(page({g(kInOstDataGrid), cxGrid1, navInOst}, 1), QStringLiteral("Таблица 3.1 (Сведения об иностранцах)"));
    pgSection1->addTab(page({g(kTable4Grid)}), QStringLiteral("Таблица 4"));
    pgSection1->addTab(page({g(kTable41Grid)}), QStringLiteral("Таблица 4.1"));
    pgSection1->addTab(page({g(kTable42Grid)}), QStringLiteral("Таблица 4.2"));
    pgSection1->addTab(page({g(kPatentDataGrid), cxPatent, navPatent}, 1), QStringLiteral("Таблица 4.3"));
    pgSection1->addTab(page({g(kTable5Grid)}), QStringLiteral("Таблица 5 "));
    pg4KRV->addTab(pgSection1, QStringLiteral("Раздел I"));

    pgSection2 = new QTabWidget(this);
    pgSection2->setObjectName(QStringLiteral("pgSection2"));
    pgSection2->addTab(page({g(u"vgrT6")}), QStringLiteral("Таблица 6 "));
    pgSection2->addTab(paymentPage(g(u"vgrT7"), QStringLiteral("Платёжные поручения (Таблица 7)"), barPayment72, cxPayment72),
                       QStringLiteral("Таблица 7 "));
    pgSection2->addTab(page({g(u"vgrT8")}), QStringLiteral("Таблица 8 "));
    pgSection2->addTab(page({g(u"vgrT9")}), QStringLiteral("Таблица 9"));
    pgSection2->addTab(page({g(u"vgrT10")}), QStringLiteral("Таблица 10"));
    pg4KRV->addTab(pgSection2, QStringLiteral("Раздел II"));

    cxDBIs_budget = makeBudgetBox();
    pg4KRV->addTab(page({cxDBIs_budget, cxDecode, navDecode}, 1), QStringLiteral("Самостоятельные классификационные единицы"));
    QWidget *logPage = page({logRC});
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
    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrLIKV"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsYesNo, QStringLiteral("ID"), QStringLiteral("NAME")});
    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrUPOLN"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsPriznak, QStringLiteral("ID"), QStringLiteral("NAME")});
    // The first part of the tariff code is picked from the edition's thirteen codes; the other
    // two parts as in the editions before.
    QList<Platform::Ui::RowItem> codes;
    for (const QString &c : taxTypeCodes2015())
        codes.push_back({c, c});
    vgr4KRVTitul->setRowItems(QStringLiteral("vgrTAXTYPE"), codes);
    for (const QString field : {QStringLiteral("TAXTYPE2"), QStringLiteral("TAXTYPE3")})
        vgr4KRVTitul->setRowItems(QStringLiteral("vgr") + field, Edition2011::listItems2011(field, year, quarter));

    DbVerticalGrid *t6 = m_grids.value(QStringLiteral("vgrT6"));
    setDateOfSettingRow(t6, QStringLiteral("vgrINC_DATE"));
    connect(t6, &DbVerticalGrid::editValueChanged, this, [this](const QString &row) {
        if (row == u"vgrIS_INV")
            Platform::Ui::RunShowingErrors([this] { vgrIS_INVEditPropertiesChange(); });
    });
    pgSection1->setCurrentIndex(0);

    for (const char16_t *name : allGrids2015())
        addGrid(m_grids.value(QString::fromUtf16(name)));
    setOkvedRows(okvedRows2015(), year, quarter);

    // Table 3.1: the foreign workers, appended at the end, SNILS typed through its mask, the
    // citizenship picked from the country classifier.
    addDetailGrid(Common::ReportDataSet::InOst, cxGrid1);
    captionColumns(cxGrid1, {{"LNAME", u"Фамилия"}, {"FNAME", u"Имя"}, {"MNAME", u"Отчество"}, {"INN", u"ИНН"},
                             {"SNILS", u"СНИЛС"}, {"GR", u"ГРАЖДАНСТВО"}},
                   true);
    if (Platform::Db::Field *snils = dm().dsInOst.findField(QStringLiteral("SNILS")))
        snils->setEditMask(QStringLiteral("###-###-###-##;1;_"));
    showOnlyColumns(cxGrid1, {QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("MNAME"), QStringLiteral("INN"),
                              QStringLiteral("SNILS"), QStringLiteral("GR")});
    // Table 4.3: the patents, with the sums of the amounts and the counts of the patents with an
    // end and a start date as its footers, in that order.
    for (const char *f : {"S", "S1", "S2", "S3"})
        cxPatent->addFooterSummary(QLatin1String(f));
    cxPatent->addFooterCount(QStringLiteral("PATDATEF"));
    cxPatent->addFooterCount(QStringLiteral("PATDATE"));
    // The patents keep the new-item row beside their navigator: the navigator adds no record.
    addDetailGrid(Common::ReportDataSet::Patent, cxPatent);
    showOnlyColumns(cxPatent, {QStringLiteral("NUM"), QStringLiteral("ID_WPAT"), QStringLiteral("PATDATE"),
                               QStringLiteral("PATDATEF"), QStringLiteral("S"), QStringLiteral("S1"), QStringLiteral("S2"),
                               QStringLiteral("S3")});
    captionColumns(cxPatent,
                   {{"NUM", u"2. № патента"},
                    {"ID_WPAT", u"3. Указанный в патенте вид предпринимательской деятельности, установленный законом "
                                u"субъекта Российской Федерации"},
                    {"PATDATE", u"4. Дата начала"},
                    {"PATDATEF", u"5. Дата окончания"},
                    {"S", u"6. Всего с начала расчетного периода"},
                    {"S1", u"7. 1 месяц"},
                    {"S2", u"8. 2 месяц"},
                    {"S3", u"9. 3 месяц"}},
                   true);
    cxPatent->setHeaderAutoHeight(true);
    for (DbGrid *g : {cxPayment11, cxPayment72})
        addDetailGrid(g);
    addDetailGrid(Common::ReportDataSet::Decode, cxDecode);

    setCheckers({checkerEntry2015()});
    initChecks(ruleRows2015(), Common::MapEdition::F2015);
    // A new tariff code concerns the whole report.
    checks()->setCheckAllRows({QStringLiteral("vgrTAXTYPE")});
    finishCreate({cxGrid1, cxPatent, cxPayment11, cxPayment72, cxDecode}, {});
}

void TfrEditF4_2015::setDetailControlsEnabled(bool enabled) {
    TEditionEditor::setDetailControlsEnabled(enabled);
    if (enabled)
        dm().dsPayment72.EnableControls();
    else
        dm().dsPayment72.DisableControls();
}

// No check runs on a page change: every change of a value has been checked already.
void TfrEditF4_2015::pg4KRVChange() {
    const int index = pg4KRV->currentIndex();
    if (index == 0) {
        vgr4KRVTitul->FullExpand();
        return;
    }
    QTabWidget *section = index == 1 ? pgSection1 : index == 2 ? pgSection2 : nullptr;
    if (!section)
        return;
    for (const char16_t *name : index == 1 ? sectionIGrids2015() : sectionIIGrids2015())
        m_grids.value(QString::fromUtf16(name))->FullExpand();
    section->setCurrentIndex(0);
}

void TfrEditF4_2015::vgrIS_INVEditPropertiesChange() {
    if (!dm().dsF4Edit.isActive() || reportYear() <= 2011)
        return;
    HintShow(QStringLiteral("vgrT7R6C1"), 1507041, false);
    HintShow(QStringLiteral("vgrT7R7C1"), 1507042, false);
}

void registerEditor2015Window(Core::WindowRegistry &registry) {
    registry.registerWindow(Core::WindowKind::frEditF4_2015, [&registry](int) -> QWidget * {
        return new TfrEditF4_2015(*Core::DM, &registry);
    });
    // The grids the main window's expand and collapse reach: every report-row grid but the title.
    QStringList grids;
    for (const char16_t *name : allGrids2015())
        if (QStringView(name) != QStringView(kTitleGrid))
            grids << QString::fromUtf16(name);
    registry.registerEditorGrids(Core::WindowKind::frEditF4_2015, grids);
}

} // namespace Report4::Edition2015
