#pragma once

#include "kladr_loader.h"

#include <QDateTime>
#include <QDialog>
#include <QObject>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace Refbooks::Address {

class TVProgress;

// The modal window of TVProgress: gauge, values, times, status, the stop, close and protocol
// buttons and the protocol pane.
class TfrmProgr : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgr(TVProgress &owner);

    QProgressBar *gau;
    QLabel *lblBeg, *lblCur, *lblEnd;
    QLabel *lblTCur, *lblTEnd, *lblTRest;
    QLabel *lblProcessName;
    QPushButton *spbStop, *spbCancel, *spbProt;
    QGroupBox *grbProt;
    QPlainTextEdit *rchProt;
    QStatusBar *statusBar;
    QLabel *pnlLines, *pnlStatus;
    QTimer *tmrProgr;

protected:
    void reject() override;            // Esc: stops (when stopping is allowed) and closes
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    TVProgress *m_owner; // not owned
};

// Runs a long task inside its modal progress window: the work procedure is called once
// when the window is shown and reports through Init, StepBy, Status and AddLine, which keep the
// window responsive by processing pending events; it ends the run with SetModalResult. Main
// thread only.
class TVProgress : public QObject, public LoadProgress {
    Q_OBJECT
public:
    explicit TVProgress(QObject *parent = nullptr);
    ~TVProgress() override;

    using WorkProc = std::function<void(const QVariant &param)>;
    // Returns the window's result: 1 done, 2 stopped or cancelled, 3 failed. An exception that
    // escapes the work procedure ends the run with 3 and reaches the caller.
    int Execute(bool stopEnabled, const QVariant &param, WorkProc workProc, const QString &finalMessage);

    void Init(int posBeg, int posEnd, const QString &status, int posCurrent) override;
    void StepBy(int n) override;
    void AddLine(const QString &text, int indent) override;
    bool Stopped() const override { return m_stopped; }
    void SetModalResult(int value);
    // False when the protocol has no line or the file cannot be written.
    bool SaveProtocol(const QString &fileName);

    void setPosBeg(int v);
    void setPosEnd(int v);
    void setPosCurrent(int v);
    int posBeg() const { return m_posBeg; }
    int posEnd() const { return m_posEnd; }
    int posCurrent() const { return m_posCurrent; }
    void setStatus(const QString &text);
    QString status() const { return m_status; }
    void setProtVisible(bool visible);
    bool protVisible() const { return m_protVisible; }
    void setWriteProtIfInvisible(bool v) { m_writeProtIfInvisible = v; }
    void setStopEnabled(bool v);
    bool stopEnabled() const { return m_stopEnabled; }
    void setRefreshStep(int v) { m_refreshStep = v < 1 ? 1 : v; }
    void setIncrement(int v) { m_increment = v; }
    int increment() const { return m_increment; }

    // The stop button's action; ignored while stopping is not allowed.
    void Stop();

    // Estimated total and remaining seconds of a phase after `elapsed` seconds: total is
    // elapsed / (cur - beg) * (end - beg), truncated, or 0 while cur equals beg; remaining is
    // total - elapsed, not below 0.
    static void estimate(int elapsed, int posBeg, int posCurrent, int posEnd, int *total, int *remaining);
    // hh:mm:ss of a number of seconds; 24 hours or more shows 23:59:59, a negative value its
    // absolute value.
    static QString formatSeconds(int seconds);

    TfrmProgr *window() const { return m_form; }
    int elapsed() const { return m_elapsed; }

private:
    friend class TfrmProgr;
    void positionChanged();
    void updateTimes();
    void tick();
    void runWork();

    TfrmProgr *m_form; // owned
    int m_posBeg = 0, m_posEnd = 100, m_posCurrent = 0;
    int m_increment = 1;
    QString m_status;
    bool m_stopped = false;
    bool m_protVisible = true;
    bool m_writeProtIfInvisible = false;
    bool m_stopEnabled = false;
    int m_refreshStep = 1;
    int m_changes = 0;
    QDateTime m_phaseStart;
    int m_elapsed = 0;
    WorkProc m_work;
    QVariant m_param;
    QString m_finalMessage;
    bool m_workStarted = false;
    std::exception_ptr m_workError;
};

} // namespace Refbooks::Address
