#pragma once

#include <platform/db/attachment.h>
#include <platform/db/transaction.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace Testing {

// A copy of the empty main database (built from db/ once per build) in a folder of its own,
// removed with the object, so that every test works on its own file.
class TestDatabase {
public:
    enum class Mode {
        Embedded, // opened by path through the embedded engine
        Server,   // opened as "localhost:path" through the loopback server, in a folder under /tmp
        Bare,     // an empty database with no schema at all, opened through the embedded engine,
                  // for tests whose fixture tables carry names the schema also uses
        Version120, // the baseline schema alone (version 120), opened through the embedded engine,
                    // for the tests of the updater and of the version scripts
    };
    explicit TestDatabase(Mode mode = Mode::Embedded);

    bool isValid() const { return m_valid; }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }
    // Parameters of an attachment to the copy in this fixture's mode.
    Platform::Db::ConnectParams params() const;
    // Runs statements (DDL or DML) each in its own committed transaction on a short attachment.
    void run(const QStringList &statements) const;

private:
    Mode m_mode;
    QTemporaryDir m_dir;
    QString m_path;
    bool m_valid = false;
};

// The first column of the first row of a query in the transaction, which is committed afterwards
// so that the next call sees what others have committed since; null when there is no row.
QVariant committedScalar(Platform::Db::Transaction &transaction, const QString &sql);

// The first column of every row of a query, read in an attachment and transaction of its own.
QStringList firstColumn(const Platform::Db::ConnectParams &params, const QString &sql);

// The loopback server of the server tests: reachable at all on some address of its host
// (VELGOR_FB_SERVER_HOST, default localhost), and its administrator password from
// VELGOR_FB_SERVER_PASSWORD or the file named by VELGOR_FB_SERVER_PASSWORD_FILE (default
// Debian's generated SYSDBA.password). Empty reason means usable.
QString serverUnavailableReason();
QString serverHost();
QString serverPassword();
// Under CI (CI=true) and scripts/test (VELGOR_FB_SERVER_REQUIRED) a server test that cannot reach
// its server fails: a skip there would pass for a success.
bool serverRequired();

} // namespace Testing

// Skips the current test when the loopback server cannot be used, or fails it where the server
// is required.
#define VELGOR_REQUIRE_SERVER()                                                                   \
    do {                                                                                          \
        const QString reason_ = ::Testing::serverUnavailableReason();                             \
        if (!reason_.isEmpty()) {                                                                 \
            if (::Testing::serverRequired())                                                      \
                GTEST_FAIL() << reason_.toStdString();                                            \
            GTEST_SKIP() << reason_.toStdString();                                                \
        }                                                                                         \
    } while (0)
