#include <spreadsheet/result_list/data_list.h>

#include <platform/text/value_convert.h>

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Spreadsheet::ResultList;
using Platform::Text::Currency;

namespace {

QVariant message(const QString &text) {
    return QVariantList{text};
}

QString messageOf(const QVariant &v) {
    return v.toList().value(0).toString();
}

QVariant null() {
    return QVariant::fromValue(nullptr);
}

// A list of three rules as a checker builds it: key the id, value a one-element array.
void addRules(TDataList &list) {
    for (int id : {170001, 170002, 170003})
        list.Add({TaggedArg::integer(id), TaggedArg::variant(message(QString()))});
}

TEST(DataList, NewListReadsEofAndBofWhateverTheMoves) {
    TDataList list;
    for (auto move : {&TDataList::First, &TDataList::Next, &TDataList::Last, &TDataList::Delete}) {
        (list.*move)();
        EXPECT_TRUE(list.Eof());
        EXPECT_TRUE(list.Bof());
        EXPECT_EQ(list.GetValue().metaType().id(), QMetaType::Nullptr);
    }
    EXPECT_FALSE(list.Locate({}));
    list.SetValue(QVariant(1));
    EXPECT_EQ(list.Count(), 0);
}

TEST(DataList, AddKeepsTheCursorAndClearsBothFlags) {
    TDataList list;
    list.Add({TaggedArg::integer(7), TaggedArg::variant(message(u"a"_qs))});
    EXPECT_FALSE(list.Eof());
    EXPECT_FALSE(list.Bof());
    list.First();
    list.Add({TaggedArg::integer(8), TaggedArg::variant(message(u"b"_qs))});
    EXPECT_FALSE(list.Bof());
    EXPECT_EQ(messageOf(list.GetValue()), u"a"_qs); // the cursor stayed on the first entry
}

TEST(DataList, WalkVisitsEveryEntryOnceInOrderOfAdd) {
    TDataList list;
    addRules(list);
    QStringList seen;
    list.Locate({TaggedArg::integer(170002)});
    list.SetValue(message(u"[170002]  x"_qs));
    for (list.First(); !list.Eof(); list.Next())
        seen << messageOf(list.GetValue());
    EXPECT_EQ(seen, QStringList({QString(), u"[170002]  x"_qs, QString()}));
    EXPECT_TRUE(list.Eof());
    EXPECT_EQ(messageOf(list.GetValue()), QString()); // still the last entry
}

TEST(DataList, LocateMatchesByKindCountAndValue) {
    TDataList list;
    list.Add({TaggedArg::variant(message(u"no key"_qs))});
    list.Add({TaggedArg::integer(5), TaggedArg::variant(QVariant(1))});
    list.Add({TaggedArg::extended(0.5L), TaggedArg::variant(QVariant(2))});
    list.Add({TaggedArg::extended(0.1L), TaggedArg::variant(QVariant(3))});
    list.Add({TaggedArg::string("КС"), TaggedArg::variant(QVariant(4))});
    list.Add({TaggedArg::currency(Currency::fromTicks(15)), TaggedArg::variant(QVariant(5))});
    list.Add({TaggedArg::chr('c'), TaggedArg::variant(QVariant(6))});
    list.Add({TaggedArg::word(9), TaggedArg::integer(7)});

    struct Case { const char *what; std::vector<TaggedArg> keys; bool found; int value; };
    const Case cases[] = {
        {"no keys match the first entry", {}, true, -1},
        {"integer", {TaggedArg::integer(5)}, true, 1},
        {"word finds integer", {TaggedArg::word(5)}, true, 1},
        {"integer finds word", {TaggedArg::integer(9)}, true, 7},
        {"extended 0.5", {TaggedArg::extended(0.5L)}, true, 2},
        {"extended 0.1 went through a double", {TaggedArg::extended(0.1L)}, false, 0},
        {"string is case sensitive", {TaggedArg::string("кс")}, false, 0},
        {"currency", {TaggedArg::currency(Currency::fromTicks(15))}, true, 5},
        {"char never matches", {TaggedArg::chr('c')}, false, 0},
        {"null matches the first entry with one key", {TaggedArg::variant(null())}, true, 1},
        {"variant compared as what it holds", {TaggedArg::variant(QVariant(5))}, true, 1},
        {"two keys never match one", {TaggedArg::integer(5), TaggedArg::integer(5)}, false, 0},
        {"unknown kind", {TaggedArg::raw(4, 5)}, false, 0},
    };
    for (const auto &c : cases) {
        list.Last();
        EXPECT_EQ(list.Locate(c.keys), c.found) << c.what;
        if (c.found && c.value >= 0)
            EXPECT_EQ(list.GetValue().toInt(), c.value) << c.what;
        if (c.found && c.value < 0)
            EXPECT_EQ(messageOf(list.GetValue()), u"no key"_qs);
        if (!c.found) {
            EXPECT_EQ(list.GetValue().toInt(), 7) << c.what; // the cursor stayed on the last entry
            EXPECT_TRUE(list.Eof()) << c.what;
        }
    }
}

TEST(DataList, LocateOfAnIdFindsTheFirstEntryAlsoAfterDeleteAndClear) {
    TDataList list;
    list.Add({TaggedArg::integer(7), TaggedArg::integer(1)});
    list.Add({TaggedArg::word(7), TaggedArg::integer(2)});
    list.Add({TaggedArg::integer(8), TaggedArg::integer(3)});
    ASSERT_TRUE(list.Locate({TaggedArg::shortInt(7)}));
    EXPECT_EQ(list.GetValue().toInt(), 1);
    list.Delete(); // the first of the two sevens goes
    ASSERT_TRUE(list.Locate({TaggedArg::integer(7)}));
    EXPECT_EQ(list.GetValue().toInt(), 2);
    list.Delete();
    EXPECT_FALSE(list.Locate({TaggedArg::integer(7)}));
    list.Clear();
    EXPECT_FALSE(list.Locate({TaggedArg::integer(8)}));
    list.Add({TaggedArg::integer(8), TaggedArg::integer(4)});
    ASSERT_TRUE(list.Locate({TaggedArg::integer(8)}));
    EXPECT_EQ(list.GetValue().toInt(), 4);
}

TEST(DataList, MissedLocateClearsBofSoFirstMovesAgain) {
    TDataList list;
    addRules(list);
    list.Locate({TaggedArg::integer(170003)});
    list.First();
    EXPECT_TRUE(list.Bof());
    EXPECT_FALSE(list.Locate({TaggedArg::integer(1)}));
    EXPECT_FALSE(list.Bof());
    list.Next();
    list.First();
    list.SetValue(message(u"first"_qs));
    ASSERT_TRUE(list.Locate({TaggedArg::integer(170001)}));
    EXPECT_EQ(messageOf(list.GetValue()), u"first"_qs);
}

TEST(DataList, ConversionsOfStoredValues) {
    TDataList list;
    list.Add({TaggedArg::integer(1), TaggedArg::integer(0)});
    struct Case { QVariant in; int type; QVariant out; };
    const Case cases[] = {
        {QVariant(QDateTime(QDate(2017, 3, 31), QTime(0, 0))), QMetaType::QByteArray, QVariant(QByteArray("31.03.2017"))},
        {QVariant(QDateTime(QDate(2017, 3, 31), QTime(9, 5, 7))), QMetaType::QByteArray, QVariant(QByteArray("31.03.2017 09:05:07"))},
        {QVariant(u"Ок"_qs), QMetaType::QByteArray, QVariant(QByteArray("\xCE\xEA"))},
        {QVariant(2.5f), QMetaType::Double, QVariant(2.5)},
        {QVariant(true), QMetaType::Bool, QVariant(true)},
        {QVariant::fromValue(ushort(9)), QMetaType::UShort, QVariant::fromValue(ushort(9))},
        {null(), QMetaType::Nullptr, null()},
        // A NUMERIC column is stored as Delphi's BCD field gives it, a Currency.
        {Platform::Text::ExactVariant(Platform::Text::Numeric{123450, 2}),
         QMetaType::fromType<Platform::Text::Currency>().id(),
         QVariant::fromValue(Platform::Text::Currency::fromTicks(12345000))},
    };
    for (const auto &c : cases) {
        list.SetValue(c.in);
        EXPECT_EQ(list.GetValue().metaType().id(), c.type) << c.in.typeName();
        EXPECT_EQ(list.GetValue(), c.out) << c.in.typeName();
    }
}

TEST(DataList, FailedConversionsRaiseAndLeaveWhatThePartSays) {
    TDataList list;
    addRules(list);
    try {
        list.SetValue(QVariant());
        FAIL() << "no exception";
    } catch (const EVariantInvalidArgError &e) {
        EXPECT_STREQ(e.what(), "Значение переменной не определено!");
    }
    EXPECT_EQ(list.GetValue().metaType().id(), QMetaType::Int);
    EXPECT_EQ(list.GetValue().toInt(), 0);

    for (const QVariant &bad : {QVariant(qlonglong(1)), QVariant::fromValue(short(1)), QVariant::fromValue(QList<int>{1})}) {
        try {
            list.SetValue(bad);
            FAIL() << bad.typeName();
        } catch (const EConversionError &e) {
            EXPECT_STREQ(e.what(), "Указанный тип данных не поддерживается!");
        }
    }
    list.Last();
    EXPECT_THROW(list.Add({TaggedArg::integer(1), TaggedArg::raw(4, 0)}), EConversionError);
    EXPECT_THROW(list.Add({TaggedArg::variant(QVariant()), TaggedArg::integer(0)}), EVariantInvalidArgError);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.Eof()); // flags untouched by a failed Add
}

TEST(DataList, DeleteMovesTheCursorAsTheListIsLinked) {
    TDataList list;
    for (int i = 1; i <= 3; ++i)
        list.Add({TaggedArg::integer(i), TaggedArg::integer(i * 10)});
    list.First();
    list.Delete();
    EXPECT_EQ(list.GetValue().toInt(), 20); // the next one after the first
    list.Last();
    list.Delete();
    EXPECT_EQ(list.GetValue().toInt(), 20); // the preceding one
    list.Delete();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Eof());
    EXPECT_TRUE(list.Bof());
    list.Add({TaggedArg::integer(4), TaggedArg::integer(40)});
    list.Clear();
    EXPECT_TRUE(list.Eof() && list.Bof());
}

} // namespace
