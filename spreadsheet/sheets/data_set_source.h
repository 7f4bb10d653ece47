#pragma once

#include "data_set.h"
#include "writer_source.h"

#include <QStringList>

#include <limits>
#include <vector>

namespace Spreadsheet::Sheets {

// The value of a field as it goes into a cell: the display-text handler's text when the field
// has one, Empty for Null, else the value.
QVariant SSFieldValue(const ISSField &field);

// A source over a data set: the listed fields (all, or all visible ones, when the list is
// empty), from the record StartRecNo, at most MaxRecords records (all when negative). Begin
// saves the data set's position and disables its controls; End puts both back.
class TDSSSWriterSource : public ISSWriterSource {
public:
    TDSSSWriterSource(ISSDataSet *dataSet, int startRecNo, int maxRecords,
                      const QString &fieldNames, bool visibleOnly);

    int FieldCount() override;
    void Begin() override;
    void Attach(TSpreadSheet *sheet) override { m_sheet = sheet; }
    void WriteHeaderCell(int index, const TSSRect &cell) override;
    void Next() override;
    bool Eof() override;
    QVariant GetValue(int index) override;
    void End(const TSSRect &hRange, const TSSRect &dRange, bool hasHeader,
             bool hasData) override;
    void AfterWrite(const TSSRect &, const TSSRect &, bool, bool) override {}

    // A comma list of names: commas and white space separate, a name may be in double quotes.
    static QStringList SplitFieldNames(const QString &text);

private:
    ISSDataSet *m_dataSet;   // not owned
    TSpreadSheet *m_sheet = nullptr; // not owned
    int m_startRecNo;
    int m_remaining;
    QVariant m_bookmark;
    bool m_begun = false;
    bool m_visibleOnly;
    QString m_fieldNames;
    std::vector<ISSField *> m_fields; // not owned
};

// The data-set source with a title.
class TDSSSWSrc : public TDSSSWriterSource, public ISSWriterSourceTitle {
public:
    TDSSSWSrc(ISSDataSet *dataSet, const QString &title, int startRecNo, int maxRecords,
              const QString &fieldNames, bool visibleOnly)
        : TDSSSWriterSource(dataSet, startRecNo, maxRecords, fieldNames, visibleOnly),
          m_title(title)
    {
    }
    QString Title() override { return m_title; }

private:
    QString m_title;
};

// The one call by which the report editors make a source over a data set.
void MakeDataSetSource(ISSDataSet *dataSet, const QString &title, int startRecNo,
                       int maxRecords, const QString &fieldNames, bool visibleOnly,
                       ISSWriterSourcePtr &source);

} // namespace Spreadsheet::Sheets
