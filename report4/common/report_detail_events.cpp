/*
 * Attaches the event handlers of the report's detail tables and holds the input parsing they use.
 * Control enters through setupDetailEvents; from then on the data sets call the handlers. Before a
 * post, a handler ties the row to Core::CurrentReportId and, for tables whose position is
 * restored, saves the record number; after it, the handler has open editors evaluate their
 * dependent rows again and moves back to that number. Payment orders take a longer path, with a
 * commit and a reread in between. The current report id and Core::ReportYear are global state, so
 * both must already describe the open report when a handler runs.
 */
#include "report_detail_events.h"

#include "decode_checks.h"
#include "report_before_post.h"
#include "report_editor.h"
#include "report_editor_lookup.h"

#include <core/data/main_data_module.h>
#include <core/data/report_data.h>
#include <core/data/run_state.h>
#include <platform/db/data_set.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QHash>

namespace Report4 {

// Holds a number only from a post's before handler to the matching after handler. Several tables
// share it, so the next post overwrites it.
int DetailRecNo = 0;
int PatentRecNo = 0;

namespace {

using Common::MapEdition;
using Core::WindowKind;
using Platform::Db::DataSet;
using Platform::Db::Field;
namespace Mb = Platform::Ui::Mb;

const QString kCaption = QStringLiteral("Внимание");

// The cells of each detail table whose editor rows depend on it, per edition.
constexpr ReportCell kInOstCells[] = {{2, 3, u"1"}, {2, 3, u"3"}, {2, 3, u"4"}, {3, 8, u"3"}, {31, 0, u"0"}};
constexpr ReportCell kDecodeCells2015[] = {{0, 0, u"ОКВЕД2"}, {6, 1, u"3"}, {6, 1, u"4"}, {6, 1, u"5"},
                                           {6, 3, u"3"},      {6, 3, u"4"}, {6, 4, u"3"}, {6, 4, u"4"},
                                           {6, 5, u"3"},      {6, 5, u"4"}};
constexpr ReportCell kDecodeCells2016[] = {{6, 0, u"ОКВЕД2"}, {6, 3, u"3"}, {6, 4, u"3"}, {6, 2, u"3"},
                                           {6, 3, u"4"},      {6, 4, u"4"}, {6, 3, u"5"}, {6, 4, u"5"},
                                           {6, 3, u"6"},      {6, 4, u"6"}};
constexpr ReportCell kDecodeCells2017[] = {{0, 0, u"ОКВЕД"}, {1, 3, u"3"}, {1, 4, u"3"}, {1, 2, u"3"}, {1, 3, u"4"},
                                           {1, 4, u"4"},     {1, 3, u"5"}, {1, 4, u"5"}, {1, 3, u"6"}, {1, 4, u"6"},
                                           {1, 5, u"3"},     {1, 6, u"3"}, {1, 7, u"3"}, {55, 0, u"0"}};
// The row of table 7, row 2, column "3" (table 2 of 2017) is named twice, as the checks ask.
constexpr ReportCell kDogovCells2016[] = {{7, 2, u"1 за 2 мес."}, {7, 2, u"1 за 3 мес."}, {7, 2, u"3"}, {6, 3, u"5"},
                                          {6, 4, u"5"},           {6, 9, u"3"},           {7, 2, u"3"}, {6, 3, u"6"},
                                          {6, 4, u"6"},           {6, 3, u"3"},           {61, 0, u"0"}};
// The same cells in the same order as the 2016 list, under other table numbers: 7 becomes 2, 6
// becomes 1 and 61 becomes 11.
constexpr ReportCell kDogovCells2017[] = {{2, 2, u"1 за 2 мес."}, {2, 2, u"1 за 3 мес."}, {2, 2, u"3"}, {1, 3, u"5"},
                                          {1, 4, u"5"},           {1, 9, u"3"},           {2, 2, u"3"}, {1, 3, u"6"},
                                          {1, 4, u"6"},           {1, 3, u"3"},           {11, 0, u"0"}};

const QStringList &patentRows2015() {
    static const QStringList rows{QStringLiteral("vgrS9"), QStringLiteral("vgrS9_1"), QStringLiteral("vgrS9_2"),
                                  QStringLiteral("vgrS9_3"), QStringLiteral("vgrT43")};
    return rows;
}

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

Field &fieldOf(DataSet &ds, const char *name) { return ds.FieldByName(QLatin1String(name)); }

// Asks every open editor of the kinds the table names to re-check its rows; an editor that is
// not open is not asked.
void recheck(DetailTable table) {
    for (WindowKind kind : {WindowKind::frEditF4_2015, WindowKind::frEditF4_2016, WindowKind::frEditF4_2017}) {
        const QStringList &rows = detailCheckRows(table, kind);
        if (rows.isEmpty())
            continue;
        if (IReportEditor *editor = openReportEditor(kind))
            editor->CheckRows(rows);
    }
}

// The rules of the editor up to 2014 re-evaluated on its row vgrTAXTYPE: the first replaces the
// hint, the later ones keep it.
void hintRules(IReportTitleEditor &editor, int first, int last) {
    // The third argument is false for the first rule and true afterwards. For 144500 to 144511
    // that is one replacing call followed by eleven that add to it, so the rules must run in
    // ascending order from first.
    for (int rule = first; rule <= last; ++rule)
        editor.HintShow(QStringLiteral("vgrTAXTYPE"), rule, rule != first);
}

void stampReport(DataSet &ds) { fieldOf(ds, "ID_F4").setValue(Core::CurrentReportId); }

bool confirmDelete() {
    return Platform::Ui::ShowMessageBox(QStringLiteral("Удалить запись?"), kCaption, Mb::IconQuestion | Mb::YesNo) ==
        Platform::Ui::Id::Yes;
}

// ---- disabled employees

void invalidAfterPost(DataSet &ds) {
    // Without an open title editor nothing happens here, and the record position is not restored
    // either.
    IReportTitleEditor *editor = openReportTitleEditor();
    if (!editor)
        return;
    editor->HintShow(QStringLiteral("vgrTAXTYPE"), 123101, false);
    returnToRecord(ds, DetailRecNo);
}

// The name parts are always joined by two spaces, so an empty part still leaves its space in FIO.
void invalidCalcFields(DataSet &ds) {
    const QString fio = fieldOf(ds, "LNAME").asString() + QLatin1Char(' ') + fieldOf(ds, "FNAME").asString() +
        QLatin1Char(' ') + fieldOf(ds, "MNAME").asString();
    fieldOf(ds, "FIO").setValue(fio);
}

// ---- patents

bool emptyDate(const QVariant &v) {
    if (isNull(v))
        return true;
    // The day 0 of the date-time scale, 30.12.1899, is the empty date of the entry controls.
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    // A value that yields no valid date counts as empty too, so the required-field checks reject
    // it just like a null.
    return !d.isValid() || d == QDate(1899, 12, 30);
}

// Runs before the patents open, so that the patent-kind catalogue of the report's year is open
// first. A catalogue that is already open is left alone, and for years after 2016 neither is
// opened.
void patentBeforeOpen(Core::TDM &dm) {
    if (Core::ReportYear < 2016) {
        if (!dm.dsKLPatent.isActive())
            dm.dsKLPatent.Open();
    } else if (Core::ReportYear == 2016) {
        if (!dm.dsKLPatent2016.isActive())
            dm.dsKLPatent2016.Open();
    }
}

// Both date checks come before the first change to the row, so a refused post leaves the parent
// id, the number and PatentRecNo untouched.
void patentBeforePost(DataSet &ds) {
    if (emptyDate(fieldOf(ds, "PATDATE").value()))
        throw Platform::Db::Error(QStringLiteral("Не заполнено поле \"Дата начала\""));
    if (emptyDate(fieldOf(ds, "PATDATEF").value()))
        throw Platform::Db::Error(QStringLiteral("Не заполнено поле \"Дата окончания\""));
    Field &idF4 = fieldOf(ds, "ID_F4");
    // Unlike stampReport, this keeps a positive parent id and fills in the current report only
    // when the id is zero or negative.
    if (idF4.asInteger() <= 0)
        idF4.setValue(Core::CurrentReportId);
    Field &num = fieldOf(ds, "NUM");
    const QString number = num.asString();
    // Short numbers are padded with zeros on the left to 13 characters: "7712" becomes
    // "0000000007712". A number of 13 or more characters stays as typed.
    if (number.size() < 13)
        num.setValue(number.rightJustified(13, u'0'));
    PatentRecNo = ds.RecNo();
}

// The two editors are looked up independently, and the position is restored after the work of each
// one found. With neither open, the cursor stays where the post left it.
void patentAfterPost(DataSet &ds) {
    if (IReportTitleEditor *editor = openReportTitleEditor()) {
        hintRules(*editor, 144500, 144511);
        returnToRecord(ds, PatentRecNo);
    }
    if (IReportEditor *editor = openReportEditor(WindowKind::frEditF4_2015)) {
        editor->CheckRows(patentRows2015());
        returnToRecord(ds, PatentRecNo);
    }
}

// Re-evaluates a narrower range of rules than a post does, 144502 to 144507, and restores no
// position, since the saved number belongs to a post.
void patentAfterDelete() {
    if (IReportTitleEditor *editor = openReportTitleEditor())
        hintRules(*editor, 144502, 144507);
    if (IReportEditor *editor = openReportEditor(WindowKind::frEditF4_2015))
        editor->CheckRows(patentRows2015());
}

// ---- payment orders

// After a change of the payment orders: they are committed and read again, and the report row,
// whose calculation reads their figures (table 1 line 16 or table 7 line 12) from the database,
// is refreshed, which posts a pending edit of it first.
void paymentsChanged(Core::TDM &dm, DataSet &ds) {
    Platform::Ui::TryCommit(dm.Transact, false);
    ds.Close();
    // The parameter is set between Close and Open so that the reread selects the current report's
    // rows. Reopening loses the cursor position, which is why the post handler moves back
    // afterwards.
    ds.setParam(QStringLiteral("ID_F4"), Core::CurrentReportId);
    ds.Open();
    if (dm.dsF4Edit.isActive())
        dm.dsF4Edit.Refresh();
}

// Serves both kinds of payment orders. The handlers keep a reference to dm, so the module must
// outlive them.
void setupPayments(Core::TDM &dm, DataSet &ds) {
    ds.BeforePost = [](DataSet &d) {
        stampReport(d);
        DetailRecNo = d.RecNo();
    };
    ds.AfterPost = [&dm](DataSet &d) {
        // The order matters: the saved number can only be applied once the data set has been
        // reopened.
        paymentsChanged(dm, d);
        returnToRecord(d, DetailRecNo);
    };
    ds.AfterDelete = [&dm](DataSet &d) { paymentsChanged(dm, d); };
    ds.BeforeDelete = [](DataSet &) {
        if (!confirmDelete())
            Platform::Db::Abort();
    };
    // False means that an empty mask is treated as a wrong date here instead of clearing the
    // field.
    fieldOf(ds, "DT").OnSetText = [](Field &f, const QString &text) { setDateText(f, text, false); };
    fieldOf(ds, "SUM_").OnSetText = [](Field &f, const QString &text) { setAmountText(f, text); };
}

// ---- classification units

// The unit's check of the report's edition, before the unit is posted: the findings are shown at
// once (no window events are processed inside a post) and the row is posted in any case.
void decodeBeforePost(Core::TDM &dm, DataSet &ds) {
    stampReport(ds);
    const DataSet &report = dm.dsF4Edit;
    const auto reportValue = [&report](const char *name) {
        // With the report row closed, each report value is a null variant and the year below is 0,
        // so the check still runs but without report figures.
        return report.isActive() ? report.FieldByName(QLatin1String(name)).value() : QVariant();
    };
    const int year = report.isActive() ? report.FieldByName(QStringLiteral("YEAR_NUM")).asInteger() : 0;
    Field &okved = fieldOf(ds, "OKVED");
    const DecodeUnit unit{okved.value(), fieldOf(ds, "RATE_MIS").value(), fieldOf(ds, "RATE_DEC").value(),
                          fieldOf(ds, "RATE_INC").value()};
    const DecodeReport values{reportValue("VOKVED"), reportValue("RATE_MIS"), reportValue("RATE_DEC"),
                              reportValue("RATE_INC"), reportValue("IS_BUDJET")};
    const DecodeFindings findings =
        checkDecodeRowOfYear(year, unit, values, Core::CheckF4Decode, okved.displayLabel());
    // The check may hand back a changed code. It is written only when it differs from the field's
    // text, and an empty result is stored as null, not as an empty string.
    if (findings.okved != okved.asString())
        okved.setValue(findings.okved.isEmpty() ? QVariant() : QVariant(findings.okved));
    if (!findings.text.isEmpty())
        Platform::Ui::ShowMessageBox(findings.text, kCaption, Mb::IconInformation);
}

} // namespace

// Names are appended cell by cell, so order and repeated cells are kept.
QStringList editorRowNames(MapEdition edition, std::span<const ReportCell> cells) {
    const Common::F4Map &map = Common::F4Map::forEdition(edition);
    QStringList rows;
    for (const ReportCell &c : cells)
        rows << map.GetCellRowName(c.table, c.row, QStringView(c.column), false);
    return rows;
}

const QStringList &detailCheckRows(DetailTable table, WindowKind editor) {
    static const QStringList none;
    // Built on the first call and never changed afterwards, so the returned references stay valid.
    static const QHash<int, QStringList> rows = [] {
        // The table's position in the enum times 100 plus the window kind: Decode is 1, so its
        // keys are 100 plus the kind. Keys stay distinct while the kinds differ by less than 100.
        // The lookup below repeats this formula and must change with it.
        const auto key = [](DetailTable t, WindowKind k) { return int(t) * 100 + int(k); };
        QHash<int, QStringList> r;
        r.insert(key(DetailTable::InOst, WindowKind::frEditF4_2015), editorRowNames(MapEdition::F2015, kInOstCells));
        r.insert(key(DetailTable::InOst, WindowKind::frEditF4_2016), editorRowNames(MapEdition::F2016, kInOstCells));
        r.insert(key(DetailTable::Decode, WindowKind::frEditF4_2015),
                 editorRowNames(MapEdition::F2015, kDecodeCells2015));
        r.insert(key(DetailTable::Decode, WindowKind::frEditF4_2016),
                 editorRowNames(MapEdition::F2016, kDecodeCells2016));
        r.insert(key(DetailTable::Decode, WindowKind::frEditF4_2017),
                 editorRowNames(MapEdition::F2017, kDecodeCells2017));
        r.insert(key(DetailTable::Dogov, WindowKind::frEditF4_2016), editorRowNames(MapEdition::F2016, kDogovCells2016));
        r.insert(key(DetailTable::Dogov, WindowKind::frEditF4_2017), editorRowNames(MapEdition::F2017, kDogovCells2017));
        return r;
    }();
    const auto it = rows.constFind(int(table) * 100 + int(editor));
    return it == rows.constEnd() ? none : *it;
}

// Slashes are turned into dots first, so "5/3/2016" becomes "5.3.2016"; the two-digit format fails
// on it and the second one reads 5 March 2016.
QDate parseTypedDate(const QString &text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char('/'), QLatin1Char('.'));
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d;
}

