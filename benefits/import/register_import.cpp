#include "register_import.h"

#include "register_check.h"
#include "temp1_store.h"
#include "transfer_lines.h"

#include <platform/db/statement.h>
#include <platform/text/outside_text.h>
#include <platform/xml/reader.h>

#include <QFile>

namespace Benefits::Import {

using Platform::Xml::XmlNode;

RegisterImportError::RegisterImportError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

namespace {

// The elements that must not be empty when present, with the text of the refusal.
struct RequiredElement {
    QStringView name;
    QStringView message;
};
constexpr RequiredElement kRequired[] = {
    {u"DOC_TYPE", u"Поле тип пособия должно быть заполнено"},
    {u"SNILS", u"Поле СНИЛС застрахованного должно быть заполнено"},
    {u"SURNAME", u"Поле фамилия застрахованного должно быть заполнено"},
    {u"NAME", u"Поле имя застрахованного должно быть заполнено"},
    {u"ID_TYPE", u"Поле тип документа удостоверяющего личность застрахованного должно быть заполнено"},
    {u"ID_NO", u"Поле номер документа удостоверяющего личность застрахованного должно быть заполнено"},
    {u"ID_DT", u"Поле дата выдачи документа удостоверяющего личность застрахованного должно быть заполнено"},
    {u"ID_DEPT", u"Поле кем выдан документ удостоверяющий личность застрахованного лица должно быть заполнено."},
    {u"EMPLOYER", u"Поле страхователь должно быть заполнено"},
    {u"EMPL_REG_NO", u"Поле рег. номер страхователя должно быть заполнено"},
};

void appendPeriods(QStringList &lines, const XmlNode &list, Temp1PeriodList kind) {
    int k = 0;
    for (const auto &period : list.children) {
        ++k;
        int j = 0;
        // Attributes are read of PERIODS only; in both lists the child elements follow, counted anew.
        if (kind == Temp1PeriodList::Periods)
            for (const auto &a : period->attributes)
                lines << temp1PeriodLine(kind, k, ++j, a.qualifiedName, a.value);
        j = 0;
        for (const auto &item : period->children)
            lines << temp1PeriodLine(kind, k, ++j, item->qualifiedName, item->text);
    }
}

} // namespace

void CheckRequiredElement(const QString &name, const QString &value) {
    if (!value.isEmpty())
        return;
    for (const RequiredElement &r : kRequired)
        if (r.name == name)
            throw RegisterImportError(r.message.toString() + u'\r');
}

void CheckCaseElement(const QString &name, const QString &value) {
    CheckRequiredElement(name, value);
    try {
        CheckTemp1Value(name, value);
    } catch (const Platform::Text::OutsideTextError &e) {
        throw RegisterImportError(e.message() + u'\r');
    }
}

QString PassportNumber(const QString &value) {
    QString v = value;
    bool wrong = false;
    if (v.size() > 12) {
        v = v.trimmed().remove(u' ');
        // Only the blanks are put right: a number of more than ten characters would lose its
        // tail to the form, so it is refused like one that is too short.
        wrong = v.size() > 10;
        v = v.mid(0, 2) + u' ' + v.mid(2, 2) + u' ' + v.mid(4, 6);
    }
    if (wrong || v.size() < 12)
        throw RegisterImportError(QStringLiteral("Неправильный номер паспорта гражданина РФ!"));
    return v;
}

QString RegisterHeaderLine(const XmlNode &root) {
    std::array<QString, 6> header;
    for (size_t i = 0; i < header.size(); ++i)
        header[i] = root.attribute({}, QString(Temp1HeaderAttributes[i]));
    return temp1HeaderLine(root.qualifiedName, header);
}

QStringList RegisterImportLines(const XmlNode &root) {
    QStringList lines{RegisterHeaderLine(root)};

    QString lastBenefitType; // kept from case to case
    for (const auto &caseNode : root.children) {
        bool passport = false;
        // The procedure starts a case at each BATCH_NO line: a case without the element, or with
        // it further down, still begins its own case.
        const XmlNode *batch = CaseElement(*caseNode, u"BATCH_NO");
        lines << *temp1CaseLine(u"BATCH_NO", batch ? batch->text : QString());
        for (const auto &element : caseNode->children) {
            const QString &name = element->qualifiedName;
            if (element.get() == batch)
                continue;
            if (name == u"PERIODS") {
                appendPeriods(lines, *element, Temp1PeriodList::Periods);
                continue;
            }
            if (name == u"PERIODS_EXCL") {
                appendPeriods(lines, *element, Temp1PeriodList::PeriodsExcl);
                continue;
            }
            QString value = element->text;
            CheckCaseElement(name, value);
            if (name == u"DOC_TYPE")
                lastBenefitType = value;
            else if (name == u"ID_TYPE")
                passport = value.contains(u"21");
            else if (name == u"ID_NO" && passport)
                value = PassportNumber(value);
            if (const auto line = temp1CaseLine(name, value, lastBenefitType))
                lines << *line;
        }
    }
    return lines;
}

int ImportRegisterFile(Platform::Db::Transaction &transaction, const QString &fileName,
                       const RegisterImportHooks &hooks, bool &loadError) {
    loadError = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Platform::Xml::XmlReadError(QStringLiteral("Не удалось открыть файл ") + fileName);
    const QByteArray bytes = file.readAll();
    file.close();
    std::unique_ptr<XmlNode> root;
    if (!bytes.trimmed().isEmpty())
        root = Platform::Xml::readXml(bytes);
    if (hooks.check && !hooks.check(root.get()))
        return RegisterImportNotLoaded;
    if (!root)
        return RegisterImportNotLoaded;

    // Everything is read and checked before the database is touched.
    QStringList lines;
    if (hooks.lines) {
        lines = hooks.lines(*root);
    } else {
        lines = RegisterImportLines(*root);
        RepairUtf8Lines(lines);
    }
    root.reset();

    Temp1Options options;
    options.insertKind = Platform::Db::StatementKind::Query;
    options.savepointName = QStringLiteral("IMPORT_REGISTER_XML");
    const Temp1Outcome outcome = storeAndRunTemp1(transaction, lines, options);
    const auto message = [&hooks](const QString &text) {
        if (hooks.message)
            hooks.message(text);
    };
    int status = RegisterImportNotLoaded;
    switch (outcome.step) {
    case Temp1Step::Done:
        return RegisterImportDone;
    case Temp1Step::ClearFailed:
        message(QStringLiteral("Ошибка при удалении временной таблицы!"));
        return RegisterImportNotLoaded;
    case Temp1Step::StoreFailed: {
        const QString line = outcome.failedLine >= 0 && outcome.failedLine < lines.size()
                                 ? lines.at(outcome.failedLine)
                                 : QString();
        message(QStringLiteral("Ошибка при записи в TEMP1!\r\nТекст запроса \r\n------------\r\n%1")
                    .arg(QString::fromUtf16(Temp1InsertSql).replace(u'?', u'\'' + line + u'\'')));
        loadError = true;
        break;
    }
    case Temp1Step::ProcedureFailed:
        // An error the translation has shown already is not shown again.
        message((outcome.errorShown ? QString() : QStringLiteral("Ошибка :") + outcome.error + QStringLiteral("\r\n")) +
                QStringLiteral("Ошибка обработки данных [процедура PR_INSERT_TEMP1]!"));
        loadError = true;
        status = RegisterImportProcedureFailed;
        break;
    case Temp1Step::CommitFailed:
    case Temp1Step::OtherFailed:
        loadError = true;
        break;
    }
    if (loadError)
        message(QStringLiteral("Ошибка при загрузке данных!"));
    return status;
}

} // namespace Benefits::Import
