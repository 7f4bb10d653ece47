/*
 * Checks how the pick and clear buttons of the case editor change a case record, with scripted
 * dialogs instead of windows and a test database underneath. A test puts a lambda into
 * Answers::answer that fills the global pick results through picks(); press() finds the member of
 * a control and passes it to RunCasePick, which shows the scripted dialog and acts on those
 * globals. stored() then queries bd_hl itself, so it proves what was saved, while checks on
 * dm.dsEditHL prove what the program holds in memory.
 */
#include <benefits/editor/case_picks.h>

#include <benefits/editor/case_editor_window.h>

#include <benefits/case/case_data_sets.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/constants.h>
#include <core/util/run_state.h>
#include <platform/db/statement.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/vertical_grid.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Benefits::CasePickMember;
using Benefits::PickBook;
using Benefits::PickListRequest;
using Benefits::PickOverride;

// Answers the pick dialogs as the user would: `answer` sets the pick results of one showing.
struct Answers : Benefits::CasePickDialogs {
    // Does nothing until a test replaces it, so a showing without a script leaves the pick results
    // as they were. It stays set between presses; a test that wants another outcome must assign it
    // again before the next press.
    std::function<void()> answer = [] {};
    PickListRequest lastList;
    QString lastBookSql;
    // lastParent starts at -1 because 0 is a real argument: the second relative book is expected
    // to pass 0, and that must differ from a book that was not shown.
    int lastParent = -1, limitsApplied = 0, shows = 0;
    void showList(const PickListRequest &r) override {
        lastList = r;
        ++shows;
        answer();
    }
    void showBook(PickBook, const QString &sql, int parent) override {
        lastBookSql = sql;
        lastParent = parent;
        ++shows;
        answer();
    }
    void showEarlierCases(const QString &, const QVariantMap &) override {
        ++shows;
        answer();
    }
    // Only counts the showing and leaves the pick results alone, unlike the other dialogs, which
    // run `answer`.
    void showDocuments(int, int) override { ++shows; }
    void applyBaseDaysLimits() override { ++limitsApplied; }
};

// Sets all four globals on every call, so no value of an earlier pick survives into the next one.
// The arguments do not follow the order of the globals: the second text comes before the second
// id, and the first text comes last. A pick by text therefore reads picks(-1, {}, 31, text).
void picks(int id, const QString &text2 = {}, int id2 = 0, const QString &text = {}) {
    Core::PickedId = id;
    Core::PickedId2 = id2;
    Core::PickedText = text;
    Core::PickedText2 = text2;
}

