#pragma once

#include <platform/crypto/certificate.h>

#include <QDialog>

class QTreeWidget;

namespace Exchange::Crypto {

// A read-only view of one certificate: to whom and by whom it was issued, its serial, validity,
// key algorithm, thumbprint and every name attribute.
class CertificateViewDialog : public QDialog {
    Q_OBJECT

public:
    explicit CertificateViewDialog(const Platform::Crypto::Certificate &certificate,
                                   QWidget *parent = nullptr);

    // The shown fields as caption → value, in display order.
    QList<QPair<QString, QString>> fields() const { return m_fields; }

private:
    QList<QPair<QString, QString>> m_fields;
};

} // namespace Exchange::Crypto
