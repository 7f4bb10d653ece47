#include "tables_2015.h"

#include <report4/common/map_f4.h>
#include <report4/edition2011/tables_2011.h>
#include <report4/edition2016/tables_2016.h>

#include <QSet>

namespace Report4::Edition2015 {

namespace {

using Editor::EditionRow;
using Edition2011::entryRows2011;

// The grids whose rows are the 2011-2014 editor's.
constexpr const char16_t *kKeptGrids[] = {kTitleGrid, kTable1Grid, kTable4Grid, kTable41Grid, kTable42Grid,
                                          kTable5Grid, u"vgrT6", u"vgrT8", u"vgrT9", u"vgrT10"};

bool isGrid(const EditionRow &r, const char16_t *grid) { return std::u16string_view(r.grid) == grid; }

std::vector<EditionRow> ownTable2() {
    return entryRows2011(kTable2Grid,
                         {"S3QCASE",  "S3R1C1",   "S3R1C2",  "S3R1C3",  "S3QCASE2", "S3R2C1",  "S3R2C2",  "S3R2C3",
                          "S3QCase5", "S3R9C1",   "S3R9C2",  "S3QCase6", "S3R10C1", "S3R10C2", "S3QCASE4", "S3R4C1",
                          "S3R4C2",   "S3R4C3",   "S3QCASE3", "S3R41C1", "S3R41C2", "S3R41C3", "S3R5C1",  "S3R5C2",
                          "S3R6C1",   "S3R6C2",   "S3RCP7",  "T2P7C3*", "T2P7C4*", "T2P7C5*", "S3RCP71", "S3R71C1",
                          "S3R71C2",  "S3R71C3",  "S3RCP72", "S3R72C1", "S3R72C2", "S3R72C3", "S3R3C1",  "S3R3C2",
                          "S3R3C3",   "S3R11C2",  "S3R11C3", "S3R8C1",  "S3R8C2",  "S3R8C3",  "T2P12C4*", "T2P12C5*",
                          "S3R12C2",  "S3R12C3"});
}

std::vector<EditionRow> ownTable3() {
    return entryRows2011(kTable3Grid,
                         {"S1",     "S1_1",    "S1_2",    "S1_3",    "S2",      "S2_1",    "S2_2",    "S2_3",
                          "S4",     "S4_1",    "S4_2",    "S4_3",    "T3P4C3*", "S3(h)",   "S3_1(h)", "S3_2(h)",
                          "S3_3(h)", "T3P4C4*", "T3P4C5*", "T3P4C6*", "S6",      "S6_1",    "S6_2",    "S6_3",
                          "S7",     "S7_1",    "S7_2",    "S7_3",    "S8",      "S8_1",    "S8_2",    "S8_3",
                          "S9",     "S9_1",    "S9_2",    "S9_3"});
}

std::vector<EditionRow> ownTable7() {
    return entryRows2011(u"vgrT7",
                         {"T7R1C1",   "T7P2C3*",  "T7R3C1",   "T7P2C1*",  "T7R5C1",  "T7R6C1",  "T7R7C1",   "T7R9C1",
                          "T7R13C1",  "T7R11C1",  "T7R16C1",  "T7R17C61", "T7P8C3*", "T7R18C1*", "T7P10*",  "T7R39C1",
                          "T7R19C1",  "T7P13*",   "T7R40C1",  "T7P11C3*", "T7R21C1", "T7P11C1*", "T7R23C1", "T7R24C1",
                          "T7R25C1",  "T7P12C3*", "T7R27C1",  "T7P12C1*", "T7P12NUM1*(h)", "T7P12DAT1*(h)", "T7R29C1",
                          "T7P12NUM2*(h)", "T7P12DAT2*(h)", "T7R30C1", "T7P12NUM3*(h)", "T7P12DAT3*(h)", "T7R31C1",
                          "T7R38C1",  "T7P14C3*", "T7R34C1*", "T7R35C1"});
}

// The one row above a detail grid that stands for its table.
EditionRow tableRow(const char16_t *grid, const char16_t *name, const char16_t *caption) {
    EditionRow r;
    r.grid = grid;
    r.name = QString::fromUtf16(name);
    r.caption = QString::fromUtf16(caption);
    r.focusable = false;
    return r;
}

// The words the columns of table 3 add to a cell's place.
constexpr std::pair<const char16_t *, const char16_t *> kTable3Columns[] = {
    {u"3", u"Всего"}, {u"4", u"1 месяц"}, {u"5", u"2 месяц"}, {u"6", u"3 месяц"}};

// A row of tables 1 to 9 is captioned by its place in the 2015 cell map ("стр.5 гр.3"), unless
// the 2011-2014 editor's caption names the same place with more words.
void captionByPlace(EditionRow &r, const Common::F4Map &map) {
    if (r.field.isEmpty() || isGrid(r, kTitleGrid) || isGrid(r, u"vgrT10"))
        return;
    const Common::TF4_Map *cell = &map.FindCellByField(QString(QStringLiteral("vgr") + r.field));
    if (cell->Table == 0 || cell->Table > 9)
        return;
    const QString column = QString::fromUtf16(cell->Column);
    QString place = QStringLiteral("стр.%1 гр.%2").arg(cell->Row).arg(column);
    if (r.caption.startsWith(place))
        return;
    if (cell->Table == 3)
        for (const auto &[number, words] : kTable3Columns)
            if (column == QStringView(number))
                place += QStringLiteral(". ") + QString::fromUtf16(words);
    r.caption = place;
}

std::vector<EditionRow> makeRows() {
    std::vector<EditionRow> rows;
    const auto keep = [](const EditionRow &r) {
        for (const char16_t *g : kKeptGrids)
            if (isGrid(r, g))
                return true;
        return false;
    };
    const auto append = [&rows](std::vector<EditionRow> more) {
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    // The later layout's hides hold for every quarter of 2015.
    QSet<QString> hiddenIn2015;
    for (const Edition2011::PeriodHide &h : Edition2011::periodHides2011())
        if (h.hiddenIn.holds(2015, 1))
            hiddenIn2015.insert(QString::fromUtf16(h.row));
    for (const EditionRow &from : Edition2011::editorRows2011()) {
        if (!keep(from) || from.field == u"VDOP_NUM")
            continue;
        EditionRow r = from;
        if (hiddenIn2015.contains(r.name))
            r.hidden = true;
        if (r.field == u"KRVDEBTC")
            r.name = QStringLiteral("vgrKRVDEBTC");
        // Table 5's part 7 opens with the cells of lines 7 and 8 the 2015 form adds.
        if (isGrid(r, kTable5Grid) && r.field == u"T5P7C3")
            append(entryRows2011(kTable5Grid, {"T5R5C", "T5R5C1", "T5R5C2", "T5R6C2"}));
        rows.push_back(std::move(r));
        if (isGrid(rows.back(), kTable1Grid) && rows.back().field == u"INSDELDEBT") {
            append(ownTable2());
            append(ownTable3());
            rows.push_back(tableRow(kInOstDataGrid, u"vgrT31", u"Данные таблицы 3.1"));
        }
        if (isGrid(rows.back(), kTable42Grid) && rows.back().field == u"T44P5C4")
            rows.push_back(tableRow(kPatentDataGrid, u"vgrT43", u"Данные таблицы 4.3"));
        if (isGrid(rows.back(), u"vgrT6") && rows.back().field == u"NC3")
            append(ownTable7());
        if (isGrid(rows.back(), u"vgrT8") && rows.back().field == u"T8P10C4")
            append(entryRows2011(u"vgrT8", {"T6R11C2"}));
    }
    const Common::F4Map &map = Common::F4Map::forEdition(Common::MapEdition::F2015);
    for (EditionRow &r : rows) {
        captionByPlace(r, map);
        // The title's rows and the codes the 2016 form names as this one does.
        if (r.caption.isEmpty() && r.fallbackCaption.isEmpty() && !r.field.isEmpty())
            for (const EditionRow &later : Edition2016::editorRows2016())
                if (later.name.compare(r.name, Qt::CaseInsensitive) == 0)
                    r.caption = Editor::rowCaption(later, 2016, 1, r.field);
    }
    return rows;
}

} // namespace

const std::vector<const char16_t *> &sectionIGrids2015() {
    static const std::vector<const char16_t *> grids{kTable1Grid,  kTable2Grid,  kTable3Grid,     kInOstDataGrid, kTable4Grid,
                                                     kTable41Grid, kTable42Grid, kPatentDataGrid, kTable5Grid};
    return grids;
}

const std::vector<const char16_t *> &sectionIIGrids2015() {
    static const std::vector<const char16_t *> grids{u"vgrT6", u"vgrT7", u"vgrT8", u"vgrT9", u"vgrT10"};
    return grids;
}

const std::vector<const char16_t *> &allGrids2015() {
    static const std::vector<const char16_t *> grids = [] {
        std::vector<const char16_t *> g{kTitleGrid};
        g.insert(g.end(), sectionIGrids2015().begin(), sectionIGrids2015().end());
        g.insert(g.end(), sectionIIGrids2015().begin(), sectionIIGrids2015().end());
        return g;
    }();
    return grids;
}

const std::vector<EditionRow> &editorRows2015() {
    static const std::vector<EditionRow> rows = makeRows();
    return rows;
}

QString rowCaption2015(const QString &field, const QString &displayLabel) {
    const EditionRow *r = Editor::rowOfField(editorRows2015(), field);
    return r ? Editor::rowCaption(*r, 2015, 1, displayLabel) : QString();
}

const QStringList &taxTypeCodes2015() {
    // The 2016 list without its code 201.
    static const QStringList codes = [] {
        QStringList c = Edition2016::taxTypeCodes2016();
        c.removeAll(QStringLiteral("201"));
        return c;
    }();
    return codes;
}

} // namespace Report4::Edition2015
