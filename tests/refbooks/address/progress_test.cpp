#include <platform/text/codepage.h>
#include <refbooks/address/progress.h>
#include <tests/support/test_support.h>

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Refbooks::Address;

namespace {

TEST(ProgressTimes, EstimatesFromTheStepsDone) {
    const struct {
        int elapsed, beg, cur, end, total, remaining;
    } cases[] = {
        {30, 0, 10, 100, 300, 270}, {30, 0, 0, 100, 0, 0},      {5, 10, 10, 20, 0, 0},
        {100, 0, 50, 100, 200, 100}, {400, 0, 100, 100, 400, 0}, {10, 0, 3, 10, 33, 23},
    };
    for (const auto &c : cases) {
        int total = -1, remaining = -1;
        TVProgress::estimate(c.elapsed, c.beg, c.cur, c.end, &total, &remaining);
        EXPECT_EQ(total, c.total) << c.elapsed << " " << c.cur;
        EXPECT_EQ(remaining, c.remaining) << c.elapsed << " " << c.cur;
    }
    EXPECT_EQ(TVProgress::formatSeconds(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(TVProgress::formatSeconds(3725), QStringLiteral("01:02:05"));
    EXPECT_EQ(TVProgress::formatSeconds(86400), QStringLiteral("23:59:59"));
    EXPECT_EQ(TVProgress::formatSeconds(-61), QStringLiteral("00:01:01"));
}

TEST(Progress, StopEndsTheWorkOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        Testing::MessageRecorder messages;
        TVProgress p;
        const int result = p.Execute(allowed, QVariant(), [&p](const QVariant &) {
            p.Init(0, 100, QStringLiteral("Работа"), 0);
            for (int i = 0; i < 100; ++i) {
                if (i == 5)
                    p.window()->spbStop->click();
                p.StepBy(1);
                if (p.Stopped()) {
                    p.SetModalResult(2);
                    return;
                }
            }
            p.SetModalResult(1);
        }, QStringLiteral("Готово"));
        EXPECT_EQ(result, allowed ? 2 : 1);
        EXPECT_EQ(p.Stopped(), allowed);
        EXPECT_EQ(messages.texts(), QStringList{allowed ? QStringLiteral("Процесс прерван пользователем") : QStringLiteral("Готово")});
        EXPECT_EQ(p.window()->rchProt->toPlainText().contains(QStringLiteral("Процесс прерван.")), allowed);
        EXPECT_EQ(p.posCurrent(), allowed ? 6 : 100);
    }
}

TEST(Progress, AnEscapingErrorFailsTheRunAndReachesTheCaller) {
    TVProgress p;
    int result = 0;
    EXPECT_THROW(result = p.Execute(true, QVariant(), [](const QVariant &) { throw std::runtime_error("broken"); }, {}),
                 std::runtime_error);
    EXPECT_EQ(p.window()->result(), 3);
    EXPECT_EQ(result, 0);
}

TEST(Progress, ProtocolLinesAndTheirFile) {
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    const QString file = dir.path() + QStringLiteral("/prot.txt");
    TVProgress p;
    p.window()->rchProt->clear();
    EXPECT_FALSE(p.SaveProtocol(file));
    EXPECT_FALSE(QFile::exists(file));

    p.setProtVisible(false);
    p.AddLine(QStringLiteral("не видно"), 0);
    EXPECT_TRUE(p.window()->rchProt->toPlainText().isEmpty());
    p.setWriteProtIfInvisible(true);
    p.AddLine(QStringLiteral("записано"), 1);
    p.setProtVisible(true);
    p.setStatus(QStringLiteral("Шаг"));
    EXPECT_EQ(p.window()->pnlLines->text(), QStringLiteral("Строк: 2"));
    ASSERT_TRUE(p.SaveProtocol(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(Platform::Text::fromCp1251(f.readAll()), QStringLiteral("   записано\r\n--- Шаг ---\r\n"));
}

} // namespace
