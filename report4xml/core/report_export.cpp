#include "report_export.h"

#include "report_errors.h"

#include <QDir>

namespace Report4Xml::Core {

QString monthCode(int quarter) {
    switch (quarter) {
    case 1: return QStringLiteral("03");
    case 2: return QStringLiteral("06");
    case 3: return QStringLiteral("09");
    case 4: return QStringLiteral("12");
    default: return QString();
    }
}

QString proposedFileName(const QString &registrationNumber, int year, const QString &month) {
    QString number = registrationNumber;
    number.replace(u'/', u'_').replace(u'\\', u'_').remove(QChar(0));
    return number + u'_' + QString::number(year) + u'_' + month + u".xml";
}

QString exportFolder() { return QDir::currentPath() + u"/IMPORT/"; }

ReportExporter::ReportExporter(IReportSource &source, ISigningHandoff &handoff, WriterOptions options)
    : m_source(source), m_handoff(handoff), m_options(std::move(options)) {}

QString ReportExporter::registrationNumber() const {
    const IReportRecord &row = m_source.reportRow();
    const QString dop = row.value(QStringLiteral("VDOP_NUM")).toString();
    if (!dop.isEmpty() && m_source.reportYear() < 2015)
        return dop;
    return row.value(QStringLiteral("VREG_NUM")).toString();
}

ExportResult ReportExporter::ExportReport(const AskFileName &askFileName) {
    const IReportRecord &row = m_source.reportRow();
    const QString month = monthCode(row.value(QStringLiteral("QUART_NUM")).toInt());
    const int year = row.value(QStringLiteral("YEAR_NUM")).toInt();
    const QString path = askFileName(proposedFileName(registrationNumber(), year, month), exportFolder());
    m_handoff.setExportFileName(path);
    if (path.isEmpty())
        return ExportResult::Cancelled;
    try {
        m_dropped.clear();
        TXMLKRV2011 writer(m_source, m_options);
        writer.Write(path);
        m_dropped = writer.droppedCharacters();
    } catch (...) {
        m_handoff.setExportFileName(QString());
        throw;
    }
    return ExportResult::Written;
}

QString ReportExporter::droppedCharactersNotice(const QStringList &attributes) {
    if (attributes.isEmpty())
        return QString();
    return QStringLiteral("Файл сформирован, но из значений удалены управляющие символы, "
                          "недопустимые в XML:\n") + attributes.join(u'\n');
}

} // namespace Report4Xml::Core
