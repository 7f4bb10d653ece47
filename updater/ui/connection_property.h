#pragma once

#include <QDialog>

class QAction;
class QToolButton;

namespace Updater {

class TqvButtonPanel;
class TqvLabeledComboControl;
class TqvLabeledEditControl;

// The connection properties of a registered database: its name, the server kind ("LOCAL" or
// "REMOTE"), the server's name (only for "REMOTE") and the database path, with a file picker.
// OK is enabled only while the name and the path are not blank.
class TfrmConnectionProperty : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConnectionProperty(QWidget *parent = nullptr);

    QString DatabaseCaption() const;
    void SetDatabaseCaption(const QString &v);
    QString ServerName() const;
    void SetServerName(const QString &v);
    QString DatabasePath() const;
    void SetDatabasePath(const QString &v);
    // "LOCAL" or "REMOTE".
    void SetServerKind(const QString &kind);

    TqvLabeledEditControl *edCaption() const { return m_caption; }
    TqvLabeledComboControl *edServer() const { return m_server; }
    TqvLabeledEditControl *edServerName() const { return m_serverName; }
    TqvLabeledEditControl *edDatabase() const { return m_database; }
    QToolButton *FileButton() const { return m_file; }
    QAction *aiOK() const { return m_ok; }

    void UpdateServerName();
    void aiOKUpdate();
    // The file button: the chosen file becomes the path, and the name when that is blank.
    void ChooseFile();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TqvLabeledEditControl *m_caption;
    TqvLabeledComboControl *m_server;
    TqvLabeledEditControl *m_serverName;
    TqvLabeledEditControl *m_database;
    QToolButton *m_file;
    TqvButtonPanel *m_buttons;
    QAction *m_ok;
    QAction *m_cancel;
};

} // namespace Updater
