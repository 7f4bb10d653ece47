#include "json_report_source.h"

#include <platform/text/currency.h>
#include <platform/text/decimal.h>
#include <report4/common/report_error.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <stdexcept>

namespace Testing {

using Report4::Common::EditorRow;
using Report4::Common::OwnerEditor;
using Report4::Common::ReportDataSet;
using Report4::Common::ReportError;

namespace {

const std::pair<const char *, ReportDataSet> kDetailNames[] = {
    {"decode", ReportDataSet::Decode}, {"dogov", ReportDataSet::Dogov}, {"inost", ReportDataSet::InOst},
    {"patent", ReportDataSet::Patent}, {"invalid", ReportDataSet::Invalid},
};

QString dataSetName(ReportDataSet ds) {
    switch (ds) {
    case ReportDataSet::Edit: return QStringLiteral("dsF4Edit");
    case ReportDataSet::Prev: return QStringLiteral("dsF4Prev");
    case ReportDataSet::InOst: return QStringLiteral("dsInOst");
    case ReportDataSet::Dogov: return QStringLiteral("dsF4Dogov");
    case ReportDataSet::Decode: return QStringLiteral("dsF4DECODE");
    case ReportDataSet::Patent: return QStringLiteral("dsPatent");
    case ReportDataSet::Invalid: return QStringLiteral("dsInvalid");
    }
    return {};
}

QStringList upperList(const QJsonValue &v) {
    QStringList out;
    for (const QJsonValue &e : v.toArray())
        out << e.toString().toUpper();
    return out;
}

} // namespace

QVariant JsonReportSource::toValue(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Null: return QVariant::fromValue(nullptr);
    case QJsonValue::Bool: return v.toBool();
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 2147483648.0)
            return int(d);
        return QVariant::fromValue(Platform::Text::Currency::fromDecimal(Platform::Text::Decimal::fromDouble(d)));
    }
    default: return {};
    }
}

QVariantHash JsonReportSource::toRow(const QJsonObject &o) {
    QVariantHash row;
    for (auto it = o.begin(); it != o.end(); ++it)
        row.insert(it.key().toUpper(), toValue(it.value()));
    return row;
}

QJsonObject JsonReportSource::load(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open fixture " + path.toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("broken fixture " + path.toStdString() + ": " + error.errorString().toStdString());
    return doc.object();
}

namespace {

QJsonObject merged(QJsonObject base, const QJsonObject &patch) {
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        if (it.value().isObject() && base.value(it.key()).isObject())
            base.insert(it.key(), merged(base.value(it.key()).toObject(), it.value().toObject()));
        else
            base.insert(it.key(), it.value());
    }
    return base;
}

} // namespace

QJsonObject JsonReportSource::patched(const QJsonObject &base, const char *patch) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(patch), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(std::string("broken patch: ") + patch);
    return merged(base, doc.object());
}

JsonReportSource::JsonReportSource(const QJsonObject &report) {
    m_edit = toRow(report.value(u"edit").toObject());
    m_pending = toRow(report.value(u"pending").toObject());
    m_prev = toRow(report.value(u"prev").toObject());
    const QJsonObject period = report.value(u"period").toObject();
    m_periodYear = period.value(u"year").toInt();
    m_periodQuarter = period.value(u"quarter").toInt();
    const QStringList closed = upperList(report.value(u"closed"));
    for (const auto &[name, ds] : kDetailNames) {
        Table t;
        const QString key = QString::fromLatin1(name);
        if (report.contains(key)) {
            t.given = true;
            t.open = !closed.contains(key.toUpper());
            for (const QJsonValue &row : report.value(key).toArray())
                t.rows.push_back(toRow(row.toObject()));
        }
        for (const QJsonValue &v : report.value(u"footers").toObject().value(key).toArray())
            t.footers << toValue(v);
        m_tables[ds] = std::move(t);
    }
    const QJsonObject ske = report.value(u"ske").toObject();
    for (auto it = ske.begin(); it != ske.end(); ++it)
        m_ske.insert(it.key().toInt(), toValue(it.value()));
    for (const QJsonValue &v : report.value(u"okvedFlagged").toArray())
        m_flaggedOkved << v.toString();
    m_components = upperList(report.value(u"components"));
    m_noRow = upperList(report.value(u"noRow"));
    m_rows = toRow(report.value(u"rows").toObject());
    const QString owner = report.value(u"owner").toString(QStringLiteral("2017"));
    m_owner = owner == u"2011" ? OwnerEditor::Editor2011
        : owner == u"2015"     ? OwnerEditor::Editor2015
        : owner == u"2016"     ? OwnerEditor::Editor2016
        : owner == u"none"     ? OwnerEditor::None
                               : OwnerEditor::Editor2017;
}

int JsonReportSource::reportYear() const {
    if (m_periodYear != 0)
        return m_periodYear;
    return m_edit.value(QStringLiteral("YEAR_NUM")).toInt();
}

