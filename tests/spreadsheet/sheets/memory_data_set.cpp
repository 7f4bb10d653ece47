/*
 * Implements a table in memory behind the data set interface, with a cursor made of m_record and
 * m_eof. The fields hold no values of their own: they read the row under the cursor through
 * value(), so moving the cursor changes what each field returns. The two failure switches make
 * value() or GotoBookmark raise ESSError, which lets tests break an export part way.
 */
#include "memory_data_set.h"

#include <spreadsheet/sheets/spreadsheet.h>

#include <QDate>

namespace Testing {

using Spreadsheet::Sheets::ESSError;

// Refers back to its set and a column index, so it is valid only as long as the set lives. The set
// owns the fields and hands out plain pointers.
class MemoryDataSet::MemoryField : public Spreadsheet::Sheets::ISSField {
public:
    MemoryField(MemoryDataSet &set, int index) : m_set(set), m_index(index) {}
    QString FieldName() const override { return m_set.m_columns[size_t(m_index)].name; }
    QString DisplayName() const override
    {
        const Column &c = m_set.m_columns[size_t(m_index)];
        return c.label.isEmpty() ? c.name : c.label;
    }
    bool Visible() const override { return m_set.m_columns[size_t(m_index)].visible; }
    bool IsNull() const override { return !m_set.value(m_index).isValid(); }
    QVariant Value() const override { return m_set.value(m_index); }
    bool HasGetText() const override { return bool(m_set.m_columns[size_t(m_index)].getText); }
    QString DisplayText() const override
    {
        // Calling an empty std::function throws std::bad_function_call, so ask HasGetText first.
        return m_set.m_columns[size_t(m_index)].getText(m_set.value(m_index));
    }

private:
    MemoryDataSet &m_set;
    int m_index;
};

MemoryDataSet::MemoryDataSet(std::vector<Column> columns, std::vector<std::vector<QVariant>> rows,
                             bool sequenced)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_sequenced(sequenced)
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_fields.push_back(std::make_unique<MemoryField>(*this, int(i)));
    m_eof = m_rows.empty();
}

MemoryDataSet::~MemoryDataSet() = default;

Spreadsheet::Sheets::ISSField *MemoryDataSet::Field(int index)
{
    return m_fields[size_t(index)].get();
}

Spreadsheet::Sheets::ISSField *MemoryDataSet::FieldByName(const QString &name)
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return m_fields[i].get();
    throw ESSError(QStringLiteral("Поле '%1' не найдено").arg(name));
}

const QVariant &MemoryDataSet::value(int col) const
{
    // Comes before the check for an empty set. The default m_failAt of -1 matches no record, since
    // m_record does not go below 0 through the cursor moves.
    if (m_record == m_failAt)
        throw ESSError(QStringLiteral("запись не читается"));
    // Static because the method returns a reference, which must still be valid when an empty set
    // has no row to refer to.
    static const QVariant none;
    if (m_rows.empty())
        return none;
    return m_rows[size_t(m_record)][size_t(col)];
}

void MemoryDataSet::GotoBookmark(const QVariant &b)
{
    if (m_loseBookmarks)
        throw ESSError(QStringLiteral("закладка не найдена"));
    m_record = b.toInt();
    // Going back to a record also clears an Eof reached in the meantime, unless there are no rows.
    m_eof = m_rows.empty();
}

void MemoryDataSet::SetRecNo(int recNo)
{
    if (m_rows.empty())
        return;
    // Numbers out of range are clamped, not refused: 9 in a set of five rows lands on record index
    // 4 with Eof false.
    m_record = std::clamp(recNo, 1, int(m_rows.size())) - 1;
    m_eof = false;
}

void MemoryDataSet::First()
{
    m_record = 0;
    m_eof = m_rows.empty();
}

void MemoryDataSet::Last()
{
    m_record = std::max(0, int(m_rows.size()) - 1);
    m_eof = true;
}

void MemoryDataSet::Next()
{
    // At the last row only Eof changes and m_record stays put, so the values of the last row
    // remain readable after the end.
    if (m_record + 1 < int(m_rows.size()))
        ++m_record;
    else
        m_eof = true;
}

// Counts only steps that land on a record. From the first of five rows MoveBy(8) returns 4 and
// leaves Eof set. Zero or a negative distance moves nothing.
int MemoryDataSet::MoveBy(int distance)
{
    int moved = 0;
    while (moved < distance && !m_eof) {
        Next();
        if (!m_eof)
            ++moved;
    }
    return moved;
}

std::unique_ptr<MemoryDataSet> makeNumberedRows(int n)
{
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(size_t(n));
    const QDate start(2017, 1, 1);
    // Dates repeat after 365 rows. The amounts are multiples of 1.25, which a double holds
    // exactly, so row 3 is exactly 3.75.
    for (int i = 0; i < n; ++i)
        rows.push_back({i + 1, QStringLiteral("Строка %1").arg(i + 1), start.addDays(i % 365),
                        (i + 1) * 1.25});
    return std::make_unique<MemoryDataSet>(
        std::vector<MemoryDataSet::Column>{{QStringLiteral("N"), QStringLiteral("Номер")},
                                           {QStringLiteral("NAME"), QStringLiteral("Наименование")},
                                           {QStringLiteral("DT"), QStringLiteral("Дата")},
                                           {QStringLiteral("SUMMA"), QStringLiteral("Сумма")}},
        std::move(rows));
}

} // namespace Testing
