#include "person_import.h"

#include <platform/db/error.h>
#include <platform/db/savepoint.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/xml/reader.h>

#include <QHash>

namespace Refbooks::Insured {
namespace {

struct KnownElement {
    const char *name;
    const char *table;
    const char *lookupTable;
    const char *column;
    const char *lookupKey;
};

// Elements of a person that the import carries, with the table and column each fills.
constexpr KnownElement kElements[] = {
    {"EMPLOYES_NUM", "", "", "EMPLOYES_NUM", ""},
    {"SNILS", "BD_EMPLOYES", "", "SNILS", ""},
    {"INN_PERSON", "BD_EMPLOYES", "", "INN_EMPLOYE", ""},
    {"SURNAME", "BD_EMPLOYES", "", "SURNAME", ""},
    {"NAME", "BD_EMPLOYES", "", "FSTNAME", ""},
    {"PATRONIMIC", "BD_EMPLOYES", "", "PATNAME", ""},
    {"RESIDENT_FLAG", "BD_EMPLOYES", "", "IS_RESIDENT", ""},
    {"ID_TYPE", "BD_DOC_EMPLOYES", "KL_VIEW_DOC_EMPLOYE", "ID_VIEW_DOC_EMPLOYE", "CODE"},
    {"ID_NO", "BD_DOC_EMPLOYES", "", "NUM", ""},
    {"ID_DT", "BD_DOC_EMPLOYES", "", "DATEDOC", ""},
    {"ID_DEPT", "BD_DOC_EMPLOYES", "", "DEPT", ""},
    {"ADDR", "BD_ADDRESS", "", "ADDRESS", ""},
    {"ADDR_KLADR", "BD_ADDRESS", "", "ADDRES_CODE_KLADR", ""},
    {"ADDR_A1", "BD_ADDRESS", "", "ADDR_A1", ""},
    {"ADDR_A2", "BD_ADDRESS", "", "ADDR_A2", ""},
    {"ADDR_A3", "BD_ADDRESS", "", "ADDR_A3", ""},
    {"ADDR_A4", "BD_ADDRESS", "", "ADDR_A4", ""},
    {"ADDR_A5", "BD_ADDRESS", "", "ADDR_A5", ""},
    {"POST_INDEX", "BD_ADDRESS", "", "A_INDEX", ""},
    {"ACCOUNT_BIC", "BD_HL", "", "ACCOUNT_BIC", ""},
    {"ACCOUNT", "BD_HL", "", "ACCOUNT", ""},
    {"ACCOUNT_NAME", "BD_HL", "", "ACCOUNT_NAME", ""},
    {"PAYCARD_FLAG", "BD_HL", "", "PAYCARD_FLAG", ""},
    {"PAYCARD_NUM", "BD_HL", "", "PAYCARD_NUM", ""},
    {"EMPLOYER", "BD_INSUREDS", "", "NAME", ""},
    {"EMPL_FLAG", "BD_EMPLOYE_IN_INSURED", "", "ISMAIN", ""},
    {"EMPL_OGRN", "BD_INSUREDS", "", "OGRN", ""},
    {"EMPL_REG_NO", "BD_INSUREDS", "", "REG_NUM", ""},
    {"EMPL_PARENT_NO", "BD_INSUREDS", "", "KPS_NUM", ""},
    {"EMPL_KPP", "BD_INSUREDS", "", "KPP", ""},
    {"EMPL_INN", "BD_INSUREDS", "", "INN", ""},
    {"APPROVE1", "BD_INSUREDS", "", "CEO", ""},
    {"APPROVE2", "BD_INSUREDS", "", "CFO", ""},
    {"APPROVE1_ROLE", "BD_INSUREDS", "", "ROLE_CEO", ""},
    {"INSUR_YY", "BD_HL", "", "AGE_YEAR_INSURED", ""},
    {"INSUR_MM", "BD_HL", "", "AGE_MONTH_INSURED", ""},
    {"INSUR_DATE", "BD_HL", "", "AGE_MONTH_INSURED", ""},
    {"BIRTHDAY", "BD_EMPLOYES", "", "BIRTHDAY", ""},
    {"GENDER", "BD_EMPLOYES", "", "SEX", ""},
    {"ADDR_HOUSE", "BD_ADDRESS", "", "A_HOME", ""},
    {"ADDR_BUILDING", "BD_ADDRESS", "", "A_KORP", ""},
    {"ADDR_FLAT", "BD_ADDRESS", "", "A_FLAT", ""},
};

const QHash<QString, const KnownElement *> &elementIndex() {
    static const QHash<QString, const KnownElement *> index = [] {
        QHash<QString, const KnownElement *> h;
        for (const auto &e : kElements)
            h.insert(QString::fromLatin1(e.name), &e);
        return h;
    }();
    return index;
}

const QString kCaption = QStringLiteral("Внимание");

} // namespace

QString joinImportFields(const QStringList &fields) {
    QString line;
    for (const QString &f : fields)
        line += escapeImportField(f) + ImportSeparator;
    return line;
}

QString escapeImportField(const QString &value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'~': out += QLatin1String("\\s"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

std::vector<ImportLine> importRowsFromXml(const QByteArray &bytes) {
    const auto root = Platform::Xml::readXml(bytes);
    std::vector<ImportLine> lines;
    const QString author = QStringLiteral("author"), software = QStringLiteral("software"),
                  version = QStringLiteral("version_software");
    if (root->hasAttribute({}, author) && root->hasAttribute({}, software) && root->hasAttribute({}, version))
        lines.push_back({joinImportFields({root->qualifiedName, root->attribute({}, author), root->attribute({}, software),
                                     root->attribute({}, version), QStringLiteral("Z")})});
    else
        lines.push_back({});
    const auto &index = elementIndex();
    int personNo = 0;
    for (const auto &person : root->children) {
        ++personNo;
        for (const auto &field : person->children) {
            const QString name = field->qualifiedName;
            if (name == QLatin1String("REFORDERS"))
                continue;
            if (!field->children.empty())
                throw Platform::Xml::XmlReadError(
                    QStringLiteral("Элемент %1 содержит вложенные элементы вместо значения").arg(name));
            const auto it = index.constFind(name);
            if (it == index.constEnd())
                continue;
            const KnownElement &e = **it;
            lines.push_back({joinImportFields({name, field->text, QString::fromLatin1(e.table),
                                         QString::fromLatin1(e.lookupTable), QString::fromLatin1(e.column),
                                         QString::fromLatin1(e.lookupKey), QStringLiteral("Z")}),
                             personNo});
        }
    }
    return lines;
}

ImportOutcome importPersonsFromXml(Platform::Db::Transaction &transaction, const QByteArray &bytes) {
    ImportOutcome outcome;
    std::vector<ImportLine> lines;
    // The file is read in full before the database is touched: a broken or hostile file changes
    // nothing, not even the work table.
    try {
        lines = importRowsFromXml(bytes);
    } catch (const Platform::Xml::XmlReadError &e) {
        outcome.messages.push_back({QStringLiteral("Ошибка :") + e.message() + QStringLiteral("\r\n")
                                        + QStringLiteral("Отмена загрузки  файла импорта."),
                                    QStringLiteral(" Внимание")});
        return outcome;
    }

    try {
        Platform::Db::SavepointScope savepoint(transaction, QStringLiteral("IMPORT_EMPL_XML"));
        if (!savepoint.isActive()) {
            outcome.messages.push_back({QStringLiteral("Ошибка при загрузке данных!"), kCaption});
            return outcome;
        }
        try {
            Platform::Db::Statement clear(transaction, QStringLiteral("delete from temp1"),
                                          Platform::Db::StatementKind::ReadQuery);
            if (!clear.execute()) {
                outcome.messages.push_back({QStringLiteral("Ошибка при удалении временной таблицы!"), kCaption});
                return outcome;
            }
        } catch (const Platform::Db::Error &) {
            outcome.messages.push_back({QStringLiteral("Ошибка при удалении временной таблицы!"), kCaption});
            return outcome;
        }
        // A line that cannot be written ends the import: the procedure never runs on part of a
        // file.
        try {
            // The person number tells the procedure where each person's lines begin; the header
            // line belongs to no person.
            Platform::Db::Statement insert(transaction,
                                           QStringLiteral("insert into temp1 (text0, person_no) values (?, ?)"),
                                           Platform::Db::StatementKind::ReadQuery);
            for (const ImportLine &line : std::as_const(lines)) {
                insert.setParamAt(0, line.text);
                insert.setParamAt(1, line.person > 0 ? QVariant(line.person) : QVariant());
                if (!insert.execute()) {
                    outcome.messages.push_back({QStringLiteral("Ошибка при записи в TEMP1!"), kCaption});
                    return outcome;
                }
            }
        } catch (const Platform::Db::Error &) {
            outcome.messages.push_back({QStringLiteral("Ошибка при записи в TEMP1!"), kCaption});
            return outcome;
        }
        QString procedureMessage;
        try {
            Platform::Db::Statement run(transaction, QStringLiteral("select result, msg from PR_IMPORT_EMPL_FROM_TEMP1"),
                                        Platform::Db::StatementKind::ReadQuery);
            if (run.execute() && !run.eof()) {
                const QVariant result = run.value(0);
                if (!result.isNull()) {
                    outcome.result = result.toInt();
                    procedureMessage = run.value(1).toString();
                }
            }
        } catch (const Platform::Db::Error &e) {
            outcome.result = -1;
            outcome.messages.push_back({QStringLiteral("Ошибка :") + e.message() + QStringLiteral("\r\n")
                                            + QStringLiteral("Ошибка обработки данных [процедура PR_IMPORT_EMPL_FROM_TEMP1]!"),
                                        kCaption});
            outcome.messages.push_back({QStringLiteral("Ошибка при загрузке данных!"), kCaption});
            return outcome;
        }
        if (outcome.result == 0)
            outcome.messages.push_back({QStringLiteral("Ошибка импорта:") + procedureMessage, kCaption});
        if (outcome.result > 0)
            savepoint.release();
    } catch (const Platform::Db::Error &e) {
        if (outcome.result > 0)
            outcome.result = 0;
        outcome.messages.push_back({QStringLiteral("Ошибка :") + e.message(), kCaption});
    }
    return outcome;
}

} // namespace Refbooks::Insured
