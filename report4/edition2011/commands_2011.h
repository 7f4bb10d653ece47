#pragma once

#include <report4/editor/edition_commands.h>

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace Core {
class TDM;
}

// The commands of the editor of the editions up to 2014 that move the persons with disabilities of
// table 3.1 between the report and a file.
namespace Report4::Edition2011 {

// The core's commands as this editor has them: the spreadsheet template of the period (2011 and
// earlier, 2012 to the first quarter of 2013, the rest of 2013, 2014 on) filled from the report
// row on every sheet, the persons of table 3.1 into "RInv" and the patents into "RPat" (table 3.1
// posted, committed and reopened for the report first), and the transfers of the payment orders
// of table 1 line 16 and table 7 line 12. The editor has no print of its own and no designer.
const Editor::CommandTable &commandTable2011();

// What a load or a write came to: done, or the message to show (empty when another routine has
// shown its own, as a failed deletion of the old rows does).
struct CsvOutcome {
    bool done = false;
    QString message;
};

// Loads the file into table 3.1 of the report `reportId` (the report being edited): the whole file
// is checked first, and a good file replaces the report's persons in one step; a bad file, a
// failed deletion or a failed post leaves the persons as they were. The main transaction's
// pending work is committed first and the loaded persons at the end; dsInvalid is reopened.
CsvOutcome ImportFileCSV(Core::TDM &dm, const QString &fileName, int reportId);

// Writes the persons of dsInvalid into the file, through a temporary file renamed into place so
// that a failure leaves an existing file as it was. The current person stays current.
CsvOutcome ExportFileCSV(Core::TDM &dm, const QString &fileName);

class TfrEditF4;

// The editor's commands of table 3.1 on the main window's large buttons: "Загрузить" loads a file,
// "Выгрузить" writes one, "Удалить" deletes every person of the report. They are enabled only
// while the editor is the active window and shows table 3.1.
class TInvalidCsvCommands : public QObject {
    Q_OBJECT
public:
    explicit TInvalidCsvCommands(TfrEditF4 &editor);

    QAction *actInvalidInCSV, *actInvalidOutCSV, *actDeleteAllInv;

    void actInvalidInCSVExecute();
    void actInvalidOutCSVExecute();
    void actDeleteAllInvExecute();
    // Enables the three commands (the enabling handler of all of them).
    void actInvalidOutCSVUpdate();

    // The folder the dialogs start in: IMPORT under the program's folder.
    static QString importFolder();
    // The open dialog (from the folder) and the save dialog (with the proposed path); an empty
    // name when cancelled. Tests replace them.
    std::function<QString(QWidget *parent, const QString &folder)> openFile;
    std::function<QString(QWidget *parent, const QString &proposed)> saveFile;

private:
    TfrEditF4 &m_editor;
};

} // namespace Report4::Edition2011
