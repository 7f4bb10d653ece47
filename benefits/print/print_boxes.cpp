#include "print_boxes.h"

#include <core/data/report_figures.h>

#include <cmath>

namespace Benefits {

namespace {

void fill(Platform::Print::Report &report, const QString &text, const BoxRun &run) {
    const std::vector<int> n = run.numbers();
    Core::FillRequestMemos(report, text, std::span<const int>(n));
}

} // namespace

std::vector<int> BoxRun::numbers() const {
    std::vector<int> n;
    n.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        n.push_back(first + i);
    return n;
}

QString ReversedText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size(); i > 0;) {
        qsizetype start = i - 1;
        if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
            --start;
        out += text.mid(start, i - start);
        i = start;
    }
    return out;
}

QString SignatoryLine(const QString &job, const QString &surname, const QString &name, const QString &patronymic) {
    return job + QStringLiteral(", ") + surname + u' ' + name.left(1) + QStringLiteral(". ") + patronymic.left(1) +
           u'.';
}

NumberGroups InventoryNumberGroups(const QString &kps, const QString &regNum, const QString &parentNum) {
    if (kps.size() == 5)
        return kps.at(4) == u'2' ? NumberGroups{regNum, parentNum} : NumberGroups{QString(), regNum};
    return {parentNum, regNum};
}

void FillRequestBoxes(Platform::Print::Report &report, const RowText &row) {
    using namespace RequestBoxes;
    fill(report, row("ORGKRVNAME"), OrgKrvName);
    fill(report, row("OTNAME1"), OtName1);
    fill(report, row("OTNAME2"), OtName2);
    fill(report, row("OTNAME3"), OtName3);
    fill(report, row("RECALC_REASON"), RecalcReason);
    fill(report, row("ZNAME1"), ZName1);
    fill(report, row("ZNAME2"), ZName2);
    fill(report, row("ZNAME3"), ZName3);
    fill(report, row("ZBIRTHDAY"), ZBirthday);
    fill(report, row("ZAYAVL_DAT"), ZayavlDat);
    fill(report, row("ZSNILS"), ZSnils);
    fill(report, SignatoryLine(row("JOB_PROXY"), row("INAME1"), row("INAME2"), row("INAME3")), Signatory);
    fill(report, ReversedText(row("INSPHONE")), InsPhone);
    fill(report, row("INSEMAIL"), InsEmail);
}

void FillInventoryBoxes(Platform::Print::Report &report, const RowText &row) {
    using namespace InventoryBoxes;
    const QString kps = row("KPS");
    const NumberGroups groups = InventoryNumberGroups(kps, row("REGNUM"), row("PARENT_NUM"));
    fill(report, row("ORGKRVNAME"), OrgKrvName);
    fill(report, groups.first, FirstGroup);
    fill(report, groups.second, SecondGroup);
    fill(report, kps, Kps);
    fill(report, row("INN"), Inn);
    fill(report, row("KPP"), Kpp);
    fill(report, row("NAME_INSUR"), NameInsur);
    fill(report, ReversedText(row("PHONE")), Phone);
    fill(report, row("EMAIL"), Email);
}

void CertificateBeforePrint(Platform::Print::PrintedObject &object, Platform::Print::PrintOffset offset, int outParam) {
    if (object.kind != Platform::Print::ObjectKind::Text || !object.name.startsWith(u"Memo", Qt::CaseInsensitive))
        return;
    bool ok = false;
    const int n = QStringView(object.name).mid(4).toInt(&ok);
    if (!ok || n < 1 || n > 1726 || object.name.at(4) == u'+' || object.name.at(4) == u'-')
        return;
    object.offset.left += offset.left;
    object.offset.top += offset.top;
    const bool employer = n >= 1345 && n <= 1549;
    if ((outParam == 1 && employer) || (outParam == 2 && !employer))
        object.visible = false;
}

int MillimetresToUnits(const QString &typed) {
    bool ok = false;
    const int mm = typed.trimmed().toInt(&ok);
    return ok ? int(std::lround(mm * Platform::Print::UnitsPerMillimetre)) : 0;
}

int UnitsToMillimetres(int units) { return int(std::lround(units / Platform::Print::UnitsPerMillimetre)); }

} // namespace Benefits
