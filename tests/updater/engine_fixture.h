#pragma once

#include <updater/engine/recording_sink.h>
#include <updater/engine/update_engine.h>
#include <updater/engine/update_globals.h>

#include <platform/text/codepage.h>

#include <updater/engine/library_settings.h>

#include <platform/settings/registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Testing {

// Sets a setting of the updater library itself; an empty value removes it.
inline void setLibrarySetting(const QString &name, const QString &value) {
    Platform::Settings::Registry r;
    r.openKey(Updater::LibraryRegKey, true);
    if (value.isEmpty())
        r.deleteValue(name);
    else
        r.writeString(name, value);
}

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

// An engine whose start folder is a temporary folder of its own ("work"), with its update folder
// "work/Update", helpers that write descriptors and scripts there in windows-1251, and the
// library's settings (archive password, support address) cleared around each test.
class PackageTest : public EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        m_previousFolder = QDir::currentPath();
        work = dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work + QStringLiteral("/Update"));
        QDir::setCurrent(work);
        EngineTest::SetUp();
        // These tests are about descriptors and archives as such; signatures have tests of their own.
        engine->AcceptUnsignedPackages = true;
        setLibrarySetting(Updater::PackagePasswordSetting, QString());
        setLibrarySetting(Updater::SupportAddressSetting, QString());
    }
    void TearDown() override {
        EngineTest::TearDown();
        setLibrarySetting(Updater::PackagePasswordSetting, QString());
        setLibrarySetting(Updater::SupportAddressSetting, QString());
        Updater::UpdateList.clear();
        QDir::setCurrent(m_previousFolder);
    }
    static void setLibrarySetting(const QString &name, const QString &value) { Testing::setLibrarySetting(name, value); }
    // Writes text (lines joined by CR LF) in windows-1251 under the update folder, or under the
    // folder given.
    QString write(const QString &relative, const QStringList &lines, const QString &folder = {}) const {
        const QString path = (folder.isEmpty() ? engine->UpdateDir : folder) + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Platform::Text::toCp1251(QString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
        return path;
    }
    static QString fixture(const QString &name) {
        return QStringLiteral(VELGOR_SOURCE_DIR "/tests/updater/fixtures/") + name;
    }
    QString copyFixture(const QString &name, const QString &folder = {}) const {
        const QString target = (folder.isEmpty() ? engine->UpdateDir : folder) + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(fixture(name), target));
        return target;
    }
    // Every file under a folder, relative to it.
    static QStringList filesUnder(const QString &folder) {
        QStringList files;
        QDir root(folder);
        std::function<void(const QString &)> walk = [&](const QString &sub) {
            QDir d(sub);
            for (const QFileInfo &i : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                      QDir::NoDotAndDotDot)) {
                files << root.relativeFilePath(i.filePath());
                if (i.isDir() && !i.isSymLink())
                    walk(i.filePath());
            }
        };
        walk(folder);
        files.sort();
        return files;
    }

    QString work;

private:
    QString m_previousFolder;
};

} // namespace Testing
