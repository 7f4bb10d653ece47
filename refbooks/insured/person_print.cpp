#include "person_print.h"

#include <core/data/report_figures.h>
#include <core/util/run_state.h>
#include <platform/db/statement.h>
#include <platform/print/prepared_report.h>
#include <platform/print/report.h>

#include <QDir>

#include <algorithm>

namespace Refbooks::Insured {
namespace {

constexpr PrintRun kRuns[] = {
    {"INSUR_NAME", 5000, 135},
    {"OTNAME1", 5200, 27},
    {"OTNAME2", 5400, 27},
    {"OTNAME3", 5600, 27},
    {"ZNAME1", 5800, 36},
    {"ZNAME2", 6000, 36},
    {"ZNAME3", 6200, 36},
    {"ZBIRTHDAY", 6400, 8},
    {"ZSNILS", 6600, 11},
    {"ZINN", 4600, 12},
    {"PSP_SER", 6800, 4},
    {"PSP_NUM", 7000, 6},
    {"PSP_DAT", 7200, 8},
    {"PSP_WHOM", 7400, 117},
    {"VUDL_NUM", 7600, 6},
    {"VUDL_DAT", 7800, 6},
    {"OTHDOC_SER", 8000, 2},
    {"OTHDOC_NUM", 8200, 8},
    {"OTHDOC_DAT", 8400, 6},
    {"VIDLIV_SER", 8600, 2},
    {"VIDLIV_NUM", 8800, 8},
    {"VIDLIV_DAT", 9000, 8},
    {"VREMLIV_SER", 9200, 2},
    {"VREMLIV_NUM", 9400, 8},
    {"VREMLIV_DAT", 9600, 8},
    {"REG_IND", 9800, 6},
    {"REG_REG", 10000, 37},
    {"REG_RAI", 10200, 37},
    {"REG_NAS", 10400, 37},
    {"REG_UL", 10600, 37},
    {"REG_DOM", 4500, 8},
    {"REG_KORP", 10800, 3},
    {"REG_STR", 11000, 3},
    {"REG_KVA", 11200, 6},
    {"LIV_IND", 11400, 6},
    {"LIV_REG", 11600, 37},
    {"LIV_RAI", 11800, 37},
    {"LIV_NAS", 12000, 37},
    {"LIV_UL", 12200, 37},
    {"LIV_DOM", 12400, 8},
    {"LIV_KORP", 12600, 3},
    {"LIV_STR", 12800, 3},
    {"LIV_KVA", 13000, 6},
    {"ACCOUNT_NAME", 13200, 117},
    {"ACCOUNT_BIC", 13400, 9},
    {"ACCOUNT", 13600, 20},
    {"PCARD_NUM", 13800, 19},
    {"OTHER_NAME", 14000, 105},
    {"OTHER_BIC", 14200, 9},
    {"OTHER_INN", 14400, 12},
    {"SHIP_IND", 14600, 6},
    {"SHIP_REG", 14800, 37},
    {"SHIP_RAI", 15000, 37},
    {"SHIP_NAS", 15200, 37},
    {"SHIP_UL", 15400, 37},
    {"SHIP_DOM", 15600, 8},
    {"SHIP_KORP", 15800, 3},
    {"SHIP_STR", 16000, 3},
    {"SHIP_KVA", 16200, 6},
    {"ZPHONE", 16400, 12},
    {"RECORD_DAT", 16600, 6},
    {"REPRESENTATIVE", 16800, 39},
    {"PHONE_INS", 17000, 12},
    {"EMAIL_INS", 465, 25},
};

} // namespace

std::span<const PrintRun> personPrintRuns() { return kRuns; }

std::vector<int> memoNumbers(const PrintRun &run) {
    std::vector<int> n(size_t(run.count));
    for (int i = 0; i < run.count; ++i)
        n[size_t(i)] = run.firstMemo + i;
    return n;
}

QString representativeLine(const QString &job, const QString &name1, const QString &name2, const QString &name3) {
    return job + QStringLiteral(", ") + name1 + QLatin1Char(' ') + name2.left(1) + QStringLiteral(". ")
           + name3.left(1) + QLatin1Char('.');
}

std::vector<QString> personPrintTexts(const std::function<QVariant(const QString &)> &value) {
    std::vector<QString> texts;
    for (const PrintRun &run : kRuns) {
        const QString column = QString::fromLatin1(run.column);
        QString text;
        if (column == QLatin1String("REPRESENTATIVE"))
            text = representativeLine(value(QStringLiteral("JOB_PROXY")).toString(),
                                      value(QStringLiteral("INAME1")).toString(),
                                      value(QStringLiteral("INAME2")).toString(),
                                      value(QStringLiteral("INAME3")).toString());
        else
            text = value(column).toString();
        if (column == QLatin1String("ZPHONE") || column == QLatin1String("PHONE_INS"))
            std::reverse(text.begin(), text.end());
        texts.push_back(text);
    }
    return texts;
}

void fillPersonPrint(Platform::Print::Report &report, const std::function<QVariant(const QString &)> &value) {
    const std::vector<QString> texts = personPrintTexts(value);
    for (size_t i = 0; i < std::size(kRuns); ++i) {
        const std::vector<int> memos = memoNumbers(kRuns[i]);
        Core::FillReportMemos(report, texts[i], memos);
    }
}

QString personPrintTemplatePath() {
    return QDir(Core::AppPath).filePath(QStringLiteral("TEMPLATE/infoEIword.vpt"));
}

void preparePersonPrint(Platform::Db::Transaction &transaction, const QList<int> &personIds,
                        const QString &templatePath, Platform::Print::PreparedReport &document) {
    QString ids;
    for (int id : personIds)
        ids += QString::number(id) + QLatin1Char('~');
    if (ids.isEmpty())
        return;
    Platform::Db::Statement rows(transaction, QStringLiteral(" select pr.* from rep_info_EmplIns_word(:str_id, :sep, :param) pr"));
    rows.setParam(QStringLiteral("str_id"), ids);
    rows.setParam(QStringLiteral("sep"), QStringLiteral("~"));
    rows.setParam(QStringLiteral("param"), 0);
    if (!rows.execute())
        return;
    for (; !rows.eof(); rows.next()) {
        Platform::Print::Report report;
        report.load(templatePath);
        fillPersonPrint(report, [&rows](const QString &column) {
            const int i = rows.columnIndex(column);
            return i < 0 ? QVariant() : rows.value(i);
        });
        report.prepare(document);
    }
}

} // namespace Refbooks::Insured
