#include "report_title_checks.h"

namespace Report4 {

namespace {

const QString kBreak = QStringLiteral("\n\r");

void add(ReportTitleFindings &f, const QString &message) { f.warning += message + kBreak + kBreak; }

QString required(const char *caption) {
    return QStringLiteral("Поле \"%1\" должно быть заполнено ОБЯЗАТЕЛЬНО!.").arg(QString::fromUtf8(caption));
}

QString digitCount(const QString &label, const QString &rule) {
    return QStringLiteral("Количество знаков  в поле \"%1\" %2").arg(label, rule);
}

} // namespace

QString normaliseOkved(const QString &code, bool *tooShort) {
    *tooShort = false;
    const QString head = code.left(2).trimmed();
    if (head.size() == 1) {
        *tooShort = true;
        return {};
    }
    if (head.size() != 2)
        return code;
    switch (code.size()) {
    case 7: return code.left(2) + u'.' + code.mid(3, 2) + u'.' + code.mid(6, 1);
    case 5:
    case 6: return code.left(2) + u'.' + code.mid(3, 2);
    case 4: return code.left(2) + u'.' + code.mid(3, 1);
    default: return code;
    }
}

ReportTitleFindings checkReportTitle(ReportTitle &t, int year, int quarter, bool quiet,
                                     const std::function<QString(const QString &field)> &label) {
    ReportTitleFindings f;
    if (t.TAXTYPE2.isEmpty())
        t.TAXTYPE2 = QStringLiteral("00");
    if (t.TAXTYPE3.isEmpty())
        t.TAXTYPE3 = QStringLiteral("00");
    if (quiet)
        return f;

    if (t.VNAME.trimmed().isEmpty())
        add(f, required("Наименование организации"));
    if (year == 2011 && t.WRO.trimmed().isEmpty())
        add(f, required("Код исполнительного органа"));
    if (t.VCEO.trimmed().isEmpty())
        add(f, required("ФИО руководителя"));

    const QString taxType = t.TAXTYPE.trimmed();
    if (taxType.isEmpty())
        add(f, required("Шифр первая часть"));
    else if (taxType.size() == 3 && taxType[0] != u'0' && taxType[0] != u'1')
        t.TAXTYPE = QChar(u'0') + taxType.mid(1, 2);

    const QString kps = t.VKPS_NUM;
    if (kps.size() < 5) {
        add(f, digitCount(label(QStringLiteral("VKPS_NUM")), QStringLiteral("должно быть 5.")));
        t.VKPS_NUM.clear();
    } else if (kps.size() == 5 && kps[4] != u'1' && kps[4] != u'2' && kps[4] != u'3') {
        add(f, QStringLiteral("Последняя цифра в поле \"%1\" должна быть 1, или 2, или 3.")
                   .arg(label(QStringLiteral("VKPS_NUM"))));
    }
    if (year < 2015 && kps.size() == 5) {
        if (kps[4] == u'2') {
            if (t.VDOP_NUM.size() < 10) {
                add(f, QStringLiteral("Поле \"%1\" должно быть заполнено обязательно!").arg(label(QStringLiteral("VDOP_NUM"))) +
                           kBreak + QStringLiteral("Количество знаков  должно быть не менее 10."));
                t.VDOP_NUM.clear();
            }
        } else {
            t.VDOP_NUM.clear();
        }
    }

    if (t.VREG_NUM.size() < 10) {
        add(f, digitCount(label(QStringLiteral("VREG_NUM")), QStringLiteral("должно быть не менее 10.")));
        t.VREG_NUM.clear();
    }

    const qsizetype inn = t.VINN.size();
    if (inn >= 1 && inn <= 9) {
        add(f, digitCount(label(QStringLiteral("VINN")), QStringLiteral("должно быть не менее 10.")));
        t.VINN.clear();
    } else if (inn == 10) {
        t.VINN = QStringLiteral("00") + t.VINN;
    } else if (inn == 11) {
        add(f, digitCount(label(QStringLiteral("VINN")), QStringLiteral("не может равняться 11.")));
        t.VINN.clear();
    }

    if (t.VKPP.size() >= 2 && t.VKPP.size() <= 8)
        t.VKPP = t.VKPP.rightJustified(9, u'0');

    const qsizetype ogrn = t.VOGRN.size();
    if ((ogrn >= 1 && ogrn <= 12) || ogrn == 14) {
        add(f, digitCount(label(QStringLiteral("VOGRN")), QStringLiteral("должно быть 13 или 15 знаков.")));
        t.VOGRN.clear();
    } else if (ogrn == 13) {
        t.VOGRN = QStringLiteral("00") + t.VOGRN;
    }

    if (!t.VOKVED.isEmpty()) {
        bool tooShort = false;
        t.VOKVED = normaliseOkved(t.VOKVED, &tooShort);
        if (tooShort)
            add(f, QStringLiteral("В поле \"%1\" должно быть не менее 2 начальных цифр.").arg(label(QStringLiteral("VOKVED"))));
    }

    // The tariff code's first part decides its second (StrToIntDef: anything else counts as 0).
    bool ok = false;
    int code = t.TAXTYPE.toInt(&ok);
    if (!ok)
        code = 0;
    if (code == 121 || code == 151 || code == 161 || code == 141) {
        t.TAXTYPE2 = code == 141 ? QStringLiteral("02") : QStringLiteral("01");
        f.recheckTaxType2 = (year == 2013 && quarter >= 2) || year > 2013;
    }
    return f;
}

} // namespace Report4
