#pragma once

#include "data_source.h"
#include "prepared_report.h"
#include "template.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

namespace Platform::Print {

// Units of the print offsets that the offset dialogs store: 1 mm is 3.937 units.
inline constexpr double UnitsPerMillimetre = 3.937;

// A shift of printed output to the right (left) and down (top), in the units above.
struct PrintOffset {
    int left = 0;
    int top = 0;
};

// What the before-print handler may change of an object about to be drawn.
struct PrintedObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QString text; // text boxes: the text as evaluated
    bool visible = true;
    PrintOffset offset;
};

// The report engine: a loaded template with its data sources, variables and code-set boxes, which
// prepares pages into a PreparedReport.
//
// Typical use: load() a template, bind sources and variables, set named boxes, prepare() into a
// document (appending to what it holds, so several templates make one preview), then show,
// print or save the document. Loading another template discards the boxes set on the last one;
// sources, variables, the offset and the handler stay.
//
// Every failure is a PrintError with a message for the user; a failed prepare() appends nothing.
class Report {
public:
    // Raise PrintError when the file is missing or faulty; the report then holds no template.
    void load(const QString &path);
    void setTemplate(Template t);
    void clear(); // no template: prepare() appends nothing
    bool hasTemplate() const { return m_loaded; }

    // Binds a source under a name matched without regard to case (not owned; nullptr unbinds).
    void setDataSource(const QString &name, IDataSource *source);
    void setVariable(const QString &name, const QVariant &value);

    // Named objects of the loaded template, found without regard to case. Each returns false,
    // changing nothing, when the template has no object of that name. The text is printed as
    // it stands; brackets in it are not expressions.
    bool hasObject(const QString &name) const;
    bool setObjectText(const QString &name, const QString &text);
    bool setObjectVisible(const QString &name, bool visible);

    // Moves every object of the output; applied after the handler's own offset.
    void setPrintOffset(PrintOffset offset) { m_offset = offset; }
    PrintOffset printOffset() const { return m_offset; }

    // Called for each object each time it is drawn, the data sources on the row being printed.
    using BeforePrint = std::function<void(PrintedObject &)>;
    void setBeforePrint(BeforePrint handler) { m_beforePrint = std::move(handler); }

    // Checks that every source, field and variable the template names is bound, then lays out
    // the pages and appends them to document.
    void prepare(PreparedReport &document);

private:
    class Builder;

    void rebuildIndex();

    Template m_template;
    bool m_loaded = false;
    QHash<QString, IDataSource *> m_sources;   // name in upper case
    QHash<QString, QVariant> m_variables;      // name in upper case
    // upper-case name -> the objects of m_template that bear it (a name may repeat)
    QHash<QString, std::vector<TemplateObject *>> m_named;
    PrintOffset m_offset;
    BeforePrint m_beforePrint;
};

} // namespace Platform::Print
