#pragma once

#include <QString>
#include <QStringList>

namespace Core {

// Cuts text at every character that is one of delimiters. An empty text gives no pieces; otherwise
// n delimiter characters give n + 1 pieces, untrimmed, empty ones kept.
QStringList SplitString(const QString &text, const QString &delimiters);

} // namespace Core
