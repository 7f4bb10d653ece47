#include "recording_sink.h"

namespace Updater {

void RecordingUpdateSink::ShowStatus(const QString &text, StatusColour colour) {
    status = text;
    statusColour = colour;
    statusHistory << text;
}

void RecordingUpdateSink::LockButtons() {
    buttonsLocked = true;
    ++lockCount;
}

void RecordingUpdateSink::UnlockButtons() { buttonsLocked = false; }

bool RecordingUpdateSink::Confirm(const QString &text) {
    questions << text;
    if (answers.empty())
        return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

void RecordingUpdateSink::SetUpdateRows(const QList<UpdateRow> &r) {
    updateRows = r;
    selectedUpdate = r.isEmpty() ? std::nullopt : std::optional<int>(r.first().index);
}

} // namespace Updater
