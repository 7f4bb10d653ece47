// The article 58 code of tariff 121 against the OKVED classifier of the database, as the checkers
// of 2013 to 2016 ask it through their open editor: a flagged code holds, an unflagged one fails.
#include <report4/edition2011/editor_window_2011.h>
#include <report4/edition2015/editor_window_2015.h>
#include <report4/edition2016/editor_window_2016.h>
#include <report4/ratios/ratios2013/equal_f4_2013.h>
#include <report4/ratios/ratios2015/equal_f4_2015.h>
#include <report4/ratios/ratios2016/equal_f4_2016.h>

#include <tests/report4/data/report_fixture.h>

#include <memory>

namespace {

using namespace Report4;

class OkvedClassifierChecks : public Testing::ReportFixture {
protected:
    void TearDown() override {
        editor.reset();
        ReportFixture::TearDown();
    }
    Core::WindowRegistry windows;
    std::unique_ptr<Editor::TEditionEditor> editor;
};

TEST_F(OkvedClassifierChecks, Tariff121TakesOnlyAFlaggedCodeInEachEdition) {
    db.run({QStringLiteral("delete from KL_OKVED"),
            QStringLiteral("insert into KL_OKVED (ID, ID_PARENT, CODE, NAME, FLAG) values (1, 0, '85.11', 'Флаг', 1)"),
            QStringLiteral("insert into KL_OKVED (ID, ID_PARENT, CODE, NAME, FLAG) values (2, 0, '85.12', 'Без флага', 0)")});
    using Make = std::unique_ptr<Editor::TEditionEditor> (*)(Core::TDM &, Core::WindowRegistry *);
    using Ask = QString (*)(Common::IReportValueSource &);
    const QString failingFrom2015 = QStringLiteral(
        "[120012]  Раздел 1. -Код по ОКВЭД (статья 58)- не принадлежит множеству кодов, перечисленных в примечании к таблице 4.1 для шифра 121");
    const struct {
        const char *edition;
        int id, year, quarter;
        Make make;
        Ask ask;
        QString failing;
    } editions[] = {
        {"2013", 11, 2013, 2,
         [](Core::TDM &dm, Core::WindowRegistry *w) -> std::unique_ptr<Editor::TEditionEditor> {
             return std::make_unique<Edition2011::TfrEditF4>(dm, w);
         },
         [](Common::IReportValueSource &s) {
             QString m;
             Common::TCustomEqualF4::Create<Common::TEqualF42012_3kv>(s, 2)->GetRuleMessage(120012, m);
             return m;
         },
         QStringLiteral("[120012]  Раздел 1. -Код по ОКВЭД (статья 58)- не принадлежит множеству кодов, перечисленных в "
                        "примечании к таблице 4.3 для шифра 121")},
        {"2015", 12, 2015, 4,
         [](Core::TDM &dm, Core::WindowRegistry *w) -> std::unique_ptr<Editor::TEditionEditor> {
             return std::make_unique<Edition2015::TfrEditF4_2015>(dm, w);
         },
         [](Common::IReportValueSource &s) {
             QString m;
             Common::TCustomEqualF4::Create<Common::TEqualF42015>(s, 2)->GetRuleMessage(120012, m);
             return m;
         },
         failingFrom2015},
        {"2016", 14, 2016, 3,
         [](Core::TDM &dm, Core::WindowRegistry *w) -> std::unique_ptr<Editor::TEditionEditor> {
             return std::make_unique<Edition2016::TfrEditF4_2016>(dm, w);
         },
         [](Common::IReportValueSource &s) {
             QString m;
             Common::TCustomEqualF4::Create<Common::TEqualF42016>(s, 2)->GetRuleMessage(120012, m);
             return m;
         },
         failingFrom2015},
    };
    for (const auto &e : editions)
        for (const auto &[code, expected] : {std::pair{"85.12", e.failing}, {"85.11", QString()}}) {
            db.run({QStringLiteral("update bd_f4 set taxtype = '121', vokved1 = '%1' where id = %2").arg(QLatin1String(code)).arg(e.id)});
            editor.reset();
            openReportDataSets(dm, e.id, e.year, e.quarter);
            editor = e.make(dm, &windows);
            EXPECT_EQ(e.ask(editor->valueSource()), expected) << e.edition << " " << code;
        }
}

} // namespace
