// velgor-certs: the certificate stores the signing window reads (under the settings folder), for
// the user's own certificates and the fund's.
//
//   velgor-certs list
//   velgor-certs import-pkcs12 FILE [--store STORE]
//   velgor-certs import-pem CERT KEY [--store STORE] [--pass-stdin]
//   velgor-certs import-cert FILE --store STORE
//   velgor-certs remove SERIAL --store STORE
//
// STORE is the store's number (0..7), its system name ("My", "AddressBook", ...) or its title
// ("Личные", "Другие пользователи", ...); the default is 0, "Личные". A PKCS#12 file is copied as
// it is, readable by its owner only. A certificate with a PEM private key becomes a PKCS#12 file
// under a pass phrase the user gives (asked twice on the terminal, or one line on standard input
// with --pass-stdin): a plain key file is never written. A certificate alone goes to any store.
// remove takes the certificate of that serial (as the window shows it) out of the store, with
// its key. Messages are in Russian; the exit status is 0 on success, 1 on a failure, 2 on a
// wrong call.
#include <exchange/crypto/crypto_helpers.h>
#include <platform/crypto/cert_store.h>
#include <platform/crypto/certificate.h>
#include <platform/crypto/gost_engine.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

namespace Pc = Platform::Crypto;
using Exchange::Crypto::SystemStoreNames;
using Exchange::Crypto::SystemStoreTitles;

void say(const QString &text) {
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}
int failure(const QString &text) {
    std::fputs(("velgor-certs: " + text + u'\n').toUtf8().constData(), stderr);
    return 1;
}
int usage() {
    std::fputs("usage: velgor-certs list\n"
               "       velgor-certs import-pkcs12 FILE [--store STORE]\n"
               "       velgor-certs import-pem CERT KEY [--store STORE] [--pass-stdin]\n"
               "       velgor-certs import-cert FILE --store STORE\n"
               "       velgor-certs remove SERIAL --store STORE\n",
               stderr);
    return 2;
}

int storeIndex(const QString &text) {
    bool number = false;
    const int n = text.toInt(&number);
    if (number)
        return n >= 0 && n < Pc::StoreCount ? n : -1;
    for (int i = 0; i < Pc::StoreCount; ++i)
        if (text.compare(SystemStoreNames[size_t(i)], Qt::CaseInsensitive) == 0 || text == SystemStoreTitles[size_t(i)])
            return i;
    return -1;
}

bool readFile(const QString &path, QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

// Written readable by its owner only, the permissions set before any byte goes in.
bool writeOwnerOnly(const QString &path, const QByteArray &bytes) {
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
           && f.write(bytes) == bytes.size() && f.commit();
}

QString cn(const Pc::Certificate &c, bool issuer) {
    QString subject, organisation, issuerName, serial;
    Exchange::Crypto::GetCertNames(c, subject, organisation, issuerName, serial);
    return issuer ? issuerName : subject;
}

QString thumbprint(const Pc::Certificate &c) { return QString::fromLatin1(c.thumbprint().toHex().toUpper()); }

// The pass phrase: one line of standard input, or asked twice on the terminal without echo.
bool passPhrase(bool fromStdin, QByteArray &phrase) {
    std::string line;
    if (fromStdin) {
        if (!std::getline(std::cin, line))
            return false;
        phrase = QByteArray::fromStdString(line);
        return true;
    }
    if (!isatty(STDIN_FILENO))
        return false;
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    const auto ask = [&](const char *prompt, std::string &out) {
        std::fputs(prompt, stderr);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        const bool ok = bool(std::getline(std::cin, out));
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
        return ok;
    };
    std::string again;
    if (!ask("Пароль для файла ключа: ", line) || !ask("Пароль ещё раз: ", again))
        return false;
    if (line != again) {
        failure(QStringLiteral("пароли не совпадают."));
        return false;
    }
    phrase = QByteArray::fromStdString(line);
    return true;
}

int list() {
    for (int i = 0; i < Pc::StoreCount; ++i) {
        QStringList unreadable;
        const QList<Pc::Certificate> certificates = Pc::CertStore::openSystem(i).certificates(&unreadable);
        say(QStringLiteral("%1 %2 (%3)").arg(i).arg(SystemStoreTitles[size_t(i)], SystemStoreNames[size_t(i)]));
        for (const Pc::Certificate &c : certificates)
            say(QStringLiteral("    %1; издатель %2; серийный номер %3; действителен с %4 по %5%6")
                    .arg(cn(c, false), cn(c, true), c.serialText(),
                         c.notBefore().toString(QStringLiteral("dd.MM.yyyy")),
                         c.notAfter().toString(QStringLiteral("dd.MM.yyyy")),
                         Pc::hasPrivateKey(c) || !c.keyContainer().isEmpty() ? QStringLiteral("; с закрытым ключом")
                                                                               : QString()));
        for (const QString &file : unreadable)
            say(QStringLiteral("    не читается: ") + file);
    }
    return 0;
}

int importPkcs12(const QString &file, int store) {
    QByteArray bytes;
    if (!readFile(file, bytes))
        return failure(QStringLiteral("не удалось прочитать файл \"%1\".").arg(file));
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(bytes.size()));
    if (!p12)
        return failure(QStringLiteral("файл \"%1\" не является файлом PKCS#12.").arg(file));
    PKCS12_free(p12);
    const Pc::CertStore target = Pc::CertStore::openSystem(store);
    if (target.isNull())
        return failure(QStringLiteral("не удалось открыть хранилище."));
    const QString path = QDir(target.folders().front()).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".p12"));
    if (QFileInfo::exists(path))
        return failure(QStringLiteral("в хранилище уже есть файл \"%1\".").arg(QFileInfo(path).fileName()));
    if (!writeOwnerOnly(path, bytes))
        return failure(QStringLiteral("не удалось записать файл \"%1\".").arg(path));
    QStringList unreadable;
    for (const Pc::Certificate &c : target.certificates(&unreadable))
        if (c.keyContainer() == path) {
            say(QStringLiteral("Установлен сертификат %1 (серийный номер %2) в хранилище \"%3\".")
                    .arg(cn(c, false), c.serialText(), SystemStoreTitles[size_t(store)]));
            return 0;
        }
    // A file whose certificate is readable only with the pass phrase is not listed by the window.
    QFile::remove(path);
    return failure(QStringLiteral("сертификат файла \"%1\" читается только с паролем, и окно подписи его не покажет. "
                                  "Установите сертификат и ключ в виде PEM командой import-pem.")
                       .arg(file));
}

