#include "invalid_csv.h"

#include <platform/text/codepage.h>
#include <platform/text/delphi_format.h>

#include <QStringList>

namespace Report4::Common {

namespace {

using Platform::Text::Decimal;

constexpr int kFields = 9;
constexpr QChar kSeparator = u';';

std::optional<QDate> readDate(QStringView text) {
    const QString t = text.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    // Written as dd.mm.yyyy; the one- and two-digit day and month forms are read alike.
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<Decimal> readAmount(QStringView text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    Decimal d;
    if (!Decimal::parse(text, d))
        return std::nullopt;
    return d;
}

QString writeDate(const std::optional<QDate> &d) {
    if (!d || !d->isValid() || *d == QDate(1899, 12, 30))
        return {};
    return d->toString(QStringLiteral("dd.MM.yyyy"));
}

QString writeAmount(const std::optional<Decimal> &d) {
    return d ? Platform::Text::CurrToStr(*d) : QString();
}

} // namespace

InvalidCsvRead readInvalidCsv(QByteArrayView bytes) {
    const QString text = Platform::Text::fromCp1251(bytes);
    QList<QStringView> lines;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line.trimmed());
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    InvalidCsvRead result;
    result.persons.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QStringView> f = lines[i].split(kSeparator);
        if (f.size() != kFields) {
            result.persons.clear();
            result.badLine = int(i + 1);
            return result;
        }
        InvalidCsvPerson p;
        p.LNAME = f[0].toString();
        p.FNAME = f[1].toString();
        p.MNAME = f[2].toString();
        p.MSEDATE = readDate(f[3]);
        p.MSEDATEF = readDate(f[4]);
        p.S = readAmount(f[5]);
        p.S1 = readAmount(f[6]);
        p.S2 = readAmount(f[7]);
        p.S3 = readAmount(f[8]);
        result.persons.append(std::move(p));
    }
    return result;
}

QString invalidCsvBadLineMessage(int line) {
    return QStringLiteral("В загружаемом файле имеется строка с недопустимым форматом.") + u"\n\r"
           + QStringLiteral("Строка ") + QString::number(line)
           + QStringLiteral(". Файл не загружен, данные отчета не изменены.");
}

InvalidCsvWrite writeInvalidCsv(const QList<InvalidCsvPerson> &persons) {
    InvalidCsvWrite result;
    QString text;
    for (const InvalidCsvPerson &p : persons) {
        if (p.LNAME.contains(kSeparator) || p.FNAME.contains(kSeparator) || p.MNAME.contains(kSeparator)) {
            const QString name = QStringList{p.LNAME, p.FNAME, p.MNAME}.join(u' ').simplified();
            result.refusal = QStringLiteral("В фамилии, имени или отчестве инвалида \"") + name
                             + QStringLiteral("\" есть символ \";\" — файл не записан.");
            return result;
        }
        const QStringList fields{p.LNAME,        p.FNAME,       p.MNAME,        writeDate(p.MSEDATE),
                                 writeDate(p.MSEDATEF), writeAmount(p.S), writeAmount(p.S1), writeAmount(p.S2),
                                 writeAmount(p.S3)};
        text += fields.join(kSeparator);
        text += u"\r\n";
    }
    result.bytes = Platform::Text::toCp1251(text);
    return result;
}

QString invalidCsvFileName(const QString &regNum, int year, int quarter) {
    return QStringLiteral("INV_") + regNum + u'_' + QString::number(year) + u'_' + QString::number(quarter)
           + QStringLiteral(".csv");
}

} // namespace Report4::Common
