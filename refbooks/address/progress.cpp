/*
 * Shows a modal progress window and runs a task inside its event loop. Execute resets the state
 * and opens the window, showEvent schedules runWork, and the task then reports position, status
 * and protocol lines through TVProgress, which writes them to the window's widgets. Task and
 * window share the main thread, so buttons, Esc and the timer work only when a report processes
 * events. A stop merely sets a flag that the task has to ask for through Stopped. The run ends
 * with SetModalResult, but Execute gets control back only after the task has returned.
 */
#include "progress.h"

#include <platform/text/codepage.h>
#include <platform/ui/message_box.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>
#include <cstdlib>
#include <utility>

namespace Refbooks::Address {

using namespace Platform::Ui;

namespace {

// Returns the value label, which the caller keeps for later updates; the grid's parent widget owns
// both labels.
QLabel *addValueRow(QGridLayout *grid, int row, const QString &caption, const QString &initial) {
    grid->addWidget(new QLabel(caption), row, 0);
    auto *value = new QLabel(initial);
    grid->addWidget(value, row, 1);
    return value;
}

// Whatever is pending runs inside this call, including Stop and the closing of the window, so the
// state may have changed when a reporting method returns to the task.
void processEvents() { QCoreApplication::processEvents(); }

} // namespace

TfrmProgr::TfrmProgr(TVProgress &owner) : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(&owner) {
    setWindowTitle(QStringLiteral(" Индикатор процесса"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *grbGauge = new QGroupBox(QStringLiteral(" Индикатор "));
    auto *gl = new QVBoxLayout(grbGauge);
    gau = new QProgressBar;
    gau->setTextVisible(true);
    gl->addWidget(gau);
    layout->addWidget(grbGauge);

    auto *top = new QHBoxLayout;
    auto *grbValues = new QGroupBox(QStringLiteral(" Значения "));
    auto *vg = new QGridLayout(grbValues);
    lblBeg = addValueRow(vg, 0, QStringLiteral("Начальное:"), QStringLiteral("0"));
    lblCur = addValueRow(vg, 1, QStringLiteral("Текущее:"), QStringLiteral("0"));
    lblEnd = addValueRow(vg, 2, QStringLiteral("Конечное:"), QStringLiteral("0"));
    auto *grbTime = new QGroupBox(QStringLiteral(" Время "));
    auto *tg = new QGridLayout(grbTime);
    lblTCur = addValueRow(tg, 0, QStringLiteral("Текущее:"), QStringLiteral("000:00:00"));
    lblTEnd = addValueRow(tg, 1, QStringLiteral("Конечное:"), QStringLiteral("000:00:00"));
    lblTRest = addValueRow(tg, 2, QStringLiteral("Осталось:"), QStringLiteral("000:00:00"));
    top->addWidget(grbValues);
    top->addWidget(grbTime);
    layout->addLayout(top);

    auto *grbStatus = new QGroupBox(QStringLiteral(" Статус "));
    auto *sl = new QVBoxLayout(grbStatus);
    lblProcessName = new QLabel(QStringLiteral("Текущее действие"));
    sl->addWidget(lblProcessName);
    layout->addWidget(grbStatus);

    auto *buttons = new QHBoxLayout;
    spbStop = new QPushButton(QStringLiteral("Остановить "));
    spbStop->setCheckable(true);
    spbStop->setEnabled(false);
    spbCancel = new QPushButton(QStringLiteral("Закрыть       "));
    spbCancel->setEnabled(false);
    spbProt = new QPushButton(QStringLiteral("Протокол"));
    spbProt->setCheckable(true);
    for (QPushButton *b : {spbStop, spbCancel, spbProt}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    grbProt = new QGroupBox(QStringLiteral(" Протокол "));
    auto *pl = new QVBoxLayout(grbProt);
    rchProt = new QPlainTextEdit;
    rchProt->setReadOnly(true);
    rchProt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rchProt->setPlainText(QStringLiteral("Протокол"));
    rchProt->setContextMenuPolicy(Qt::CustomContextMenu);
    pl->addWidget(rchProt);
    layout->addWidget(grbProt, 1);
    // The menu works on the pane itself: after a clear, SaveProtocol finds only the lines added
    // since.
    connect(rchProt, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu;
        menu.addAction(QStringLiteral("Сохранить..."), this, [this] {
            QFileDialog dialog(this);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.selectFile(QStringLiteral("Prot.txt"));
            dialog.setDefaultSuffix(QStringLiteral("txt"));
            dialog.setNameFilters({QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Всее файлы (*.*)")});
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                m_owner->SaveProtocol(dialog.selectedFiles().constFirst());
        });
        menu.addAction(QStringLiteral("Очистить"), rchProt, &QPlainTextEdit::clear);
        menu.addAction(QStringLiteral("Выделить всё"), rchProt, &QPlainTextEdit::selectAll);
        menu.addAction(QStringLiteral("Отменить"));
        menu.exec(rchProt->mapToGlobal(pos));
    });

    statusBar = new QStatusBar;
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(new QLabel, 0);
    pnlLines = new QLabel(QStringLiteral("Строк: 0"));
    pnlStatus = new QLabel;
    statusBar->addWidget(pnlLines, 0);
    statusBar->addWidget(pnlStatus, 1);
    layout->addWidget(statusBar);

    tmrProgr = new QTimer(this);
    tmrProgr->setInterval(1000);

    // Bound to clicked and not toggled, because setProtVisible and Stop call setChecked
    // themselves; that emits toggled but not clicked, so the handlers are not entered again.
    connect(spbProt, &QPushButton::clicked, this, [this](bool on) { m_owner->setProtVisible(on); });
    connect(spbStop, &QPushButton::clicked, this, [this] { m_owner->Stop(); });
    connect(spbCancel, &QPushButton::clicked, this, [this] { m_owner->SetModalResult(2); });
    connect(tmrProgr, &QTimer::timeout, this, [this] { m_owner->tick(); });
    resize(460, 420);
}

// Without permission to stop, Esc does nothing. Otherwise the window closes at once with 2, while
// the task is still on the call stack and runs on until it next asks Stopped.
void TfrmProgr::reject() {
    if (!m_owner->stopEnabled())
        return;
    m_owner->Stop();
    done(2);
}

void TfrmProgr::closeEvent(QCloseEvent *e) {
    // The window has no close box: it closes through the work's result or the close button.
    e->ignore();
}

// Qt can deliver this event more than once for one run, for example when a minimized window is
// restored; runWork ignores the repeated calls.
void TfrmProgr::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // Called once the window is on the screen, as the work procedure expects to draw into it.
    QTimer::singleShot(0, this, [this] { m_owner->runWork(); });
}

// The form receives a reference to an object still under construction, so its constructor may only
// store it and connect to it. The form has no parent and is deleted by the destructor.
TVProgress::TVProgress(QObject *parent) : QObject(parent), m_form(new TfrmProgr(*this)) {}

TVProgress::~TVProgress() {
    m_form->hide();
    delete m_form;
}

// Clears what the last run left: stop flag, status, protocol, times and stored error. The position
// and its range stay until the task calls Init. The protocol pane is made visible again, so lines
// are recorded from the start even if the user hid it last time.
int TVProgress::Execute(bool stopEnabled, const QVariant &param, WorkProc workProc, const QString &finalMessage) {
    setStopEnabled(stopEnabled);
    m_form->spbStop->setChecked(false);
    m_form->spbCancel->setEnabled(false);
    m_refreshStep = 1;
    setProtVisible(true);
    m_stopped = false;
    m_increment = 1;
    m_writeProtIfInvisible = false;
    m_finalMessage = finalMessage;
    m_status.clear();
    m_form->lblProcessName->clear();
    m_form->pnlStatus->clear();
    m_form->rchProt->clear();
    m_form->pnlLines->setText(QStringLiteral("Строк: 0"));
    m_elapsed = 0;
    m_phaseStart = QDateTime::currentDateTime();
    m_form->tmrProgr->start();
    m_work = std::move(workProc);
    m_param = param;
    m_workStarted = false;
    m_workError = nullptr;

    // Blocks for the whole run, as the task is called from within this event loop.
    const int result = m_form->exec();
    m_form->tmrProgr->stop();
    // Frees whatever the procedure has captured, and makes a later show of the window start
    // nothing.
    m_work = nullptr;
    // Comes before the messages, so a task that threw shows none here; its caller handles the
    // error. The exchange leaves no stored exception behind.
    if (m_workError)
        std::rethrow_exception(std::exchange(m_workError, nullptr));
    if (result == 1 && !m_finalMessage.isEmpty())
        ShowMessageBox(m_finalMessage, QStringLiteral("Внимание"), Mb::IconInformation);
    else if (result == 2)
        ShowMessageBox(QStringLiteral("Процесс прерван пользователем"), QStringLiteral("Внимание"), Mb::IconInformation);
    return result;
}

// Runs the task at most once per Execute. An exception must not travel through Qt's event loop, so
// it is kept in m_workError, the window is closed with 3, and Execute throws it again on the
// caller's side.
void TVProgress::runWork() {
    if (m_workStarted || !m_work)
        return;
    m_workStarted = true;
    try {
        m_work(m_param);
    } catch (...) {
        m_workError = std::current_exception();
        SetModalResult(3);
    }
}

void TVProgress::SetModalResult(int value) { m_form->done(value); }

// Starts a new phase with its own clock. The elapsed time is zeroed before the range passes
// through INT_MAX: the setters below recompute the times, and with 0 seconds elapsed the estimate
// is 0 instead of a number too large for int.
void TVProgress::Init(int posBeg, int posEnd, const QString &status, int posCurrent) {
    m_phaseStart = QDateTime::currentDateTime();
    m_elapsed = 0;
    // Through the widest end first, so that no intermediate range is invalid.
    setPosEnd(INT_MAX);
    setPosBeg(posBeg);
    setPosCurrent(posCurrent);
    setPosEnd(posEnd);
    setStatus(status);
}

// Counts from m_posCurrent and not from the gauge, which may lag behind it.
void TVProgress::StepBy(int n) {
    // Raising a window that is already in front would cost a request to the window system per
    // record.
    if (!m_form->isActiveWindow())
        m_form->raise();
    setPosCurrent(m_posCurrent + n);
}

void TVProgress::setPosBeg(int v) {
    m_posBeg = v;
    m_form->gau->setMinimum(v);
    m_form->lblBeg->setText(QString::number(v));
    positionChanged();
}

void TVProgress::setPosEnd(int v) {
    m_posEnd = v;
    m_form->gau->setMaximum(v);
    m_form->lblEnd->setText(QString::number(v));
    positionChanged();
}

// QProgressBar ignores a value outside its range, so beyond the end the gauge stands still while
// the label and m_posCurrent go on.
void TVProgress::setPosCurrent(int v) {
    m_posCurrent = v;
    m_form->gau->setValue(v);
    m_form->lblCur->setText(QString::number(v));
    positionChanged();
}

// Called for a change of either end as well as of the position. With a refresh step of 1 each
// change updates the times and processes events; with 10 only each tenth does, which is faster but
// makes the window answer later.
void TVProgress::positionChanged() {
    if (++m_changes < m_refreshStep)
        return;
    m_changes = 0;
    updateTimes();
    processEvents();
}

// At 30 seconds with positions 0, 20 and 100 the total is 30 / 20 * 100 = 150 and the remainder
// 120. The equality test avoids a division by zero at the start of a phase, and the differences
// are taken in 64 bits, since two int positions can lie further apart than an int holds.
void TVProgress::estimate(int elapsed, int posBeg, int posCurrent, int posEnd, int *total, int *remaining) {
    *total = 0;
    if (posCurrent != posBeg)
        *total = int(double(elapsed) / double(qint64(posCurrent) - posBeg) * double(qint64(posEnd) - posBeg));
    *remaining = *total - elapsed < 0 ? 0 : *total - elapsed;
}

// 3725 gives 01:02:05: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5. The value is widened before
// its sign is dropped, because the smallest int has no positive counterpart.
QString TVProgress::formatSeconds(int seconds) {
    qint64 s = std::llabs(qint64(seconds));
    if (s >= 24 * 3600)
        s = 24 * 3600 - 1;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void TVProgress::updateTimes() {
    int total = 0, remaining = 0;
    estimate(m_elapsed, m_posBeg, m_posCurrent, m_posEnd, &total, &remaining);
    m_form->lblTCur->setText(formatSeconds(m_elapsed));
    m_form->lblTEnd->setText(formatSeconds(total));
    m_form->lblTRest->setText(formatSeconds(remaining));
}

// Measured from the start of the phase and not counted up, so ticks that were late or lost while
// the task processed no events cost no time.
void TVProgress::tick() {
    m_elapsed = int(m_phaseStart.secsTo(QDateTime::currentDateTime()));
    updateTimes();
}

// Also leaves a "--- text ---" line in the protocol, so each Init marks its phase there.
void TVProgress::setStatus(const QString &text) {
    m_status = text;
    m_form->lblProcessName->setText(text);
    m_form->pnlStatus->setText(text);
    AddLine(QStringLiteral("--- ") + text + QStringLiteral(" ---"), 0);
    processEvents();
}

// Drops the line for good when the pane is hidden and m_writeProtIfInvisible is off; showing the
// pane later does not bring it back. An indent of 2 puts 6 spaces before the text.
void TVProgress::AddLine(const QString &text, int indent) {
    if (!m_protVisible && !m_writeProtIfInvisible)
        return;
    m_form->rchProt->appendPlainText(QString(indent * 3, QLatin1Char(' ')) + text);
    m_form->pnlLines->setText(QStringLiteral("Строк: ") + QString::number(m_form->rchProt->blockCount()));
    m_form->rchProt->moveCursor(QTextCursor::End);
    processEvents();
}

// Saves what the pane holds at the moment, with CR LF after each line, the last included: lines
// "a" and "b" become "a\r\nb\r\n". QSaveFile writes to a temporary file and replaces the target
// only in commit, so a failed write leaves an existing file as it was.
bool TVProgress::SaveProtocol(const QString &fileName) {
    const QString text = m_form->rchProt->toPlainText();
    if (text.isEmpty())
        return false;
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The protocol is a text file of the system's 8-bit texts, one line per protocol line.
    const QString lines = QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = Platform::Text::toCp1251(lines);
    return f.write(bytes) == bytes.size() && f.commit();
}

// The old state is read first, because the window is made lower by the pane's height only on a
// change from visible to hidden; repeated hiding would otherwise shrink it each time.
void TVProgress::setProtVisible(bool visible) {
    const bool was = m_protVisible;
    m_protVisible = visible;
    m_form->grbProt->setVisible(visible);
    m_form->spbProt->setChecked(visible);
    if (visible)
        m_form->pnlLines->setText(QStringLiteral("Строк: ") + QString::number(m_form->rchProt->blockCount()));
    else if (!m_writeProtIfInvisible)
        m_form->pnlLines->clear();
    if (was && !visible)
        m_form->resize(m_form->width(), m_form->height() - m_form->grbProt->height());
}

void TVProgress::setStopEnabled(bool v) {
    m_stopEnabled = v;
    m_form->spbStop->setEnabled(v);
}

// Sets the flag and leaves the window open, so that the protocol can still be read. The timer
// stops, which freezes the elapsed time, and the close button becomes usable; it ends the run with
// 2 if the task has not done so itself.
void TVProgress::Stop() {
    if (!m_stopEnabled)
        return;
    m_stopped = true;
    m_form->tmrProgr->stop();
    m_form->spbStop->setChecked(true);
    m_form->spbStop->setEnabled(false);
    m_form->spbCancel->setEnabled(true);
    AddLine(QStringLiteral("Процесс прерван."), 0);
}

} // namespace Refbooks::Address