// One person with a case of kind 1 (case 1), an earlier case 2 already continued by case 3
// under a number, and a child-care case 5 calculated under the rules before 2011; two child-care
// orders of the person starting 31.12.2012 and 01.01.2013.
class CasePicks : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // database.
        ASSERT_TRUE(db.isValid());
        // The pick results are globals of the process and outlive a single test, so the state is
        // reset before the data is built.
        Core::resetRunState();
        db.run({
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (501, 'Ромашка', "
                           "'1234567890', '12001', 'INS')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname) values "
                           "(11, 'Антонова', 'Анна', 'Ивановна')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname) values "
                           "(12, 'Борисов', 'Борис', 'Борисович')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (21, 11, 501, 1, 1)"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number, is_short_reestr, date_out) values (1, 11, 21, 2, 1, '111111111111', 0, "
                           "'2024-03-05')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number, date_out) values (2, 11, 21, 2, 1, '222222222222', '2024-01-10')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number, id_hl_parent, date_out) values (3, 11, 21, 2, 1, '333333333333', 2, '2024-02-10')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number, calc_method, base_sum1, base_sum2) values (5, 11, 21, 6, 1, '555555555555', 0, 0, 0)"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                           "number) values (6, 12, 21, 2, 1, '666666666666')"),
            QStringLiteral("insert into bd_order (id, id_type_order, id_object_new, type_object, number, date_order, "
                           "bdate) values (701, 5, 11, 1, '1-к', '2012-12-20', '2012-12-31')"),
            QStringLiteral("insert into bd_order (id, id_type_order, id_object_new, type_object, number, date_order, "
                           "bdate) values (702, 5, 11, 1, '2-к', '2012-12-25', '2013-01-01')"),
            QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, number, "
                           "date_issue, name1, name2) values (801, 4, 11, 1, '5', '2023-02-01', 'Антонова', "
                           "'Анна')"),
            QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, number, "
                           "date_issue) values (802, 30, 11, 1, '6', '2023-03-01')"),
        });
        dm.BASE.connect(db.params());
        // The data sets are set up after the connection and before the first Open, which needs
        // them. Each test then starts with case 1 as the open record.
        Benefits::setupBenefitDataSets(dm);
        dm.dsHL.Open();
        open(1);
    }
    // Reads a case into dsEditHL. The data set is closed first because the new id takes effect
    // when the query is opened again; reopening the same id is also how a test picks up rows it
    // has just changed with exec().
    void open(int id) {
        dm.dsEditHL.Close();
        dm.dsEditHL.setParam(QStringLiteral("id"), id);
        dm.dsEditHL.Open();
    }
    // Button 0 picks and button 1 clears. The assertion ends only this helper, not the calling
    // test, but it keeps a misspelt control name from being dereferenced as a null member.
    void press(const char *control, int button) {
        const CasePickMember *m = Benefits::casePickMember(QLatin1String(control));
        ASSERT_NE(m, nullptr) << control;
        Benefits::RunCasePick(dm, *m, button, dialogs);
    }
    // Reads one column of a case from the table, not from the open record. A NULL comes back as an
    // invalid QVariant, which is how the tests tell an unlinked field from one holding 0.
    QVariant stored(const QString &column, int id = 1) {
        return Testing::committedScalar(dm.Transact,
                                        QStringLiteral("select %1 from bd_hl where id = %2").arg(column).arg(id));
    }
    // Changes the data through the program's own attachment.
    void exec(const QStringList &statements) {
        for (const QString &sql : statements) {
            Platform::Db::Statement st(dm.Transact, sql);
            st.execute();
        }
        // One commit covers the whole list, so statements that need an earlier one already
        // committed belong in a separate call.
        Platform::Ui::TryCommit(dm.Transact, false);
    }
    QString shown() const { return messages.texts().join(QLatin1Char('|')); }

    // Members are destroyed in reverse order, so dm goes away while the database it is connected
    // to still exists. Keep db declared before dm.
    Testing::TestDatabase db;
    Core::TDM dm;
    // Collects messages for the whole test and is not emptied between presses. A later check for
    // size 1 after an earlier message therefore means that nothing new was shown.
    Testing::MessageRecorder messages;
    Answers dialogs;
};

// Every member of the document, order and book families writes its fields on a pick and clears
// them with its second button; a cancelled pick writes nothing.
TEST_F(CasePicks, EachMemberWritesItsFieldsOnAPickAndClearsThemAgain) {
    for (const CasePickMember &m : Benefits::casePickMembers()) {
        // Members with a special rule behave differently on a pick and have tests of their own
        // below; the common rule is checked on the rest.
        if (m.special != PickOverride::None)
            continue;
        SCOPED_TRACE(m.control);
        const QString field = QLatin1String(m.writes[0].field);
        dialogs.answer = [] { picks(0); };
        press(m.control, 0);
        // This works because the field is still NULL at this point: the loop reuses case 1, and
        // each member's fields are cleared again before the next member has its turn.
        EXPECT_FALSE(stored(field).isValid()) << "a cancel writes nothing";
        // The two ids differ so that a swap would show: 41 must land in the first written field,
        // and the text 77 must land as a number in any field whose source is Text2AsId.
        dialogs.answer = [] { picks(41, QStringLiteral("77")); };
        press(m.control, 0);
        EXPECT_EQ(stored(field).toInt(), 41);
        // Entries of `writes` may have a null field name, so the name is tested before it is used.
        for (const auto &w : m.writes)
            if (w.field && w.source == Benefits::PickSource::Text2AsId)
                EXPECT_EQ(stored(QLatin1String(w.field)).toInt(), 77);
        press(m.control, 1);
        // `cleared` is one comma-separated string of field names. Names that the open record does
        // not have are passed over, as are MEDNAME and OGRNSANATORIUM.
        for (const QString &cleared : QString::fromLatin1(m.cleared).split(QLatin1Char(',')))
            if (dm.dsEditHL.findField(cleared) && cleared != u"MEDNAME" && cleared != u"OGRNSANATORIUM")
                EXPECT_FALSE(stored(cleared).isValid()) << cleared.toStdString();
        // A record left in edit state would carry over into the next member's press.
        EXPECT_FALSE(dm.dsEditHL.isEditing());
    }
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// A document the database refuses is shown with the database's message and unlinked again.
TEST_F(CasePicks, ARefusedDocumentIsReportedAndUnlinked) {
    // Two exec() calls give two commits, so the exception already exists when the trigger that
    // raises it is created.
    exec({QStringLiteral("create exception E_PICK_REFUSED 'Справка не подходит'")});
    exec({QStringLiteral("create trigger T_PICK_REFUSED for bd_hl before update as begin "
                         "if (new.id_reference_otw = 13) then exception E_PICK_REFUSED; end")});
    open(1);
    dialogs.answer = [] { picks(13); };
    press("vgrREF_OTW_NO", 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("Справка не подходит"))) << shown().toStdString();
    // The caption really begins with a space; the comparison is exact.
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral(" Внимание"));
    EXPECT_FALSE(dm.dsEditHL.isEditing());
    EXPECT_FALSE(stored(QStringLiteral("ID_REFERENCE_OTW")).isValid());
    // The trigger refuses only id 13. Picking 14 straight afterwards shows that the failed update
    // left the record and the transaction usable.
    dialogs.answer = [] { picks(14); };
    press("vgrREF_OTW_NO", 0);
    EXPECT_EQ(stored(QStringLiteral("ID_REFERENCE_OTW")).toInt(), 14);
}

