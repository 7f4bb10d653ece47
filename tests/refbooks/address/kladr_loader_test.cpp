/*
 * Checks how classifier codes and file names are read, then runs the loader against a real
 * database. Each KladrLoad test writes a set of DBF files into a temporary folder, lets the loader
 * open the region file, from which it finds the street and house files, and then runs the load.
 * open() comes before run() and is where unusable files are refused. Results are read back through
 * separate attachments, so the tests see what was committed and not what the loader's own
 * transaction holds.
 */
#include "address_test_db.h"

#include <refbooks/address/kladr_loader.h>
#include <tests/support/test_support.h>
#include <tools/kladr_fixtures/dbf_writer.h>
#include <tools/kladr_fixtures/kladr_fixtures.h>

#include <platform/db/attachment.h>
#include <platform/db/error.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Refbooks::Address;
using namespace Tools::KladrFixtures;
using Platform::Text::CodePage;

namespace {

// Takes the place of a progress window: it keeps the texts the loader reports and can ask for a
// stop after a given number of steps. The request is only a flag that Stopped() returns, so it
// works when the loader next asks. The flag is not cleared again, so each load needs a new object.
class RecordingProgress : public LoadProgress {
public:
    void Init(int, int, const QString &status, int) override { statuses << status; }
    void StepBy(int n) override {
        steps += n;
        // A step may be larger than one, so the limit is compared with >= and can't be jumped
        // over. A stopAfter of 0 means no stop.
        if (stopAfter > 0 && steps >= stopAfter)
            stopped = true;
    }
    void AddLine(const QString &text, int) override { lines << text; }
    bool Stopped() const override { return stopped; }
    QStringList statuses, lines;
    int steps = 0;
    int stopAfter = 0;
    bool stopped = false;
};

// The level comes from the first 11 digits. 0100000000001 has no trailing zeros as a whole, but
// 01000000000 has nine, so it stays at level 1. A city directly under its region, 0100000100000,
// is level 3 although its district part is empty.
TEST(KladrCode, LevelFromTheTrailingZerosWithoutTheActualityDigits) {
    const struct {
        const char *code;
        int level;
    } cases[] = {
        {"0100000000000", 1}, {"0100100000000", 2}, {"0100100100000", 3}, {"0100100100100", 4},
        {"0100000100000", 3}, {"0100000000100", 4}, {"7700000000000", 1},
        // Former names: the actuality digits are not zeros, the level stays that of the object.
        {"0100000000001", 1}, {"0100100100001", 3}, {"0100100000050", 2},
        // Codes without actuality digits are judged whole.
        {"01000000000", 1}, {"01001000000", 2}, {"01001001000", 3}, {"01001001001", 4},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kladrCodeLevel(QString::fromLatin1(c.code)), c.level) << c.code;
}

TEST(KladrCode, ActualityIsTheLastTwoDigits) {
    bool ok = false;
    EXPECT_EQ(kladrActuality(QStringLiteral("0100000000051"), &ok), 51);
    EXPECT_TRUE(ok);
    // An empty code gives -1 and still counts as read, while a letter among the last two
    // characters, as in a9 below, clears ok.
    EXPECT_EQ(kladrActuality(QString(), &ok), -1);
    EXPECT_TRUE(ok);
    kladrActuality(QStringLiteral("01000000000a9"), &ok);
    EXPECT_FALSE(ok);
}

TEST(KladrCode, StreetAndHouseFilesAreFoundWhateverTheCaseOfTheirNames) {
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    // Empty files are enough, as the search goes by name. The path returned must carry the
    // spelling found on disk, because on a case-sensitive file system no other spelling would open
    // the file.
    for (const char *name : {"Street.Dbf", "DOMAW.DBF"}) {
        QFile f(dir.path() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(kladrFilesFor(dir.path() + QStringLiteral("/KLADR.DBF")).street, dir.path() + QStringLiteral("/Street.Dbf"));
    EXPECT_EQ(kladrFilesFor(dir.path() + QStringLiteral("/kladrw.dbf")).house, dir.path() + QStringLiteral("/DOMAW.DBF"));
}

// When no matching file is found, the names are built in lower case. A region name ending in w
// leads to streetw and domaw, while kladr2 falls back to the plain doma.
TEST(KladrCode, StreetAndHouseFilesFollowTheRegionFileName) {
    EXPECT_EQ(kladrFilesFor(QStringLiteral("/d/kladrw.dbf")).street, QStringLiteral("/d/streetw.dbf"));
    EXPECT_EQ(kladrFilesFor(QStringLiteral("/d/KladrW.DBF")).house, QStringLiteral("/d/domaw.dbf"));
    EXPECT_EQ(kladrFilesFor(QStringLiteral("/d/KLADR.DBF")).street, QStringLiteral("/d/street.dbf"));
    EXPECT_EQ(kladrFilesFor(QStringLiteral("/d/kladr2.dbf")).house, QStringLiteral("/d/doma.dbf"));
}

class KladrLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Testing::makeTempDir(files);
        att.connect(db.params());
    }
    // The table name is put into the SQL text because a parameter can't stand for a name. The
    // count runs on an attachment of its own, so uncommitted rows of the loader don't show.
    int count(const char *table) { return db.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))).toInt(); }
    // The set keeps the distribution's upper-case names (KLADR.DBF, STREET.DBF, DOMA.DBF).
    QString region() const { return files.path() + QStringLiteral("/KLADR.DBF"); }
    // Writing again replaces the set in the same folder, which the tests that loop over cases rely
    // on. A failed ASSERT here ends this helper and marks the test as failed, but the caller goes
    // on.
    void write(const KladrSet &set, CodePage region, CodePage street, CodePage house) {
        ASSERT_TRUE(writeKladr(files.path(), set, region, street, house));
    }
    // Exceptions from open() are not caught here, so a test that expects a refusal calls the
    // loader itself.
    KladrLoader::Result load(RecordingProgress &p, QString *error) {
        KladrLoader loader(att);
        loader.open(region());
        return loader.run(p, error);
    }

    // Members are destroyed in reverse order, so att goes before db removes the folder with the
    // database file it is attached to.
    Testing::AddressTestDb db;
    QTemporaryDir files;
    Platform::Db::Attachment att;
};

