// The 2015 editor's ratios against the report's classification units, asked of the database's
// register (get_info_from_ske) for the fixture's report of the fourth quarter of 2015 (id 12).
#include <report4/edition2015/editor_window_2015.h>

#include <tests/report4/data/report_fixture.h>

#include <platform/ui/db_grid.h>

#include <memory>

namespace {

using Report4::Edition2015::TfrEditF4_2015;

class Units2015 : public Testing::ReportFixture {
protected:
    void TearDown() override {
        editor.reset();
        ReportFixture::TearDown();
    }
    // The row's hint after checking it, the report's units replaced by the given one.
    QString hintAfterCheck(const QString &row, const char *unit) {
        db.run({QStringLiteral("delete from bd_f4decode where id_f4 = 12"),
                QStringLiteral("update bd_f4 set vokved = '85.11', t1r3c2 = 1000.5 where id = 12")});
        if (unit)
            db.run({QString::fromUtf8(unit)});
        Report4::openReportDataSets(dm, 12, 2015, 4);
        editor = std::make_unique<TfrEditF4_2015>(dm, &windows);
        editor->show();
        editor->CheckRows({row});
        const QString hint = editor->gridOfRow(row)->rowHint(row);
        editor->close();
        editor.reset();
        return hint;
    }

    Core::WindowRegistry windows;
    std::unique_ptr<TfrEditF4_2015> editor;
};

TEST_F(Units2015, TheRegisterGivesTheUnitsPaymentsAndCodes) {
    const struct {
        const char *what;
        const char *row;
        const char *unit; // nullptr: no unit
        const char *id;
        bool reported;
    } cases[] = {
        {"no units: the code is not asked", "vgrVOKVED", nullptr, "[30000202]", false},
        {"the code among the units", "vgrVOKVED",
         "insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, fot) values (12, '85.11', 1, 0.2, 1000.5)", "[30000202]", false},
        {"another unit's code only", "vgrVOKVED",
         "insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, fot) values (12, '01.11', 1, 0.2, 1000.5)", "[30000202]", true},
        {"no units: the payments are not asked", "vgrT1R3C2", nullptr, "[150604]", false},
        {"the units' payments agree", "vgrT1R3C2",
         "insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, fot) values (12, '85.11', 1, 0.2, 1000.5)", "[150604]", false},
        {"the units' payments differ", "vgrT1R3C2",
         "insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, fot) values (12, '85.11', 1, 0.2, 1000)", "[150604]", true},
    };
    for (const auto &c : cases) {
        const QString hint = hintAfterCheck(QString::fromLatin1(c.row), c.unit);
        EXPECT_EQ(hint.contains(QString::fromLatin1(c.id)), c.reported) << c.what << ": " << hint.toStdString();
    }
}

} // namespace
