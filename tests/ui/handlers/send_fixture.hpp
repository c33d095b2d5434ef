#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "ui/app_fixture.hpp"
#include "support/fake_secret_store.hpp"
#include "support/http_server.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_queue.hpp"
#include "ui/boot.hpp"
#include "ui/app_update.hpp"
#include "ui/message.hpp"

namespace brimlet::test {

// One request as the loopback peer saw it.
struct SeenRequest {
    std::string method;
    std::string target;  // path and query as sent
    httplib::Headers headers;
    std::string body;
};

// A loopback server with a JSON route, a 404, an echo of the request's content type and a route that holds its
// answer until released.
struct TabPeer {
    LoopbackHttpServer http;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SeenRequest> seen;
    int slow_waiting = 0;
    bool released = false;

    TabPeer() {
        // One request per connection, so stopping never waits for an idle keep-alive connection.
        http.server().set_keep_alive_max_count(1);
        auto record = [this](const httplib::Request& req) {
            std::lock_guard lock(mutex);
            seen.push_back({req.method, req.target, req.headers, req.body});
            changed.notify_all();
        };
        http.server().Get("/json", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(R"({"id":1,"title":"done"})", "application/json");
        });
        http.server().Get("/missing", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        http.server().Post("/echo", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(req.get_header_value("Content-Type"), "text/plain");
        });
        http.server().Get("/slow", [this, record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::unique_lock lock(mutex);
            ++slow_waiting;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(20), [this] { return released; });
            res.set_content("late", "text/plain");
        });
        http.start();
    }
    ~TabPeer() {
        release();
        http.stop();
    }

    bool wait_for_slow(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return slow_waiting >= count; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    std::vector<SeenRequest> requests() {
        std::lock_guard lock(mutex);
        return seen;
    }
};

// The application on a database file in a temporary folder, with a real runtime whose results queue up until the
// test applies them as the UI loop would.
struct SendFixture : ::testing::Test {
    TempDir temp;
    FakeSecretStore secrets = make_fake_secret_store();
    BootedApp app = boot_on_file(temp.path, secrets.store);
    runtime::Runtime runtime{runtime::RuntimeOptions{.io_threads = 1, .blocking_threads = 4}};
    UiQueue<Message> ui;
    TabPeer peer;
    std::vector<runtime::AbortHandle> started;  // every task started here, in order

    // Starts `task` on the runtime; its result queues up in `ui`.
    void start(AppTask task) { started.push_back(runtime::spawn(runtime, std::move(task), ui.sink())); }
    // Whether every task started so far has ended within the limit. A task's result, if it yields one, is queued
    // before it counts as ended: what is not queued by then never comes.
    bool started_tasks_finished(std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        for (const auto& handle : started) {
            if (!handle.wait_finished(limit)) return false;
        }
        return true;
    }

    // One message through the update step; its task, if any, starts on the runtime.
    bool dispatch(Message message) {
        AppTask task = app_update(app.state, app.services, std::move(message));
        if (!task) return false;
        start(std::move(task));
        return true;
    }
    bool tab_message(std::size_t index, HttpRequestMessage message) {
        return dispatch(message::HttpTab{app.state.tabs.at(index).id, std::move(message)});
    }

    // Waits for `count` results, then applies every result still wanted; returns how many were applied. A
    // response records itself in the history off the UI thread: that recording is applied too, as the UI loop
    // applies it when it comes.
    std::size_t apply_results(std::size_t count = 1) {
        EXPECT_TRUE(ui.wait_for(count)) << "no result arrived";
        auto messages = ui.drain();
        std::size_t recordings = 0;
        for (auto& message : messages) {
            const bool response = is_response(message);
            if (dispatch(std::move(message)) && response) ++recordings;
        }
        if (recordings > 0) apply_results(recordings);
        return messages.size();
    }
    static bool is_response(const Message& message) {
        const auto* tab = std::get_if<message::HttpTab>(&message);
        if (tab == nullptr) return false;
        const HttpRequestMessageVariant& parts = tab->message;
        const auto* pane = std::get_if<ResponsePaneMessage>(&parts);
        return pane != nullptr && std::holds_alternative<http_request_message::ResponseReceived>(*pane);
    }

    std::vector<std::string> toast_texts() const {
        std::vector<std::string> texts;
        for (const auto& toast : app.state.toasts.items) texts.push_back(toast.text);
        return texts;
    }

    std::int64_t history_rows() {
        SQLite::Statement query(app.services.db.connection, "SELECT COUNT(*) FROM request_history");
        query.executeStep();
        return query.getColumn(0).getInt64();
    }
};

}  // namespace brimlet::test
