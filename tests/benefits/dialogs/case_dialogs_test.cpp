#include <benefits/dialogs/case_documents.h>
#include <benefits/dialogs/earlier_cases.h>

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/constants.h>
#include <core/util/run_state.h>
#include <platform/db/statement.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

namespace {

// Person 11 with two certificates and an order, and the cases 1 to 3 of one kind of aid, of
// which case 3 continues case 2 under its number, and case 5 of another kind; person 12 with
// one case and no documents.
class CaseDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        db.run({
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname) values "
                           "(11, 'Антонова', 'Анна', 'Ивановна')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname) values "
                           "(12, 'Борисов', 'Борис', 'Борисович')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid, id_status, number, date_out) "
                           "values (1, 11, 2, 1, '111111111111', '2024-03-05')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid, id_status, number, date_out) "
                           "values (2, 11, 2, 1, '222222222222', '2024-01-10')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid, id_status, number, id_hl_parent, "
                           "date_out) values (3, 11, 2, 1, '333333333333', 2, '2024-02-10')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid, id_status, number) values "
                           "(5, 11, 6, 1, '555555555555')"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid, id_status, number) values "
                           "(6, 12, 2, 1, '666666666666')"),
            QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, series, "
                           "number, date_issue, name1, name2) values (801, 4, 11, 1, 'II', '5', '2023-02-01', "
                           "'Антонова', 'Анна')"),
            QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, number, "
                           "date_issue) values (802, 30, 11, 1, '6', '2023-03-01')"),
            QStringLiteral("insert into bd_order (id, id_type_order, id_object_new, type_object, number, date_order) "
                           "values (701, 5, 11, 1, '1-к', '2012-12-20')"),
        });
        dm.BASE.connect(db.params());
    }
    void openDocuments(Benefits::TfrmRefOrdToHL &w, int person, int hl) {
        w.dsRefOrd.setParam(QStringLiteral("id_empl"), person);
        w.dsRefOrd.setParam(QStringLiteral("id_hl"), hl);
        w.dsRefOrd.Open();
    }
    int committedLinks(int hl) {
        return Testing::committedScalar(dm.TransactionLup,
                                        QStringLiteral("select count(*) from bd_ref_ord_to_hl where id_hl = %1").arg(hl))
            .toInt();
    }

    Testing::TestDatabase db;
    Core::TDM dm;
    Testing::MessageRecorder messages;
};