int JsonReportSource::reportQuarter() const {
    if (m_periodQuarter != 0)
        return m_periodQuarter;
    return m_edit.value(QStringLiteral("QUART_NUM")).toInt();
}

void JsonReportSource::postEdit() {
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        m_edit.insert(it.key(), it.value());
    m_pending.clear();
    m_editorRows.clear();
    ++m_postCount;
}

void JsonReportSource::setField(const QString &field, const QVariant &value) {
    m_edit.insert(field.toUpper(), value);
    m_editorRows.clear();
}

bool JsonReportSource::hasDataSet(ReportDataSet ds) const {
    if (ds == ReportDataSet::Edit || ds == ReportDataSet::Prev)
        return true;
    return m_tables.at(ds).given;
}

QVariant JsonReportSource::fieldValue(ReportDataSet ds, QStringView field) const {
    const QString key = field.toString().toUpper();
    const QVariantHash *row = nullptr;
    if (ds == ReportDataSet::Edit)
        row = &m_edit;
    else if (ds == ReportDataSet::Prev)
        row = &m_prev;
    else {
        const Table &t = m_tables.at(ds);
        if (t.open && t.current >= 0 && t.current < int(t.rows.size()))
            row = &t.rows[std::size_t(t.current)];
        else if (t.open && !t.rows.empty())
            row = &t.rows.back(); // after the last row a data set still shows its last record
    }
    if (!row)
        return QVariant::fromValue(nullptr);
    const auto it = row->constFind(key);
    if (it == row->constEnd()) {
        if (ds != ReportDataSet::Edit && ds != ReportDataSet::Prev)
            return QVariant::fromValue(nullptr); // detail rows list only the columns they fill
        throw ReportError(dataSetName(ds) + u": Field '" + field + u"' not found");
    }
    return *it;
}

QVariant JsonReportSource::fieldValueAt(ReportDataSet ds, int index) const {
    return {};
}

bool JsonReportSource::isOpen(ReportDataSet ds) const {
    return m_tables.at(ds).open;
}

void JsonReportSource::open(ReportDataSet ds) {
    Table &t = m_tables.at(ds);
    t.open = true;
    t.current = 0;
}

int JsonReportSource::rowCount(ReportDataSet ds) const {
    const Table &t = m_tables.at(ds);
    return t.open ? int(t.rows.size()) : 0;
}

int JsonReportSource::currentRow(ReportDataSet ds) const {
    return m_tables.at(ds).current;
}

void JsonReportSource::setCurrentRow(ReportDataSet ds, int row) {
    m_tables.at(ds).current = row;
}

void JsonReportSource::setControlsEnabled(ReportDataSet ds, bool enabled) {
    m_tables.at(ds).disabled += enabled ? -1 : 1;
}

int JsonReportSource::disabledControls() const {
    int n = 0;
    for (const auto &[ds, t] : m_tables)
        n += t.disabled;
    return n;
}

EditorRow JsonReportSource::editorRow(QStringView name) const {
    const std::u16string_view key(name.utf16(), std::size_t(name.size()));
    if (const auto known = m_editorRows.find(key); known != m_editorRows.end())
        return known->second;
    EditorRow row = findEditorRow(name);
    m_editorRows.emplace(std::u16string(key), row);
    return row;
}

EditorRow JsonReportSource::findEditorRow(QStringView name) const {
    const QString upper = name.toString().toUpper();
    if (m_components.contains(upper))
        return {EditorRow::Kind::OtherComponent, {}};
    if (m_rows.contains(upper))
        return {EditorRow::Kind::DataRow, m_rows.value(upper)};
    // "vgrNC" is the row of NC, "vgrnT4P3C3" that of T4P3C3: try the short prefix first.
    if (!upper.startsWith(u"VGR"))
        return {};
    QString field = upper.mid(3);
    if (!m_edit.contains(field) && !m_pending.contains(field) && upper.startsWith(u"VGRN"))
        field = upper.mid(4);
    if (m_noRow.contains(field))
        return {};
    if (m_pending.contains(field))
        return {EditorRow::Kind::DataRow, m_pending.value(field)};
    if (m_edit.contains(field))
        return {EditorRow::Kind::DataRow, m_edit.value(field)};
    return {};
}

QVariant JsonReportSource::footerSummary(ReportDataSet ds, int index) {
    const Table &t = m_tables.at(ds);
    return index >= 0 && index < t.footers.size() ? t.footers.at(index) : QVariant();
}

QVariant JsonReportSource::skeInfo(int reportId, QStringView okved, int kind) {
    return m_ske.value(kind, 0);
}

int JsonReportSource::okvedFlagged(QStringView code) {
    return m_flaggedOkved.contains(code.toString()) ? 1 : 0;
}

} // namespace Testing
