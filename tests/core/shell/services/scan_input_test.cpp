#include <core/shell/scan_input_dialog.h>

#include <tests/support/test_support.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// A record of the kind: the sixth field is the code, the rest filler, with `bangs` "!" in all.
QString record(const QString &code, int bangs, const QString &tag = QStringLiteral("F")) {
    QStringList fields{tag, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), code};
    while (fields.size() < bangs)
        fields << QStringLiteral("x");
    return fields.join(QLatin1Char('!')) + QLatin1Char('!');
}

void type(Core::TfrmInputDlg &dlg, const QString &text) {
    // A scanner types character by character; each keystroke changes the text.
    for (QChar c : text)
        dlg.cxMemoScan->insertPlainText(QString(c));
}

TEST(ScanInput, SeparatorLineFollowsACompleteRecordOfAKnownKind) {
    const struct {
        const char *code;
        int bangs;
        int separators;
    } cases[] = {{"01", 62, 1}, {"04", 75, 1}, {"05", 75, 1}, {"02", 62, 0}, {"01", 61, 0}, {"04", 62, 0}};
    for (const auto &c : cases) {
        Core::TfrmInputDlg dlg;
        type(dlg, record(QString::fromLatin1(c.code), c.bangs));
        const QString text = dlg.cxMemoScan->toPlainText();
        EXPECT_EQ(text.count(QLatin1Char('~')), c.separators) << c.code << " " << c.bangs;
        if (c.separators)
            EXPECT_TRUE(text.endsWith(QStringLiteral("!\n~\n"))) << text.right(10).toStdString();
    }
}

// Text pasted whole, or a "!" typed back inside the record, is judged as typed text is.
TEST(ScanInput, PastedTextAndEditsInsideTheRecordAreJudgedToo) {
    Core::TfrmInputDlg pasted;
    pasted.cxMemoScan->insertPlainText(record(QStringLiteral("01"), 62));
    EXPECT_EQ(pasted.cxMemoScan->toPlainText().count(QLatin1Char('~')), 1);

    Core::TfrmInputDlg edited;
    type(edited, record(QStringLiteral("04"), 74));
    EXPECT_EQ(edited.cxMemoScan->toPlainText().count(QLatin1Char('~')), 0);
    QTextCursor cursor(edited.cxMemoScan->document());
    cursor.setPosition(20); // after the kind, among the filler fields
    cursor.insertText(QStringLiteral("!"));
    EXPECT_EQ(edited.cxMemoScan->toPlainText().count(QLatin1Char('~')), 1);
}

TEST(ScanInput, SecondScanStartsANewRecord) {
    Core::TfrmInputDlg dlg;
    type(dlg, QStringLiteral("\n\n") + record(QStringLiteral("01"), 62));
    type(dlg, record(QStringLiteral("05"), 75));
    EXPECT_EQ(dlg.cxMemoScan->toPlainText().count(QLatin1Char('~')), 2);
    dlg.cxButtonOk->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Core::ScannedText, dlg.cxMemoScan->toPlainText());
    dlg.cxButtonCancel->click();
    EXPECT_TRUE(Core::ScannedText.isEmpty());
}

// Records what the command asks of the benefit register.
struct RecordingTarget : Core::I2DCodeTarget {
    QStringList imported;
    QStringList calls;
    bool journalOpen = false;
    int nextId = 10;
    QString refuse; // a record containing this text raises
    void Import2DCode(const QString &text, int &newId) override {
        if (!refuse.isEmpty() && text.contains(refuse))
            throw std::runtime_error("format");
        imported << text;
        newId = nextId++;
    }
    bool isJournalOpen() const override { return journalOpen; }
    void reopenJournal() override { calls << QStringLiteral("reopen"); }
    void bringJournalToFront() override { calls << QStringLiteral("front"); }
    void createJournal() override { calls << QStringLiteral("create"); }
    void openCaseEditor(int newId) override { calls << QStringLiteral("editor ") + QString::number(newId); }
};

std::function<int()> scanned(const QString &text, int result = QDialog::Accepted) {
    return [text, result] {
        Core::ScannedText = result == QDialog::Accepted ? text : QString();
        return result;
    };
}

TEST(TwoDCodeCommand, SeveralRecordsAreImportedLastFirstAndThePartialOneIsLeft) {
    RecordingTarget t;
    Core::run2DCodeCommand(t, scanned(QStringLiteral("\nA!1!\n~\nB!2!\n~\nC!par")));
    ASSERT_EQ(t.imported.size(), 2);
    EXPECT_TRUE(t.imported[0].contains(QLatin1Char('B')));
    EXPECT_TRUE(t.imported[1].contains(QLatin1Char('A')));
    EXPECT_EQ(t.calls, QStringList{QStringLiteral("create")});

    RecordingTarget open;
    open.journalOpen = true;
    Core::run2DCodeCommand(open, scanned(QStringLiteral("A!\n~\nB!\n~\n")));
    EXPECT_EQ(open.calls, QStringList{QStringLiteral("reopen")});
}

TEST(TwoDCodeCommand, OneRecordOpensItsCaseEditor) {
    const struct {
        const char *text;
        bool journalOpen;
        int nextId;
        QStringList calls;
    } cases[] = {
        {"A!1!\n~\n", false, 10, {QStringLiteral("create"), QStringLiteral("editor 10")}},
        {"A!1!", true, 11, {QStringLiteral("front"), QStringLiteral("editor 11")}},
        {"A!1!", false, 1, {}}, // no case was created
    };
    for (const auto &c : cases) {
        RecordingTarget t;
        t.journalOpen = c.journalOpen;
        t.nextId = c.nextId;
        Core::run2DCodeCommand(t, scanned(QString::fromUtf8(c.text)));
        ASSERT_EQ(t.imported.size(), 1);
        EXPECT_FALSE(t.imported[0].contains(QLatin1Char('~')));
        EXPECT_EQ(t.calls, c.calls) << c.text;
    }
}

TEST(TwoDCodeCommand, RefusedFormatsAndEmptyInput) {
    Testing::MessageRecorder messages;
    RecordingTarget one;
    one.refuse = QStringLiteral("bad");
    Core::run2DCodeCommand(one, scanned(QStringLiteral("bad!")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Неправильный формат считанного текста. ")});
    EXPECT_TRUE(one.calls.isEmpty());

    RecordingTarget several;
    several.refuse = QStringLiteral("bad");
    Core::run2DCodeCommand(several, scanned(QStringLiteral("A!\n~\nbad!\n~\nC!\n~\n")));
    EXPECT_EQ(several.imported, QStringList{QStringLiteral("\nC!\n")}); // imported before the refusal stays
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Ошибка формата считанного текста. "));
    EXPECT_TRUE(several.calls.isEmpty());

    RecordingTarget none;
    Core::run2DCodeCommand(none, scanned(QStringLiteral("   \n ")));
    Core::run2DCodeCommand(none, scanned(QStringLiteral("A!"), QDialog::Rejected));
    EXPECT_TRUE(none.imported.isEmpty());
    EXPECT_EQ(messages.shown().size(), 2u);
}

} // namespace
