#include "report_figures.h"

#include <platform/db/data_set.h>
#include <platform/db/numeric.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/query_services.h>

#include <QDate>
#include <QDateTime>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace Core {

namespace {

using Platform::Db::DataSet;
using Platform::Db::Numeric;
using Platform::Db::Transaction;
using Platform::Ui::TReadQuery;

constexpr int kCurrencyScale = 4;

// A value as the original's Currency: four decimals, null as 0.
Numeric toCurrency(const QVariant &v) {
    Numeric out{0, kCurrencyScale};
    if (!v.isValid() || v.isNull())
        return out;
    if (v.canConvert<Numeric>() && v.userType() == qMetaTypeId<Numeric>()) {
        Numeric n = v.value<Numeric>();
        n.rescaled(kCurrencyScale, &out);
        return out;
    }
    if (v.userType() == QMetaType::Int || v.userType() == QMetaType::LongLong) {
        out.value = v.toLongLong() * 10000;
        return out;
    }
    if (v.userType() == QMetaType::QString) {
        Numeric n;
        if (Numeric::fromString(v.toString(), &n))
            n.rescaled(kCurrencyScale, &out);
        return out;
    }
    Numeric::fromDouble(v.toDouble(), kCurrencyScale, &out);
    return out;
}

QVariant currencyValue(const Numeric &n) { return QVariant::fromValue(n); }

Numeric sumOf(const DataSet &ds, std::initializer_list<const char *> names) {
    Numeric total{0, kCurrencyScale};
    for (const char *name : names)
        total.value += toCurrency(ds.FieldByName(QLatin1String(name)).value()).value;
    return total;
}

QVariant asDate(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

struct Figures {
    bool ran = false; // false when the error hook swallowed the statement's error
    QVariant result;
    std::array<QVariant, 3> num, date, sum;
};

// The results kept while a PaymentFiguresHeld lives, by procedure, report and kind; null otherwise.
struct HeldFigures {
    QString procedure;
    int reportId;
    int mode;
    const Transaction *transaction;
    Figures figures;
};
std::unique_ptr<std::vector<HeldFigures>> g_heldFigures;

Figures runFigures(Transaction &transaction, const DataSet &f4Edit, const char *procedure, int reportId, int mode);

Figures readFigures(Transaction &transaction, const DataSet &f4Edit, const char *procedure, int reportId,
                    int mode) {
    if (!g_heldFigures)
        return runFigures(transaction, f4Edit, procedure, reportId, mode);
    const QLatin1String name(procedure);
    for (const HeldFigures &h : *g_heldFigures)
        if (h.reportId == reportId && h.mode == mode && h.transaction == &transaction && h.procedure == name)
            return h.figures;
    Figures f = runFigures(transaction, f4Edit, procedure, reportId, mode);
    if (f.ran)
        g_heldFigures->push_back(HeldFigures{name, reportId, mode, &transaction, f});
    return f;
}

// The statement of a figures procedure kept prepared for one edit of the report row, which is
// calculated on every change of a field: it is run again with the report and the kind as
// parameters while that edit lasts. Any other edit, and any calculation outside an edit, prepares
// the statement again, so that a procedure changed meanwhile (by this or another connection) is
// the one that runs.
struct KeptFigures {
    const char *procedure;
    const Transaction *transaction;
    quint64 edit;
    std::unique_ptr<Platform::Db::Statement> statement;
};

// Left to the end of the program: its statements are never closed after the connection.
std::vector<KeptFigures> &g_keptFigures = *new std::vector<KeptFigures>;

Platform::Db::Statement *keptFigures(Transaction &transaction, const DataSet &f4Edit, const char *procedure) {
    std::vector<KeptFigures> &kept = g_keptFigures;
    if (!f4Edit.isEditing()) {
        kept.clear();
        return nullptr;
    }
    const quint64 edit = f4Edit.stateSerial();
    std::erase_if(kept, [&](const KeptFigures &k) {
        return k.edit != edit || k.statement->transaction() != k.transaction;
    });
    for (const KeptFigures &k : kept)
        if (std::strcmp(k.procedure, procedure) == 0 && k.transaction == &transaction)
            return k.statement.get();
    kept.push_back(KeptFigures{procedure, &transaction, edit,
                               std::make_unique<Platform::Db::Statement>(
                                   transaction,
                                   QStringLiteral("select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3  "
                                                  "from ") +
                                       QLatin1String(procedure) + QStringLiteral("(?, ?)"),
                                   Platform::Db::StatementKind::ReadQuery)});
    return kept.back().statement.get();
}

Figures runFigures(Transaction &transaction, const DataSet &f4Edit, const char *procedure, int reportId, int mode) {
    if (Platform::Db::Statement *kept = keptFigures(transaction, f4Edit, procedure)) {
        Figures f;
        // A failed run leaves no statement behind: the next calculation prepares its own.
        const auto drop = [kept] {
            std::erase_if(g_keptFigures, [kept](const KeptFigures &k) { return k.statement.get() == kept; });
        };
        kept->setParamAt(0, reportId);
        kept->setParamAt(1, mode);
        try {
            f.ran = kept->execute();
        } catch (...) {
            drop();
            throw;
        }
        if (!f.ran) {
            drop();
            return f;
        }
        if (!kept->eof()) {
            f.result = kept->value(0);
            for (int k = 0; k < 3; ++k) {
                f.num[k] = kept->value(1 + k);
                f.date[k] = kept->value(4 + k);
                f.sum[k] = kept->value(7 + k);
            }
        }
        kept->close();
        return f;
    }
    Figures f;
    TReadQuery q(QStringLiteral("select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3  from ") +
                     QLatin1String(procedure) + QLatin1Char('(') + QString::number(reportId) + QStringLiteral(" , ") +
                     QString::number(mode) + QLatin1Char(')'),
                 transaction, false, false);
    f.ran = q.query().execute();
    if (!f.ran)
        return f;
    f.result = q.FieldValue(QStringLiteral("RESULT"));
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        f.num[k] = q.FieldValue(QStringLiteral("NUM") + n);
        f.date[k] = q.FieldValue(QStringLiteral("D") + n);
        f.sum[k] = q.FieldValue(QStringLiteral("SUM") + n);
    }
    return f;
}

bool positive(const QVariant &v) { return v.isValid() && !v.isNull() && toCurrency(v).value > 0; }
bool resultAboveZero(const QVariant &v) { return v.isValid() && !v.isNull() && v.toLongLong() > 0; }

struct Targets {
    std::array<const char *, 3> amount, number, date;
};

const Targets kT1P16{{"T1P16SUM1", "T1P16SUM2", "T1P16SUM3"},
                     {"T1P16NOM1", "T1P16NOM2", "T1P16NOM3"},
                     {"T1P16DAT1", "T1P16DAT2", "T1P16DAT3"}};
const Targets kT1P16Trans{{"S2R29", "S2R30", "S2R26"}, kT1P16.number, kT1P16.date};
const Targets kT7P12{{"T7P12SUM1", "T7P12SUM2", "T7P12SUM3"},
                     {"T7P12NUM1", "T7P12NUM2", "T7P12NUM3"},
                     {"T7P12DAT1", "T7P12DAT2", "T7P12DAT3"}};
const Targets kT7P12Trans{{"T7R29C1", "T7R30C1", "T7R31C1"}, kT7P12.number, kT7P12.date};

void set(DataSet &ds, const char *name, const QVariant &value) { ds.FieldByName(QLatin1String(name)).setValue(value); }

// The details and totals of a carried sum: where the report row shows them as calculated fields
// (worked out from the orders and the row itself) they follow on their own and are not written.
void setStored(DataSet &ds, const char *name, const QVariant &value) {
    Platform::Db::Field &f = ds.FieldByName(QLatin1String(name));
    if (f.kind() != Platform::Db::Field::Kind::Calculated)
        f.setValue(value);
}

void writePositive(DataSet &ds, const Figures &f, const Targets &t) {
    for (int k = 0; k < 3; ++k) {
        if (!positive(f.sum[k]))
            continue;
        set(ds, t.amount[k], currencyValue(toCurrency(f.sum[k])));
        set(ds, t.number[k], f.num[k].toString());
        set(ds, t.date[k], asDate(f.date[k]));
    }
}

// The carrying routines: a positive sum with its details, otherwise 0 and empty details.
void carry(DataSet &ds, const Figures &f, const Targets &t, bool found) {
    for (int k = 0; k < 3; ++k) {
        if (found && positive(f.sum[k])) {
            // read as a real number and rounded to four decimals, as the carrying routines do
            Numeric n{0, kCurrencyScale};
            Numeric::fromDouble(toCurrency(f.sum[k]).toDouble(), kCurrencyScale, &n);
            set(ds, t.amount[k], currencyValue(n));
            setStored(ds, t.number[k], f.num[k].toString());
            setStored(ds, t.date[k], asDate(f.date[k]));
        } else {
            set(ds, t.amount[k], currencyValue(Numeric{0, kCurrencyScale}));
            setStored(ds, t.number[k], QVariant());
            setStored(ds, t.date[k], QVariant());
        }
    }
}

// The line's totals; `write` is setStored where the report row may calculate them itself.
void totalsT1P16(DataSet &ds, void (*write)(DataSet &, const char *, const QVariant &) = set) {
    write(ds, "T1P16", currencyValue(sumOf(ds, {"S2R26", "S2R27", "S2R29", "S2R30"})));
    write(ds, "T1P161", currencyValue(sumOf(ds, {"S2R26", "S2R29", "S2R30"})));
}

void totalsT7P12(DataSet &ds) {
    setStored(ds, "T7P12C3", currencyValue(sumOf(ds, {"T7R27C1", "T7R29C1", "T7R30C1", "T7R31C1"})));
    setStored(ds, "T7P12C1", currencyValue(sumOf(ds, {"T7R29C1", "T7R30C1", "T7R31C1"})));
}

} // namespace

