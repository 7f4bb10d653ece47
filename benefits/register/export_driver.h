#pragma once

#include "register_writer.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace Benefits::Register {

// The export driver of the benefit register: asks for the file, runs the version's writer and
// turns its outcome into a result (1 written, 2 no file chosen, 3 nothing written) and messages.
// One object per command. Every change an export makes in the database (the batch number handed
// out, the cases' batch numbers and statuses) is kept only when the file was written.
class TDMXMLHL {
public:
    struct Hooks {
        // The save dialog: proposed file name and initial folder in, chosen path out (empty: cancel).
        std::function<QString(const QString &proposed, const QString &folder)> saveDialog;
        // ShowMessageBox(text, caption) with the information icon.
        std::function<void(const QString &, const QString &)> message;
        // The hourglass while the writer runs.
        std::function<void(bool busy)> busy;
    };

    // currentCase: the journal's current case (DOC_DT1, DOP_NUM, REG_NUM and the author texts).
    TDMXMLHL(WriterEnvironment env, QString &exportFileName, QString appPath, int reportYear, Hooks hooks);

    int ExportList();
    // The single-case export of the case being edited; it writes nothing.
    int ExportCase(const QVariantMap &editCase, QStringList *editErrors);
    QString ChooseFileName(const QString &name, int year, const QString &dateText);

    // The proposed file name without its extension.
    QString HLExportFileBase;
    // Whether this export wrote the file at the export file name (a file chosen to be overwritten
    // and left alone is not).
    bool wroteFile() const { return m_wrote; }

private:
    QString numberOf(const QVariantMap &row) const;

    WriterEnvironment m_env;
    QString &m_exportFileName;
    QString m_appPath;
    int m_reportYear;
    Hooks m_hooks;
    bool m_wrote = false;
};

} // namespace Benefits::Register
