// The editor's commands on the case as a whole: the certificate prints, the offset dialog, the
// single-case XML and the hand-over of the insurer's data to the sick-leave journal.
#include "case_editor_window.h"

#include <benefits/dialogs/setup_printer.h>
#include <benefits/print/case_prints.h>
#include <core/data/main_data_module.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QAction>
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
    // The single-case register file comes with the register writer.
    actXML = add("actXML", QStringLiteral("Создать файл XML"), [] {});
    actXML->setEnabled(false);
    actHL_to_LN = add("actHL_to_LN", QStringLiteral("Передача информации страхователя в журнал ЭЛН"),
                      [this] { actHL_to_LNExecute(); });

    pmPrintLN = new QMenu(this);
    pmPrintLN->setObjectName(QStringLiteral("pmPrintLN"));
    pmPrintLN->addActions({actPrintAll, actPrintDoctor, actPrintInsured});
    pmPrintLN->addSeparator()->setText(QStringLiteral("-------------------"));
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

} // namespace Benefits
