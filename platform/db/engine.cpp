#include "engine.h"

#include "fb_api.h"

namespace Platform::Db {

void shutdownEngine() {
    Firebird::IProvider *dispatcher = Internal::master()->getDispatcher();
    Internal::Status status;
    // Timeout 0: wait for the threads to finish, however long they take.
    dispatcher->shutdown(&status, 0, fb_shutrsn_app_stopped);
    dispatcher->release();
}

} // namespace Platform::Db
