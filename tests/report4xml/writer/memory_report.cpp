#include "memory_report.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

namespace Testing {

using Report4Xml::Core::DetailSet;

void MemoryReport::setPeriod(int y, int q) {
    year = y;
    quarter = q;
    report.row.insert(QStringLiteral("YEAR_NUM"), y);
    report.row.insert(QStringLiteral("QUART_NUM"), q);
}

QByteArray fixtureBytes(const QString &fixtureName) {
    QFile f(QStringLiteral(VELGOR_FIXTURES_DIR "/report4xml/") + fixtureName);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << fixtureName.toStdString();
        return QByteArray();
    }
    return f.readAll();
}

MemoryReport loadReport(const QString &fixtureName) {
    const std::map<QString, DetailSet> sets = {
        {QStringLiteral("dsPayment11"), DetailSet::Payment11},
        {QStringLiteral("dsPayment72"), DetailSet::Payment72},
        {QStringLiteral("dsInvalid"), DetailSet::Invalid},
        {QStringLiteral("dsInOst"), DetailSet::InOst},
        {QStringLiteral("dsPatent"), DetailSet::Patent},
        {QStringLiteral("dsF4DECODE"), DetailSet::F4Decode},
        {QStringLiteral("dsF4Dogov"), DetailSet::F4Dogov},
    };
    MemoryReport report;
    Row *row = nullptr;
    const QStringList lines = QString::fromUtf8(fixtureBytes(fixtureName)).split(u'\n');
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const QString name = line.mid(1, line.size() - 2);
            if (name == u"dsF4Edit") {
                row = &report.report.row;
            } else if (const auto it = sets.find(name); it != sets.end()) {
                row = &report.details[it->second].rows.emplace_back();
            } else {
                ADD_FAILURE() << "unknown data set " << name.toStdString();
                row = nullptr;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QStringLiteral(" = "));
        if (!row || eq < 0 || line.size() < eq + 5 || line.at(eq + 4) != u':') {
            ADD_FAILURE() << "bad fixture line: " << line.toStdString();
            continue;
        }
        const QString field = line.left(eq);
        const QChar kind = line.at(eq + 3);
        const QString text = line.mid(eq + 5);
        QVariant value;
        if (kind == u's')
            value = text;
        else if (kind == u'i')
            value = text.toInt();
        else if (kind == u'f')
            value = text.toDouble();
        else if (kind == u'd')
            value = QDate::fromString(text, Qt::ISODate);
        else
            ADD_FAILURE() << "bad kind in: " << line.toStdString();
        row->insert(field, value);
    }
    return report;
}

} // namespace Testing
