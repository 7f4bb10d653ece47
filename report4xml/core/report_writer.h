#pragma once

#include "catalogue.h"
#include "report_source.h"
#include "version_layout.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <array>
#include <vector>

namespace Platform::Xml {
class XmlDocument;
class XmlElement;
} // namespace Platform::Xml

namespace Report4Xml::Core {

struct WriterOptions {
    // The program's file version, written in the F4FORM instruction.
    QString programVersion;
    // The fund's namespace URI of the namespaced root (0.7 and later); a setting.
    QString fundNamespace;
};

// Writes the open report as the fund's report file (root F4REPORT) in one header version. Every
// version is written by the same walk over the version's element tree and attribute lists
// (version_layout.h) with the settings of the attribute catalogue (catalogue.h).
//
// The file is windows-1251 with CRLF line ends: the declaration, the F4FORM instruction of the
// version, the root and its elements, one per line, indented by depth. Values are formatted with
// "." as decimal point whatever the locale. The rows of the detail data sets are walked without
// handing control to the event loop, so nothing can change the data sets during the walk.
class TXMLKRV2011 {
public:
    // The version of the source's reporting period.
    TXMLKRV2011(IReportSource &source, WriterOptions options);
    TXMLKRV2011(IReportSource &source, HeaderVersion version, WriterOptions options);

    HeaderVersion version() const { return m_version; }

    // Builds the document and saves it to fileName through a temporary file. Throws
    // ReportExportError at the first missing mandatory value, for a BO_IF that is no number, and
    // when the file cannot be written; no file is written then and an existing one is left as it
    // was. Every detail data set walked is back on its first row with its controls enabled.
    void Write(const QString &fileName);

    // The document's bytes, as Write would save them.
    QByteArray build();

    // Sets one attribute: with always it is set even when empty, but always together with
    // mandatory and an empty text stop the export with "Для обязательного элемента <name>
    // "<caption>" не определено значение"; without always it is set only when its text is not
    // empty. Mandatory without always has no effect. Characters that no XML document may hold
    // (control characters other than tab, line feed and carriage return) are left out of the file
    // by the document; when the text has any, the attribute's name and caption are added to
    // *dropped, so that the user learns which values the file carries shortened.
    static void WriteAttr(Platform::Xml::XmlElement &node, const QString &name, const QString &caption,
                          const QVariant &value, bool always, bool mandatory, QStringView format,
                          QStringList *dropped = nullptr);

    // After Write or build: one line per attribute written without some of its characters,
    // "NAME "caption"" in document order; empty when nothing was dropped.
    const QStringList &droppedCharacters() const { return m_dropped; }

private:
    struct Attribute {
        AttributeSettings settings;
        QString name;
        QString field;
    };

    void prepare();
    QByteArray buildBytes();
    // The element of one row of node: its attributes and its children.
    void writeElement(Platform::Xml::XmlElement &e, const ElementNode &node, const IReportRecord &row);
    void writeNode(Platform::Xml::XmlElement &parent, const ElementNode &node);
    void writeAttributes(Platform::Xml::XmlElement &node, Element element, const IReportRecord &row);

    IReportSource &m_source; // not owned
    HeaderVersion m_version;
    WriterOptions m_options;
    std::array<std::vector<Attribute>, ElementCount> m_attributes;
    int m_lastMonth = 0;
    int m_reportYearNum = 0;
    QStringList m_dropped;
};

} // namespace Report4Xml::Core
