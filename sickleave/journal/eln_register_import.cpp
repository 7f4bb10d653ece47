// The journal's import of register files: "Загрузить ЛН из XML файла".
#include "journal_window.h"

#include "eln_register_lines.h"

#include <benefits/import/register_check.h>
#include <benefits/import/temp1_store.h>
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
#include <QFile>
#include <QFileDialog>

#include <memory>

namespace SickLeave {

namespace {

namespace Mb = Platform::Ui::Mb;
using Benefits::Import::Temp1Step;

const QString kCaption = QStringLiteral("Внимание");
const QString kAttention = QStringLiteral(" Внимание");

void inform(const QString &text, const QString &caption = kCaption) {
    Platform::Ui::ShowMessageBox(text, caption, Mb::IconInformation);
}

// The insert as the user reads it, the line in place of its parameter.
QString insertText(const QString &line) {
    return QString::fromUtf16(Benefits::Import::Temp1InsertSql).replace(u'?', u'\'' + line + u'\'');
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
    Outcome = 0;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Platform::Db::Error(QStringLiteral("Не удалось открыть файл ") + FileName);
    const QByteArray bytes = file.readAll();
    file.close();
    // A file without any text is an empty document; anything else goes through the safe reader.
    std::unique_ptr<Platform::Xml::XmlNode> XMLReader;
    if (!bytes.trimmed().isEmpty())
        XMLReader = Platform::Xml::readXml(bytes);
    if (!CheckRegisterXML(XMLReader.get()))
        return;
    const QStringList lines = ElnRegisterLines(*XMLReader);
    XMLReader.reset();

    // TEMP1 is cleared, filled and turned into cases under one savepoint: a line that cannot be
    // stored or a failing procedure leaves the database as it was, and the procedure never runs
    // on part of a register.
    Benefits::Import::Temp1Options options;
    options.insertKind = Platform::Db::StatementKind::Query;
    options.savepointName = QStringLiteral("ELN_REGISTER_IMPORT");
    const Benefits::Import::Temp1Outcome run = Benefits::Import::storeAndRunTemp1(m_dm.Transact, lines, options);
    switch (run.step) {
    case Temp1Step::Done:
        Outcome = -500;
        break;
    case Temp1Step::ClearFailed:
        inform(QStringLiteral("Ошибка при удалении временной таблицы!"));
        break;
    case Temp1Step::StoreFailed:
        inform(QStringLiteral("Ошибка при записи в TEMP1!\r\nТекст запроса \r\n------------\r\n")
               + insertText(lines.value(run.failedLine)));
        break;
    case Temp1Step::ProcedureFailed:
        if (!run.errorShown)
            inform(QStringLiteral("Ошибка :") + run.error
                   + QStringLiteral("\r\nОшибка обработки данных [процедура PR_INSERT_TEMP1]!"));
        inform(QStringLiteral("Ошибка при загрузке данных!"));
        Outcome = -1;
        break;
    case Temp1Step::CommitFailed:
        // As a failing retaining commit is shown everywhere; the import has been rolled back.
        inform(run.error + u'"', kAttention);
        break;
    case Temp1Step::OtherFailed:
        if (!run.errorShown)
            throw Platform::Db::Error(run.error);
        break;
    }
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
