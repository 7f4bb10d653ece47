#include <app/termination_signals.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each signal reaches the callback once, on the message loop, and the process goes on.
TEST(TerminationSignals, ReachTheMessageLoop) {
    int calls = 0;
    App::installTerminationSignals([&] { ++calls; });
    int expected = 0;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(::raise(sig), 0);
        ++expected;
        QElapsedTimer waited;
        waited.start();
        while (calls < expected && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(calls, expected) << "signal " << sig;
    }
    App::installTerminationSignals(nullptr);
}

} // namespace
