#pragma once

#include <platform/db/attachment.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace Testing {

// A copy of the empty address database (built once per build) in a folder of its own, removed
// with the object.
class AddressTestDb {
public:
    AddressTestDb();
    bool isValid() const { return m_valid; }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }
    Platform::Db::ConnectParams params() const;
    // Runs statements each in its own committed transaction on a short attachment.
    void run(const QStringList &statements) const;
    // The first column of the first row of a select.
    QVariant scalar(const QString &sql) const;
    // Loads the sample classifier of the fixtures straight into the tables (no loader involved).
    void fillSample(int regions = 10) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_valid = false;
};

} // namespace Testing
