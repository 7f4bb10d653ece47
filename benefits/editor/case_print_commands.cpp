// The editor's commands on the case as a whole: the certificate prints, the offset dialog, the
// single-case XML and the hand-over of the insurer's data to the sick-leave journal.
#include "case_editor_window.h"

#include <benefits/dialogs/setup_printer.h>
#include <benefits/print/case_prints.h>
#include <benefits/register/db_register_store.h>
#include <benefits/dialogs/register_file_dialog.h>
#include <benefits/register/export_driver.h>
#include <benefits/validation/check_hl_record.h>
#include <core/data/register_lookups.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <core/util/text_services.h>
#include <core/data/main_data_module.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace Benefits {

namespace {

namespace Mb = Platform::Ui::Mb;
const QString kNoCertificate = QStringLiteral("000000000000");

} // namespace

void TfrEditHL::printCommands() {
    m_prints = std::make_unique<CasePrints>(m_dm);
    auto add = [this](const char *name, const QString &text, auto run) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [run] { Platform::Ui::RunShowingErrors(run); });
        addAction(a);
        return a;
    };
    actPrintAll = add("actPrintAll", QStringLiteral("Печать всех разделов ЛН"), [this] { actPrintExecute(0); });
    actPrintDoctor = add("actPrintDoctor", QStringLiteral("Печать раздела врача"), [this] { actPrintExecute(1); });
    actPrintInsured =
        add("actPrintInsured", QStringLiteral("Печать раздела работодателя"), [this] { actPrintExecute(2); });
    actSetPr = add("actSetPr", QStringLiteral("Настройка принтера"), [this] {
        TfrSetupPrinter dialog(PrintOffsetX, PrintOffsetY, this);
        dialog.exec();
    });
    actXML = add("actXML", QStringLiteral("Создать файл XML"), [this] { actXMLExecute(); });
    actHL_to_LN = add("actHL_to_LN", QStringLiteral("Передача информации страхователя в журнал ЭЛН"),
                      [this] { actHL_to_LNExecute(); });

    pmPrintLN = new QMenu(this);
    pmPrintLN->setObjectName(QStringLiteral("pmPrintLN"));
    pmPrintLN->addActions({actPrintAll, actPrintDoctor, actPrintInsured});
    // A plain separator line; a caption of dashes would be drawn as text.
    pmPrintLN->addSeparator();
    pmPrintLN->addAction(actSetPr);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("barCase"));
    auto *print = new QToolButton(bar);
    print->setObjectName(QStringLiteral("btnPrintLN"));
    print->setText(QStringLiteral("Печать ЛН"));
    print->setMenu(pmPrintLN);
    print->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(print);
    bar->addAction(actXML);
    bar->addAction(actHL_to_LN);
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(0, bar);
    if (auto *eln = findChild<QPushButton *>(QStringLiteral("btnHL_to_LN")))
        connect(eln, &QPushButton::clicked, actHL_to_LN, &QAction::trigger);
    connect(actHL_to_LN, &QAction::changed, this, [this] {
        if (auto *eln = findChild<QPushButton *>(QStringLiteral("btnHL_to_LN")))
            eln->setEnabled(actHL_to_LN->isEnabled());
    });
    m_numberWatch = std::make_unique<Platform::Db::DataSource>(&m_dm.dsEditHL);
    m_numberWatch->OnDataChange = [this](Platform::Db::DataSource &, Platform::Db::Field *f) {
        if (!f || f->name().compare(u"NUMBER", Qt::CaseInsensitive) == 0)
            UpdateHandOver();
    };
    UpdateHandOver();
}

void TfrEditHL::actPrintExecute(int param) {
    // Printing every section starts again from no offset.
    if (param == 0) {
        PrintOffsetX = 0;
        PrintOffsetY = 0;
    }
    const Platform::Db::DataSet &ds = m_dm.dsEditHL;
    if (!ds.isActive() || ds.isEmpty())
        return;
    m_prints->PrintCertificate(ds.FieldByName(QStringLiteral("ID")).asInteger(), param, {PrintOffsetX, PrintOffsetY});
}

void TfrEditHL::UpdateHandOver() {
    if (!actHL_to_LN)
        return;
    const Platform::Db::DataSet &ds = m_dm.dsEditHL;
    const Platform::Db::Field *number = ds.findField(QStringLiteral("NUMBER"));
    actHL_to_LN->setEnabled(ds.isActive() && !ds.isEmpty() && number && number->asString() != kNoCertificate);
}

void TfrEditHL::actHL_to_LNExecute() {
    Platform::Db::DataSet &ds = m_dm.dsEditHL;
    UpdateHandOver();
    if (!actHL_to_LN->isEnabled())
        return;
    if (ds.isEditing())
        ds.Post();
    QString msg;
    m_dm.CopyHLToLN(ds.FieldByName(QStringLiteral("NUMBER")).asString(), msg);
    if (!msg.isEmpty())
        Platform::Ui::ShowMessageBox(msg, QStringLiteral(" Внимание"), Mb::IconInformation);
    else
        Platform::Ui::ShowMessageBox(QStringLiteral("Данные страхователя успешно выгружены в журнал ЭЛН"),
                                     QStringLiteral(" Сообщение"), Mb::IconInformation);
}

void TfrEditHL::actXMLExecute() {
    Platform::Db::DataSet &ds = m_dm.dsEditHL;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QString attention = QStringLiteral(" Внимание");
    const int id = ds.FieldByName(QStringLiteral("ID")).asInteger();
    if (!Core::GetFltrStatusHL(m_dm.Transact, id, QStringLiteral("DFT"), 5)) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Для формирования файла XML статус документа должен быть -Черновик-"),
                                     attention, Mb::IconInformation);
        return;
    }
    int res = 0;
    QStringList errors;
    if (m_prints->checkCase)
        m_prints->checkCase(id, res, errors);
    else
        CheckHLRecord(m_dm.Transact, id, res, errors);
    if (res == 1) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Внимание! Необходимо исправить исходные данные .\n\r\n\r") +
                                         errors.join(u'\n'),
                                     attention, Mb::IconInformation);
        return;
    }
    bool told = false;
    const auto message = [&told](const QString &text, const QString &caption) {
        told = true;
        Platform::Ui::ShowMessageBox(text, caption, Mb::IconInformation);
    };
    Register::DbRegisterStore store(m_dm.Transact);
    Register::WriterEnvironment env;
    env.store = &store;
    env.exportVersion = &Core::HLExportVersion;
    env.selectedIds = {id};
    QVariantMap editCase;
    for (int i = 0; i < ds.fieldCount(); ++i)
        editCase.insert(ds.field(i).name().toUpper(), ds.field(i).value());
    env.currentCase = editCase;
    env.softwareVersion = Core::GetFileVersionStr(QCoreApplication::applicationFilePath());
    env.message = message;
    const Register::TDMXMLHL::Hooks hooks = DesktopRegisterHooks(this, message, &chooseXmlFile);
    Register::TDMXMLHL driver(env, m_dm.ExportFileName, Core::AppPath, Core::ReportYear, hooks);
    const int result = driver.ExportCase(editCase, &errors);
    // Only a file this export wrote is removed: a file the user had at the chosen path stays.
    if (driver.wroteFile() && !m_dm.ExportFileName.isEmpty() && QFile::exists(m_dm.ExportFileName))
        QFile::remove(m_dm.ExportFileName);
    m_dm.ExportFileName.clear();
    if (result == 3 && !told)
        Platform::Ui::ShowMessageBox(QStringLiteral("Файл не сформирован"), attention, Mb::IconInformation);
}

} // namespace Benefits
