/*
 * Runs the whole load command of the address component, with its progress form, message boxes and
 * protocol file. The fixture fills a database with twelve regions, names it in the settings and
 * replaces the file chooser, so that the command picks KLADR.DBF from a temporary folder. Each
 * test writes a set of ten regions there first, so afterwards 10 regions mean the new classifier
 * went in and 12 mean the old one was kept.
 */
#include "address_test_db.h"

#include <core/util/ini_values.h>
#include <platform/text/codepage.h>
#include <refbooks/address/load_address.h>
#include <refbooks/address/qv_address.h>
#include <tests/support/test_support.h>
#include <tools/kladr_fixtures/kladr_fixtures.h>

#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Refbooks::Address;
using namespace Tools::KladrFixtures;
using Platform::Text::CodePage;

namespace {

const QString kKey = QStringLiteral("Software\\RODAZ\\VELGOR");

class LoadCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.fillSample(12);
        Testing::makeTempDir(files);
        // The setting is written before the component is created, because the component finds its
        // database through this key.
        Core::TIniValues(kKey).WriteString(QStringLiteral("DataAddr"), db.path());
        comp = std::make_unique<TQvAddress>(nullptr, kKey);
        // The chooser returns a QString: a deduced return type would be a string builder over
        // temporaries that are gone when it is read.
        comp->setFileChooser([this]() -> QString { return files.path() + QStringLiteral("/KLADR.DBF"); });
    }
    void TearDown() override {
        // The component goes first and the setting is cleared last, so the next test doesn't start
        // with a path into a folder that has been removed.
        comp.reset();
        Core::TIniValues(kKey).WriteString(QStringLiteral("DataAddr"), QString());
    }
    int regions() { return db.scalar(QStringLiteral("select count(*) from ADDR1")).toInt(); }
    // The protocol is stored in Windows-1251 whatever the code page of the DBF files. A missing
    // protocol reads as an empty string, so a test for its absence has to look for the file
    // itself.
    QString log() {
        QFile f(files.path() + QStringLiteral("/import.log"));
        return f.open(QIODevice::ReadOnly) ? Platform::Text::fromCp1251(f.readAll()) : QString();
    }
    Testing::AddressTestDb db;
    QTemporaryDir files;
    std::unique_ptr<TQvAddress> comp;
};

TEST_F(LoadCommand, LoadsAndLeavesTheProtocolBesideTheFiles) {
    ASSERT_TRUE(writeKladr(files.path(), sampleKladr(10), CodePage::Windows1251, CodePage::Windows1251, CodePage::Windows1251));
    Testing::MessageRecorder messages;
    comp->runLoadCommand();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Обновление базы адресов прошло успешно!")});
    EXPECT_EQ(regions(), 10);
    EXPECT_FALSE(comp->GetConnected());
    EXPECT_TRUE(log().contains(QStringLiteral("из них занесено - 90, не занесено - 0\r\n")));
}

TEST_F(LoadCommand, AMissingStreetFileStopsBeforeAnythingChanges) {
    ASSERT_TRUE(writeKladr(files.path(), sampleKladr(10), CodePage::Cp866, CodePage::Cp866, CodePage::Cp866));
    ASSERT_TRUE(QFile::remove(files.path() + QStringLiteral("/STREET.DBF")));
    Testing::MessageRecorder messages;
    comp->runLoadCommand();
    // Two messages are expected in this order: the first names the missing file, the second
    // reports that the operation was broken off.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("В выбранном каталоге не найден файл с классификатором улиц - ")));
    EXPECT_EQ(messages.texts()[1], QStringLiteral("При обновлении базы адресов возникла ошибка:\"Операция прервана"));
    EXPECT_EQ(regions(), 12);
}

TEST_F(LoadCommand, AFailedLoadKeepsTheOldClassifierAndSavesTheProtocol) {
    KladrSet set = sampleKladr(10);
    // Index 16 is the last of the 17 characters of a street code. The fourth street therefore
    // fails after the regions have been handled, and the count of 12 below shows that they were
    // undone.
    set.streets[3].code[16] = QLatin1Char('x');
    ASSERT_TRUE(writeKladr(files.path(), set, CodePage::Cp866, CodePage::Cp866, CodePage::Cp866));
    Testing::MessageRecorder messages;
    comp->runLoadCommand();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("При импорте адресной базы возникла ошибка: \"")));
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("Протокол  сохранён в файле ")));
    EXPECT_EQ(regions(), 12);
    EXPECT_TRUE(log().contains(QStringLiteral("!!! При импорте адресной базы возникла ошибка: \"")));
}

TEST_F(LoadCommand, StoppingInTheMiddleKeepsTheOldClassifier) {
    ASSERT_TRUE(writeKladr(files.path(), sampleKladr(10), CodePage::Cp866, CodePage::Cp866, CodePage::Cp866));
    Testing::MessageRecorder messages;
    // runLoadCommand() returns only when the load is over, so the stop has to come from inside it.
    // A timer with interval 0 fires whenever the load lets events be processed, and it looks for
    // the visible progress form each time until it has pressed the button once.
    QTimer stopper;
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&stopper] {
        // Press the stop button once the load is among the streets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TfrmProgr *>(w); form && form->isVisible() && form->gau->value() > 20 &&
                                                          form->lblProcessName->text().contains(QStringLiteral("улиц"))) {
                form->spbStop->click();
                stopper.stop();
            }
    });
    stopper.start();
    comp->runLoadCommand();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Процесс прерван пользователем")});
    EXPECT_EQ(regions(), 12);
    // A stop by the user leaves no protocol file, unlike a failed load, which saves one.
    EXPECT_FALSE(QFile::exists(files.path() + QStringLiteral("/import.log")));
}

} // namespace
