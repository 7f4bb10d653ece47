// The OKVED code of section 2 against the report's classification units, asked of the database
// by the 2016 editor.
#include <tests/report4/edition2016/editor_2016_fixture.h>

#include <platform/ui/db_grid.h>

namespace {

using Testing::Editor2016;

// 30000202 asks get_info_from_ske whether the report's code is among its units; without units
// it holds whatever the code.
TEST_F(Editor2016, TheOkvedCodeMustBeAmongTheReportsUnits) {
    const QString row = QStringLiteral("vgrVOKVED");
    const struct {
        const char *what;
        const char *unitOkved; // nullptr: no unit
        bool reported;
    } cases[] = {
        {"no units", nullptr, false},
        {"the code among the units", "85.11", false},
        {"another unit's code only", "01.11", true},
    };
    for (const auto &c : cases) {
        db.run({QStringLiteral("delete from bd_f4decode where id_f4 = 14"),
                QStringLiteral("update bd_f4 set vokved = '85.11' where id = 14")});
        if (c.unitOkved)
            db.run({QStringLiteral("insert into bd_f4decode (id_f4, okved, id_risc, rate_mis) values (14, '%1', 1, 0.2)")
                        .arg(QString::fromLatin1(c.unitOkved))});
        open(14, 3);
        editor->CheckRows({row});
        const QString hint = editor->gridOfRow(row)->rowHint(row);
        EXPECT_EQ(hint.contains(QStringLiteral("[30000202]  Раздел 2. Поле ОКВЭД должно быть в перечне ОКВЭД СКЕ.")), c.reported)
            << c.what << ": " << hint.toStdString();
        EXPECT_FALSE(hint.contains(QStringLiteral("[30000201]"))) << c.what;
        editor->close();
        editor.reset();
    }
}

} // namespace
