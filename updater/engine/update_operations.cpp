#include "update_operations.h"

#include "package_files.h"

#include <platform/db/error.h>

namespace Updater {

TqvOperation &TqvOperations::Add() {
    m_items.push_back(std::make_unique<TqvOperation>());
    return *m_items.back();
}

bool IsBlankText(const QStringList &text) {
    for (const QString &line : text)
        if (!line.trimmed().isEmpty())
            return false;
    return true;
}

QString GetSectionKeyValue(const QString &line, const QString &key) {
    QString s = line;
    const qsizetype bracket = s.indexOf(QLatin1Char(']'));
    if (bracket >= 0)
        s.insert(bracket, QLatin1Char(' '));
    const qsizetype at = s.indexOf(key + QLatin1Char('='), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    s = s.mid(at);
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        s.truncate(blank);
    QString value = s.mid(s.indexOf(QLatin1Char('=')) + 1);
    if (value.startsWith(QLatin1Char('"')))
        value.remove(0, 1);
    if (value.endsWith(QLatin1Char('"')))
        value.chop(1);
    return value.trimmed();
}

namespace {

enum class State { None, Operation, Validate, Execute, Success, Error };

// The FILENAME of a header line: its lines replace the section's text when the file is there,
// else the log says why it is not. Returns the path, empty without FILENAME.
QString loadSectionFile(const QString &header, QStringList &section, const QString &updateDir,
                        const std::function<void(const QString &)> &log) {
    const QString name = GetSectionKeyValue(header, QStringLiteral("FILENAME")).trimmed();
    if (name.isEmpty())
        return {};
    const PackageFile file = ResolvePackageFile(updateDir, name);
    if (file.exists()) {
        section = ReadTextLines(file.path);
        return file.path;
    }
    if (!file.inside)
        log(file.refusal);
    log(QStringLiteral("Файл \"") + file.path + QStringLiteral("\" не найден."));
    return file.path;
}

} // namespace

void LoadOperations(TqvOperations &ops, const QString &fileName, const QString &updateDir,
                    const std::function<void(const QString &)> &log) {
    ops.Clear();
    QString pendingUser;
    const QStringList lines = ReadTextLines(fileName);
    State state = State::None;
    TqvOperation *current = nullptr;
    auto require = [&](const char *section) -> TqvOperation & {
        if (!current)
            throw Platform::Db::Error(QStringLiteral("Ошибка в файле обновления ") + fileName + QStringLiteral(": секция ") +
                                      QLatin1String(section) + QStringLiteral(" расположена до первой секции [OPERATION]"));
        return *current;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(QLatin1String("[EXECUTE")))
            pendingUser = GetSectionKeyValue(trimmed, QStringLiteral("USERNAME"));
        const QString line = trimmed.toUpper();
        if (line.startsWith(QLatin1String("[OPERATION"))) {
            current = &ops.Add();
            state = State::Operation;
            for (qsizetype j = i + 1; j < lines.size() && !lines[j].trimmed().startsWith(QLatin1Char('[')); ++j) {
                const QString upper = lines[j].toUpper();
                if (upper.contains(QLatin1String("NAME")) && upper.contains(QLatin1Char('=')))
                    current->Description = upper.mid(upper.indexOf(QLatin1Char('=')) + 1).trimmed();
            }
        } else if (line.startsWith(QLatin1String("[VALIDATE"))) {
            TqvOperation &op = require("[VALIDATE]");
            op.SQLValidateFile = loadSectionFile(line, op.SQLValidate, updateDir, log);
            op.SQLValidateProc = GetSectionKeyValue(line, QStringLiteral("PROCNAME"));
            state = State::Validate;
        } else if (line.startsWith(QLatin1String("[EXECUTE"))) {
            TqvOperation &op = require("[EXECUTE]");
            if (!pendingUser.trimmed().isEmpty())
                op.LoginData = pendingUser;
            op.AutoCommit = GetSectionKeyValue(line, QStringLiteral("AUTOCOMMIT")) != QLatin1String("OFF");
            op.IgnoreErrors = GetSectionKeyValue(line, QStringLiteral("IGNOREERRORS")) == QLatin1String("ON");
            op.SQLExecuteFile = loadSectionFile(line, op.SQLExecute, updateDir, log);
            state = State::Execute;
        } else if (line.startsWith(QLatin1String("[SUCCESS"))) {
            TqvOperation &op = require("[SUCCESS]");
            op.SQLSuccessFile = loadSectionFile(line, op.SQLSuccess, updateDir, log);
            state = State::Success;
        } else if (line.startsWith(QLatin1String("[ERROR"))) {
            TqvOperation &op = require("[ERROR]");
            op.SQLErrorFile = loadSectionFile(line, op.SQLError, updateDir, log);
            state = State::Error;
        } else if (current) {
            switch (state) {
            case State::Validate: current->SQLValidate << lines[i]; break;
            case State::Execute: current->SQLExecute << lines[i]; break;
            case State::Success: current->SQLSuccess << lines[i]; break;
            case State::Error: current->SQLError << lines[i]; break;
            case State::None:
            case State::Operation: break;
            }
        }
    }
}

QString SqlStringLiteral(const QString &value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString ApplyScriptParams(const QString &text, const QStringList &params) {
    QString result = text;
    for (const QString &param : params) {
        const qsizetype hash = param.indexOf(QLatin1Char('#'));
        const QString name = hash < 0 ? param : param.left(hash);
        const QString value = hash < 0 ? QString() : param.mid(hash + 1);
        result.replace(QStringLiteral("%%") + name + QStringLiteral("%%"), SqlStringLiteral(value), Qt::CaseInsensitive);
    }
    return result;
}

QString FindUserPassword(const QStringList &users, const QString &user) {
    for (const QString &entry : users) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? entry : entry.left(eq);
        if (name.compare(user, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : entry.mid(eq + 1);
    }
    return {};
}

void SetUserPassword(QStringList &users, const QString &user, const QString &password) {
    users.removeIf([&](const QString &entry) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        return (eq < 0 ? entry : entry.left(eq)).compare(user, Qt::CaseInsensitive) == 0;
    });
    if (!password.isEmpty())
        users << user + QLatin1Char('=') + password;
}

} // namespace Updater
