#include <core/util/constants.h>
#include <core/util/database_aliases.h>
#include <core/util/ini_values.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Core;
using Platform::Ui::Id::No;

namespace {

const QString kKey = QStringLiteral("Software\\RODAZ\\VELGOR\\AliasTest");
const QString kList = QStringLiteral("LPU_ALIAS");

class Aliases : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        TIniValues ini(kKey);
        ini.WriteStrings(kList, {});
        ini.WriteString(QStringLiteral("BDAlias"), QString());
        ini.WriteString(QStringLiteral("BDPath"), QString());
    }
    void store(const QStringList &list) { TIniValues(kKey).WriteStrings(kList, list); }
    QStringList stored() const {
        QStringList list;
        return TIniValues(kKey).ReadStrings(kList, list);
    }
    QString setting(const QString &name) const { return TIniValues(kKey).ReadString(name, QString()); }
    static void select(TfrmDBAlias &w, int index) { w.tvAlias->setCurrentItem(w.tvAlias->topLevelItem(0)->child(index)); }
    static QStringList names(TfrmDBAlias &w) {
        QStringList out;
        QTreeWidgetItem *root = w.tvAlias->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            out << root->child(i)->text(0);
        return out;
    }

    Testing::TestDatabase db;
};

TEST_F(Aliases, EntriesLoadAsServerOrLocalPaths) {
    store({QStringLiteral("[Srv]=srv:C:\\Data\\X.FDB"), QStringLiteral("[Local]=C:\\Data\\X.FDB"),
           QStringLiteral("[Tail]=/data/x.fdb;user=someone"), QStringLiteral("[Port]=host/3051:/db/main.fdb")});
    TfrmDBAlias w(kKey, QStringLiteral("Корень"), true);
    EXPECT_EQ(w.tvAlias->topLevelItem(0)->text(0), QStringLiteral("Корень"));
    EXPECT_EQ(names(w), (QStringList{"Srv", "Local", "Tail", "Port"}));
    EXPECT_TRUE(w.pnlAlias->isHidden());
    const struct {
        bool server;
        const char *serverName;
        const char *file;
    } expected[] = {{true, "srv", "C:\\Data\\X.FDB"}, {false, "", "C:\\Data\\X.FDB"}, {false, "", "/data/x.fdb"},
                    {true, "host/3051", "/db/main.fdb"}};
    Testing::MessageRecorder messages; // leaving an alias tests its (unreachable) connection
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        select(w, i);
        EXPECT_FALSE(w.pnlAlias->isHidden());
        EXPECT_EQ(w.rbServer->isChecked(), expected[i].server);
        EXPECT_EQ(w.teServerName->text(), QString::fromUtf8(expected[i].serverName));
        EXPECT_EQ(w.fe1->text(), QString::fromUtf8(expected[i].file));
        EXPECT_EQ(w.edAlias->text(), names(w)[i]);
        EXPECT_FALSE(w.btSave->isEnabled());
        EXPECT_TRUE(w.actDelAlias->isEnabled());
        EXPECT_FALSE(w.actAddAlias->isEnabled());
    }
}

TEST_F(Aliases, SavingNeedsFilledFieldsAndAWorkingConnection) {
    store({QStringLiteral("[Main]=") + db.path()});
    TfrmDBAlias w(kKey, QStringLiteral("Корень"), true);
    select(w, 0);
    Testing::MessageRecorder messages;
    w.edAlias->clear();
    w.save();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Не заполнены атрибуты алиаса")});
    EXPECT_EQ(stored(), QStringList{QStringLiteral("[Main]=") + db.path()});

    w.edAlias->setText(QStringLiteral("Другая"));
    w.fe1->setText(db.folder() + QStringLiteral("/missing.fdb"));
    w.save();
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(messages.shown()[1].text.contains(QStringLiteral("missing.fdb"))) << messages.texts().join('|').toStdString();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("[Main]=") + db.path()});

    w.fe1->setText(db.path());
    w.save();
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("[Другая]=") + db.path()});
    EXPECT_EQ(names(w), QStringList{QStringLiteral("Другая")});
}

