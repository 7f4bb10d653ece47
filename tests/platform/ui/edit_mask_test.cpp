#include <platform/ui/edit_mask.h>

#include <gtest/gtest.h>

using Platform::Ui::EditMask;

namespace {

TEST(EditMask, TranslatesDelphiMasksAndStoresLiteralsAsAsked) {
    struct Case {
        const char *delphi;
        const char *qt;
        const char *shown;
        const char *stored;
    };
    const Case cases[] = {
        // "/" is the date separator, so a typed date is one a date field takes.
        {"!99/99/9999;1;_", "00.00.0000;_", "12.03.2017", "12.03.2017"},
        {"!99/99/9999;1;_", "00.00.0000;_", "__.__.____", ""},
        {"!99\\/99;1;_", "00/00;_", "12/03", "12/03"},
        {"000-000-000 00;0;_", "999-999-999 99;_", "123-456-789 01", "12345678901"},
        {"000-000-000 00;1;_", "999-999-999 99;_", "123-456-78_ __", "123-456-78"},
        {">LL;0; ", ">AA; ", "AB", "AB"},
        {"\\D\\N 0000;1;_", "\\D\\N 9999;_", "DN 1234", "DN 1234"},
        {"", "", "free text", "free text"},
    };
    for (const Case &c : cases) {
        const EditMask mask(QString::fromUtf8(c.delphi));
        EXPECT_EQ(mask.qtInputMask(), QString::fromUtf8(c.qt)) << c.delphi;
        EXPECT_EQ(mask.storedValue(QString::fromUtf8(c.shown)), QString::fromUtf8(c.stored)) << c.delphi << " " << c.shown;
    }
    EXPECT_EQ(EditMask(QStringLiteral("000-000-000 00;0;_")).displayValue(QStringLiteral("12345678901")),
              QStringLiteral("123-456-789 01"));
}

} // namespace
