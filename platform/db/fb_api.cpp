#include "fb_api.h"

#include <platform/text/codepage.h>

#include <ibase.h>

#include <vector>

namespace Platform::Db::Internal {

Firebird::IMaster *master() {
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util() {
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

DbError Status::error() const {
    auto *status = const_cast<Firebird::CheckStatusWrapper *>(&m_wrapper);
    std::vector<char> buffer(4096);
    const unsigned length = util()->formatStatus(buffer.data(), unsigned(buffer.size()), status);
    QString text = fromConnectionText(buffer.data(), length).trimmed();
    const ISC_STATUS *vector = status->getErrors();
    QList<qint64> codes;
    // The vector is a run of (argument kind, value...) items; an isc_arg_cstring item has two
    // values, every other kind one.
    for (const ISC_STATUS *p = vector; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds)
            codes.push_back(*p);
        p += kind == isc_arg_cstring ? 2 : 1;
    }
    const int sqlCode = int(isc_sqlcode(vector));
    return DbError(std::move(text), sqlCode, std::move(codes));
}

QString fromConnectionText(const char *data, unsigned length) {
    return Platform::Text::fromCp1251(QByteArrayView(data, qsizetype(length)));
}

QByteArray toConnectionText(const QString &text) { return Platform::Text::toCp1251(text); }

void insertDpbLogin(Firebird::IXpbBuilder *dpb, Status &st, const QString &user, const QString &password,
                    const QString &role) {
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1251");
    dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    if (!role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, role.toUtf8().constData());
}

} // namespace Platform::Db::Internal
