// Against the loopback Firebird server (scripts/firebird-server start); skipped without one.
#include "startup_fixture.h"

#include <core/data/run_state.h>
#include <platform/ui/message_box.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

using namespace Testing;
namespace Id = Platform::Ui::Id;

namespace {

class StartupServer : public StartupFixture {
protected:
    StartupServer() : StartupFixture(TestDatabase::Mode::Server) {}
    void SetUp() override {
        VELGOR_REQUIRE_SERVER();
        StartupFixture::SetUp();
    }
};

int userAttachments(const TestDatabase &db) {
    Platform::Db::Attachment att;
    att.connect(db.params());
    Platform::Db::Transaction tr(att);
    Platform::Db::Statement st(tr, QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0"));
    st.execute();
    return st.value(0).toInt() - 1;
}

} // namespace

// isql in a process of its own stays attached; the update cuts it off after two Yes answers.
TEST_F(StartupServer, AnotherProcessAttachmentIsCountedAndCutOff) {
    setVersion(132);
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), serverPassword());
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), db.params().database});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("select 1 from rdb$database;\n");
    QElapsedTimer t;
    t.start();
    while (userAttachments(db) < 1 && t.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_EQ(userAttachments(db), 1);

    messages.answer(Id::Yes);
    messages.answer(Id::Yes);
    start();
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("Закрыть все прочие активные соединения?"),
                                             QStringLiteral("Внимание, все несохраненные данные пользователей будут утеряны. Продолжать?")}));
    EXPECT_TRUE(dm->BASE.isConnected());
    EXPECT_FALSE(Core::DBUpdateFailed);
    EXPECT_TRUE(journal().contains(QStringLiteral("RunBatch")));
    dm.reset();
    EXPECT_EQ(userAttachments(db), 0);
    isql.closeWriteChannel();
    isql.waitForFinished(10000);
}
