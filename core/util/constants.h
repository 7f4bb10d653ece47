#pragma once

#include <QString>

// Program-wide constants: registry keys, the expiry condition, the id-list separator and the select
// texts from which the person, organisation, document and order lists are built. Callers complete
// the texts with numeric ids read from the database or fixed codes only, never with typed text.

namespace Core {

// Parent key of window layouts (sub-key = window name) and of print offsets ("Report\" + name).
extern const QString FormsRegKey;
// Key of the program's settings: database path and alias, alias list, address database.
extern const QString ProgramRegKey;
// Appended after "and" or "where" to selects whose main table has the alias e: keeps records
// whose expiry date is missing (counted as 1 January 2050) or after today.
extern const QString ActualCondition;
// Separator of id lists passed to procedures, of scanned 2D-code records and of field lists.
extern const QString RecordSeparator;

// list of insured organisations for a pick list: id, name with the registration number in
// brackets, sort key 1; the caller appends a condition on `e`
extern const QString SqlInsurerList;
// the insurers with which one person has a place of work (link rows of kind "ISR"/"IOR"), each
// with the registration number and the job title; the caller appends the person's numeric id
extern const QString SqlPersonWorkplaces;
// the persons who have a place of work with one insurer, each with the insurance number (СНИЛС);
// the caller appends the insurer's numeric id
extern const QString SqlInsurerEmployees;
// list of medical organisations for a pick list: id, name with the registration number in
// brackets, sort key 1; the caller appends a condition on `e`
extern const QString SqlMedOrgList;
// list of insured persons for a pick list: id, name with the insurance number, sort key 1; the
// caller appends a condition on `e`
extern const QString SqlInsuredPersonList;
// relatives of one person with the names of sex and residency, the current identity document
// number and the person-type lists; the caller appends the numeric id of the person whose
// relatives are listed
extern const QString SqlPersonRelatives;
// the insurer row of one place-of-work link; the caller appends the link's numeric id
extern const QString SqlWorkplaceInsurer;
// one insured person with the names of sex and residency, the identity document number, the
// person-type lists and the country code and name; the caller appends the person's numeric id
extern const QString SqlInsuredPersonById;
// doctors (person types "DOC" and "DSR") with the list of their medical organisations; a complete
// select to which the caller may append further conditions
extern const QString SqlDoctorList;
// the same doctors with the list of medical organisations cut to 255 characters; a complete select
// to which the caller may append further conditions
extern const QString SqlDoctorListShort;
// doctors linked to one medical organisation; the caller appends the medical organisation's
// numeric id
extern const QString SqlDoctorsOfMedOrg;
// chairmen of the medical commission (person type "DVK") with the list of their medical
// organisations cut to 255 characters; a complete select to which the caller may append further
// conditions
extern const QString SqlCommissionChairList;
// chairmen of the medical commission linked to one medical organisation; the caller appends the
// medical organisation's numeric id
extern const QString SqlCommissionChairsOfMedOrg;
// chairmen of the medical commission with the full list of their medical organisations; a complete
// select to which the caller may append further conditions
extern const QString SqlCommissionChairListFull;
// other persons of person type "UPO" (authorised persons); a complete select to which the caller
// may append further conditions
extern const QString SqlAuthorisedPersonList;
// other persons of person type "AUT" (the program's users); a complete select to which the caller
// may append further conditions
extern const QString SqlProgramUserList;
// the benefit cases of the chain to which a case belongs, with the names of the doctors and the
// kind of aid; parameters :id_hl and :id_employes
extern const QString SqlParentCases;
// documents of a person (identity and other documents) in the common pick-list columns; the caller
// appends its where clause
extern const QString SqlPickDocuments;
// orders of a person in the common pick-list columns; the caller appends its where clause
extern const QString SqlPickOrders;
// bank accounts in the common pick-list columns, the note prefixed "[актуальный]" for the current
// account; the caller appends its where clause
extern const QString SqlPickAccounts;
// payment cards in the common pick-list columns, marked "[Актуальный]" or "[Не актуальный]"; the
// caller appends its where clause
extern const QString SqlPickPayCards;
// countries in the common pick-list columns (digital code, short and full name; fixed dates
// 01.01.1900); the caller appends its where clause
extern const QString SqlPickCountries;
// other organisations in the common pick-list columns (name, INN, BIC); the caller appends its
// where clause
extern const QString SqlPickOtherOrgs;
// kinds of documents whose codes are in a list; the caller appends a parenthesised list of quoted
// codes
extern const QString SqlDocumentKinds;
// kinds of orders whose codes are in a list; the caller appends a parenthesised list of quoted
// codes
extern const QString SqlOrderKinds;
// all documents of one person or organisation; parameters :id_employe and :type_object
extern const QString SqlPersonDocuments;
// all orders of one person or organisation; parameters :id_employe and :type_object
extern const QString SqlPersonOrders;
// head of a person-list select (names of sex and residency, identity document number, person-type
// lists, all columns, empty country name); ends with "from "; followed by a table name and
// `SqlPersonListTypeJoin`, or by `SqlInsuredPersonWhereId`
extern const QString SqlPersonListHead;
// join of the person-type classifier; followed by the quoted person-type code and
// `SqlPersonListTail`
extern const QString SqlPersonListTypeJoin;
// tail of the person list: only persons of the type and without an expired date, ordered by
// surname; closes the select
extern const QString SqlPersonListTail;
// completion of `SqlPersonListHead` for one insured person; the caller appends the person's
// numeric id
extern const QString SqlInsuredPersonWhereId;

} // namespace Core
