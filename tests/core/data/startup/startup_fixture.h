#pragma once

#include <core/data/main_data_module.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace Testing {

// A program folder (AppPath) holding the fake updater library and an "Update" folder, a copy of
// the main database named by "BDPath", and the start-up hooks of a signed-in user of the role
// given. The fake stays loaded by the fixture, so its journal outlives the client.
class StartupFixture : public ::testing::Test {
protected:
    explicit StartupFixture(TestDatabase::Mode mode = TestDatabase::Mode::Embedded) : db(mode) {}
    void SetUp() override;
    void TearDown() override;

    // Runs the start-up chain on a new main data module.
    void start();
    void setVersion(int version) const;
    void setSetting(const QString &name, const QString &value) const;
    void configureUpdater(const char *text) const;
    QString journal() const;
    // One value of a one-row select on a short attachment of its own.
    QVariant queryValue(const QString &sql) const;

    TestDatabase db;
    QTemporaryDir program;
    int role = -2;
    std::optional<QString> loginAnswer = QStringLiteral("АдминистраторБазы");
    QString aliasSeen;
    MessageRecorder messages;
    std::unique_ptr<Core::TDM> dm;

private:
    void *m_fake = nullptr;
};

} // namespace Testing
