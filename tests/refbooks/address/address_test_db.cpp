/*
 * Gives each test object a writable copy of a prebuilt database file and short ways to run SQL on
 * it. The constructor makes the copy and sets the valid flag as its last step, so a test checks
 * isValid() before it uses anything else. The methods that touch data share nothing but the path:
 * each opens an attachment of its own from params() and commits before it returns, so what one
 * call writes the next can read.
 */
#include "address_test_db.h"

#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tools/kladr_fixtures/kladr_fixtures.h>

#include <QFile>

namespace Testing {

using namespace Platform::Db;

AddressTestDb::AddressTestDb() {
    if (!m_dir.isValid())
        return;
    m_path = m_dir.path() + QStringLiteral("/ADDRESS.FDB");
    if (!QFile::copy(QStringLiteral(VELGOR_ADDRESS_DB), m_path))
        return;
    // QFile::copy carries over the permissions of the source, so a read-only template would
    // otherwise give a copy that can't be written.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_valid = true;
}

ConnectParams AddressTestDb::params() const {
    ConnectParams p;
    p.database = m_path;
    p.dialect = 1;
    return p;
}

void AddressTestDb::run(const QStringList &statements) const {
    Attachment att;
    att.connect(params());
    for (const QString &sql : statements) {
        Transaction tr(att);
        Statement st(tr, sql);
        st.execute();
        tr.commit();
    }
}

QVariant AddressTestDb::scalar(const QString &sql) const {
    Attachment att;
    att.connect(params());
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute();
    // A select without rows gives a null QVariant, which toInt() turns into 0. The value is taken
    // out before the commit ends the transaction.
    QVariant v = st.eof() ? QVariant() : st.value(0);
    tr.commit();
    return v;
}

void AddressTestDb::fillSample(int regions) const {
    const auto set = Tools::KladrFixtures::sampleKladr(regions);
    Attachment att;
    att.connect(params());
    Transaction tr(att);
    const auto insert = [&tr](const QString &table, const Tools::KladrFixtures::KladrRow &r, bool street, bool house) {
        QString cols = QStringLiteral("KODREG, KODRAI, KODTOW, KODNAS");
        QString vals = QStringLiteral(":A, :B, :C, :D");
        if (street || house) {
            cols += QStringLiteral(", KODULI");
            vals += QStringLiteral(", :E");
        }
        cols += house ? QStringLiteral(", KODDOM") : QStringLiteral(", VER");
        vals += QStringLiteral(", :F");
        Statement st(tr, QStringLiteral("insert into %1 (%2, NAME, SOCR, PINDEX, GNI) values (%3, :N, :S, :I, :G)")
                             .arg(table, cols, vals));
        // The code is cut by position: 0100100100001 gives 01, 001, 001 and 000, and its last two
        // digits become the integer VER 1.
        st.setParam(QStringLiteral("A"), r.code.mid(0, 2));
        st.setParam(QStringLiteral("B"), r.code.mid(2, 3));
        st.setParam(QStringLiteral("C"), r.code.mid(5, 3));
        st.setParam(QStringLiteral("D"), r.code.mid(8, 3));
        if (street || house)
            st.setParam(QStringLiteral("E"), r.code.mid(11, 4));
        st.setParam(QStringLiteral("F"), house ? QVariant(r.code.mid(15, 4)) : QVariant(r.code.right(2).toInt()));
        st.setParam(QStringLiteral("N"), r.name);
        st.setParam(QStringLiteral("S"), r.socr);
        st.setParam(QStringLiteral("I"), r.index);
        st.setParam(QStringLiteral("G"), r.gni);
        st.execute();
    };
    for (const auto &r : set.regions) {
        const int act = r.code.right(2).toInt();
        if (act == 51 || act == 99)
            continue;
        const QString c = r.code.left(11);
        int n = 0;
        for (int i = c.size() - 1; i >= 0 && c[i] == QLatin1Char('0'); --i)
            ++n;
        // Trailing zeros are counted over the first 11 digits. The limits are ranges because a
        // part may itself end in zero: region 10 has ten zeros, not nine, and is still level 1.
        const int level = n >= 9 ? 1 : n >= 6 ? 2 : n >= 3 ? 3 : 4;
        insert(QStringLiteral("ADDR%1").arg(level), r, false, false);
    }
    for (const auto &r : set.streets) {
        const int act = r.code.right(2).toInt();
        if (act != 51 && act != 99)
            insert(QStringLiteral("ADDR5"), r, true, false);
    }
    for (const auto &r : set.houses)
        insert(QStringLiteral("ADDR6"), r, false, true);
    tr.commit();
}

} // namespace Testing
