#include "db_data_set.h"

#include "data_set_source.h"

#include <platform/db/data_set.h>

namespace Spreadsheet::Sheets {

class TDbSSDataSet::FieldAdapter final : public ISSField {
public:
    explicit FieldAdapter(Platform::Db::Field &field) : m_field(field) {}

    QString FieldName() const override { return m_field.name(); }
    QString DisplayName() const override { return m_field.displayLabel(); }
    bool Visible() const override { return m_field.isVisible(); }
    bool IsNull() const override { return m_field.isNull(); }
    QVariant Value() const override { return m_field.value(); }
    bool HasGetText() const override { return bool(m_field.OnGetText); }
    QString DisplayText() const override { return m_field.text(); }

private:
    Platform::Db::Field &m_field; // not owned
};

TDbSSDataSet::TDbSSDataSet(Platform::Db::DataSet &dataSet) : m_dataSet(dataSet) {}

TDbSSDataSet::~TDbSSDataSet() = default;

ISSField *TDbSSDataSet::adapter(Platform::Db::Field &field)
{
    auto &slot = m_fields[&field];
    if (!slot)
        slot = std::make_unique<FieldAdapter>(field);
    return slot.get();
}

int TDbSSDataSet::FieldCount() const { return m_dataSet.fieldCount(); }

ISSField *TDbSSDataSet::Field(int index) { return adapter(m_dataSet.field(index)); }

ISSField *TDbSSDataSet::FieldByName(const QString &name)
{
    return adapter(m_dataSet.FieldByName(name));
}

void TDbSSDataSet::DisableControls() { m_dataSet.DisableControls(); }

void TDbSSDataSet::EnableControls() { m_dataSet.EnableControls(); }

QVariant TDbSSDataSet::GetBookmark() { return QVariant::fromValue(qint64(m_dataSet.bookmark())); }

void TDbSSDataSet::GotoBookmark(const QVariant &bookmark)
{
    // A bookmark of a record deleted meanwhile finds nothing; the data set stays where it is.
    m_dataSet.gotoBookmark(bookmark.toLongLong());
}

int TDbSSDataSet::RecNo() const { return m_dataSet.RecNo(); }

void TDbSSDataSet::SetRecNo(int recNo)
{
    if (recNo < 1) {
        m_dataSet.First();
        return;
    }
    if (recNo == m_dataSet.RecNo())
        m_dataSet.MoveBy(0); // the same record, with the end-of-data flag cleared
    else
        m_dataSet.setRecNo(recNo); // past the last record: stays, and the caller goes to the end
}

void TDbSSDataSet::First() { m_dataSet.First(); }

void TDbSSDataSet::Last() { m_dataSet.Last(); }

void TDbSSDataSet::Next() { m_dataSet.Next(); }

int TDbSSDataSet::MoveBy(int distance)
{
    const int before = m_dataSet.RecNo();
    m_dataSet.MoveBy(distance);
    return m_dataSet.RecNo() - before;
}

bool TDbSSDataSet::Eof() const { return m_dataSet.eof(); }

namespace {

// The adapter is a base constructed before the source that points at it.
struct AdapterHolder {
    explicit AdapterHolder(Platform::Db::DataSet &dataSet) : adapter(dataSet) {}
    TDbSSDataSet adapter;
};

class DbDataSetSource final : private AdapterHolder, public TDSSSWSrc {
public:
    DbDataSetSource(Platform::Db::DataSet &dataSet, const QString &title, int startRecNo,
                    int maxRecords, const QString &fieldNames, bool visibleOnly)
        : AdapterHolder(dataSet),
          TDSSSWSrc(&adapter, title, startRecNo, maxRecords, fieldNames, visibleOnly)
    {
    }
};

} // namespace

void MakeDataSetSource(Platform::Db::DataSet &dataSet, const QString &title, int startRecNo,
                       int maxRecords, const QString &fieldNames, bool visibleOnly,
                       ISSWriterSourcePtr &source)
{
    source = std::make_shared<DbDataSetSource>(dataSet, title, startRecNo, maxRecords, fieldNames,
                                               visibleOnly);
}

} // namespace Spreadsheet::Sheets
