/*
 * Builds the form for one database connection and keeps two dependent states current: whether the
 * server name can be edited and whether OK can be pressed. UpdateServerName and aiOKUpdate
 * recompute them from the controls at the end of the constructor, on user input and again when the
 * dialog is shown. The controls themselves hold the data, so the getters and setters work on them
 * directly. A button click passes through the panel to its action, which accepts or rejects the
 * dialog.
 */
#include "connection_property.h"

#include "qv_controls.h"

#include <QAction>
#include <QFileDialog>
#include <QToolButton>

namespace Updater {

TfrmConnectionProperty::TfrmConnectionProperty(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmConnectionProperty"));
    setWindowTitle(QStringLiteral("Свойства соединения"));
    setFixedSize(464, 191);

    m_caption = new TqvLabeledEditControl(this);
    m_caption->setObjectName(QStringLiteral("edCaption"));
    // The label is placed above the edit, so the space over y = 24 has to stay free for it.
    m_caption->setGeometry(8, 24, 448, 22);
    m_caption->EditLabel()->SetCaption(QStringLiteral("Название базы данных"));

    m_server = new TqvLabeledComboControl(this);
    m_server->setObjectName(QStringLiteral("edServer"));
    m_server->SetDropDownList(true);
    m_server->addItems({QStringLiteral("LOCAL"), QStringLiteral("REMOTE")});
    m_server->setCurrentIndex(0);
    m_server->setGeometry(8, 68, 140, 22);
    m_server->EditLabel()->SetCaption(QStringLiteral("Сервер"));

    m_serverName = new TqvLabeledEditControl(this);
    m_serverName->setObjectName(QStringLiteral("edServerName"));
    m_serverName->setGeometry(156, 68, 300, 22);
    m_serverName->EditLabel()->SetCaption(QStringLiteral("Имя сервера"));

    m_database = new TqvLabeledEditControl(this);
    m_database->setObjectName(QStringLiteral("edDatabase"));
    m_database->setGeometry(8, 112, 420, 22);
    m_database->EditLabel()->SetCaption(QStringLiteral("База данных"));
    m_file = new QToolButton(this);
    m_file->setObjectName(QStringLiteral("btnDatabase"));
    m_file->setText(QStringLiteral("..."));
    m_file->setGeometry(432, 112, 24, 22);

    m_ok = new QAction(QStringLiteral("OK"), this);
    m_cancel = new QAction(QStringLiteral("Cancel"), this);
    m_cancel->setShortcut(Qt::Key_Escape);
    m_buttons = new TqvButtonPanel(this);
    m_buttons->setGeometry(0, 191 - 38, 464, 38);
    // The panel fills from its right edge starting with the last item, so OK, added first, stands
    // to the left of Cancel.
    TqvButtonItem *ok = m_buttons->Add();
    ok->SetAction(m_ok);
    ok->SetDefault(true);
    TqvButtonItem *cancel = m_buttons->Add();
    cancel->SetAction(m_cancel);
    cancel->SetCancel(true);
    // The button reads "Отмена"; its action keeps its own caption.
    cancel->SetCaption(QStringLiteral("Отмена"));
    connect(m_ok, &QAction::triggered, this, &QDialog::accept);
    connect(m_cancel, &QAction::triggered, this, &QDialog::reject);

    // activated reports only a user's choice; code that sets the index has to call
    // UpdateServerName itself, as SetServerKind does.
    connect(m_server, &QComboBox::activated, this, &TfrmConnectionProperty::UpdateServerName);
    connect(m_caption, &QLineEdit::textChanged, this, &TfrmConnectionProperty::aiOKUpdate);
    connect(m_database, &QLineEdit::textChanged, this, &TfrmConnectionProperty::aiOKUpdate);
    connect(m_file, &QToolButton::clicked, this, &TfrmConnectionProperty::ChooseFile);
    UpdateServerName();
    aiOKUpdate();
}

QString TfrmConnectionProperty::DatabaseCaption() const { return m_caption->text(); }
void TfrmConnectionProperty::SetDatabaseCaption(const QString &v) { m_caption->setText(v); }
QString TfrmConnectionProperty::ServerName() const { return m_serverName->text(); }
void TfrmConnectionProperty::SetServerName(const QString &v) { m_serverName->setText(v); }
QString TfrmConnectionProperty::DatabasePath() const { return m_database->text(); }
void TfrmConnectionProperty::SetDatabasePath(const QString &v) { m_database->setText(v); }

void TfrmConnectionProperty::SetServerKind(const QString &kind) {
    // A kind that is not in the list gives index -1 and thus an empty current text, which
    // UpdateServerName treats as remote.
    m_server->setCurrentIndex(m_server->findText(kind));
    UpdateServerName();
}

void TfrmConnectionProperty::UpdateServerName() {
    const bool remote = m_server->currentText() != QLatin1String("LOCAL");
    m_serverName->setEnabled(remote);
    QPalette p = m_serverName->palette();
    p.setColor(QPalette::Base, remote ? palette().color(QPalette::Base) : palette().color(QPalette::Window));
    m_serverName->setPalette(p);
    // A local connection keeps no server name: text put in by SetServerName while LOCAL is chosen
    // is cleared by the next call, which comes at the latest when the dialog is shown.
    if (!remote)
        m_serverName->clear();
}

void TfrmConnectionProperty::aiOKUpdate() {
    m_ok->setEnabled(!m_caption->text().trimmed().isEmpty() && !m_database->text().trimmed().isEmpty());
}

void TfrmConnectionProperty::ChooseFile() {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Выбор базы данных"), QString(),
        QStringLiteral("Database Files (*.ib *.gdb *.fdb);;All Files (*)"));
    // A cancelled file dialog returns an empty string and leaves both fields as they were.
    if (file.isEmpty())
        return;
    // Setting the text emits textChanged, so OK is refreshed through aiOKUpdate without a call
    // here.
    m_database->setText(file);
    if (m_caption->text().trimmed().isEmpty())
        m_caption->setText(file);
}

void TfrmConnectionProperty::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    UpdateServerName();
    aiOKUpdate();
}

} // namespace Updater
