#include <tests/platform/crypto/test_pki.h>

#include <core/shell/shell_open.h>
#include <exchange/signing/sent_archive.h>
#include <exchange/signing/signing_window.h>
#include <platform/crypto/gost_engine.h>
#include <platform/settings/registry.h>
#include <platform/text/codepage.h>
#include <platform/zip/zip_archive.h>
#include <tests/support/test_support.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTableWidget>

#include <openssl/bio.h>
#include <openssl/cms.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Exchange::Signing;
using Platform::Crypto::KeyKind;
using Testing::TestPki;

namespace {

void put(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray get(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Signed data of the content by the insurer, written streaming, so the content is stored in pieces.
QByteArray signedInPieces(const QByteArray &content) {
    Platform::Crypto::ensureGostEngine();
    const auto &insurer = TestPki::insurer(KeyKind::Gost2012_256);
    BIO *in = BIO_new_mem_buf(content.constData(), int(content.size()));
    CMS_ContentInfo *cms = CMS_sign(insurer.certificate.handle(), insurer.key.handle(), nullptr, in,
                                    CMS_BINARY | CMS_STREAM);
    BIO *out = BIO_new(BIO_s_mem());
    i2d_CMS_bio_stream(out, cms, in, CMS_BINARY | CMS_STREAM);
    char *data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    QByteArray bytes(data, int(size));
    BIO_free(out);
    BIO_free(in);
    CMS_ContentInfo_free(cms);
    return bytes;
}

TEST(SentArchive, UploadIdPatternAndAnswerStates) {
    const std::pair<const char *, bool> ids[] = {
        {"1234-5678-12345-01-1234567890", true},
        {"1234-5678-1234-01-1234567890", true},
        {"1234-5678-123-01-1234567890", false},
        {"№ 1234-5678-1234-01-1234567890 от фонда", true}, // anywhere in the text
        {"1234-5678-1234-1-1234567890", false},
        {"", false},
    };
    for (const auto &[id, matches] : ids)
        EXPECT_EQ(MatchesUploadIdPattern(QString::fromUtf8(id)), matches) << id;

    using K = AnswerKind;
    // STATE_ID: the gateway's answer, the upload service's.
    const std::tuple<int, K, K> states[] = {
        {2, K::Receipt, K::Pending},      {4, K::Pending, K::Receipt},      {31, K::Pending, K::Receipt},
        {10, K::ErrorTicket, K::Pending}, {11, K::ErrorTicket, K::ErrorTicket}, {21, K::ErrorTicket, K::ErrorTicket},
        {41, K::Pending, K::ErrorTicket}, {-11, K::Pending, K::ErrorTicket}, {0, K::Pending, K::Pending},
        {1, K::Pending, K::Pending},
    };
    for (const auto &[state, gateway, upload] : states) {
        EXPECT_EQ(ClassifyAnswer(false, state), gateway) << state;
        EXPECT_EQ(ClassifyAnswer(true, state), upload) << state;
    }
}

TEST(SentArchive, ReadsTheInsurerOnlyWhereItsRootSaysAndNoFurther) {
    QTemporaryDir dir;
    const std::pair<QByteArray, const char *> files[] = {
        {Platform::Text::toCp1251(u"<?xml version=\"1.0\" encoding=\"windows-1251\"?><F4REPORT><TITLE NAME=\"ООО Ромашка\"/></F4REPORT>"),
         "ООО Ромашка"},
        {"<F4AREPORT><X/><TITLE NAME=\"A\"/><TITLE NAME=\"B\"/></F4AREPORT>", "A"},
        {"<ROWSET><ROW><N>1</N><EMPLOYER>Завод</EMPLOYER></ROW><ROW><EMPLOYER>Другой</EMPLOYER></ROW></ROWSET>", "Завод"},
        // only the first ROW counts
        {"<ROWSET><ROW><N>1</N></ROW><ROW><EMPLOYER>Другой</EMPLOYER></ROW></ROWSET>", ""},
        {"<TLPU><ROWSET><ROW><LpuLn><LPU_NAME>ГБУЗ</LPU_NAME></LpuLn></ROW></ROWSET></TLPU>", "ГБУЗ"},
        {"<OTHER><TITLE NAME=\"A\"/></OTHER>", ""},
        {"not xml at all", ""},
        {"<!DOCTYPE F4REPORT [<!ENTITY e \"x\">]><F4REPORT><TITLE NAME=\"&e;\"/></F4REPORT>", ""},
    };
    int n = 0;
    for (const auto &[bytes, insurer] : files) {
        const QString path = dir.filePath(QString::number(++n) + ".xml");
        put(path, bytes);
        EXPECT_EQ(ReadReportHeader(path), QString::fromUtf8(insurer)) << bytes.constData();
    }
    EXPECT_EQ(ReadReportHeader(dir.filePath("missing.xml")), QString());

    // A title found at the start is read without the rest of a large file, even a broken rest.
    const QString big = dir.filePath("big.xml");
    put(big, "<F4REPORT><TITLE NAME=\"Начало\"/>" + QByteArray(512 * 1024, 'x') + "<<<");
    EXPECT_EQ(ReadReportHeader(big), QStringLiteral("Начало"));


    // The safe reader's limits: an element of too many attributes, or nesting too deep, is not
    // given to the parser; within them the title is read, namespaces and comments included.
    QByteArray many = "<F4REPORT";
    for (int i = 0; i < 100000; ++i)
        many += " a" + QByteArray::number(i) + "=\"\"";
    put(big, many + "><TITLE NAME=\"Много\"/></F4REPORT>");
    EXPECT_EQ(ReadReportHeader(big), QString());
    put(big, QByteArray("<F4REPORT>") + QByteArray(4000, ' ').replace(" ", "<A>") + "<TITLE NAME=\"Глубоко\"/>");
    EXPECT_EQ(ReadReportHeader(big), QString());
    QByteArray within = "<?xml version=\"1.0\"?><!-- начало --><F4REPORT xmlns:x=\"urn:x\"";
    for (int i = 0; i < 900; ++i)
        within += " a" + QByteArray::number(i) + "='>'";
    QByteArray comments;
    for (int i = 0; i < 4000; ++i)
        comments += "<!-- c -->";
    put(big, within + ">" + comments + "<TITLE x:k=\"1\" NAME=\"В пределах\"/></F4REPORT>");
    EXPECT_EQ(ReadReportHeader(big), QStringLiteral("В пределах"));
}

// One folder per kind of row.
class ArchiveTree : public ::testing::Test {
protected:
    void SetUp() override {
        m_arc = m_dir.filePath("ARC");
        put(file("1111-1111-11111-01-0000000001", "r.xml"),
            "<F4REPORT><TITLE NAME=\"Ромашка\"/></F4REPORT>");
        put(file("1111-1111-11111-01-0000000001", "r.ef4"), "x");
        put(file("1111-1111-11111-01-0000000001", "1111-1111-11111-01-0000000001.inf"), Platform::Text::toCp1251(u"Иванов И.И."));
        put(file("1111-1111-11111-01-0000000001", "1111-1111-11111-01-0000000001.p7e"), "x");
        // A sick-leave registry with two XML files: only the one with "L_" is the source.
        put(file("2222-2222-2222-02-0000000002", "x.xml"), "<TLPU/>");
        put(file("2222-2222-2222-02-0000000002", "L_y.xml"),
            "<TLPU><ROWSET><ROW><LpuLn><LPU_NAME>ГБУЗ</LPU_NAME></LpuLn></ROW></ROWSET></TLPU>");
        put(file("2222-2222-2222-02-0000000002", "z.xml"), "<TLPU/>");
        put(file("2222-2222-2222-02-0000000002", "L_y.eln"), "x");
        put(file("2222-2222-2222-02-0000000002", "2222-2222-2222-02-0000000002.err"), "<html>ОШИБКА</html>");
        put(file("3333-3333-3333-03-0000000003", "reg.xml"), "<ROWSET><ROW><EMPLOYER>Завод</EMPLOYER></ROW></ROWSET>");
        put(file("3333-3333-3333-03-0000000003", "reg.esl"), "x");
        put(file("3333-3333-3333-03-0000000003", DepositoryFile), "17_12_2026_10_00_00\r\n");
        put(file("4444-4444-4444-04-0000000004", "a.e4a"), "x");
        QDir().mkpath(m_dir.filePath("ARC/empty"));
    }
    QString file(const QString &id, const QString &name) const { return m_arc + "/" + id + "/" + name; }
    std::map<QString, ArchiveRow> rows() const {
        std::map<QString, ArchiveRow> out;
        for (const ArchiveRow &r : LoadArchiveRows(m_arc, "xml", "p7e"))
            out[r[ColId]] = r;
        return out;
    }

    QTemporaryDir m_dir;
    QString m_arc;
};

TEST_F(ArchiveTree, ListsEveryFolderWithWhatItsFilesSay) {
    const auto list = rows();
    ASSERT_EQ(list.size(), 5u);
    const ArchiveRow &f4 = list.at("1111-1111-11111-01-0000000001");
    EXPECT_EQ(f4[ColSource], "r.xml");
    EXPECT_EQ(f4[ColInsurer], "Ромашка");
    EXPECT_EQ(f4[ColOrg], "Иванов И.И.");
    EXPECT_TRUE(QDateTime::fromString(f4[ColDate], "dd-MM-yyyy hh:mm").isValid()) << f4[ColDate].toStdString();
    EXPECT_EQ(f4[ColState], StateAccepted);
    EXPECT_EQ(f4[ColType], "Ф4");
    EXPECT_EQ(f4[ColDatabase], "");

    const ArchiveRow &eln = list.at("2222-2222-2222-02-0000000002");
    EXPECT_EQ(eln[ColSource], "L_y.xml");
    EXPECT_EQ(eln[ColType], "РЛН");
    EXPECT_EQ(eln[ColState], StateErrors);
    EXPECT_EQ(eln[ColDate], "");

    const ArchiveRow &esl = list.at("3333-3333-3333-03-0000000003");
    EXPECT_EQ(esl[ColInsurer], "Завод");
    EXPECT_EQ(esl[ColType], "РП");
    EXPECT_EQ(esl[ColState], StateProcessing);
    EXPECT_EQ(esl[ColDatabase], StateRestored);
    EXPECT_EQ(list.at("4444-4444-4444-04-0000000004")[ColType], "Ф4А");
    EXPECT_EQ(list.at("empty"), ArchiveRow({"empty", "", "", "", "", "", "", ""}));

    // Receipt and error ticket both there: whichever the file system gives last.
    put(file("1111-1111-11111-01-0000000001", "1111-1111-11111-01-0000000001.err"), "x");
    const QString state = rows().at("1111-1111-11111-01-0000000001")[ColState];
    EXPECT_TRUE(state == StateAccepted || state == StateErrors);
}

TEST(SentArchive, SortsDatesWithUndatedFirstAndTextsBlindToCase) {
    EXPECT_LT(CompareDateCells("", "01-01-2020 10:00"), 0);
    EXPECT_LT(CompareDateCells("не дата", "01-01-2020 10:00"), 0);
    EXPECT_EQ(CompareDateCells("", "не дата"), 0);
    EXPECT_LT(CompareDateCells("31-12-2019 23:59", "01-01-2020 00:00"), 0);
    EXPECT_GT(CompareDateCells("02-01-2020 00:00", "01-02-2019 00:00"), 0);

    std::vector<ArchiveRow> rows = {{"b", "Бета"}, {"a", "альфа"}, {"c", "Альфа"}, {"d", "бета"}};
    SortRows(rows, 1);
    QStringList order;
    for (const auto &r : rows)
        order << r[0];
    EXPECT_EQ(order, QStringList({"a", "c", "b", "d"})); // equal texts keep their order
}

TEST_F(ArchiveTree, BackupRestoresIntoAnEmptyArchiveAndKeepsWhatIsThere) {
    QStringList list;
    ListFilesRecursive(m_arc, "*", list);
    EXPECT_TRUE(list.contains(QDir(m_arc).absoluteFilePath("empty") + "/"));
    EXPECT_TRUE(list.contains(QFileInfo(file("1111-1111-11111-01-0000000001", "r.xml")).absoluteFilePath()));
    const QString zip = m_dir.filePath("backup.zip");
    WriteArchiveBackup(zip, list);
    const auto names = Platform::Zip::ZipReader::openFile(zip).names();
    EXPECT_TRUE(names.contains(QFileInfo(file("1111-1111-11111-01-0000000001", "r.xml")).absoluteFilePath()));

    QTemporaryDir other;
    const QString arc = other.filePath("ARC");
    // A file already there is kept as it is.
    put(arc + "/1111-1111-11111-01-0000000001/r.xml", "mine");
    QStringList written;
    ASSERT_EQ(RestoreArchiveBackup(zip, arc, [&](const QString &n) { written << n; }), RestoreResult::Done);
    EXPECT_EQ(get(arc + "/1111-1111-11111-01-0000000001/r.xml"), "mine");
    EXPECT_EQ(get(arc + "/1111-1111-11111-01-0000000001/r.ef4"), "x");
    EXPECT_TRUE(written.contains("r.ef4"));
    EXPECT_FALSE(written.contains("r.xml"));
    for (const ArchiveRow &r : LoadArchiveRows(arc, "xml", "p7e"))
        EXPECT_EQ(r[ColDatabase], StateRestored) << r[ColId].toStdString();
    EXPECT_EQ(LoadArchiveRows(arc, "xml", "p7e").size(), 4u); // the empty folder had no file
    EXPECT_EQ(LoadArchiveRows(arc, "xml", "p7e")[0][ColDatabase], StateRestored);
}

TEST(SentArchive, RestoreRefusesForeignAndClimbingEntriesKeepingWhatCameBefore) {
    QTemporaryDir dir;
    const QString arc = dir.filePath("home/ARC");
    const auto backup = [&](const QList<std::pair<QString, QByteArray>> &entries) {
        const QString zip = dir.filePath("b.zip");
        Platform::Zip::ZipWriter w(zip);
        for (const auto &[name, bytes] : entries)
            w.addBytes(name, bytes);
        w.commit();
        return zip;
    };
    struct Case {
        const char *entry;
        RestoreResult result;
    } cases[] = {
        {"/u/ARC/../../escaped.txt", RestoreResult::Foreign},
        {"/u/ARC/id/../../escaped.txt", RestoreResult::Foreign},
        {"/u/no-archive/id/x.txt", RestoreResult::Foreign},
        {"u/ARC/id/relative.txt", RestoreResult::Foreign},
        {"/u/ARC/id/noextension", RestoreResult::Damaged},
        {"C:\\Users\\u\\AppData\\KRV\\DOZ\\F4\\ARC\\win\\w.txt", RestoreResult::Done},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const QString zip = backup({{"/u/ARC/first/a.txt", "a"}, {QString::fromUtf8(c.entry), "evil"}, {"/u/ARC/last/z.txt", "z"}});
        EXPECT_EQ(RestoreArchiveBackup(zip, arc), c.result);
        EXPECT_EQ(get(arc + "/first/a.txt"), "a");
        EXPECT_EQ(QFileInfo::exists(arc + "/last/z.txt"), c.result == RestoreResult::Done);
        QDir(arc + "/last").removeRecursively();
    }
    EXPECT_EQ(get(arc + "/win/w.txt"), "evil");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("home/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(arc + "/id/noextension"));
    // An entry that inflates beyond the bound is not written and stops the restore.
    const QString big = backup({{"/u/ARC/big/a.xml", QByteArray(5000, 'a')}, {"/u/ARC/after/z.txt", "z"}});
    EXPECT_EQ(RestoreArchiveBackup(big, arc, nullptr, 4096), RestoreResult::Damaged);
    EXPECT_FALSE(QFileInfo::exists(arc + "/big/a.xml"));
    EXPECT_FALSE(QFileInfo::exists(arc + "/after/z.txt"));
    EXPECT_EQ(RestoreArchiveBackup(big, arc, nullptr, 5000), RestoreResult::Done);
    EXPECT_EQ(get(arc + "/big/a.xml"), QByteArray(5000, 'a'));
    put(dir.filePath("broken.zip"), "PK not a zip");
    EXPECT_EQ(RestoreArchiveBackup(dir.filePath("broken.zip"), arc), RestoreResult::Foreign);
}

TEST(SentArchive, ExtractingRefusesNamesThatClimbOut) {
    QTemporaryDir dir;
    {
        Platform::Zip::ZipWriter w(dir.filePath("r.zip"));
        w.addBytes("ok.txt", "ok");
        w.addBytes("../up.txt", "up");
        w.commit();
    }
    EXPECT_THROW(Platform::Zip::ExtractAll(Platform::Zip::ZipReader::openFile(dir.filePath("r.zip")), dir.filePath("out")),
                 Platform::Zip::ZipError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("up.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/ok.txt"))); // refused before anything is written
    EXPECT_THROW(Platform::Zip::ZipReader::fromBytes("damaged"), Platform::Zip::ZipError);
}

TEST(SentArchive, TheSentReportIsTheSignedContentWithTheExactDeclaration) {
    const QString report = "<F4REPORT><TITLE NAME=\"Ромашка\"/>" + QString(6000, u'ж') + "</F4REPORT>";
    const QByteArray content = Platform::Text::toCp1251(
        QString(u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n" + report + "\r\n<!-- хвост </F4REPORT> -->"));
    const QByteArray p7m = signedInPieces(content);
    // Stored in pieces: the report does not lie in the raw bytes in one run.
    ASSERT_FALSE(p7m.contains(Platform::Text::toCp1251(report)));
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><?F4FORM version=\"0.1\"?>";
    EXPECT_EQ(SentReportXml(p7m), decl + Platform::Text::toCp1251(report));

    const QString attributed = "<F4REPORT VERSION=\"1\"><TITLE/></F4REPORT>";
    EXPECT_EQ(SentReportXml(signedInPieces(Platform::Text::toCp1251(attributed))), decl + attributed.toLatin1());
    EXPECT_EQ(SentReportXml(signedInPieces("<F4REPORTS/>")), QByteArray());
    EXPECT_EQ(SentReportXml("not signed data"), QByteArray());
}

TEST(SentArchive, PagesDecodeByMarkMetaOrUtf8) {
    EXPECT_EQ(DecodeHtmlPage("\xEF\xBB\xBF<p>\xD0\x96</p>"), "<p>Ж</p>");
    EXPECT_EQ(DecodeHtmlPage(Platform::Text::toCp1251(u"<meta charset=\"windows-1251\"><p>ОШИБКА</p>")),
              "<meta charset=\"windows-1251\"><p>ОШИБКА</p>");
    EXPECT_EQ(DecodeHtmlPage(QString("<p>ОШИБКА</p>").toUtf8()), "<p>ОШИБКА</p>");
    EXPECT_EQ(DecodeHtmlPage(Platform::Text::toCp1251(u"<p>Квитанция</p>")), "<p>Квитанция</p>");
}

// The page of the window.
class ArchivePage : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        m_previousRoot = Platform::Settings::settingsRoot();
        Platform::Settings::setSettingsRoot(Testing::makeTempDir(m_settings));
        m_w = std::make_unique<TMainForm>(nullptr, QStringList{"velgor"});
        QDir(m_w->ArchiveRoot).removeRecursively();
        QDir().mkpath(m_w->ArchiveRoot);
        m_previousOpener = Core::setShellOpener([this](const QString &f) {
            m_opened << f;
            return QFileInfo::exists(f);
        });
    }
    void TearDown() override {
        Core::setShellOpener(m_previousOpener);
        QDir(m_w->ArchiveRoot).removeRecursively();
        m_w.reset();
        Platform::Settings::setSettingsRoot(m_previousRoot);
    }
    QString folder(const QString &id) const { return m_w->ArchiveRoot + "/ARC/" + id; }
    int rowOf(const QString &id) const {
        for (int r = 0; r < m_w->gRep->rowCount(); ++r)
            if (m_w->gRep->item(r, 0) && m_w->gRep->item(r, 0)->text() == id)
                return r;
        return -1;
    }
    void select(const QString &id) {
        const int r = rowOf(id);
        ASSERT_GE(r, 0) << id.toStdString();
        m_w->gRep->clearSelection();
        m_w->gRep->setCurrentCell(r, 0);
        m_w->gRep->selectRow(r);
    }

    QTemporaryDir m_settings;
    QString m_previousRoot;
    std::unique_ptr<TMainForm> m_w;
    Core::ShellOpener m_previousOpener;
    QStringList m_opened;
};

TEST_F(ArchivePage, DeletingAFolderWithASubFolderKeepsItsRow) {
    Testing::MessageRecorder messages;
    put(folder("1111-1111-1111-01-0000000001") + "/a.xml", "x");
    put(folder("1111-1111-1111-01-0000000001") + "/sub/b.txt", "x");
    put(folder("2222-2222-2222-02-0000000002") + "/a.xml", "x");
    m_w->ExPageControl1->setCurrentWidget(m_w->TabSheet3);
    ASSERT_EQ(m_w->gRep->rowCount(), 2);

    messages.answer(Platform::Ui::Id::No);
    select("2222-2222-2222-02-0000000002");
    m_w->acDelCurRec->trigger();
    EXPECT_TRUE(QFileInfo::exists(folder("2222-2222-2222-02-0000000002")));
    m_w->acDelCurRec->trigger();
    EXPECT_FALSE(QFileInfo::exists(folder("2222-2222-2222-02-0000000002")));
    ASSERT_EQ(m_w->gRep->rowCount(), 1);

    select("1111-1111-1111-01-0000000001");
    m_w->acDelCurRec->trigger();
    EXPECT_EQ(rowOf("1111-1111-1111-01-0000000001"), 0);
    EXPECT_FALSE(QFileInfo::exists(folder("1111-1111-1111-01-0000000001") + "/a.xml"));
    EXPECT_EQ(m_w->StatusPanel1->text(), "Не удалось удалить отчет. 1111-1111-1111-01-0000000001 ");
    EXPECT_EQ(messages.texts().count("Выполнить операцию удаления?"), 3);

    // The empty row of an empty archive deletes nothing.
    QDir(folder("1111-1111-1111-01-0000000001")).removeRecursively();
    m_w->LoadArchiveList();
    ASSERT_EQ(m_w->gRep->rowCount(), 1);
    put(m_w->ArchiveRoot + "/ARC/../keep.txt", "x");
    m_w->gRep->setCurrentCell(0, 0);
    m_w->acDelCurRec->trigger();
    EXPECT_TRUE(QFileInfo::exists(m_w->ArchiveRoot + "/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(m_w->ArchiveRoot + "/ARC"));
}

TEST_F(ArchivePage, SortItemsMarkOneAndThePageSortsByEveryMarked) {
    EXPECT_FALSE(m_w->ItAsc_IdFile->isChecked());
    EXPECT_TRUE(m_w->ItAsc_BeginFile->isChecked());
    EXPECT_TRUE(m_w->ItAsc_DateSend->isChecked());
    EXPECT_TRUE(m_w->ItAsc_Status->isChecked());
    EXPECT_FALSE(m_w->ItAsc_Type->isVisible());
    put(folder("1111-1111-1111-01-0000000003") + "/b.xml", "x");
    put(folder("1111-1111-1111-01-0000000001") + "/c.xml", "x");
    put(folder("1111-1111-1111-01-0000000002") + "/a.xml", "x");
    m_w->ItAsc_IdFile->trigger();
    EXPECT_TRUE(m_w->ItAsc_IdFile->isChecked());
    EXPECT_FALSE(m_w->ItAsc_BeginFile->isChecked());
    EXPECT_FALSE(m_w->ItAsc_Status->isChecked());
    EXPECT_EQ(rowOf("1111-1111-1111-01-0000000001"), 0);
    EXPECT_EQ(rowOf("1111-1111-1111-01-0000000003"), 2);
    m_w->ItAsc_BeginFile->trigger();
    EXPECT_FALSE(m_w->ItAsc_IdFile->isChecked());
    m_w->ExPageControl1->setCurrentWidget(m_w->TabSheet3);
    EXPECT_EQ(rowOf("1111-1111-1111-01-0000000002"), 0); // a.xml
    EXPECT_EQ(rowOf("1111-1111-1111-01-0000000001"), 2); // c.xml
}

TEST_F(ArchivePage, BackupAndRestoreFromTheBackupFolderOnly) {
    Testing::MessageRecorder messages;
    m_w->ArcRec_Arc->trigger();
    EXPECT_EQ(messages.texts().last(), "Нет Файлов для архивации!");
    put(folder("1111-1111-1111-01-0000000001") + "/a.xml", "x");
    m_w->ArcRec_Arc->trigger();
    EXPECT_EQ(messages.texts().last(), "Архивация завершена!");
    EXPECT_TRUE(messages.texts()[2].endsWith("будет изменено.\n\rВыполнить операцию резервного копирования?"));
    const QStringList zips = QDir(m_w->ArchiveRoot).entryList({"*.zip"});
    ASSERT_EQ(zips.size(), 1);
    const QString backup = m_w->ArchiveRoot + "/" + zips[0];
    QDir(folder("1111-1111-1111-01-0000000001")).removeRecursively();

    QTemporaryDir elsewhere;
    QFile::copy(backup, elsewhere.filePath("copy.zip"));
    QStringList chosen{elsewhere.filePath("copy.zip"), backup};
    QStringList folders;
    m_w->chooseBackup = [&](const QString &folder, const QString &) {
        folders << folder;
        return chosen.takeFirst();
    };
    const qsizetype before = messages.shown().size();
    m_w->ArcRec_Res->trigger();
    EXPECT_EQ(folders.size(), 2); // the copy from elsewhere started the command over
    EXPECT_EQ(QFileInfo(folders[0]).canonicalFilePath(), QFileInfo(m_w->ArchiveRoot).canonicalFilePath());
    EXPECT_EQ(messages.texts().mid(before).count(
                  "При восстановлении данных дата и время файлов, которых нет в таблице, будет изменено.\n\rВыполнить "
                  "операцию восстановления данных?"),
              2);
    EXPECT_EQ(messages.texts().last(), "Восстановление данных прошло успешно!");
    EXPECT_EQ(get(folder("1111-1111-1111-01-0000000001") + "/a.xml"), "x");
    EXPECT_EQ(m_w->gRep->item(0, ColDatabase)->text(), StateRestored);
}

TEST_F(ArchivePage, TheAcceptedReportOfAForm4RowIsCutFromItsReceipt) {
    const QString id = "1111-1111-11111-01-0000000001";
    put(folder(id) + "/r.ef4", "x");
    const QString report = "<F4REPORT><TITLE NAME=\"Ромашка\"/></F4REPORT>";
    {
        Platform::Zip::ZipWriter w(folder(id) + "/" + id + ".zip");
        w.addBytes(id + ".p7m", signedInPieces(Platform::Text::toCp1251(report)));
        w.commit();
    }
    m_w->LoadArchiveList();
    select(id);
    EXPECT_TRUE(m_w->acShowFinalXml->isEnabled());
    m_w->acShowFinalXml->trigger();
    EXPECT_EQ(get(folder(id) + "/" + id + ".xml"),
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?><?F4FORM version=\"0.1\"?>" + Platform::Text::toCp1251(report));
    EXPECT_EQ(m_opened, QStringList{folder(id) + "/" + id + ".xml"});

    // Another row's zip is extracted as it stands; a name that climbs out is refused.
    const QString other = "2222-2222-2222-02-0000000002";
    put(folder(other) + "/r.esl", "x");
    {
        Platform::Zip::ZipWriter w(folder(other) + "/" + other + ".zip");
        w.addBytes(other + ".xml", "<ROWSET/>");
        w.addBytes("../../evil.xml", "evil");
        w.commit();
    }
    m_w->LoadArchiveList();
    select(other);
    Testing::MessageRecorder messages;
    m_w->acShowFinalXml->trigger();
    EXPECT_FALSE(QFileInfo::exists(m_w->ArchiveRoot + "/evil.xml"));
    EXPECT_FALSE(QFileInfo::exists(folder(other) + "/" + other + ".xml"));
    EXPECT_EQ(messages.texts(), QStringList{"Файл не найден."});
}

} // namespace
