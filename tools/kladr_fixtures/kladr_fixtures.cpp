#include "kladr_fixtures.h"

#include "dbf_writer.h"

namespace Tools::KladrFixtures {

using Platform::Text::CodePage;

namespace {

const std::vector<DbfColumn> kRegionColumns = {{"NAME", 40}, {"SOCR", 10}, {"CODE", 13}, {"INDEX", 6},
                                               {"GNINMB", 4}, {"UNO", 4},   {"OCATD", 11}, {"STATUS", 1}};
const std::vector<DbfColumn> kStreetColumns = {{"NAME", 40}, {"SOCR", 10}, {"CODE", 17}, {"INDEX", 6},
                                               {"GNINMB", 4}, {"UNO", 4},   {"OCATD", 11}};
const std::vector<DbfColumn> kHouseColumns = {{"NAME", 40}, {"KORP", 10}, {"SOCR", 10}, {"CODE", 19},
                                              {"INDEX", 6},  {"GNINMB", 4}, {"UNO", 4},  {"OCATD", 11}};

const char16_t *const kRegionNames[] = {u"Адыгея",     u"Башкортостан", u"Бурятия",  u"Алтай",
                                        u"Дагестан",   u"Ингушетия",    u"Кабардино-Балкарская",
                                        u"Калмыкия",   u"Карачаево-Черкесская",      u"Карелия",
                                        u"Коми",       u"Марий Эл"};

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

bool write(const QString &file, const std::vector<DbfColumn> &columns, const std::vector<KladrRow> &rows,
           CodePage page, QDate date, bool house) {
    DbfWriter w(file, columns, page, date);
    for (const auto &r : rows) {
        if (house)
            w.append({r.name, QString(), r.socr, r.code, r.index, r.gni}, r.deleted);
        else
            w.append({r.name, r.socr, r.code, r.index, r.gni}, r.deleted);
    }
    return w.finish();
}

} // namespace

KladrSet sampleKladr(int regions) {
    KladrSet s;
    for (int r = 1; r <= regions; ++r) {
        const QString reg = two(r);
        const QString regName = QString::fromUtf16(kRegionNames[(r - 1) % 12]) + (r > 12 ? QString::number(r) : QString());
        const QString idx = QStringLiteral("%1%2").arg(3850 + r).arg(QStringLiteral("00"));
        const QString gni = QStringLiteral("%1").arg(r * 100 + 1, 4, 10, QLatin1Char('0'));
        s.regions.push_back({reg + QStringLiteral("00000000000"), regName, QStringLiteral("Респ"), QString(), gni});
        s.regions.push_back({reg + QStringLiteral("00100000000"), QStringLiteral("Майкопский"), QStringLiteral("р-н"),
                             QString(), gni});
        s.regions.push_back({reg + QStringLiteral("00100100000"), QStringLiteral("Тульский"), QStringLiteral("г"),
                             idx.left(4) + QStringLiteral("10"), gni});
        s.regions.push_back({reg + QStringLiteral("00000100000"), QStringLiteral("Столица"), QStringLiteral("г"), idx, gni});
        s.regions.push_back({reg + QStringLiteral("00100000100"), QStringLiteral("Абадзехская"), QStringLiteral("ст-ца"),
                             idx.left(4) + QStringLiteral("20"), gni});
        // Streets: two in each city and in the settlement.
        const QString places[] = {reg + QStringLiteral("00100100"), reg + QStringLiteral("00000100"),
                                  reg + QStringLiteral("001000001")};
        for (int p = 0; p < 3; ++p) {
            const QString base = places[p].leftJustified(11, QLatin1Char('0'));
            const QString sidx = idx.left(4) + two(30 + p);
            s.streets.push_back({base + QStringLiteral("000100"), QStringLiteral("Ленина"), QStringLiteral("ул"), sidx, gni});
            s.streets.push_back({base + QStringLiteral("000200"), QStringLiteral("Садовая"), QStringLiteral("ул"), QString(), gni});
            const QString hidx = idx.left(4) + two(40 + p);
            s.houses.push_back({base + QStringLiteral("00010001"), QStringLiteral("1,3,5к1,7к2стр1"), QStringLiteral("ДОМ"),
                                hidx, gni});
            s.houses.push_back({base + QStringLiteral("00010002"), QStringLiteral("Н(9-21),Ч(2-20)"), QStringLiteral("ДОМ"),
                                idx.left(4) + two(50 + p), gni});
            s.houses.push_back({base + QStringLiteral("00020001"), QStringLiteral("(1-99)"), QStringLiteral("ДОМ"),
                                idx.left(4) + two(60 + p), gni});
        }
        if (r == 1) {
            s.regions.push_back({reg + QStringLiteral("00100100001"), QStringLiteral("Старотульский"), QStringLiteral("г"),
                                 QString(), gni});
            s.regions.push_back({reg + QStringLiteral("00100100051"), QStringLiteral("Переподчинённый"), QStringLiteral("г"),
                                 QString(), gni});
            s.regions.push_back({reg + QStringLiteral("00100100099"), QStringLiteral("Несуществующий"), QStringLiteral("г"),
                                 QString(), gni});
            s.streets.push_back({reg + QStringLiteral("001001000000351"), QStringLiteral("Переименованная"),
                                 QStringLiteral("ул"), QString(), gni});
            s.streets.push_back({reg + QStringLiteral("001001000000499"), QStringLiteral("Снесённая"),
                                 QStringLiteral("ул"), QString(), gni});
        }
    }
    return s;
}

QString regionFileName(bool wNames) { return wNames ? QStringLiteral("KLADRW.DBF") : QStringLiteral("KLADR.DBF"); }
QString streetFileName(bool wNames) { return wNames ? QStringLiteral("STREETW.DBF") : QStringLiteral("STREET.DBF"); }
QString houseFileName(bool wNames) { return wNames ? QStringLiteral("DOMAW.DBF") : QStringLiteral("DOMA.DBF"); }

bool writeKladr(const QString &folder, const KladrSet &set, CodePage regionPage, CodePage streetPage,
                CodePage housePage, QDate date, bool wNames) {
    const QString dir = folder + QLatin1Char('/');
    const bool a = write(dir + regionFileName(wNames), kRegionColumns, set.regions, regionPage, date, false);
    const bool b = write(dir + streetFileName(wNames), kStreetColumns, set.streets, streetPage, date, false);
    const bool c = write(dir + houseFileName(wNames), kHouseColumns, set.houses, housePage, date, true);
    return a && b && c;
}

bool writeManyStreets(const QString &fileName, int rows, CodePage page, QDate date) {
    DbfWriter w(fileName, kStreetColumns, page, date);
    const QString names[] = {QStringLiteral("Ленина"), QStringLiteral("Садовая"), QStringLiteral("Набережная"),
                             QStringLiteral("Первомайская"), QStringLiteral("Школьная")};
    for (int i = 0; i < rows; ++i) {
        // 10 regions x 2 places x 9999 streets x 5 actual names would repeat; vary the street
        // code over four digits and the settlement over three so that every code is distinct.
        const int region = 1 + i % 10;
        const int street = 1 + (i / 10) % 9999;
        const int settlement = 1 + (i / 99990) % 999;
        const QString code = two(region) + QStringLiteral("001") + QStringLiteral("001") +
                             QStringLiteral("%1").arg(settlement, 3, 10, QLatin1Char('0')) +
                             QStringLiteral("%1").arg(street, 4, 10, QLatin1Char('0')) + QStringLiteral("00");
        w.append({names[i % 5] + QLatin1Char(' ') + QString::number(i), QStringLiteral("ул"), code,
                  QStringLiteral("385%1").arg(i % 1000, 3, 10, QLatin1Char('0')), QStringLiteral("0101")});
    }
    return w.finish();
}

} // namespace Tools::KladrFixtures
