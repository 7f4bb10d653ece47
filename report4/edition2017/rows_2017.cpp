#include "tables_2017.h"

#include <report4/common/map_f4.h>
#include <report4/ratios/ratios2017/periods_2017.h>

#include <iterator>

namespace Report4::Edition2017 {

namespace {

using Common::Period;
using Editor::EditionRow;
using Kind = Platform::Ui::RowEditorKind;

EditionRow row(const char16_t *grid, const char16_t *parent, const QString &field, Kind editor = Kind::Text,
               bool hidden = false) {
    EditionRow r;
    r.grid = grid;
    r.parent = parent;
    r.name = QStringLiteral("vgr") + field;
    r.field = field;
    r.editor = editor;
    r.hidden = hidden;
    return r;
}

const char16_t *gridOfTable(int table) {
    switch (table) {
    case 0: return kTitleGrid;
    case 1: return u"vgrT6";
    case 11: return kDogovDataGrid;
    case 2: return u"vgrT7";
    case 3: return u"vgrT8";
    case 4: return u"vgrT9";
    case 5: return u"vgrT10";
    case 55: return kDecodeDataGrid;
    default: return u"";
    }
}

std::vector<EditionRow> makeRows() {
    std::vector<EditionRow> rows;
    const char16_t *t = kTitleGrid;
    // The title page, in the order of the report's title in the fund's file.
    rows.push_back(row(t, u"", QStringLiteral("VOKVED")));
    rows.push_back(row(t, u"", QStringLiteral("BO_IF")));
    rows.back().shown = Common::Periods2017::FromQ3_2017;
    rows.back().fallbackCaption = QStringLiteral("Бюджетная организация");
    rows.push_back(Editor::categoryRow(t, u"", u"vgrTax", u"Код страхователя", true));
    for (const char *f : {"TAXTYPE", "TAXTYPE2", "TAXTYPE3"})
        rows.push_back(row(t, u"vgrTax", QString::fromLatin1(f)));
    for (const char *f : {"VREG_NUM", "VKPS_NUM", "YEAR_NUM", "QUART_NUM", "NUMCORR", "NUMDOT"})
        rows.push_back(row(t, u"", QString::fromLatin1(f), Editor::editorOfField(QString::fromLatin1(f))));
    rows.push_back(row(t, u"", QStringLiteral("LIKV"), Kind::Lookup));
    for (const char *f : {"VNAME", "VINN", "VKPP", "VOGRN", "PHONE", "VCADDR", "VEMAIL"})
        rows.push_back(row(t, u"", QString::fromLatin1(f)));
    rows.push_back(row(t, u"", QStringLiteral("WRO"), Kind::Text, true));
    rows.push_back(row(t, u"", QStringLiteral("OKATO"), Kind::Text, true));
    for (const char *f : {"T1R1C2", "T1R4C2", "T1R6C2"})
        rows.push_back(row(t, u"", QString::fromLatin1(f), Kind::Number));
    rows.push_back(row(t, u"", QStringLiteral("UPOLN"), Kind::Lookup));
    rows.push_back(row(t, u"", QStringLiteral("VCEO")));
    rows.push_back(row(t, u"", QStringLiteral("CRE_DATE"), Kind::Date));
    rows.push_back(row(t, u"", QStringLiteral("UPOLNDOC")));
    rows.push_back(Editor::categoryRow(t, u"", u"vgrKatCodes", u"Коды", true));
    for (const char *f : {"OKOPF", "OKPO", "OKFS", "OKVED"})
        rows.push_back(row(t, u"vgrKatCodes", QString::fromLatin1(f)));
    rows.push_back(Editor::categoryRow(t, u"", u"vgrKatOfficials", u"Должностные лица", true));
    for (const char *f : {"CFO", "AUTHOR"})
        rows.push_back(row(t, u"vgrKatOfficials", QString::fromLatin1(f)));

    // Captions of the title that the report's fields may lack, as the fund's file names them.
    const std::pair<const char16_t *, const char16_t *> titleCaptions[] = {
        {u"YEAR_NUM", u"Текущий расчетный период"}, {u"QUART_NUM", u"Отчетный период"},
        {u"PHONE", u"Телефон"}, {u"CRE_DATE", u"Дата представления"}};
    for (EditionRow &r : rows)
        for (const auto &[field, caption] : titleCaptions)
            if (r.field == QStringView(field))
                r.fallbackCaption = QString::fromUtf16(caption);

    // Table 5 groups its cells under the categories of its two parts.
    Editor::addWorkingConditionsCategories(rows, u"vgrT10");

    // The rows of tables 1 to 4 with a text of their own: the lines the control ratios name by
    // their content and the sums they check. A line's month cells add the month to its text;
    // the other cells are named by their place on the form (the fallback below).
    const std::vector<std::pair<QString, QString>> lineCaptions = Editor::accidentInsuranceLineCaptions();

    const auto overrides = [&lineCaptions](EditionRow &r, const Common::TF4_Map &cell) {
        const QString field = r.field;
        if (cell.Table == 5)
            r.parent = Editor::workingConditionsCategory(cell.Row);
        if (cell.Table == 11 || cell.Table == 55) {
            r.field.clear();
            r.editor = Kind::Text;
            r.caption = cell.Table == 11 ? QStringLiteral("Данные таблицы 1.1") : QStringLiteral("Данные СКЕ");
            r.focusable = false;
        }
        // A cell without a label of its own is named by its place on the form.
        r.fallbackCaption = QStringLiteral("Строка ") + QString::number(cell.Row) + QStringLiteral(" графа ") +
            QString::fromUtf16(cell.Column);
        for (const auto &[name, caption] : lineCaptions)
            if (field == name)
                r.caption = caption;
        if (const QString caption = Editor::workingConditionsCaption(field); !caption.isEmpty())
            r.caption = caption;
        if (field == u"IS_INV") {
            r.editor = Kind::Check;
            r.fallbackCaption = QStringLiteral("Льгота 60%");
        }
        if (field == u"INC_DATE")
            r.fallbackCaption = QStringLiteral("Дата установления");
        if (field == u"T7R41C1" || field == u"T7R42C1") {
            r.shown = Common::Periods2017::FromQ3_2017;
            // The cells the map puts in column 4 of lines 1 and 14 are lines 1.1 and 14.1 of the form.
            r.fallbackCaption = field == u"T7R41C1" ? QStringLiteral("Строка 1.1") : QStringLiteral("Строка 14.1");
        }
        if (field == u"T7P8C3") {
            r.caption = QStringLiteral("8. Всего (сумма строк 1+2+3+4+5+6+7)");
            r.periodCaption = QStringLiteral("8. Всего (сумма строк 1+1.1+2+3+4+5+6+7)");
            r.captionPeriod = Common::Periods2017::FromQ3_2017;
        }
        if (field == u"T7P14C3") {
            r.caption = QStringLiteral("18. Всего (сумма строк 12+15+16+17)");
            r.periodCaption = QStringLiteral("18. Всего (сумма строк 12+14.1+15+16+17)");
            r.captionPeriod = Common::Periods2017::FromQ3_2017;
        }
    };
    std::vector<EditionRow> cells =
        Editor::rowsFromMap(Common::F4Map::forEdition(Common::MapEdition::F2017), gridOfTable, overrides, rows);
    rows.insert(rows.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
    return rows;
}

} // namespace

const std::vector<EditionRow> &editorRows2017() {
    static const std::vector<EditionRow> rows = makeRows();
    return rows;
}

QString rowCaption2017(const QString &field, int year, int quarter, const QString &displayLabel) {
    const EditionRow *r = Editor::rowOfField(editorRows2017(), field);
    return r ? Editor::rowCaption(*r, year, quarter, displayLabel) : QString();
}

} // namespace Report4::Edition2017