int importPem(const QString &certFile, const QString &keyFile, int store, bool fromStdin) {
    QByteArray certBytes, keyBytes;
    if (!readFile(certFile, certBytes))
        return failure(QStringLiteral("не удалось прочитать файл \"%1\".").arg(certFile));
    if (!readFile(keyFile, keyBytes))
        return failure(QStringLiteral("не удалось прочитать файл \"%1\".").arg(keyFile));
    Pc::ensureGostEngine();
    const QList<Pc::Certificate> certificates = Pc::Certificate::fromPemOrDer(certBytes);
    if (certificates.isEmpty())
        return failure(QStringLiteral("в файле \"%1\" нет сертификата.").arg(certFile));
    const Pc::PrivateKey key = Pc::PrivateKey::fromPem(keyBytes);
    OPENSSL_cleanse(keyBytes.data(), size_t(keyBytes.size()));
    if (key.isNull())
        return failure(QStringLiteral("в файле \"%1\" нет незашифрованного закрытого ключа PEM.").arg(keyFile));
    const Pc::Certificate &certificate = certificates.front();
    if (!key.matches(certificate))
        return failure(QStringLiteral("закрытый ключ не относится к сертификату."));
    QByteArray phrase;
    if (!passPhrase(fromStdin, phrase))
        return failure(QStringLiteral("пароль не задан."));
    if (phrase.isEmpty())
        return failure(QStringLiteral("пустой пароль не допускается: ключ хранится только под паролем."));
    const Pc::CertStore target = Pc::CertStore::openSystem(store);
    if (target.isNull())
        return failure(QStringLiteral("не удалось открыть хранилище."));
    // The certificate bag stays readable without the pass phrase, so the window lists it; the
    // key bag is encrypted under it.
    const QByteArray name = cn(certificate, false).toUtf8();
    PKCS12 *p12 = PKCS12_create(phrase.constData(), name.constData(), key.handle(), certificate.handle(), nullptr, 0, -1,
                                0, 0, 0);
    OPENSSL_cleanse(phrase.data(), size_t(phrase.size()));
    if (!p12)
        return failure(QStringLiteral("не удалось создать файл PKCS#12."));
    unsigned char *der = nullptr;
    const int length = i2d_PKCS12(p12, &der);
    PKCS12_free(p12);
    const QByteArray bytes(reinterpret_cast<const char *>(der), length > 0 ? length : 0);
    OPENSSL_free(der);
    const QString path = QDir(target.folders().front()).filePath(thumbprint(certificate) + QStringLiteral(".p12"));
    if (bytes.isEmpty() || !writeOwnerOnly(path, bytes))
        return failure(QStringLiteral("не удалось записать файл \"%1\".").arg(path));
    say(QStringLiteral("Установлен сертификат %1 (серийный номер %2) с закрытым ключом под паролем в хранилище \"%3\".")
            .arg(cn(certificate, false), certificate.serialText(), SystemStoreTitles[size_t(store)]));
    return 0;
}

