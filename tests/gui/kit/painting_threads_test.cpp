#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include "gui/kit/painting_threads.hpp"
#include "gui/gui_fixture.hpp"
#include "support/qt_wait.hpp"
#include "support/wait_until.hpp"

namespace brimlet::gui {
namespace {

struct PooledThread {
    long sleeps = 0;  // voluntary context switches: one more each time it waits again after a piece of work
    bool asleep = false;
};

// Qt's pooled threads, by thread id.
std::map<std::string, PooledThread> pooled_threads() {
    std::map<std::string, PooledThread> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        bool pooled = false;
        PooledThread thread;
        while (std::getline(status, line)) {
            if (line.starts_with("Name:")) pooled = line.find("Thread (pooled)") != std::string::npos;
            if (line.starts_with("State:")) thread.asleep = line.find("S (sleeping)") != std::string::npos;
            if (line.starts_with("voluntary_ctxt_switches:")) {
                thread.sleeps = std::stol(line.substr(line.find(':') + 1));
            }
        }
        if (pooled) threads[task.path().filename().string()] = thread;
    }
    return threads;
}

// Once every pooled thread waits again: a thread that has just finished a piece of work counts its switch when it
// waits, shortly after the painter that handed the work out has gone on.
std::map<std::string, PooledThread> settled_pooled_threads() {
    std::map<std::string, PooledThread> threads;
    // A thread that never waits again within the bound is counted as it stands.
    (void)test::wait_until(
        [&] {
            threads = pooled_threads();
            return std::ranges::all_of(threads, [](const auto& entry) { return entry.second.asleep; });
        },
        std::chrono::seconds(1));
    return threads;
}

// Whether any pooled thread started or ran something while `paint` ran.
template <typename Paint>
bool paint_used_pooled_threads(Paint paint) {
    const auto before = settled_pooled_threads();
    paint();
    for (const auto& [id, thread] : settled_pooled_threads()) {
        const auto earlier = before.find(id);
        if (earlier == before.end() || thread.sleeps > earlier->second.sleeps) return true;
    }
    return false;
}

void fill_gradient_rows(int rows) {
    QImage image(40, rows, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 40, rows);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    painter.fillRect(image.rect(), gradient);
}

// The bands rely on where Qt starts sharing a fill out: at the band's height a fill stays on the painting thread,
// a little taller it does not. Should Qt move its threshold, this says so, and the band height must follow.
TEST(PaintingThreads, QtSharesOutFillsJustTallerThanOneBand) {
    test::qt_application();
    EXPECT_FALSE(paint_used_pooled_threads([] { fill_gradient_rows(rows_filled_on_one_thread); }));
    EXPECT_TRUE(paint_used_pooled_threads([] { fill_gradient_rows(2 * rows_filled_on_one_thread); }));
}

}  // namespace
}  // namespace brimlet::gui

namespace brimlet::test {
namespace {

using FirstWindow = HostFixture;

// The first window's tall fills (the logo's gradient, full-height scroll bars) are made in bands on the UI thread:
// showing it starts none of Qt's painting threads, at the smallest supported size and at a large one.
// Counts the paint events of top-level windows.
struct WindowPaints : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            ++count;
        }
        return false;
    }
};

TEST_F(FirstWindow, IsPaintedWithoutStartingPaintingThreads) {
    WindowPaints paints;
    QCoreApplication::instance()->installEventFilter(&paints);
    EXPECT_FALSE(gui::paint_used_pooled_threads([&] {
        start();
        host->window().resize(1024, 768);
        EXPECT_TRUE(wait_for([&] { return paints.count > 0; })) << "the window was never painted";
        EXPECT_TRUE(run_queued_work());
    }));
    QCoreApplication::instance()->removeEventFilter(&paints);
    EXPECT_FALSE(gui::paint_used_pooled_threads([&] {
        host->window().resize(1600, 1200);
        host->window().repaint();
    }));
}

}  // namespace
}  // namespace brimlet::test
