#include <refbooks/insured/person_print.h>

#include <core/data/report_figures.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/print/output.h>
#include <platform/print/prepared_report.h>
#include <platform/print/print_error.h>
#include <platform/print/report.h>
#include <tests/platform/print/print_test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Refbooks::Insured;

const QString kTemplate = QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/infoEIword.vpt");

// Collects what the print puts into each box.
struct BoxRecorder {
    QHash<QString, QString> boxes;
    bool setObjectText(const QString &name, const QString &text) {
        boxes.insert(name, text);
        return true;
    }
};

QString runText(const BoxRecorder &r, const char *column) {
    for (const PrintRun &run : personPrintRuns())
        if (QString::fromLatin1(run.column) == QLatin1String(column)) {
            QString s;
            for (int n : memoNumbers(run))
                s += r.boxes.value(QStringLiteral("Memo") + QString::number(n), QStringLiteral("?"));
            return s;
        }
    return QStringLiteral("<no run>");
}

TEST(PersonPrint, RunsAgreeWithTheTemplateAndNeverShareABox) {
    Platform::Print::Report report;
    report.load(kTemplate);
    QSet<int> seen;
    int total = 0;
    for (const PrintRun &run : personPrintRuns())
        for (int n : memoNumbers(run)) {
            EXPECT_TRUE(report.hasObject(QStringLiteral("Memo") + QString::number(n))) << run.column << " " << n;
            EXPECT_FALSE(seen.contains(n)) << n;
            seen.insert(n);
            ++total;
        }
    EXPECT_EQ(total, 1461);
    const auto first = [](const char *c) {
        for (const PrintRun &run : personPrintRuns())
            if (QString::fromLatin1(run.column) == QLatin1String(c))
                return run.firstMemo;
        return 0;
    };
    EXPECT_EQ(first("ZINN"), 4600);
    EXPECT_EQ(first("REG_DOM"), 4500);
    EXPECT_EQ(first("EMAIL_INS"), 465);
}

