#pragma once

#include <report4xml/core/report_export.h>

#include <QObject>
#include <QString>

class QWidget;

namespace Report4Xml::Dialog {

// The name of the setting (under the program's key) that holds the fund's namespace URI of the
// report file, and its default.
extern const QString FundNamespaceSetting;
extern const QString DefaultFundNamespace;

// The save dialog of the report files ("Местоположение файла XML", XML documents, asking before
// an existing file is replaced) on the proposed name in the folder; the chosen path, empty when
// cancelled.
QString askXmlSavePath(QWidget *parent, const QString &proposedName, const QString &folder);

// The export command of the report editors: one object per command, owned by the editor that
// created it. Works on the report open in the main data module.
class TDMXML2KRV : public QObject {
    Q_OBJECT
public:
    TDMXML2KRV(QObject *owner, Core::IReportSource &source, Core::ISigningHandoff &handoff);

    // Proposes the file name, runs the save dialog and writes the file in the version of the
    // reporting period, with the hourglass cursor while it writes. Returns 1 when the file was
    // written and 2 when the dialog was cancelled; the chosen path (empty when cancelled) is left
    // in the export file name. A missing value or a write failure throws
    // Core::ReportExportError after clearing the export file name; the caller shows its message.
    int ExportReport();

    // Runs the save dialog on the proposed name of this registration number, year and month code
    // in the IMPORT folder of the current directory; the chosen path, empty when cancelled.
    QString AskFileName(const QString &registrationNumber, int year, const QString &month);

private:
    QString askPath(const QString &proposedName, const QString &folder);

    Core::IReportSource &m_source;    // not owned
    Core::ISigningHandoff &m_handoff; // not owned
};

} // namespace Report4Xml::Dialog
