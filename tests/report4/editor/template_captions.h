#pragma once

// The print and spreadsheet templates of an edition caption their rows as the editor does: a text
// box cap_<row> of a print template names the editor row (by its field or, for a category, its
// name) whose caption it shows, and the spreadsheet template of the period shows the same texts.

#include <platform/db/data_set.h>
#include <platform/print/template.h>
#include <report4/editor/edition_grid.h>

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace Testing {

struct TemplateCaptions {
    const char *print, *sheet;
    int year, quarter, captions;
};

inline void expectTemplateCaptions(const std::vector<Report4::Editor::EditionRow> &rows,
                                   const Platform::Db::DataSet &report, const TemplateCaptions &c) {
    const QString dir = QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/");
    const Platform::Print::Template t = Platform::Print::Template::load(dir + QLatin1String(c.print));
    QFile sheetFile(dir + QLatin1String(c.sheet));
    ASSERT_TRUE(sheetFile.open(QIODevice::ReadOnly)) << c.sheet;
    const QString sheet = QString::fromUtf8(sheetFile.readAll());
    int captions = 0;
    for (const Platform::Print::TemplatePage &page : t.pages)
        for (const Platform::Print::TemplateBand &band : page.bands)
            for (const Platform::Print::TemplateObject &o : band.objects) {
                if (!o.name.startsWith(QLatin1String("cap_")))
                    continue;
                const QString key = o.name.mid(4);
                const Report4::Editor::EditionRow *row = Report4::Editor::rowOfField(rows, key);
                for (const Report4::Editor::EditionRow &r : rows)
                    if (!row && r.name.compare(key, Qt::CaseInsensitive) == 0)
                        row = &r;
                ASSERT_NE(row, nullptr) << c.print << " " << key.toStdString();
                const Platform::Db::Field *f = row->field.isEmpty() ? nullptr : report.findField(row->field);
                const QString expected =
                    Report4::Editor::rowCaption(*row, c.year, c.quarter, f ? f->displayLabel() : QString());
                QString shown;
                for (const Platform::Print::TextSegment &s : o.segments)
                    shown += s.text;
                EXPECT_EQ(shown, expected) << c.print << " " << key.toStdString();
                EXPECT_TRUE(sheet.contains(expected.toHtmlEscaped().replace(QLatin1String("&quot;"), QLatin1String("\""))))
                    << c.sheet << " lacks «" << expected.toStdString() << "»";
                ++captions;
            }
    EXPECT_EQ(captions, c.captions) << c.print;
}

} // namespace Testing
