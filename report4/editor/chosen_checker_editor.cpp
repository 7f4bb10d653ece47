#include "chosen_checker_editor.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>

#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace Report4::Editor {

TChosenCheckerEditor::~TChosenCheckerEditor() = default;

QTabWidget *TChosenCheckerEditor::makeFrame(const CommandTable &table, TEditionCommands *&commands, QToolBar *&tools) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    commands = new TEditionCommands(*this, table);
    setCreateXmlCommand(commands->actCreateXML);
    tools = commands->makeToolBar(this);
    layout->addWidget(tools);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pg4KRV"));
    layout->addWidget(pages, 1);
    return pages;
}

void TChosenCheckerEditor::startCreate() {
    FClosing = false;
    setWindowTitle(MakeEditorCaption());
    FXMLErrors.clear();
    if (dm().dsF4Edit.isActive() && !dm().dsF4Edit.isEmpty())
        Core::CurrentReportId = dm().dsF4Edit.FieldByName(QStringLiteral("ID")).asInteger();
    openTitleLookups();
    m_countriesFresh = Platform::Ui::RunShowingErrors([this] {
        dsCountres.Close();
        dsCountres.Open();
    });
}

void TChosenCheckerEditor::setTitlePage(QTabWidget *pages, Platform::Ui::DbVerticalGrid *title) {
    m_pages = pages;
    m_title = title;
}

void TChosenCheckerEditor::setCheckers(std::vector<CheckerEntry> entries) {
    Common::IReportValueSource &source = *this;
    m_choice = std::make_unique<CheckerChoice>(source, std::move(entries));
}

Platform::Ui::DbCheckBox *TChosenCheckerEditor::makeBudgetBox() {
    auto *box = new Platform::Ui::DbCheckBox(dm().dsF4Edit, QStringLiteral("IS_BUDJET"),
                                             QStringLiteral("Частичное финансирование из бюджета"), this);
    box->setObjectName(QStringLiteral("cxDBIs_budget"));
    connect(box, &QCheckBox::clicked, this, [this] { Platform::Ui::RunShowingErrors([this] { cxDBIs_budgetClick(); }); });
    return box;
}

void TChosenCheckerEditor::cxDBIs_budgetClick() {
    if (!dm().dsF4Edit.isActive())
        return;
    CheckRows({QStringLiteral("vgrRATE_MIS"), QStringLiteral("vgrT7R6C1"), QStringLiteral("vgrT7R7C1"),
               QStringLiteral("vgrT7R3C1")});
}

void TChosenCheckerEditor::finishCreate(std::initializer_list<Platform::Ui::DbGrid *> details, std::span<QString> footerTexts) {
    // The rows' own keys and the keys that tie them to the report and to its table are no one's
    // to read or type.
    for (Platform::Ui::DbGrid *grid : details)
        hideColumns(grid, {QStringLiteral("ID"), QStringLiteral("ID_F4"), QStringLiteral("ID_TABLE_PAY_ORDER")});
    fitFirstSize();
    Platform::Ui::restoreLayout(objectName(), *this);
    for (QString &t : footerTexts)
        t.clear();
}

QWidget *stackPage(std::initializer_list<QWidget *> parts, int stretchIndex) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (QWidget *part : parts)
        l->addWidget(part, i++ == stretchIndex ? 1 : 0);
    return w;
}

