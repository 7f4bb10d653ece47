#pragma once

#include <platform/dbf/dbf_reader.h>

#include <QString>

#include <memory>

namespace Platform::Db {
class Attachment;
}

namespace Refbooks::Address {

// What the loader reports while it runs; the progress window implements it, tests and the
// benchmark give their own. Each call may process pending window events.
class LoadProgress {
public:
    virtual ~LoadProgress() = default;
    virtual void Init(int posBeg, int posEnd, const QString &status, int posCurrent) = 0;
    virtual void StepBy(int n) = 0;
    virtual void AddLine(const QString &text, int indent) = 0;
    virtual bool Stopped() const = 0;
};

// The three files of one classifier: regions (KLADR.DBF), streets and houses beside it. A region
// file named KLADRW.DBF (any case) goes with streetw.dbf and domaw.dbf, any other with street.dbf
// and doma.dbf; these are found in the folder whatever the case of their names (STREET.DBF).
struct KladrFiles {
    QString region;
    QString street;
    QString house;
};
KladrFiles kladrFilesFor(const QString &regionFile);

// The table level (1 region ... 4 settlement) of a region-file code, from the zeros at its end.
// A 13-character code ends in two actuality digits, which are not counted: its first 11
// characters are judged like an 11-character code. 0 for an empty code.
int kladrCodeLevel(const QString &code);

// The actuality number of a code (its last two characters): -1 for an empty code; *ok false
// when they are not digits.
int kladrActuality(const QString &code, bool *ok);

// Whether the classifier file's texts are windows-1251 rather than cp866: the first non-empty
// NAME of the file, read as cp866, does not begin with a Cyrillic letter. A file without any
// NAME text is taken as cp866. Leaves the reader before its first record.
bool looksLikeWindows1251(Platform::Dbf::DbfReader &reader);

// Replaces the content of the address database's six tables by the records of one classifier's
// files, in one write transaction on the given attachment: the old rows are deleted and the new
// ones inserted, and only a load that ran to its end is committed, so that a stop or a failure
// leaves the old classifier as it was. The date in the region file's header is stored as the
// classifier's date (GET_ADDRESS_DATE).
//
// Records whose actuality is 51 (moved) or 99 (gone) are left out of the region and street
// files; every house record is loaded. A record whose insert fails (a duplicate code, a value
// too long) is named in the protocol and the load goes on.
class KladrLoader {
public:
    enum class Result { Done = 1, Stopped = 2, Failed = 3 };

    explicit KladrLoader(Platform::Db::Attachment &attachment);
    ~KladrLoader();
    KladrLoader(const KladrLoader &) = delete;
    KladrLoader &operator=(const KladrLoader &) = delete;

    // Opens the three files and chooses their code page. Throws Platform::Db::Error with the
    // message for the user (a missing street or house file, a region file without records or one
    // with the long codes of a street or house file) or Platform::Dbf::DbfError (a file that is
    // no table, is cut short, or lacks a field the loader reads).
    void open(const QString &regionFile);
    void close();
    const KladrFiles &files() const { return m_files; }
    Platform::Text::CodePage codePage() const { return m_page; }

    // Runs the load. Failed gives the error's text in *error; the transaction is rolled back
    // for Stopped and Failed.
    Result run(LoadProgress &progress, QString *error);

private:
    struct Phase;
    void checkRegionFile();
    void loadFile(Platform::Dbf::DbfReader &reader, int kind, LoadProgress &progress, bool *stopped);

    Platform::Db::Attachment *m_attachment; // not owned
    KladrFiles m_files;
    Platform::Text::CodePage m_page = Platform::Text::CodePage::Cp866;
    Platform::Dbf::DbfReader m_region;
    Platform::Dbf::DbfReader m_street;
    Platform::Dbf::DbfReader m_house;
    std::unique_ptr<Phase> m_phase; // the statements of a run under way
};

} // namespace Refbooks::Address
