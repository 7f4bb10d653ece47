#pragma once

#include "crypto_helpers.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace Exchange::Crypto {

// "Выбор сертификата": the user picks a certificate from one of the eight stores, one tab a
// store, the list filtered by key kind. The choice is remembered by store index and serial.
class TGetCertDlg : public QDialog {
    Q_OBJECT

public:
    enum Column { ColSubject, ColOrg, ColInn, ColIssuer, ColFrom, ColTo, ColSerial, ColumnCount };

    explicit TGetCertDlg(QWidget *parent = nullptr);

    // The tab shown when no serial is remembered, the caller's current serial, and one remembered
    // serial per tab (the row to select there).
    int InitialStore = 0;
    QString RememberedSerial;
    QStringList TabSerials;

    // Fills the list of store Store with the certificates that pass the filter.
    void FillGrid(int Store);
    // Opens the certificate of the selected row in the certificate view window.
    void ShowCertificate(int Store, const QString &Issuer, const QString &Serial);
    // Tells whether the certificate of the selected row has a private key.
    void CheckPrivateKey(int Store, const QString &Issuer, const QString &Serial);
    // The text of a column of the selected row (empty when nothing is selected).
    QString SelectedText(int column) const;

    QTabBar *tab;            // owned by the dialog, like every widget below
    QTableWidget *grid;
    QComboBox *selectGOST;
    QMenu *PopupMenu1;
    QAction *N1;
    QAction *N2;
    QPushButton *Button3;    // "ОК"
    QPushButton *Button1;    // "Отмена"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void tabChange(int index);
    void selectGOSTChange();
    bool findInStore(int store, const QString &serial, Certificate &found) const;

    bool m_shown = false;
    int m_currentTab = 0;
    QHash<int, QStringList> m_reportedUnreadable; // the unreadable files already named, by store
};

// Shows the certificate choice for the caller's slot. On OK the slot takes the current tab's
// index and the selected row's names and serial (empty texts when the tab has no certificates)
// and the result is true; on Cancel nothing changes.
bool SelectCertificate(int &Store, QString &Subject, QString &Org, QString &Issuer, QString &Serial,
                       QWidget *parent = nullptr);

} // namespace Exchange::Crypto
