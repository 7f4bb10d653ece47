#pragma once

#include <platform/ui/message_box.h>

#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <vector>

namespace Testing {

// A fresh temporary folder under the test run's own temporary root, removed with the object.
QString makeTempDir(QTemporaryDir &dir);

// Writes bytes to a new file at path (replacing one) and gives the path back; a file that cannot
// be written fails the current test.
QString writeFile(const QString &path, const QByteArray &bytes);

// Records every message box shown while it lives and answers them from a queue of buttons
// (the box's default button when the queue is empty). Restores the previous answerer on exit.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void answer(int button) { m_answers.push_back(button); }
    const std::vector<Platform::Ui::MessageBoxRequest> &shown() const { return m_shown; }
    QStringList texts() const;

private:
    std::vector<Platform::Ui::MessageBoxRequest> m_shown;
    std::deque<int> m_answers;
    Platform::Ui::MessageBoxAnswerer m_previous;
};

} // namespace Testing
