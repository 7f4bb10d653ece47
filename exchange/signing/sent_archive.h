#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The archive of sent files without the window: one folder per upload id under ArchiveRoot/ARC,
// the rows the list shows, the receipt's states, the backup and restore of the whole archive.
namespace Exchange::Signing {

// Columns of the list of sent files.
enum ArchiveColumn {
    ColId,       // "Идентификатор файла"
    ColSource,   // "Исходный файл"
    ColInsurer,  // "Страхователь"
    ColOrg,      // "Организация"
    ColDate,     // "Дата отправки"
    ColState,    // "Состояние"
    ColType,     // "Тип"
    ColDatabase, // "База данных"
    ArchiveColumnCount
};

const QStringList &ArchiveHeaders();

inline const QString StateProcessing = QStringLiteral("Обрабатывается.");
inline const QString StateAccepted = QStringLiteral("Успешно обработан.");
inline const QString StateErrors = QStringLiteral("Обнаружены ошибки.");
inline const QString StateRestored = QStringLiteral("Восстановлен.");
inline const QString DepositoryFile = QStringLiteral("Depository.dep");

using ArchiveRow = QStringList; // ArchiveColumnCount cells

// The insurer named in a report, registry or sick-leave file by its root element; empty when the
// file is missing, no XML or lacks the element. Reads only as far as the element it needs.
QString ReadReportHeader(const QString &FileName);

// One row per entry of Arc (ArchiveRoot + "/ARC"), in the order the file system gives them.
std::vector<ArchiveRow> LoadArchiveRows(const QString &Arc, const QString &SrcExt, const QString &KvitExt);

// "dd-mm-yyyy hh:nn" cells compared as date-times, earlier first; a cell that is no date comes
// before every dated one. Negative, zero or positive.
int CompareDateCells(const QString &A, const QString &B);
// Locale-aware and blind to case, as the list's sorted strings compare.
int CompareTextCells(const QString &A, const QString &B);
// Sorts rows by one column, ascending, keeping the order of equal rows.
using CellCompare = std::function<int(const QString &, const QString &)>;
void SortRows(std::vector<ArchiveRow> &Rows, int Column, const CellCompare &Compare = nullptr);

// Every file below Folder (any depth) whose name matches Mask, and every sub-folder with a
// trailing "/", with full paths. Progress runs between folders (the window repaints).
void ListFilesRecursive(const QString &Folder, const QString &Mask, QStringList &List,
                        const std::function<void()> &Progress = nullptr);
// "Depository.dep" in Folder := one line with the time "dd_mm_yyyy_hh_nn_ss". False on failure.
bool WriteDepositoryStamp(const QString &Folder, const QDateTime &Now = QDateTime::currentDateTime());

// The backup archive's file: ArchiveRoot + "/" + the time's name when ArchiveRoot holds "F4",
// otherwise the name follows ArchiveRoot directly (beside the mode folder).
QString BackupFolder(const QString &ArchiveRoot);
QString BackupFileName(const QString &ArchiveRoot, const QDateTime &Now = QDateTime::currentDateTime());

// Writes every listed file (not the folders) into a new zip at ZipFile, each entry named by the
// file's full path with "/" steps. Progress gets each file before it is added. Raises
// Platform::Zip::ZipError.
void WriteArchiveBackup(const QString &ZipFile, const QStringList &Files,
                        const std::function<void(const QString &)> &Progress = nullptr);

enum class RestoreResult { Done, Foreign /* error A */, Damaged /* error B */ };
// Restores a backup into Arc: each entry's name must be absolute (a drive "X:\" or a leading "/")
// and hold an ARC step; its target is Arc + the part after the last one, which must not climb out.
// A file already there is kept; a written one gets the stamp in its folder. Stops at the first
// error; files written before it stay. Progress gets each written entry's file name. Each entry
// is streamed to its file, never read whole, and one beyond MaxEntrySize is damaged.
// The largest file a restore writes; a larger entry stops it as damaged.
inline constexpr qint64 MaxRestoredEntrySize = 256ll * 1024 * 1024;
RestoreResult RestoreArchiveBackup(const QString &ZipFile, const QString &Arc,
                                   const std::function<void(const QString &)> &Progress = nullptr,
                                   qint64 MaxEntrySize = MaxRestoredEntrySize);

// The upload id pattern, matched anywhere in the text.
bool MatchesUploadIdPattern(const QString &Id);

// What an answer of the fund is by its STATE_ID: the gateway answers with a receipt at 2 and an
// error ticket at 10, 11, 21; the upload service of form 4 with a receipt at 4, 31 and an error
// ticket at -11, 11, 21, 41; anything else is no answer yet.
enum class AnswerKind { Pending, Receipt, ErrorTicket };
AnswerKind ClassifyAnswer(bool UploadService, qint64 StateId);

// The signed report of a form 4 receipt: the content of the signed data in P7m (read, not
// verified), the part from the report's start tag (with or without attributes) to the end of its
// first end tag, after the declaration "<?xml version="1.0" encoding="windows-1251"?><?F4FORM
// version="0.1"?>" in windows-1251. Empty when the bytes are no signed data or hold no report.
QByteArray SentReportXml(const QByteArray &P7m);

// A page of the fund (a receipt's page, an error ticket) as text: by its byte order mark, else by
// the charset its meta names, else as UTF-8 when the bytes are valid UTF-8, else as windows-1251.
QString DecodeHtmlPage(const QByteArray &Bytes);

// Writes the bytes to the file, replacing it only once all of them are written. False on failure.
bool SaveBytesToFile(const QByteArray &Bytes, const QString &FileName);
inline bool SaveTicketBytes(const QByteArray &Bytes, const QString &FileName) { return SaveBytesToFile(Bytes, FileName); }

// The name with its last extension replaced by Ext ("." first, or empty).
QString ChangeFileExt(const QString &Name, const QString &Ext);

} // namespace Exchange::Signing
