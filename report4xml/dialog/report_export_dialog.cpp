#include "report_export_dialog.h"

#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <core/util/text_services.h>
#include <platform/ui/message_box.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QWidget>

namespace Report4Xml::Dialog {

const QString FundNamespaceSetting = QStringLiteral("F4XmlNamespace");
const QString DefaultFundNamespace = QStringLiteral("http://f4.krv.example/F4REPORT");

namespace {

// The hourglass from when the file is chosen until the export ends, however it ends.
class WaitCursor {
public:
    WaitCursor() = default;
    ~WaitCursor() {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    void show() {
        if (!m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_on = true;
    }
    void hide() {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = false;
};

} // namespace

TDMXML2KRV::TDMXML2KRV(QObject *owner, Core::IReportSource &source, Core::ISigningHandoff &handoff)
    : QObject(owner), m_source(source), m_handoff(handoff) {}

QString askXmlSavePath(QWidget *parent, const QString &proposedName, const QString &folder) {
    QFileDialog dialog(parent, QStringLiteral("Местоположение файла XML"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("XML документ (*.xml)"));
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(folder);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString TDMXML2KRV::askPath(const QString &proposedName, const QString &folder) {
    return askXmlSavePath(qobject_cast<QWidget *>(parent()), proposedName, folder);
}

QString TDMXML2KRV::AskFileName(const QString &registrationNumber, int year, const QString &month) {
    return askPath(Core::proposedFileName(registrationNumber, year, month), Core::exportFolder());
}

int TDMXML2KRV::ExportReport() {
    Core::WriterOptions options;
    options.programVersion = ::Core::GetFileVersionStr(QCoreApplication::applicationFilePath());
    options.fundNamespace = ::Core::TIniValues(::Core::ProgramRegKey)
                                .ReadString(FundNamespaceSetting, DefaultFundNamespace);
    Core::ReportExporter exporter(m_source, m_handoff, options);
    WaitCursor cursor;
    const auto result = exporter.ExportReport([this, &cursor](const QString &name, const QString &folder) {
        const QString path = askPath(name, folder);
        if (!path.isEmpty())
            cursor.show();
        return path;
    });
    const QString notice = Core::ReportExporter::droppedCharactersNotice(exporter.droppedCharacters());
    if (!notice.isEmpty()) {
        cursor.hide();
        Platform::Ui::ShowMessageBox(notice, QStringLiteral("Внимание"), Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconWarning);
    }
    return static_cast<int>(result);
}

} // namespace Report4Xml::Dialog
