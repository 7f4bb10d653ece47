#pragma once

#include <core/shell/window_interfaces.h>

#include <QDialog>
#include <QString>

namespace Testing {

// A signing window that records the file to sign and the file to write it was handed, and returns
// at once when shown. Register it for WindowKind::MainForm; clear `in` and `out` before each case.
class FakeSigning : public QDialog, public Core::ISigningWindow {
    Q_OBJECT
    Q_INTERFACES(Core::ISigningWindow)
public:
    static inline QString in, out;
    void SetFiles(const QString &fileIn, const QString &fileOut) override;
    void DetectDocumentKind(const QString &) override {}
    int exec() override { return 0; }
};

} // namespace Testing