PaymentFiguresHeld::PaymentFiguresHeld() : m_outermost(g_heldFigures == nullptr) {
    if (m_outermost)
        g_heldFigures = std::make_unique<std::vector<HeldFigures>>();
}

PaymentFiguresHeld::~PaymentFiguresHeld() {
    if (m_outermost)
        g_heldFigures.reset();
}

void GetFldT1P16(Transaction &transaction, int reportId, DataSet &f4Edit) {
    const Figures f = readFigures(transaction, f4Edit, "pr_calc_t1p16", reportId, 1);
    if (resultAboveZero(f.result))
        writePositive(f4Edit, f, kT1P16);
    totalsT1P16(f4Edit);
}

void GetFldT1P16_trans(Transaction &transaction, Transaction &transactQr, int reportId, DataSet &f4Edit) {
    const Figures f = readFigures(transaction, f4Edit, "pr_calc_t1p16", reportId, 1);
    // A failed statement (already shown by the error hook) must not wipe the figures typed into
    // the report: nothing is carried over then.
    if (!f.ran)
        return;
    const bool found = resultAboveZero(f.result);
    if (!found)
        Platform::Ui::TryCommit(transactQr, true); // nothing when it is not active
    carry(f4Edit, f, kT1P16Trans, found);
    totalsT1P16(f4Edit, setStored);
}

