/*
 * Replaces the whole address classifier in the database with the contents of three DBF files:
 * regions, streets and houses. The loader must be opened first: open finds the two sibling files,
 * refuses an unsuitable region file and settles one code page for all three readers. run then
 * clears the tables and passes the files in turn to loadFile, which cuts each code into its parts
 * and inserts the record into one of ADDR1 to ADDR6. Deletes and inserts share one transaction, so
 * a stop or an error that ends the run rolls back to the old classifier, while a single refused
 * insert is merely reported.
 */
#include "kladr_loader.h"

#include <platform/db/attachment.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/text/delphi_text.h>

#include <QDir>
#include <QFileInfo>

#include <array>
#include <memory>

namespace Refbooks::Address {

using namespace Platform::Db;
using Platform::Dbf::DbfError;
using Platform::Dbf::DbfReader;
using Platform::Text::CodePage;
using Platform::Text::DelphiTrim;

namespace {

// Tells loadFile how to find the table: houses go to ADDR6 and streets to ADDR5, while a region
// file record goes to one of ADDR1 to ADDR4 by its code.
enum Kind { Regions = 0, Streets = 1, Houses = 2 };

// Successful inserts between two looks at the stop flag besides the one after every record. No
// commit here: the whole load is one transaction.
constexpr int kBatch = 100;

// Indexed by table number minus one. loadFile binds by position, so the order of the values here
// and the order of its setParamAt calls must change together.
const char *const kInsert[6] = {
    "insert into ADDR1 (KODREG, KODRAI, KODTOW, KODNAS, VER, NAME, SOCR, PINDEX, GNI) "
    "values (:KODREG, :KODRAI, :KODTOW, :KODNAS, :VER, :NAME, :SOCR, :PINDEX, :GNI)",
    "insert into ADDR2 (KODREG, KODRAI, KODTOW, KODNAS, VER, NAME, SOCR, PINDEX, GNI) "
    "values (:KODREG, :KODRAI, :KODTOW, :KODNAS, :VER, :NAME, :SOCR, :PINDEX, :GNI)",
    "insert into ADDR3 (KODREG, KODRAI, KODTOW, KODNAS, VER, NAME, SOCR, PINDEX, GNI) "
    "values (:KODREG, :KODRAI, :KODTOW, :KODNAS, :VER, :NAME, :SOCR, :PINDEX, :GNI)",
    "insert into ADDR4 (KODREG, KODRAI, KODTOW, KODNAS, VER, NAME, SOCR, PINDEX, GNI) "
    "values (:KODREG, :KODRAI, :KODTOW, :KODNAS, :VER, :NAME, :SOCR, :PINDEX, :GNI)",
    "insert into ADDR5 (KODREG, KODRAI, KODTOW, KODNAS, KODULI, VER, NAME, SOCR, PINDEX, GNI) "
    "values (:KODREG, :KODRAI, :KODTOW, :KODNAS, :KODULI, :VER, :NAME, :SOCR, :PINDEX, :GNI)",
    "insert into ADDR6 (KODREG, KODRAI, KODTOW, KODNAS, KODULI, KODDOM, NAME, SOCR, PINDEX, GNI) "
    "values (:KODREG, :KODRAI, :KODTOW, :KODNAS, :KODULI, :KODDOM, :NAME, :SOCR, :PINDEX, :GNI)",
};

struct Columns {
    int code, name, socr, index, gni;
};

// Looks the columns up by name, since their positions may differ between files, and throws on the
// first one missing.
Columns columnsOf(const DbfReader &r) {
    const auto need = [&r](const char *name) {
        const int i = r.fieldIndex(QString::fromLatin1(name));
        if (i < 0)
            throw DbfError(QStringLiteral("В файле %1 нет поля %2.").arg(r.fileName(), QString::fromLatin1(name)));
        return i;
    };
    return {need("CODE"), need("NAME"), need("SOCR"), need("INDEX"), need("GNINMB")};
}

// The range runs from А (U+0410) to я (U+044F); Ё and ё lie outside it.
bool isCyrillicLetter(QChar c) { return c.unicode() >= 0x0410 && c.unicode() <= 0x044F; }

} // namespace

namespace {

// The file of this name in dir whatever the case of its letters (the distribution ships
// STREET.DBF, copies often have street.dbf); the name as given when there is none.
QString findIgnoringCase(const QString &dir, const QString &name) {
    const QString exact = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + entry;
    }
    return exact;
}

// Region codes have 13 characters (11 without the actuality digits), street codes 17 and house
// codes 19: a CODE field this long or longer is no region file's.
constexpr int kStreetCodeLength = 15;

} // namespace