TEST_F(Aliases, AnUnsavedNewAliasIsNotStoredWhenAnotherIsDeleted) {
    store({QStringLiteral("[One]=") + db.path(), QStringLiteral("[Two]=") + db.path()});
    TfrmDBAlias w(kKey, QStringLiteral("Корень"), true);
    w.addAlias();
    EXPECT_EQ(w.aliases().size(), 3);
    EXPECT_TRUE(w.btSave->isEnabled());
    Testing::MessageRecorder messages;
    select(w, 0);
    w.deleteAlias();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Удалить данные БД: One"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("[Two]=") + db.path()});
    EXPECT_EQ(names(w), (QStringList{QStringLiteral("Two"), QString()}));

    messages.answer(No);
    select(w, 0);
    w.deleteAlias();
    EXPECT_EQ(names(w).size(), 2);
}

TEST_F(Aliases, DuplicateCopiesTheEntryUnderANewName) {
    store({QStringLiteral("[Main]=") + db.path()});
    TfrmDBAlias w(kKey, QStringLiteral("Корень"), true);
    select(w, 0);
    w.duplicate();
    EXPECT_EQ(w.aliases().last(), QStringLiteral("[Main копия]=") + db.path());
    EXPECT_EQ(names(w).last(), QStringLiteral("Main копия"));
    EXPECT_EQ(w.edAlias->text(), QStringLiteral("Main копия"));
    EXPECT_EQ(stored().size(), 1); // stored only by a later save
}

TEST_F(Aliases, SetAsDefaultWritesTheTestedDatabaseName) {
    store({QStringLiteral("[Old]=/nowhere/old.fdb"), QStringLiteral("[Main]=") + db.path()});
    TfrmDBAlias w(kKey, QStringLiteral("Корень"), true);
    select(w, 1);
    w.edAlias->setText(QStringLiteral("Основная"));
    Testing::MessageRecorder messages;
    messages.answer(No);
    w.setAsDefault();
    EXPECT_EQ(setting(QStringLiteral("BDPath")), QString());
    w.setAsDefault();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Установить алиасом по умолчанию"),
                                             QStringLiteral("Установить алиасом по умолчанию")}));
    EXPECT_EQ(setting(QStringLiteral("BDAlias")), QStringLiteral("Основная"));
    EXPECT_EQ(setting(QStringLiteral("BDPath")), db.path());
    EXPECT_EQ(setting(QStringLiteral("BDPath")), w.testDatabaseName());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("[Old]=/nowhere/old.fdb"), QStringLiteral("[Основная]=") + db.path()}));
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // Shown again, the window selects the default alias.
    TfrmDBAlias again(kKey, QStringLiteral("Корень"), true);
    again.show();
    EXPECT_EQ(again.tvAlias->currentItem()->text(0), QStringLiteral("Основная"));
    EXPECT_TRUE(again.btTest->isEnabled());
}

TEST_F(Aliases, RefreshSavesAndShowsTheStoredList) {
    store({QStringLiteral("[Main]=") + db.path(), QString(), QStringLiteral("[Next]=") + db.path()});
    TfrmDBAlias w(kKey, QStringLiteral("Корень"), true);
    EXPECT_EQ(names(w), (QStringList{QStringLiteral("Main"), QString(), QStringLiteral("Next")}));
    select(w, 2);
    w.edAlias->setText(QStringLiteral("Renamed"));
    w.refresh();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("[Main]=") + db.path(), QStringLiteral("[Renamed]=") + db.path()}));
    EXPECT_EQ(names(w), (QStringList{QStringLiteral("Main"), QStringLiteral("Renamed")}));
    EXPECT_EQ(w.result(), QDialog::Accepted); // the save's modal result closes it
}

