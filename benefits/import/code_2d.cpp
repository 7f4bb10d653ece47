#include "code_2d.h"

#include "transfer_lines.h"

#include <core/util/text_services.h>
#include <platform/text/delphi_text.h>

namespace Benefits::Import {

namespace {

const Code2DPosition kLayout01[] = {
    {QLatin1String("version"), 2},
    {QLatin1String("LN_CODE"), 12},
    {QLatin1String("PREV_LN_CODE"), 12},
    {QLatin1String("PRIMARY_FLAG"), 1},
    {QLatin1String("DUPLICATE_FLAG"), 1},
    {QLatin1String("LN_DATE"), 10},
    {QLatin1String("LPU_NAME"), 90},
    {QLatin1String("LPU_ADDRESS"), 100},
    {QLatin1String("LPU_OGRN"), 15},
    {QLatin1String("SURNAME"), 30},
    {QLatin1String("NAME"), 30},
    {QLatin1String("PATRONIMIC"), 30},
    {QLatin1String("BIRTHDAY"), 10},
    {QLatin1String("GENDER"), 1},
    {QLatin1String("EMPLOYER"), 80},
    {QLatin1String("EMPL_FLAG"), 1},
    {QLatin1String("REASON1"), 2},
    {QLatin1String("REASON2"), 3},
    {QLatin1String("REASON3"), 2},
    {QLatin1String("PARENT_CODE"), 12},
    {QLatin1String("BOZ_FLAG"), 1},
    {QLatin1String("DATE1"), 10},
    {QLatin1String("DATE2"), 10},
    {QLatin1String("VOUCHER_NO"), 10},
    {QLatin1String("VOUCHER_OGRN"), 15},
    {QLatin1String("SERV1_AGE"), 3},
    {QLatin1String("SERV1_MM"), 2},
    {QLatin1String("SERV1_RELATION_CODE"), 2},
    {QLatin1String("SERV1_FIO"), 90},
    {QLatin1String("SERV2_AGE"), 3},
    {QLatin1String("SERV2_MM"), 2},
    {QLatin1String("SERV2_RELATION_CODE"), 2},
    {QLatin1String("SERV2_FIO"), 90},
    {QLatin1String("PREGN12W_FLAG"), 1},
    {QLatin1String("HOSPITAL_DT1"), 10},
    {QLatin1String("HOSPITAL_DT2"), 10},
    {QLatin1String("HOSPITAL_BREACH_CODE"), 2},
    {QLatin1String("HOSPITAL_BREACH_DT"), 10},
    {QLatin1String("MSE_DT1"), 10},
    {QLatin1String("MSE_DT2"), 10},
    {QLatin1String("MSE_DT3"), 10},
    {QLatin1String("MSE_INVALID_GROUP"), 1},
    {QLatin1String("TREAT1_DT1"), 10},
    {QLatin1String("TREAT1_DT2"), 10},
    {QLatin1String("TREAT1_DOCTOR_ROLE"), 150},
    {QLatin1String("TREAT1_DOCTOR"), 90},
    {QLatin1String("TREAT2_DT1"), 10},
    {QLatin1String("TREAT2_DT2"), 10},
    {QLatin1String("TREAT2_DOCTOR_ROLE"), 150},
    {QLatin1String("TREAT2_DOCTOR"), 90},
    {QLatin1String("TREAT3_DT1"), 10},
    {QLatin1String("TREAT3_DT2"), 10},
    {QLatin1String("TREAT3_DOCTOR_ROLE"), 150},
    {QLatin1String("TREAT3_DOCTOR"), 90},
    {QLatin1String("MSE_RESULT"), 2},
    {QLatin1String("OTHER_STATE_DT"), 10},
    {QLatin1String("RETURN_DATE_LPU"), 10},
    {QLatin1String("NEXT_LN_CODE"), 12},
};

const Code2DPosition kLayout04[] = {
    {QLatin1String("version"), 2},
    {QLatin1String("EMPLOYER"), 80},
    {QLatin1String("EMPL_FLAG"), 1},
    {QLatin1String("LN_CODE"), 12},
    {QLatin1String("PREV_LN_CODE"), 12},
    {QLatin1String("PRIMARY_FLAG"), 1},
    {QLatin1String("DUPLICATE_FLAG"), 1},
    {QLatin1String("LN_DATE"), 10},
    {QLatin1String("LPU_NAME"), 90},
    {QLatin1String("LPU_ADDRESS"), 100},
    {QLatin1String("LPU_OGRN"), 15},
    {QLatin1String("SURNAME"), 30},
    {QLatin1String("NAME"), 30},
    {QLatin1String("PATRONIMIC"), 30},
    {QLatin1String("BIRTHDAY"), 10},
    {QLatin1String("GENDER"), 1},
    {QLatin1String("REASON1"), 2},
    {QLatin1String("REASON2"), 3},
    {QLatin1String("REASON3"), 2},
    {QLatin1String("PARENT_CODE"), 12},
    {QLatin1String("DATE1"), 10},
    {QLatin1String("DATE2"), 10},
    {QLatin1String("VOUCHER_NO"), 10},
    {QLatin1String("VOUCHER_OGRN"), 15},
    {QLatin1String("SERV1_AGE"), 3},
    {QLatin1String("SERV1_MM"), 2},
    {QLatin1String("SERV1_RELATION_CODE"), 2},
    {QLatin1String("SERV1_FIO"), 90},
    {QLatin1String("SERV2_AGE"), 3},
    {QLatin1String("SERV2_MM"), 2},
    {QLatin1String("SERV2_RELATION_CODE"), 2},
    {QLatin1String("SERV2_FIO"), 90},
    {QLatin1String("PREGN12W_FLAG"), 1},
    {QLatin1String("BOZ_FLAG"), 1},
    {QLatin1String("HOSPITAL_DT1"), 10},
    {QLatin1String("HOSPITAL_DT2"), 10},
    {QLatin1String("HOSPITAL_BREACH_CODE"), 2},
    {QLatin1String("HOSPITAL_BREACH_DT"), 10},
    {QLatin1String("MSE_DT1"), 10},
    {QLatin1String("MSE_DT2"), 10},
    {QLatin1String("MSE_DT3"), 10},
    {QLatin1String("MSE_INVALID_GROUP"), 1},
    {QLatin1String("MSE_RESULT"), 2},
    {QLatin1String("TREAT1_DT1"), 10},
    {QLatin1String("TREAT1_DT2"), 10},
    {QLatin1String("TREAT1_DOCTOR_ROLE"), 150},
    {QLatin1String("TREAT1_DOCTOR"), 90},
    {QLatin1String("TREAT1_DOC_ID"), 30},
    {QLatin1String("TREAT1_DOCTOR2_ROLE"), 300},
    {QLatin1String("TREAT1_CHAIRMAN_VK"), 90},
    {QLatin1String("TREAT1_DOC2_ID"), 30},
    {QLatin1String("TREAT2_DT1"), 10},
    {QLatin1String("TREAT2_DT2"), 10},
    {QLatin1String("TREAT2_DOCTOR_ROLE"), 300},
    {QLatin1String("TREAT2_DOCTOR"), 90},
    {QLatin1String("TREAT2_DOC_ID"), 30},
    {QLatin1String("TREAT2_DOCTOR2_ROLE"), 300},
    {QLatin1String("TREAT2_CHAIRMAN_VK"), 90},
    {QLatin1String("TREAT2_DOC2_ID"), 30},
    {QLatin1String("TREAT3_DT1"), 10},
    {QLatin1String("TREAT3_DT2"), 10},
    {QLatin1String("TREAT3_DOCTOR_ROLE"), 300},
    {QLatin1String("TREAT3_DOCTOR"), 90},
    {QLatin1String("TREAT3_DOC_ID"), 30},
    {QLatin1String("TREAT3_DOCTOR2_ROLE"), 300},
    {QLatin1String("TREAT3_CHAIRMAN_VK"), 90},
    {QLatin1String("TREAT3_DOC2_ID"), 30},
    {QLatin1String("OTHER_STATE_DT"), 10},
    {QLatin1String("RETURN_DATE_LPU"), 10},
    {QLatin1String("NEXT_LN_CODE"), 12},
};

const QString kFieldSeparator = QStringLiteral("!");

// Field n (from 1) of the record: the text before its n-th "!".
QString field(const QString &record, int n) { return Core::GetDelimitedField(n, kFieldSeparator, record); }

} // namespace

std::span<const Code2DPosition> Code2DLayout01() { return kLayout01; }
std::span<const Code2DPosition> Code2DLayout04() { return kLayout04; }

std::span<const Code2DPosition> code2DLayout(const QString &version) {
    if (version == QLatin1String("01"))
        return kLayout01;
    if (version == QLatin1String("04") || version == QLatin1String("05"))
        return kLayout04;
    return {};
}

QString code2DBenefitType(const QString &record) {
    const auto layout = code2DLayout(field(record, 6));
    for (size_t p = 0; p < layout.size(); ++p) {
        if (layout[p].name != QLatin1String("REASON1"))
            continue;
        const QString reason = field(record, int(p) + 6);
        if (reason == QLatin1String("05"))
            return QStringLiteral("2");
        if (reason == QLatin1String("04") || reason == QLatin1String("07"))
            return QStringLiteral("6");
        return QStringLiteral("1");
    }
    return QStringLiteral("1");
}

QStringList code2DLines(const QString &record) {
    QStringList lines{*temp1CaseLine(u"BATCH_NO", QStringLiteral("007")),
                      *temp1CaseLine(u"DOC_TYPE", code2DBenefitType(record))};
    const auto layout = code2DLayout(field(record, 6));
    // The last field counts only with a "!" after it.
    const QString trimmed = Platform::Text::DelphiTrim(record) + kFieldSeparator;
    for (size_t p = 0; p < layout.size(); ++p) {
        const QString name(layout[p].name);
        const QString value = field(trimmed, int(p) + 6);
        // A scanned certificate always carries its number; nothing is stored from a code whose
        // values the database could not take.
        CheckTemp1Value(name, value, true);
        if (const auto line = temp1CaseLine(name, value))
            lines << *line;
    }
    RepairUtf8Lines(lines);
    return lines;
}

} // namespace Benefits::Import
