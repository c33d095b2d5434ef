#pragma once

// Waiting in tests with a Qt event loop: the loop runs while the test waits on a condition, with a bound, never
// on a fixed time.

#include <chrono>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace brimlet::test {

// Runs the event loop until the condition holds or the limit passes; says whether it held.
[[nodiscard]] inline bool wait_for(const std::function<bool()>& condition,
                                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return QTest::qWaitFor(condition, static_cast<int>(limit.count()));
}

// Waits until everything already queued on the event loop (posted events, zero timers such as the restyling after
// a theme switch) has run: a marker queued now runs after it.
[[nodiscard]] inline bool run_queued_work(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    const bool ran = wait_for([&] { return *reached; }, limit);
    // Deferred deletions queued by that work go too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ran;
}

}  // namespace brimlet::test
