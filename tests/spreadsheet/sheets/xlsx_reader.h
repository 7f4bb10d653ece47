#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace Testing {

// A cell as the file stores it: the value's text (shared strings resolved), its type attribute
// and the code of its number format ("@" for text, "" for General).
struct XlsxCell {
    QString value;
    QString type;
    QString format;
    QString formula;
};

struct XlsxSheet {
    QString name;
    bool hidden = false;
    std::map<std::pair<int, int>, XlsxCell> cells; // (row, column), both from 0
    std::vector<QString> merges;
    int maxRow = -1;

    const XlsxCell *at(int col, int row) const;
    QString text(int col, int row) const;
};

struct XlsxBook {
    std::vector<XlsxSheet> sheets;
    int activeTab = 0;
    QStringList definedNames;
};

// Reads a written .xlsx with libzip and libxml2. Fails the current test (and returns an empty
// book) when the file is not a readable workbook.
XlsxBook readXlsx(const QString &path);

} // namespace Testing
