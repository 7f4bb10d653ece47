#include "script_runner.h"

#include "attachment.h"
#include "fb_api.h"
#include "transaction.h"

#include <platform/text/codepage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Platform::Db {

using namespace Internal;

ScriptError::ScriptError(QString message, QString sqlText, int line, QString file, bool parse)
    : Error(message), m_error(std::move(message)), m_sqlText(std::move(sqlText)), m_line(line),
      m_file(std::move(file)), m_parse(parse) {}

namespace {

using Kind = ScriptStatement::Kind;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

QString decode(const QByteArray &bytes, ScriptRunner::Charset charset) {
    return charset == ScriptRunner::Charset::Utf8 ? QString::fromUtf8(bytes) : Platform::Text::fromCp1251(bytes);
}

// The words at the start of a statement (comments skipped), upper case, and where the text after
// the last word read begins.
struct Lead {
    std::vector<QByteArray> words;
    std::vector<qsizetype> after; // position after each word
};

// Skips blanks and comments from i; *unclosed gets the start of a comment that never closes
// (-1 when none).
qsizetype skipBlanksAndComments(const QByteArray &s, qsizetype i, qsizetype *unclosed = nullptr) {
    const qsizetype n = s.size();
    if (unclosed)
        *unclosed = -1;
    for (;;) {
        while (i < n && isSpace(s[i]))
            ++i;
        if (i + 1 < n && s[i] == '-' && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
        } else if (i + 1 < n && s[i] == '/' && s[i + 1] == '*') {
            const qsizetype e = s.indexOf("*/", i + 2);
            if (e < 0) {
                if (unclosed)
                    *unclosed = i;
                return n;
            }
            i = e + 2;
        } else {
            return i;
        }
    }
}

Lead leadingWords(const QByteArray &s, int count) {
    Lead lead;
    qsizetype i = 0;
    while (int(lead.words.size()) < count) {
        i = skipBlanksAndComments(s, i);
        const qsizetype start = i;
        while (i < s.size() && isWordChar(s[i]))
            ++i;
        if (i == start)
            break;
        lead.words.push_back(s.mid(start, i - start).toUpper());
        lead.after.push_back(i);
    }
    return lead;
}

QByteArray word(const Lead &lead, size_t index) { return index < lead.words.size() ? lead.words[index] : QByteArray(); }

QByteArray restAfter(const QByteArray &s, const Lead &lead, size_t words) {
    const qsizetype from = words == 0 ? 0 : lead.after[words - 1];
    return s.mid(from).trimmed();
}

QByteArray unquote(QByteArray v) {
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// isql's own SET commands that are not run here.
bool isOtherClientSet(const QByteArray &w) {
    static const char *const kWords[] = {"BAIL", "BLOB", "BLOBDISPLAY", "COUNT", "ECHO", "HEADING", "LIST",
                                         "PLAN", "PLANONLY", "ROWCOUNT", "SQLDA_DISPLAY", "STATS", "TIME",
                                         "WARNINGS", "WNG", "TRANSACTION", "EXPLAIN", "PER_TAB",
                                         "KEEP_TRAN_PARAMS", "KEEP_TRAN", "MAXWIDTH", "EXEC_PATH_DISPLAY",
                                         "SQL", "AUTOTERM", "CONNECT"};
    for (const char *k : kWords)
        if (w == k)
            return true;
    return false;
}

bool isOtherClientCommand(const Lead &lead) {
    static const char *const kWords[] = {"CONNECT", "SHELL", "OUTPUT", "SHOW", "EDIT", "EXIT", "QUIT", "HELP",
                                         "BLOBDUMP", "BLOBVIEW", "ADD", "COPY", "OUT"};
    const QByteArray w0 = word(lead, 0);
    for (const char *k : kWords)
        if (w0 == k)
            return true;
    const QByteArray w1 = word(lead, 1);
    return (w0 == "CREATE" && (w1 == "DATABASE" || w1 == "SCHEMA")) || (w0 == "DROP" && w1 == "DATABASE");
}

[[noreturn]] void failParse(const QString &error, const QByteArray &sql, int line, const QString &file) {
    // The statement text of a parse error is shown as it stands; its encoding is not known yet,
    // so bytes that are not UTF-8 are read as windows-1251.
    QString text = QString::fromUtf8(sql);
    if (text.contains(QChar::ReplacementCharacter))
        text = Platform::Text::fromCp1251(sql);
    throw ScriptError(error, text.trimmed(), line, file, true);
}

// Fills in the kind of a statement from its leading words; throws for client commands that are
// not run here.
void classify(ScriptStatement &st, const QString &file) {
    const Lead lead = leadingWords(st.bytes, 3);
    const QByteArray w0 = word(lead, 0);
    const QByteArray w1 = word(lead, 1);
    auto unsupported = [&]() {
        failParse(QStringLiteral("Команда клиента не поддерживается"), st.bytes, st.line, file);
    };
    if (w0 == "SET") {
        if (w1 == "AUTODDL" || w1 == "AUTO") {
            const QByteArray v = restAfter(st.bytes, lead, 2).toUpper();
            if (!v.isEmpty() && v != "ON" && v != "OFF")
                failParse(QStringLiteral("Неверная команда SET AUTODDL"), st.bytes, st.line, file);
            st.kind = Kind::SetAutoDdl;
            st.argument = QString::fromLatin1(v);
            return;
        }
        if (w1 == "NAMES") {
            const QByteArray v = unquote(restAfter(st.bytes, lead, 2)).toUpper();
            if (v != "WIN1251" && v != "UTF8" && v != "UTF-8" && v != "UNICODE_FSS")
                failParse(QStringLiteral("Кодировка не поддерживается: ") + QString::fromLatin1(v), st.bytes,
                          st.line, file);
            st.kind = Kind::SetNames;
            st.argument = v == "WIN1251" ? QStringLiteral("WIN1251") : QStringLiteral("UTF8");
            return;
        }
        if (w1 == "SQL" && word(lead, 2) == "DIALECT") {
            const QByteArray v = restAfter(st.bytes, lead, 3);
            bool ok = false;
            const int d = v.toInt(&ok);
            if (!ok || d < 1 || d > 3)
                failParse(QStringLiteral("Неверная команда SET SQL DIALECT"), st.bytes, st.line, file);
            st.kind = Kind::SetDialect;
            st.number = d;
            return;
        }
        if (isOtherClientSet(w1))
            unsupported();
        return; // SET GENERATOR, SET STATISTICS … belong to the engine
    }
    if (w0 == "COMMIT" || w0 == "ROLLBACK") {
        QByteArray rest = restAfter(st.bytes, lead, 1).toUpper();
        if (rest.startsWith("WORK") && (rest.size() == 4 || !isWordChar(rest[4])))
            rest = rest.mid(4).trimmed();
        const bool commit = w0 == "COMMIT";
        if (rest.isEmpty()) {
            st.kind = commit ? Kind::Commit : Kind::Rollback;
        } else if (rest == "RETAIN" || rest == "RETAINING") {
            st.kind = commit ? Kind::CommitRetain : Kind::RollbackRetain;
        } else if (commit) {
            unsupported();
        }
        return; // ROLLBACK TO SAVEPOINT belongs to the engine
    }
    if (w0 == "INPUT") {
        const QByteArray v = unquote(restAfter(st.bytes, lead, 1));
        if (v.isEmpty())
            failParse(QStringLiteral("Неверная команда INPUT"), st.bytes, st.line, file);
        st.kind = Kind::Input;
        st.argument = QString::fromUtf8(v);
        return;
    }
    if (isOtherClientCommand(lead))
        unsupported();
}

bool matchesAt(const QByteArray &s, qsizetype i, const QByteArray &term) {
    if (i + term.size() > s.size())
        return false;
    for (qsizetype k = 0; k < term.size(); ++k) {
        char a = s[i + k], b = term[k];
        if (a >= 'a' && a <= 'z')
            a = char(a - 32);
        if (b >= 'a' && b <= 'z')
            b = char(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

char closingOf(char c) {
    switch (c) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return c;
    }
}

} // namespace

std::vector<ScriptStatement> splitScript(const QByteArray &s, const QString &fileName) {
    std::vector<ScriptStatement> out;
    QByteArray term = ";";
    const qsizetype n = s.size();
    qsizetype i = 0;
    int line = 1;
    auto advanceTo = [&](qsizetype to) {
        for (; i < to && i < n; ++i)
            if (s[i] == '\n')
                ++line;
    };
    for (;;) {
        // The start of the next statement: blanks and comments between statements are skipped.
        qsizetype unclosed = -1;
        const qsizetype start = skipBlanksAndComments(s, i, &unclosed);
        if (unclosed >= 0) {
            advanceTo(unclosed);
            failParse(QStringLiteral("Не закрыт комментарий"), s.mid(unclosed), line, fileName);
        }
        advanceTo(start);
        if (i >= n)
            break;
        const int startLine = line;
        qsizetype j = start;
        qsizetype end = -1;
        while (j < n) {
            const char c = s[j];
            if (matchesAt(s, j, term)) {
                end = j;
                break;
            }
            if (c == '-' && j + 1 < n && s[j + 1] == '-') {
                while (j < n && s[j] != '\n')
                    ++j;
            } else if (c == '/' && j + 1 < n && s[j + 1] == '*') {
                const qsizetype e = s.indexOf("*/", j + 2);
                if (e < 0)
                    failParse(QStringLiteral("Не закрыт комментарий"), s.mid(start), startLine, fileName);
                j = e + 2;
            } else if ((c == 'q' || c == 'Q') && j + 2 < n && s[j + 1] == '\'' && (j == start || !isWordChar(s[j - 1]))) {
                const char close = closingOf(s[j + 2]);
                qsizetype k = j + 3;
                while (k + 1 < n && !(s[k] == close && s[k + 1] == '\''))
                    ++k;
                if (k + 1 >= n)
                    failParse(QStringLiteral("Не закрыта строка в кавычках"), s.mid(start), startLine, fileName);
                j = k + 2;
            } else if (c == '\'' || c == '"') {
                qsizetype k = j + 1;
                for (;;) {
                    if (k >= n)
                        failParse(c == '\'' ? QStringLiteral("Не закрыта строка в кавычках")
                                            : QStringLiteral("Не закрыто имя в кавычках"),
                                  s.mid(start), startLine, fileName);
                    if (s[k] == c) {
                        if (k + 1 < n && s[k + 1] == c) {
                            k += 2;
                            continue;
                        }
                        break;
                    }
                    ++k;
                }
                j = k + 1;
            } else {
                ++j;
            }
        }
        if (end < 0)
            failParse(QStringLiteral("Команда не завершена символом «%1»").arg(QString::fromLatin1(term)),
                      s.mid(start), startLine, fileName);
        ScriptStatement st;
        st.bytes = s.mid(start, end - start).trimmed();
        st.line = startLine;
        advanceTo(end + term.size());
        const Lead lead = leadingWords(st.bytes, 2);
        if (word(lead, 0) == "SET" && word(lead, 1) == "TERM") {
            const QByteArray v = restAfter(st.bytes, lead, 2);
            bool blank = v.isEmpty();
            for (char c : v)
                blank = blank || isSpace(c);
            if (blank)
                failParse(QStringLiteral("Неверная команда SET TERM"), st.bytes, st.line, fileName);
            st.kind = Kind::SetTerm;
            st.argument = QString::fromLatin1(v);
            term = v;
        } else if (!st.bytes.isEmpty()) {
            classify(st, fileName);
        } else {
            continue; // an empty statement (";;")
        }
        out.push_back(std::move(st));
    }
    return out;
}

struct ScriptRunner::State {
    Charset charset;
    int dialect;
    bool autoDdl = true;
};

ScriptRunner::ScriptRunner(Transaction &transaction) : m_transaction(transaction) {}

void ScriptRunner::begin(const QString &rootFolder) {
    const QString canonical = QFileInfo(rootFolder).canonicalFilePath();
    m_rootFolder = canonical.isEmpty() ? QDir::cleanPath(QDir(rootFolder).absolutePath()) : canonical;
    m_executed = 0;
}

void ScriptRunner::parseFailure(const QString &error, const QString &sqlText, int line, const QString &file) {
    if (m_transaction.isActive())
        m_transaction.rollback();
    if (m_handlers.parseError)
        m_handlers.parseError(error, sqlText, line);
    throw ScriptError(error, sqlText, line, file, true);
}

void ScriptRunner::executeFailure(const QString &error, const QString &sqlText, int line, const QString &file) {
    bool ignore = false;
    if (m_handlers.executeError) {
        try {
            m_handlers.executeError(error, sqlText, line, &ignore);
        } catch (...) {
            if (m_transaction.isActive())
                m_transaction.rollback();
            throw;
        }
    }
    if (ignore)
        return;
    if (m_transaction.isActive())
        m_transaction.rollback();
    throw ScriptError(error, sqlText, line, file, false);
}

void ScriptRunner::runFile(const QString &path) {
    const QFileInfo info(path);
    begin(info.absolutePath());
    State state{m_startCharset, m_transaction.attachment().clientDialect()};
    const ScriptStatement whole{Kind::Input, QByteArray(), 0, path, 0};
    runInput(whole, QString(), path, info.absolutePath(), state, 0);
    end();
}

void ScriptRunner::runText(const QByteArray &text, const QString &baseFolder) {
    begin(baseFolder.isEmpty() ? QDir::currentPath() : baseFolder);
    State state{m_startCharset, m_transaction.attachment().clientDialect()};
    std::vector<ScriptStatement> statements;
    try {
        statements = splitScript(text);
    } catch (const ScriptError &e) {
        parseFailure(e.errorText(), e.sqlText(), e.line(), e.file());
    }
    runStatements(statements, QString(), m_rootFolder, state, 1);
    end();
}

void ScriptRunner::end() {
    QString error;
    if (!commit(&error))
        executeFailure(error, QStringLiteral("COMMIT"), 0, QString());
}

void ScriptRunner::runInput(const ScriptStatement &s, const QString &text, const QString &file,
                            const QString &folder, State &state, int depth) {
    QString path = s.argument;
    if (depth > 0) {
        path = QDir::cleanPath(QDir(folder).absoluteFilePath(s.argument));
        // Links are followed before the folder is compared.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            path = canonical;
        const bool allowed = m_inputCheck ? m_inputCheck(path) : path.startsWith(m_rootFolder + QLatin1Char('/'));
        if (!allowed)
            parseFailure(QStringLiteral("Файл вне папки сценария: ") + s.argument, text, s.line, file);
        if (depth > kMaxInputDepth)
            parseFailure(QStringLiteral("Слишком глубокая вложенность INPUT"), text, s.line, file);
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (depth == 0)
            parseFailure(QStringLiteral("Не удалось открыть файл сценария: ") + path, QString(), 0, path);
        executeFailure(QStringLiteral("Не удалось открыть файл сценария: ") + path, text, s.line, file);
        return;
    }
    if (f.size() > kMaxScriptBytes) {
        const QString error = QStringLiteral("Файл сценария слишком велик: ") + path;
        if (depth == 0)
            parseFailure(error, QString(), 0, path);
        parseFailure(error, text, s.line, file);
    }
    const QByteArray body = f.readAll();
    std::vector<ScriptStatement> statements;
    try {
        statements = splitScript(body, path);
    } catch (const ScriptError &e) {
        parseFailure(e.errorText(), e.sqlText(), e.line(), e.file());
    }
    // SET NAMES holds for the file it stands in, as isql reads each file.
    const Charset outer = state.charset;
    runStatements(statements, path, QFileInfo(path).absolutePath(), state, depth + 1);
    state.charset = outer;
}

bool ScriptRunner::commit(QString *error) {
    if (!m_transaction.isActive())
        return true;
    try {
        m_transaction.commit();
        return true;
    } catch (const DbError &e) {
        *error = e.message();
        m_transaction.rollback();
        return false;
    }
}

bool ScriptRunner::executeSql(const QByteArray &sql, State &state, bool *ddl, QString *error) {
    Firebird::IAttachment *att = m_transaction.attachment().handle();
    if (!att) {
        *error = QStringLiteral("Нет соединения с базой данных");
        return false;
    }
    Firebird::ITransaction *tra = m_transaction.activeHandle();
    // Statements go to the engine in the connection's character set.
    const QByteArray text = state.charset == Charset::Win1251
                                ? sql
                                : toConnectionText(QString::fromUtf8(sql));
    Status st;
    Firebird::IStatement *stmt = att->prepare(&st, tra, unsigned(text.size()), text.constData(),
                                              unsigned(state.dialect),
                                              Firebird::IStatement::PREPARE_PREFETCH_TYPE |
                                                  Firebird::IStatement::PREPARE_PREFETCH_OUTPUT_PARAMETERS);
    if (st.failed()) {
        *error = st.error().message();
        return false;
    }
    const unsigned type = stmt->getType(&st);
    *ddl = type == isc_info_sql_stmt_ddl;
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        // A select in a script is read to its end and its rows are dropped: a selectable
        // procedure does its work only as its rows are fetched.
        Firebird::IMessageMetadata *out = stmt->getOutputMetadata(&st);
        Firebird::IResultSet *rs = nullptr;
        if (!st.failed())
            rs = stmt->openCursor(&st, tra, nullptr, nullptr, out, 0);
        if (!st.failed()) {
            std::vector<unsigned char> row(out->getMessageLength(&st) + 8);
            while (!st.failed() && rs->fetchNext(&st, row.data()) == Firebird::IStatus::RESULT_OK) {
            }
            if (!st.failed()) {
                rs->close(&st);
            } else {
                Status closeStatus;
                rs->close(&closeStatus);
                if (closeStatus.failed())
                    rs->release();
            }
        }
        if (out)
            out->release();
    } else if (!st.failed()) {
        Firebird::IMessageMetadata *out = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> buffer;
        if (!st.failed() && out) {
            buffer.resize(out->getMessageLength(&st) + 8);
            stmt->execute(&st, tra, nullptr, nullptr, out, buffer.data());
        } else if (!st.failed()) {
            stmt->execute(&st, tra, nullptr, nullptr, nullptr, nullptr);
        }
        if (out)
            out->release();
    }
    const bool ok = !st.failed();
    if (!ok)
        *error = st.error().message();
    Status freeStatus;
    stmt->free(&freeStatus);
    if (freeStatus.failed())
        stmt->release();
    return ok;
}

void ScriptRunner::runStatements(const std::vector<ScriptStatement> &statements, const QString &file,
                                 const QString &folder, State &state, int depth) {
    for (const ScriptStatement &s : statements) {
        const QString text = decode(s.bytes, state.charset).trimmed();
        if (m_handlers.parsed)
            m_handlers.parsed(s, text);
        QString error;
        switch (s.kind) {
        case Kind::SetTerm:
            break;
        case Kind::SetAutoDdl:
            state.autoDdl = s.argument.isEmpty() ? !state.autoDdl : s.argument == QLatin1String("ON");
            break;
        case Kind::SetNames:
            state.charset = s.argument == QLatin1String("WIN1251") ? Charset::Win1251 : Charset::Utf8;
            break;
        case Kind::SetDialect:
            state.dialect = s.number;
            break;
        case Kind::Commit:
            if (!commit(&error))
                executeFailure(error, text, s.line, file);
            break;
        case Kind::CommitRetain:
            try {
                if (m_transaction.isActive())
                    m_transaction.commitRetaining();
            } catch (const DbError &e) {
                executeFailure(e.message(), text, s.line, file);
            }
            break;
        case Kind::Rollback:
            if (m_transaction.isActive())
                m_transaction.rollback();
            break;
        case Kind::RollbackRetain:
            if (m_transaction.isActive())
                m_transaction.rollbackRetaining();
            break;
        case Kind::Input:
            runInput(s, text, file, folder, state, depth);
            break;
        case Kind::Sql: {
            bool ddl = false;
            if (!executeSql(s.bytes, state, &ddl, &error)) {
                executeFailure(error, text, s.line, file);
                break;
            }
            ++m_executed;
            // DDL errors such as a missing dependency often show at commit: they belong to the
            // statement just run.
            if ((ddl && state.autoDdl) || m_commitMode == CommitMode::PerStatement) {
                if (!commit(&error))
                    executeFailure(error, text, s.line, file);
            }
            break;
        }
        }
    }
}

void createDatabase(const QString &database, const QString &user, const QString &password, int pageSize,
                    const QString &defaultCharset) {
    Status st;
    Firebird::IXpbBuilder *dpb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    st.check();
    const QByteArray cs = defaultCharset.toLatin1();
    insertDpbLogin(dpb, st, user, password);
    dpb->insertInt(&st, isc_dpb_page_size, pageSize);
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    dpb->insertString(&st, isc_dpb_set_db_charset, cs.constData());
    if (st.failed()) {
        dpb->dispose();
        st.check();
    }
    const QByteArray name = dpbFileName(database);
    Firebird::IProvider *provider = master()->getDispatcher();
    Firebird::IAttachment *att =
        provider->createDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    provider->release();
    st.check();
    Status dt;
    att->detach(&dt);
    if (dt.failed()) {
        att->release();
        dt.check();
    }
}

} // namespace Platform::Db
