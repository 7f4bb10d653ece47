#pragma once

#include <QString>

// The statements of the person books' data sets, as the books run them.
namespace Refbooks::Persons::Sql {

QString doctorsSelect();
QString othersSelect();
QString relativesSelect();
// The select with the refresh condition on :OLD_ID of the key (alias "E").
QString withRefreshCondition(const QString &select);

QString personTypes(const QString &objectCode);
extern const QString SexList;

extern const QString MedOrgs;
extern const QString DoctorLinks;
extern const QString DoctorLinkUpdate;
extern const QString JobCodes;
extern const QString InsuredOrgs;
extern const QString OtherLinks;
extern const QString OtherLinkUpdate;
extern const QString LinkRefresh;
extern const QString LinkInsert;
extern const QString LinkDelete;

extern const QString Documents;
extern const QString DocumentInsert;
extern const QString DocumentUpdate;
extern const QString DocumentDelete;
extern const QString DocumentTypes;
extern const QString PassportType;

extern const QString Addresses;
extern const QString AddressInsert;
extern const QString AddressUpdate;
extern const QString AddressDelete;
extern const QString AddressTypes;

extern const QString InsuredPersons;
extern const QString CareLinks;
extern const QString CareLinkUpdate;
extern const QString CareLinkDelete;
extern const QString CareLinkInsert;
extern const QString Relations;
extern const QString TieRelative;

} // namespace Refbooks::Persons::Sql