// Derives the street and house files from the directory of the region file. KLADRW.DBF, in any
// letter case, selects the pair streetw.dbf and domaw.dbf; another name selects street.dbf and
// doma.dbf. Existence is left for open to check.
KladrFiles kladrFilesFor(const QString &regionFile) {
    const QFileInfo info(regionFile);
    const bool w = info.fileName().toUpper() == QStringLiteral("KLADRW.DBF");
    const QString dir = info.path();
    return {regionFile, findIgnoringCase(dir, w ? QStringLiteral("streetw.dbf") : QStringLiteral("street.dbf")),
            findIgnoringCase(dir, w ? QStringLiteral("domaw.dbf") : QStringLiteral("doma.dbf"))};
}

// Gives the table number, 1 to 4, from the count of trailing zeros, or 0 for an empty code. A
// 13-character code first loses its two actuality digits, which would otherwise hide the zeros.
// "5000100000000" is judged as "50001000000": six zeros, so level 2. "50000001000" has three and
// gives 3. The limits are lower bounds because a part may itself end in zeros: "50010000000" has
// seven and is still level 2.
int kladrCodeLevel(const QString &code) {
    if (code.isEmpty())
        return 0;
    const QStringView judged = code.size() == 13 ? QStringView(code).left(11) : QStringView(code);
    int n = 0;
    for (qsizetype i = judged.size() - 1; i >= 0 && judged[i] == QLatin1Char('0'); --i)
        ++n;
    if (n >= 9)
        return 1;
    if (n >= 6)
        return 2;
    if (n >= 3)
        return 3;
    return 4;
}

// Reads the last two characters as a number: "7700000000051" gives 51. An empty code gives -1 with
// *ok still true, so callers have to deal with emptiness themselves.
int kladrActuality(const QString &code, bool *ok) {
    *ok = true;
    if (code.isEmpty())
        return -1;
    const QStringView last = QStringView(code).right(2);
    // Checked by hand because toInt would also accept a sign, as in "+1".
    for (QChar c : last)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            *ok = false;
            return 0;
        }
    return last.toInt();
}

// Decodes a name as CP866 and looks at its first letter. The capital А is byte 0x80 in CP866 but
// 0xC0 in Windows-1251, and 0xC0 read as CP866 is a box-drawing character, which is not a Cyrillic
// letter. The reader gets its former code page back and stands at the start again. With no NAME
// field or no filled name the answer is false.
bool looksLikeWindows1251(DbfReader &reader) {
    const int name = reader.fieldIndex(QStringLiteral("NAME"));
    const CodePage was = reader.codePage();
    reader.setCodePage(CodePage::Cp866);
    reader.rewind();
    bool w1251 = false;
    // The first record is the one to judge; only when its name is empty is a later one looked at.
    while (name >= 0 && reader.next()) {
        const QString text = DelphiTrim(reader.text(name));
        if (text.isEmpty())
            continue;
        w1251 = !isCyrillicLetter(text[0]);
        break;
    }
    reader.setCodePage(was);
    reader.rewind();
    return w1251;
}

KladrLoader::KladrLoader(Attachment &attachment) : m_attachment(&attachment) {}

KladrLoader::~KladrLoader() { close(); }

// Opens all three files or none: any failure closes whatever was already open, and run then
// refuses to start. The region file is checked before its code page is judged, and that page is
// applied to the street and house files too.
void KladrLoader::open(const QString &regionFile) {
    close();
    m_files = kladrFilesFor(regionFile);
    if (!QFileInfo::exists(m_files.street))
        throw Error(QStringLiteral("В выбранном каталоге не найден файл с классификатором улиц - ") +
                    QDir::toNativeSeparators(m_files.street) + QStringLiteral("!"));
    if (!QFileInfo::exists(m_files.house))
        throw Error(QStringLiteral("В выбранном каталоге не найден файл с классификатором домов - ") +
                    QDir::toNativeSeparators(m_files.house) + QStringLiteral("!"));
    try {
        m_region.open(m_files.region);
        checkRegionFile();
        m_page = looksLikeWindows1251(m_region) ? CodePage::Windows1251 : CodePage::Cp866;
        m_street.open(m_files.street);
        m_house.open(m_files.house);
        for (DbfReader *r : {&m_region, &m_street, &m_house}) {
            // Called just for its exception, so that a missing column is found here and not after
            // run has begun deleting.
            columnsOf(*r);
            r->setCodePage(m_page);
        }
    } catch (...) {
        close();
        throw;
    }
}

