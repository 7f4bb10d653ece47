#pragma once

#include "catalogue.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Platform::Xml {
struct XmlNode;
}

// What the report import reads from a report file without touching the database: which field an
// attribute may reach, how its text becomes the field's value, the tax-code rules, the checks of
// the TITLE element and the format version the file declares.
namespace Report4Xml::Core {

// A value of the file that its field cannot take; message() is Russian text for the user.
class ImportValueError : public std::runtime_error {
public:
    explicit ImportValueError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The kind of a target field as the conversions tell them apart.
enum class ImportFieldType { Text, Integer, Float, Date, Other };

// The report elements a file may hold, by name ("TITLE" ...); nullopt for another name.
std::optional<Element> elementOfTag(const QString &tag);

// The field an attribute of an element reaches, or an empty text when it reaches none. Only the
// fields that the writer's catalogue (any version) maps that element's attributes to, with the
// reader's renamings (the TITLE's insurer details to "V" + name, OKVED of F4INF1 to VOKVED1 and
// of F4INFO to VOKVED, SUM of a payment order to SUM_), can be reached: the attribute's name as
// the catalogue spells it, else the field's name ignoring case. Keys, links, the period and the
// audit columns are never reached.
QString importFieldOf(Element element, const QString &attribute);

// Whether a field is never written from a file whatever maps to it.
bool isProtectedImportField(const QString &field);

// The fields of an element that a version writes, in capitals.
QStringList carriedFields(HeaderVersion version, Element element);

// The text of an attribute as the conversions take it: blanks and control characters at both
// ends removed.
QString trimmedImportText(const QString &text);

// dd.mm.yyyy (separated by `from`) as yyyy-mm-dd (separated by `to`); other texts unchanged.
QString ReorderDate(const QString &text, QChar from, QChar to);

// Where the value stands: the TITLE, the attributes of F4INF1 or F4INFO, or a detail row.
enum class ImportPlace { Title, Summary, Row };

// The value a field of this type gets from the text (already trimmed), following the rules of the
// place: a float accepts "." (and the user's ",") as its decimal point; an integer of F4INF1 or
// F4INFO keeps the part before the first "."; a date of a summary or a row is read as yyyy-mm-dd
// or dd.mm.yyyy (a TITLE date as yyyy-mm-dd only). An empty text is NULL, except in a payment
// order, where it is "0". A text that does not convert raises ImportValueError naming the field.
QVariant importValue(ImportPlace place, ImportFieldType type, const QString &field, const QString &text,
                     bool paymentOrder);

// The tax code stored for a TITLE's TaxType: from 2012 on "111" becomes "071"; the one-report
// loader also turns "032", "041", "042", "043" and "061" into "071" from 2015 on.
QString importTaxType(const QString &value, int reportYear, bool container);

// The quarter of QUART_NUM (the last month of the quarter, "3" or "03" ... "12"); 0 for another
// text. The text with a leading "0" when it is one character long goes to padded.
int quarterOfLastMonth(const QString &quartNum, QString *padded = nullptr);

// The attribute's value with namespaces ignored; nullopt when the element lacks it.
std::optional<QString> importAttribute(const Platform::Xml::XmlNode &node, QStringView name);
// The first child element of that local name, or null.
const Platform::Xml::XmlNode *importChild(const Platform::Xml::XmlNode &node, QStringView name);

// The messages of the checks of a TITLE (empty when it passes). container selects the checks of a
// report inside a container. A year read from YEAR_NUM goes to year (unchanged when there is
// none). A message that would be made of a missing attribute raises ImportValueError.
QString titleCheckMessage(const Platform::Xml::XmlNode *title, bool container, int &year);

// What the import decides on before it loads anything, read from the whole document as a stream
// (a document that cannot be read raises XmlReadError here, before any change is made).
struct ReportOutline {
    struct Report {
        // The attributes of the report's first TITLE child, or null when it has none.
        std::unique_ptr<Platform::Xml::XmlNode> title;
        // The report's F4DECODE children follow one another, and so do its F4DOGOV children: the
        // groups a load takes at their first element can be loaded as they are read.
        bool inReadingOrder = true;
    };

    QString rootName; // local name
    bool rootHasAttributes = false;
    int rootChildren = 0; // child elements of the root
    // A container's F4REPORT children, in document order, or the root itself for another root.
    std::vector<Report> reports;

    bool container() const { return rootName == QLatin1String("F4REPORTS"); }
    bool inReadingOrder() const;
};
ReportOutline outlineOfReport(const QString &documentText);

// The format version that the file's F4FORM instruction before the root element names, if any
// and known.
std::optional<HeaderVersion> declaredVersion(const QString &documentText);

} // namespace Report4Xml::Core
