#include <sickleave/journal/eln_register_lines.h>

#include <benefits/import/register_import.h>
#include <platform/xml/reader.h>

#include <gtest/gtest.h>

namespace {

using namespace SickLeave;

QStringList linesOf(const QString &xml) { return ElnRegisterLines(*Platform::Xml::readXmlText(xml)); }

TEST(ElnRegisterLines, MakeTheHeaderTheMappedElementsAndThePeriodsOfEveryRow) {
    const QString xml = QStringLiteral(
        "<ROWSET version=\"1.7.7\" software=\"Тест\" author=\"Бухгалтер\" email=\"a@b.c\">"
        "<ROW>"
        "<BATCH_NO>E_1:1</BATCH_NO><DOC_TYPE>2</DOC_TYPE>"
        "<SURNAME>О'Нил</SURNAME><NAME>Анна~Мария</NAME><PATRONIMIC>x'); delete from bd_hl; --</PATRONIMIC>"
        "<INFO/><PRIMARY_FLAG/><DUPLICATE_FLAG/><INSUR_YY>5</INSUR_YY><HOLID_ORD_NO>12</HOLID_ORD_NO>"
        "<HOLID_TYPE>1</HOLID_TYPE><KRV_PAYMENT_FLAG>1</KRV_PAYMENT_FLAG><LN_TYPE>1</LN_TYPE>"
        "<PERIODS>"
        "<PERIOD num=\"1\" kind=\" a \"><START_DATE> 2026-01-01 </START_DATE><END_DATE>2026-01-10</END_DATE></PERIOD>"
        "<PERIOD><START_DATE>2026-02-01</START_DATE></PERIOD>"
        "</PERIODS>"
        "<PERIODS_EXCL><PERIOD_EXCL><TYPE_EXCL>1</TYPE_EXCL></PERIOD_EXCL></PERIODS_EXCL>"
        "</ROW>"
        "<ROW><CERT_TYPE>x</CERT_TYPE><BATCH_NO>E_1:2</BATCH_NO></ROW>"
        "<ROW><DT1>2026-01-01</DT1></ROW>"
        "</ROWSET>");
    const QStringList expected{
        QStringLiteral("ROWSET~a@b.c~~Бухгалтер~Тест~1.7.7~~Z~"),
        QStringLiteral("BATCH_NO~E_1:1~~~~~Z~"),
        QStringLiteral("DOC_TYPE~2~BD_HL~KL_VIEW_AID~ID_VIEW_AID~CODE~Z~"),
        // An apostrophe arrives as a double quote; "~" stays inside its field.
        QStringLiteral("SURNAME~О\"Нил~BD_EMPLOYES~~SURNAME~~Z~"),
        QStringLiteral("NAME~Анна\\sМария~BD_EMPLOYES~~FSTNAME~~Z~"),
        QStringLiteral("PATRONIMIC~x\"); delete from bd_hl; --~BD_EMPLOYES~~PATNAME~~Z~"),
        // "0" for an empty INFO and DUPLICATE_FLAG; an empty PRIMARY_FLAG stays empty.
        QStringLiteral("INFO~0~BD_HL~~INFO~~I~"),
        QStringLiteral("PRIMARY_FLAG~~BD_HL~~ISFIRST~~I~"),
        QStringLiteral("DUPLICATE_FLAG~0~BD_HL~~ISCOPY~~I~"),
        QStringLiteral("INSUR_YY~5~BD_HL~~AGE_YEAR_INSURED~~I~"),
        // The order of a type 2 case is aimed at ID_ORDER_CARE too.
        QStringLiteral("HOLID_ORD_NO~12~BD_HL~BD_ORDER~ID_ORDER_CARE~NUMBER~Z~"),
        // HOLID_TYPE, KRV_PAYMENT_FLAG, LN_TYPE and PERIODS_EXCL give no line. A period's
        // attributes and elements are numbered together, their values trimmed.
        QStringLiteral("PERIODS~1~1~num~1~~P~"),
        QStringLiteral("PERIODS~1~2~kind~a~~P~"),
        QStringLiteral("PERIODS~1~3~START_DATE~2026-01-01~~P~"),
        QStringLiteral("PERIODS~1~4~END_DATE~2026-01-10~~P~"),
        QStringLiteral("PERIODS~2~1~START_DATE~2026-02-01~~P~"),
        // Every row begins with its BATCH_NO line, so that each stays a case of its own.
        QStringLiteral("BATCH_NO~E_1:2~~~~~Z~"),
        QStringLiteral("CERT_TYPE~x~BD_REFERENCE~KL_REFERENCE_VIEW~ID_REFERENCE_VIEW~NAME~Z~"),
        QStringLiteral("BATCH_NO~~~~~~Z~"),
        QStringLiteral("DT1~2026-01-01~BD_HL~~BDATE_PERIOD~~D~"),
    };
    EXPECT_EQ(linesOf(xml), expected);
}

TEST(ElnRegisterLines, ARootWithoutAttributesGivesEmptyHeaderFields) {
    EXPECT_EQ(linesOf(QStringLiteral("<R/>")), QStringList{QStringLiteral("R~~~~~~~Z~")});
}

TEST(ElnRegisterLines, AnEmptyRequiredElementStopsWithItsMessageAndAFilledOnePasses) {
    const auto messageOf = [](const QString &rows) {
        try {
            linesOf(QStringLiteral("<ROWSET>") + rows + QStringLiteral("</ROWSET>"));
        } catch (const Benefits::Import::RegisterImportError &e) {
            return e.message();
        }
        return QString();
    };
    for (const char *name :
         {"DOC_TYPE", "SNILS", "SURNAME", "NAME", "ID_TYPE", "ID_NO", "ID_DT", "ID_DEPT", "EMPLOYER", "EMPL_REG_NO"}) {
        SCOPED_TRACE(name);
        const QString n = QString::fromLatin1(name);
        EXPECT_TRUE(messageOf(QStringLiteral("<ROW><BATCH_NO>1</BATCH_NO><%1/></ROW>").arg(n)).endsWith(u'\r'));
        const QString filled = n == u"ID_DT" ? QStringLiteral("2010-01-01") : QStringLiteral("1");
        EXPECT_EQ(messageOf(QStringLiteral("<ROW><%1>%2</%1></ROW>").arg(n, filled)), QString());
    }
    // The first empty one in document order is the one reported; the messages are the user's.
    EXPECT_EQ(messageOf(QStringLiteral("<ROW><SNILS>1</SNILS><ID_DEPT></ID_DEPT></ROW><ROW><SNILS/></ROW>")),
              QStringLiteral("Поле кем выдан документ удостоверяющий личность застрахованного лица должно быть заполнено.\r"));
    EXPECT_EQ(messageOf(QStringLiteral("<ROW><ROLE_WAGE/><DOC_TYPE/></ROW>")),
              QStringLiteral("Поле тип пособия должно быть заполнено\r"));
}

TEST(ElnRegisterLineMap, NamesTheJournalsElementsWithTheirTypeLettersAndDefaults) {
    EXPECT_EQ(ElnRegisterLineMap().size(), size_t(203));
    const struct {
        const char *name, *table, *lookup, *column, *lookupColumn;
        char kind;
        const char *whenEmpty;
    } rows[] = {
        {"MSE_INVALID_GROUP", "BD_HL", "", "ISINVALIDCHANGE", "", 'I', ""},
        {"ROLE_WAGE", "BD_HL", "", "ROLE_WAGE", "", 'N', ""},
        {"SERV1_DAYS", "BD_HL", "", "SERV1_DAYS", "", 'Z', ""},
        {"KF_REG", "BD_HL", "KL_REGION_KOEFF", "ID_REGION_KOEFF", "CODE", 'N', ""},
        {"RECALC_REASON_CODE", "BD_HL", "KL_RECALC_REASON", "ID_RECALC_REASON", "INT_CODE", 'I', ""},
        {"TREAT2_CHAIRMAN_VK", "BD_HL", "BD_EMPLOYES_DOC", "ID_EMPLOYES_CHAIRMAN2_NEW", "SHORTNAME", 'Z', ""},
        {"TREAT3_DOC_ID", "BD_HL", "BD_EMPLOYES_DOC", "ID_EMPLOYES_DOCTOR3_NEW", "IDENT_NUMBER", 'Z', ""},
        {"CERT_DT_DATE", "BD_HL", "BD_REFERENCE", "ID_REFERENCE_BASE", "EDATE", 'Z', ""},
        {"HOLID_CH_ORD_DT", "BD_HL", "BD_ORDER", "ID_ORDER_POST", "DATE_ORDER", 'Z', ""},
        {"RESIDENT_CODE", "BD_EMPLOYES_INSUR", "KL_COUNTRYS", "ID_COUNTRY", "ISO_DIG", 'Z', ""},
        {"ADDR2_A3", "BD_ADDRESS", "", "ADDR_A3", "", 'Z', ""},
        {"EMPL_PARENT_NO", "BD_INSUREDS", "", "KPS_NUM", "", 'Z', ""},
        {"TREAT3_DOCTOR_ROLE", "BD_EMPLOYE_IN_INSURED", "", "JOBTITLE", "", 'Z', ""},
        {"NEXT_LN_CODE", "BD_HL", "", "", "", 'Z', ""},
        {"OTHER_CHILD_FLAG_BR", "BD_HL", "", "OTHER_CHILD_FLAG_BR", "", 'I', "0"},
        {"MH_OUT", "BD_HL", "", "MN_OUT", "", 'I', "0"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const auto *e = findElnRegisterEntry(QString::fromLatin1(r.name));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->targetTable, QLatin1String(r.table));
        EXPECT_EQ(e->lookupTable, QLatin1String(r.lookup));
        EXPECT_EQ(e->targetColumn, QLatin1String(r.column));
        EXPECT_EQ(e->lookupColumn, QLatin1String(r.lookupColumn));
        EXPECT_EQ(e->kind, r.kind);
        EXPECT_EQ(e->whenEmpty, QLatin1String(r.whenEmpty));
    }
    int zeros = 0;
    for (const auto &e : ElnRegisterLineMap()) {
        EXPECT_FALSE(e.orderByBenefitType);
        zeros += e.whenEmpty == QLatin1String("0");
        EXPECT_TRUE(e.whenEmpty.isEmpty() || e.whenEmpty == QLatin1String("0")) << e.name.data();
    }
    EXPECT_EQ(zeros, 8);
    for (const char *absent : {"LN_TYPE", "PERSON_PHONE", "HOLID_NO", "ID3_TYPE", "EMPL_NOTE", "KRV_PAYMENT_FLAG"})
        EXPECT_EQ(findElnRegisterEntry(QString::fromLatin1(absent)), nullptr) << absent;
}

} // namespace
