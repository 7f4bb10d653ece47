// The updater's message boxes, wait window and file copy.
#include <updater/util/qv_utils.h>

#include <tests/support/test_support.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Updater::TDialogUtils;
using Updater::TFileUtils;
namespace Mb = Platform::Ui::Mb;

TEST(UpdaterDialogs, ErrorTextIsJoinedToItsDetailsByLineFeedAndCarriageReturn) {
    Testing::MessageRecorder boxes;
    TDialogUtils::ShowError(QStringLiteral("Ошибка"));
    TDialogUtils::ShowError(QStringLiteral("Ошибка"), QStringLiteral("подробности"));
    TDialogUtils::ShowError(QStringLiteral("Ошибка"), QString());
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Ошибка"));
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Ошибка\n\rподробности"));
    EXPECT_EQ(boxes.shown()[2].text, QStringLiteral("Ошибка\n\r"));
    EXPECT_EQ(boxes.shown()[0].flags & 0xF0, Mb::IconError);
}

TEST(UpdaterDialogs, ConfirmIconByKindAndYesOnly) {
    const struct {
        int kind;
        int icon;
    } cases[] = {{0, Mb::IconQuestion}, {1, Mb::IconWarning}, {2, Mb::IconInformation}, {3, Mb::IconError}, {5, 0}};
    for (const auto &c : cases) {
        Testing::MessageRecorder boxes;
        boxes.answer(Platform::Ui::Id::Yes);
        boxes.answer(Platform::Ui::Id::No);
        EXPECT_TRUE(TDialogUtils::Confirm(QStringLiteral("Удалить?"), c.kind));
        EXPECT_FALSE(TDialogUtils::Confirm(QStringLiteral("Удалить?"), c.kind));
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[0].flags & 0xF0, c.icon) << c.kind;
        EXPECT_EQ(boxes.shown()[0].flags & 0x0F, Mb::YesNo);
    }
}

TEST(UpdaterDialogs, WaitWindowIsOneWindowWhoseTextChanges) {
    TDialogUtils::ShowWait(QString());
    EXPECT_EQ(TDialogUtils::WaitText(), QStringLiteral("Пожалуйста, подождите, идут вычисления..."));
    TDialogUtils::ShowWait(QStringLiteral("Cоединение с базой данных..."));
    EXPECT_EQ(TDialogUtils::WaitText(), QStringLiteral("Cоединение с базой данных..."));
    TDialogUtils::HideWait();
    EXPECT_TRUE(TDialogUtils::WaitText().isEmpty());
    TDialogUtils::HideWait(); // nothing shown: nothing to do
}

TEST(UpdaterFiles, CopyNeverOverwrites) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.fdb")), b = dir.filePath(QStringLiteral("b.fdb"));
    for (const auto &[path, text] : {std::pair{a, QByteArray("source")}, std::pair{b, QByteArray("kept")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    EXPECT_FALSE(TFileUtils::CopyFile(a, b));
    QFile kept(b);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    EXPECT_TRUE(TFileUtils::CopyFile(a, dir.filePath(QStringLiteral("c.fdb"))));
    EXPECT_FALSE(TFileUtils::CopyFile(dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("d.fdb"))));
}

} // namespace
