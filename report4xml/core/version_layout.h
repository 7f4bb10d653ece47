#pragma once

#include "catalogue.h"
#include "report_source.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace Report4Xml::Core {

// One row of the table of header versions.
struct HeaderVersionInfo {
    HeaderVersion version;
    const char16_t *text;                // the F4FORM instruction's version, "0.3" ... "0.93"
    int fromYear;                        // the first reporting period the version serves;
    int fromQuarter;                     // the version serves it up to the next row's start
    const char16_t *appAttribute;        // "software" (up to 0.4) or "appname"
    const char16_t *appVersionAttribute; // "version_software" (up to 0.4) or "version_app"
    const char16_t *schemaFile;          // for the namespaced root; null for the plain one
};

std::span<const HeaderVersionInfo> headerVersions();
const HeaderVersionInfo &headerVersionInfo(HeaderVersion version);

// The version a report of this reporting period is written in: the last row whose start is not
// after (year, quarter). Years up to 2011 give 0.3, every year after 2017 gives 0.93.
HeaderVersion headerVersionFor(int year, int quarter);

// The version named by its text ("0.7"), if any.
std::optional<HeaderVersion> headerVersionFromText(QStringView text);

// Where the rows of an element come from: the report row (the element is written once) or a
// detail data set (once per row).
struct RowSource {
    bool reportRow;
    DetailSet set;
};

// One element of a version's document tree.
struct ElementNode {
    Element element;
    RowSource rows;
    // The attributes are set after the children were added (F4INFO from 0.92). The file is the
    // same either way; what differs is which missing value is reported first.
    bool childrenFirst;
    std::span<const ElementNode> children;
};

// The children of F4REPORT in document order.
std::span<const ElementNode> documentTree(HeaderVersion version);

// The attributes an element has in a version, in the order they are set; empty for an element
// the version does not write.
QList<QStringView> attributeOrder(HeaderVersion version, Element element);

} // namespace Report4Xml::Core
