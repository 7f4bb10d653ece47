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

namespace Report4::Edition2017 {

std::array<QString, 9> DogovFooterTexts;

namespace {

using Platform::Db::DataSet;
using Platform::Ui::DbVerticalGrid;

const QString kOkvedRow = QStringLiteral("vgrVOKVED");
const QString kNotGiven = QStringLiteral(" Не указан ");

// The fields of the contracts' footer sums, in the order of DogovFooterTexts.
constexpr const char *kDogovFooterFields[9] = {"WRK_P", "FOT_P", "FOTINV_P", "C1", "I1", "C2", "I2", "C3", "I3"};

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
    cxDecode->setColumnButtons(QStringLiteral("OKVED"), {QStringLiteral("…"), QStringLiteral("×")});
    cxF4Dogov->setColumnButtons(QStringLiteral("OKVED_P"), {QStringLiteral("…")});
    for (Platform::Ui::DbGrid *grid : {cxDecode, cxF4Dogov}) {
        connect(grid, &Platform::Ui::DbGrid::buttonClicked, this, [this, grid](const QString &field, int index) {
            DataSet *ds = grid->dataSet();
            Platform::Ui::RunShowingErrors([this, ds, field, index] {
                if (index == 0)
                    pickDetailOkved(*ds, field);
                else
                    clearDetailOkved(*ds, field);
            });
        });
    }
    for (auto [grid, field] : {std::pair{cxDecode, "OKVED"}, std::pair{cxF4Dogov, "OKVED_P"}}) {
        connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid, field](const QModelIndex &index) {
            DataSet *ds = grid->dataSet();
            if (!ds || index.column() >= ds->fieldCount()
                || ds->field(index.column()).name().compare(QLatin1String(field), Qt::CaseInsensitive) != 0)
                return;
            Platform::Ui::RunShowingErrors([this, ds, field] { pickDetailOkved(*ds, QString::fromLatin1(field)); });
        });
    }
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
    Platform::Ui::RunShowingErrors([this] {
        dsYesNo.Close();
        dsYesNo.Open();
        dsPriznak.Close();
        dsPriznak.Open();
    });

    QHash<QString, DbVerticalGrid *> grids;
    for (DbVerticalGrid *g : {vgr4KRVTitul, vgrT6, vgrDogovData, vgrT7, vgrT8, vgrT9, vgrT10, vgrDecodeData})
        grids.insert(g->objectName(), g);
    Editor::buildGrids(editorRows2017(), grids, year, quarter, blueTextStyle());

    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrLIKV"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsYesNo, QStringLiteral("ID"), QStringLiteral("NAME")});
    vgr4KRVTitul->setRowEditor(QStringLiteral("vgrUPOLN"), Platform::Ui::RowEditorKind::Lookup,
                               {&dsPriznak, QStringLiteral("ID"), QStringLiteral("NAME")});
    // The OKVED code is picked from the classifier, never typed.
    vgr4KRVTitul->setRowReadOnly(kOkvedRow, true);
    vgr4KRVTitul->setRowButtons(kOkvedRow, {QStringLiteral("…"), QStringLiteral("×")});
    vgr4KRVTitul->setRowDisplayText(kOkvedRow, [this](const QString &code) -> QString {
        if (FOkvedName == u"Коды ОКВЭД")
            return code + kNotGiven;
        return code + QStringLiteral("  ") + FOkvedName;
    });
    connect(vgr4KRVTitul, &DbVerticalGrid::buttonClicked, this, [this](const QString &row, int index) {
        if (row == kOkvedRow)
            Platform::Ui::RunShowingErrors([this, index] { vgrVOKVEDButtonClick(index); });
    });
    vgrT6->setRowEditor(QStringLiteral("vgrINC_DATE"), Platform::Ui::RowEditorKind::Date);
    connect(vgrT6, &DbVerticalGrid::editValueChanged, this, [this](const QString &row) {
        if (row == u"vgrINC_DATE")
            Platform::Ui::RunShowingErrors([this] { vgrINC_DATEEditPropertiesValidate(); });
        else if (row == u"vgrIS_INV")
            Platform::Ui::RunShowingErrors([this] { vgrIS_INVEditPropertiesChange(); });
    });

    pgSection2->setCurrentIndex(0);
    Platform::Ui::RunShowingErrors([this] {
        dsCountres.Close();
        dsCountres.Open();
    });

    for (DbVerticalGrid *g : {vgr4KRVTitul, vgrT6, vgrDogovData, vgrT7, vgrT8, vgrT9, vgrT10, vgrDecodeData})
        addGrid(g);
    addDetailGrid(Common::ReportDataSet::Dogov, cxF4Dogov);
    for (int i = 0; i < 9; ++i) {
        DogovFooterTexts[size_t(i)].clear();
        cxF4Dogov->addFooterSummary(QString::fromLatin1(kDogovFooterFields[i]), i == 0 ? 0 : 2, [](int index, QString &text) {
            DogovFooterTexts[size_t(index)] = text.left(index == 0 ? 6 : 18);
        });
    }
    Common::IReportValueSource &source = *this;
    m_choice = std::make_unique<Editor::CheckerChoice>(source, std::vector<Editor::CheckerEntry>{checkerEntry2017()});
    initChecks(ruleRows2017(), Common::MapEdition::F2017);
    // The keys that tie the rows to the report and to its table are no one's to read or type.
    for (Platform::Ui::DbGrid *grid : {cxF4Dogov, cxPayment72, cxDecode})
        hideColumns(grid, {QStringLiteral("ID_F4"), QStringLiteral("ID_TABLE_PAY_ORDER")});
    fitFirstSize();
    Platform::Ui::restoreLayout(objectName(), *this);
    for (QString &t : DogovFooterTexts)
        t.clear();
}


