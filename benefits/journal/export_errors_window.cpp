#include "export_errors_window.h"

#include <core/shell/main_window.h>
#include <core/util/run_state.h>
#include <platform/print/memory_data_source.h>
#include <platform/print/prepared_report.h>
#include <platform/print/preview_window.h>
#include <platform/print/report.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Benefits {

TfrmMessErr *frmMessErr = nullptr;

namespace {
const QString kName = QStringLiteral("frmMessErr");
}

TfrmMessErr::TfrmMessErr(QWidget *parent) : QWidget(parent) {
    setObjectName(kName);
    setWindowTitle(QStringLiteral("Внимание.Ошибки при формировании файла выгрузки."));
    setAttribute(Qt::WA_DeleteOnClose);
    cxMemoErr = new QPlainTextEdit(this);
    cxMemoErr->setObjectName(QStringLiteral("cxMemoErr"));
    cxMemoErr->setReadOnly(true);
    cxMemoErr->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setBold(true);
    cxMemoErr->setFont(font);
    cxOK = new QPushButton(QStringLiteral("Выход"), this);
    cxOK->setObjectName(QStringLiteral("cxOK"));
    cxPrint = new QPushButton(QStringLiteral("Печать"), this);
    cxPrint->setObjectName(QStringLiteral("cxPrint"));
    connect(cxOK, &QPushButton::clicked, this, &QWidget::close);
    connect(cxPrint, &QPushButton::clicked, this, &TfrmMessErr::cxPrintClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxPrint);
    buttons->addWidget(cxOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxMemoErr);
    layout->addLayout(buttons);
    resize(640, 400);
}

TfrmMessErr::~TfrmMessErr() {
    if (frmMessErr == this)
        frmMessErr = nullptr;
    if (Core::frmMainVelgor) {
        auto &list = Core::frmMainVelgor->dxBarListWindows;
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (list[i].window == this || list[i].window.isNull())
                list.removeAt(i);
    }
}

void TfrmMessErr::showEvent(QShowEvent *event) {
    Platform::Ui::restoreLayout(kName, *this);
    QWidget::showEvent(event);
}

void TfrmMessErr::closeEvent(QCloseEvent *event) {
    Platform::Ui::storeLayout(kName, *this);
    if (frmMessErr == this)
        frmMessErr = nullptr;
    QWidget::closeEvent(event);
}

void TfrmMessErr::cxPrintClick() {
    try {
        QList<QVariantList> rows;
        for (const QString &line : cxMemoErr->toPlainText().split(u'\n'))
            rows.append({line});
        Platform::Print::MemoryDataSource source({QStringLiteral("MESSAGE")}, rows);
        Platform::Print::Report report;
        report.load(Core::AppPath + QStringLiteral("/TEMPLATE/MessErr.vpt"));
        report.setDataSource(QStringLiteral("frxDBMsgErr"), &source);
        Platform::Print::PreparedReport document;
        report.prepare(document);
        Platform::Print::showPreview(document, windowTitle(), this);
    } catch (const std::exception &) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка при открытии печатной формы."), QStringLiteral(" Внимание"),
                                     Platform::Ui::Mb::IconInformation);
    }
}

void ShowExportErrors(const QString &text) {
    if (frmMessErr) {
        frmMessErr->cxMemoErr->setPlainText(text);
        QWidget *top = frmMessErr->parentWidget() ? frmMessErr->parentWidget() : frmMessErr;
        top->show();
        top->raise();
        return;
    }
    auto *window = new TfrmMessErr;
    window->cxMemoErr->setPlainText(text);
    frmMessErr = window;
    if (Core::frmMainVelgor && Core::frmMainVelgor->MdiArea) {
        Core::frmMainVelgor->MdiArea->addSubWindow(window)->setAttribute(Qt::WA_DeleteOnClose);
        Core::frmMainVelgor->dxBarListWindows.append({window->windowTitle(), window});
    }
    window->show();
}

} // namespace Benefits
