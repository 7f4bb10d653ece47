#pragma once

#include <core/shell/window_registry.h>
#include <platform/ui/data_set_action_target.h>

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QTabWidget;

namespace Core {
class TDM;
}
namespace Platform::Print {
class PreparedReport;
}
namespace Platform::Ui {
class DbVerticalGrid;
}
namespace Report4Xml::Dialog {
class TDMXML_F4a;
}
namespace Report4 {
class DataModuleSigningHandoff;
}

namespace Report4::Form4a {

// The messages of the last form 4a export, one per line.
extern QStringList F4aExportErrors;

// The path of the print template of form 4a (TEMPLATE/f4a_2011.vpt under the program folder).
QString f4aTemplatePath();

// "Редактирование данных формы Ф-4a": the editor of the form 4a report that dsF4aEdit holds, on
// three pages (title, table 1, table 2). It holds no copy of the data: its grids write into
// dsF4aEdit, which the list opened before it made the window. One instance, an MDI child.
class TfrEditF4a : public QWidget, public Platform::Ui::IDataSetActionTarget {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
public:
    TfrEditF4a(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent = nullptr);
    ~TfrEditF4a() override;

    QTabWidget *pg4aKRV = nullptr;
    Platform::Ui::DbVerticalGrid *vgr4aKRVTitul = nullptr, *vgr4aKRVTable1 = nullptr, *vgr4aKRVTable2 = nullptr;
    QAction *actPost = nullptr, *actCreXML = nullptr, *actFRDesign = nullptr, *actExpand = nullptr,
            *actCollapse = nullptr;

    // The caption: year, " г., ", "рег. н. ", registration number, ", " and the person's name.
    QString captionText() const;
    void actCreXMLExecute();
    void actFRDesignExecute();
    // The name the print preview proposes for a PDF of the report: its XML file's, ending in ".pdf".
    QString printFileName() const;
    void FullExpand();
    void FullCollapse();
    // The insurer's and the person's row buttons: 0 picks, 1 clears.
    void insurerButton(int index);
    void personButton(int index);

    bool IsActionEnabled(quint8 code) override;
    void ExecuteAction(quint8 code) override;

    // The export's data module, made at the first use and owned by the window.
    Report4Xml::Dialog::TDMXML_F4a *exporter();
    // Tests replace these: the prepared print, the signing action, the two pickers (the id
    // chosen, 0 for none).
    std::function<void(const Platform::Print::PreparedReport &)> showPrint;
    std::function<void()> runSigning;
    std::function<int()> pickInsurer, pickPerson;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();
    void setLink(const QString &field, const QVariant &id);

    Core::TDM &m_dm;
    Core::WindowRegistry *m_windows; // not owned; may be null in tests
    std::unique_ptr<Report4::DataModuleSigningHandoff> m_handoff;
    Report4Xml::Dialog::TDMXML_F4a *m_xml = nullptr; // owned by the window
    bool FClosing = false;
};

// Registers the form 4a list and editor with the window registry.
void registerForm4aWindows(Core::WindowRegistry &registry);

} // namespace Report4::Form4a