TEST(PersonPrint, TextsAreCutPaddedUpperCasedAndPhonesReversed) {
    BoxRecorder r;
    const QHash<QString, QVariant> row = {
        {QStringLiteral("ZBIRTHDAY"), QStringLiteral("1403198599")},
        {QStringLiteral("ZNAME1"), QStringLiteral("иванова")},
        {QStringLiteral("ZPHONE"), QStringLiteral("12345")},
        {QStringLiteral("JOB_PROXY"), QStringLiteral("Директор")},
        {QStringLiteral("INAME1"), QStringLiteral("Петров")},
        {QStringLiteral("INAME2"), QStringLiteral("Иван")},
    };
    const std::vector<QString> texts = personPrintTexts([&row](const QString &c) { return row.value(c); });
    const auto runs = personPrintRuns();
    ASSERT_EQ(texts.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        Core::FillReportMemos(r, texts[i], memoNumbers(runs[i]));
    EXPECT_EQ(runText(r, "ZBIRTHDAY"), QStringLiteral("14031985"));
    EXPECT_EQ(runText(r, "ZNAME1"), QStringLiteral("ИВАНОВА"));
    EXPECT_EQ(runText(r, "ZPHONE"), QStringLiteral("54321"));
    EXPECT_EQ(runText(r, "ZINN"), QString());
    EXPECT_EQ(runText(r, "REPRESENTATIVE"), QStringLiteral("ДИРЕКТОР, ПЕТРОВ И. ."));
}

TEST(PersonPrint, RepresentativeLine) {
    EXPECT_EQ(representativeLine(QStringLiteral("Директор"), QStringLiteral("Петров"), QStringLiteral("Иван"),
                                 QStringLiteral("Сергеевич")),
              QStringLiteral("Директор, Петров И. С."));
    EXPECT_EQ(representativeLine(QStringLiteral("Директор"), QStringLiteral("Петров"), QStringLiteral("Иван"), {}),
              QStringLiteral("Директор, Петров И. ."));
}

TEST(PersonPrint, PdfOfAPersonFromTheDatabaseShowsItsValues) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num, ceo, role_ceo, phones, email) values "
                           "(1, 'ООО Ромашка', '7701000001', 'Петров Иван Сергеевич', 'Директор', '4951234567', 'hr@romashka.ru')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname, birthday, sex, is_resident, "
                           "snils, inn_employe, phone) values (5, 'Иванова', 'Мария', 'Петровна', '1985-03-14', 1, 1, "
                           "'112-233-445 95', '500100732259', '89161234567')"),
            QStringLiteral("insert into bd_employe_in_insured (id_insureds_new, id_employe_new, type_object, "
                           "type_object_ins, ismain) values (1, 5, 1, 5, 1)"),
            QStringLiteral("insert into bd_doc_employes (id_employes_new, id_view_doc_employe, ser_doc, num_doc, num, "
                           "datedoc, dept, is_actual, type_object) values (5, 9, '45 10', '123456', '45 10 123456', "
                           "'2010-05-20', 'ОВД Тверского района', 1, 1)"),
            QStringLiteral("insert into bd_address (id_type_address, a_index, a_region, a_street, a_home, isactual, "
                           "type_object, id_employe_new) values (3, '125009', 'Москва', 'Тверская', '7', 1, 1, 5)")});
    Platform::Db::Attachment att;
    att.connect(db.params());
    Platform::Db::Transaction tr(att);
    Platform::Print::PreparedReport document;
    preparePersonPrint(tr, {5, 999}, kTemplate, document);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("person.pdf"));
    Platform::Print::writePdf(document, pdf);
    QString text = Testing::pdfText(pdf);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // The phone is written from its last digit into boxes that run from the right, so that the
    // printed form reads it as it was typed.
    for (const char *expected : {"Сведенияозастрахованномлице", "ИВАНОВА", "МАРИЯ", "14031985", "11223344595",
                                 "500100732259", "4510", "123456", "20052010", "ОВДТВЕРСКОГОРАЙОНА", "125009",
                                 "ТВЕРСКАЯ", "ООО", "РОМАШКА", "89161234567", "ДИРЕКТОР,ПЕТРОВИ.С.", "HR@ROMASHKA.RU"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// A list longer than any text parameter: the persons at its end still get their rows, in list order.
TEST(PersonPrint, ALongListOfPersonsReachesItsLastId) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (5, 'Иванова', 'Мария')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (7, 'Петров', 'Иван')")});
    QString ids;
    for (int i = 0; i < 2000; ++i)
        ids += QString::number(1000000 + i) + QLatin1Char('~');
    ids += QStringLiteral("7~5~");
    ASSERT_GT(ids.size(), 16000);
    Platform::Db::Attachment att;
    att.connect(db.params());
    Platform::Db::Transaction tr(att);
    Platform::Db::Statement rows(tr, QStringLiteral("select id, zname1 from rep_info_emplins_word(:str_id, :sep, 0)"));
    rows.setParam(QStringLiteral("str_id"), ids);
    rows.setParam(QStringLiteral("sep"), QStringLiteral("~"));
    ASSERT_TRUE(rows.execute());
    QStringList got;
    for (; !rows.eof(); rows.next())
        got << rows.value(0).toString() + QLatin1Char(':') + rows.value(1).toString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("7:Петров"), QStringLiteral("5:Иванова")}));
}

TEST(PersonPrint, MissingTemplateIsAnError) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (5, 'А', 'Б')")});
    Platform::Db::Attachment att;
    att.connect(db.params());
    Platform::Db::Transaction tr(att);
    Platform::Print::PreparedReport document;
    EXPECT_THROW(preparePersonPrint(tr, {5}, QStringLiteral("/nonexistent/infoEIword.vpt"), document),
                 Platform::Print::PrintError);
}

} // namespace
