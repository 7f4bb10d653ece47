#include "map_f4.h"

#include "map_f4_data.h"
#include "report_error.h"

#include <platform/text/delphi_text.h>

namespace Report4::Common {

using namespace Internal;
using Platform::Text::StrToIntDef;

const F4Map &F4Map::forEdition(MapEdition edition) {
    static const F4Map map2015(MapEdition::F2015, {kF4Map2015, kF4Map2015Size});
    static const F4Map map2016(MapEdition::F2016, {kF4Map2016, kF4Map2016Size});
    static const F4Map map2017(MapEdition::F2017, {kF4Map2017, kF4Map2017Size});
    switch (edition) {
    case MapEdition::F2015: return map2015;
    case MapEdition::F2016: return map2016;
    case MapEdition::F2017: break;
    }
    return map2017;
}

F4Map::F4Map(MapEdition edition, std::span<const TF4_Map> records)
    : m_edition(edition), m_records(records) {
    m_numericColumn.reserve(records.size());
    for (const TF4_Map &r : records)
        m_numericColumn.push_back(StrToIntDef(QStringView(r.Column), 0));
}

QString F4Map::GetRowPrefix(int table) const {
    if (m_edition != MapEdition::F2017 && (table == 4 || table == 41 || table == 42))
        return QStringLiteral("vgrn");
    return QStringLiteral("vgr");
}

const TF4_Map &F4Map::FindCell(int table, int row, QStringView column) const {
    const int number = StrToIntDef(column, 0);
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const TF4_Map &r = m_records[i];
        if (r.Table != table || r.Row != row)
            continue;
        if (number > 0 ? m_numericColumn[i] == number
                       : !column.isEmpty() && QStringView(r.Column).contains(column, Qt::CaseSensitive))
            return r;
    }
    throw ReportError(u"Ссылка на т:" + QString::number(table) + u" стр:" + QString::number(row) + u" гр."
                      + column + u" не найдена в массиве F4_Map");
}

QVariant F4Map::GetFieldValue(IReportValueSource &source, ReportDataSet ds, QStringView field) {
    QVariant v = source.fieldValue(ds, field);
    return v.isValid() ? v : QVariant(0);
}

QVariant F4Map::GetCellValue(IReportValueSource &source, int table, int row, QStringView column, bool prev) const {
    const TF4_Map &r = FindCell(table, row, column);
    return prev ? GetFieldValue(source, ReportDataSet::Prev, r.PrevFieldName)
                : GetFieldValue(source, ReportDataSet::Edit, r.FieldName);
}

QString F4Map::GetCellRowName(int table, int row, QStringView column, bool prev) const {
    const TF4_Map &r = FindCell(table, row, column);
    return GetRowPrefix(table) + QStringView(prev ? r.PrevFieldName : r.FieldName);
}

const TF4_Map &F4Map::FindCellByField(QStringView rowName) const {
    QString name = rowName.toString();
    if (name.contains(u"vgrn", Qt::CaseSensitive))
        name.remove(QStringLiteral("vgrn"), Qt::CaseInsensitive);
    else if (name.contains(u"vgr", Qt::CaseSensitive))
        name.remove(QStringLiteral("vgr"), Qt::CaseInsensitive);
    for (const TF4_Map &r : m_records)
        if (QStringView(r.FieldName).compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return m_records.front();
}

QString F4Map::GetRelatedFields(QStringView rowName) const {
    const QString components = QString::fromUtf16(FindCellByField(rowName).Components);
    QString result = components;
    if (components.isEmpty())
        return result;
    for (const QString &name : components.split(u',')) {
        const QStringView more(FindCellByField(name).Components);
        if (!more.isEmpty())
            result += u',' + more;
    }
    return result;
}

QVariant F4Map::GetRowValue(IReportValueSource &source, QStringView rowName) {
    const EditorRow row = source.editorRow(rowName);
    switch (row.kind) {
    case EditorRow::Kind::Missing:
        throw ReportError(u"Компонент " + rowName + u" не найден");
    case EditorRow::Kind::DataRow:
        if (!row.value.isValid() || row.value.metaType().id() == QMetaType::Nullptr)
            return QVariant(0);
        return row.value;
    case EditorRow::Kind::OtherComponent:
        break;
    }
    return {};
}

TVN F4Map::GetCellVN(IReportValueSource &source, int table, int row, QStringView column, bool prev) const {
    const TF4_Map &r = FindCell(table, row, column);
    TVN vn;
    if (prev) {
        vn.Value = GetFieldValue(source, ReportDataSet::Prev, r.PrevFieldName);
        vn.IsPrev = true;
        vn.Name = QString::fromUtf16(r.PrevFieldName);
        return vn;
    }
    const QString field = QString::fromUtf16(r.FieldName);
    if (source.editorRow(QString(u"vgr" + field)).kind != EditorRow::Kind::Missing)
        vn.Value = GetRowValue(source, QString(u"vgr" + field));
    else if (source.editorRow(QString(u"vgrn" + field)).kind != EditorRow::Kind::Missing)
        vn.Value = GetRowValue(source, QString(u"vgrn" + field));
    else
        vn.Value = GetFieldValue(source, ReportDataSet::Edit, field);
    vn.IsCurrent = true;
    vn.Name = field;
    return vn;
}

QString F4Map::CellCaption(int table, int row, QStringView column) {
    return u"Таблица " + QString::number(table) + u" строка " + QString::number(row) + u" графа " + column;
}

QString F4Map::GetCellFieldName(int table, int row, QStringView column) const {
    return QString::fromUtf16(FindCell(table, row, column).FieldName);
}

} // namespace Report4::Common
