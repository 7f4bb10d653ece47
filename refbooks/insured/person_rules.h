#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace Refbooks::Insured {

// The insured person as its checks before a post see it. Null values are invalid QVariants.
struct PersonRecord {
    int id = 0;
    QVariant surname, fstname, birthday, sex, isResident, snils;
    QString inn;
    QString residentHistory;
};

// What a person post needs from outside the record.
struct PersonCheckContext {
    bool newRecord = false;
    int savedResidentCode = 0; // IS_RESIDENT when editing began, 0 when it was empty
    QDateTime now;
    // GET_ISRESIDENT_FROM_DOC: the person's documents make them a citizen of the Russian Federation.
    std::function<bool(int personId)> citizenByDocuments;
    // Asks the non-resident question (its text is nonResidentQuestion()); true for Yes.
    std::function<bool()> confirmNonResident;
    // The control-digit check of a value by its code ("SNILS", "INN"): the message, empty when
    // it passes.
    std::function<QString(const QString &value, const QString &code)> controlDigits;
};

struct PersonCheck {
    enum class Outcome {
        Passed,   // post the record
        Rejected, // message shown, the refusal marked (FPostRejected), post aborted
        Failed,   // the post fails with an error whose text is message
        Aborted,  // message shown, post aborted without marking the refusal
    };
    Outcome outcome = Outcome::Passed;
    QString message; // empty for Passed, and for Rejected after the question was answered No
};

// The checks before a person is posted, in their order: required fields, SNILS length, an INN of
// zeros, residency against the documents and the non-resident question, control digits. Only a
// record that passes gets its residency-history line (when the residency changed or the person
// is new), so a refused post never leaves a line behind.
PersonCheck checkPersonBeforePost(PersonRecord &record, const PersonCheckContext &context);

// The residency-history line for a code: CR LF, the time "yyyy-MM-dd hh:mm:ss" and the label; empty
// for a code without label.
QString residentHistoryLine(int code, const QDateTime &at);
QString nonResidentQuestion();

// Identity and residence documents. A passport of a citizen of the Russian Federation is the type
// whose code is "21".
bool isCitizenPassportType(const QString &typeCode);

struct DocumentRecord {
    QString serDoc, numDoc, num, dept;
    QVariant dateDoc;
};

struct RuleMessage {
    QString text; // empty: the record may be posted
    int icon = 0; // Mb:: icon flag
    bool ok() const { return text.isEmpty(); }
};

// Builds NUM and checks a document before its post; residence documents never require the issuer.
RuleMessage checkDocumentBeforePost(DocumentRecord &doc, const QString &typeCode, bool residence);

// Addresses: an address without index gets "000000" as index and text.
void normalizeAddressBeforePost(QString &index, QString &address);

// Certificates: the kind's code and the record's fields.
struct ReferenceRecord {
    QString kindCode;
    QVariant name1, name2, bdate, edate, dateIssue;
};
RuleMessage checkReferenceBeforePost(const ReferenceRecord &ref, const QDate &today);

// Orders: the type's name and the start date.
RuleMessage checkOrderBeforePost(const QString &typeName, const QVariant &bdate);

// Bank accounts: the control-digit code the account is checked with, empty when no check runs.
bool isSettlementCentreBik(const QString &bik);
QString accountCheckCode(const QVariant &account, const QVariant &bik, const QVariant &correspondent);

// Mir cards and the other organisation.
RuleMessage checkPayCardBeforePost(const QString &number);
RuleMessage checkOtherOrgInn(const QString &inn);

} // namespace Refbooks::Insured