// The doctor's second text is the id of the place of work. When it is empty the column must become
// NULL, not 0, while the doctor himself is still linked.
TEST_F(CasePicks, ADoctorWithoutAPlaceOfWorkLeavesItsMedicalOrganisationEmpty) {
    dialogs.answer = [] { picks(41, QString()); };
    press("cxDOCNAME2", 0);
    EXPECT_EQ(stored(QStringLiteral("ID_EMPLOYES_DOCTOR2_NEW")).toInt(), 41);
    EXPECT_FALSE(stored(QStringLiteral("ID_DOCTOR_INSURED_2")).isValid());
}

// Walks through the three sources of the staff list. Case 1 has both organisations, and the
// sanatorium 602 wins over 601; case 2 has only 601, so its doctors are listed; case 6 has
// neither, so the general list of chairmen is used.
TEST_F(CasePicks, DoctorsAndChairmenAreTheStaffOfTheSanatoriumWhenTheCaseHasOne) {
    exec({QStringLiteral("update bd_hl set id_insured_med_new = 601, id_insured_sanatorium_new = 602 where id = 1"),
            QStringLiteral("update bd_hl set id_insured_med_new = 601 where id = 2")});
    // Case 1 was already open when its row was changed, so it has to be read again before
    // casePickSelect looks at it.
    open(1);
    for (const char *control : {"cxDOCNAME1", "cxTREAT1_CHAIRMAN_VK"}) {
        const QString sql = Benefits::casePickSelect(dm, *Benefits::casePickMember(QLatin1String(control)));
        EXPECT_TRUE(sql.contains(QStringLiteral("ei.id_insureds_new = 602 and "))) << control;
        EXPECT_TRUE(sql.endsWith(QStringLiteral(" order by e.shortname")));
    }
    open(2);
    EXPECT_TRUE(Benefits::casePickSelect(dm, *Benefits::casePickMember(QStringLiteral("cxDOCNAME1")))
                    .startsWith(Core::SqlDoctorsOfMedOrg + QStringLiteral("601")));
    open(6);
    EXPECT_TRUE(Benefits::casePickSelect(dm, *Benefits::casePickMember(QStringLiteral("cxTREAT2_CHAIRMAN_VK")))
                    .startsWith(Core::SqlCommissionChairList + QStringLiteral(" and ")));
    // The lists of the book run on the database as they are built.
    for (const char *control : {"cxDOCNAME1", "cxTREAT1_CHAIRMAN_VK", "cxREL1NAME", "vgrAUTHORNAME", "vgrSURNAME2"})
        EXPECT_NO_THROW(Testing::committedScalar(
            dm.Transact, QStringLiteral("select count(*) from (") +
                             Benefits::casePickSelect(dm, *Benefits::casePickMember(QLatin1String(control))) +
                             QStringLiteral(")")))
            << control;
}

