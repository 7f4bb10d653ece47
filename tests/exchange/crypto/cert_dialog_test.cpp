#include <tests/platform/crypto/test_pki.h>

#include <exchange/crypto/cert_dialog.h>
#include <exchange/crypto/cert_view.h>
#include <platform/settings/registry.h>
#include <tests/support/test_support.h>
#include <tests/support/when_modal.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Exchange::Crypto;
using Platform::Crypto::KeyKind;
using Testing::TestPki;
using Testing::whenModal;

namespace {

class CertDialog : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = Platform::Settings::settingsRoot();
        Platform::Settings::setSettingsRoot(Testing::makeTempDir(m_dir));
        // "Личные": personal certificates of each kind; "Другие пользователи": the fund's.
        const CertStore my = CertStore::openSystem(0);
        for (KeyKind kind : {KeyKind::Gost2001, KeyKind::Gost2012_256, KeyKind::Gost2012_512})
            ASSERT_TRUE(my.addPersonal(TestPki::insurer(kind).certificate, TestPki::insurer(kind).key));
        my.addCertificate(TestPki::fund(KeyKind::Other).certificate);
        const CertStore book = CertStore::openSystem(7);
        book.addCertificate(TestPki::fund(KeyKind::Gost2012_256).certificate);
        book.addCertificate(TestPki::insurer(KeyKind::Gost2012_512).certificate);
    }
    void TearDown() override { Platform::Settings::setSettingsRoot(m_previousRoot); }

    static QStringList column(const TGetCertDlg &dialog, int column) {
        QStringList texts;
        for (int row = 0; row < dialog.grid->rowCount(); ++row) {
            const QTableWidgetItem *item = dialog.grid->item(row, column);
            texts.append(item ? item->text() : QString());
        }
        return texts;
    }

    QTemporaryDir m_dir;
    QString m_previousRoot;
};

TEST_F(CertDialog, TabsColumnsAndFilter) {
    TGetCertDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выбор сертификата"));
    ASSERT_EQ(dialog.tab->count(), 8);
    EXPECT_EQ(dialog.tab->tabText(7), QStringLiteral("Другие пользователи"));
    EXPECT_EQ(dialog.grid->columnCount(), 7);
    EXPECT_EQ(dialog.grid->horizontalHeaderItem(6)->text(), QStringLiteral("Серийный номер"));
    EXPECT_TRUE(dialog.N1->isEnabled());
    dialog.show();
    EXPECT_EQ(dialog.tab->currentIndex(), 0);

    // GOST R 34.10-2001 first.
    const auto &gost2001 = TestPki::insurer(KeyKind::Gost2001).certificate;
    EXPECT_EQ(column(dialog, TGetCertDlg::ColSerial), QStringList{gost2001.serialText()});
    EXPECT_EQ(column(dialog, TGetCertDlg::ColSubject), QStringList{QStringLiteral("Иванов Иван Иванович")});
    EXPECT_EQ(column(dialog, TGetCertDlg::ColOrg), QStringList{QStringLiteral("Бухгалтерия ООО \"Ромашка\"")});
    EXPECT_EQ(column(dialog, TGetCertDlg::ColInn), QStringList{QStringLiteral("007701234567")});
    EXPECT_EQ(column(dialog, TGetCertDlg::ColIssuer), QStringList{QStringLiteral("Тестовый УЦ")});
    EXPECT_EQ(column(dialog, TGetCertDlg::ColTo), QStringList{FileTimeToText(gost2001.notAfter())});

    dialog.selectGOST->setCurrentIndex(1);
    QStringList serials = column(dialog, TGetCertDlg::ColSerial);
    serials.sort();
    QStringList expected{TestPki::insurer(KeyKind::Gost2012_256).certificate.serialText(),
                         TestPki::insurer(KeyKind::Gost2012_512).certificate.serialText()};
    expected.sort();
    EXPECT_EQ(serials, expected);

    dialog.selectGOST->setCurrentIndex(2);
    EXPECT_EQ(dialog.grid->rowCount(), 4); // the non-GOST certificate too

    dialog.selectGOST->setCurrentIndex(0);
    dialog.tab->setCurrentIndex(7);
    EXPECT_EQ(column(dialog, TGetCertDlg::ColSerial), QStringList{QString()}); // one empty row
}

