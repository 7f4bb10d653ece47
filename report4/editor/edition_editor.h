#pragma once

#include "row_checks.h"

#include <core/shell/window_registry.h>
#include <refbooks/books/okved_tree.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/vertical_grid.h>
#include <report4/common/report_editor.h>
#include <report4/common/value_source.h>
#include <platform/db/data_set.h>

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class QAction;
class QCloseEvent;
class QPlainTextEdit;
class QTabWidget;

namespace Core {
class TDM;
}
namespace Platform::Db {
class DataSet;
}
namespace Platform::Ui {
class DbGrid;
}

namespace Report4::Editor {

// One button of an OKVED row: it picks a code from an edition of the classifier or clears the
// code, and is there in the periods `shown` holds.
struct OkvedButton {
    enum class Kind { Pick, Clear };
    Kind kind = Kind::Pick;
    QString caption;
    Refbooks::Books::TfrmRefOKVED::Edition classifier = Refbooks::Books::TfrmRefOKVED::Edition::First;
    Common::Period shown = Common::Period::Always;
    QString hint; // shown when the pointer rests on the button
};

// An OKVED row of the report row as an edition has it: the row and its field, the classifier
// table whose name is shown behind the code, its buttons, and the control ratios checked after
// either button (picked, cleared or the picker closed without a choice) in the periods
// `rulesPeriod` holds: each of `rules` on the row with the rows `ruleRows` (CheckRowRule), or,
// with `hintRules`, each shown on the row with a fresh hint for the first and the hint kept for
// the others (HintShow).
struct OkvedRow {
    QString row;
    QString field;
    QString nameTable; // KL_OKVED, KL_OKVED2 or KL_OKVED22
    std::vector<OkvedButton> buttons;
    std::vector<int> rules;
    QStringList ruleRows;
    bool hintRules = false;
    Common::Period rulesPeriod = Common::Period::Always;
};

// A footer sum of a detail grid whose shown text the edition's checker reads: the field summed,
// its decimals and how many characters of the text are kept.
struct FooterText {
    const char *field;
    int decimals;
    int width;
};

// The footer sums of the contracts grid whose texts the editions' checkers read, in order: the
// workers' count (no decimals) keeps 6 characters, the sums 18.
inline constexpr FooterText kContractFooters[] = {{"WRK_P", 0, 6}, {"FOT_P", 2, 18}, {"FOTINV_P", 2, 18},
                                                  {"C1", 2, 18},   {"I1", 2, 18},    {"C2", 2, 18},
                                                  {"I2", 2, 18},   {"C3", 2, 18},    {"I3", 2, 18}};

// The frame every edition editor stands on: the report row's vertical grids and the detail grids
// over the main data module's data sets, the shared data-set commands (post, cancel, refresh of
// the report row) and Ctrl+S, the close steps, the check log, and the row checks with the
// checker's view of the window (mode 2: values from the rows, footers from the detail grids).
// An edition gives its rows, its rules and its checker; the window that derives builds its pages.
//
// The editor never opens the report: the report list opens the data sets before it makes the
// window. Main thread only.
class TEditionEditor : public QWidget,
                       public Platform::Ui::IDataSetActionTarget,
                       public IReportEditor,
                       protected IRowMarks,
                       protected IRuleEvaluator,
                       protected Common::IReportValueSource {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
public:
    TEditionEditor(Core::TDM &dm, Core::WindowRegistry *windows, Core::WindowKind kind, QString formName,
                   QWidget *parent = nullptr);
    ~TEditionEditor() override;

    Core::TDM &dm() const { return m_dm; }
    // The window as the checkers read it (mode 2: the rows, the footers, the data sets).
    Common::IReportValueSource &valueSource() { return *this; }

    // "2017 г., полугодие, рег. н. 1234567890, X" from the report row: the year, the quarter's
    // text (none for the fourth), the registration number and the name. The window's caption,
    // made again when one of the three fields changes.
    QString MakeEditorCaption() const;
    // The name the print's "Сохранить в PDF..." proposes: the report's XML file name with ".pdf".
    QString printFileName() const;

    // When the window becomes the active child: the main window's expand and collapse buttons
    // and its "Выгрузить в XML Ф-4" are bound to this editor; the general "Выгрузить XML" and
    // "Отчеты" are disabled. The edition adds its own steps and calls the base.
    virtual void FormActivate();
    // When another child becomes active: "Выгрузить XML" and "Отчеты" are disabled.
    virtual void FormDeactivate();

    // The lookup lists of the title rows and of the citizenship column.
    Platform::Db::DataSet dsYesNo, dsPriznak, dsCountres;
    // The report file's errors (the export reads them); the editor keeps it empty.
    QStringList FXMLErrors;
    // Whether closing with a pending edit asks "Данные были изменены. Сохранить данные?" (Yes
    // posts, No cancels) instead of posting at once.
    bool askSaveOnClose() const { return m_askSaveOnClose; }
    // The report file command the main window runs; set by the edition's commands.
    QAction *createXmlCommand() const { return m_createXml; }
    void setCreateXmlCommand(QAction *action) { m_createXml = action; }

    bool IsActionEnabled(quint8 code) override;
    void ExecuteAction(quint8 code) override;

    void CheckRows(const QStringList &rowNames) override;
    void CheckAllRows();
    // The rows of one rule checked for one row (the OKVED pickers).
    void CheckRowRule(const QString &row, int ruleId, const QStringList &rowNames);
    QString HintShow(const QString &row, int ruleId, bool keepHint);
    void AllLogicRelat(const QString &row);

    // The row of that name on any grid (case-insensitive); null when none.
    Platform::Ui::DbVerticalGrid *gridOfRow(const QString &name) const;
    QPlainTextEdit *log() const { return logRC; }
    QAction *checkCommand() const { return actCheckRC; }
    // The hidden whole-window check into "eqf4.txt"; disabled while no checker is registered.
    QAction *actEqF4;
    void actEqF4Execute();
    TRowChecks *checks() const { return m_checks.get(); }
    bool closing() const { return FClosing; }

    // The OKVED rows' buttons: a pick stores the code and its name and posts the report row, a
    // clear empties both ("Не указан" for the name); then the row's ratios are checked.
    void okvedButtonClick(const QString &row, int index);
    // The classifier's name of the row's code as the row shows it behind the code.
    QString okvedName(const QString &row) const { return m_okvedNames.value(row); }
    // The classifier's pick for a detail row's OKVED column; the grid posts the row.
    void pickDetailOkved(Platform::Db::DataSet &ds, const QString &field, Refbooks::Books::TfrmRefOKVED::Edition classifier);
    void clearDetailOkved(Platform::Db::DataSet &ds, const QString &field);
    // What a picker in pick mode hands back; tests replace it. False: nothing was picked.
    std::function<bool(QString &code, QString &name)> pickOkved;

    // The date of setting: its text ("dd.MM.yyyy", or "-" without a date) follows the date and
    // the row is posted; a refused post is shown and leaves the edit to mend or cancel.
    void vgrINC_DATEEditPropertiesValidate();

    // Whether the row cannot be focused.
    bool IsReadOnlyRow(const QString &row) const;

    // The styles of read-only rows and of rows in a broken control ratio.
    static Platform::Ui::RowStyle blueTextStyle();
    static Platform::Ui::RowStyle redStyle();

protected:
    // Makes the row checks of the edition from its rules, resolved once through the cell map.
    void initChecks(const std::vector<RuleRows> &rules, Common::MapEdition edition);
    // A grid of the report row: its value changes start the check of the row.
    void addGrid(Platform::Ui::DbVerticalGrid *grid);
    // The grid shown over a detail data set, whose footer summaries the checker may read.
    void addDetailGrid(Common::ReportDataSet ds, Platform::Ui::DbGrid *grid);
    // A detail grid the checker does not read. Every detail grid shows a new-item row, so that
    // the user adds a record by typing into it.
    void addDetailGrid(Platform::Ui::DbGrid *grid);
    // The edition's OKVED rows, on the grids already added: read-only, their buttons of the
    // reporting period, the code shown with its name (two blanks between; " Не указан " when the
    // classifier names the code "Коды ОКВЭД").
    void setOkvedRows(std::vector<OkvedRow> rows, int year, int quarter);
    // Looks up the names of the OKVED rows' codes in their classifiers (none: empty).
    void lookUpOkvedNames();
    // A detail grid's OKVED column: read by its buttons (pick, and clear when asked) and picked by
    // a double click on the cell, never typed.
    void addDetailOkved(Platform::Ui::DbGrid *grid, const QString &field, bool clearButton,
                        Refbooks::Books::TfrmRefOKVED::Edition classifier);
    // The row of the date of setting (a date editor); its changes run vgrINC_DATEEditPropertiesValidate.
    // Before addGrid, so that the row is posted before it is checked.
    void setDateOfSettingRow(Platform::Ui::DbVerticalGrid *grid, const QString &row);
    // When the report's address of registration is empty: the insurer's actual legal address,
    // its first 128 characters, is written into the report row (no commit: the main
    // transaction's next commit stores it) and the row read again. Whether it was written.
    bool fillAddressFromInsurer();
    // The footer sums of a detail grid that keep their shown texts in `texts` (one per item, in
    // order, cut to the item's width), emptied now.
    static void addFooterTexts(Platform::Ui::DbGrid *grid, std::span<const FooterText> items, std::span<QString> texts);
    // Columns of a detail grid the user never sees (the keys that tie the rows to the report),
    // hidden again whenever the grid's rows are read afresh.
    static void hideColumns(Platform::Ui::DbGrid *grid, const QStringList &fields);
    // Only the columns of the named fields are shown (the keys and helper fields of the data set
    // hidden); hidden again whenever the grid's rows are read afresh.
    static void showOnlyColumns(Platform::Ui::DbGrid *grid, const QStringList &shown);
    // Captions of a detail grid's columns, set again whenever the grid's rows are read afresh: of
    // the fields without a label of their own, or, with `overLabels`, of every field named.
    static void captionColumns(Platform::Ui::DbGrid *grid,
                               std::initializer_list<std::pair<const char *, const char16_t *>> captions,
                               bool overLabels = false);
    // While one of the named columns of the grid is focused, only digits, backspace and the keys
    // that carry the decimal point and comma on Russian keyboards (", . / ? ю Ю б Б") pass; each
    // of those becomes the workstation's decimal separator.
    void filterSumKeys(Platform::Ui::DbGrid *grid, const QStringList &fields);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The change of a row's value: the row is checked against every rule that concerns it.
    void vgrInsurePaymentsEdited(const QString &row);

    // The steps every edition's activation starts with: nothing while the window closes; the title
    // page (page 0 of `pages`) in front; with the report open, its payment figures read again, the
    // title grid focused and the shared buttons bound as the frame binds them. Whether the report
    // is open (and the edition may bind more).
    bool activateOnTitle(QTabWidget *pages, QWidget *title);
    // The payment-order figures of the report row are its calculated fields; reading the row
    // again (not while it is being edited) brings them up to date. Errors are shown.
    void refreshReportFigures();
    // When an editor closes: the main window's expand, collapse, XML and print buttons are
    // released and disabled, and the three buttons of the persons' table are hidden.
    static void releaseSharedButtons();

    // The close steps: a pending edit of the report row is posted first; when that fails the
    // error is shown and the window stays open with the edit kept.
    void closeEvent(QCloseEvent *event) override;
    // What the edition does besides when the window closes (after the post).
    virtual void FormClose() {}
    void setAskSaveOnClose(bool on) { m_askSaveOnClose = on; }
    // The grids' rows' tool tips stay 10 000 ms while the editor is in front. The first show that
    // is not the window system's own runs FormFirstShown.
    void showEvent(QShowEvent *event) override;
    // Once, when the window is first shown: the edition's opening steps; errors are shown.
    virtual void FormFirstShown() {}
    // The lookup lists of the title rows (dsYesNo, dsPriznak) read afresh; errors are shown.
    void openTitleLookups();
    // The window's first size: what its content asks for, within the screen's free area; a
    // stored layout (restoreLayout) wins over it.
    void fitFirstSize();

    // IRowMarks
    QStringList editorRowNames() const override;
    QString findEditorRow(const QString &name) const override;
    QString rowHint(const QString &row) const override;
    void setRowHint(const QString &row, const QString &hint) override;
    bool isReadOnlyRow(const QString &row) const override { return IsReadOnlyRow(row); }
    void setRowMark(const QString &row, RowMark mark) override;
    QString logText() const override;
    void setLogText(const QString &text) override;
    void appendLogLine(const QString &line) override;
    void clearLog() override;
    void setDetailControlsEnabled(bool enabled) override;
    void setCheckCommandEnabled(bool enabled) override;
    void setBusy(bool busy) override;
    void showCheckError(const QString &text) override;
    QVariant rowValue(const QString &row) const override;
    QString detailHint(Common::ReportDataSet ds) const override;
    void setDetailHint(Common::ReportDataSet ds, const QString &hint) override;
    void setDetailFooterMark(Common::ReportDataSet ds, bool broken) override;

    // IRuleEvaluator: while a check runs nothing changes the report, so the units' figures
    // (skeInfo) are read once per report and code; an edition that overrides these calls
    // them.
    void checkStarted() override;
    void checkEnded() override;

    // IReportValueSource
    int reportYear() const override;
    int reportQuarter() const override;
    bool isEditing() const override;
    void postEdit() override;
    bool hasDataSet(Common::ReportDataSet ds) const override;
    QVariant fieldValue(Common::ReportDataSet ds, QStringView field) const override;
    QVariant fieldValueAt(Common::ReportDataSet ds, int index) const override;
    bool isOpen(Common::ReportDataSet ds) const override;
    void open(Common::ReportDataSet ds) override;
    int rowCount(Common::ReportDataSet ds) const override;
    int currentRow(Common::ReportDataSet ds) const override;
    void setCurrentRow(Common::ReportDataSet ds, int row) override;
    void setControlsEnabled(Common::ReportDataSet ds, bool enabled) override;
    Common::EditorRow editorRow(QStringView name) const override;
    QVariant footerSummary(Common::ReportDataSet ds, int index) override;
    Common::OwnerEditor ownerEditor() const override = 0;
    QStringList *relatedRows() override;
    QVariant skeInfo(int reportId, QStringView okved, int kind) override;
    int okvedFlagged(QStringView code) override;

    Platform::Db::DataSet &dataSet(Common::ReportDataSet ds) const;

    QPlainTextEdit *logRC;  // the check log; owned by the widget tree
    QAction *actCheckRC;    // "Проверить КС"
    QAction *actPostF4;     // Ctrl+S
    bool FClosing = false;
    bool FCheckingAll = false;

private:
    Core::TDM &m_dm;
    Core::WindowRegistry *m_windows; // not owned; may be null in tests
    Core::WindowKind m_kind;
    QString m_formName;
    std::vector<Platform::Ui::DbVerticalGrid *> m_grids; // owned by the widget tree
    // The grid of each row name asked and found (rows are never taken away); the checks ask for
    // the same rows many times.
    mutable QHash<QString, Platform::Ui::DbVerticalGrid *> m_gridOfRow;
    // The grid of every row name in upper case, made again when the grids' rows are more.
    mutable QHash<QString, Platform::Ui::DbVerticalGrid *> m_rowIndex;
    mutable qsizetype m_indexedRows = -1;
    int m_checkDepth = 0;
    QHash<QString, std::array<QVariant, 15>> m_skeInfo; // of the running check, by report and code
    std::vector<std::pair<Common::ReportDataSet, Platform::Ui::DbGrid *>> m_detailGrids;
    std::unique_ptr<TRowChecks> m_checks;
    int m_busy = 0;
    bool m_askSaveOnClose = false;
    bool m_firstShown = false;
    QAction *m_createXml = nullptr;
    Platform::Db::DataSource m_captionSource;
    std::vector<std::pair<Platform::Ui::DbGrid *, QStringList>> m_sumGrids;
    std::vector<OkvedRow> m_okvedRows;
    QHash<QString, QString> m_okvedNames; // by row
    QHash<QString, std::vector<int>> m_okvedButtons; // by row: the table's button of each shown one
    bool runPicker(Refbooks::Books::TfrmRefOKVED::Edition classifier, QString &code, QString &name);
};

// A check of a whole editor window by an edition's own checker (the one of 2011 and earlier):
// every message it finds, in order. The hidden command actEqF4 of every editor runs the one
// registered and writes the messages into "eqf4.txt" (windows-1251) in the current folder.
using WindowChecker = std::function<QStringList(TEditionEditor &editor)>;
// Registers (or, with an empty function, takes back) the checker; editors made afterwards have
// actEqF4 enabled.
void registerWindowChecker(WindowChecker checker);
bool hasWindowChecker();

// A database NULL as the checkers read it: a std::nullptr_t QVariant; other values as they are.
QVariant checkerValue(const QVariant &value);

} // namespace Report4::Editor
