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
    auto threads = pooled_threads();
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (std::ranges::all_of(threads, [](const auto& entry) { return entry.second.asleep; })) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        threads = pooled_threads();
    }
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
TEST_F(FirstWindow, IsPaintedWithoutStartingPaintingThreads) {
    EXPECT_FALSE(gui::paint_used_pooled_threads([&] {
        start();
        host->window().resize(1024, 768);
        QTest::qWait(50);
    }));
    EXPECT_FALSE(gui::paint_used_pooled_threads([&] {
        host->window().resize(1600, 1200);
        host->window().repaint();
    }));
}

}  // namespace
}  // namespace brimlet::test
