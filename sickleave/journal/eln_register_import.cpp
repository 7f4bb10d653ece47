// The journal's import of register files: "Загрузить ЛН из XML файла".
#include "journal_window.h"

#include "eln_register_lines.h"

#include <benefits/import/register_check.h>
#include <benefits/import/register_import.h>
#include <benefits/journal/export_errors_window.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/wait_cursor.h>
#include <platform/xml/reader.h>

#include <QApplication>
#include <QFileDialog>

namespace SickLeave {

namespace {

namespace Mb = Platform::Ui::Mb;

const QString kCaption = QStringLiteral("Внимание");
const QString kAttention = QStringLiteral(" Внимание");

void inform(const QString &text, const QString &caption = kCaption) {
    Platform::Ui::ShowMessageBox(text, caption, Mb::IconInformation);
}

} // namespace

void TfrmELNJournal::actImpXMLExecute() {
    QString file;
    if (chooseImportFile) {
        file = chooseImportFile();
    } else {
        QFileDialog oDlg(this, QString(), Core::AppPath + QStringLiteral("/Data"),
                         QStringLiteral("Файлы данных ЛН (*.xml)"));
        oDlg.setFileMode(QFileDialog::ExistingFile);
        if (oDlg.exec() == QDialog::Accepted && !oDlg.selectedFiles().isEmpty())
            file = oDlg.selectedFiles().constFirst();
    }
    if (file.isEmpty())
        return;

    int outcome = 0;
    QString failure;
    bool failed = false;
    {
        Platform::Ui::WaitCursor cursor;
        try {
            ImportRegisterXML(file, outcome);
        } catch (const Platform::Db::AlreadyShownError &) {
            outcome = 0;
        } catch (const Platform::Db::AbortError &) {
            outcome = 0;
        } catch (const std::exception &e) {
            // Every error of this program carries its text for the user as UTF-8.
            failure = QString::fromUtf8(e.what());
            failed = true;
            outcome = 0;
        }
    }
    if (failed)
        inform(QStringLiteral("Ошибка :\r\n") + Core::LastDBError + QStringLiteral("\r\n\r\n") + failure
                   + QStringLiteral("\r\nОтмена загрузки XML файла."),
               kAttention);
    if (outcome == -1)
        return;
    const Platform::Db::DataSet &ds = m_dm.dsELNJournal;
    reopenList(ds.isActive() && !ds.isEmpty() ? ds.FieldByName(QStringLiteral("ID")).value() : QVariant());
    if (outcome == -500)
        inform(QStringLiteral("Загрузка успешно завершена!"));
    Platform::Ui::TryCommit(m_dm.Transact, false);
    QApplication::processEvents();
}

void TfrmELNJournal::ImportRegisterXML(const QString &FileName, int &Outcome) {
    // The benefit journal's import, over the lines of this journal's files: read through the safe
    // reader, checked, every line built before TEMP1 is cleared, filled and turned into cases
    // under one savepoint, so a line that cannot be stored or a failing procedure leaves the
    // database as it was and the procedure never runs on part of a register.
    Benefits::Import::RegisterImportHooks hooks;
    hooks.check = [this](const Platform::Xml::XmlNode *root) { return CheckRegisterXML(root); };
    hooks.message = [](const QString &text) { inform(text); };
    hooks.lines = &ElnRegisterLines;
    bool loadError = false;
    Outcome = Benefits::Import::ImportRegisterFile(m_dm.Transact, FileName, hooks, loadError);
}

bool TfrmELNJournal::CheckRegisterXML(const Platform::Xml::XmlNode *document) {
    if (!document) {
        inform(QStringLiteral("Данных не найдено."), kAttention);
        return false;
    }
    // Every rule of the table, REASON_EMPL's last row included.
    const QString findings =
        Benefits::Import::RegisterFileFindings(*document, Benefits::Import::RegisterFieldRuleCount);
    if (findings.isEmpty())
        return true;
    Benefits::ShowExportErrors(findings);
    return false;
}

} // namespace SickLeave
