// Runs the tests of one executable inside a QApplication on the offscreen platform, with the
// settings store and temporary files in a folder of this run, and with every message box answered
// by its default button (and printed) unless a test installs its own answerer.
#include <platform/db/engine.h>
#include <platform/settings/registry.h>
#include <platform/ui/message_box.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray tmpRoot = qgetenv("VELGOR_TEST_TMP");
    if (!tmpRoot.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(tmpRoot));
        qputenv("TMPDIR", tmpRoot);
    }
    QApplication app(argc, argv);
    QTemporaryDir settings;
    Platform::Settings::setSettingsRoot(settings.path() + QStringLiteral("/settings"));
    Platform::Ui::setMessageBoxAnswerer([](const Platform::Ui::MessageBoxRequest &r) {
        std::fprintf(stderr, "[message box] %s: %s\n", r.caption.toUtf8().constData(),
                     r.text.toUtf8().constData());
        return Platform::Ui::defaultButton(r.flags);
    });
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Platform::Db::shutdownEngine();
    // CTest reports the program as skipped on this line (see cmake/Velgor.cmake).
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    if (result == 0 && unit.skipped_test_count() > 0 && unit.successful_test_count() == 0)
        std::printf("[velgor-test] every test skipped\n");
    return result;
}
