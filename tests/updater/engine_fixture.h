#pragma once

#include <updater/engine/recording_sink.h>
#include <updater/engine/update_engine.h>
#include <updater/engine/update_globals.h>

#include <platform/text/codepage.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Testing {

// An engine over a recording sink, with its log in a folder of its own and the process-wide
// switches back at their start values around each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Updater::Hosted = true;
        Updater::Silent = false;
        Updater::ScriptIgnoreErrors = false;
        ASSERT_TRUE(dir.isValid());
        engine = std::make_unique<Updater::UpdateEngine>(sink);
        engine->LogFile = dir.filePath(QStringLiteral("log/updblog.txt"));
    }
    void TearDown() override {
        engine.reset();
        Updater::Hosted = false;
        Updater::ScriptIgnoreErrors = false;
    }
    // The log file's lines as written in windows-1251.
    QStringList logLines() const {
        QFile f(engine->LogFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString text = Platform::Text::fromCp1251(f.readAll());
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

    QTemporaryDir dir;
    Updater::RecordingUpdateSink sink;
    std::unique_ptr<Updater::UpdateEngine> engine;
};

} // namespace Testing
