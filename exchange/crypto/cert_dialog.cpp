#include "cert_dialog.h"

#include "cert_view.h"
#include "dn_text.h"

#include <platform/crypto/cert_store.h>
#include <platform/ui/message_box.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Exchange::Crypto {

TGetCertDlg::TGetCertDlg(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Выбор сертификата"));

    selectGOST = new QComboBox(this);
    selectGOST->addItems({QStringLiteral("ГОСТ Р 34.10-2001"), QStringLiteral("ГОСТ Р 34.10-2012"),
                          QStringLiteral("Все сертификаты")});
    selectGOST->setCurrentIndex(0);
    auto *filterLabel = new QLabel(QStringLiteral("Отбор"), this);
    filterLabel->setBuddy(selectGOST);

    tab = new QTabBar(this);
    tab->setExpanding(false);
    for (const QString &title : SystemStoreTitles)
        tab->addTab(title);

    grid = new QTableWidget(1, ColumnCount, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Выдан(кому)"), QStringLiteral("Организация"),
                                     QStringLiteral("ИНН"), QStringLiteral("Выдан(кем)"),
                                     QStringLiteral("Действителен с"), QStringLiteral("Действителен по"),
                                     QStringLiteral("Серийный номер")});
    grid->horizontalHeader()->setDefaultSectionSize(150);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("Показать сертификат"));
    N2 = PopupMenu1->addAction(QStringLiteral("Проверить закрытый ключ"));

    Button3 = new QPushButton(QStringLiteral("ОК"), this);
    Button3->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Отмена"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(selectGOST);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button3);
    bottom->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tab);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);
    resize(900, 420);

    for (int i = 0; i < SystemStoreCount; ++i)
        TabSerials.append(QString());

    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableWidget::cellDoubleClicked, Button3, &QPushButton::click);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(grid->viewport()->mapToGlobal(at)); });
    connect(tab, &QTabBar::currentChanged, this, &TGetCertDlg::tabChange);
    connect(selectGOST, &QComboBox::currentIndexChanged, this, &TGetCertDlg::selectGOSTChange);
    connect(N1, &QAction::triggered, this, [this] {
        ShowCertificate(tab->currentIndex(), SelectedText(ColIssuer), SelectedText(ColSerial));
    });
    connect(N2, &QAction::triggered, this, [this] {
        CheckPrivateKey(tab->currentIndex(), SelectedText(ColIssuer), SelectedText(ColSerial));
    });
}

void TGetCertDlg::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool TGetCertDlg::findInStore(int store, const QString &serial, Certificate &found) const {
    const CertStore opened = CertStore::openSystem(store);
    for (const Certificate &certificate : opened.certificates()) {
        if (certificate.serialText() == serial) {
            found = certificate;
            return true;
        }
    }
    return false;
}

void TGetCertDlg::FormShow() {
    const QSignalBlocker tabBlocker(tab);
    const QSignalBlocker filterBlocker(selectGOST);
    int current = InitialStore >= 0 && InitialStore < SystemStoreCount ? InitialStore : 0;
    if (!RememberedSerial.isEmpty()) {
        // Every store that holds the serial takes the tab in turn: the last one wins.
        for (int store = 0; store < SystemStoreCount; ++store) {
            Certificate found;
            if (!findInStore(store, RememberedSerial, found))
                continue;
            current = store;
            selectGOST->setCurrentIndex(CertMatchesGostChoice(found, 0) ? 0
                                        : CertMatchesGostChoice(found, 1) ? 1 : 2);
            TabSerials[store] = RememberedSerial;
        }
    }
    tab->setCurrentIndex(current);
    m_currentTab = current;
    FillGrid(current);
}

