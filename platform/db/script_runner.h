#pragma once

#include "error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace Platform::Db {

class Attachment;
class Transaction;

// One statement of a script as the splitter found it: the text between two terminators, without
// the terminator, and the line (from 1) of the file on which it begins.
struct ScriptStatement {
    enum class Kind {
        Sql,        // goes to the engine as it stands
        SetTerm,    // SET TERM: the splitter's terminator changes
        Commit,     // COMMIT [WORK]
        CommitRetain,
        Rollback,   // ROLLBACK [WORK]
        RollbackRetain,
        SetAutoDdl, // SET AUTODDL [ON | OFF]
        SetNames,   // SET NAMES charset: how the following statements of the file are read
        SetDialect, // SET SQL DIALECT n
        Input,      // INPUT file: runs another script at this point
    };
    Kind kind = Kind::Sql;
    QByteArray bytes; // the statement as it stands in the file
    int line = 0;
    QString argument; // the new terminator, charset, file name; "ON"/"OFF" for AUTODDL
    int number = 0;   // the dialect of SET SQL DIALECT
};

// A script that cannot be split, names a client command that is not run here (CONNECT, CREATE
// DATABASE, SHELL, OUTPUT …) or an INPUT file the caller refuses, or a statement the engine
// refused: the text of the error, the statement and its line.
class ScriptError : public Error {
public:
    ScriptError(QString message, QString sqlText, int line, QString file, bool parse);
    const QString &errorText() const { return m_error; }
    const QString &sqlText() const { return m_sqlText; }
    int line() const { return m_line; }
    const QString &file() const { return m_file; }
    bool isParseError() const { return m_parse; }

private:
    QString m_error;
    QString m_sqlText;
    int m_line;
    QString m_file;
    bool m_parse;
};

// Splits isql script text into statements. Terminators inside comments, string literals (also
// q'…' literals) and quoted names do not end a statement; SET TERM changes the terminator for the
// rest of the text. Throws ScriptError (a parse error) at the first fault; nothing is returned
// then, so a caller runs none of a script that does not parse.
std::vector<ScriptStatement> splitScript(const QByteArray &text, const QString &fileName = {});

// Runs isql scripts on an attachment in a transaction of the caller. COMMIT, ROLLBACK, SET
// AUTODDL, SET NAMES, SET SQL DIALECT and INPUT are handled here; every other statement goes to
// the engine as it stands. With AUTODDL on (the start) a DDL statement is committed as soon as it
// ran. In CommitMode::PerStatement every statement is committed after it ran; in PerSection the
// work is committed by the script's own COMMITs and at the end of the script.
//
// Errors: a parse error is passed to the parse handler and ends the run; a statement the engine
// refuses (at its execution or at its commit) is passed to the execute handler, which may ignore
// it: the run goes on with the next statement. Otherwise the uncommitted work is rolled back and
// ScriptError is thrown; nothing after the statement runs. A handler may throw its own exception
// instead, which ends the run the same way.
class ScriptRunner {
public:
    enum class CommitMode { PerStatement, PerSection };
    enum class Charset { Win1251, Utf8 };

    struct Handlers {
        // Before each statement runs, with its kind and text.
        std::function<void(const ScriptStatement &statement, const QString &text)> parsed;
        std::function<void(const QString &error, const QString &sqlText, int line)> parseError;
        // *ignore starts false; setting it true goes on with the next statement.
        std::function<void(const QString &error, const QString &sqlText, int line, bool *ignore)> executeError;
    };
    // Decides whether an INPUT file (its absolute, cleaned path) may run. The default allows the
    // files in the folder of the outermost script and below it.
    using InputCheck = std::function<bool(const QString &path)>;

    explicit ScriptRunner(Transaction &transaction);

    void setCommitMode(CommitMode mode) { m_commitMode = mode; }
    CommitMode commitMode() const { return m_commitMode; }
    // How script text is read until a SET NAMES says otherwise (windows-1251 at the start).
    void setCharset(Charset charset) { m_startCharset = charset; }
    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }
    void setInputCheck(InputCheck check) { m_inputCheck = std::move(check); }
    // INPUT files nest at most this deep.
    static constexpr int kMaxInputDepth = 16;
    // A script file larger than this is refused as a parse error.
    static constexpr qint64 kMaxScriptBytes = qint64(256) << 20;

    // Each throws ScriptError; a file that cannot be read is a parse error of line 0.
    void runFile(const QString &path);
    // Text of a script without a file; INPUT names are then relative to baseFolder.
    void runText(const QByteArray &text, const QString &baseFolder = {});

    // Statements the engine ran in the last run (client commands not counted).
    int executedCount() const { return m_executed; }

private:
    struct State;
    void runStatements(const std::vector<ScriptStatement> &statements, const QString &file,
                       const QString &folder, State &state, int depth);
    void runInput(const ScriptStatement &s, const QString &text, const QString &file, const QString &folder,
                  State &state, int depth);
    bool executeSql(const QByteArray &sql, State &state, bool *ddl, QString *error);
    bool commit(QString *error);
    [[noreturn]] void parseFailure(const QString &error, const QString &sqlText, int line, const QString &file);
    void executeFailure(const QString &error, const QString &sqlText, int line, const QString &file);
    void begin(const QString &rootFolder);
    void end();

    Transaction &m_transaction;
    CommitMode m_commitMode = CommitMode::PerSection;
    Charset m_startCharset = Charset::Win1251;
    Handlers m_handlers;
    InputCheck m_inputCheck;
    QString m_rootFolder;
    int m_executed = 0;
};

// Creates a database file through the engine (the local file of a path, or "host:path" on a
// server) with the page size and default character set given, in SQL dialect 3, and detaches.
// Throws DbError; an existing file is not overwritten.
void createDatabase(const QString &database, const QString &user, const QString &password,
                    int pageSize = 8192, const QString &defaultCharset = QStringLiteral("WIN1251"));

} // namespace Platform::Db