void GetFldT7P12(Transaction &transaction, int reportId, DataSet &f4Edit) {
    const Figures f = readFigures(transaction, f4Edit, "pr_calc_t7p12", reportId, 2);
    if (!resultAboveZero(f.result))
        return;
    writePositive(f4Edit, f, kT7P12);
    totalsT7P12(f4Edit);
}

void GetFldT7P12_trans(Transaction &transaction, int reportId, DataSet &f4Edit) {
    const Figures f = readFigures(transaction, f4Edit, "pr_calc_t7p12", reportId, 2);
    if (!f.ran)
        return;
    carry(f4Edit, f, kT7P12Trans, f.result.isValid() && !f.result.isNull() && f.result.toInt() > 0);
    totalsT7P12(f4Edit);
}

std::array<QVariant, 15> GetSkeInfoKinds(Transaction &transaction, int idF4, const QString &okved) {
    static const char *const kColumns[] = {nullptr,   "ISREAL", "ISOKOKVED", "SUMFOT", "SUMFOTINV",
                                           "SUMNC",   "SUMC1",  "SUMC2",     "SUMC3",  "SUMI1",
                                           "SUMI2",   "SUMI3",  "RATE_MIS",  "RATE_DEC", "RATE_INC"};
    TReadQuery q(QStringLiteral("select isreal, isokokved, sumfot, sumfotinv, sumnc, sumc1, sumc2, sumc3, sumi1, "
                                "sumi2, sumi3, rate_mis, rate_dec, rate_inc from get_info_from_ske(:ID_F4, :OKVED)"),
                 transaction, false, false);
    q.query().setParam(QStringLiteral("ID_F4"), idF4);
    q.query().setParam(QStringLiteral("OKVED"), okved);
    q.query().execute();
    std::array<QVariant, 15> kinds;
    kinds[0] = 0;
    for (int kind = 1; kind < 15; ++kind) {
        const QVariant v = q.FieldValue(QLatin1String(kColumns[kind]));
        const bool isInteger = kind == 1 || kind == 2 || kind == 13 || kind == 14;
        if (isInteger)
            kinds[size_t(kind)] = (v.isValid() && !v.isNull()) ? v.toInt() : 0;
        else
            kinds[size_t(kind)] = currencyValue(toCurrency(v));
    }
    return kinds;
}

QVariant GetSkeInfo(Transaction &transaction, int idF4, const QString &okved, int kind) {
    if (kind < 1 || kind > 14)
        return 0;
    return GetSkeInfoKinds(transaction, idF4, okved)[size_t(kind)];
}

} // namespace Core
