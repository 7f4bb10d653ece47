#include "fake_editors.h"
#include "report_fixture.h"

#include <report4/common/report_before_post.h>

#include <platform/db/data_set.h>
#include <platform/ui/message_box.h>

namespace {

using Platform::Db::DataSet;

class ReportBeforePost : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        setEditorOpen(true);
    }
    void setEditorOpen(bool open) {
        if (open)
            editors.open(Core::WindowKind::frEditF4, &editor);
        else
            editors.close(Core::WindowKind::frEditF4);
    }
    DataSet &open(int id) {
        Core::CurrentReportId = id;
        DataSet &ds = dm.dsF4Edit;
        ds.Close();
        ds.setParam(QStringLiteral("ID"), id);
        ds.Open();
        return ds;
    }
    void set(const char *field, const QVariant &v) { dm.dsF4Edit.FieldByName(QLatin1String(field)).setValue(v); }
    QString stored(int id, const char *column) {
        return scalar(QStringLiteral("select %1 from bd_f4 where id = %2").arg(QLatin1String(column)).arg(id))
            .toString();
    }

    Testing::FakeTitleEditor editor;
    Testing::EditorRegistry editors;
};

TEST_F(ReportBeforePost, TitleFindingsShowOneBoxAndTheCorrectedRowIsStored) {
    DataSet &ds = open(11); // 2013, quarter 2
    ds.Edit();
    set("VNAME", QString());
    set("VCEO", QStringLiteral("Иванов"));
    set("VINN", QStringLiteral("1234567890"));
    set("VKPS_NUM", QStringLiteral("123"));
    set("TAXTYPE", QStringLiteral("121"));
    ds.Post();

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Внимание"));
    EXPECT_TRUE(messages.shown()[0].text.startsWith(
        QStringLiteral("Поле \"Наименование организации\" должно быть заполнено ОБЯЗАТЕЛЬНО!.\n\r\n\r"
                       "Количество знаков  в поле \"Код подчиненности\" должно быть 5.\n\r\n\r")))
        << messages.shown()[0].text.toStdString();
    EXPECT_EQ(editor.hints, QStringList{QStringLiteral("vgrTAXTYPE2 120009 0")});
    // The post went through with the corrections.
    EXPECT_EQ(stored(11, "VINN"), QStringLiteral("001234567890"));
    EXPECT_EQ(stored(11, "TAXTYPE2"), QStringLiteral("01"));
    EXPECT_EQ(stored(11, "TAXTYPE3"), QStringLiteral("00"));
    EXPECT_EQ(stored(11, "VKPS_NUM"), QString());
    EXPECT_EQ(stored(11, "VCEO"), QStringLiteral("Иванов"));
}

TEST_F(ReportBeforePost, WithoutTheTitlePageOrWhenQuietOnlyTheStoredCopiesAreMade) {
    const struct {
        bool editorOpen, titlePage, quiet;
        const char *taxType2;
    } cases[] = {{false, true, false, ""}, {true, false, false, ""}, {true, true, true, "00"}};
    for (const auto &c : cases) {
        setEditorOpen(c.editorOpen);
        editor.titlePage = c.titlePage;
        Core::QuietReportPost = c.quiet;
        DataSet &ds = open(12);
        ds.Edit();
        set("VNAME", QString());
        set("S3R71C1", 2);
        set("S3R72C1", 3);
        set("S3R71C2", 1.25);
        set("S2R1", 100); // the insurer owes 100
        ds.Post();
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(stored(12, "S3R7C1"), QStringLiteral("5"));
        EXPECT_EQ(stored(12, "S3R7C2"), QStringLiteral("1.25"));
        EXPECT_EQ(stored(12, "INSDEBT"), QStringLiteral("100.00"));
        EXPECT_EQ(stored(12, "KRVDEBT"), QStringLiteral("0.00"));
        EXPECT_EQ(stored(12, "TAXTYPE2"), QLatin1String(c.taxType2));
    }
    Core::QuietReportPost = false;
}

TEST_F(ReportBeforePost, ExecutiveBodyCodeOf2011IsPaddedOrEmptied) {
    db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (906, 2011, 1)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                           "(16, 906, 501, 'Ромашка', '1234567890')")});
    setEditorOpen(false);
    const struct {
        QVariant typed;
        const char *stored;
    } cases[] = {{QStringLiteral("7"), "0007"}, {QStringLiteral("0"), ""}, {QVariant(), ""}, {QStringLiteral("12345"), "12345"}};
    for (const auto &c : cases) {
        DataSet &ds = open(16);
        ds.Edit();
        set("WRO", c.typed);
        ds.Post();
        EXPECT_EQ(stored(16, "WRO"), QLatin1String(c.stored)) << c.typed.toString().toStdString();
    }
    // In the title page of the older editor the emptied code is reported.
    setEditorOpen(true);
    DataSet &ds = open(16);
    ds.Edit();
    set("WRO", QStringLiteral("0"));
    ds.Post();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(
        QStringLiteral("Поле \"Код исполнительного органа\" должно быть заполнено ОБЯЗАТЕЛЬНО!.\n\r\n\r")));
}

TEST_F(ReportBeforePost, CorrectionAndSubsidyNumbersAreTypedAsPaddedText) {
    DataSet &ds = open(13);
    ds.Edit();
    Platform::Db::Field &numcorr = ds.FieldByName(QStringLiteral("NUMCORR"));
    numcorr.setText(QStringLiteral("12"));
    EXPECT_EQ(numcorr.asInteger(), 12);
    EXPECT_TRUE(messages.shown().empty());
    numcorr.setText(QStringLiteral("1234"));
    EXPECT_EQ(numcorr.asInteger(), 123);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Номер корректировки не более 3 значащих цифр."));
    numcorr.setText(QString());
    EXPECT_EQ(numcorr.asInteger(), 0);
    // Not a number: the field's conversion error, the value stays.
    EXPECT_THROW(numcorr.setText(QStringLiteral("ab")), Platform::Db::Error);
    EXPECT_EQ(numcorr.asInteger(), 0);
    Platform::Db::Field &numdot = ds.FieldByName(QStringLiteral("NUMDOT"));
    numdot.setText(QStringLiteral("123"));
    EXPECT_EQ(numdot.asInteger(), 12);
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Номер обращения за дотацией не более 2 значащих цифр."));
    // The handler stays in place after an error.
    EXPECT_TRUE(bool(numcorr.OnSetText));
    ds.Cancel();
}

} // namespace
