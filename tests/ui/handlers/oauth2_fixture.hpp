/*
 * Replaces the browser hook with a recorder, gives the first tab an OAuth 2.0 config and wraps
 * app_update in short calls. A test edits the config through config, sends a message with oauth2
 * or run_oauth2, then reads the toasts, log and opened URLs.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "send_fixture.hpp"
#include "support/captured_log.hpp"
#include "ui/subscriptions.hpp"

namespace brimlet::test {

// The application with tabs that authenticate with OAuth 2.0 and a browser that records what it was asked to open
// (and optionally plays it through `on_open`).
struct OAuth2Fixture : SendFixture {
    CapturedLog log{"brimlet_client::ui::handlers::oauth2"};
    // Held by shared pointer so that the hook co-owns the lock and the list that opened_urls
    // copies from.
    std::shared_ptr<std::mutex> opened_mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
    std::function<void(const std::string&)> on_open;

    OAuth2Fixture() {
        app.services.platform.browser.open_url = [this, mutex = opened_mutex, opened = opened](
                                            std::string url, std::function<void(bool)> done) {
            {
                // The lock covers the push alone. It is free again when on_open runs, so a
                // callback may call opened_urls without a deadlock.
                std::lock_guard lock(*mutex);
                opened->push_back(url);
            }
            done(true);
            if (on_open) on_open(url);
        };
        set_oauth2(0);
    }

    // Replaces the tab's whole auth value, so earlier edits are gone. The returned reference is
    // into the tab: writes through it change the state.
    OAuth2Config& set_oauth2(std::size_t index, OAuth2Config config = default_oauth2_config()) {
        app.state.tabs.at(index).document.auth = auth::OAuth2{std::move(config)};
        return this->config(index);
    }
    OAuth2Config& config(std::size_t index = 0) { return std::get<auth::OAuth2>(app.state.tabs.at(index).document.auth).config; }

    AppTask oauth2(std::size_t index, OAuth2Message message) {
        return app_update(app.state, app.services, message::OAuth2{app.state.tabs.at(index).id, std::move(message)});
    }
    // False means that the handler gave no task, so nothing was started.
    bool run_oauth2(std::size_t index, OAuth2Message message) {
        AppTask task = oauth2(index, std::move(message));
        if (!task) return false;
        start(std::move(task));
        return true;
    }

    std::vector<std::string> opened_urls() {
        std::lock_guard lock(*opened_mutex);
        return *opened;
    }
    std::vector<std::string> log_texts(spdlog::level::level_enum level) const { return log.texts(level); }
    std::string last_toast() const { return app.state.toasts.items.empty() ? std::string() : app.state.toasts.items.back().text; }
};

}  // namespace brimlet::test
