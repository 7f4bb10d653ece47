#include <platform/settings/registry.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using Platform::Settings::Registry;
using Platform::Settings::RegistryError;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Settings::setSettingsRoot(m_dir.path()); }
    QTemporaryDir m_dir;
};

TEST_F(RegistryTest, ValuesKeepTheirKindAcrossInstances) {
    Registry a;
    ASSERT_TRUE(a.openKey(QStringLiteral("\\Software\\RODAZ\\VELGOR"), true));
    a.writeString(QStringLiteral("BDPath"), QStringLiteral("localhost:/data/ДАЗУД.FDB"));
    a.writeInteger(QStringLiteral("LPU_ALIAS_COUNT"), 2);
    a.writeString(QStringLiteral("a/b\\c=d"), QStringLiteral("odd name"));

    Registry b;
    ASSERT_TRUE(b.openKey(QStringLiteral("Software\\RODAZ\\VELGOR"), false));
    EXPECT_EQ(b.readString(QStringLiteral("BDPath")), QStringLiteral("localhost:/data/ДАЗУД.FDB"));
    EXPECT_EQ(b.readInteger(QStringLiteral("LPU_ALIAS_COUNT")), 2);
    EXPECT_EQ(b.readString(QStringLiteral("a/b\\c=d")), QStringLiteral("odd name"));
    EXPECT_THROW(b.readInteger(QStringLiteral("BDPath")), RegistryError);
    EXPECT_THROW(b.readString(QStringLiteral("LPU_ALIAS_COUNT")), RegistryError);
    EXPECT_THROW(b.readString(QStringLiteral("missing")), RegistryError);
    EXPECT_EQ(b.valueNames().size(), 3);
}

TEST_F(RegistryTest, KeysAreCreatedOnlyWhenAllowedAndCanBeDeleted) {
    Registry r;
    EXPECT_FALSE(r.openKey(QStringLiteral("Software\\Missing"), false));
    EXPECT_FALSE(r.keyExists(QStringLiteral("Software\\Missing")));
    ASSERT_TRUE(r.openKey(QStringLiteral("Software\\RODAZ\\VELGOR\\FORMS\\Report\\HL"), true));
    EXPECT_TRUE(r.keyExists(QStringLiteral("Software\\RODAZ\\VELGOR\\FORMS")));
    ASSERT_TRUE(r.openKey(QStringLiteral("Software\\RODAZ\\VELGOR\\FORMS"), false));
    EXPECT_EQ(r.keyNames(), QStringList{QStringLiteral("Report")});
    EXPECT_TRUE(r.deleteKey(QStringLiteral("Software\\RODAZ\\VELGOR\\FORMS\\Report")));
    EXPECT_FALSE(r.keyExists(QStringLiteral("Software\\RODAZ\\VELGOR\\FORMS\\Report\\HL")));
}

} // namespace