void KladrLoader::checkRegionFile() {
    // Loading replaces the whole classifier, so a file that cannot be the region file is refused
    // here, before the run deletes anything.
    const QString name = QDir::toNativeSeparators(m_files.region);
    // A file without a CODE field passes this test and is refused by columnsOf in open.
    const int code = m_region.fieldIndex(QStringLiteral("CODE"));
    if (code >= 0 && m_region.fields()[size_t(code)].length >= kStreetCodeLength)
        throw Error(QStringLiteral("Файл %1 не является классификатором регионов (KLADR.DBF): коды в нём из %2 знаков, "
                                   "как у классификатора улиц или домов. Выберите файл KLADR.DBF.")
                        .arg(name)
                        .arg(m_region.fields()[size_t(code)].length));
    // Rewinding on both sides makes the test look at the first record and leaves the reader at the
    // start.
    m_region.rewind();
    const bool any = m_region.next();
    m_region.rewind();
    if (!any)
        throw Error(QStringLiteral("В файле классификатора регионов %1 нет ни одной записи.").arg(name));
}

void KladrLoader::close() {
    m_region.close();
    m_street.close();
    m_house.close();
}

// State shared by the loadFile calls of one run. The statements belong to the transaction, a local
// of run, so the phase is reset before that transaction is committed or rolled back.
struct KladrLoader::Phase {
    Transaction *transaction;
    std::array<std::unique_ptr<Statement>, 6> inserts;
    int sinceBatch = 0;
};

// Returns Done, Stopped or Failed; *error is written only for Failed. Done does not mean that
// every record went in, since refused inserts are reported through progress and do not fail the
// run.
KladrLoader::Result KladrLoader::run(LoadProgress &progress, QString *error) {
    TransactionParams params;
    // A lock held by another user's transaction gives an error at once instead of hanging the
    // load.
    params.wait = false;
    params.isolation = TransactionParams::Isolation::Concurrency;
    Transaction tr(*m_attachment, params);
    try {
        if (!m_region.isOpen())
            throw Error(QStringLiteral("Файлы классификатора не открыты."));
        progress.Init(0, 1, QStringLiteral("Очистка классификаторов адресной базы"), 0);
        for (int t = 1; t <= 6; ++t) {
            Statement(tr, QStringLiteral("delete from ADDR%1").arg(t)).execute();
            progress.Init(0, m_region.recordCount(), QStringLiteral("Addr%1 очищен").arg(t), 0);
        }
        Statement(tr, QStringLiteral("delete from ADDR_LOAD")).execute();

        m_phase = std::make_unique<Phase>();
        m_phase->transaction = &tr;
        // Each insert is prepared once and executed again for every record of its table.
        for (int t = 0; t < 6; ++t) {
            m_phase->inserts[size_t(t)] = std::make_unique<Statement>(tr, QString::fromLatin1(kInsert[t]));
            m_phase->inserts[size_t(t)]->prepare();
        }
        bool stopped = false;
        progress.Init(0, m_region.recordCount(), QStringLiteral("Старт обновления классификаторов адресной базы"), 0);
        loadFile(m_region, Regions, progress, &stopped);
        if (!stopped) {
            progress.Init(0, m_street.recordCount(), QStringLiteral("Старт обновления классификатора улиц адресной базы"), 0);
            loadFile(m_street, Streets, progress, &stopped);
        }
        if (!stopped) {
            progress.Init(0, m_house.recordCount(), QStringLiteral("Старт обновления классификатора домов адресной базы"), 0);
            loadFile(m_house, Houses, progress, &stopped);
        }
        // Frees the prepared statements while the transaction is still there, for the stopped and
        // the finished load alike.
        m_phase.reset();
        if (stopped) {
            tr.rollback();
            return Result::Stopped;
        }
        // The load date is the region file's own update date, not today's. When the file has no
        // valid one, ADDR_LOAD stays empty after the delete above.
        const QDate date = m_region.lastUpdate();
        if (date.isValid()) {
            Statement st(tr, QStringLiteral("insert into ADDR_LOAD (LOAD_DATE) values (:LOAD_DATE)"));
            st.setParam(QStringLiteral("LOAD_DATE"), date.toString(QStringLiteral("yyyy-MM-dd")));
            st.execute();
        }
        tr.commit();
        return Result::Done;
    } catch (const Error &e) {
        *error = e.message();
    } catch (const DbfError &e) {
        *error = e.message();
    }
    // An exception can arrive with the inserts still prepared, so they are released before the
    // rollback.
    m_phase.reset();
    if (tr.isActive()) {
        try {
            tr.rollback();
        } catch (const Error &) {
        }
    }
    return Result::Failed;
}

