#include "test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace Testing {

QString makeTempDir(QTemporaryDir &dir) { return dir.path(); }

QString writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
    return path;
}

MessageRecorder::MessageRecorder() {
    m_previous = Platform::Ui::setMessageBoxAnswerer([this](const Platform::Ui::MessageBoxRequest &r) {
        m_shown.push_back(r);
        if (m_answers.empty())
            return Platform::Ui::defaultButton(r.flags);
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    });
}

MessageRecorder::~MessageRecorder() { Platform::Ui::setMessageBoxAnswerer(std::move(m_previous)); }

QStringList MessageRecorder::texts() const {
    QStringList out;
    for (const auto &r : m_shown)
        out << r.text;
    return out;
}

} // namespace Testing
