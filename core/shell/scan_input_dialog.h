#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Core {

// The text the 2D-code dialog hands back: cleared when the command starts and by the dialog's
// cancel button, set by its OK button.
extern QString ScannedText;

// Collects the records a hand scanner types in: fields separated by "!", records by a line that
// holds RecordSeparator alone, which the dialog adds itself once a record of a known kind (its
// sixth field) holds all its fields.
class TfrmInputDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputDlg(QWidget *parent = nullptr);
    ~TfrmInputDlg() override;

    QLabel *cxLabel1 = nullptr;
    QPlainTextEdit *cxMemoScan = nullptr;
    QPushButton *cxButtonOk = nullptr;
    QPushButton *cxButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void contentsChange(int position, int removed, int added);
    void scanChanged();
    void rescan();
    void take(QStringView text);

    // What the text holds so far, kept up to date as the scanner appends to it, so that each
    // keystroke costs its own characters only: the "!" in all, those before the last separator,
    // the sixth field of the record after it (complete once that record has six "!") and the
    // length of the text this covers.
    int m_total = 0;
    int m_before = 0;
    QString m_kind;
    bool m_kindComplete = false;
    int m_length = 0;
};

// The dialog shown while it is open, null otherwise.
extern TfrmInputDlg *frmInputDlg;

// The number of "!" a complete record of that kind code holds, or -1 for a kind of no fixed count.
int expectedSeparators(const QString &kindCode);

// What the 2D-code command drives: the benefit register's import and its journal and case
// editor windows.
class I2DCodeTarget {
public:
    virtual ~I2DCodeTarget() = default;
    // Creates a benefit case from one record; newId is the new case's id (below 2 for none). It
    // reports its own failures; an exception means the record's format was refused.
    virtual void Import2DCode(const QString &text, int &newId) = 0;
    virtual bool isJournalOpen() const = 0;
    // The journal re-reads its cases (several records) and comes to the front.
    virtual void reopenJournal() = 0;
    virtual void bringJournalToFront() = 0;
    // Creates the journal and adds it to the window list.
    virtual void createJournal() = 0;
    // Opens the case editor on the case (dsEditHL with parameter id) and adds it to the window list.
    virtual void openCaseEditor(int newId) = 0;
};

// The command act2DCode: shows the dialog (through showDialog when given, for tests; it returns
// the modal result), then imports every complete record, last first, or the one record with its
// separator removed, and shows the journal or the new case's editor.
void run2DCodeCommand(I2DCodeTarget &target, const std::function<int()> &showDialog = {});

} // namespace Core