int importCertificate(const QString &file, int store) {
    QByteArray bytes;
    if (!readFile(file, bytes))
        return failure(QStringLiteral("не удалось прочитать файл \"%1\".").arg(file));
    const QList<Pc::Certificate> certificates = Pc::Certificate::fromPemOrDer(bytes);
    if (certificates.isEmpty())
        return failure(QStringLiteral("в файле \"%1\" нет сертификата.").arg(file));
    const Pc::CertStore target = Pc::CertStore::openSystem(store);
    for (const Pc::Certificate &c : certificates) {
        switch (target.addCertificate(c)) {
        case Pc::CertStore::AddResult::Failed: return failure(QStringLiteral("не удалось добавить сертификат в хранилище."));
        case Pc::CertStore::AddResult::Exists:
            say(QStringLiteral("Сертификат %1 уже есть в хранилище \"%2\".").arg(cn(c, false), SystemStoreTitles[size_t(store)]));
            break;
        case Pc::CertStore::AddResult::Added:
            say(QStringLiteral("Установлен сертификат %1 (серийный номер %2) в хранилище \"%3\".")
                    .arg(cn(c, false), c.serialText(), SystemStoreTitles[size_t(store)]));
            break;
        }
    }
    return 0;
}

int remove(const QString &serial, int store) {
    const Pc::CertStore target = Pc::CertStore::openSystem(store);
    if (target.isNull())
        return failure(QStringLiteral("не удалось открыть хранилище."));
    const QDir folder(target.folders().front());
    int removed = 0;
    for (const Pc::Certificate &c : target.certificates()) {
        if (c.serialText().compare(serial, Qt::CaseInsensitive) != 0)
            continue;
        QStringList files;
        if (!c.keyContainer().isEmpty()) {
            files << c.keyContainer();
        } else {
            for (const QFileInfo &info : folder.entryInfoList(QDir::Files)) {
                QByteArray bytes;
                if (!readFile(info.filePath(), bytes))
                    continue;
                const QList<Pc::Certificate> held = Pc::Certificate::fromPemOrDer(bytes);
                if (!held.contains(c))
                    continue;
                if (held.size() > 1)
                    return failure(QStringLiteral("файл \"%1\" содержит и другие сертификаты; удалите его вручную.")
                                       .arg(info.filePath()));
                files << info.filePath();
            }
            const QString key = folder.filePath(thumbprint(c) + QStringLiteral(".key"));
            if (QFileInfo::exists(key))
                files << key;
        }
        for (const QString &f : files)
            if (!QFile::remove(f))
                return failure(QStringLiteral("не удалось удалить файл \"%1\".").arg(f));
        say(QStringLiteral("Удален сертификат %1 (серийный номер %2) из хранилища \"%3\".")
                .arg(cn(c, false), c.serialText(), SystemStoreTitles[size_t(store)]));
        ++removed;
    }
    return removed ? 0 : failure(QStringLiteral("в хранилище нет сертификата с серийным номером %1.").arg(serial));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // GOST keys and certificates are read through the engine.
    if (!Pc::tryGostEngine())
        return failure(QStringLiteral("модуль ГОСТ библиотеки OpenSSL не загружается."));
    QStringList args = app.arguments().mid(1);
    int store = 0;
    bool storeGiven = false, fromStdin = false;
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == u"--store" && i + 1 < args.size()) {
            store = storeIndex(args[i + 1]);
            storeGiven = true;
            if (store < 0)
                return failure(QStringLiteral("нет хранилища \"%1\".").arg(args[i + 1]));
            args.remove(i, 2);
        } else if (args[i] == u"--pass-stdin") {
            fromStdin = true;
            args.remove(i);
        } else {
            ++i;
        }
    }
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    try {
        if (command == u"list" && args.isEmpty())
            return list();
        if (command == u"import-pkcs12" && args.size() == 1)
            return importPkcs12(args[0], store);
        if (command == u"import-pem" && args.size() == 2)
            return importPem(args[0], args[1], store, fromStdin);
        if (command == u"import-cert" && args.size() == 1 && storeGiven)
            return importCertificate(args[0], store);
        if (command == u"remove" && args.size() == 1 && storeGiven)
            return remove(args[0], store);
    } catch (const std::exception &e) {
        return failure(QString::fromUtf8(e.what()));
    }
    return usage();
}
