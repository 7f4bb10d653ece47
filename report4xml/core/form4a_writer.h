#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <functional>
#include <vector>

namespace Platform::Xml {
class XmlDocument;
class XmlElement;
} // namespace Platform::Xml

namespace Report4Xml::Core {

// One attribute of the form 4a file: its element ("TITLE" or "F4AINFO"), its name, the caption
// a message names it by, the report column it comes from, whether it is written even when empty,
// the most characters of a text value, whether an empty value is an error (only together with
// always) and the number or date pattern.
struct F4aAttribute {
    QString element;
    QString name;
    QString caption;
    QString column;
    bool always = false;
    int maxLen = 0;
    bool mandatory = false;
    QString format;
};

// The attributes in file order: the ten of TITLE, then the 57 of F4AINFO.
const std::vector<F4aAttribute> &f4aAttributes();
// The names of the F4AINFO attributes (T2CnS1 spelled as in the file).
QStringList f4aInfoAttributeNames();

// The writer of one form 4a file ("F4AREPORT", header version 0.1, windows-1251). A value that is
// missing or cannot be written adds its message to the error list and is left out; the document
// is completed in any case.
class TXMLKRV2011F4a {
public:
    using ColumnValue = std::function<QVariant(const QString &column)>;

    explicit TXMLKRV2011F4a(QStringList &errors);
    ~TXMLKRV2011F4a();
    TXMLKRV2011F4a(const TXMLKRV2011F4a &) = delete;
    TXMLKRV2011F4a &operator=(const TXMLKRV2011F4a &) = delete;

    // Builds TITLE and F4AINFO from the report's columns. Saving is the caller's (save()).
    void WriteReport(const ColumnValue &value);
    // Writes the document to a temporary file renamed into place. Throws XmlWriteError.
    void save(const QString &fileName) const;
    QByteArray toByteArray() const;

    // Never lets an error out: its text joins the error list.
    void WriteAttr(Platform::Xml::XmlElement &node, const QString &name, const QString &caption, const QVariant &value,
                   bool always, int maxLen, bool mandatory, const QString &format);

    // The attribute text of a value: texts cut to maxLen characters (0: not cut), integers in
    // decimal (without always "0" is empty; a format then goes through FormatInt), floats and
    // dates as the quarterly report file writes them.
    static QString ValueToText(const QVariant &value, bool always, int maxLen, QStringView format);
    // A format "A<n>" puts zeros in front up to n characters; any other format leaves the text.
    // "A" followed by no integer throws ReportExportError "Неверный формат для целого: <format>".
    static QString FormatInt(const QString &text, QStringView format);

private:
    QStringList &m_errors; // not owned
    std::unique_ptr<Platform::Xml::XmlDocument> m_document;
};

// Results of a form 4a export, as the editor tests them.
enum class F4aExportResult { Written = 1, Cancelled = 2, Failed = 3 };

// The file name proposed for a report: the registration number (the additional number when there
// is one), "_", the year and ".xml"; path separators in the number become "_".
QString f4aProposedFileName(const QString &registrationNumber, int year);

} // namespace Report4Xml::Core