TEST_F(CertDialog, RememberedSerialOpensTheLastStoreThatHoldsIt) {
    // The insurer's 2012-512 certificate is in both "Личные" and "Другие пользователи".
    const QString serial = TestPki::insurer(KeyKind::Gost2012_512).certificate.serialText();
    TGetCertDlg dialog;
    dialog.RememberedSerial = serial;
    dialog.show();
    EXPECT_EQ(dialog.tab->currentIndex(), 7);
    EXPECT_EQ(dialog.selectGOST->currentIndex(), 1);
    EXPECT_EQ(dialog.SelectedText(TGetCertDlg::ColSerial), serial);

    // The selection of a tab is remembered when the user leaves it and comes back.
    dialog.tab->setCurrentIndex(0);
    EXPECT_EQ(dialog.SelectedText(TGetCertDlg::ColSerial), serial);
    const QStringList serials = column(dialog, TGetCertDlg::ColSerial);
    ASSERT_EQ(serials.size(), 2);
    dialog.grid->selectRow(serials[0] == serial ? 1 : 0);
    const QString chosen = dialog.SelectedText(TGetCertDlg::ColSerial);
    ASSERT_NE(chosen, serial);
    dialog.tab->setCurrentIndex(7);
    dialog.tab->setCurrentIndex(0);
    EXPECT_EQ(dialog.SelectedText(TGetCertDlg::ColSerial), chosen);
}

TEST_F(CertDialog, SelectCertificateReturnsTheRowOrNothing) {
    int store = 7;
    QString subject = QStringLiteral("old"), org = subject, issuer = subject, serial;
    whenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TGetCertDlg *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->tab->setCurrentIndex(3); // "Промежуточные центры сертификации": empty
        dialog->Button3->click();
    });
    ASSERT_TRUE(SelectCertificate(store, subject, org, issuer, serial));
    EXPECT_EQ(store, 3);
    EXPECT_TRUE(subject.isEmpty() && org.isEmpty() && issuer.isEmpty() && serial.isEmpty());

    store = 0;
    serial = TestPki::insurer(KeyKind::Gost2012_256).certificate.serialText();
    whenModal([](QWidget *modal) {
        static_cast<TGetCertDlg *>(modal)->grid->cellDoubleClicked(0, 0);
    });
    ASSERT_TRUE(SelectCertificate(store, subject, org, issuer, serial));
    EXPECT_EQ(store, 0);
    EXPECT_EQ(subject, QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(org, QStringLiteral("Бухгалтерия ООО \"Ромашка\""));
    EXPECT_EQ(issuer, QStringLiteral("Тестовый УЦ"));
    EXPECT_EQ(serial, TestPki::insurer(KeyKind::Gost2012_256).certificate.serialText());

    whenModal([](QWidget *modal) {
        static_cast<TGetCertDlg *>(modal)->tab->setCurrentIndex(7);
        static_cast<TGetCertDlg *>(modal)->Button1->click();
    });
    EXPECT_FALSE(SelectCertificate(store, subject, org, issuer, serial));
    EXPECT_EQ(store, 0);
    EXPECT_EQ(subject, QStringLiteral("Иванов Иван Иванович"));
}

TEST_F(CertDialog, PrivateKeyCheckAndCertificateView) {
    TGetCertDlg dialog;
    dialog.selectGOST->setCurrentIndex(1);
    dialog.RememberedSerial = TestPki::insurer(KeyKind::Gost2012_256).certificate.serialText();
    dialog.show();
    ASSERT_EQ(dialog.tab->currentIndex(), 0);
    {
        Testing::MessageRecorder recorder;
        dialog.N2->trigger();
        EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("Есть закрытый ключ.")});
    }
    dialog.tab->setCurrentIndex(7);
    dialog.grid->selectRow(0);
    {
        Testing::MessageRecorder recorder;
        dialog.N2->trigger();
        EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("Нет закрытого ключа.")});
    }

    const QString shownSerial = dialog.SelectedText(TGetCertDlg::ColSerial);
    QList<QPair<QString, QString>> fields;
    whenModal([&fields](QWidget *modal) {
        auto *view = qobject_cast<CertificateViewDialog *>(modal);
        ASSERT_NE(view, nullptr);
        fields = view->fields();
        view->accept();
    });
    dialog.N1->trigger();
    ASSERT_FALSE(fields.isEmpty());
    bool serialShown = false;
    for (const auto &field : fields)
        serialShown = serialShown || (field.first == QStringLiteral("Серийный номер") && field.second == shownSerial);
    EXPECT_TRUE(serialShown);
}

} // namespace
