#pragma once

#include <updater/util/quick_mail.h>

#include <vector>

namespace Testing {

// A mail client that keeps every mail handed to it and answers with a result of the test's
// choice; installed while it lives.
class RecordingMailClient : public Updater::IMailClient {
public:
    RecordingMailClient() : m_previous(Updater::SetMailClient(this)) {}
    ~RecordingMailClient() override { Updater::SetMailClient(m_previous); }
    int SendMail(const Updater::MapiMessage &message, bool showDialog) override {
        sent.push_back(message);
        dialogs.push_back(showDialog);
        return result;
    }

    int result = Updater::MapiResult::Success;
    std::vector<Updater::MapiMessage> sent;
    std::vector<bool> dialogs;

private:
    Updater::IMailClient *m_previous;
};

} // namespace Testing
