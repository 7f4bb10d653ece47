/*
 * Collects scanned 2D-code records in a text box and passes them to the import. As text arrives,
 * contentsChange updates the counters through take, or through rescan when the edit was not a
 * plain append, and scanChanged then closes a full record with a separator line. The OK button
 * copies the text to ScannedText, from which run2DCodeCommand cuts the records for the target once
 * the dialog has been accepted. With several records it ends at the journal, with one at the
 * editor of the new case.
 */
#include "scan_input_dialog.h"

#include <core/util/constants.h>
#include <core/util/text_services.h>
#include <platform/text/delphi_text.h>
#include <platform/ui/message_box.h>
#include <platform/ui/wait_cursor.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace Core {

QString ScannedText;
TfrmInputDlg *frmInputDlg = nullptr;

// -1 switches the automatic separator off, so a caller has to test for it before adding the result
// to a count.
int expectedSeparators(const QString &kindCode) {
    if (kindCode == u"01")
        return 62;
    if (kindCode == u"04" || kindCode == u"05")
        return 75;
    return -1;
}

TfrmInputDlg::TfrmInputDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInputDlg"));
    setWindowTitle(QStringLiteral("Сканирование 2D кода листка нетрудоспособности"));
    resize(645, 284);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Light));
    setPalette(pal);
    setAutoFillBackground(true);

    cxLabel1 = new QLabel(QStringLiteral("Введите результат сканирования 2D кода в поле где установлен курсор"), this);
    cxMemoScan = new QPlainTextEdit(this);
    cxMemoScan->setObjectName(QStringLiteral("cxMemoScan"));
    cxMemoScan->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxButtonOk = new QPushButton(QStringLiteral("Создать ЛН"), this);
    cxButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    for (QPushButton *b : {cxButtonOk, cxButtonCancel})
        b->setStyleSheet(QStringLiteral("background-color: #A6CAF0;"));
    connect(cxButtonOk, &QPushButton::clicked, this, [this] {
        ScannedText = cxMemoScan->toPlainText();
        accept();
    });
    connect(cxButtonCancel, &QPushButton::clicked, this, [this] {
        ScannedText.clear();
        reject();
    });
    // The counters are updated on contentsChange, which Qt emits before textChanged, so
    // scanChanged reads figures that already include the new text.
    connect(cxMemoScan->document(), &QTextDocument::contentsChange, this, &TfrmInputDlg::contentsChange);
    connect(cxMemoScan, &QPlainTextEdit::textChanged, this, &TfrmInputDlg::scanChanged);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButtonOk);
    buttons->addWidget(cxButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxLabel1);
    layout->addWidget(cxMemoScan, 1);
    layout->addLayout(buttons);

    // The scanner types text, so no keyboard layout needs to be switched for it here.
    cxMemoScan->clear();
    frmInputDlg = this;
}

TfrmInputDlg::~TfrmInputDlg() {
    if (frmInputDlg == this)
        frmInputDlg = nullptr;
}

void TfrmInputDlg::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The scanner types into whichever widget has the focus, so the text box takes it at each
    // showing.
    cxMemoScan->setFocus();
}

// Can be fed piece by piece because its state is in the members. In a!b!c!d!e!01! the fifth "!"
// starts the kind, "01" is gathered while the count stays at 5, and the sixth completes it. After
// a separator the count runs on from m_before: with 62 there, the next kind lies between the 67th
// and 68th "!". A separator is recognised by its first character alone, so that character must not
// occur inside a record.
void TfrmInputDlg::take(QStringView text) {
    for (const QChar c : text) {
        if (c == QLatin1Char('!')) {
            ++m_total;
            if (m_total == m_before + 5) {
                m_kind.clear();
            } else if (m_total == m_before + 6) {
                m_kindComplete = true;
            }
        } else if (c == RecordSeparator.at(0)) {
            m_before = m_total;
            m_kind.clear();
            m_kindComplete = false;
        } else if (m_total == m_before + 5) {
            m_kind += c;
        }
    }
}

void TfrmInputDlg::rescan() {
    m_total = m_before = 0;
    m_kind.clear();
    m_kindComplete = false;
    take(cxMemoScan->toPlainText());
    // characterCount() includes the final paragraph mark that a document holds even when empty,
    // hence the 1 taken off.
    m_length = cxMemoScan->document()->characterCount() - 1;
}

void TfrmInputDlg::contentsChange(int position, int removed, int added) {
    // Text typed or pasted at the end is read on its own; any other edit reads the text again.
    if (removed != 0 || position != m_length) {
        rescan();
        return;
    }
    QTextCursor cursor(cxMemoScan->document());
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    take(cursor.selectedText());
    m_length = cxMemoScan->document()->characterCount() - 1;
}

void TfrmInputDlg::scanChanged() {
    // The kind is the sixth field of the record after the last separator line.
    const int expected = expectedSeparators(m_kindComplete ? m_kind : QString());
    // For kind 01 the first record is complete at 62 and the second at 124, when m_before is 62.
    // An incomplete kind gives -1 and ends here.
    if (expected < 0 || m_total != m_before + expected)
        return;
    // The separator goes on a line of its own, and the next scan starts on the line after it.
    QTextCursor cursor(cxMemoScan->document());
    cursor.movePosition(QTextCursor::End);
    // This insertion fires both signals again; take meets the separator and clears the kind, so
    // the nested scanChanged returns at once.
    cursor.insertText(QLatin1Char('\n') + RecordSeparator + QLatin1Char('\n'));
    cxMemoScan->setTextCursor(cursor);
}

void run2DCodeCommand(I2DCodeTarget &target, const std::function<int()> &showDialog) {
    ScannedText.clear();
    int result = QDialog::Rejected;
    if (showDialog) {
        result = showDialog();
    } else {
        TfrmInputDlg dialog;
        result = dialog.exec();
    }
    if (result != QDialog::Accepted || ScannedText.trimmed().isEmpty())
        return;

    Platform::Ui::WaitCursor wait;

    const int records = int(ScannedText.count(RecordSeparator));
    if (records > 1) {
        // The records are the pieces before each separator of the trimmed text, as
        // GetDelimitedField gives them, split once rather than searched from the start for each.
        const QStringList pieces = Platform::Text::DelphiTrim(ScannedText).split(RecordSeparator);
        // With two separators the pieces are A, B and a rest: B is imported first, then A, and
        // whatever follows the last separator is left out as an unfinished record.
        for (int n = records; n >= 1; --n) {
            int newId = 0;
            try {
                target.Import2DCode(pieces.value(n - 1), newId);
            } catch (const std::exception &) {
                Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка формата считанного текста. "),
                                             QStringLiteral(" Внимание"),
                                             Platform::Ui::Mb::IconInformation | Platform::Ui::Mb::Ok);
                return;
            }
        }
        if (target.isJournalOpen())
            target.reopenJournal();
        else
            target.createJournal();
        return;
    }

    // One separator or none: the text is one record, whether or not the dialog has closed it.
    QString text = ScannedText;
    text.remove(RecordSeparator);
    int newId = 0;
    try {
        target.Import2DCode(text, newId);
    } catch (const std::exception &) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Неправильный формат считанного текста. "),
                                     QStringLiteral(" Внимание"),
                                     Platform::Ui::Mb::IconInformation | Platform::Ui::Mb::Ok);
        return;
    }
    // newId starts at 0, so an import that sets no id also ends here without opening a window.
    if (newId < 2)
        return;
    if (target.isJournalOpen())
        target.bringJournalToFront();
    else
        target.createJournal();
    target.openCaseEditor(newId);
}

} // namespace Core
