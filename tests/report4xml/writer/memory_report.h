#pragma once

#include <report4xml/core/report_source.h>

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

namespace Testing {

using Row = QHash<QString, QVariant>;

// A detail data set over rows in memory that counts how the writer handles it.
class MemoryRows : public Report4Xml::Core::IDataSetCursor {
public:
    std::vector<Row> rows;
    int position = 0;
    int disabled = 0; // disableControls() calls not yet matched by enableControls()
    int walks = 0;

    QVariant value(const QString &field) const override {
        return position < static_cast<int>(rows.size()) ? rows[position].value(field) : QVariant();
    }
    void disableControls() override {
        ++disabled;
        ++walks;
    }
    void enableControls() override { --disabled; }
    void first() override { position = 0; }
    void next() override { ++position; }
    bool eof() const override { return position >= static_cast<int>(rows.size()); }
};

class MemoryRecord : public Report4Xml::Core::IReportRecord {
public:
    Row row;
    QVariant value(const QString &field) const override { return row.value(field); }
};

// A report in memory; fields not set are NULL.
class MemoryReport : public Report4Xml::Core::IReportSource {
public:
    MemoryRecord report;
    std::map<Report4Xml::Core::DetailSet, MemoryRows> details;
    int year = 0;
    int quarter = 0;

    const Report4Xml::Core::IReportRecord &reportRow() const override { return report; }
    Report4Xml::Core::IDataSetCursor &detail(Report4Xml::Core::DetailSet set) override {
        return details[set];
    }
    int reportYear() const override { return year; }
    int reportQuarter() const override { return quarter; }

    // Sets the reporting period both in the work state and in the report row.
    void setPeriod(int y, int q);
};

// Reads a report from a fixture file of tests/fixtures/report4xml: "[dsF4Edit]" and then one
// "FIELD = kind:value" per line, kind s (text), i (integer), f (float), d (date yyyy-mm-dd);
// every "[dsPayment11]", "[dsInvalid]" ... starts one more row of that data set. A file that
// cannot be read or a line that cannot be parsed fails the calling test.
MemoryReport loadReport(const QString &fixtureName);

// The bytes of a fixture file; fails the calling test when it is missing.
QByteArray fixtureBytes(const QString &fixtureName);

} // namespace Testing