// Only the arguments given to the book matter here, so both picks are cancelled. The first book
// receives person 11 of case 1 as parent, the second receives 0.
TEST_F(CasePicks, TheFirstRelativeBookLinksANewRelativeToThePersonOfTheCase) {
    dialogs.answer = [] { picks(0); };
    press("cxREL1NAME", 0);
    EXPECT_EQ(dialogs.lastParent, 11);
    EXPECT_TRUE(dialogs.lastBookSql.startsWith(Core::SqlPersonRelatives + QStringLiteral("11 and ")));
    press("cxREL2NAME", 0);
    EXPECT_EQ(dialogs.lastParent, 0);
}

// The two orders lie on either side of the limit by one day. Order 702 starts on 01.01.2013 and is
// refused for case 5, whose calc_method is 0; order 701 starts on 31.12.2012 and is linked.
TEST_F(CasePicks, AChildCareLeaveFrom2013UnderTheOldRulesIsRefusedAndUnlinked) {
    open(5);
    dialogs.answer = [] { picks(702); };
    press("vgrHOLID_ORD_NO", 0);
    EXPECT_FALSE(stored(QStringLiteral("ID_ORDER_CARE"), 5).isValid());
    ASSERT_EQ(messages.shown().size(), 1u) << shown().toStdString();
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Дата начала отпуска равная или позднее 01.01.2013 не может "
                                                       "иметь признак: расчет по закону до 2011 года."));
    dialogs.answer = [] { picks(701); };
    press("vgrHOLID_ORD_NO", 0);
    EXPECT_EQ(stored(QStringLiteral("ID_ORDER_CARE"), 5).toInt(), 701);
    // The start date is read from the open record, which must show the date of the newly linked
    // order without a call to open().
    EXPECT_EQ(dm.dsEditHL.FieldByName(QStringLiteral("HOLID_DT_ST")).value().toDate(), QDate(2012, 12, 31));
    EXPECT_EQ(messages.shown().size(), 1u);
    press("vgrHOLID_ORD_NO", 1);
    EXPECT_FALSE(stored(QStringLiteral("ID_ORDER_CARE"), 5).isValid());
    // The three calls are the refused pick of 702, the accepted pick of 701 and the clear, so a
    // refusal applies the limits too.
    EXPECT_EQ(dialogs.limitsApplied, 3) << "the base-days limits follow either button";
}

TEST_F(CasePicks, TheDocumentListsSelectThePersonsRecordsOfTheirCodes) {
    dialogs.answer = [] { picks(0); };
    press("vgrREF_24_NO", 0);
    EXPECT_EQ(dialogs.lastList.kind, 4);
    EXPECT_EQ(dialogs.lastList.codes, QStringLiteral("'24', '25', '26', '35', '48', '49', '50', '51'"));
    EXPECT_EQ(dialogs.lastList.personId, 11);
    // The person has two references, 801 and 802, and the code list must let through just one. The
    // parameter is replaced in a copy of the text because committedScalar is given plain SQL
    // without parameters.
    const QString sql = dialogs.lastList.selectSql;
    EXPECT_EQ(Testing::committedScalar(dm.Transact, QStringLiteral("select count(*) from (") +
                                                       QString(sql).replace(QStringLiteral(":id_person"),
                                                                            QStringLiteral("11")) +
                                                       QStringLiteral(")"))
                  .toInt(),
              1);
    press("vgrHOLID_NO", 0);
    EXPECT_TRUE(dialogs.lastList.selectSql.startsWith(Core::SqlPickOrders +
                                                      QStringLiteral(" where k.code in ('PRE','TER','BR1','BR2','BR3')")));
    EXPECT_TRUE(dialogs.lastList.selectSql.endsWith(QStringLiteral("  order by b.date_order ")));
}

TEST_F(CasePicks, APreviousCertificateWithANumberedContinuationIsRefused) {
    // Case 1 starts with parent 6, so that a refusal which keeps the old link can be told from one
    // that clears it.
    exec({QStringLiteral("update bd_hl set id_hl_parent = 6 where id = 1")});
    open(1);
    // Case 2 is already the parent of case 3, whose number 333333333333 must appear in the
    // message.
    dialogs.answer = [] { picks(2, {}, 0, QStringLiteral("222222222222")); };
    press("cxPARENTNUMBER", 0);
    ASSERT_EQ(messages.shown().size(), 1u) << shown().toStdString();
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Выбранный ЛН уже имеет следующий ЛН с номером 333333333333"));
    EXPECT_EQ(stored(QStringLiteral("ID_HL_PARENT")).toInt(), 6);
}

