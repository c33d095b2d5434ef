// The UI thread's share of ending a long WebSocket session: 12,000 received messages of 16 KiB (the log keeps the
// newest 10,000), then Disconnect. Measured in the same run
//   by copying the newest entries that fill a session row's budget (the baseline: what the row has to hold) and
//   by the Disconnect update itself (the row's JSON and its write come later, off this path);
// ratio wanted <= 3, and a frame is 16 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "median_reporter.hpp"
#include "protocols/websocket/ws_connection.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "runtime/channel.hpp"
#include "support/fake_secret_store.hpp"
#include "ui/app_fixture.hpp"
#include "ui/handlers/websocket.hpp"
#include "ui/handlers/websocket_session_row.hpp"

namespace {

using brimlet::BootedApp;
using brimlet::WsLogEntry;

constexpr int kMessages = 12000;
constexpr std::size_t kMessageSize = 16 * 1024;

// An app with the long session's log; each run installs a connection (its channels held here) whose session is
// that whole log, then disconnects it.
struct LongSession {
    brimlet::test::FakeSecretStore secrets = brimlet::test::make_fake_secret_store();
    BootedApp app = brimlet::test::boot_in_memory(secrets.store);
    std::optional<brimlet::runtime::Receiver<brimlet::WsCommand>> commands;
    std::optional<brimlet::runtime::Sender<brimlet::WsEvent>> events;
    std::optional<brimlet::runtime::Receiver<std::monostate>> stop;

    LongSession() {
        install();
        const auto generation = app.state.websocket_connection_generation;
        const std::string payload(kMessageSize, 'x');
        for (int i = 0; i < kMessages; ++i) {
            (void)brimlet::handle_websocket_message(
                app.state, app.services,
                brimlet::ws_msg::WebSocketEvent{generation,
                                  brimlet::ws_event::Message{
                                      brimlet::make_log_entry("<", brimlet::WsMessageType::Text, payload), payload.size()}});
        }
    }

    void install() {
        auto [command_sender, command_receiver] = brimlet::runtime::make_channel<brimlet::WsCommand>();
        auto [event_sender, event_receiver] = brimlet::runtime::make_channel<brimlet::WsEvent>();
        auto [stop_sender, stop_receiver] = brimlet::runtime::make_channel<std::monostate>();
        commands.emplace(std::move(command_receiver));
        events.emplace(std::move(event_sender));
        stop.emplace(std::move(stop_receiver));
        auto connection = std::make_shared<brimlet::WsConnection>(brimlet::WsConnection{
            std::move(event_receiver), std::move(command_sender), brimlet::runtime::new_abort_handle(),
            brimlet::runtime::new_abort_handle(), std::move(stop_sender), std::nullopt});
        (void)brimlet::handle_websocket_connected(app.state, app.services, ++app.state.websocket_attempt, connection);
        app.state.websocket_view.session_entries = kMessages;
    }
};

LongSession& session() {
    static LongSession made;
    return made;
}

void BM_Disconnect_CopyBudget(benchmark::State& state) {
    const auto& log = session().app.state.websocket_view.message_log;
    const std::size_t kept = brimlet::ws_session_log_budget / kMessageSize;
    for (auto _ : state) {
        std::vector<WsLogEntry> copy(log.end() - static_cast<std::ptrdiff_t>(kept), log.end());
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_Disconnect_Update(benchmark::State& state) {
    for (auto _ : state) {
        session().install();
        auto task = brimlet::handle_websocket_message(session().app.state, session().app.services,
                                                      brimlet::ws_msg::Disconnect{});
        benchmark::DoNotOptimize(task);
        if (!task) state.SkipWithError("no row task");
    }
}

BENCHMARK(BM_Disconnect_CopyBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Disconnect_Update)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    session();
    return brimlet::bench::run_benchmarks(argc, argv, 5, true, [&](brimlet::bench::MedianReporter& reporter) {
        const char* ours = "BM_Disconnect_Update";
        const char* bare = "BM_Disconnect_CopyBudget";
        if (reporter.medians.count(ours) && reporter.medians.count(bare)) {
            fmt::print("Disconnect after 12,000 x 16 KiB: update {:.3f} ms, copying the row's entries {:.3f} ms, ratio {:.2f} "
                       "(wanted <= 3; a frame is 16 ms)\n",
                       reporter.medians[ours], reporter.medians[bare], reporter.medians[ours] / reporter.medians[bare]);
        }
    });
}
