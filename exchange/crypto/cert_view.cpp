#include "cert_view.h"

#include "crypto_helpers.h"
#include "dn_text.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Exchange::Crypto {
namespace {

QString keyAlgorithmText(const Platform::Crypto::Certificate &certificate) {
    switch (certificate.keyKind()) {
    case Platform::Crypto::KeyKind::Gost2001: return QStringLiteral("ГОСТ Р 34.10-2001");
    case Platform::Crypto::KeyKind::Gost2012_256: return QStringLiteral("ГОСТ Р 34.10-2012 (256 бит)");
    case Platform::Crypto::KeyKind::Gost2012_512: return QStringLiteral("ГОСТ Р 34.10-2012 (512 бит)");
    case Platform::Crypto::KeyKind::Other: break;
    }
    return certificate.publicKeyOid();
}

} // namespace

CertificateViewDialog::CertificateViewDialog(const Platform::Crypto::Certificate &certificate,
                                             QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Сертификат"));
    const QString subject = certificate.subjectText();
    const QString issuer = certificate.issuerText();
    QString subjectName, org, issuerName, serial;
    GetCertNames(certificate, subjectName, org, issuerName, serial);
    m_fields = {
        {QStringLiteral("Кому выдан"), GetDnValueTrimmed(QStringLiteral("CN"), subject)},
        {QStringLiteral("Кем выдан"), issuerName},
        {QStringLiteral("Серийный номер"), serial},
        {QStringLiteral("Действителен с"), FileTimeToText(certificate.notBefore())},
        {QStringLiteral("Действителен по"), FileTimeToText(certificate.notAfter())},
        {QStringLiteral("Алгоритм открытого ключа"), keyAlgorithmText(certificate)},
        {QStringLiteral("Отпечаток (SHA-1)"),
         QString::fromLatin1(certificate.thumbprint().toHex(' ').toUpper())},
        {QStringLiteral("Субъект"), subject},
        {QStringLiteral("Издатель"), issuer},
    };

    auto *tree = new QTreeWidget(this);
    tree->setColumnCount(2);
    tree->setHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Значение")});
    tree->setRootIsDecorated(false);
    for (const auto &field : m_fields)
        tree->addTopLevelItem(new QTreeWidgetItem({field.first, field.second}));
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    resize(560, 360);
}

} // namespace Exchange::Crypto