TEST_F(CasePicks, APreviousCertificateIsLinkedAndTheCaseUpdatedFromIt) {
    // Case 3 gets an organisation that case 1 lacks; finding 601 in case 1 afterwards proves that
    // data was copied from the parent, not just the link. Case 3 has no continuation, so the pick
    // is not refused.
    exec({QStringLiteral("update bd_hl set id_insured_med_new = 601 where id = 3")});
    open(1);
    dialogs.answer = [] { picks(3); };
    press("cxPARENTNUMBER", 0);
    EXPECT_EQ(stored(QStringLiteral("ID_HL_PARENT")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("ISFIRST")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("ID_INSURED_MED_NEW")).toInt(), 601);
    EXPECT_EQ(dm.dsEditHL.FieldByName(QStringLiteral("PARENTNUMBER")).asString(), QStringLiteral("333333333333"));
    EXPECT_TRUE(messages.shown().empty()) << shown().toStdString();
    press("cxPARENTNUMBER", 1);
    EXPECT_FALSE(stored(QStringLiteral("ID_HL_PARENT")).isValid());
    // A failing update of the case (here: the earlier case is gone) is reported and the link stays.
    dialogs.answer = [] { picks(999); };
    press("cxPARENTNUMBER", 0);
    ASSERT_EQ(messages.shown().size(), 1u) << shown().toStdString();
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Ошибка в процедуре pr_update_hl_from_parent. Сообщите разработчику."));
    EXPECT_EQ(stored(QStringLiteral("ID_HL_PARENT")).toInt(), 999);
}

TEST_F(CasePicks, ClearingAnEmptyReferenceSavesTheRecordUnchanged) {
    // Read before the presses, so the final comparison does not depend on what the column starts
    // with.
    const QVariant modified = stored(QStringLiteral("ACCOUNT"));
    press("vgrACCOUNT_NAME", 1);
    press("vgrREF_12WEEK_NO", 1);
    EXPECT_FALSE(dm.dsEditHL.isEditing());
    EXPECT_FALSE(stored(QStringLiteral("ID_REFERENCE_12WEEK")).isValid());
    EXPECT_EQ(stored(QStringLiteral("ACCOUNT")), modified);
    EXPECT_TRUE(messages.shown().empty()) << shown().toStdString();
}

