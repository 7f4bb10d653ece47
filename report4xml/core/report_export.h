#pragma once

#include "report_source.h"
#include "report_writer.h"
#include "signing_handoff.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Report4Xml::Core {

// Results of an export, as the report editors test them.
enum class ExportResult { Written = 1, Cancelled = 2 };

// "03", "06", "09", "12" for quarters 1-4; empty for any other value.
QString monthCode(int quarter);

// The file name proposed for a report: registration number, year and month code joined by "_",
// with ".xml". Path separators in the registration number become "_", so that the data of a
// report can never point the proposal at another folder.
QString proposedFileName(const QString &registrationNumber, int year, const QString &month);

// The folder proposed for report files: "IMPORT" under the process's current directory, with a
// trailing separator.
QString exportFolder();

// Asks where to save: gets the proposed file name and the initial folder, returns the chosen
// path or an empty text when the user cancelled.
using AskFileName = std::function<QString(const QString &proposedName, const QString &folder)>;

// The export of the open report: proposes a name, lets the user choose the place, writes the
// file in the version of the reporting period and leaves the chosen path for signing.
class ReportExporter {
public:
    ReportExporter(IReportSource &source, ISigningHandoff &handoff, WriterOptions options);

    // The registration number the file name begins with: VDOP_NUM when it is not empty and the
    // reporting year is below 2015, otherwise VREG_NUM.
    QString registrationNumber() const;

    // Cancelled: nothing is written and the export file name is empty. Written: the file is in
    // place and the export file name is its path. A failure throws ReportExportError after
    // clearing the export file name, so that signing can never pick up an older file of that
    // name; an existing file of the chosen name is left as it was.
    ExportResult ExportReport(const AskFileName &askFileName);

    // After a written export: the attributes whose values lost characters no XML file may hold
    // (TXMLKRV2011::droppedCharacters); the editor tells the user about them.
    const QStringList &droppedCharacters() const { return m_dropped; }

    // The notice shown to the user for those attributes; empty when there are none.
    static QString droppedCharactersNotice(const QStringList &attributes);

private:
    IReportSource &m_source;    // not owned
    ISigningHandoff &m_handoff; // not owned
    WriterOptions m_options;
    QStringList m_dropped;
};

} // namespace Report4Xml::Core
