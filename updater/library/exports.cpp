// The three exports of libQVUpdate.so, the only names the library shows.
#include "qv_update_db.h"

#include <updater/engine/update_globals.h>

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

QV_EXPORT std::int32_t QVUpdate_GetVersion() { return Core::kQvInterfaceVersion; }

QV_EXPORT void QVUpdate_RunStandalone() {
    auto *object = new Updater::TqvUpdateDB;
    object->AddRef();
    try {
        object->SetHosted(false);
        object->Execute();
    } catch (...) {
        // the wizard reported its failures itself
    }
    object->Release();
}

QV_EXPORT void QVUpdate_GetInterface(Core::IqvUpdateDB **out) {
    if (!out)
        return;
    auto *object = new Updater::TqvUpdateDB;
    object->AddRef();
    *out = object;
    object->SetHosted(true);
}
