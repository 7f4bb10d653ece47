#pragma once

#include "data_set.h"
#include "writer_source.h"

#include <QString>

#include <memory>
#include <unordered_map>

namespace Platform::Db {
class DataSet;
class Field;
} // namespace Platform::Db

namespace Spreadsheet::Sheets {

// The spreadsheet export's view of one of the program's own data sets: its fields with their
// labels, visibility and display-text handlers (OnGetText), its bookmarks, record numbers and
// controls. The data set must be open and stay open, in browse state, while the export runs; the
// adapter reads values and moves the cursor, never edits. Fields are looked up anew on each call,
// so a data set reopened with other columns is seen as it is now.
class TDbSSDataSet final : public ISSDataSet {
public:
    explicit TDbSSDataSet(Platform::Db::DataSet &dataSet);
    ~TDbSSDataSet() override;

    int FieldCount() const override;
    ISSField *Field(int index) override;
    // Platform::Db::Error for a name the data set lacks.
    ISSField *FieldByName(const QString &name) override;

    void DisableControls() override;
    void EnableControls() override;
    QVariant GetBookmark() override;
    void GotoBookmark(const QVariant &bookmark) override;
    void FreeBookmark(const QVariant &) override {}

    bool IsSequenced() const override { return true; }
    int RecNo() const override;
    void SetRecNo(int recNo) override;
    void First() override;
    void Last() override;
    void Next() override;
    int MoveBy(int distance) override;
    bool Eof() const override;

private:
    class FieldAdapter;
    ISSField *adapter(Platform::Db::Field &field);

    Platform::Db::DataSet &m_dataSet; // not owned
    std::unordered_map<const Platform::Db::Field *, std::unique_ptr<FieldAdapter>> m_fields;
};

// MakeDataSetSource over one of the program's data sets: the source owns its adapter, so the
// caller keeps only the data set alive for as long as it holds the source.
void MakeDataSetSource(Platform::Db::DataSet &dataSet, const QString &title, int startRecNo,
                       int maxRecords, const QString &fieldNames, bool visibleOnly,
                       ISSWriterSourcePtr &source);

} // namespace Spreadsheet::Sheets
