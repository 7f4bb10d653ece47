#include <core/shell/register_number_dialog.h>

#include <core/data/register_lookups.h>
#include <core/data/run_state.h>
#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Db;

// Types the text into the widget as key presses.
void keyClicks(QWidget *w, const QString &text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

class RegisterNumber : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        att.connect(db.params());
        Core::HLExportVersion = QStringLiteral("18");
    }
    void TearDown() override { Core::resetRunState(); }
    int handedOut(const QString &reg) {
        Statement st(tr, QStringLiteral("select max(number_int) from bd_batch_no_everyday where reg_num = :R"));
        st.setParam(QStringLiteral("R"), reg);
        st.execute();
        return st.value(0).toInt();
    }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    Testing::MessageRecorder messages;
};

TEST_F(RegisterNumber, ProposesTheNextNumberOfTheDayOverAllInsurers) {
    {
        Core::TfrNewNN dlg(QStringLiteral("1"), tr);
        EXPECT_EQ(dlg.NN_Number->text(), QStringLiteral("1"));
        EXPECT_EQ(Core::frNewNN, &dlg);
    }
    EXPECT_EQ(Core::frNewNN, nullptr);
    Core::GetNumberBatchNo(tr, QStringLiteral("A"), QStringLiteral("18"));
    Core::GetNumberBatchNo(tr, QStringLiteral("A"), QStringLiteral("18"));
    Core::GetNumberBatchNo(tr, QStringLiteral("B"), QStringLiteral("18"));
    Core::GetNumberBatchNo(tr, QStringLiteral("B"), QStringLiteral("18"));
    Core::GetNumberBatchNo(tr, QStringLiteral("B"), QStringLiteral("18"));
    db.run({QStringLiteral("insert into bd_batch_no_everyday (reg_num, number_int, date_number) "
                           "values ('C', 50, current_timestamp - 1)")});
    Core::TfrNewNN dlg(QStringLiteral("A"), tr);
    EXPECT_EQ(dlg.NN_Number->text(), QStringLiteral("4"));
}

TEST_F(RegisterNumber, TypedNumberBecomesTheNextRegisterOfTheDay) {
    Core::TfrNewNN dlg(QStringLiteral("7701"), tr);
    dlg.NN_Number->clear();
    keyClicks(dlg.NN_Number, QStringLiteral("5a-12"));
    EXPECT_EQ(dlg.NN_Number->text(), QStringLiteral("512")); // letters are dropped
    keyClicks(dlg.NN_Number, QStringLiteral("34"));
    EXPECT_EQ(dlg.NN_Number->text(), QStringLiteral("5123")); // a fifth digit is refused
    dlg.NN_Number->setText(QStringLiteral("5"));
    dlg.BitBtn1->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(handedOut(QStringLiteral("7701")), 4);
    EXPECT_TRUE(Core::GetNumberBatchNo(tr, QStringLiteral("7701"), QStringLiteral("18")).endsWith(QStringLiteral("_0005:")));
}

TEST_F(RegisterNumber, OneEmptyOrNoRegistrationNumberCallsNothing) {
    const struct {
        const char *reg;
        const char *typed;
    } cases[] = {{"7702", "1"}, {"7702", "0"}, {"7702", ""}, {"", "7"}};
    for (const auto &c : cases) {
        Core::TfrNewNN dlg(QString::fromLatin1(c.reg), tr);
        dlg.NN_Number->setText(QString::fromLatin1(c.typed));
        dlg.BitBtn1->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    Statement st(tr, QStringLiteral("select count(*) from bd_batch_no_everyday"));
    st.execute();
    EXPECT_EQ(st.value(0).toInt(), 0);
    EXPECT_TRUE(messages.shown().empty());
}

} // namespace
