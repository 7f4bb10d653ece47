#include "address_test_db.h"

#include <core/util/ini_values.h>
#include <platform/db/error.h>
#include <platform/ui/message_box.h>
#include <refbooks/address/address_entry_window.h>
#include <refbooks/address/address_record.h>
#include <refbooks/address/qv_address.h>
#include <tests/support/test_support.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

using namespace Refbooks::Address;
namespace Id = Platform::Ui::Id;

namespace {

const QString kKey = QStringLiteral("Software\\RODAZ\\VELGOR");
const QStringList kFields = {
    QStringLiteral("kodreg"),   QStringLiteral("kodrai"),    QStringLiteral("kodtow"),       QStringLiteral("kodnas"),
    QStringLiteral("koduli"),   QStringLiteral("GNI"),       QStringLiteral("A_INDEX"),      QStringLiteral("A_COUNTRY"),
    QStringLiteral("A_REGION"), QStringLiteral("A_AREA"),    QStringLiteral("A_CITY"),       QStringLiteral("A_SETTLEMENT"),
    QStringLiteral("A_STREET"), QStringLiteral("A_HOME"),    QStringLiteral("A_KORP"),       QStringLiteral("A_BUILD"),
    QStringLiteral("A_FLAT"),   QStringLiteral("ADDRESS"),   QStringLiteral("ADDRES_CODE_KLADR")};

const QString kQuestion = QStringLiteral("Введённый почтовый индекс не соответствует данному адресу.\nИзменить индекс?");

class EntryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.fillSample();
        Core::TIniValues(kKey).WriteString(QStringLiteral("DataAddr"), db.path());
        comp = std::make_unique<TQvAddress>(nullptr, kKey);
        comp->SetConnected(true);
        ASSERT_TRUE(comp->GetConnected());
        w = std::make_unique<TfrmAddrFull>(*comp);
    }
    void TearDown() override {
        w.reset();
        comp.reset();
        Core::TIniValues(kKey).WriteString(QStringLiteral("DataAddr"), QString());
    }
    // A record of the Тульский г street Ленина ул of region 01.
    void setStreetCodes(MemoryAddressRecord &r) {
        const char *codes[] = {"01", "001", "001", "000", "0001"};
        for (int i = 0; i < 5; ++i)
            r.setValue(kFields[i], QString::fromLatin1(codes[i]));
    }

    Testing::AddressTestDb db;
    std::unique_ptr<TQvAddress> comp;
    std::unique_ptr<TfrmAddrFull> w;
    MemoryAddressRecord rec{kFields};
};

