#pragma once

#include <report4xml/core/form4a_writer.h>
#include <report4xml/core/signing_handoff.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace Report4Xml::Dialog {

// The export command of the form 4a editor: one object per editor, owned by it. Reads the report
// through the column reader it is given (the edited report's data set).
class TDMXML_F4a : public QObject {
    Q_OBJECT
public:
    TDMXML_F4a(QObject *owner, Core::ISigningHandoff &handoff, Core::TXMLKRV2011F4a::ColumnValue value,
               QStringList &errors);

    // 1: the file was written; 2: the dialog was cancelled; 3: values were missing or the writing
    // failed (the messages were shown). Only result 1 writes the file, through a temporary file, so
    // that a file the user chose to overwrite stays as it was otherwise. The chosen path is left in
    // the export file name for result 1 only. A report without a year throws
    // Core::ReportExportError before the dialog, with the export file name cleared.
    int ExportReport();

    // Runs the save dialog on the proposed name in the IMPORT folder of the current directory;
    // the chosen path, empty when cancelled.
    QString AskFileName(const QString &regNum, int year);

    // The save dialog "Местоположение файла XML"; tests replace it.
    std::function<QString(const QString &proposedName, const QString &folder)> askPath;

private:
    Core::ISigningHandoff &m_handoff; // not owned
    Core::TXMLKRV2011F4a::ColumnValue m_value;
    QStringList &m_errors; // not owned: F4aExportErrors of the editor
};

} // namespace Report4Xml::Dialog
