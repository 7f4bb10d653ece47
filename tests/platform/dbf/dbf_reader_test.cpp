/*
 * Exercises DbfReader on small files built on disk: header data, field lookup, deleted records,
 * code pages, damage found at open, and a file that shrinks during reading. The fixture has
 * DbfWriter write three records to a temporary path, which the tests open as it is or overwrite
 * first. Reading goes open, then next() before each record, then text() or raw() by field index.
 */
#include <platform/dbf/dbf_reader.h>
#include <tests/support/test_support.h>
#include <tools/kladr_fixtures/dbf_writer.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Platform::Dbf;
using Platform::Text::CodePage;
using Tools::KladrFixtures::DbfWriter;

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

class DbfReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::makeTempDir(dir);
        path = dir.path() + QStringLiteral("/t.dbf");
        DbfWriter w(path, {{"CODE", 13}, {"NAME", 40}}, CodePage::Cp866, QDate(2016, 3, 14));
        w.append({QStringLiteral("0100000000000"), QStringLiteral("Адыгея")});
        // The last argument marks the record as deleted; it stays in the file and in the header's
        // count.
        w.append({QStringLiteral("0200000000000"), QStringLiteral("Удалённая")}, true);
        w.append({QStringLiteral("0300000000000"), QStringLiteral("Бурятия")});
        ASSERT_TRUE(w.finish());
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(DbfReaderTest, ReadsHeaderAndRecordsSkippingDeletedOnes) {
    DbfReader r;
    r.open(path);
    // Counts the deleted record too, so recordCount() may exceed the number of times next()
    // returns true, here two.
    EXPECT_EQ(r.recordCount(), 3);
    EXPECT_EQ(r.lastUpdate(), QDate(2016, 3, 14));
    ASSERT_EQ(r.fields().size(), 2u);
    // Field names match without regard to case, and an unknown name gives -1 rather than an error.
    EXPECT_EQ(r.fieldIndex(QStringLiteral("name")), 1);
    EXPECT_EQ(r.fieldIndex(QStringLiteral("GNINMB")), -1);
    QStringList names;
    while (r.next())
        names << r.text(0) + QLatin1Char(' ') + r.text(1);
    EXPECT_EQ(names, QStringList({QStringLiteral("0100000000000 Адыгея"), QStringLiteral("0300000000000 Бурятия")}));
    // Goes back to before the first record, so next() is needed again before text().
    r.rewind();
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.text(0), QStringLiteral("0100000000000"));
}

TEST_F(DbfReaderTest, RawBytesAreTheStoredOnesAndTheCodePageDecodesThem) {
    DbfReader r;
    r.open(path);
    ASSERT_TRUE(r.next());
    const QByteArray raw = r.raw(1);
    // raw() returns the full field width with its padding, while text() trims it.
    EXPECT_EQ(raw.size(), 40);
    EXPECT_EQ(raw.left(6), Platform::Text::toCp866(QStringLiteral("Адыгея")));
    // Affects the record already read: text() decodes the stored bytes when it is called, so no
    // new next() is needed.
    r.setCodePage(CodePage::Windows1251);
    EXPECT_NE(r.text(1), QStringLiteral("Адыгея"));
    EXPECT_EQ(r.text(1), Platform::Text::fromCp1251(raw).trimmed());
}

// Each damage must fail at open, with a message naming the file, before any record is read.
TEST_F(DbfReaderTest, RefusesDamagedFilesAtOpen) {
    const QByteArray good = readAll(path);
    // The offsets follow the DBF header: byte 4 starts the record count, bytes 8 and 9 hold the
    // header length, and byte 10 starts the record length. Two 32-byte field entries follow the
    // 32-byte header, so the end mark sits at 32 + 64 = 96. A record takes 1 + 13 + 40 = 54 bytes,
    // so cutting 30 leaves the last one incomplete.
    const struct {
        const char *what;
        std::function<QByteArray(QByteArray)> damage;
    } cases[] = {
        {"cut inside the records", [](QByteArray b) { return b.left(b.size() - 30); }},
        {"cut inside the header", [](QByteArray b) { return b.left(40); }},
        {"empty file", [](QByteArray) { return QByteArray(); }},
        {"a text file", [](QByteArray) { return QByteArray("CODE;NAME\r\n0100000000000;Адыгея\r\n"); }},
        {"record length not the fields'", [](QByteArray b) { b[10] = char(b[10] + 1); return b; }},
        {"header length too short", [](QByteArray b) { b[8] = 20; b[9] = 0; return b; }},
        {"no end of the field list", [](QByteArray b) { b[32 + 64] = 'X'; return b; }},
        {"record count beyond the file", [](QByteArray b) { b[4] = 100; return b; }},
    };
    for (const auto &c : cases) {
        // Each damage function takes its bytes by value, so good stays intact and every case
        // starts from the same sound file.
        writeAll(path, c.damage(good));
        DbfReader r;
        try {
            r.open(path);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const DbfError &e) {
            EXPECT_TRUE(e.message().contains(path)) << c.what << ": " << e.message().toStdString();
            EXPECT_FALSE(r.isOpen()) << c.what;
        }
    }
}

TEST_F(DbfReaderTest, AFileCutWhileItIsReadSaysSo) {
    // More records than the file's read buffer holds, so that the cut part is read after it.
    {
        DbfWriter w(path, {{"CODE", 13}, {"NAME", 40}}, CodePage::Cp866, QDate(2016, 3, 14));
        // 2000 records of 54 bytes make 108000 bytes; the 3000 cut off below hold about the last
        // 55 records.
        for (int i = 0; i < 2000; ++i)
            w.append({QStringLiteral("0100000000000"), QStringLiteral("Адыгея")});
        ASSERT_TRUE(w.finish());
    }
    DbfReader r;
    // Must come before the cut: the size is still right at open, so only next() can notice the
    // loss.
    r.open(path);
    QFile cut(path);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() - 3000));
    cut.close();
    try {
        // next() has to throw at the missing part; returning false would look like a normal end
        // and lose records silently.
        while (r.next()) {
        }
        ADD_FAILURE() << "read to the end";
    } catch (const DbfError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("прочитан не полностью"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(path));
        // A short read is not a device error, so QFile's error string would add nothing but this
        // default text.
        EXPECT_FALSE(e.message().contains(QStringLiteral("Unknown error")));
    }
}

TEST(DbfReader, MissingFileIsAnError) {
    DbfReader r;
    // A missing file raises the same type as a damaged one, so callers need only one handler.
    EXPECT_THROW(r.open(QStringLiteral("/nonexistent/kladr.dbf")), DbfError);
}

} // namespace