TEST_F(EntryWindow, AnEmptyRecordOpensWithNothingChosen) {
    w->prepare(rec, {}, {});
    for (QComboBox *list : w->lists)
        EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(w->lists[TfrmAddrFull::Region]->count(), 10);
    EXPECT_EQ(w->kladrCode(), QStringLiteral("#00"));
    EXPECT_EQ(w->cxAddrFull->text(), QStringLiteral("Россия"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Адрес КЛАДР (версия от '')"));
    w->finish(false);
    EXPECT_FALSE(rec.edited());
}

TEST_F(EntryWindow, ComposesTheAddressFromTheListsAndTheTypedFields) {
    Testing::MessageRecorder messages;
    w->prepare(rec, {}, {});
    ASSERT_GE(w->choose(TfrmAddrFull::Region, QStringLiteral("01")), 0);
    ASSERT_GE(w->choose(TfrmAddrFull::District, QStringLiteral("001")), 0);
    ASSERT_GE(w->choose(TfrmAddrFull::City, QStringLiteral("001")), 0);
    ASSERT_GE(w->choose(TfrmAddrFull::Street, QStringLiteral("0001")), 0);
    EXPECT_EQ(w->edIndex->text(), QStringLiteral("385130"));
    w->edHouse->setText(QStringLiteral("7"));
    w->edKorpus->setText(QStringLiteral("2"));
    w->edBuild->setText(QStringLiteral("1"));
    w->edFlat->setText(QStringLiteral("15"));
    messages.answer(Id::Yes);
    w->checkHouseIndex(); // looked up as 7к2стр1
    EXPECT_EQ(messages.texts(), QStringList{kQuestion});
    EXPECT_EQ(w->edIndex->text(), QStringLiteral("385140"));
    w->finish(true);
    EXPECT_TRUE(rec.edited());
    EXPECT_EQ(rec.value(QStringLiteral("ADDRES_CODE_KLADR")).toString(), QStringLiteral("#" "01" "001" "001" "000" "0001" "00"));
    EXPECT_EQ(rec.value(QStringLiteral("ADDRESs")).toString(),
              QStringLiteral("Россия, 385140, Адыгея Респ, Майкопский р-н, Тульский г, Ленина ул, дом 7, к. 2, стр. 1, кв. 15"));
    EXPECT_EQ(rec.value(QStringLiteral("a_Korp")).toString(), QStringLiteral("2,1"));
    EXPECT_EQ(rec.value(QStringLiteral("a_build")).toString(), QStringLiteral("1"));
    EXPECT_EQ(rec.value(QStringLiteral("a_region")).toString(), QStringLiteral("Адыгея Респ"));
    EXPECT_EQ(rec.value(QStringLiteral("a_settlement")).toString(), QString());
    EXPECT_EQ(rec.value(QStringLiteral("kodnas")).toString(), QStringLiteral("000"));
    EXPECT_EQ(rec.value(QStringLiteral("gni")).toString(), QStringLiteral("0101"));
    EXPECT_EQ(rec.value(QStringLiteral("a_country")).toString(), QStringLiteral("Россия"));

    // Opened again, the block shows without the building, and saving keeps "2,1".
    w->prepare(rec, {}, {});
    EXPECT_EQ(w->edKorpus->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lists[TfrmAddrFull::Street]->currentText(), QStringLiteral("Ленина ул"));
    EXPECT_EQ(w->kladrCode(), QStringLiteral("#" "01" "001" "001" "000" "0001" "00"));
    w->finish(true);
    EXPECT_EQ(rec.value(QStringLiteral("a_Korp")).toString(), QStringLiteral("2,1"));
}

TEST_F(EntryWindow, ChoosingARegionResetsTheLowerLevelsAndTheTypedFields) {
    setStreetCodes(rec);
    rec.setValue(QStringLiteral("a_Home"), QStringLiteral("1"));
    rec.setValue(QStringLiteral("a_Flat"), QStringLiteral("3"));
    w->prepare(rec, {}, {});
    ASSERT_EQ(w->lists[TfrmAddrFull::City]->currentText(), QStringLiteral("Тульский г"));
    w->choose(TfrmAddrFull::Region, QStringLiteral("02"));
    EXPECT_EQ(w->kladrCode(), QStringLiteral("#" "02" "000" "000" "000" "0000" "00"));
    EXPECT_EQ(w->lists[TfrmAddrFull::District]->currentIndex(), 0);
    EXPECT_EQ(w->lists[TfrmAddrFull::Street]->currentIndex(), 0);
    for (QLineEdit *e : {w->edIndex, w->edHouse, w->edKorpus, w->edBuild, w->edFlat})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(w->cxAddrFull->text(), QStringLiteral("Россия, Башкортостан Респ"));
}

TEST_F(EntryWindow, HouseIndexCheckAsksBeforeReplacingAnIndex) {
    const struct {
        const char *house;
        const char *indexBefore;
        int answer;
        const char *indexAfter;
        bool asked;
    } cases[] = {
        {"1", "111111", Id::No, "111111", true},
        {"1", "111111", Id::Yes, "385140", true},
        {"1", "", 0, "385140", false},       // an empty index takes the house's at once
        {"7", "111111", 0, "111111", false}, // the classifier has no index for the house (-1)
        {"1", "385140", 0, "385140", false},
    };
    for (const auto &c : cases) {
        setStreetCodes(rec);
        rec.setValue(QStringLiteral("a_index"), QString::fromLatin1(c.indexBefore));
        rec.setValue(QStringLiteral("a_Home"), QString::fromLatin1(c.house));
        Testing::MessageRecorder messages;
        if (c.answer)
            messages.answer(c.answer);
        w->prepare(rec, {}, {});
        w->checkHouseIndex();
        EXPECT_EQ(w->edIndex->text(), QString::fromLatin1(c.indexAfter)) << c.house << " " << c.indexBefore;
        EXPECT_EQ(!messages.shown().empty(), c.asked) << c.house << " " << c.indexBefore;
        w->finish(false);
    }
}

TEST_F(EntryWindow, TypedFieldsAcceptOnlyTheirCharacters) {
    const struct {
        QLineEdit *TfrmAddrFull::*field;
        const char *text;
        bool accepted;
    } cases[] = {
        {&TfrmAddrFull::edHouse, "12/3", true},  {&TfrmAddrFull::edHouse, "12а_", true},
        {&TfrmAddrFull::edHouse, "12a", false},  {&TfrmAddrFull::edFlat, "15Б", true},
        {&TfrmAddrFull::edFlat, "15 ", false},   {&TfrmAddrFull::edKorpus, "2А", true},
        {&TfrmAddrFull::edKorpus, "2/1", false}, {&TfrmAddrFull::edBuild, "any text, 1", true},
    };
    for (const auto &c : cases) {
        QLineEdit *e = (*w).*c.field;
        QString text = QString::fromUtf8(c.text);
        int pos = 0;
        const bool ok = !e->validator() || e->validator()->validate(text, pos) == QValidator::Acceptable;
        EXPECT_EQ(ok, c.accepted) << c.text;
    }
}

TEST_F(EntryWindow, CaptionWithoutTheDateProcedure) {
    Testing::AddressTestDb own;
    own.fillSample();
    own.run({QStringLiteral("DROP PROCEDURE GET_ADDRESS_DATE")});
    comp->SetDatabaseName(own.path());
    comp->SetConnected(true);
    w->prepare(rec, {}, {});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Адрес КЛАДР (версия от ')"));
    w->finish(false);
}

TEST_F(EntryWindow, EditAddressThroughTheComponent) {
    Testing::MessageRecorder messages;
    setStreetCodes(rec);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TfrmAddrFull *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->edHouse->setText(QStringLiteral("3"));
        dialog->btnOk->click();
    });
    comp->EditAddress(rec, {}, {});
    EXPECT_EQ(rec.value(QStringLiteral("a_Home")).toString(), QStringLiteral("3"));
    EXPECT_EQ(rec.value(QStringLiteral("a_Index")).toString(), QStringLiteral("385140")); // the house's, taken on OK
    EXPECT_TRUE(messages.shown().empty());

    // Without a connection the window does not open and the record stays as it was.
    comp->SetDatabaseName(QStringLiteral("/nonexistent-velgor/missing.fdb"));
    MemoryAddressRecord other{kFields};
    comp->EditAddress(other, {}, {});
    EXPECT_FALSE(other.edited());
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Необходимо в меню Сервис->Настройки определить путь к адресной базе.")));
}

} // namespace
