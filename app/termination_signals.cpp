#include "termination_signals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace App {

namespace {

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

std::function<void()> &callback() {
    static std::function<void()> f;
    return f;
}

} // namespace

void blockTerminationSignals() {
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void installTerminationSignals(std::function<void()> onSignal) {
    callback() = std::move(onSignal);
    static int fd = -1;
    // The notifier belongs to the application object and ends with it; a later application gets
    // a new one on the same descriptor.
    static QPointer<QSocketNotifier> notifier;
    if (fd < 0) {
        blockTerminationSignals();
        const sigset_t set = terminationSet();
        fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
        if (fd < 0)
            return;
    }
    if (notifier)
        return;
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        signalfd_siginfo info;
        bool raised = false;
        while (::read(fd, &info, sizeof info) == ssize_t(sizeof info))
            raised = true;
        if (raised && callback())
            callback()();
    });
}

} // namespace App
