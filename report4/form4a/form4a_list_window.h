#pragma once

#include <core/shell/window_registry.h>
#include <platform/ui/data_set_action_target.h>

#include <QFile>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;

namespace Core {
class TDM;
}
namespace Platform::Ui {
class DbGrid;
}
namespace Platform::Xml {
struct XmlNode;
}

namespace Report4::Form4a {

// "Список  Форм 4a-КРВ": the register of form 4a reports over the main data module's dsF4a. It
// creates reports through the new-record wizard, opens them in the editor, deletes them and
// loads form 4a XML files. One instance, an MDI child of the main window.
class TfrmF4a : public QWidget, public Platform::Ui::IDataSetActionTarget {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
public:
    TfrmF4a(Core::TDM &dm, Core::WindowRegistry &windows, QWidget *parent = nullptr);
    ~TfrmF4a() override;

    Platform::Ui::DbGrid *grf4a = nullptr;
    QAction *actNew = nullptr, *actEdit = nullptr, *actDelete = nullptr, *actXMLImport = nullptr;

    void actNewExecute();
    void actEditExecute();
    void actDeleteExecute();
    // The whole import command: the dialog, the load under one savepoint (a load that ends
    // without a report leaves the database as it was, insurer and person included), the log and
    // the messages, and the loaded report in the editor.
    void actXMLImportExecute();
    // Brings the editor to the front or creates it.
    void ShowEditor();

    // One file: ReportId 0 when the file was refused or its insurer or person was not obtained,
    // -1 when there is no report to show, else the report's id. Errors of reading and converting
    // reach the caller.
    void ImportFileXML(const QString &fileName, int &ReportId);
    bool CheckXMLFile(const Platform::Xml::XmlNode &root);
    void ImportInsuredEmploye(const Platform::Xml::XmlNode &title, int &ReportId);
    // The values of F4AINFO into dsF4aEdit: only the attributes of that element, by name.
    void ImportSection(const Platform::Xml::XmlNode &node);

    bool IsActionEnabled(quint8 code) override;
    void ExecuteAction(quint8 code) override;

    // "errloada.txt" in the program folder, open for appending while the list lives.
    QFile &F4aLoadLog() { return m_loadLog; }

    // Tests replace these: the file the import reads (empty: cancelled) and the wizard (true when
    // it created a report and left dsF4aEdit on it).
    std::function<QString()> chooseImportFile;
    std::function<bool()> runNewReportWizard;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void reopenList();

    Core::TDM &m_dm;
    Core::WindowRegistry &m_windows;
    bool FClosing = false;
    QFile m_loadLog;
};

} // namespace Report4::Form4a
