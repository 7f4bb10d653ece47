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
    Platform::Ui::RunShowingErrors([this] {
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

void TChosenCheckerEditor::FormShow() {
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

} // namespace Report4::Editor
