#include "startup_fixture.h"

#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace Testing {

void StartupFixture::SetUp() {
    ASSERT_TRUE(db.isValid());
    ASSERT_TRUE(program.isValid());
    Core::resetRunState();
    Core::AppPath = program.path();
    QDir(program.path()).mkpath(QStringLiteral("Update"));
    const QString lib = program.path() + QStringLiteral("/libQVUpdate.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_QVUPDATE_DIR "/full/libQVUpdate.so"), lib));
    m_fake = ::dlopen(QFile::encodeName(lib).constData(), RTLD_NOW);
    ASSERT_NE(m_fake, nullptr);
    configureUpdater("");
    {
        Core::TIniValues settings(Core::ProgramRegKey);
        settings.WriteString(QStringLiteral("BDPath"), db.params().database);
        settings.WriteString(QStringLiteral("BDAlias"), QStringLiteral("Тест"));
        if (!db.params().password.isEmpty())
            settings.WriteString(QStringLiteral("SYSDBAPassword"), db.params().password);
    }
    Core::StartupHooks &hooks = Core::startupHooks();
    hooks.lacksAccessColumn = [](Platform::Db::Transaction &) { return false; };
    hooks.login = [this](const QString &alias) {
        aliasSeen = alias;
        if (loginAnswer)
            Core::UserRole = role;
        return loginAnswer;
    };
}

void StartupFixture::TearDown() {
    dm.reset();
    Core::resetStartupHooks();
    Core::resetRunState();
    Core::AppPath.clear();
    Platform::Settings::Registry r;
    r.deleteKey(Core::ProgramRegKey);
    if (m_fake)
        ::dlclose(m_fake);
}

void StartupFixture::start() {
    dm.reset();
    Core::resetRunState();
    Core::AppPath = program.path();
    dm = std::make_unique<Core::TDM>();
    dm->DataModuleCreate();
}

void StartupFixture::setVersion(int version) const {
    db.run({QStringLiteral("CREATE OR ALTER PROCEDURE GET_SALARY_VER RETURNS (VER SMALLINT) AS begin ver = %1; suspend; end")
                .arg(version)});
}

void StartupFixture::setSetting(const QString &name, const QString &value) const {
    Core::TIniValues(Core::ProgramRegKey).WriteString(name, value);
}

void StartupFixture::configureUpdater(const char *text) const {
    reinterpret_cast<void (*)(const char *)>(::dlsym(m_fake, "FakeQVUpdate_Configure"))(text);
}

QString StartupFixture::journal() const {
    return QString::fromLatin1(reinterpret_cast<const char *(*)()>(::dlsym(m_fake, "FakeQVUpdate_Journal"))());
}

QVariant StartupFixture::queryValue(const QString &sql) const {
    Platform::Db::Attachment att;
    att.connect(db.params());
    Platform::Db::Transaction tr(att);
    Platform::Db::Statement st(tr, sql);
    st.execute();
    return st.eof() ? QVariant() : st.value(0);
}

} // namespace Testing
