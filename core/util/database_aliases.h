#pragma once

#include <platform/db/attachment.h>

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Core {

// The setting under ProgramRegKey that holds the database administrator's password, and its
// default.
extern const QString AdminPasswordSetting; // "SYSDBAPassword"
extern const QString DefaultAdminPassword;
QString databaseAdminPassword();

class TfrmDBAlias;

// The carrier of the database list dialog's parameters; one at a time. The program calls
// GetInstance, ShowDialog and, in any case, FreeInstance, then reads "BDPath".
class TQvFBPath : public QObject {
    Q_OBJECT
public:
    // Creates the carrier (owned by the application) on the first call; later calls return the
    // same carrier unchanged.
    static TQvFBPath *GetInstance(const QString &key, const QString &rootCaption, bool showAddress);
    static TQvFBPath *instance();
    static void FreeInstance();

    // Creates the window when there is none and shows it modally; returns the dialog's result.
    int ShowDialog();
    TfrmDBAlias *window() const { return m_window; }

    const QString &key() const { return m_key; }
    const QString &rootCaption() const { return m_rootCaption; }
    bool showAddress() const { return m_showAddress; }

    // The address database's path command, run with the carrier's key: the address subsystem
    // registers one that shows its path dialog and, when that returns 1, loads its settings, sets
    // the administrator's password (databaseAdminPassword) and saves them. Until one is registered
    // the dialog's "БД адресов" command is disabled.
    using AddressPathCommand = std::function<void(const QString &key)>;
    static void setAddressPathCommand(AddressPathCommand command);
    static const AddressPathCommand &addressPathCommand();

private:
    TQvFBPath(const QString &key, const QString &rootCaption, bool showAddress);
    ~TQvFBPath() override;

    QString m_key;
    QString m_rootCaption;
    bool m_showAddress;
    TfrmDBAlias *m_window = nullptr; // owned (child)
};

// The alias window ("Настройка соединения с БД"): the list "LPU_ALIAS" under the key, each entry
// "[" + alias + "]=" + database path (server + ":" + file, or the file alone). The tree's child
// index equals the entry's index. Nothing is stored until Save, Delete, Refresh, Set as default or
// Sort; Add and Duplicate change only the window's copy. Every message is a "Внимание" box.
class TfrmDBAlias : public QDialog {
    Q_OBJECT
public:
    TfrmDBAlias(const QString &key, const QString &rootCaption, bool showAddress, QWidget *parent = nullptr);
    ~TfrmDBAlias() override;

    // Connects the test attachment to the panel's database; false (after a message, except when
    // no alias is selected) when the fields are empty or the connection fails.
    bool connectionTest();
    // The database name the last connection test used.
    const QString &testDatabaseName() const { return m_testDatabase; }
    const QStringList &aliases() const { return m_list; }

    void save();
    void addAlias();
    void deleteAlias();
    void setAsDefault();
    void refresh();
    void duplicate();
    void sort();

    QTreeWidget *tvAlias;       // owned by the window
    QWidget *pnlAlias;          // owned by the window
    QRadioButton *rbLocal;      // owned by the window: "Локально" (0)
    QRadioButton *rbServer;     // owned by the window: "Сервер" (1)
    QLineEdit *teServerName;    // owned by the window
    QLineEdit *fe1;             // owned by the window
    QToolButton *fe1Browse;     // owned by the window
    QLineEdit *edAlias;         // owned by the window
    QPushButton *btTest;        // owned by the window
    QPushButton *btSave;        // owned by the window
    QAction *actAddAlias;       // owned by the window
    QAction *actDelAlias;
    QAction *actUseBD;
    QAction *actRefresh;
    QAction *actCopyBD;
    QAction *actBdAddress;
    QAction *actExit;
    QAction *actSort;

    static QString aliasNameOf(const QString &entry);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildTree();
    void selectDefaultAlias();
    void currentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void loadAlias(int index);
    void locationChanged();
    void filePathChanged(const QString &text);
    void aliasNameChanged(const QString &text);
    void browseFile();
    void saveList();
    void rebuild(bool saveFirst);
    void updateActions();
    int selectedIndex() const;
    bool isServer() const;

    QString m_key;
    QString m_rootCaption;
    QString m_defaultAlias;
    QStringList m_list;
    QString m_testDatabase;
    Platform::Db::Attachment m_fbTest;
    QTreeWidgetItem *m_root = nullptr; // owned by the tree
    bool m_closeAfterRefresh = false;
    bool m_badAliasName = false;
};

} // namespace Core