// An empty string also counts as an empty mask, because the loop finds no other character.
bool isEmptyDateMask(const QString &text) {
    for (QChar c : text)
        if (c != u' ' && c != u'_' && c != u'.' && c != u'/')
            return false;
    return true;
}

void setDateText(Field &field, const QString &text, bool emptyClears) {
    // When emptyClears is false, a blank mask falls through to the parser, which finds no date in
    // it, and the user gets the message.
    if (emptyClears && isEmptyDateMask(text)) {
        field.clear();
        return;
    }
    const QDate d = parseTypedDate(text);
    if (!d.isValid()) {
        Platform::Ui::ShowMessageBox(
            QStringLiteral("Неправильно введена ДАТА  в поле \"%1\".").arg(field.displayLabel()), kCaption,
            Mb::IconInformation);
        return;
    }
    field.setValue(d);
}

void setAmountText(Field &field, const QString &text) {
    QString t = text.trimmed();
    if (t.isEmpty()) {
        field.clear();
        return;
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double amount = t.toDouble(&ok);
    if (!ok) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Неправильно введено значение  в поле \"") + field.displayLabel() +
                                         QStringLiteral("\".[") + text + QLatin1Char(']'),
                                     kCaption, Mb::IconInformation);
        return;
    }
    field.setValue(amount);
}