TEST_F(CaseDialogs, AToggleLinksOrUnlinksTheDocumentAndKeepsTheRow) {
    Benefits::TfrmRefOrdToHL w(dm.Transact, nullptr);
    openDocuments(w, 11, 1);
    ASSERT_EQ(w.dsRefOrd.RecordCount(), 3);
    ASSERT_TRUE(w.dsRefOrd.Locate(QStringLiteral("ID"), 801));
    EXPECT_EQ(w.dsRefOrd.FieldByName(QStringLiteral("NAME")).asString(),
              QStringLiteral("Справка о рождении ребенка, выданная органами ЗАГС, формы 24 (№ II 5 от 01.02.2023; "
                             "Антонова Анна)"));
    w.dsRefOrd.Last();
    EXPECT_EQ(w.dsRefOrd.FieldByName(QStringLiteral("NAME")).asString(),
              QStringLiteral("Приказ о предоставлении отпуска по уходу за ребенком до 1,5 лет (№ 1-к от 20.12.2012)"));
    w.dsRefOrd.setRecNo(2);
    w.ToggleUsed();
    EXPECT_EQ(w.dsRefOrd.RecNo(), 2);
    EXPECT_EQ(w.dsRefOrd.FieldByName(QStringLiteral("ISOK")).asInteger(), 1);
    EXPECT_EQ(w.dsRefOrd.FieldByName(QStringLiteral("ISOK_STR")).asString(),
              QStringLiteral("документ используется в текущем ЛН"));
    EXPECT_EQ(committedLinks(1), 1) << "each toggle is committed";
    w.ToggleUsed();
    EXPECT_EQ(w.dsRefOrd.RecNo(), 2);
    EXPECT_EQ(w.dsRefOrd.FieldByName(QStringLiteral("ISOK_STR")).asString().trimmed(), QStringLiteral("-"));
    EXPECT_EQ(committedLinks(1), 0);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(CaseDialogs, TheCountOfTheDocumentsOfACase) {
    EXPECT_EQ(Benefits::caseDocumentsText(dm.Transact, 1), QStringLiteral("Нет документов"));
    Benefits::TfrmRefOrdToHL w(dm.Transact, nullptr);
    openDocuments(w, 11, 1);
    for (int row = 1; row <= 3; ++row) {
        w.dsRefOrd.setRecNo(row);
        w.ToggleUsed();
    }
    EXPECT_EQ(Benefits::caseDocumentsText(dm.Transact, 1), QStringLiteral("Количество документов 3"));
    EXPECT_EQ(Benefits::caseDocumentsText(dm.Transact, 2), QStringLiteral("Нет документов"));
    // A person without documents has an empty list, on which a click does nothing.
    Benefits::TfrmRefOrdToHL empty(dm.Transact, nullptr);
    openDocuments(empty, 12, 6);
    EXPECT_TRUE(empty.dsRefOrd.isEmpty());
    empty.ToggleUsed();
    EXPECT_EQ(committedLinks(6), 0);
}

TEST_F(CaseDialogs, TheEarlierCasesAreThePersonsCasesOfTheKindNotContinuedYet) {
    Benefits::TfrmHLFind w(dm.Transact, nullptr);
    w.dsHLFind.setParam(QStringLiteral("id_hl"), 1);
    w.dsHLFind.setParam(QStringLiteral("id_employes"), 11);
    w.dsHLFind.Open();
    ASSERT_EQ(w.dsHLFind.RecordCount(), 1);
    EXPECT_EQ(w.dsHLFind.FieldByName(QStringLiteral("ID")).asInteger(), 3);
    EXPECT_EQ(w.dsHLFind.FieldByName(QStringLiteral("VIEWAIDSTR")).asString(), QStringLiteral("1"));
    // Case 3 continues case 2 and may still name it.
    w.dsHLFind.Close();
    w.dsHLFind.setParam(QStringLiteral("id_hl"), 3);
    w.dsHLFind.Open();
    EXPECT_EQ(w.dsHLFind.RecordCount(), 2);
    w.dsHLFind.Close();
    w.dsHLFind.setParam(QStringLiteral("id_hl"), 6);
    w.dsHLFind.setParam(QStringLiteral("id_employes"), 12);
    w.dsHLFind.Open();
    EXPECT_TRUE(w.dsHLFind.isEmpty()) << "a person without other cases of the kind";
    // The chain select of the core runs over the same procedure.
    Platform::Db::Statement chain(dm.Transact, Core::SqlParentCases);
    chain.setParam(QStringLiteral("id_hl"), 1);
    chain.setParam(QStringLiteral("id_employes"), 11);
    chain.execute();
    ASSERT_FALSE(chain.eof());
    EXPECT_EQ(chain.value(0).toInt(), 3);
    chain.next();
    EXPECT_TRUE(chain.eof());
}

TEST_F(CaseDialogs, AcceptanceOfTheEarlierCaseSearchIsPerShowing) {
    {
        Benefits::TfrmHLFind w(dm.Transact, nullptr);
        w.dsHLFind.setParam(QStringLiteral("id_hl"), 1);
        w.dsHLFind.setParam(QStringLiteral("id_employes"), 11);
        w.dsHLFind.Open();
        w.actAcptExecute();
        EXPECT_EQ(Core::PickedId, 3);
        EXPECT_EQ(Core::PickedText, QStringLiteral("333333333333"));
    }
    Benefits::TfrmHLFind w(dm.Transact, nullptr);
    w.dsHLFind.setParam(QStringLiteral("id_hl"), 1);
    w.dsHLFind.setParam(QStringLiteral("id_employes"), 11);
    w.dsHLFind.Open();
    w.btExitClick();
    EXPECT_EQ(Core::PickedId, 0);
    EXPECT_TRUE(Core::PickedText.isEmpty());
}

} // namespace
