#include "error_translation.h"

#include "open_windows.h"
#include "run_state.h"

#include <platform/ui/message_box.h>

#include <QCoreApplication>
#include <QWidget>

#include <utility>

namespace Core {

namespace {

using Platform::Db::AlreadyShownError;
using Platform::Db::DbError;
using Platform::Db::Error;
using Platform::Db::ErrorOutcome;
using Platform::Db::StatementKind;
using Platform::Ui::Mb::IconInformation;

const QString kAttention = QStringLiteral("Внимание");
const QString kLfCr = QStringLiteral("\n\r");

const QString kDuplicateLogin = QStringLiteral("В базе уже имеется пользователь с данным логином.");
const QString kDuplicateWorkplace =
    QStringLiteral("Сотрудник уже числится в данной организации на основной работе и по совместительству.");
const QString kDuplicateAddress = QStringLiteral("Адрес данного типа уже имеется.");
const QString kDuplicateSnils = QStringLiteral(
    "Значение СНИЛС должно быть уникальным (в базе уже имеется застрахованное лицо с данным СНИЛС).");
const QString kEditOrRecreate =
    QStringLiteral("Необходимо отредактировать существующий отчет или удалить его и  создать новый.");

ConnectionLostHandler &connectionLostHandler() {
    static ConnectionLostHandler handler = [] { QCoreApplication::exit(0); };
    return handler;
}

[[noreturn]] void replaceWith(const QString &message) { throw Error(message); }

// Shows the translation's own message and fails the statement without a second one.
[[noreturn]] void showAndFail(const QString &message) {
    Platform::Ui::ShowMessageBox(message, kAttention, IconInformation);
    throw AlreadyShownError(message);
}

bool isQuery(StatementKind kind) { return kind == StatementKind::Query || kind == StatementKind::ReadQuery; }

bool anyPersonBookOpen() {
    return OpenWindows::isOpen(OpenWindowKind::InsuredPersons) || OpenWindows::isOpen(OpenWindowKind::Relatives) ||
           OpenWindows::isOpen(OpenWindowKind::Doctors) || OpenWindows::isOpen(OpenWindowKind::OtherPersons);
}

template <class Target>
Target *openTarget(OpenWindowKind kind) {
    return dynamic_cast<Target *>(OpenWindows::find(kind));
}

// Rules of an open person book; every error ends here.
ErrorOutcome personBookRule(const QString &text, int code, StatementKind kind) {
    if (!isQuery(kind))
        return ErrorOutcome::Pass;
    switch (code) {
    case -530:
        replaceWith(QStringLiteral("Отмена Удаления. В базе имеются ссылки на данное физлицо."));
    case -836:
        replaceWith(text);
    case -803:
        if (text.contains(QLatin1String("BD_EMPLOYES_OTHER_IDX1")))
            replaceWith(kDuplicateLogin);
        if (text.contains(QLatin1String("BD_EMPLOYE_IN_INSURED_IDX1")))
            replaceWith(kDuplicateWorkplace);
        if (text.contains(QLatin1String("BD_ADDRESS_IDX1")))
            replaceWith(kDuplicateAddress);
        if (text.contains(QLatin1String("BD_EMPLOYES_INSUR_IDX1")))
            replaceWith(kDuplicateSnils);
        if (text.contains(QLatin1String("BD_LINK_PARENT_RELAT_IDX2")))
            showAndFail(QStringLiteral("Значения Кто ухаживает, Иждевенец, Год не должны повторяться."));
        replaceWith(text);
    case -625:
        replaceWith(QStringLiteral("1.Необходимо заполнить ОБЯЗАТЕЛЬНЫЕ ПОЛЯ. (выделены жирным шрифтом)."));
    default:
        return ErrorOutcome::Pass;
    }
}

void organisationBookRule(const QString &text, int code, StatementKind kind) {
    if (!isQuery(kind))
        return;
    if (code == -530) {
        if (text.contains(QLatin1String("FK_BD_ADDRESS_2")))
            replaceWith(QStringLiteral("Необходимо переоткрыть справочник для корректной записи адреса."));
        replaceWith(QStringLiteral(
            "Отмена Удаления. В базе имеются Листки нетрудоспособности с сылкой на данное мед.учреждение."));
    }
    if (code == -625)
        replaceWith(QStringLiteral("Не введены обязательные поля. (выделены жирным шрифтом)."));
}

void newRecordWizardRule(INewRecordErrorTarget &wizard) {
    QString lines;
    if (wizard.isForm4aPageVisible()) {
        lines = QStringLiteral("год: ") + wizard.form4aYear() + kLfCr + QStringLiteral("страхователь: ") +
                wizard.form4aInsurer() + kLfCr + QStringLiteral("добровольное застрахованное лицо: ") +
                wizard.voluntaryInsuredPerson();
    } else if (wizard.isQuarterPageVisible()) {
        lines = QStringLiteral("год: ") + wizard.reportYear() + kLfCr + QStringLiteral("квартал: ") +
                wizard.reportQuarter() + kLfCr + QStringLiteral("страхователь: ") + wizard.reportInsurer();
    } else {
        return;
    }
    Platform::Ui::ShowMessageBox(QStringLiteral("В базе уже имеется отчет с параметрами ") + kLfCr + lines + kLfCr +
                                     kLfCr + kEditOrRecreate,
                                 kAttention, IconInformation);
    wizard.setErrorShown();
    throw AlreadyShownError(QStringLiteral("В базе уже имеется отчет с параметрами"));
}

ErrorOutcome uniqueViolationRule(const QString &text) {
    if (text.contains(QLatin1String("BD_EMPLOYES_OTHER_IDX1")))
        replaceWith(kDuplicateLogin);
    if (text.contains(QLatin1String("BD_EMPLOYE_IN_INSURED_IDX1")))
        replaceWith(kDuplicateWorkplace);
    if (text.contains(QLatin1String("BD_ADDRESS_IDX1")))
        replaceWith(kDuplicateAddress);
    if (text.contains(QLatin1String("BD_PERIOD_IDX1")))
        replaceWith(QStringLiteral("Создаваемый период отчета уже существует. Измените данные периода."));
    if (text.contains(QLatin1String("BD_KRV_DEPT_IDX1")))
        replaceWith(QStringLiteral("Уже имеется орган КРВ с вводимым кодом."));
    if (text.contains(QLatin1String("BD_F4A_IDX1")))
        showAndFail(QStringLiteral("В базе уже имеется отчет с данными параметрами. ") + kLfCr + kEditOrRecreate);
    if (text.contains(QLatin1String("BD_EMPLOYES_INSUR_IDX1")))
        return ErrorOutcome::Pass;
    replaceWith(text);
}

// The engine's own words for a value that its column cannot take (SQL code -802: a text longer
// than the column, a number beyond its precision; -413: a text that is no value of the column's
// type) get a Russian first line; the engine's text follows for the details.
void valueRule(const QString &text, int code) {
    if (code == -802) {
        if (text.contains(QLatin1String("string right truncation"), Qt::CaseInsensitive))
            replaceWith(QStringLiteral("Значение длиннее, чем допускает поле базы данных.") + kLfCr + text);
        replaceWith(QStringLiteral("Число больше, чем допускает поле базы данных.") + kLfCr + text);
    }
    if (code == -413)
        replaceWith(QStringLiteral("Ошибка при преобразовании строки.") + kLfCr + text);
}

[[noreturn]] void readQueryRule(const QString &text, int code) {
    const QString formatError = QStringLiteral("Ошибка формата файла при преобразовании.");
    if (text.contains(QLatin1String("PR_INSERT_TEMP1")))
        replaceWith(formatError + kLfCr + text);
    if (text.contains(QStringLiteral("Не определено Мед. учреждение")))
        replaceWith(formatError);
    valueRule(text, code);
    LastDBError = text;
    Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка:\r\n") + text, kAttention, IconInformation);
    if (auto *wizard = openTarget<INewRecordErrorTarget>(OpenWindowKind::NewRecordWizard))
        wizard->setErrorShown();
    if (auto *journal = openTarget<IImportErrorTarget>(OpenWindowKind::BenefitJournal))
        journal->setImportError();
    throw AlreadyShownError(text);
}

} // namespace

ErrorOutcome translateDatabaseError(const DbError &error, StatementKind kind) {
    const QString &text = error.message();
    const QString upper = text.trimmed().toUpper();
    const int code = error.sqlCode();

    LastDBError.clear();

    // Firebird writes "connection shutdown" in lower case; the words are matched in any case.
    if (text.contains(QLatin1String("Error reading data from the connection"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("Connection shutdown"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("Error writing data to the connection"), Qt::CaseInsensitive)) {
        Platform::Ui::ShowMessageBox(QStringLiteral("В связи с обновлением базы  соединение временно прервано."),
                                     kAttention, IconInformation);
        if (const ConnectionLostHandler handler = connectionLostHandler())
            handler();
        throw AlreadyShownError(text);
    }
    // A database from before the login columns: the caller goes on without a message.
    if (upper.contains(QLatin1String("ACCESS_NAME")) && code == -206)
        throw AlreadyShownError(text);
    if (upper.contains(QLatin1String("DEADLOCK")))
        showAndFail(QStringLiteral("Блокировка записи.") + QLatin1Char('\r') + QStringLiteral("Попытайтесь еще раз."));

    if (anyPersonBookOpen())
        return personBookRule(text, code, kind);
    if (OpenWindows::isOpen(OpenWindowKind::InsurerBook) || OpenWindows::isOpen(OpenWindowKind::MedOrgBook))
        organisationBookRule(text, code, kind);
    if (code == -803 && isQuery(kind)) {
        if (auto *wizard = openTarget<INewRecordErrorTarget>(OpenWindowKind::NewRecordWizard))
            newRecordWizardRule(*wizard);
        if (uniqueViolationRule(text) == ErrorOutcome::Pass)
            return ErrorOutcome::Pass;
    }
    if (kind == StatementKind::ReadQuery)
        readQueryRule(text, code);
    if (code == -836 || code == -625) {
        if (kind != StatementKind::Query)
            return ErrorOutcome::Pass;
        replaceWith(code == -836 ? text
                                 : QStringLiteral("Необходимо заполнить ОБЯЗАТЕЛЬНЫЕ ПОЛЯ (выделены жирным шрифтом)."));
    }
    valueRule(text, code);
    replaceWith(text);
}

ConnectionLostHandler setConnectionLostHandler(ConnectionLostHandler handler) {
    return std::exchange(connectionLostHandler(), std::move(handler));
}

void installErrorTranslation() {
    // Swallowed errors are never reported to the database layer as swallowed: a statement whose
    // error the translation has shown fails with AlreadyShownError, so that its caller stops (or
    // takes its default path) instead of carrying on as if it had succeeded.
    Platform::Db::setErrorHook(&translateDatabaseError);
}

} // namespace Core
