#include "form4a_export_dialog.h"

#include <report4xml/core/report_errors.h>
#include <report4xml/core/report_export.h>
#include <report4xml/dialog/report_export_dialog.h>
#include <platform/ui/message_box.h>
#include <platform/xml/writer.h>

#include <QGuiApplication>
#include <QWidget>

#include <exception>

namespace Report4Xml::Dialog {

namespace {

const QString kMissing = QStringLiteral("Файл не сформирован. Необходимо ввести обязательные поля");

struct Hourglass {
    bool on = false;
    void show() {
        if (!on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        on = true;
    }
    void hide() {
        if (on)
            QGuiApplication::restoreOverrideCursor();
        on = false;
    }
    ~Hourglass() { hide(); }
};

QString textOf(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

} // namespace

TDMXML_F4a::TDMXML_F4a(QObject *owner, Core::ISigningHandoff &handoff, Core::TXMLKRV2011F4a::ColumnValue value,
                       QStringList &errors)
    : QObject(owner), m_handoff(handoff), m_value(std::move(value)), m_errors(errors) {
    askPath = [this](const QString &proposedName, const QString &folder) {
        return askXmlSavePath(qobject_cast<QWidget *>(parent()), proposedName, folder);
    };
}

QString TDMXML_F4a::AskFileName(const QString &regNum, int year) {
    return askPath ? askPath(Core::f4aProposedFileName(regNum, year), Core::exportFolder()) : QString();
}

int TDMXML_F4a::ExportReport() {
    const QString dop = textOf(m_value(QStringLiteral("DOP_NUM")));
    const QString number = dop.isEmpty() ? textOf(m_value(QStringLiteral("REG_NUM"))) : dop;
    const QVariant yearValue = m_value(QStringLiteral("YEAR_NUM"));
    bool yearOk = yearValue.isValid() && !yearValue.isNull();
    const int year = yearOk ? yearValue.toInt(&yearOk) : 0;
    if (!yearOk) {
        // No older path may stay behind for signing.
        m_handoff.setExportFileName(QString());
        throw Core::ReportExportError(QStringLiteral("Не определен отчетный год."));
    }
    const QString path = AskFileName(number, year);
    m_handoff.setExportFileName(path);
    if (path.isEmpty())
        return int(Core::F4aExportResult::Cancelled);

    m_errors.clear();
    Hourglass cursor;
    cursor.show();
    const auto fail = [&](const QString &breakAfterSentence) {
        cursor.hide();
        m_handoff.setExportFileName(QString());
        QString list;
        for (const QString &line : std::as_const(m_errors))
            list += line + QStringLiteral("\r\n");
        Platform::Ui::ShowMessageBox(kMissing + breakAfterSentence + list, QStringLiteral("Внимание"),
                                     Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconInformation);
        return int(Core::F4aExportResult::Failed);
    };
    try {
        Core::TXMLKRV2011F4a writer(m_errors);
        writer.WriteReport(m_value);
        if (!m_errors.isEmpty())
            return fail(QStringLiteral("\n\r\n\r"));
        writer.save(path);
    } catch (const std::exception &) {
        return fail(QStringLiteral("\n\r"));
    }
    return int(Core::F4aExportResult::Written);
}

} // namespace Report4Xml::Dialog
