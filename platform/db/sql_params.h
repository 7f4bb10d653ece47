#pragma once

#include <QString>
#include <QStringList>

namespace Platform::Db::Internal {

struct ParsedSql {
    QString sql;       // the text with every parameter as "?"
    QStringList names; // upper-cased name per "?" in order; empty for a plain "?"
};

// Turns named parameters (":ID", ":OLD_ID", ":id_f4") into positional ones. Colons inside string
// literals, quoted identifiers and comments are left alone. The bodies of CREATE/ALTER/RECREATE
// statements and of EXECUTE BLOCK (after its AS) use ":name" for their own variables and are
// left unchanged.
ParsedSql parseNamedParams(const QString &sql);

} // namespace Platform::Db::Internal
