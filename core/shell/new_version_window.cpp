/*
 * Builds a fixed-size dialog from a notice text, a label dressed as a link and an OK button. The
 * constructor reads the version from the shared NewVersionInfo, so that value has to be set before
 * the dialog is created. A left click on the link reaches eventFilter, which takes the address
 * from the label's tool tip, passes it to ShellOpen and closes the dialog as OK would.
 */
#include "new_version_window.h"

#include "shell_open.h"

#include <core/data/run_state.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace Core {

TfrNewVersion::TfrNewVersion(const QString &setupArchiveUrl, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frNewVersion"));
    setWindowTitle(QStringLiteral("Внимание"));
    // acCheckVerExecute creates this dialog on the stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("Новая версия программы  [") + NewVersionInfo + QStringLiteral("] ")
                    + QStringLiteral("доступна по адресу"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setCursor(Qt::PointingHandCursor);
    QFont f = Label2->font();
    f.setUnderline(true);
    Label2->setFont(f);
    Label2->setStyleSheet(QStringLiteral("color: #0000c0"));
    Label2->installEventFilter(this);
    SetLink(setupArchiveUrl, setupArchiveUrl);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The class keeps the address nowhere but in the tool tip, so changing the tip by other means also
// changes what a click opens.
void TfrNewVersion::SetLink(const QString &text, const QString &address) {
    Label2->setText(text);
    Label2->setToolTip(address);
}

bool TfrNewVersion::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ShellOpen(Label2->toolTip());
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Core
