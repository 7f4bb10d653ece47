#include "text_services.h"

#include "constants.h"
#include "run_state.h"

#include <platform/settings/registry.h>
#include <platform/text/codepage.h>
#include <platform/text/delphi_text.h>
#include <platform/ui/message_box.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace Core {

QString GetDelimitedField(int n, const QString &separator, const QString &text) {
    const QString t = Platform::Text::DelphiTrim(text);
    if (separator.size() != 1)
        return QString();
    const QChar sep = separator[0];
    int k = 0;
    QString acc;
    for (const QChar c : t) {
        if (c != sep) {
            acc += c;
            continue;
        }
        ++k;
        if (k == n)
            return acc;
        acc.clear();
    }
    return QString();
}

QString QuoteStr(const QString &text, QChar quote) {
    QString out;
    out.reserve(text.size() + 2);
    out += quote;
    for (const QChar c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

namespace {

// Length of a well-formed reference starting at text[i] == '&' that is kept as it stands:
// a numeric character reference or one of XML's predefined entities; 0 when there is none.
qsizetype keptReferenceLength(const QString &text, qsizetype i) {
    static const char16_t *const kNamed[] = {u"&amp;", u"&lt;", u"&gt;", u"&apos;"};
    for (const char16_t *name : kNamed) {
        const QStringView v(name);
        if (QStringView(text).mid(i).startsWith(v))
            return v.size();
    }
    qsizetype j = i + 1;
    if (j >= text.size() || text[j] != u'#')
        return 0;
    ++j;
    const bool hex = j < text.size() && (text[j] == u'x' || text[j] == u'X');
    if (hex)
        ++j;
    const qsizetype digitsStart = j;
    while (j < text.size()) {
        const char16_t c = text[j].unicode();
        const bool ok = hex ? ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))
                            : (c >= u'0' && c <= u'9');
        if (!ok)
            break;
        ++j;
    }
    if (j == digitsStart || j >= text.size() || text[j] != u';')
        return 0;
    return j + 1 - i;
}

} // namespace

QString XmlEscape(const QString &text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case u'"':
        case u'<':
        case u'>':
            out += QStringLiteral("&#") + QString::number(c.unicode()) + u';';
            break;
        case u'&': {
            if (QStringView(text).mid(i).startsWith(u"&quot;")) {
                out += QStringLiteral("&#34;");
                i += 5;
            } else if (const qsizetype len = keptReferenceLength(text, i)) {
                out += QStringView(text).mid(i, len);
                i += len - 1;
            } else {
                out += QStringLiteral("&#38;");
            }
            break;
        }
        default:
            out += c;
        }
    }
    return out;
}

QString StreamToWideString(QIODevice *stream) {
    if (!stream)
        return QString();
    return Platform::Text::fromCp1251(stream->readAll());
}

QString GetFileVersionStr(const QString &fileName) {
    const QFileInfo fi(fileName);
    if (!fi.exists())
        return QString();
    const QString own = QFileInfo(programFolder()).canonicalFilePath();
    const QString dir = fi.canonicalPath();
    const QString name = fi.fileName();
    // The program and the libraries built with it carry the build's version.
    const bool ours = dir == own
        && (name == u"velgor" || name.startsWith(u"libQVUpdate") || name.startsWith(u"velgor"));
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (ours || fi.canonicalFilePath() == self)
        return QStringLiteral(VELGOR_FILE_VERSION);
    return QString();
}

QString ReadIniString(const QString &fileName, const QString &section, const QString &ident,
                      const QString &defaultValue) {
    AppPath = programFolder();
    QFile f(AppPath + u'/' + fileName);
    if (!f.open(QIODevice::ReadOnly))
        return defaultValue;
    const QString text = Platform::Text::fromCp1251(f.readAll());
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        const QString l = Platform::Text::DelphiTrim(line);
        if (l.isEmpty() || l.startsWith(u';'))
            continue;
        if (l.startsWith(u'[')) {
            const qsizetype close = l.indexOf(u']');
            const QString name = Platform::Text::DelphiTrim(QStringView(l).mid(1, close < 0 ? -1 : close - 1));
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = l.indexOf(u'=');
        if (eq < 0)
            continue;
        if (Platform::Text::DelphiTrim(QStringView(l).left(eq)).compare(ident, Qt::CaseInsensitive) != 0)
            continue;
        QString value = Platform::Text::DelphiTrim(QStringView(l).mid(eq + 1));
        if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"'))
                                  || (value.startsWith(u'\'') && value.endsWith(u'\''))))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return defaultValue;
}

int VarToIntDef(const QVariant &v, int defaultValue) {
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return int(v.toLongLong());
    default:
        return defaultValue;
    }
}

void SaveOffsetReport(const QString &name, int left, int top) {
    try {
        Platform::Settings::Registry reg;
        if (!reg.openKey(FormsRegKey + QStringLiteral("\\Report\\") + name, true))
            throw Platform::Settings::RegistryError(name);
        reg.writeInteger(QStringLiteral("Left"), left);
        reg.writeInteger(QStringLiteral("Top"), top);
    } catch (const Platform::Settings::RegistryError &) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка записи смещения"), QStringLiteral("Внимание"),
                                     Platform::Ui::Mb::IconInformation);
    }
}

bool IsInternetConnected() {
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool connected = false;
    for (ifaddrs *a = list; a && !connected; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        const bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        const int family = a->ifa_addr->sa_family;
        connected = up && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return connected;
}

} // namespace Core
