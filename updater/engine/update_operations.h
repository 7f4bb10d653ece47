#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Updater {

// One operation of an update: up to four SQL sections. VALIDATE decides whether the operation is
// needed, EXECUTE makes the change, SUCCESS follows an EXECUTE that went through and ERROR one
// that failed. A section's text is inline, loaded from a file of the update folder, or both.
class TqvOperation {
public:
    QString Caption; // not used
    QString SQLValidateProc;
    QStringList SQLValidate;
    QStringList SQLError;
    QStringList SQLExecute;
    QStringList SQLSuccess;
    // Paths of the section files (the update folder + the FILENAME value); empty without one.
    QString SQLValidateFile;
    QString SQLErrorFile;
    QString SQLExecuteFile;
    QString SQLSuccessFile;
    bool AutoCommit = false;
    bool IgnoreErrors = false;
    bool IgnoreSection = false;
    QString Description; // upper-case
    QString LoginData;   // the user EXECUTE switches the connection to

};

// The operations of the update loaded last; owns them.
class TqvOperations {
public:
    TqvOperation &Add();
    TqvOperation &Items(int index) { return *m_items[size_t(index)]; }
    const TqvOperation &Items(int index) const { return *m_items[size_t(index)]; }
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TqvOperation>> m_items;
};

// True when the text has no lines or only blank ones.
bool IsBlankText(const QStringList &text);

// The value of KEY=value in a section header line: up to the first blank, one double quotation
// mark removed at either end, trimmed, in the line's own case; empty when the key is absent.
QString GetSectionKeyValue(const QString &line, const QString &key);

// Reads the operations of a descriptor into ops (emptied first). Section files are looked up in
// updateDir; a missing one, or one outside it, is written to the log by log. Throws
// Platform::Db::Error for a file that cannot be read and for a section before the first
// operation; ops then holds what was read before it.
void LoadOperations(TqvOperations &ops, const QString &fileName, const QString &updateDir,
                    const std::function<void(const QString &)> &log);

// Puts the script parameters (each "name#value") into an EXECUTE text: every "%%name%%", in any
// case, becomes the value as an SQL string literal. Later parameters see what earlier ones made.
QString ApplyScriptParams(const QString &text, const QStringList &params);

// The value as an SQL string literal: in single quotation marks, each one inside doubled.
QString SqlStringLiteral(const QString &value);

// The password of user in entries "user=password" (names compared without regard to case);
// empty when the user is not there.
QString FindUserPassword(const QStringList &users, const QString &user);
// Sets the entry of a user in a list of user "=" password lines: an entry of that name (compared
// without regard to case) is replaced, an empty password removes it.
void SetUserPassword(QStringList &users, const QString &user, const QString &password);

} // namespace Updater
