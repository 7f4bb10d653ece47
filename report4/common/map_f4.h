#pragma once

#include "value_source.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstddef>
#include <span>
#include <vector>

namespace Report4::Common {

// One cell of an edition of the printed form: table, row and column (a number as text, or caption
// words), the report field that holds it, its previous-period field and the fields it is
// computed from (comma-separated).
struct TF4_Map {
    int Table = 0;
    int Row = 0;
    const char16_t *Column = u"";
    const char16_t *FieldName = u"";
    const char16_t *PrevFieldName = u"";
    const char16_t *Components = u"";
    const char16_t *Extra = u""; // empty everywhere; nothing reads it
};

// A value read through a cell map, with where it came from.
struct TVN {
    QString Name;
    bool IsPrev = false;
    bool IsCurrent = false;
    QVariant Value;
};

enum class MapEdition { F2015, F2016, F2017 };

// The cell map of one edition and its lookups. Lookups scan the records in order and the first
// match wins, so the order of the data is part of the behaviour. The 2017 editor uses only
// FindCell, GetCellValue, GetCellRowName, GetRelatedFields and FindCellByField.
class F4Map {
public:
    static const F4Map &forEdition(MapEdition edition);

    std::span<const TF4_Map> records() const { return m_records; }

    // "vgrn" for tables 4, 41 and 42 in 2015 and 2016; "vgr" otherwise.
    QString GetRowPrefix(int table) const;
    // A numeric column (above 0) matches records whose column is that number; any other text
    // matches as a case-sensitive substring of the record's column. No match throws ReportError
    // "Ссылка на т:<t> стр:<r> гр.<c> не найдена в массиве F4_Map".
    const TF4_Map &FindCell(int table, int row, QStringView column) const;
    // The cell's field of the report row (Prev: of the previous-period data set); unassigned
    // becomes 0, Null stays Null.
    QVariant GetCellValue(IReportValueSource &source, int table, int row, QStringView column, bool prev) const;
    QString GetCellRowName(int table, int row, QStringView column, bool prev) const;
    // The components of a row and of its components, one level deep, joined by commas.
    QString GetRelatedFields(QStringView rowName) const;
    // The record of a row name without its "vgrn"/"vgr" prefix (fields compared case-insensitively);
    // record 0 when none.
    const TF4_Map &FindCellByField(QStringView rowName) const;

    // 2015 and 2016: the value the editor shows for the cell (rows "vgr" + field, then "vgrn" +
    // field), or the report field when the editor has neither; Prev reads the previous period.
    TVN GetCellVN(IReportValueSource &source, int table, int row, QStringView column, bool prev) const;
    // The value of an editor row: no row throws "Компонент %s не найден"; Null/unassigned give 0.
    static QVariant GetRowValue(IReportValueSource &source, QStringView rowName);
    static QString CellCaption(int table, int row, QStringView column);
    QString GetCellFieldName(int table, int row, QStringView column) const;

    // A data set field as the map reads it: unassigned becomes 0, Null stays Null.
    static QVariant GetFieldValue(IReportValueSource &source, ReportDataSet ds, QStringView field);

private:
    F4Map(MapEdition edition, std::span<const TF4_Map> records);

    MapEdition m_edition;
    std::span<const TF4_Map> m_records;
    std::vector<int> m_numericColumn; // the column as an integer, 0 when it is not one
};

} // namespace Report4::Common