TEST_F(Aliases, SortOrdersByAliasNameWithoutRegardToCase) {
    store({QStringLiteral("[b]=/x/b.fdb"), QStringLiteral("[A]=/x/a.fdb"), QStringLiteral("[c]=/x/c.fdb")});
    TfrmDBAlias w(kKey, QStringLiteral("Корень"), true);
    Testing::MessageRecorder messages;
    messages.answer(No);
    w.sort();
    EXPECT_EQ(names(w), (QStringList{"b", "A", "c"}));
    w.sort();
    EXPECT_EQ(names(w), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(stored(), (QStringList{"[A]=/x/a.fdb", "[b]=/x/b.fdb", "[c]=/x/c.fdb"}));
    select(w, 1);
    EXPECT_EQ(w.fe1->text(), QStringLiteral("/x/b.fdb"));
}

TEST_F(Aliases, ForbiddenCharactersShowAMessageAndDisableSaving) {
    store({QStringLiteral("[Main]=") + db.path()});
    TfrmDBAlias w(kKey, QStringLiteral("Корень"), true);
    select(w, 0);
    const QString forbidden = QStringLiteral("Символы: \"[\", \"]\", \"=\", \";\" - недопустимы в данном поле");
    for (const char *bad : {"/x/a;b.fdb", "/x/[a].fdb", "/x/a=b.fdb"}) {
        SCOPED_TRACE(bad);
        Testing::MessageRecorder messages;
        w.fe1->setText(QString::fromUtf8(bad));
        EXPECT_EQ(messages.texts(), QStringList{forbidden});
        EXPECT_EQ(w.fe1->text(), QString::fromUtf8(bad));
        EXPECT_FALSE(w.btSave->isEnabled());
        EXPECT_FALSE(w.btTest->isEnabled());
    }
    Testing::MessageRecorder messages;
    w.fe1->setText(db.path());
    EXPECT_TRUE(w.btSave->isEnabled());
    w.edAlias->setText(QStringLiteral("Main]x"));
    EXPECT_EQ(messages.texts(), QStringList{forbidden});
    EXPECT_FALSE(w.btSave->isEnabled());
    EXPECT_FALSE(w.btTest->isEnabled());
    w.actUseBD->trigger(); // the menu command is refused as well
    EXPECT_EQ(messages.texts(), (QStringList{forbidden, forbidden}));
    EXPECT_EQ(setting(QStringLiteral("BDPath")), QString());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("[Main]=") + db.path()});
    w.edAlias->setText(QStringLiteral("Main"));
    EXPECT_TRUE(w.btSave->isEnabled());
    EXPECT_TRUE(w.btTest->isEnabled());
}

TEST_F(Aliases, TheCarrierAndTheAddressCommand) {
    TQvFBPath *carrier = TQvFBPath::GetInstance(kKey, QStringLiteral("Корень"), true);
    EXPECT_EQ(TQvFBPath::GetInstance(QStringLiteral("other"), QStringLiteral("x"), false), carrier);
    EXPECT_EQ(carrier->key(), kKey);
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<TfrmDBAlias *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->actBdAddress->isVisible());
        EXPECT_FALSE(w->actBdAddress->isEnabled());
        w->actExit->trigger();
    });
    EXPECT_EQ(carrier->ShowDialog(), QDialog::Rejected);
    TQvFBPath::FreeInstance();
    EXPECT_EQ(TQvFBPath::instance(), nullptr);

    QString ranWith;
    TQvFBPath::setAddressPathCommand([&](const QString &key) { ranWith = key; });
    TfrmDBAlias w(kKey, QStringLiteral("Корень"), true);
    EXPECT_TRUE(w.actBdAddress->isEnabled());
    w.actBdAddress->trigger();
    EXPECT_EQ(ranWith, kKey);
    TQvFBPath::setAddressPathCommand({});
    TfrmDBAlias hidden(kKey, QStringLiteral("Корень"), false);
    EXPECT_FALSE(hidden.actBdAddress->isVisible());
}

} // namespace
