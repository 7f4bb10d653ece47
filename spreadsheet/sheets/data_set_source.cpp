#include "data_set_source.h"

namespace Spreadsheet::Sheets {

TDSSSWriterSource::TDSSSWriterSource(ISSDataSet *dataSet, int startRecNo, int maxRecords,
                                     const QString &fieldNames, bool visibleOnly)
    : m_dataSet(dataSet), m_startRecNo(startRecNo),
      m_remaining(maxRecords < 0 ? std::numeric_limits<int>::max() : maxRecords),
      m_visibleOnly(visibleOnly), m_fieldNames(fieldNames)
{
}

QStringList TDSSSWriterSource::SplitFieldNames(const QString &text)
{
    QStringList names;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto separator = [](QChar c) { return c == QLatin1Char(',') || c <= QLatin1Char(' '); };
    while (i < n) {
        while (i < n && separator(text.at(i)))
            ++i;
        if (i >= n)
            break;
        QString name;
        if (text.at(i) == QLatin1Char('"')) {
            // A quoted name; a doubled quote inside stands for one.
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        name += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += text.at(i++);
            }
        } else {
            while (i < n && !separator(text.at(i)))
                name += text.at(i++);
        }
        names.append(name);
    }
    return names;
}

int TDSSSWriterSource::FieldCount()
{
    m_fields.clear();
    const QStringList names = SplitFieldNames(m_fieldNames);
    if (!names.isEmpty()) {
        for (const QString &name : names)
            m_fields.push_back(m_dataSet->FieldByName(name));
    } else {
        for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
            ISSField *f = m_dataSet->Field(i);
            if (!m_visibleOnly || f->Visible())
                m_fields.push_back(f);
        }
    }
    return int(m_fields.size());
}

void TDSSSWriterSource::Begin()
{
    m_dataSet->DisableControls();
    m_bookmark = m_dataSet->GetBookmark();
    m_begun = true;
    int reached;
    if (m_dataSet->IsSequenced()) {
        m_dataSet->SetRecNo(m_startRecNo);
        reached = m_dataSet->RecNo();
    } else {
        // Records are numbered from 1: record StartRecNo lies StartRecNo - 1 records after the
        // first, the same record that the numbered way above reaches.
        m_dataSet->First();
        reached = m_dataSet->Eof() ? 0 : 1 + m_dataSet->MoveBy(std::max(0, m_startRecNo - 1));
    }
    if (reached < m_startRecNo)
        m_dataSet->Last();
}

bool TDSSSWriterSource::Eof()
{
    return m_remaining < 1 || m_dataSet->Eof();
}

void TDSSSWriterSource::Next()
{
    if (Eof())
        return;
    m_dataSet->Next();
    --m_remaining;
}

QVariant SSFieldValue(const ISSField &field)
{
    if (field.HasGetText())
        return field.DisplayText();
    if (field.IsNull())
        return QVariant();
    return field.Value();
}

QVariant TDSSSWriterSource::GetValue(int index)
{
    return SSFieldValue(*m_fields[size_t(index)]);
}

void TDSSSWriterSource::WriteHeaderCell(int index, const TSSRect &cell)
{
    m_sheet->SetNumberFormat(cell, QStringLiteral("@"));
    m_sheet->SetCellValue(cell.Left, cell.Top, m_fields[size_t(index)]->DisplayName());
}

void TDSSSWriterSource::End(const TSSRect &, const TSSRect &, bool, bool)
{
    if (!m_begun)
        return;
    m_begun = false;
    // The controls come back even when the position cannot.
    try {
        m_dataSet->GotoBookmark(m_bookmark);
    } catch (...) {
        m_dataSet->FreeBookmark(m_bookmark);
        m_dataSet->EnableControls();
        throw;
    }
    m_dataSet->FreeBookmark(m_bookmark);
    m_dataSet->EnableControls();
}

void MakeDataSetSource(ISSDataSet *dataSet, const QString &title, int startRecNo,
                       int maxRecords, const QString &fieldNames, bool visibleOnly,
                       ISSWriterSourcePtr &source)
{
    source = std::make_shared<TDSSSWSrc>(dataSet, title, startRecNo, maxRecords, fieldNames,
                                         visibleOnly);
}

} // namespace Spreadsheet::Sheets
