#pragma once

#include <platform/text/codepage.h>

#include <QDate>
#include <QString>

#include <vector>

namespace Tools::KladrFixtures {

// One record of a classifier file as the tax service writes it.
struct KladrRow {
    QString code;
    QString name;
    QString socr;
    QString index;
    QString gni;
    bool deleted = false;
};

struct KladrSet {
    std::vector<KladrRow> regions; // KLADR.DBF: regions, districts, cities, settlements
    std::vector<KladrRow> streets; // STREET.DBF
    std::vector<KladrRow> houses;  // DOMA.DBF
};

// A small classifier: `regions` regions ("01" ...), each with one district, a city in the district
// and one directly in the region, a settlement in the district, two streets in each city and the
// settlement, and house records with a list, a range of odd and a range of even numbers. Region
// 01 also holds a former name (actuality 01) and records of actuality 51 and 99 in both files.
KladrSet sampleKladr(int regions = 10);

// Writes the three files into folder: KLADR.DBF, STREET.DBF, DOMA.DBF, or with wNames
// KLADRW.DBF, STREETW.DBF, DOMAW.DBF. Each file's texts in its own code page; the date goes into
// every header. Returns false when a file could not be written.
bool writeKladr(const QString &folder, const KladrSet &set, Platform::Text::CodePage regionPage,
                Platform::Text::CodePage streetPage, Platform::Text::CodePage housePage,
                QDate date = QDate(2016, 3, 14), bool wNames = false);

// The file names writeKladr uses.
QString regionFileName(bool wNames);
QString streetFileName(bool wNames);
QString houseFileName(bool wNames);

// Writes a street file of `rows` generated streets spread over the regions of sampleKladr.
bool writeManyStreets(const QString &fileName, int rows, Platform::Text::CodePage page,
                      QDate date = QDate(2016, 3, 14));

} // namespace Tools::KladrFixtures