void TfrEditF4_2017::showEvent(QShowEvent *event) {
    TEditionEditor::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    Platform::Ui::RunShowingErrors([this] { FormShow(); });
}

void TfrEditF4_2017::FormShow() {
    Platform::Ui::RunShowingErrors([this] {
        dsCountres.Close();
        dsCountres.Open();
    });
    DataSet &f4 = dm().dsF4Edit;
    FOkvedName.clear();
    if (f4.isActive() && !f4.isEmpty()) {
        Platform::Ui::TReadQuery q(QStringLiteral("select first 1 name from KL_OKVED22 where code = :code"),
                                   dm().TransactionLup, false, false);
        q.query().setParam(QStringLiteral("code"), f4.FieldByName(QStringLiteral("VOKVED")).asString().trimmed());
        q.query().execute();
        const QVariant name = q.FieldValue(QStringLiteral("NAME"));
        if (name.isValid() && !name.isNull())
            FOkvedName = name.toString();
    }
    vgr4KRVTitul->reload();
    CheckAllRows();
    if (!f4.isActive() || f4.isEmpty() || !f4.FieldByName(QStringLiteral("VCADDR")).asString().isEmpty())
        return;
    Platform::Ui::TReadQuery q(QStringLiteral("select first 1 a.address from bd_insureds_org o "
                                              "join bd_address a on a.id = o.id_address_juridic "
                                              "where o.reg_num = :reg_num and a.isactual = 1"),
                               dm().Transact, false, false);
    q.query().setParam(QStringLiteral("reg_num"), f4.FieldByName(QStringLiteral("VREG_NUM")).asString());
    q.query().execute();
    const QVariant address = q.FieldValue(QStringLiteral("ADDRESS"));
    if (!address.isValid() || address.isNull())
        return;
    Platform::Ui::TReadQuery update(QStringLiteral("update bd_f4 set vcaddr = :vcaddr where id = :id"), dm().Transact,
                                    false, false);
    update.query().setParam(QStringLiteral("vcaddr"), address.toString().left(128));
    update.query().setParam(QStringLiteral("id"), f4.FieldByName(QStringLiteral("ID")).value());
    update.query().execute();
    f4.ReopenLocate(f4.FieldByName(QStringLiteral("ID")).value());
}

void TfrEditF4_2017::FormActivate() {
    if (FClosing)
        return;
    pg4KRV->setCurrentIndex(0);
    DataSet &f4 = dm().dsF4Edit;
    if (!f4.isActive())
        return;
    // The payment-order figures are calculated fields of the report row (its calculation reads
    // the orders afresh); reading the row again brings them up to date. A pending edit is left.
    Platform::Ui::RunShowingErrors([&f4] {
        if (!f4.isEmpty() && !f4.isEditing())
            f4.RefreshRecord();
    });
    vgr4KRVTitul->setFocus();
    TEditionEditor::FormActivate();
}

