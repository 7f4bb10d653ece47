#pragma once

#include <spreadsheet/sheets/data_set.h>

#include <functional>
#include <memory>
#include <vector>

namespace Testing {

// A data set of rows held in memory, with the cursor rules of the database layer's data sets:
// Eof after Next from the last record and after Last. Values that are invalid QVariants are Null.
class MemoryDataSet : public Spreadsheet::Sheets::ISSDataSet {
public:
    struct Column {
        QString name;
        QString label;
        bool visible = true;
        std::function<QString(const QVariant &)> getText; // display-text handler, if any
    };

    MemoryDataSet(std::vector<Column> columns, std::vector<std::vector<QVariant>> rows,
                  bool sequenced = true);
    ~MemoryDataSet() override;

    int FieldCount() const override { return int(m_fields.size()); }
    Spreadsheet::Sheets::ISSField *Field(int index) override;
    Spreadsheet::Sheets::ISSField *FieldByName(const QString &name) override;
    void DisableControls() override { ++m_disabled; }
    void EnableControls() override { --m_disabled; }
    QVariant GetBookmark() override { return m_record; }
    void GotoBookmark(const QVariant &b) override;
    void FreeBookmark(const QVariant &) override {}
    bool IsSequenced() const override { return m_sequenced; }
    int RecNo() const override { return m_record + 1; }
    void SetRecNo(int recNo) override;
    void First() override;
    void Last() override;
    void Next() override;
    int MoveBy(int distance) override;
    bool Eof() const override { return m_eof; }

    int record() const { return m_record; } // 0-based
    int disabledDepth() const { return m_disabled; }
    // Makes GetBookmark's record fail to be found again: GotoBookmark then raises.
    void loseBookmarks() { m_loseBookmarks = true; }
    // Makes reading the value of that record raise, as a broken row would.
    void failAtRecord(int record) { m_failAt = record; }

    const QVariant &value(int col) const;

private:
    class MemoryField;
    std::vector<std::unique_ptr<MemoryField>> m_fields;
    std::vector<Column> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    bool m_sequenced;
    int m_record = 0;
    bool m_eof = false;
    int m_disabled = 0;
    bool m_loseBookmarks = false;
    int m_failAt = -1;
};

// n rows of: an integer number, a text, a date and a fractional amount.
std::unique_ptr<MemoryDataSet> makeNumberedRows(int n);

} // namespace Testing