void returnToRecord(DataSet &ds, int recNo) {
    if (!ds.isActive())
        return;
    if (recNo == 1)
        ds.First();
    else
        ds.setRecNo(recNo);
}

// Date and amount handlers are attached to the field objects themselves, so the fields must exist
// before this is called.
void setupDetailEvents(Core::TDM &dm) {
    DataSet &invalid = dm.dsInvalid;
    invalid.BeforePost = [](DataSet &d) {
        stampReport(d);
        DetailRecNo = d.RecNo();
    };
    invalid.AfterPost = invalidAfterPost;
    invalid.BeforeDelete = [](DataSet &) {
        // The question is asked only while Core::DeleteDSDone is true; when it is false, rows are
        // deleted without asking. Payment orders have no such switch and always ask.
        if (Core::DeleteDSDone && !confirmDelete())
            Platform::Db::Abort();
    };
    invalid.OnCalcFields = invalidCalcFields;
    for (const char *n : {"MSEDATE", "MSEDATEF"})
        fieldOf(invalid, n).OnSetText = [](Field &f, const QString &text) { setDateText(f, text, true); };

    DataSet &inOst = dm.dsInOst;
    inOst.OnNewRecord = stampReport;
    inOst.AfterPost = [](DataSet &) { recheck(DetailTable::InOst); };
    inOst.AfterDelete = [](DataSet &) { recheck(DetailTable::InOst); };

    DataSet &patent = dm.dsPatent;
    patent.BeforeOpen = [&dm](DataSet &) { patentBeforeOpen(dm); };
    patent.OnNewRecord = stampReport;
    patent.BeforePost = patentBeforePost;
    patent.AfterPost = patentAfterPost;
    patent.AfterDelete = [](DataSet &) { patentAfterDelete(); };

    setupPayments(dm, dm.dsPayment11);
    setupPayments(dm, dm.dsPayment72);

    DataSet &decode = dm.dsF4DECODE;
    // Classification units get their parent id inside this handler, so they need no OnNewRecord
    // stamp.
    decode.BeforePost = [&dm](DataSet &d) { decodeBeforePost(dm, d); };
    decode.AfterPost = [](DataSet &) { recheck(DetailTable::Decode); };
    decode.AfterDelete = [](DataSet &) { recheck(DetailTable::Decode); };

    DataSet &dogov = dm.dsF4Dogov;
    dogov.OnNewRecord = stampReport;
    // The id is stamped again at the post, so an edited existing contract is also tied to the
    // current report.
    dogov.BeforePost = stampReport;
    dogov.AfterPost = [](DataSet &) { recheck(DetailTable::Dogov); };
    dogov.AfterDelete = [](DataSet &) { recheck(DetailTable::Dogov); };
}

} // namespace Report4