void TfrEditF4_2017::FormClose() {
    FXMLErrors.clear();
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor)
        Core::TfrmMainVelgor::ApplySharedButtons({{w->dxBarLargeButtonExpand, nullptr, false},
                                                  {w->dxBarLargeButtonCollapse, nullptr, false},
                                                  {w->dxBarLargeButtonExportXML, nullptr, false},
                                                  {w->dxBarLargeButtonPrint, nullptr, false},
                                                  {w->dxBarLargeButtonDelAll, nullptr, false, 0},
                                                  {w->dxBarLargeButtonTo, nullptr, false, 0},
                                                  {w->dxBarLargeButtonFrom, nullptr, false, 0}});
}

void TfrEditF4_2017::pg4KRVChange() {
    pgSection2->setCurrentIndex(0);
    for (DbVerticalGrid *g : {vgrT6, vgrT7, vgrT8, vgrT9, vgrT10})
        g->FullExpand();
}

bool TfrEditF4_2017::runPicker(QString &code, QString &name) {
    if (pickOkved)
        return pickOkved(code, name);
    Core::PickedId = 0;
    Refbooks::Books::TfrmRefOKVED picker(this, true, Refbooks::Books::TfrmRefOKVED::Edition::SecondWithRates);
    picker.setWindowFlag(Qt::Window);
    picker.ShowModal();
    if (Core::PickedId == 0)
        return false;
    code = Core::PickedText;
    name = Core::PickedText2;
    return true;
}

void TfrEditF4_2017::vgrVOKVEDButtonClick(int index) {
    DataSet &f4 = dm().dsF4Edit;
    const auto store = [this, &f4](const QString &code, const QString &name) {
        if (!f4.isActive())
            f4.Open();
        if (!f4.isEditing())
            f4.Edit();
        f4.FieldByName(QStringLiteral("VOKVED")).setValue(code.isEmpty() ? QVariant() : QVariant(code));
        FOkvedName = name;
        f4.Post();
        f4.RefreshRecord();
        vgr4KRVTitul->reload();
    };
    struct CheckAfter {
        TfrEditF4_2017 &w;
        ~CheckAfter() {
            Platform::Ui::RunShowingErrors([this] {
                for (int rule : {170001, 170002})
                    w.CheckRowRule(kOkvedRow, rule, {kOkvedRow});
            });
        }
    } checkAfter{*this};
    if (index == 0) {
        QString code, name;
        if (runPicker(code, name))
            store(code, name);
    } else if (index == 1) {
        store(QString(), kNotGiven);
    }
}

void TfrEditF4_2017::pickDetailOkved(DataSet &ds, const QString &field) {
    QString code, name;
    if (!runPicker(code, name))
        return;
    if (!dm().dsF4Edit.isActive())
        dm().dsF4Edit.Open();
    if (!ds.isEditing())
        ds.Edit();
    ds.FieldByName(field).setValue(code);
}

void TfrEditF4_2017::clearDetailOkved(DataSet &ds, const QString &field) {
    if (!ds.isActive())
        ds.Open();
    if (!ds.isEditing())
        ds.Edit();
    ds.FieldByName(field).clear();
}

void TfrEditF4_2017::vgrINC_DATEEditPropertiesValidate() {
    DataSet &f4 = dm().dsF4Edit;
    if (!f4.isEditing())
        return;
    const QVariant date = f4.FieldByName(QStringLiteral("INC_DATE")).value();
    Platform::Db::Field &text = f4.FieldByName(QStringLiteral("INC_DATE_STR"));
    // The text is the select's own column; the handler keeps it in step with the date.
    const bool readOnly = text.isReadOnly();
    text.setReadOnly(false);
    text.setValue(date.isValid() ? QVariant(date.toDate().toString(QStringLiteral("dd.MM.yyyy"))) : QVariant(QStringLiteral("-")));
    text.setReadOnly(readOnly);
    // A refused post is shown by the error net and leaves the edit for the user to mend.
    f4.Post();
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
}

} // namespace Report4::Edition2017
