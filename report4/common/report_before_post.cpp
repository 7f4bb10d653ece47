/*
 * Prepares the report row for storing: totals and debts held in calculated fields are copied into
 * stored ones, and typed numbers are brought to a fixed width. setupReportPosting hangs the
 * handlers on the data set and on four of its fields, and from then on they run as values are
 * typed, changed or posted. The post handler writes the figures first, then completes the 2011
 * code, and last runs the title checks, which read that code from the row. Those checks need an
 * open editor that shows its title page.
 */
#include "report_before_post.h"

#include "report_editor_lookup.h"
#include "report_title_checks.h"

#include <core/data/main_data_module.h>
#include <core/data/report_data.h>
#include <core/data/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/numeric.h>
#include <platform/text/currency.h>
#include <platform/text/value_convert.h>
#include <platform/ui/message_box.h>

#include <utility>

namespace Report4 {

namespace {

using Platform::Db::DataSet;
using Platform::Text::Currency;

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A null field counts as zero, so a sum still works when one part is missing, and copyMoney stores
// 0 rather than null.
Currency money(const DataSet &ds, const char *name) {
    const QVariant v = ds.FieldByName(QLatin1String(name)).value();
    return isNull(v) ? Currency() : Currency::fromDecimal(Platform::Text::VariantToDecimal(v));
}

// The amount leaves as whole ticks with a scale of 4, so 12.5 goes out as 125000 and no
// floating-point value comes between.
QVariant moneyValue(Currency c) { return QVariant::fromValue(Platform::Db::Numeric{c.ticks(), 4}); }

void copyMoney(DataSet &ds, const char *to, const char *from) {
    ds.FieldByName(QLatin1String(to)).setValue(moneyValue(money(ds, from)));
}

// The title fields the checks read and correct, by name.
struct TitleField {
    const char *name;
    QString ReportTitle::*member;
};
// checkTitle uses this table both to read the row and to write corrections back, so a title member
// without an entry here is neither filled from the row nor saved.
const TitleField kTitleFields[] = {
    {"VNAME", &ReportTitle::VNAME},       {"WRO", &ReportTitle::WRO},           {"VCEO", &ReportTitle::VCEO},
    {"TAXTYPE", &ReportTitle::TAXTYPE},   {"TAXTYPE2", &ReportTitle::TAXTYPE2}, {"TAXTYPE3", &ReportTitle::TAXTYPE3},
    {"VKPS_NUM", &ReportTitle::VKPS_NUM}, {"VDOP_NUM", &ReportTitle::VDOP_NUM}, {"VREG_NUM", &ReportTitle::VREG_NUM},
    {"VINN", &ReportTitle::VINN},         {"VKPP", &ReportTitle::VKPP},         {"VOGRN", &ReportTitle::VOGRN},
    {"VOKVED", &ReportTitle::VOKVED},
};

void checkTitle(DataSet &ds, IReportTitleEditor &editor) {
    ReportTitle title;
    for (const TitleField &f : kTitleFields)
        title.*f.member = ds.FieldByName(QLatin1String(f.name)).asString();
    // Kept to tell which members the checks corrected. Only those are written back, so an
    // unchanged field is not set again, and a member corrected to empty text is stored as null.
    const ReportTitle before = title;
    const ReportTitleFindings findings =
        checkReportTitle(title, Core::ReportYear, Core::ReportQuarter, Core::QuietReportPost,
                         [&ds](const QString &field) { return ds.FieldByName(field).displayLabel(); });
    for (const TitleField &f : kTitleFields)
        if (title.*f.member != before.*f.member)
            ds.FieldByName(QLatin1String(f.name))
                .setValue((title.*f.member).isEmpty() ? QVariant() : QVariant(title.*f.member));
    if (findings.recheckTaxType2)
        editor.HintShow(QStringLiteral("vgrTAXTYPE2"), 120009, false);
    // Shown at once: no event processing while the row is being posted.
    if (!findings.warning.isEmpty())
        Platform::Ui::ShowMessageBox(findings.warning, QStringLiteral("Внимание"),
                                     Platform::Ui::Mb::IconInformation | Platform::Ui::Mb::Ok);
}

void setPaddedNumber(DataSet &ds, const char *field, const QString &text, int digits, const QString &tooLong) {
    Platform::Db::Field &f = ds.FieldByName(QLatin1String(field));
    // rightJustified pads but does not cut, so text that is too long passes through whole and is
    // shortened below. With 3 digits "7" becomes "007", while "1234" brings the message and keeps
    // its leading "123".
    QString value = text.rightJustified(digits, u'0');
    if (text.size() > digits) {
        Platform::Ui::ShowMessageBox(tooLong, QStringLiteral("Внимание"), Platform::Ui::Mb::IconInformation);
        value = text.left(digits);
    }
    // The field's own conversion: its text handler is set aside for the assignment.
    auto handler = std::exchange(f.OnSetText, nullptr);
    // The handler is put back on both paths. Left off after a failed conversion, it would let
    // later typing reach the field without padding.
    try {
        f.setText(value);
    } catch (...) {
        f.OnSetText = std::move(handler);
        throw;
    }
    f.OnSetText = std::move(handler);
}

} // namespace

void dsF4EditBeforePost(DataSet &ds) {
    ds.FieldByName(QStringLiteral("S3R7C1"))
        .setValue(ds.FieldByName(QStringLiteral("S3R71C1")).asInteger() +
                  ds.FieldByName(QStringLiteral("S3R72C1")).asInteger());
    ds.FieldByName(QStringLiteral("S3R7C2")).setValue(moneyValue(money(ds, "S3R71C2") + money(ds, "S3R72C2")));
    // The calculated fields are filled by the formulas in report_calc.cpp. T7P10 there reads the
    // stored T7R18C1, so it follows a new total only after this copy.
    copyMoney(ds, "KRVDEBT", "KRVDEBTC");
    copyMoney(ds, "INSDEBT", "INSDEBTC");
    copyMoney(ds, "T7R18C1", "T7R18C1C");
    copyMoney(ds, "T7R34C1", "T7R34C1C");

    if (Core::ReportYear == 2011) {
        Platform::Db::Field &wro = ds.FieldByName(QStringLiteral("WRO"));
        const QString code = wro.asString().trimmed();
        // "12" becomes "0012"; blank text or "0" pads to "0000" and is stored as null. A code of
        // four or more characters is left untouched.
        if (code.size() < 4) {
            const QString padded = code.rightJustified(4, u'0');
            wro.setValue(padded == QLatin1String("0000") ? QVariant() : QVariant(padded));
        }
    }

    IReportTitleEditor *editor = openReportTitleEditor();
    if (editor && editor->isTitlePageShown())
        checkTitle(ds, *editor);
}

void dsF4EditNUMCORRSetText(DataSet &ds, const QString &text) {
    setPaddedNumber(ds, "NUMCORR", text, 3, QStringLiteral("Номер корректировки не более 3 значащих цифр."));
}

void dsF4EditNUMDOTSetText(DataSet &ds, const QString &text) {
    setPaddedNumber(ds, "NUMDOT", text, 2, QStringLiteral("Номер обращения за дотацией не более 2 значащих цифр."));
}

void dsF4EditS2R27Change(DataSet &ds) { ds.RefreshDeferred(); }

void dsF4EditT7R27C1Change(DataSet &ds) { ds.RefreshDeferred(); }

// The field handlers are given only their field, so they capture the data set by reference; it
// belongs to dm, which must outlive them.
void setupReportPosting(Core::TDM &dm) {
    DataSet &ds = dm.dsF4Edit;
    ds.BeforePost = [](DataSet &d) { dsF4EditBeforePost(d); };
    ds.FieldByName(QStringLiteral("NUMCORR")).OnSetText = [&ds](Platform::Db::Field &, const QString &text) {
        dsF4EditNUMCORRSetText(ds, text);
    };
    ds.FieldByName(QStringLiteral("NUMDOT")).OnSetText = [&ds](Platform::Db::Field &, const QString &text) {
        dsF4EditNUMDOTSetText(ds, text);
    };
    ds.FieldByName(QStringLiteral("S2R27")).OnChange = [&ds](Platform::Db::Field &) { dsF4EditS2R27Change(ds); };
    ds.FieldByName(QStringLiteral("T7R27C1")).OnChange = [&ds](Platform::Db::Field &) { dsF4EditT7R27C1Change(ds); };
}

} // namespace Report4
