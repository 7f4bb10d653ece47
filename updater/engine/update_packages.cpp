#include "update_packages.h"

#include "package_files.h"

#include <platform/db/error.h>
#include <platform/text/delphi_text.h>

#include <algorithm>

namespace Updater {

qint32 KeyInteger(const QString &text) {
    // Two defaults tell a number from a text that is none.
    const int a = Platform::Text::StrToIntDef(text, 0);
    if (a != Platform::Text::StrToIntDef(text, 1))
        throw Platform::Db::Error(QLatin1Char('\'') + text + QStringLiteral("' не является целым числом"));
    return a;
}

void ReadUpdateHeader(const QString &fileName, TUpdateRecord &record) {
    const QStringList lines = ReadTextLines(fileName);
    record.FileName = fileName;
    auto apply = [&record](const QString &raw) {
        const QString line = raw.trimmed().toUpper();
        auto rest = [&line](const char *key) { return line.mid(qsizetype(qstrlen(key))); };
        if (line.startsWith(QLatin1String("GLOBALBEGIN")))
            record.Kind = TUpdateRecord::Initial;
        else if (line.startsWith(QLatin1String("GLOBALEND")))
            record.Kind = TUpdateRecord::Final;
        else if (line.startsWith(QLatin1String("TASK=")))
            record.Task = KeyInteger(rest("TASK="));
        else if (line.startsWith(QLatin1String("BEGINVERSION=")))
            record.BeginVersion = KeyInteger(rest("BEGINVERSION="));
        else if (line.startsWith(QLatin1String("ENDVERSION=")))
            record.EndVersion = KeyInteger(rest("ENDVERSION="));
        else if (line.startsWith(QLatin1String("CAPTION=")))
            record.Caption = rest("CAPTION=");
    };
    qsizetype i = 0;
    while (i < lines.size()) {
        if (!lines[i].trimmed().toUpper().startsWith(QLatin1String("[HEADER"))) {
            ++i;
            continue;
        }
        // The section runs to the first line that begins with "[", which belongs to it and
        // opens nothing itself.
        qsizetype j = i + 1;
        while (j < lines.size()) {
            apply(lines[j]);
            if (lines[j++].startsWith(QLatin1Char('[')))
                break;
        }
        i = j;
    }
}

void SortUpdates(TUpdateList &list) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        size_t smallest = i;
        for (size_t j = i + 1; j < n; ++j)
            if (list[j].BeginVersion < list[smallest].BeginVersion)
                smallest = j;
        std::swap(list[i], list[smallest]);
    }
    // Each initial update found goes to the front, so the last one found ends up first.
    for (size_t i = 0; i < n; ++i)
        if (list[i].Kind == TUpdateRecord::Initial)
            std::rotate(list.begin(), list.begin() + qsizetype(i), list.begin() + qsizetype(i) + 1);
    std::stable_partition(list.begin(), list.end(),
                          [](const TUpdateRecord &r) { return r.Kind != TUpdateRecord::Final; });
}

bool CheckVersionChain(TUpdateList &list) {
    if (list.size() > 1)
        SortUpdates(list);
    for (size_t i = 1; i < list.size(); ++i) {
        const TUpdateRecord &earlier = list[i - 1];
        const TUpdateRecord &later = list[i];
        if (earlier.isGlobal() || later.isGlobal())
            continue;
        if (later.BeginVersion != earlier.EndVersion)
            return false;
    }
    return true;
}

QString UpdateDisplayName(const TUpdateRecord &record, const QString &initialText) {
    QString name;
    if (record.Kind == TUpdateRecord::Initial)
        name = initialText;
    else if (record.Kind == TUpdateRecord::Final)
        name = QStringLiteral("Заключительное обновление");
    else
        name = QStringLiteral("Обновление с версии ") + QString::number(record.BeginVersion) + QStringLiteral(" до ") +
               QString::number(record.EndVersion);
    if (!record.Caption.trimmed().isEmpty())
        name += QStringLiteral(" (") + record.Caption + QLatin1Char(')');
    return name;
}

} // namespace Updater
