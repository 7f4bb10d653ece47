#include "refbook_windows.h"

#include "insured_org_book.h"
#include "med_org_book.h"
#include "normativ_book.h"
#include "okved_tree.h"
#include "period_book.h"

namespace Refbooks::Books {

void registerRefbookWindows(const std::function<void(const RefbookWindowEntry &)> &add) {
    using E = TfrmRefOKVED::Edition;
    add({QStringLiteral("frRefPeriod"), QStringLiteral("Справочник периодов отчетов"),
         [](QWidget *owner) { return frRefPeriod = new TfrRefPeriod(owner); }});
    add({QStringLiteral("frNormativ"), QStringLiteral("Нормативные параметры"),
         [](QWidget *owner) { return frNormativ = new TfrNormativ(owner); }});
    add({QStringLiteral("frRefInsuredOrg"), QStringLiteral("Справочник: Страхователи"),
         [](QWidget *owner) { return frRefInsuredOrg = new TfrRefInsuredOrg(owner, false); }});
    add({QStringLiteral("frRefMedOrg"), QStringLiteral("Справочник:  Mедицинских учреждений"),
         [](QWidget *owner) { return frRefMedOrg = new TfrRefMedOrg(owner, false); }});
    add({QStringLiteral("frmRefOKVED"), QStringLiteral("Справочник ОКВЭД"),
         [](QWidget *owner) { return frmRefOKVED = new TfrmRefOKVED(owner, false, E::First); }});
    add({QStringLiteral("frmRefOKVED2"), QStringLiteral("Справочник ОКВЭД 2"),
         [](QWidget *owner) { return frmRefOKVED2 = new TfrmRefOKVED(owner, false, E::Second); }});
    add({QStringLiteral("frmRefOKVED22"), QStringLiteral("Справочник ОКВЭД 2"),
         [](QWidget *owner) { return frmRefOKVED22 = new TfrmRefOKVED(owner, false, E::SecondWithRates); }});
}

} // namespace Refbooks::Books
