#include "update_window.h"

#include "updater/util/qv_utils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Updater {

namespace {

const QString kCaption = QStringLiteral("КВОВЕЛЛ - Обновление");

// The pages' header lines, in page order.
const char *const kPageHeaders[] = {
    "Добро пожаловать в программу обновления.",
    "Сформируйте список дополнительных пользователей для обновления:",
    "Выберите базу данных для обновления:",
    "Выберите необходимую задачу для обновления:",
    "Выберите необходимое обновление:",
    "Проверка перед обновлением:",
    "Все готово к обновлению базы данных.",
    "Обновление базы данных:",
};

// The status line shows the engine's line breaks ("\r") as breaks.
QString statusText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TfrmUpdate::TfrmUpdate() : QDialog(nullptr), m_engine(*this) {
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(kCaption);
    // The title outlives the library in the host's application object: a deep copy, never a text
    // that points into the library's own image, which goes when the host unloads it.
    QGuiApplication::setApplicationDisplayName(QString(kCaption.constData(), kCaption.size()));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(552, 374);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QLabel(QStringLiteral("Обновление базы данных.\nВыберите базу данных, необходимую задачу и "
                                             "доступное обновление."),
                              this);
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    header->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(header);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));
    m_pages->setMinimumSize(500, 260);
    for (int i = tshStart; i < tshFinish; ++i) {
        auto *page = new QWidget(m_pages);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(new QLabel(QString::fromUtf8(kPageHeaders[i]), page));
        pageLayout->addStretch();
        m_pages->addWidget(page);
    }
    m_pages->addWidget(makeFinishPage());
    layout->addWidget(m_pages, 1);

    auto *panel = new QHBoxLayout;
    panel->setContentsMargins(8, 4, 8, 8);
    const char *captions[] = {"< Назад", "Далее >", "Закрыть", "Помощь"};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        m_buttons[i]->setFixedWidth(75);
    }
    m_buttons[btnHelp]->setVisible(false);
    m_buttons[btnHelp]->setEnabled(false);
    m_buttons[btnNext]->setDefault(true);
    panel->addWidget(m_buttons[btnHelp]);
    panel->addStretch();
    panel->addWidget(m_buttons[btnBack]);
    panel->addWidget(m_buttons[btnNext]);
    panel->addWidget(m_buttons[btnClose]);
    layout->addLayout(panel);
    connect(m_buttons[btnClose], &QPushButton::clicked, this, &QDialog::close);

    setCurrentPage(tshStart);
    setVisible(false);
}

TfrmUpdate::~TfrmUpdate() {
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
    m_engine.RemoveUnpackDir();
    m_engine.CloseDatabase();
}

QWidget *TfrmUpdate::makeFinishPage() {
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tshFinish"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(new QLabel(QString::fromUtf8(kPageHeaders[tshFinish]), page));
    m_log = new QPlainTextEdit(page);
    m_log->setObjectName(QStringLiteral("mmLog"));
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pageLayout->addWidget(m_log, 1);
    auto *strip = new QFrame(page);
    strip->setAutoFillBackground(true);
    QPalette tip = strip->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    strip->setPalette(tip);
    auto *stripLayout = new QHBoxLayout(strip);
    m_message = new QLabel(strip);
    m_message->setObjectName(QStringLiteral("lbMessage"));
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    stripLayout->addWidget(m_message);
    pageLayout->addWidget(strip);
    return page;
}

int TfrmUpdate::currentPage() const { return m_pages->currentIndex(); }

void TfrmUpdate::setCurrentPage(Page page) { m_pages->setCurrentIndex(page); }

void TfrmUpdate::ShowStatus(const QString &text, StatusColour colour) {
    m_statusColour = colour;
    QPalette p = m_message->palette();
    p.setColor(QPalette::WindowText, colour == StatusColour::Maroon ? QColor(0x80, 0, 0) : palette().color(QPalette::WindowText));
    m_message->setPalette(p);
    m_message->setText(statusText(text));
}

void TfrmUpdate::AddWindowLog(const QString &line) { m_log->appendPlainText(line); }

void TfrmUpdate::ClearCheckList() {}

void TfrmUpdate::AddCheckMessage(const QString &, int) {}

void TfrmUpdate::LockButtons() {
    for (QPushButton *b : m_buttons)
        b->setEnabled(false);
}

void TfrmUpdate::UnlockButtons() {
    for (int i = btnBack; i <= btnClose; ++i)
        m_buttons[i]->setEnabled(true);
}

void TfrmUpdate::SetBusyCursor(bool busy) {
    if (busy == m_cursorSet)
        return;
    m_cursorSet = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfrmUpdate::ProcessEvents() { QCoreApplication::processEvents(); }

void TfrmUpdate::ShowError(const QString &text) { TDialogUtils::ShowError(text); }

bool TfrmUpdate::Confirm(const QString &text) { return TDialogUtils::Confirm(text); }

void TfrmUpdate::ShowWait(const QString &text) { TDialogUtils::ShowWait(text); }

void TfrmUpdate::HideWait() { TDialogUtils::HideWait(); }

void TfrmUpdate::SetOpenButtons(bool standalone) {
    m_buttons[btnBack]->setVisible(standalone);
    m_buttons[btnNext]->setVisible(standalone);
    m_buttons[btnClose]->setEnabled(standalone);
}

std::optional<DatabaseEntry> TfrmUpdate::SelectedDatabase() { return std::nullopt; }

void TfrmUpdate::SetTaskList(const QList<TaskItem> &items) { m_tasks = items; }

void TfrmUpdate::SetCheckInfo(const QString &) {}

void TfrmUpdate::SetTaskInfo(const QString &) {}

void TfrmUpdate::NextPage() {
    if (m_pages->currentIndex() < tshFinish)
        m_pages->setCurrentIndex(m_pages->currentIndex() + 1);
}

WizardOptions TfrmUpdate::Options() { return m_options; }

std::optional<TaskItem> TfrmUpdate::SelectedTask() { return std::nullopt; }

void TfrmUpdate::SetUpdateRows(const QList<UpdateRow> &rows) { m_updateRows = rows; }

int TfrmUpdate::UpdateRowCount() { return int(m_updateRows.size()); }

std::optional<int> TfrmUpdate::SelectedUpdate() { return std::nullopt; }

void TfrmUpdate::SetPackageUpdating(bool, bool) {}

void TfrmUpdate::ShowPage(WizardPage page) {
    switch (page) {
    case WizardPage::Task: setCurrentPage(tshSelectTask); break;
    case WizardPage::Update: setCurrentPage(tshSelectUpdate); break;
    case WizardPage::Check: setCurrentPage(tshCheck); break;
    case WizardPage::Prepare: setCurrentPage(tshPrepare); break;
    case WizardPage::Finish: setCurrentPage(tshFinish); break;
    }
}

void TfrmUpdate::SetNextEnabled(bool enabled) { m_buttons[btnNext]->setEnabled(enabled); }

void TfrmUpdate::ClearWindowLog() { m_log->clear(); }

void TfrmUpdate::ScrollWindowLogToStart() { m_log->verticalScrollBar()->setValue(0); }

void TfrmUpdate::SetPrepareInfo(const QString &) {}

QString TfrmUpdate::FindUserPassword(const QString &) { return {}; }

void TfrmUpdate::closeEvent(QCloseEvent *event) {
    // Closing while the engine works is refused without a word.
    if (m_engine.Busy || m_engine.InProgress) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmUpdate::reject() {
    if (m_engine.Busy || m_engine.InProgress)
        return;
    QDialog::reject();
}

} // namespace Updater
