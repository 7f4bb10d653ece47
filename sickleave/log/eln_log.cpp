#include "eln_log.h"

#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/query_services.h>

#include <QVariant>

namespace SickLeave {

namespace {

// An empty text reaches the database as null.
QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

bool LogElnEvent(Platform::Db::Attachment &Base, int IdEln, int EventType, const QString &Description,
                 const QString &Value1, const QString &Value2, const QString &Value3) {
    Platform::Db::Transaction transaction(Base, Platform::Db::TransactionParams::writeNowaitReadCommitted());
    const bool written = Platform::Ui::RunShowingErrors([&] {
        transaction.start();
        Platform::Db::Statement insert(
            transaction, QStringLiteral("insert into bd_eln_log (id_eln, id_event_type, description, value1, value2, "
                                        "value3)\nvalues (:id_eln, :id_event_type, :description, :value1, :value2, "
                                        ":value3)"));
        insert.setParam(QStringLiteral("id_eln"), IdEln);
        insert.setParam(QStringLiteral("id_event_type"), EventType);
        insert.setParam(QStringLiteral("description"), textOrNull(Description));
        insert.setParam(QStringLiteral("value1"), textOrNull(Value1));
        insert.setParam(QStringLiteral("value2"), textOrNull(Value2));
        insert.setParam(QStringLiteral("value3"), textOrNull(Value3));
        // An error the hook swallowed was shown there: nothing is committed then.
        if (!insert.execute())
            Platform::Db::Abort();
        transaction.commit();
    });
    if (!written && transaction.isActive()) {
        try {
            transaction.rollback();
        } catch (...) {
            // The transaction ends with its attachment; the failure was shown already.
        }
    }
    return written;
}

bool LogElnEvent(int IdEln, int EventType, const QString &Description, const QString &Value1, const QString &Value2,
                 const QString &Value3) {
    return LogElnEvent(Core::DM->BASE, IdEln, EventType, Description, Value1, Value2, Value3);
}

} // namespace SickLeave
