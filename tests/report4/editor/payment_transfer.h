#pragma once

// The carry-over of payment orders into the report row, as the editors of 2015 and 2016 run it
// over their two payment grids (table 1: grid 0, prefix "1."; table 7: grid 1, prefix "7.").

#include <core/data/main_data_module.h>
#include <report4/editor/edition_commands.h>
#include <platform/ui/message_box.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QDate>

#include <gtest/gtest.h>

namespace Testing {

// Payment orders of a report for table 1 (1) or table 7 (2): one dated inPeriod, two on the given
// dates, one without a date; their sums 100, 200, 300 and 50.
inline void insertPaymentOrders(TestDatabase &db, int reportId, int table, const char *inPeriod, const char *second,
                                const char *third) {
    const QString insert = QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) "
                                          "values (%1, %2, %3, '%1', %4, %5)");
    const auto quoted = [](const char *date) -> QString { return QLatin1Char('\'') + QLatin1String(date) + QLatin1Char('\''); };
    db.run({insert.arg(1).arg(reportId).arg(table).arg(quoted(inPeriod)).arg(100),
            insert.arg(2).arg(reportId).arg(table).arg(quoted(second)).arg(200),
            insert.arg(3).arg(reportId).arg(table).arg(quoted(third)).arg(300),
            insert.arg(4).arg(reportId).arg(table).arg(QStringLiteral("null")).arg(50)});
}

// The transfer of the grid of table 1 or 7 over those orders, the second and third dated outside
// the period: one message lists both, each line with the table's prefix; the last of them is
// the current order, and nothing is carried over.
inline void expectOrdersOutsideThePeriodListed(Report4::Editor::TEditionCommands &commands, Core::TDM &dm,
                                               MessageRecorder &messages, int table, const QDate &second,
                                               const QDate &third) {
    Platform::Db::DataSet &orders = table == 1 ? dm.dsPayment11 : dm.dsPayment72;
    const std::size_t before = messages.shown().size();
    messages.answer(Platform::Ui::Id::Ok);
    commands.transferPayments(table == 1 ? 0 : 1);
    ASSERT_EQ(messages.shown().size(), before + 1) << messages.texts().join(u'\n').toStdString();
    const QString p = table == 1 ? QStringLiteral("1.") : QStringLiteral("7.");
    const QString line = QStringLiteral("Дата платежки [%1]  не  входит в диапазон отчетного периода!\n\r");
    EXPECT_EQ(messages.shown()[before].text,
              p + line.arg(second.toString(QStringLiteral("dd.MM.yyyy"))) + p +
                  line.arg(third.toString(QStringLiteral("dd.MM.yyyy"))) +
                  QStringLiteral("\n\rДля корректного переноса платежек необходимо исправить ошибочные данные."));
    EXPECT_EQ(orders.FieldByName(QStringLiteral("ID")).asInteger(), 3);
    EXPECT_FALSE(dm.dsF4Edit.isEditing());
}

} // namespace Testing