TEST_F(KladrLoad, LoadsEveryUsableRecordAndTheDate) {
    write(sampleKladr(10), CodePage::Cp866, CodePage::Cp866, CodePage::Cp866);
    RecordingProgress p;
    QString error;
    ASSERT_EQ(load(p, &error), KladrLoader::Result::Done) << error.toStdString();
    EXPECT_EQ(count("ADDR1"), 10);
    EXPECT_EQ(count("ADDR2"), 10);
    EXPECT_EQ(count("ADDR3"), 21); // two cities per region and one former name; 51 and 99 left out
    EXPECT_EQ(count("ADDR4"), 10);
    EXPECT_EQ(count("ADDR5"), 60);
    EXPECT_EQ(count("ADDR6"), 90);
    EXPECT_EQ(db.scalar(QStringLiteral("select NAME from ADDR1 where KODREG = '01'")).toString(), QStringLiteral("Адыгея"));
    // The former name is a row of its own in ADDR3, with its actuality digits 01 stored as VER 1.
    EXPECT_EQ(db.scalar(QStringLiteral("select VER from ADDR3 where NAME = 'Старотульский'")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select LOAD_DATE from GET_ADDRESS_DATE")).toString(), QStringLiteral("2016-03-14"));
    // The region file feeds ADDR1 to ADDR4, so this 51 is the sum 10 + 10 + 21 + 10 and has
    // nothing to do with the actuality value 51. Records left out for their actuality are not
    // counted as failed inserts.
    EXPECT_TRUE(p.lines.contains(QStringLiteral("из них занесено - 51, не занесено - 0")));
    EXPECT_TRUE(p.lines.contains(QStringLiteral("из них занесено - 60, не занесено - 0")));
    EXPECT_TRUE(p.lines.contains(QStringLiteral("из них занесено - 90, не занесено - 0")));
    EXPECT_EQ(p.statuses.mid(0, 2), QStringList({QStringLiteral("Очистка классификаторов адресной базы"), QStringLiteral("Addr1 очищен")}));
}

// The code page is judged on the region file and given to the street and the house file alike.
TEST_F(KladrLoad, EveryFileTakesTheRegionFilesCodePage) {
    for (CodePage page : {CodePage::Cp866, CodePage::Windows1251}) {
        // The second pass loads over the rows of the first, so it also shows that a new load
        // replaces the old classifier.
        write(sampleKladr(10), page, page, page);
        RecordingProgress p;
        QString error;
        KladrLoader loader(att);
        loader.open(region());
        // The code page is already known after open(), before any record is loaded by run().
        EXPECT_EQ(loader.codePage(), page);
        ASSERT_EQ(loader.run(p, &error), KladrLoader::Result::Done) << error.toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("select NAME from ADDR1 where KODREG = '02'")).toString(), QStringLiteral("Башкортостан"));
        EXPECT_EQ(db.scalar(QStringLiteral("select first 1 NAME from ADDR5 where KODULI = '0001'")).toString(), QStringLiteral("Ленина"));
        EXPECT_EQ(db.scalar(QStringLiteral("select first 1 NAME from ADDR6 where KODDOM = '0001' and KODULI = '0001'")).toString(),
                  QStringLiteral("1,3,5к1,7к2стр1"));
    }
}