TEST_F(CasePicks, PaymentDetailsAreTakenFromTheFieldsOfThePickAndAnEmptyListChangesNothing) {
    // The parts of the text are separated by ~ and go to the bank name, the account and the BIC in
    // that order; the second id, 31, goes to ID_EMP_ACCOUNT. The first id is -1 here, yet the pick
    // counts because the row id is set.
    dialogs.answer = [] { picks(-1, {}, 31, QStringLiteral("Банк~40817810400000000000~044525225~")); };
    press("vgrACCOUNT_NAME", 0);
    EXPECT_EQ(stored(QStringLiteral("ACCOUNT_NAME")).toString(), QStringLiteral("Банк"));
    EXPECT_EQ(stored(QStringLiteral("ACCOUNT")).toString(), QStringLiteral("40817810400000000000"));
    EXPECT_EQ(stored(QStringLiteral("ACCOUNT_BIC")).toString(), QStringLiteral("044525225"));
    EXPECT_EQ(stored(QStringLiteral("ID_EMP_ACCOUNT")).toInt(), 31);
    EXPECT_EQ(dialogs.lastList.captions.at(1).second, QStringLiteral("Наименование банка"));
    // A refused write is shown and the record read again: the stored details stay.
    dialogs.answer = [] { picks(-1, {}, 32, QStringLiteral("Банк2~40817810000000000001~044525225~")); };
    press("vgrACCOUNT_NAME", 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Несоответствие номера БИК и расчетного счета")))
        << shown().toStdString();
    EXPECT_FALSE(dm.dsEditHL.isEditing());
    // The open record must show the old bank name again, which proves the rejected values were
    // dropped from memory and not merely kept out of the table.
    EXPECT_EQ(dm.dsEditHL.FieldByName(QStringLiteral("ACCOUNT_NAME")).asString(), QStringLiteral("Банк"));
    EXPECT_EQ(stored(QStringLiteral("ID_EMP_ACCOUNT")).toInt(), 31);
    // Accepting on an empty list gives -1 with no row id: a cancel.
    dialogs.answer = [] { picks(-1, {}, 0, QStringLiteral("~~~")); };
    press("vgrACCOUNT_NAME", 0);
    EXPECT_EQ(stored(QStringLiteral("ACCOUNT_NAME")).toString(), QStringLiteral("Банк"));
    EXPECT_EQ(stored(QStringLiteral("ID_EMP_ACCOUNT")).toInt(), 31);
    dialogs.answer = [] { picks(-1, {}, 0, QStringLiteral("~~~~")); };
    press("vgrPaycard_Num", 0);
    EXPECT_FALSE(stored(QStringLiteral("PAYCARD_NUM")).isValid());
    // For this member the second part is the BIC and the third the INN, unlike the account pick,
    // where the second part is the account.
    dialogs.answer = [] { picks(9, {}, 0, QStringLiteral("ООО Касса~044525226~7701000000~")); };
    press("vgrOTHER_NAME", 0);
    EXPECT_EQ(stored(QStringLiteral("OTHER_BIC")).toString(), QStringLiteral("044525226"));
    EXPECT_EQ(stored(QStringLiteral("OTHER_INN")).toString(), QStringLiteral("7701000000"));
    press("vgrACCOUNT_NAME", 1);
    EXPECT_FALSE(stored(QStringLiteral("ACCOUNT")).isValid());
    EXPECT_FALSE(stored(QStringLiteral("ID_EMP_ACCOUNT")).isValid());
    // Still the one message from the refused write: the cancels, the other picks and the clear add
    // none.
    EXPECT_EQ(messages.shown().size(), 1u) << shown().toStdString();
}

// The editor gives every control and row of a member its buttons and its handler, and the row
// of the documents shows their count.
TEST_F(CasePicks, TheEditorBindsTheButtonsOfEveryMemberItShows) {
    {
        Benefits::TfrEditHL editor(dm);
        Platform::Ui::DbVerticalGrid &grid = *editor.vgrReglament;
        int rows = 0, controls = 0;
        for (const CasePickMember &m : Benefits::casePickMembers()) {
            const QString name = QLatin1String(m.control);
            // Names starting with cx are edit fields outside the grid and must exist. Other names
            // are looked up as grid rows, and a member whose row is not in this grid is passed
            // over.
            if (name.startsWith(u"cx")) {
                auto *edit = qobject_cast<QLineEdit *>(editor.certificateControl(name));
                ASSERT_NE(edit, nullptr) << m.control;
                // A member without a `cleared` list has nothing to empty, so it gets the pick
                // button alone.
                EXPECT_EQ(edit->findChildren<QToolButton *>().size(), m.cleared ? 2 : 1) << m.control;
                ++controls;
            } else if (!grid.rowNamed(name).isEmpty()) {
                EXPECT_TRUE(grid.hasRowButtonHandler(name)) << m.control;
                EXPECT_FALSE(grid.rowButtons(name).isEmpty()) << m.control;
                ++rows;
            }
        }
        // Missing rows are skipped silently in the loop, so these totals are what catches a lost
        // row. They have to be updated when a member shown by the editor is added or removed.
        EXPECT_EQ(controls, 13);
        EXPECT_EQ(rows, 22);
        EXPECT_EQ(grid.rowText(QStringLiteral("vgrRefOrdToHL")), QStringLiteral("Нет документов"));
        exec({QStringLiteral("execute procedure set_isok_doc_hl(801, 8, 1, 1)")});
        // The procedure changes the database behind the grid, so the row text is right only after
        // a reload.
        grid.reload();
        EXPECT_EQ(grid.rowText(QStringLiteral("vgrRefOrdToHL")), QStringLiteral("Количество документов 1"));
        // A cancelled pick of the editor's own button leaves the record as it was.
        Core::PickedId = 0;
        grid.clickRowButton(QStringLiteral("vgrREF_12WEEK_NO"), 1);
        EXPECT_FALSE(dm.dsEditHL.isEditing());
        editor.close();
    }
    // Runs events still queued after the editor has been destroyed at the end of the block, while
    // dm is still alive.
    QApplication::processEvents();
}

} // namespace
