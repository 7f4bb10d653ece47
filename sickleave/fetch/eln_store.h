#pragma once

#include <QDate>
#include <QString>

#include <stdexcept>

namespace Platform::Db {
class Transaction;
}
namespace Platform::Net {
class SoapObject;
}

// The store of certificates received from the fund's sick-leave service or read from a data
// file: the insured person, the person's link to the insurer, the issuing medical organisation
// and its address, the sanatorium, the previous and next certificate of a chain and the doctors
// are found or created, and the certificate row of BD_ELN is rewritten with its care rows
// (DB_SERV) and treatment periods (BD_ELN_TREATS).
//
// Everything runs in the given transaction (the main data module's Transact in the program) and
// commits nothing, except DeleteEmptyEln; the callers commit. Every received value is bound as a
// parameter. Ids travel as decimal texts, "null" standing for none. Messages go through
// ShowMessageBox; no window is made here. Main thread only.
namespace SickLeave {

// A failure of the certificate routines with the text to show.
class ElnFailure : public std::runtime_error {
public:
    explicit ElnFailure(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The text that stands for no id.
extern const QString NullId;

// The SNILS as a new person row keeps it: trimmed; without "-" rebuilt as "123-456-789 01".
QString FormatSnils(const QString &snils);

// Stores the received record (Out's data.outRowset.responseRow) into the certificate row ElnId.
// RegNum is the insurer's registration number, LnCode the number asked for, Snils the person's
// SNILS as the caller has it. A failure is shown and swallowed; nothing of a refused record stays
// (the store runs under a savepoint), while the certificate row given and the exchange log do.
void StoreReceivedEln(Platform::Db::Transaction &tr, const Platform::Net::SoapObject &Out, const QString &RegNum,
                      const QString &LnCode, const QString &Snils, const QString &ElnId);

// The certificate row of the number: with a SNILS the newest of that person at that insurer,
// without one the newest empty row of the number. A found row is linked to IdHlParent
// (check_hl_parent) when a parent is given. Not found: "null" with Retry, else a new row
// (NewElnId). Empty RegNum or LnCode: "null".
QString FindOrCreateEln(Platform::Db::Transaction &tr, const QString &RegNum, const QString &LnCode,
                        const QString &Snils, const QString &IdEmployesNew, const QString &IdEmployeInInsured,
                        bool Retry, const QString &IdHlParent, const QString &ParentNumberHl);
// A new BD_ELN row (number, person, link, chain and version "2.0"); "null" after a failure, shown.
QString NewElnId(Platform::Db::Transaction &tr, const QString &Number, const QString &IdEmployesNew,
                 const QString &IdEmployeInInsured, const QString &IdHlParent, const QString &ParentNumberHl);
// Deletes the row when it has no person yet and commits the transaction (hard).
void DeleteEmptyEln(Platform::Db::Transaction &tr, const QString &ElnId);

QString FindOrCreateInsuredPerson(Platform::Db::Transaction &tr, const QString &Snils, const QString &Surname,
                                  const QString &Name, const QString &Patronymic, const QString &Inn,
                                  const QDate &Birthday, int Gender, bool Retry);
QString FindOrCreateEmployeInInsured(Platform::Db::Transaction &tr, const QString &PersonId, const QString &RegNum,
                                     bool Retry);
// The organisation and its address; both "null" when either is missing (the store then fails).
bool FindMedOrgAndAddress(Platform::Db::Transaction &tr, const QString &Ogrn, const QString &Name,
                          const QString &Address, QString &AddressId, QString &MedOrgId);
QString FindOrCreateMedOrg(Platform::Db::Transaction &tr, const QString &Ogrn, const QString &Name,
                           const QString &Address, bool Retry);
QString FindOrCreateDoctor(Platform::Db::Transaction &tr, const QString &FullName, const QString &MedOrgId,
                           const QString &Role, bool Retry);
// Surname, first name and patronymic of a doctor's full name as the fund writes it ("Петров П.П.").
void SplitDoctorName(const QString &FullName, QString &Surname, QString &Name, QString &Patronymic);
// The lines that tell how the received person differs from the book's person of that SNILS.
QString DescribeBookDifferences(Platform::Db::Transaction &tr, const QString &Snils, const QString &Surname,
                                const QString &Name, const QString &Patronymic, int Gender, const QDate &Birthday);

} // namespace SickLeave