TEST_F(KladrLoad, AFailedInsertIsNamedInTheProtocolAndTheLoadGoesOn) {
    KladrSet set = sampleKladr(10);
    // The copy goes to the end, so the original is inserted first and the copy is the one refused.
    // That makes 51 records inserted and 1 not, and the streets and houses after it still load in
    // full.
    set.regions.push_back(set.regions.front()); // the same code once more
    write(set, CodePage::Cp866, CodePage::Cp866, CodePage::Cp866);
    RecordingProgress p;
    QString error;
    ASSERT_EQ(load(p, &error), KladrLoader::Result::Done);
    EXPECT_TRUE(p.lines.contains(QStringLiteral("! Классификатор с именем Адыгея и кодом 0100000000000 не занесён в таблицу Addr1")));
    EXPECT_TRUE(p.lines.contains(QStringLiteral("из них занесено - 51, не занесено - 1")));
    EXPECT_EQ(count("ADDR6"), 90);
}

// A stop or a failure anywhere leaves the classifier loaded before as it was.
TEST_F(KladrLoad, StopOrFailureKeepsTheOldClassifierWhole) {
    // Twelve regions against the ten in the files: the count alone tells the old classifier from
    // the new one.
    db.fillSample(12);
    const int before1 = count("ADDR1"), before6 = count("ADDR6");
    ASSERT_EQ(before1, 12);
    // Region records come first, 51 of them usable, then 60 streets and 90 houses, so a stop at 60
    // falls among the streets and one at 140, past 51 + 60 = 111, among the houses. A street code
    // has 17 characters, so index 16 is the last actuality digit. By then the regions have been
    // handled, and the failure must undo them too.
    const struct {
        const char *what;
        std::function<void(KladrSet &)> change;
        int stopAfter;
    } cases[] = {
        {"stop among the streets", [](KladrSet &) {}, 60},
        {"stop among the houses", [](KladrSet &) {}, 140},
        {"letters in the actuality digits", [](KladrSet &s) { s.streets[20].code[16] = QLatin1Char('x'); }, 0},
        {"an empty region code", [](KladrSet &s) { s.regions[7].code.clear(); }, 0},
    };
    // The database is not refilled between cases, so a case that changed it would make the later
    // ones fail as well.
    for (const auto &c : cases) {
        KladrSet set = sampleKladr(10);
        c.change(set);
        write(set, CodePage::Cp866, CodePage::Cp866, CodePage::Cp866);
        RecordingProgress p;
        p.stopAfter = c.stopAfter;
        QString error;
        const KladrLoader::Result r = load(p, &error);
        // A nonzero stopAfter also marks the cases that must end as Stopped. Those with 0 must end
        // as Failed and give an error text.
        EXPECT_EQ(r, c.stopAfter ? KladrLoader::Result::Stopped : KladrLoader::Result::Failed) << c.what;
        if (!c.stopAfter)
            EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(count("ADDR1"), before1) << c.what;
        EXPECT_EQ(count("ADDR6"), before6) << c.what;
        // fillSample() writes only to the ADDR tables and sets no date, so a date found here could
        // only have come from the load that was given up.
        EXPECT_TRUE(db.scalar(QStringLiteral("select LOAD_DATE from GET_ADDRESS_DATE")).isNull()) << c.what;
    }
}

