#include "export_driver.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <exception>

namespace Benefits::Register {

namespace {

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

QString text(const QVariantMap &row, const char *name) {
    const QVariant v = row.value(QLatin1String(name));
    return isNull(v) ? QString() : v.toString();
}

QDate dateOf(const QVariant &v) {
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

const QString kAttention = QStringLiteral("Внимание");

} // namespace

TDMXMLHL::TDMXMLHL(WriterEnvironment env, QString &exportFileName, QString appPath, int reportYear, Hooks hooks)
    : m_env(std::move(env)), m_exportFileName(exportFileName), m_appPath(std::move(appPath)),
      m_reportYear(reportYear), m_hooks(std::move(hooks)) {}

QString TDMXMLHL::numberOf(const QVariantMap &row) const {
    const QString dop = text(row, "DOP_NUM");
    return !dop.isEmpty() && m_reportYear < 2015 ? dop : text(row, "REG_NUM");
}

QString TDMXMLHL::ChooseFileName(const QString &name, int year, const QString &dateText) {
    (void)year;
    (void)dateText;
    HLExportFileBase = name.chopped(name.isEmpty() ? 0 : 1);
    const QString proposed = HLExportFileBase + QStringLiteral(".xml");
    const QString folder = m_appPath + QStringLiteral("/IMPORT/");
    if (!m_hooks.saveDialog)
        return QString();
    if (m_env.exportVersion && *m_env.exportVersion == u"174") {
        for (;;) {
            const QString chosen = m_hooks.saveDialog(proposed, folder);
            if (chosen.isEmpty() || QFileInfo(chosen).fileName() == proposed)
                return chosen;
            if (m_hooks.message)
                m_hooks.message(QStringLiteral("Изменение наименования файла доступно в меню:\rВывод с заданным номером реестра"),
                                QString());
        }
    }
    return m_hooks.saveDialog(proposed, folder);
}

int TDMXMLHL::ExportList() {
    const QVariantMap &current = m_env.currentCase;
    const QVariant deliveryDate = current.value(QStringLiteral("DOC_DT1"));
    if (isNull(deliveryDate) || !dateOf(deliveryDate).isValid()) {
        if (m_hooks.message)
            m_hooks.message(QStringLiteral("Необходимо ввести значение в поле \"Дата представления пакета документов\""),
                            kAttention);
        return 3;
    }
    const QString version = m_env.exportVersion ? *m_env.exportVersion : QString();
    const QString number = numberOf(current);
    m_env.store->beginExport();
    int result = 1;
    try {
        QString batch = m_env.store->batchNumber(number, version);
        if (batch.isEmpty())
            batch = number + (QString::compare(version, QStringLiteral("177")) < 0 ? QStringLiteral("_1899_12_31_01:")
                                                                                  : QStringLiteral("_1899_12_31_0001:"));
        const QString batchName = QStringLiteral("E_") + batch;
        const QString file =
            ChooseFileName(batchName, 2011, dateOf(deliveryDate).toString(QStringLiteral("yyyy_MM_dd")));
        m_exportFileName = file;
        if (file.isEmpty()) {
            m_env.store->rollbackExport();
            return 2;
        }
        try {
            if (m_env.listErrors)
                m_env.listErrors->clear();
            if (m_hooks.busy)
                m_hooks.busy(true);
            int count = 0;
            QString errors;
            struct Unbusy {
                const Hooks &h;
                ~Unbusy() {
                    if (h.busy)
                        h.busy(false);
                }
            } unbusy{m_hooks};
            TXMLHL2011 writer(m_env);
            try {
                writer.WriteRowsetOf(version, file, batchName, count, errors);
            } catch (...) {
                m_wrote = writer.Saved;
                throw;
            }
            m_wrote = writer.Saved;
            const bool listHasText = m_env.listErrors && !m_env.listErrors->isEmpty();
            if (listHasText || count == 0) {
                result = 3;
                QString message = QStringLiteral("1. Файл не сформирован. #Необходимо ввести обязательные поля\n\r\n\r") +
                                  (m_env.listErrors ? m_env.listErrors->join(QStringLiteral("\r\n")) : QString()) +
                                  QStringLiteral("\n\r") + QStringLiteral("\n\r") + errors;
                if (count == 0)
                    message = errors.isEmpty()
                                  ? QStringLiteral(
                                        "Файл не сформирован!\r\nНеобходимо выделить запись о пособии в списке\r\nили в "
                                        "выбранном списке имеются пособия НЕ в статусе Черновик\r\nили в выбранном списке "
                                        "имеются НЕ расчитанные пособия\r\nДля изменения статуса необходимо на пособии "
                                        "нажать правую кнопку мыши и Установить статус в Черновик.\n\rДля расчета пособия "
                                        "необходимо открыть пособие для редатирования и нажать кнопку Расчитать\n\r\n\r")
                                  : errors;
                if (errors.isEmpty() && m_hooks.message)
                    m_hooks.message(message, kAttention);
            }
        } catch (const std::exception &) {
            QString folder = QFileInfo(file).absolutePath();
            if (!folder.endsWith(u'/'))
                folder += u'/';
            if (m_hooks.message)
                m_hooks.message(QStringLiteral("2.Файл не сформирован. Вероятные причины: \n\r\n\rОтсутствие доступа к "
                                               "папке [") +
                                    folder + QStringLiteral("]"),
                                kAttention);
            result = 3;
        }
    } catch (...) {
        m_env.store->rollbackExport();
        throw;
    }
    if (result == 1)
        m_env.store->commitExport();
    else
        m_env.store->rollbackExport();
    return result;
}

int TDMXMLHL::ExportCase(const QVariantMap &editCase, QStringList *editErrors) {
    const QVariant deliveryDate = editCase.value(QStringLiteral("DOC_DT1"));
    if (isNull(deliveryDate) || !dateOf(deliveryDate).isValid()) {
        if (m_hooks.message)
            m_hooks.message(QStringLiteral("Необходимо ввести значение в поле \"Дата представления пакета документов\""),
                            kAttention);
        return 3;
    }
    const QString file = ChooseFileName(numberOf(editCase) + u'_', 2011,
                                        dateOf(deliveryDate).toString(QStringLiteral("yyyy_MM_dd")));
    m_exportFileName = file;
    if (file.isEmpty())
        return 2;
    try {
        if (editErrors)
            editErrors->clear();
        if (m_hooks.busy)
            m_hooks.busy(true);
        TXMLHL2011 writer(m_env);
        int written = 0;
        writer.WriteCase(file, written);
        if (m_hooks.busy)
            m_hooks.busy(false);
    } catch (const std::exception &) {
        if (m_hooks.busy)
            m_hooks.busy(false);
        if (m_hooks.message)
            m_hooks.message(QStringLiteral("Файл не сформирован. Необходимо ввести обязательные поля (2)\n\r\n\r") +
                                (editErrors ? editErrors->join(QStringLiteral("\r\n")) : QString()),
                            kAttention);
    }
    return 3;
}

} // namespace Benefits::Register