Platform::Ui::DbGrid *makeDetailGrid(Platform::Db::DataSet &ds, const char *name, QWidget *parent) {
    auto *g = new Platform::Ui::DbGrid(&ds, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

void TChosenCheckerEditor::setTitleEditors(Platform::Ui::DbVerticalGrid *title, const QStringList &taxTypeCodes) {
    title->setRowEditor(QStringLiteral("vgrLIKV"), Platform::Ui::RowEditorKind::Lookup,
                        {&dsYesNo, QStringLiteral("ID"), QStringLiteral("NAME")});
    title->setRowEditor(QStringLiteral("vgrUPOLN"), Platform::Ui::RowEditorKind::Lookup,
                        {&dsPriznak, QStringLiteral("ID"), QStringLiteral("NAME")});
    // The three parts of the tariff code are picked from the form's lists.
    const auto items = [](const QStringList &codes) {
        QList<Platform::Ui::RowItem> list;
        for (const QString &c : codes)
            list.push_back({c, c});
        return list;
    };
    title->setRowItems(QStringLiteral("vgrTAXTYPE"), items(taxTypeCodes));
    title->setRowItems(QStringLiteral("vgrTAXTYPE2"),
                       items({QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    title->setRowItems(QStringLiteral("vgrTAXTYPE3"), items({QStringLiteral("00"), QStringLiteral("01")}));
}

void TChosenCheckerEditor::setAccidentTableRows(Platform::Ui::DbVerticalGrid *table6, std::function<void()> benefitChanged) {
    setDateOfSettingRow(table6, QStringLiteral("vgrINC_DATE"));
    connect(table6, &Platform::Ui::DbVerticalGrid::editValueChanged, this, [benefitChanged](const QString &row) {
        if (row == u"vgrIS_INV")
            Platform::Ui::RunShowingErrors(benefitChanged);
    });
}

void TChosenCheckerEditor::showSection(int index, QTabWidget *section1, QTabWidget *section2,
                                       const std::vector<const char16_t *> &grids1,
                                       const std::vector<const char16_t *> &grids2,
                                       const QHash<QString, Platform::Ui::DbVerticalGrid *> &grids) {
    if (index == 0) {
        if (m_title)
            m_title->FullExpand();
        return;
    }
    QTabWidget *section = index == 1 ? section1 : index == 2 ? section2 : nullptr;
    if (!section)
        return;
    section->setCurrentIndex(0);
    for (const char16_t *name : index == 1 ? grids1 : grids2)
        if (Platform::Ui::DbVerticalGrid *g = grids.value(QString::fromUtf16(name)))
            g->FullExpand();
}

void TChosenCheckerEditor::setDetailControlsEnabled(bool enabled) {
    TEditionEditor::setDetailControlsEnabled(enabled);
    for (Platform::Db::DataSet *ds : m_quietSets)
        if (enabled)
            ds->EnableControls();
        else
            ds->DisableControls();
}

void registerEditionWindow(Core::WindowRegistry &registry, Core::WindowKind kind, QWidget *(*make)(Core::WindowRegistry &),
                           const std::vector<const char16_t *> &grids, const char16_t *titleGrid) {
    registry.registerWindow(kind, [&registry, make](int) -> QWidget * { return make(registry); });
    QStringList reached;
    for (const char16_t *name : grids)
        if (QStringView(name) != QStringView(titleGrid))
            reached << QString::fromUtf16(name);
    registry.registerEditorGrids(kind, reached);
}

void TChosenCheckerEditor::FormShow() {
    // The citizenship list read as the window was made serves its first show; later shows read
    // it afresh.
    if (!std::exchange(m_countriesFresh, false) || !dsCountres.isActive())
        Platform::Ui::RunShowingErrors([this] {
            dsCountres.Close();
            dsCountres.Open();
        });
    lookUpOkvedNames();
    CheckAllRows();
    fillAddressFromInsurer();
}

void TChosenCheckerEditor::FormActivate() { activateOnTitle(m_pages, m_title); }

void TChosenCheckerEditor::FormClose() {
    FXMLErrors.clear();
    releaseSharedButtons();
}

QString TChosenCheckerEditor::ruleMessage(int ruleId) {
    if (!m_choice)
        return {};
    m_choice->choose(reportYear(), reportQuarter());
    return m_choice->ruleMessage(ruleId);
}

void TChosenCheckerEditor::checkStarted() {
    TEditionEditor::checkStarted();
    if (!m_choice)
        return;
    m_choice->choose(reportYear(), reportQuarter());
    m_choice->checkStarted();
}

void TChosenCheckerEditor::checkEnded() {
    TEditionEditor::checkEnded();
    if (m_choice)
        m_choice->checkEnded();
}

void TChosenCheckerEditor::setPatentGrid(Platform::Ui::DbGrid *grid, Platform::Db::DataSet &kinds) {
    grid->holdFooter(true);
    for (const char *f : {"S", "S1", "S2", "S3"})
        grid->addFooterSummary(QLatin1String(f));
    grid->addFooterCount(QStringLiteral("PATDATEF"));
    grid->addFooterCount(QStringLiteral("PATDATE"));
    grid->holdFooter(false);
    // The patents keep the new-item row beside their navigator: the navigator adds no record.
    addDetailGrid(Common::ReportDataSet::Patent, grid);
    showOnlyColumns(grid, {QStringLiteral("NUM"), QStringLiteral("ID_WPAT"), QStringLiteral("PATDATE"),
                           QStringLiteral("PATDATEF"), QStringLiteral("S"), QStringLiteral("S1"), QStringLiteral("S2"),
                           QStringLiteral("S3")});
    captionColumns(grid,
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
    grid->setColumnLookup(QStringLiteral("ID_WPAT"), kinds, QStringLiteral("ID"), QStringLiteral("NAME"));
    // The patent's details, then the amounts with their months under "В том числе".
    grid->setBands({{QStringLiteral("Сведения из патента"), {"NUM", "ID_WPAT", "PATDATE", "PATDATEF"}},
                    {QStringLiteral("Выплаты работникам предпринимателя на патенте"), {"S"}},
                    {QStringLiteral("В том числе"), {"S1", "S2", "S3"}, 1}});
    grid->setHeaderAutoHeight(true);
}

void TChosenCheckerEditor::setCitizenshipColumn(Platform::Ui::DbGrid *grid) {
    // GR and ISO_DIG are both text ("643", "051"): the stored code is the list's key as it is.
    grid->setColumnLookup(QStringLiteral("GR"), dsCountres, QStringLiteral("ISO_DIG"), QStringLiteral("SHORT_NAME"));
}

} // namespace Report4::Editor
