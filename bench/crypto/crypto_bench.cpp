// Sign-and-encrypt and decrypt-and-verify of a 10 MB file under GOST R 34.10-2012 (256), beside
// the openssl command doing the same with the same keys on the same file in the same run.
#include <tests/platform/crypto/test_pki.h>

#include <exchange/crypto/crypto_helpers.h>
#include <exchange/crypto/sign_and_encrypt_file.h>
#include <platform/settings/registry.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Exchange::Crypto;
using Platform::Crypto::KeyKind;

namespace {

constexpr qint64 FileSize = 10 * 1024 * 1024;

struct Setup {
    QTemporaryDir dir;
    QString insurerRoot, fundRoot;
    QString input, ours, theirs, serialOwn, serialFund;
    bool interop = false;
    QString error;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray q(const char *name) const { return '"' + QFile::encodeName(path(name)) + '"'; }
};

bool writeFile(const QString &path, const QByteArray &bytes, bool ownerOnly = false) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (ownerOnly && !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pem(const Platform::Crypto::Certificate &certificate) {
    return "-----BEGIN CERTIFICATE-----\n" + certificate.der().toBase64() + "\n-----END CERTIFICATE-----\n";
}

int shell(const QByteArray &command) { return std::system(command.constData()); }

QByteArray opensslSign(const Setup &s, const char *in, const char *out) {
    return "openssl cms -sign -engine gost -binary -nodetach -md md_gost12_256 -in " + s.q(in)
        + " -signer " + s.q("insurer.crt") + " -inkey " + s.q("insurer.key")
        + " -outform DER 2>/dev/null | openssl cms -encrypt -engine gost -binary -gost89 -outform DER -out "
        + s.q(out) + " " + s.q("fund.crt") + " 2>/dev/null";
}

QByteArray opensslOpen(const Setup &s, const char *in, const char *out) {
    return "openssl cms -decrypt -engine gost -binary -inform DER -in " + s.q(in) + " -recip "
        + s.q("fund.crt") + " -inkey " + s.q("fund.key")
        + " 2>/dev/null | openssl cms -verify -engine gost -noverify -binary -inform DER -out " + s.q(out)
        + " 2>/dev/null";
}

bool decryptAndVerify(const QString &in, const QString &out) {
    qint64 size = 0;
    QByteArray message, signedData, content;
    CertStore collection;
    return CheckFileSize(in, size) && ReadFileBytes(in, message, size) && OpenAllStores(collection)
        && DecryptMessageBlob(collection, message, signedData)
        && VerifyMessageBlob(signedData, content) && WriteFileBytes(out, content, content.size());
}

Setup &setup() {
    static Setup *s = [] {
        auto *s = new Setup;
        const Testing::Party &insurer = Testing::TestPki::insurer(KeyKind::Gost2012_256);
        const Testing::Party &fund = Testing::TestPki::fund(KeyKind::Gost2012_256);
        s->serialOwn = insurer.certificate.serialText();
        s->serialFund = fund.certificate.serialText();
        s->insurerRoot = s->path("insurer-settings");
        s->fundRoot = s->path("fund-settings");
        Platform::Settings::setSettingsRoot(s->insurerRoot);
        CertStore::openSystem(0).addPersonal(insurer.certificate, insurer.key);
        CertStore::openSystem(7).addCertificate(fund.certificate);
        Platform::Settings::setSettingsRoot(s->fundRoot);
        CertStore::openSystem(0).addPersonal(fund.certificate, fund.key);

        QByteArray data(FileSize, Qt::Uninitialized);
        QRandomGenerator generator(20240601);
        generator.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        s->input = s->path("report.xml");
        writeFile(s->input, data);
        writeFile(s->path("insurer.crt"), pem(insurer.certificate));
        writeFile(s->path("fund.crt"), pem(fund.certificate));
        writeFile(s->path("insurer.key"), insurer.key.toPem(), true);
        writeFile(s->path("fund.key"), fund.key.toPem(), true);
        s->ours = s->path("ours.ef4");
        s->theirs = s->path("theirs.ef4");

        // Each side must open what the other wrote, or the comparison means nothing.
        Platform::Settings::setSettingsRoot(s->insurerRoot);
        SignAndEncryptFile(s->input, s->ours, 0, 7, OfferedProviders()[1].name, 80, {}, s->serialOwn, {},
                           s->serialFund);
        if (CryptoStatusText != QStringLiteral("Файл зашифрован и подписан.")) {
            s->error = QStringLiteral("sign and encrypt: ") + CryptoStatusText;
            return s;
        }
        if (shell(opensslSign(*s, "report.xml", "theirs.ef4")) != 0) {
            s->error = QStringLiteral("openssl cms could not sign and encrypt");
            return s;
        }
        shell(opensslOpen(*s, "ours.ef4", "ours-by-openssl.xml"));
        Platform::Settings::setSettingsRoot(s->fundRoot);
        const bool opened = decryptAndVerify(s->theirs, s->path("theirs-by-us.xml"));
        s->interop = opened && readFile(s->path("ours-by-openssl.xml")) == data
            && readFile(s->path("theirs-by-us.xml")) == data;
        if (!s->interop)
            s->error = QStringLiteral("the two sides do not open each other's messages: ") + CryptoStatusText;
        return s;
    }();
    return *s;
}

bool ready(benchmark::State &state) {
    if (!setup().interop) {
        state.SkipWithError(setup().error.toUtf8().constData());
        return false;
    }
    return true;
}

void BM_SignAndEncrypt(benchmark::State &state) {
    if (!ready(state))
        return;
    Platform::Settings::setSettingsRoot(setup().insurerRoot);
    for (auto _ : state) {
        SignAndEncryptFile(setup().input, setup().ours, 0, 7, OfferedProviders()[1].name, 80, {},
                           setup().serialOwn, {}, setup().serialFund);
        if (CryptoStatusText != QStringLiteral("Файл зашифрован и подписан."))
            state.SkipWithError("sign and encrypt failed");
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

void BM_DecryptAndVerify(benchmark::State &state) {
    if (!ready(state))
        return;
    Platform::Settings::setSettingsRoot(setup().fundRoot);
    for (auto _ : state) {
        if (!decryptAndVerify(setup().ours, setup().path("ours-opened.xml")))
            state.SkipWithError("decrypt and verify failed");
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

void BM_OpensslCms_SignAndEncrypt(benchmark::State &state) {
    if (!ready(state))
        return;
    const QByteArray command = opensslSign(setup(), "report.xml", "theirs.ef4");
    for (auto _ : state) {
        if (shell(command) != 0)
            state.SkipWithError("openssl cms failed");
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

void BM_OpensslCms_DecryptAndVerify(benchmark::State &state) {
    if (!ready(state))
        return;
    const QByteArray command = opensslOpen(setup(), "theirs.ef4", "theirs-opened.xml");
    for (auto _ : state) {
        if (shell(command) != 0)
            state.SkipWithError("openssl cms failed");
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

// Wall-clock time for all four: the openssl command's work happens in child processes.
BENCHMARK(BM_SignAndEncrypt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OpensslCms_SignAndEncrypt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DecryptAndVerify)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OpensslCms_DecryptAndVerify)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