void TGetCertDlg::FillGrid(int Store) {
    grid->clearContents();
    grid->setRowCount(1);
    int row = 0;
    int selected = -1;
    const CertStore store = CertStore::openSystem(Store);
    QStringList unreadable;
    const QList<Certificate> certificates = store.certificates(&unreadable);
    for (const Certificate &certificate : certificates) {
        if (!CertMatchesGostChoice(certificate, selectGOST->currentIndex()))
            continue;
        if (row > 0)
            grid->setRowCount(row + 1);
        const QString subject = certificate.subjectText();
        const QString issuer = certificate.issuerText();
        QString issuerName = GetDnValueTrimmed(QStringLiteral("CN"), issuer);
        if (issuerName.isEmpty())
            issuerName = GetDnValueTrimmed(QStringLiteral("OU"), issuer);
        if (issuerName.isEmpty())
            issuerName = GetDnValueTrimmed(QStringLiteral("O"), issuer);
        const QString texts[ColumnCount] = {
            GetDnValueTrimmed(QStringLiteral("CN"), subject),
            QString(GetDnValueTrimmed(QStringLiteral("OU"), subject) + QLatin1Char(' ')
                    + GetDnValueTrimmed(QStringLiteral("O"), subject)).trimmed(),
            GetDnValueTrimmed(QString::fromLatin1(Platform::Crypto::Oid::Inn), subject),
            issuerName,
            FileTimeToText(certificate.notBefore()),
            FileTimeToText(certificate.notAfter()),
            certificate.serialText(),
        };
        for (int column = 0; column < ColumnCount; ++column)
            grid->setItem(row, column, new QTableWidgetItem(texts[column]));
        if (Store >= 0 && Store < TabSerials.size() && !TabSerials[Store].isEmpty()
            && texts[ColSerial] == TabSerials[Store])
            selected = row;
        ++row;
    }
    // Like a string grid, the list always has a current row: the remembered one, else the first
    // (the one empty row of a store without certificates).
    grid->selectRow(selected >= 0 ? selected : 0);
    // Files of the store that could not be read are named once per dialog, not skipped silently.
    if (!unreadable.isEmpty() && m_reportedUnreadable.value(Store) != unreadable) {
        m_reportedUnreadable.insert(Store, unreadable);
        QStringList names;
        for (const QString &path : unreadable)
            names.append(QDir::toNativeSeparators(path));
        Platform::Ui::ShowMessageBox(
            QStringLiteral("Не удалось прочитать файлы хранилища сертификатов:\n") + names.join(u'\n'),
            QStringLiteral("Внимание"), Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconWarning);
    }
}

QString TGetCertDlg::SelectedText(int column) const {
    const QList<QTableWidgetItem *> items = grid->selectedItems();
    const int row = items.isEmpty() ? -1 : items.front()->row();
    if (row < 0)
        return {};
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void TGetCertDlg::tabChange(int index) {
    if (m_currentTab >= 0 && m_currentTab < TabSerials.size())
        TabSerials[m_currentTab] = SelectedText(ColSerial);
    m_currentTab = index;
    FillGrid(index);
}

void TGetCertDlg::selectGOSTChange() { FillGrid(tab->currentIndex()); }

void TGetCertDlg::ShowCertificate(int Store, const QString &Issuer, const QString &Serial) {
    Q_UNUSED(Issuer)
    Certificate found;
    if (Serial.isEmpty() || !findInStore(Store, Serial, found))
        return;
    CertificateViewDialog view(found, this);
    view.exec();
}

void TGetCertDlg::CheckPrivateKey(int Store, const QString &Issuer, const QString &Serial) {
    Q_UNUSED(Issuer)
    Certificate found;
    if (Serial.isEmpty() || !findInStore(Store, Serial, found))
        return;
    const bool hasKey = Platform::Crypto::hasPrivateKey(found);
    Platform::Ui::ShowMessageBox(hasKey ? QStringLiteral("Есть закрытый ключ.") : QStringLiteral("Нет закрытого ключа."),
                                 QStringLiteral("Внимание"),
                                 Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconInformation);
}

bool SelectCertificate(int &Store, QString &Subject, QString &Org, QString &Issuer, QString &Serial,
                       QWidget *parent) {
    TGetCertDlg dialog(parent ? parent : QApplication::activeWindow());
    dialog.InitialStore = Store;
    dialog.RememberedSerial = Serial;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Store = dialog.tab->currentIndex();
    Subject = dialog.SelectedText(TGetCertDlg::ColSubject);
    Org = dialog.SelectedText(TGetCertDlg::ColOrg);
    Issuer = dialog.SelectedText(TGetCertDlg::ColIssuer);
    Serial = dialog.SelectedText(TGetCertDlg::ColSerial);
    return true;
}

} // namespace Exchange::Crypto