TEST_F(KladrLoad, DamagedOrMissingFilesAreRefusedBeforeAnythingIsDeleted) {
    db.fillSample(12);
    const struct {
        const char *what;
        std::function<void(const QString &dir)> damage;
        const char *picked; // the file chosen as the region file
        const char *messagePart;
    } cases[] = {
        {"street file cut short",
         [](const QString &dir) {
             QFile f(dir + QStringLiteral("/STREET.DBF"));
             f.open(QIODevice::ReadWrite);
             // The header still promises the full number of records, so the file is now shorter
             // than it claims to be.
             f.resize(f.size() - 200);
         },
         "KLADR.DBF", "STREET.DBF"},
        {"house file missing", [](const QString &dir) { QFile::remove(dir + QStringLiteral("/DOMA.DBF")); }, "KLADR.DBF",
         "не найден файл с классификатором домов"},
        {"street file missing", [](const QString &dir) { QFile::remove(dir + QStringLiteral("/STREET.DBF")); }, "KLADR.DBF",
         "не найден файл с классификатором улиц"},
        {"a house file without the CODE field",
         [](const QString &dir) {
             // The replacement is a readable DBF table with a record in it, so the refusal has to
             // come from the check of its fields.
             DbfWriter w(dir + QStringLiteral("/DOMA.DBF"), {{"NAME", 40}, {"SOCR", 10}}, CodePage::Cp866, QDate(2016, 1, 1));
             w.append({QStringLiteral("1"), QStringLiteral("ДОМ")});
         },
         "KLADR.DBF", "нет поля CODE"},
        {"a text file for the region file",
         [](const QString &dir) {
             QFile f(dir + QStringLiteral("/KLADR.DBF"));
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write("NAME;CODE\r\n");
         },
         "KLADR.DBF", "KLADR.DBF"},
        {"a region file without records",
         [](const QString &dir) {
             DbfWriter w(dir + QStringLiteral("/KLADR.DBF"),
                         {{"NAME", 40}, {"SOCR", 10}, {"CODE", 13}, {"INDEX", 6}, {"GNINMB", 4}}, CodePage::Cp866,
                         QDate(2016, 1, 1));
             // Finishing without an append leaves a proper header and no records, which is a
             // different case from a file that is no DBF at all.
             w.finish();
         },
         "KLADR.DBF", "нет ни одной записи"},
        {"the street file chosen as the region file", [](const QString &) {}, "STREET.DBF",
         "не является классификатором регионов"},
    };
    for (const auto &c : cases) {
        write(sampleKladr(10), CodePage::Cp866, CodePage::Cp866, CodePage::Cp866);
        c.damage(files.path());
        KladrLoader loader(att);
        QString message;
        // A refusal may come as either of two exception types, so both are caught and reduced to
        // their text. If open() throws neither, the message stays empty and the check below fails,
        // since no expected part is empty.
        try {
            loader.open(files.path() + QLatin1Char('/') + QLatin1String(c.picked));
        } catch (const Platform::Db::Error &e) {
            message = e.message();
        } catch (const Platform::Dbf::DbfError &e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.messagePart))) << c.what << ": " << message.toStdString();
        // run() is not called in this test, so the twelve regions show that open() alone deletes
        // nothing.
        EXPECT_EQ(count("ADDR1"), 12) << c.what;
    }
}

} // namespace