// Loads one file from its first record to its last. Setting *stopped means the user broke off and
// run must roll back; an exception ends the run as failed.
void KladrLoader::loadFile(DbfReader &reader, int kind, LoadProgress &progress, bool *stopped) {
    const Columns c = columnsOf(reader);
    int inserted = 0, failed = 0;
    reader.rewind();
    while (reader.next()) {
        const QString code = DelphiTrim(reader.text(c.code));
        bool skip = false;
        // The level doubles as the number of the target ADDR table.
        int level = kind == Houses ? 6 : 5;
        int actuality = 0;
        if (kind != Houses) {
            bool ok = true;
            actuality = kladrActuality(code, &ok);
            if (!ok)
                throw Error(QStringLiteral("Неверный признак актуальности в коде \"%1\" (файл %2)")
                                .arg(code, QDir::toNativeSeparators(reader.fileName())));
            // Records with actuality 51 or 99 are not loaded. This comes before the level is
            // worked out, so such a code goes no further.
            skip = actuality == 51 || actuality == 99;
            if (!skip && kind == Regions) {
                // An empty region code gets actuality -1 and so is not skipped; it reaches level 0
                // and ends the whole load.
                level = kladrCodeLevel(code);
                if (level == 0)
                    throw Error(QStringLiteral("Неопределён тип кода!"));
            }
        }
        if (!skip) {
            Statement &st = *m_phase->inserts[size_t(level - 1)];
            const QString name = DelphiTrim(reader.text(c.name));
            // p follows the placeholders of kInsert. The house code "7700000000001230004" splits
            // into 77, 000, 000, 000, street 0123 and house 0004. A code that is too short yields
            // empty parts, because mid does not fail past the end.
            int p = 0;
            st.setParamAt(p++, code.mid(0, 2));
            st.setParamAt(p++, code.mid(2, 3));
            st.setParamAt(p++, code.mid(5, 3));
            st.setParamAt(p++, code.mid(8, 3));
            if (level >= 5)
                st.setParamAt(p++, code.mid(11, 4));
            // ADDR6 has no VER column; the house number takes that position.
            if (level == 6)
                st.setParamAt(p++, code.mid(15, 4));
            else
                st.setParamAt(p++, actuality);
            st.setParamAt(p++, name);
            st.setParamAt(p++, DelphiTrim(reader.text(c.socr)));
            st.setParamAt(p++, DelphiTrim(reader.text(c.index)));
            st.setParamAt(p++, DelphiTrim(reader.text(c.gni)));
            bool ok = false;
            try {
                ok = st.execute();
            } catch (const Error &) {
                // The engine undid this one statement; the transaction goes on.
                ok = false;
            }
            if (ok) {
                ++inserted;
                // The counter lives in the phase, so it carries on from one file to the next.
                if (++m_phase->sinceBatch >= kBatch) {
                    m_phase->sinceBatch = 0;
                    if (progress.Stopped()) {
                        *stopped = true;
                        return;
                    }
                }
            } else {
                // A false result and an exception are treated alike: the record is named in the
                // log and the load goes on.
                ++failed;
                progress.AddLine(QStringLiteral("! Классификатор с именем ") + name + QStringLiteral(" и кодом ") + code +
                                     QStringLiteral(" не занесён в таблицу Addr") + QString::number(level),
                                 0);
            }
        }
        // Skipped and refused records advance the bar too, since its range is the file's full
        // record count.
        progress.StepBy(1);
        if (progress.Stopped()) {
            *stopped = true;
            return;
        }
    }
    // Reached only when the file was read to its end. Skipped records are in none of the totals:
    // of 10 records with 2 skipped and 1 refused, the log shows 8 processed, 7 inserted and 1 not.
    progress.AddLine(QStringLiteral("Обновление записей завершено"), 0);
    progress.AddLine(QStringLiteral("Всего обработанно ") + QString::number(inserted + failed) + QStringLiteral(" записей"), 0);
    progress.AddLine(QStringLiteral("из них занесено - ") + QString::number(inserted) + QStringLiteral(", не занесено - ") +
                         QString::number(failed),
                     0);
    progress.AddLine(QString(), 0);
}

} // namespace Refbooks::Address
