#include "tables_2016.h"

#include <report4/common/map_f4.h>
#include <report4/ratios/ratios2016/periods_2016.h>

#include <iterator>

namespace Report4::Edition2016 {

namespace {

using Editor::EditionRow;
using Kind = Platform::Ui::RowEditorKind;

// A row of the title: its name (the field's own unless the form names it otherwise), its caption.
EditionRow titleRow(const char *field, const char16_t *caption, Kind editor = Kind::Text, const char *name = nullptr,
                    bool hidden = false, const char16_t *parent = u"") {
    EditionRow r;
    r.grid = kTitleGrid;
    r.parent = parent;
    r.field = QString::fromLatin1(field);
    r.name = QStringLiteral("vgr") + QString::fromLatin1(name ? name : field);
    r.caption = QString::fromUtf16(caption);
    r.editor = editor;
    r.hidden = hidden;
    r.focusable = !Editor::isCalculatedField(r.field);
    return r;
}

EditionRow hiddenRow(const char16_t *grid, const QString &field) {
    EditionRow r;
    r.grid = grid;
    r.name = QStringLiteral("vgr") + field;
    r.field = field;
    r.hidden = true;
    return r;
}

const char16_t *gridOfTable(int table) {
    switch (table) {
    case 0: return kTitleGrid;
    case 1: return kTable1Grid;
    case 2: return kTable2Grid;
    case 3: return kTable3Grid;
    case 31: return kInOstDataGrid;
    case 4: return kTable4Grid;
    case 41: return kTable41Grid;
    case 42: return kTable42Grid;
    case 43: return kPatentDataGrid;
    case 5: return kTable5Grid;
    case 6: return u"vgrT6";
    case 61: return kDogovDataGrid;
    case 7: return u"vgrT7";
    case 8: return u"vgrT8";
    case 9: return u"vgrT9";
    case 10: return u"vgrT10";
    default: return u"";
    }
}

std::vector<EditionRow> makeRows() {
    std::vector<EditionRow> rows;
    // The title page in the order of the form.
    rows.push_back(titleRow("VREG_NUM", u"Регистрационный номер страхователя", Kind::Text, "REG_NUM"));
    rows.push_back(titleRow("VKPS_NUM", u"Код подчиненности", Kind::Text, "KPS_NUM"));
    rows.push_back(titleRow("WRO", u"", Kind::Text, nullptr, true));
    rows.push_back(titleRow("PERSTR", u"Отчетный период"));
    rows.back().focusable = false;
    rows.push_back(titleRow("YEAR_NUM", u"Календарный год"));
    rows.back().focusable = false;
    rows.push_back(titleRow("NUMCORR", u"Номер корректировки", Kind::Number));
    rows.push_back(titleRow("NUMDOT", u"Номер обращения за дотацией", Kind::Number));
    rows.push_back(titleRow("LIKV", u"Прекращение деятельности", Kind::Lookup));
    rows.push_back(titleRow("VNAME", u"Наименование организации", Kind::Text, "NAME"));
    rows.push_back(titleRow("VINN", u"ИНН", Kind::Text, "INN"));
    rows.push_back(titleRow("VKPP", u"КПП", Kind::Text, "KPP"));
    rows.push_back(titleRow("VOGRN", u"ОГРН (ОГРНИП)", Kind::Text, "OGRN"));
    rows.push_back(titleRow("VOKATO", u"", Kind::Text, "OKATO", true));
    rows.push_back(titleRow("PHONE", u"Контактный телефон"));
    rows.push_back(titleRow("VCADDR", u"Адрес регистрации", Kind::Text, "CADDR"));
    rows.push_back(titleRow("VEMAIL", u"Электронная почта", Kind::Text, "EMAIL"));
    rows.push_back(titleRow("TAXTYPE", u"Шифр (первая часть)", Kind::List));
    rows.push_back(titleRow("TAXTYPE2", u"Шифр (вторая часть)", Kind::List));
    rows.push_back(titleRow("TAXTYPE3", u"Шифр (третья часть)", Kind::List));
    rows.push_back(Editor::categoryRow(kTitleGrid, u"", u"vgrKatCodes", u"Коды", true));
    rows.push_back(titleRow("VOKOPF", u"", Kind::Text, "OKOPF", true, u"vgrKatCodes"));
    rows.push_back(titleRow("VOKPO", u"", Kind::Text, "OKPO", true, u"vgrKatCodes"));
    rows.push_back(titleRow("VOKFS", u"", Kind::Text, "OKFS", true, u"vgrKatCodes"));
    rows.push_back(titleRow("VOKVED", u"", Kind::Text, "OKVED", true, u"vgrKatCodes"));
    rows.push_back(Editor::categoryRow(kTitleGrid, u"", u"vgrKatOfficials", u"Должностные лица", true));
    rows.push_back(titleRow("VCFO", u"", Kind::Text, "CFO", true, u"vgrKatOfficials"));
    rows.push_back(titleRow("AUTHOR", u"", Kind::Text, nullptr, true, u"vgrKatOfficials"));
    rows.push_back(titleRow("T1R1C2", u"Численность работников", Kind::Number));
    rows.push_back(titleRow("T1R2C2", u" из них: женщин", Kind::Number));
    rows.push_back(titleRow("UPOLN", u"Признак лица, подписавшего документ", Kind::Lookup));
    rows.push_back(titleRow("VCEO", u"Руководитель организации", Kind::Text, "CEO"));
    rows.push_back(titleRow("CRE_DATE", u"Дата подписания расчета", Kind::Date));
    rows.push_back(titleRow("UPOLNDOC", u"Документ, подтверждающий полномочия представителя"));

    // Table 10 groups its cells under the categories of its two parts.
    Editor::addWorkingConditionsCategories(rows, u"vgrT10");
    // The rows with a text of their own: the codes of tables 1 and 6, the lines the control ratios
    // name by their content and the sums and quotients they check; the other cells are named by
    // their place on the form (the fallback below).
    const auto quotient = [](const QString &line, const QString &column) -> QString {
        return line + QStringLiteral(", графа ") + column;
    };
    const QString share4 = QStringLiteral("4. (строка 3 / строка 2) * 100");
    const QString share42 = QStringLiteral("5. (сумма строк 2+3+4 / строка 1) * 100");
    const QString sum3 = QStringLiteral("4. Сумма строк 1, 2, 3 по графе ");
    std::vector<std::pair<QString, QString>> captions = {
        {QStringLiteral("VOKVED1"), QStringLiteral("Код по ОКВЭД (статья 58)")},
        {QStringLiteral("VOKVED"), QStringLiteral("ОКВЭД")},
        {QStringLiteral("IS_INV"), QStringLiteral("Льгота 60%")},
        // Table 1.
        {QStringLiteral("T1P8"), QStringLiteral("8. Всего (сумма строк 1+2+3+4+5+6+7)")},
        {QStringLiteral("KRVDEBTC"), QStringLiteral("9. Разница строк 18 и 8 по графе 3 (сумма строк 10 и 11)")},
        {QStringLiteral("S2R19"), QStringLiteral("12. Сумма строк 13 и 14 по графе 3")},
        {QStringLiteral("T1P18"), QStringLiteral("18. Всего (сумма строк 12+15+16+17)")},
        {QStringLiteral("INSDEBTC"), QStringLiteral("19. Разница строк 8 и 18 по графе 3")},
        // Table 3.
        {QStringLiteral("T3P4C3"), sum3 + QStringLiteral("3")},
        {QStringLiteral("T3P4C4"), sum3 + QStringLiteral("4")},
        {QStringLiteral("T3P4C5"), sum3 + QStringLiteral("5")},
        {QStringLiteral("T3P4C6"), sum3 + QStringLiteral("6")},
        // Tables 4, 4.1 and 4.2.
        {QStringLiteral("IT_WRK_CNT"), QStringLiteral("1. Среднесписочная численность работников")},
        {QStringLiteral("T41P4C3"), quotient(share4, QStringLiteral("3"))},
        {QStringLiteral("T42P4C4"), quotient(share4, QStringLiteral("4"))},
        {QStringLiteral("IT_ACC_DT"), QStringLiteral("5. Дата записи в реестре аккредитованных организаций")},
        {QStringLiteral("t43p3c3"), QStringLiteral("3. (строка 2 / строка 1) * 100")},
        {QStringLiteral("T44P5C3"), quotient(share42, QStringLiteral("3"))},
        {QStringLiteral("T44P5C4"), quotient(share42, QStringLiteral("4"))},
        // Table 7's totals, which the 2017 form's table 2 does not show.
        {QStringLiteral("T7P8C3"), QStringLiteral("8. Всего (сумма строк 1+2+3+4+5+6+7)")},
        {QStringLiteral("T7P14C3"), QStringLiteral("18. Всего (сумма строк 12+15+16+17)")},
    };
    // Tables 6 to 9 have the fields and lines of the 2017 form's tables 1 to 4.
    for (auto &line : Editor::accidentInsuranceLineCaptions())
        captions.push_back(std::move(line));
    // The parts of column 1 of the lines split by months, as the form names them.
    const std::pair<const char16_t *, const char16_t *> columnWords[] = {
        {u"1 на начало", u"графа 1: на начало отчетного периода"},
        {u"1 за посл. три мес.", u"графа 1: за последние три месяца отчетного периода"},
        {u"1 за 1 мес.", u"графа 1, 1-й месяц"},
        {u"1 за 2 мес.", u"графа 1, 2-й месяц"},
        {u"1 за 3 мес.", u"графа 1, 3-й месяц"}};
    // The columns of table 3, whose cells the report's fields label by the column alone.
    const std::pair<const char16_t *, const char16_t *> table3Columns[] = {
        {u"3", u"Всего"}, {u"4", u"1 месяц"}, {u"5", u"2 месяц"}, {u"6", u"3 месяц"}};

    const auto overrides = [&captions, &columnWords, &table3Columns](EditionRow &r, const Common::TF4_Map &cell) {
        const QString field = r.field;
        if (cell.Table == 4 || cell.Table == 41 || cell.Table == 42)
            r.name = QStringLiteral("vgrn") + field;
        if (cell.Table == 10)
            r.parent = Editor::workingConditionsCategory(cell.Row);
        if (cell.Table == 31 || cell.Table == 43 || cell.Table == 61) {
            r.field.clear();
            r.editor = Kind::Text;
            r.caption = cell.Table == 31 ? QStringLiteral("Данные таблицы 3.1")
                : cell.Table == 43       ? QStringLiteral("Данные таблицы 4.3")
                                         : QStringLiteral("Данные таблицы 6.1");
            r.focusable = false;
            if (cell.Table == 61)
                r.shown = Common::Periods2016::FromQ3_2016;
        }
        // The line 19 of table 1 keeps the name the form gave it.
        if (field == u"INSDEBTC")
            r.name = QStringLiteral("vgrINSDEBT");
        // A cell without a label of its own is named by its place on the form.
        const QString column = QString::fromUtf16(cell.Column);
        bool numeric = false;
        column.toInt(&numeric);
        r.fallbackCaption = cell.Row == 0 ? column
            : numeric ? QStringLiteral("Строка %1 графа %2").arg(cell.Row).arg(column)
                      : QStringLiteral("Строка %1, графа %2").arg(cell.Row).arg(column);
        for (const auto &[text, words] : columnWords)
            if (column == QStringView(text))
                r.fallbackCaption = QStringLiteral("Строка %1, ").arg(cell.Row) + QString::fromUtf16(words);
        if (const QString caption = Editor::workingConditionsCaption(field); !caption.isEmpty())
            r.caption = caption;
        if (cell.Table == 3)
            for (const auto &[text, word] : table3Columns)
                if (column == QStringView(text))
                    r.caption = r.fallbackCaption + QStringLiteral(": ") + QString::fromUtf16(word);
        for (const auto &[name, caption] : captions)
            if (field == name)
                r.caption = caption;
        if (field == u"IS_INV")
            r.editor = Kind::Check;
    };
    std::vector<EditionRow> cells =
        Editor::rowsFromMap(Common::F4Map::forEdition(Common::MapEdition::F2016), gridOfTable, overrides, rows);
    rows.insert(rows.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
    // The number and date of each month's payment order of line 16 of tables 1 and 7: read by the
    // print, never shown.
    for (int m = 1; m <= 3; ++m) {
        rows.push_back(hiddenRow(kTable1Grid, QStringLiteral("T1P16NOM%1").arg(m)));
        rows.push_back(hiddenRow(kTable1Grid, QStringLiteral("T1P16DAT%1").arg(m)));
        rows.push_back(hiddenRow(u"vgrT7", QStringLiteral("T7P12NUM%1").arg(m)));
        rows.push_back(hiddenRow(u"vgrT7", QStringLiteral("T7P12DAT%1").arg(m)));
    }
    return rows;
}

} // namespace

const std::vector<const char16_t *> &sectionIGrids2016() {
    static const std::vector<const char16_t *> grids{kTable1Grid, kTable2Grid, kTable3Grid, kInOstDataGrid, kTable4Grid,
                                                     kTable41Grid, kTable42Grid, kPatentDataGrid, kTable5Grid};
    return grids;
}

const std::vector<const char16_t *> &sectionIIGrids2016() {
    static const std::vector<const char16_t *> grids{u"vgrT6", kDogovDataGrid, u"vgrT7", u"vgrT8", u"vgrT9", u"vgrT10"};
    return grids;
}

const std::vector<const char16_t *> &allGrids2016() {
    static const std::vector<const char16_t *> grids = [] {
        std::vector<const char16_t *> g{kTitleGrid};
        g.insert(g.end(), sectionIGrids2016().begin(), sectionIGrids2016().end());
        g.insert(g.end(), sectionIIGrids2016().begin(), sectionIIGrids2016().end());
        return g;
    }();
    return grids;
}

const std::vector<EditionRow> &editorRows2016() {
    static const std::vector<EditionRow> rows = makeRows();
    return rows;
}

QString rowCaption2016(const QString &field, int year, int quarter, const QString &displayLabel) {
    const EditionRow *r = Editor::rowOfField(editorRows2016(), field);
    return r ? Editor::rowCaption(*r, year, quarter, displayLabel) : QString();
}

const QStringList &taxTypeCodes2016() {
    static const QStringList codes{QStringLiteral("051"), QStringLiteral("071"), QStringLiteral("081"),
                                   QStringLiteral("091"), QStringLiteral("101"), QStringLiteral("121"),
                                   QStringLiteral("131"), QStringLiteral("141"), QStringLiteral("151"),
                                   QStringLiteral("161"), QStringLiteral("171"), QStringLiteral("181"),
                                   QStringLiteral("191"), QStringLiteral("201")};
    return codes;
}

} // namespace Report4::Edition2016
