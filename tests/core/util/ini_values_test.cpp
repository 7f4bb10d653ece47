#include <core/util/ini_values.h>
#include <platform/settings/registry.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using Core::TIniValues;

namespace {

class IniValuesTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Settings::setSettingsRoot(m_dir.path()); }
    QTemporaryDir m_dir;
    const QString key = QStringLiteral("Software\\RODAZ\\VELGOR");
};

TEST_F(IniValuesTest, ShorterListDeletesOnlyTheItemsBeyondIt) {
    TIniValues ini(key);
    ini.WriteString(QStringLiteral("LPU_ALIAS_X"), QStringLiteral("untouched"));
    ini.WriteStrings(QStringLiteral("LPU_ALIAS"), {"1", "2", "3", "4", "5"});
    ini.WriteStrings(QStringLiteral("LPU_ALIAS"), {"[a]=x", "[b]=y"});

    Platform::Settings::Registry reg;
    ASSERT_TRUE(reg.openKey(key, false));
    QStringList names = reg.valueNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"LPU_ALIAS_0", "LPU_ALIAS_1", "LPU_ALIAS_COUNT", "LPU_ALIAS_X"}));
    EXPECT_EQ(reg.readInteger(QStringLiteral("LPU_ALIAS_COUNT")), 2);

    QStringList list{"stale"};
    EXPECT_EQ(&ini.ReadStrings(QStringLiteral("LPU_ALIAS"), list), &list);
    EXPECT_EQ(list, (QStringList{"[a]=x", "[b]=y"}));
}

TEST_F(IniValuesTest, MissingValuesGiveDefaultsAndEmptyItems) {
    TIniValues ini(key);
    QStringList list{"stale"};
    EXPECT_TRUE(ini.ReadStrings(QStringLiteral("NONE"), list).isEmpty());
    ini.WriteInteger(QStringLiteral("GAP_COUNT"), 3);
    ini.WriteString(QStringLiteral("GAP_0"), QStringLiteral("a"));
    ini.WriteString(QStringLiteral("GAP_2"), QStringLiteral("c"));
    EXPECT_EQ(ini.ReadStrings(QStringLiteral("GAP"), list), (QStringList{"a", "", "c"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("BDPath"), QString()), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("BDPath"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("N"), -1), -1);
}

TEST_F(IniValuesTest, TwoInstancesOnOneKeySeeEachOthersWrites) {
    TIniValues a(key);
    TIniValues b(key);
    a.WriteString(QStringLiteral("BDPath"), QStringLiteral("/data/a.fdb"));
    EXPECT_EQ(b.ReadString(QStringLiteral("BDPath"), QString()), QStringLiteral("/data/a.fdb"));
}

TEST_F(IniValuesTest, EmptyKeyOpensTheDefaultKey) {
    TIniValues ini{QString()};
    ini.WriteString(QStringLiteral("X"), QStringLiteral("1"));
    Platform::Settings::Registry reg;
    EXPECT_TRUE(reg.openKey(QStringLiteral("Software\\QUOVELL"), false));
    EXPECT_EQ(reg.readString(QStringLiteral("X")), QStringLiteral("1"));
}

} // namespace
