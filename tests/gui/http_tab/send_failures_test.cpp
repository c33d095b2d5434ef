// Sends through the window whose settings or input cannot be honoured: the request is not sent some other way,
// the user reads what failed, and what reaches the loopback peers shows it.
#include <functional>
#include <mutex>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

#include <httplib.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "http_client/engine_fixture.hpp"
#include "http_client/raw_response_server.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/main_window.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "protocols/scripts/script_json.hpp"
#include "storage/collections.hpp"
#include "support/capture_server.hpp"
#include "support/captured_log.hpp"
#include "support/http_server.hpp"
#include "support/compressed.hpp"
#include "support/temp_dir.hpp"
#include "support/tinyproxy.hpp"
#include "ui/boot.hpp"

namespace brimlet::test {
namespace {

// What a loopback server saw: one line per request.
struct Seen {
    // Mutable so that the const reader all() can lock it too. httplib runs handlers on the
    // server's own threads while the test thread reads, so both sides need the lock.
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    // Returns a copy made under the lock, so the caller can index it while handlers go on adding.
    // Two calls may give different lists if a request arrives in between.
    std::vector<std::string> all() const {
        std::lock_guard lock(mutex);
        return lines;
    }
};

// Drives the window with clicks, typing and pasting, then reads the outcome from two places: the
// widgets on screen and the toasts in the host's state. The helpers look into the running window,
// so a test calls start() before it uses them.
struct SendFailures : HostFixture {
    QWidget* http_area() { return find<QWidget>("httpArea"); }
    // The widget of the tab on screen.
    template <typename W>
    W* in_tab(const char* name) {
        // Several widgets can carry the same name, so the visible one wins. If none is visible the
        // first hidden one is returned, and nullptr comes back only when no widget has the name. A
        // non-null result therefore does not mean the widget is on screen.
        const auto found = http_area()->findChildren<W*>(QString::fromLatin1(name));
        for (W* widget : found) {
            if (widget->isVisible()) return widget;
        }
        return found.isEmpty() ? nullptr : found.front();
    }
    // Finds the page by its label and clicks the middle of that tab, as a user would. The FAIL at
    // the end leaves this helper, not the test that called it, so the test runs on with the old
    // page open.
    void open_request_tab(const QString& label) {
        auto* tabs = in_tab<QTabBar>("requestTabs");
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) != label) continue;
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            settle_events();
            return;
        }
        FAIL() << "no request tab " << label.toStdString();
    }
    // Replaces what the field holds; an empty text clears it, which the tests use to take a
    // setting back. A failed ASSERT here ends the helper, not the calling test.
    void type_in(const char* name, const std::string& text) {
        ASSERT_TRUE(type_into(in_tab<QLineEdit>(name), QString::fromStdString(text))) << name;
    }
    // Types the URL and presses Send; waits until the send has ended one way or the other.
    void send_to(const std::string& url) {
        type_in("urlInput", url);
        // Counted before the click, so that a toast left by an earlier send cannot end the wait
        // below.
        const std::size_t toasts = host->state().toasts.items.size();
        auto* send = in_tab<gui::GlyphButton>("sendButton");
        ASSERT_TRUE(click(send));
        ASSERT_TRUE(wait_for([&] {
            // Both conditions are needed: the label alone may still read " Send" before the click
            // has taken effect, and the new toast alone does not show that the button is back in
            // its idle state.
            return send->label_text() == " Send" && host->state().toasts.items.size() > toasts;
        }, std::chrono::seconds(20)));
    }
    // Gives an empty string when there is no toast yet, so a comparison fails with readable text
    // instead of reading past an empty list.
    std::string last_toast() {
        const auto& items = host->state().toasts.items;
        return items.empty() ? std::string() : items.back().text;
    }
    // A hidden error label counts as no error, whatever text it still holds. Tests that wait for a
    // failure can therefore poll this until it is no longer empty.
    std::string shown_error() {
        auto* error = in_tab<QLabel>("responseError");
        return error != nullptr && error->isVisible() ? error->text().toStdString() : std::string();
    }
};

// Settings that cannot make a client fail the send with the client's own error; nothing reaches the server.
TEST_F(SendFailures, SettingsThatCannotMakeAClientFailTheSend) {
    start();
    CaptureServer server;
    struct Case {
        const char* input;
        std::string value;
        std::string error;
    };
    // Three settings that fail while the client is being made: a certificate without its key path,
    // a CA file that does not exist, and a proxy URL with no host.
    const Case cases[] = {
        {"clientCertInput", "/tmp/brimlet-client-cert.pem", "HTTP error: Client cert provided but no client key path"},
        {"caCertInput", "/nonexistent/ca.pem",
         "HTTP error: Failed to read CA cert /nonexistent/ca.pem: No such file or directory (os error 2)"},
        {"proxyUrlInput", "http://", "HTTP transport error: builder error"},
    };
    for (const Case& c : cases) {
        open_request_tab(QStringLiteral("Settings"));
        // Clears all three fields first, so that the setting left by the previous case cannot
        // cause this one's error. Without it the certificate of the first case would still be set
        // in the second.
        for (const char* input : {"clientCertInput", "caCertInput", "proxyUrlInput"}) type_in(input, "");
        type_in(c.input, c.value);
        send_to(server.url("/secure"));
        // The toast and the response area carry the same error and differ in the prefix: "Request
        // failed: " for the toast, "Error: " for the area.
        EXPECT_EQ(last_toast(), "Request failed: " + c.error) << c.input;
        EXPECT_EQ(host->state().toasts.items.back().kind, ToastKind::Error);
        EXPECT_EQ(shown_error(), "Error: " + c.error) << c.input;
    }
    // One server is shared by the three cases, so this single check after the loop covers every
    // send.
    EXPECT_TRUE(server.requests().empty());
}

// A corrected proxy password is used at the next Send, with no restart.
TEST_F(SendFailures, AChangedProxyPasswordTakesEffectAtTheNextSend) {
    if (!program_available("tinyproxy")) GTEST_SKIP() << "tinyproxy is not installed";
    Tinyproxy proxy;
    ASSERT_TRUE(proxy.ready()) << proxy.process.output();
    // Declared before the server whose handler refers to it, so it is destroyed after that server.
    Seen seen;
    LoopbackHttpServer server;
    server.server().Get("/via", [&seen](const httplib::Request& request, httplib::Response& response) {
        // A proxy adds a Via header to what it forwards, so this value tells a request that came
        // through tinyproxy from one that came directly, where it is empty.
        seen.add("via=" + request.get_header_value("Via"));
        response.set_content("through", "text/plain");
    });
    server.start();
    start();
    open_request_tab(QStringLiteral("Settings"));
    type_in("proxyUrlInput", "http://" + proxy.address());
    type_in("proxyUsernameInput", "user");
    type_in("proxyPasswordInput", "wrong");
    send_to(server.url("/via"));
    // This 401 is the proxy's own answer: the server's one handler would have added a line to the
    // list, and the list stays empty.
    EXPECT_TRUE(wait_for([&] { return in_tab<QLabel>("responseStatus")->text() == "  401  "; }));
    EXPECT_TRUE(seen.all().empty());

    open_request_tab(QStringLiteral("Settings"));
    // Only the password is typed again. The proxy URL and the user stay as they were, so the 200
    // that follows depends on the new password being picked up.
    type_in("proxyPasswordInput", "pass");
    send_to(server.url("/via"));
    EXPECT_TRUE(wait_for([&] { return in_tab<QLabel>("responseStatus")->text() == "  200  "; }));
    // Exactly one line: the first send was stopped at the proxy and the second came through it
    // once.
    ASSERT_EQ(seen.all().size(), 1u);
    EXPECT_NE(seen.all()[0].find("tinyproxy"), std::string::npos) << seen.all()[0];
}

// The proxy URL on screen is the one used, also when it is edited after the proxy's user and password.
TEST_F(SendFailures, AProxyUrlEditedAfterTheCredentialsIsUsed) {
    if (!program_available("tinyproxy")) GTEST_SKIP() << "tinyproxy is not installed";
    Tinyproxy proxy;
    ASSERT_TRUE(proxy.ready()) << proxy.process.output();
    // A loopback port that refuses connections plays the dead proxy, so a send that still uses the
    // old URL fails instead of reaching the server.
    RefusingLoopbackPort refusing;
    const std::string dead_proxy = "http://127.0.0.1:" + std::to_string(refusing.port());
    Seen seen;
    LoopbackHttpServer server;
    server.server().Get("/via", [&seen](const httplib::Request& request, httplib::Response& response) {
        seen.add("via=" + request.get_header_value("Via"));
        response.set_content("through", "text/plain");
    });
    server.server().set_keep_alive_max_count(1);
    server.start();
    start();
    open_request_tab(QStringLiteral("Settings"));
    type_in("proxyUrlInput", dead_proxy);
    type_in("proxyUsernameInput", "user");
    type_in("proxyPasswordInput", "pass");
    // The order of typing is the point: dead URL, user, password, then the working URL. If the
    // send used the URL as it stood when the credentials were typed, it would go to the refusing
    // port and no 200 would appear.
    type_in("proxyUrlInput", "http://" + proxy.address());
    send_to(server.url("/via"));
    EXPECT_TRUE(wait_for([&] { return in_tab<QLabel>("responseStatus")->text() == "  200  "; })) << last_toast();
    ASSERT_EQ(seen.all().size(), 1u);
    EXPECT_NE(seen.all()[0].find("tinyproxy"), std::string::npos) << seen.all()[0];

    // And back to the proxy that refuses: the send fails there and nothing reaches the server.
    open_request_tab(QStringLiteral("Settings"));
    type_in("proxyUrlInput", dead_proxy);
    // Makes sure that the field really shows the dead proxy again, so that the failure below comes
    // from the URL on screen.
    EXPECT_EQ(in_tab<QLineEdit>("proxyUrlInput")->text().toStdString(), dead_proxy);
    send_to(server.url("/via"));
    EXPECT_TRUE(last_toast().starts_with("Request failed: ")) << last_toast();
    // Still the one line from the first send: with its proxy refusing, the request was not sent
    // directly instead.
    EXPECT_EQ(seen.all().size(), 1u);

    // An emptied proxy URL sends straight to the server, user and password still typed or not.
    open_request_tab(QStringLiteral("Settings"));
    // User and password are still filled in here; the second half of this part clears them as well
    // and expects the same direct send.
    type_in("proxyUrlInput", "");
    send_to(server.url("/via"));
    ASSERT_EQ(seen.all().size(), 2u) << last_toast();
    // An empty Via value shows that the request arrived without passing the proxy.
    EXPECT_EQ(seen.all()[1], "via=");
    open_request_tab(QStringLiteral("Settings"));
    type_in("proxyUsernameInput", "");
    type_in("proxyPasswordInput", "");
    send_to(server.url("/via"));
    ASSERT_EQ(seen.all().size(), 3u) << last_toast();
    EXPECT_EQ(seen.all()[2], "via=");
}

// The API key goes where the user addressed, never to the origin a redirect leads to.
TEST_F(SendFailures, TheApiKeyIsNotSentToAnotherOrigin) {
    Seen start_seen;
    Seen other_seen;
    LoopbackHttpServer first;
    LoopbackHttpServer other;
    // Both servers get the same two handlers, but each records landings in its own list, so a case
    // can check where the redirect ended. Being on different ports makes them different origins.
    for (auto [server, seen] : {std::pair{&first, &start_seen}, std::pair{&other, &other_seen}}) {
        server->server().Get("/hop", [](const httplib::Request& request, httplib::Response& response) {
            // Carries the query on, as many servers do.
            std::string query = request.target.substr(request.target.find('?') + 1);
            response.status = 302;
            // The decoded "to" parameter becomes the target and the raw query is appended. A
            // request for /hop?to=U&X-Api-Key=s3cret is sent on to U?to=U&X-Api-Key=s3cret, so the
            // server itself hands the key to the next address and the client has to take it out.
            response.set_header("Location", request.get_param_value("to") + "?" + query);
        });
        // The pointer is captured by value because the loop's own variable is gone by the time a
        // request arrives.
        server->server().Get("/land", [seen](const httplib::Request& request, httplib::Response& response) {
            // Writes the raw target and the header into one line, so a single string shows whether
            // the key came in the query, in the header or in neither.
            seen->add(request.target + " key=" + request.get_header_value("X-Api-Key"));
            response.set_content("landed", "text/plain");
        });
        server->server().set_keep_alive_max_count(1);  // no idle connection holds the server at its stop
        server->start();
    }
    start();
    open_request_tab(QStringLiteral("Authorization"));
    ASSERT_TRUE(choose(in_tab<QComboBox>("authKindPicker"), QStringLiteral("API Key")));
    // The key's fields may appear a little after the choice in the picker, so the test waits for
    // them before typing.
    ASSERT_TRUE(wait_for([&] { return in_tab<QLineEdit>("authInput_api_key_name") != nullptr; }));
    type_in("authInput_api_key_name", "X-Api-Key");
    type_in("authInput_api_key_value", "s3cret");

    struct Case {
        const char* location;
        LoopbackHttpServer* to;
        Seen* seen;
        std::string landed_prefix;
        std::string key_header;
        bool key_in_query;
    };
    // Each location of the key is tried against both targets. The cases that stay on the first
    // server expect the key to arrive; without them, a client that dropped the key at every
    // redirect would pass too.
    const Case cases[] = {
        {"Header", &other, &other_seen, "/land?to=", "", false},
        {"Header", &first, &start_seen, "/land?to=", "s3cret", false},
        {"Query Parameter", &other, &other_seen, "/land?to=", "", false},
        {"Query Parameter", &first, &start_seen, "/land?to=", "", true},
    };
    for (const Case& c : cases) {
        open_request_tab(QStringLiteral("Authorization"));
        ASSERT_TRUE(choose(in_tab<QComboBox>("apiKeyLocationPicker"), QString::fromLatin1(c.location)));
        // The lists outlive a case, so the target's list is emptied to let the size check below
        // count this send's landing alone.
        c.seen->lines.clear();
        // The target address travels as a query value and is therefore encoded; get_param_value in
        // the handler decodes it again.
        send_to(first.url("/hop?to=") + httplib::detail::encode_query_param(c.to->url("/land")));
        ASSERT_EQ(c.seen->all().size(), 1u) << c.location;
        const std::string landed = c.seen->all()[0];
        SCOPED_TRACE(std::string(c.location) + ": " + landed);
        EXPECT_TRUE(landed.starts_with(c.landed_prefix));
        // The header value ends the recorded line, so an expected empty value is a real check: a
        // key that leaked would stand after "key=" and the line would no longer end there.
        EXPECT_TRUE(landed.ends_with(" key=" + c.key_header));
        // Compares two booleans, so it fails both when the key is in the query unexpectedly and
        // when it is missing where it belongs.
        EXPECT_EQ(landed.find("X-Api-Key=s3cret") != std::string::npos, c.key_in_query);
    }
}

// The API key that the authentication puts into the query never reaches the log: the records of a send, of a
// redirect to another origin and of a failed send show the URL with the key's value hidden.
TEST_F(SendFailures, TheApiKeyInTheQueryIsNotWrittenToTheLog) {
    LoopbackHttpServer first;
    LoopbackHttpServer other;
    first.server().Get("/hop", [&other](const httplib::Request& request, httplib::Response& response) {
        // Carries the query on, as many servers do.
        response.status = 302;
        // Passes on everything after the question mark. The first hop's a=1 and the key both end
        // up in the Location, yet the expected records below show the second hop with /land?a=1
        // alone.
        response.set_header("Location", other.url("/land?") + request.target.substr(request.target.find('?') + 1));
    });
    other.server().Get("/land", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("landed", "text/plain");
    });
    for (LoopbackHttpServer* server : {&first, &other}) {
        server->server().set_keep_alive_max_count(1);
        server->start();
    }
    RefusingLoopbackPort refusing;
    // The address has a query of its own, so the key is joined with "&", and the failed send's
    // records can be checked for the same hidden form.
    const std::string refused = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/down?a=1";
    start();
    open_request_tab(QStringLiteral("Authorization"));
    ASSERT_TRUE(choose(in_tab<QComboBox>("authKindPicker"), QStringLiteral("API Key")));
    ASSERT_TRUE(wait_for([&] { return in_tab<QLineEdit>("authInput_api_key_name") != nullptr; }));
    ASSERT_TRUE(choose(in_tab<QComboBox>("apiKeyLocationPicker"), QStringLiteral("Query Parameter")));
    type_in("authInput_api_key_name", "api_key");
    // The space makes the value change when it is encoded for the URL. The check below looks for
    // "s3cret", the part that encoding leaves as it is, so it finds the key in either form.
    type_in("authInput_api_key_value", "s3cret key");
    // A cookie of the user's own, left out on the other origin with a record of its own.
    open_request_tab(QStringLiteral("Headers"));
    auto* headers = in_tab<QWidget>("headersTable");
    ASSERT_NE(headers, nullptr);
    ASSERT_TRUE(type_into(headers->findChild<QLineEdit*>(QStringLiteral("keyInput")), QStringLiteral("Cookie")));
    ASSERT_TRUE(type_into(headers->findChild<QLineEdit*>(QStringLiteral("valueInput")), QStringLiteral("c=1")));

    // Opened after the request is set up and before the first send, so the exact lists below hold
    // the records of these two sends.
    CapturedLog log(kEngineLog);
    send_to(first.url("/hop?a=1"));
    ASSERT_EQ(last_toast().substr(0, 4), "200 ");
    send_to(refused);
    ASSERT_TRUE(last_toast().starts_with("Request failed: ")) << last_toast();

    const std::vector<CapturedRecord> records = log.records();
    ASSERT_FALSE(records.empty());
    // Looks through the captured records whatever their level, while the two comparisons below
    // cover the info and warn levels word for word.
    for (const auto& record : records) {
        EXPECT_EQ(record.text.find("s3cret"), std::string::npos) << record.text;
    }
    const std::string hidden = "api_key=[REDACTED]";
    // Three records for two sends: the first hop, the hop the redirect leads to, and the refused
    // address. Only the hop on the other origin has no key to hide, as it was removed before that
    // request.
    EXPECT_EQ(log.texts(spdlog::level::info),
              (std::vector<std::string>{
                  "Sending GET request to: " + first.url("/hop?a=1&") + hidden + " (attempt 1/1)",
                  "Sending GET request to: " + other.url("/land?a=1") + " (attempt 1/1)",
                  "Sending GET request to: " + refused + "&" + hidden + " (attempt 1/1)",
              }));
    // The order counts: the query parameter is reported before the Cookie header, both from the
    // redirect, and the refused connection of the second send comes last.
    EXPECT_EQ(log.texts(spdlog::level::warn),
              (std::vector<std::string>{
                  "Stripping 'api_key' query parameter on cross-origin redirect (" + first.url("/hop?a=1&") + hidden +
                      " -> " + other.url("/land?a=1") + ")",
                  "Stripping 'Cookie' header on cross-origin redirect (" + first.url("/hop?a=1&") + hidden + " -> " +
                      other.url("/land?a=1") + ")",
                  "Request failed (attempt 1/1): error sending request for url (" + refused + "&" + hidden +
                      "): connection refused",
              }));
}

// A compressed body that cannot be decoded fails the send where the user looks, the toast and the response area,
// and leaves no row in the history of the database file; a whole stream from the same server is shown and stored.
TEST_F(SendFailures, ACompressedBodyThatCannotBeDecodedIsAFailure) {
    TempDir home;
    ::setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    // The database file under the data folder set above. That variable has to be set before
    // open_database() runs, or this path would not be the file the app writes.
    const std::filesystem::path file = home.path / "tovrelund" / "client" / "data" / "tovrelund.db";
    auto app = app_from_database(open_database(), secrets.store);
    ASSERT_TRUE(app);
    start(std::move(*app));
    // Opens its own read-only connection at every call, so it sees what has been written to the
    // file and not what the app holds in memory.
    auto stored_urls = [&] {
        SQLite::Database reader(file.string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(reader, "SELECT url FROM request_history ORDER BY id");
        std::vector<std::string> urls;
        while (query.executeStep()) urls.push_back(query.getColumn(0).getString());
        return urls;
    };
    // The Content-Length is the true size of the given body, even for a damaged one. The transfer
    // itself is therefore complete, and what fails is the decoding.
    auto brotli_response = [](const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: br\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    };
    // Valid JSON padded with 2000 spaces, compressed once. The cut and trailing cases are made
    // from this same stream, so the good send at the end proves that the stream was sound before
    // it was damaged.
    const std::string json = R"({"items":[)" + std::string(2000, ' ') + "]}";
    const std::string whole = brotli_stream(json);
    struct Case {
        const char* name;
        std::string body;
        std::string reason;
    };
    // Two ways to end too early and one to end too late: "hello" and the first half of the stream
    // both run out of data, while the last case has seven bytes after a complete stream.
    const Case cases[] = {
        {"garbage", "hello", "the br data ends before its stream does"},
        {"cut", whole.substr(0, whole.size() / 2), "the br data ends before its stream does"},
        {"trailing", whole + "GARBAGE", "bytes follow the end of the br data"},
    };
    for (const Case& c : cases) {
        RawResponseServer server(brotli_response(c.body));
        send_to(server.url("/") + c.name);
        const std::string error = "HTTP error: HTTP transport error: error decoding response body: " + c.reason;
        EXPECT_EQ(last_toast(), "Request failed: " + error) << c.name;
        EXPECT_EQ(host->state().toasts.items.back().kind, ToastKind::Error);
        EXPECT_EQ(shown_error(), "Error: " + error) << c.name;
        // The peer did answer 200, but a body that could not be read must not be shown as a
        // successful response.
        EXPECT_NE(in_tab<QLabel>("responseStatus")->text(), QStringLiteral("  200  ")) << c.name;
    }

    RawResponseServer good(brotli_response(whole));
    send_to(good.url("/whole"));
    EXPECT_TRUE(wait_for([&] { return in_tab<QLabel>("responseStatus")->text() == "  200  "; })) << last_toast();
    // Rows are stored in the order of the sends: once the good one is there, no failed one came before it.
    ASSERT_TRUE(wait_for([&] { return !stored_urls().empty(); }));
    // Four sends were made and one row is expected, so a stored failure would show up here as an
    // extra URL.
    EXPECT_EQ(stored_urls(), std::vector<std::string>{good.url("/whole")});
    host.reset();  // before its data folder goes
}

// A header value with a pasted line break is refused naming the header; nothing is sent.
TEST_F(SendFailures, AHeaderThatCannotBeSentIsNamed) {
    start();
    CaptureServer server;
    open_request_tab(QStringLiteral("Headers"));
    auto* headers = in_tab<QWidget>("headersTable");
    ASSERT_NE(headers, nullptr);
    ASSERT_TRUE(type_into(headers->findChild<QLineEdit*>(QStringLiteral("keyInput")), QStringLiteral("X-Token")));
    // Pasted, not typed, because the value has to carry a line break into a single-line field.
    ASSERT_TRUE(paste_into(headers->findChild<QLineEdit*>(QStringLiteral("valueInput")), QStringLiteral("abc\ndef")));
    // Confirms that the line break survived the paste. If the field had dropped it, the header
    // would be valid and the refusal below would not be tested.
    ASSERT_EQ(host->state().tabs[0].document.headers.rows[0].value, "abc\ndef");
    send_to(server.url("/h"));
    EXPECT_EQ(last_toast(), "Request failed: HTTP error: builder error: header 'X-Token' has a line break in its value");
    EXPECT_TRUE(server.requests().empty());
}

// A redirect to a location that is no URL names it; only the first hop reached the server.
TEST_F(SendFailures, ARedirectToNoUrlNamesTheLocation) {
    Seen seen;
    LoopbackHttpServer server;
    server.server().Get("/hop", [&seen](const httplib::Request& request, httplib::Response& response) {
        seen.add(request.target);
        response.status = 302;
        // The bracket that opens the IPv6 address is never closed, so this cannot be parsed as a
        // URL.
        response.set_header("Location", "http://[::1/next");
    });
    server.server().set_keep_alive_max_count(1);
    server.start();
    start();
    send_to(server.url("/hop"));
    EXPECT_EQ(last_toast(), "Request failed: HTTP error: the redirect location is not a valid URL: http://[::1/next");
    EXPECT_EQ(shown_error(), "Error: HTTP error: the redirect location is not a valid URL: http://[::1/next");
    // One entry, the first hop: the broken location led to no further request to this server.
    EXPECT_EQ(seen.all(), std::vector<std::string>{"/hop"});
}

// A response whose header line is beyond the limit says so.
TEST_F(SendFailures, AResponseHeaderTooLargeIsSaidSo) {
    start();
    // One header value of 10 x 1024 x 1024 = 10,485,760 characters in an otherwise complete
    // response, so its size is the one thing wrong with it.
    RawResponseServer huge("HTTP/1.1 200 OK\r\nX-Big: " + std::string(10 * 1024 * 1024, 'a') +
                           "\r\nContent-Length: 2\r\n\r\nok");
    send_to(huge.url("/big"));
    EXPECT_EQ(last_toast(), "Request failed: HTTP error: error sending request for url (" + huge.url("/big") +
                                "): the response header is too large");
}

// A failed assertion of an opened request's post-response script reads with one prefix.
TEST_F(SendFailures, AFailedAssertionReadsWithOnePrefix) {
    LoopbackHttpServer server;
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    server.server().set_keep_alive_max_count(1);
    server.start();
    // The app is booted but not started, so that the collection and the request are already in its
    // database when the window opens.
    BootedApp app = boot_in_memory(secrets.store);
    const std::int32_t collection = create_collection(app.services.db, "C")->front().id;
    NewSavedRequest saved;
    saved.collection_id = collection;
    saved.name = "checked";
    saved.method = "GET";
    saved.url = server.url("/ok");
    // The first list, the pre-request actions, is empty; the second holds one check for status
    // 201. The handler sets no status, so httplib answers 200 and the check fails after a send
    // that worked.
    saved.scripts = serialize_request_scripts(RequestScripts{{}, {script_action::AssertStatus{201}}});
    ASSERT_TRUE(insert_request(app.services.db, saved));
    start(std::move(app));
    ASSERT_TRUE(click(find<QWidget>("collectionsButton")));
    auto* sidebar = find<gui::CollectionsSidebarView>("collectionsSidebar");
    ASSERT_NE(sidebar, nullptr);
    // The collection, then its request.
    QTest::mouseClick(sidebar->tree()->viewport(), Qt::LeftButton, {}, sidebar->row_rect(0).center());
    settle_events();
    QTest::mouseClick(sidebar->tree()->viewport(), Qt::LeftButton, {}, sidebar->row_rect(1).center());
    settle_events();
    // The opened request is expected in the last tab. Waiting for its URL keeps the click on Send
    // from going out with another tab's content.
    ASSERT_TRUE(wait_for([&] { return host->state().tabs.back().document.url == server.url("/ok"); }));
    // Does the same wait as send_to without typing a URL, as the address must come from the opened
    // request.
    const std::size_t toasts = host->state().toasts.items.size();
    auto* send = in_tab<gui::GlyphButton>("sendButton");
    ASSERT_TRUE(click(send));
    ASSERT_TRUE(wait_for([&] { return host->state().toasts.items.size() > toasts && send->label_text() == " Send"; }));
    // Each layer adds its prefix once, from "Request failed" through "Validation error" and
    // "Post-response script error" to the assertion itself.
    EXPECT_EQ(last_toast(),
              "Request failed: Validation error: Post-response script error: Assertion failed: expected status 201, got 200");
}

// A send that stops before it goes out takes the earlier result off the response area and says why in its place.
TEST_F(SendFailures, AFailureBeforeSendingReplacesTheEarlierResult) {
    start();
    host->window().resize(1024, 768);
    CaptureServer server;
    // Opens the scripts page and replaces the pre-request script. An empty text goes through
    // type_into, which clears the editor; that is how the mend step removes the broken script.
    auto write_pre_request = [&](const QString& text) {
        open_request_tab(QStringLiteral("Scripts"));
        ASSERT_TRUE(click(in_tab<QPushButton>("preRequestButton")));
        ASSERT_TRUE(text.isEmpty() ? type_into(in_tab<QPlainTextEdit>("preRequestEditor"), text)
                                   : paste_into(in_tab<QPlainTextEdit>("preRequestEditor"), text));
    };
    auto body_mode = [&](const QString& mode) {
        open_request_tab(QStringLiteral("Body"));
        ASSERT_TRUE(choose(in_tab<QComboBox>("bodyModePicker"), mode));
    };
    // Each case brings the step that breaks the request and the step that repairs it. They are
    // stored as functions because they have to run at set points in the loop, after a good send
    // and after the checks.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
        std::string error;  // the start of what the response area shows
    };
    const std::string url = server.url("/ok");
    // The cases stop at different points before anything goes out: reading the script, parsing the
    // URL, reading the body file and making the client.
    const Case cases[] = {
        {"scripts", [&] { write_pre_request(QStringLiteral("[{")); }, [&] { write_pre_request(QString()); },
         "Error: Invalid scripts: Parse error: Invalid script: "},
        {"url", [&] { type_in("urlInput", "127.0.0.1/ok"); }, [&] { type_in("urlInput", url); },
         "Error: Invalid URL: 127.0.0.1/ok"},
        {"body file",
         [&] {
             body_mode(QStringLiteral("Binary File"));
             type_in("binaryFilePath", "/nonexistent/gone.bin");
         },
         [&] { body_mode(QStringLiteral("Text")); }, "Error: HTTP error: IO error: Cannot read file /nonexistent/gone.bin"},
        {"client",
         [&] {
             open_request_tab(QStringLiteral("Settings"));
             type_in("clientCertInput", "/tmp/brimlet-client-cert.pem");
         },
         [&] {
             open_request_tab(QStringLiteral("Settings"));
             type_in("clientCertInput", "");
         },
         "Error: HTTP error: Client cert provided but no client key path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts from a send that works. The round before has checked that its failure
        // emptied the status, so the 200 awaited here belongs to this send.
        type_in("urlInput", url);
        ASSERT_TRUE(click(in_tab<gui::GlyphButton>("sendButton")));
        ASSERT_TRUE(wait_for([&] { return in_tab<QLabel>("responseStatus")->text() == "  200  "; }));
        // Taken after the good send has been answered, so that any later request would raise the
        // count.
        const std::size_t before = server.requests().size();
        c.spoil();
        ASSERT_TRUE(click(in_tab<gui::GlyphButton>("sendButton")));
        // Waits for the error label and not for a toast, since the response area is what this test
        // is about. The last toast is printed if nothing shows up in time.
        ASSERT_TRUE(wait_for([&] { return !shown_error().empty(); }, std::chrono::seconds(20))) << last_toast();
        EXPECT_TRUE(shown_error().starts_with(c.error)) << shown_error();
        // The toast says the same.
        EXPECT_EQ("Error: " + last_toast().substr(last_toast().starts_with("Request failed: ") ? 16 : 0), shown_error());
        EXPECT_EQ(host->state().toasts.items.back().kind, ToastKind::Error);
        // Nothing of the earlier 200 is left to read as this send's result.
        EXPECT_EQ(in_tab<QLabel>("responseStatus")->text(), QString());
        EXPECT_EQ(in_tab<QLabel>("responseSize")->text(), QStringLiteral("N/A"));
        // The broken send was stopped before it reached the server: the count is the same as after
        // the good one.
        EXPECT_EQ(server.requests().size(), before);
        c.mend();
    }
}

// At 1024 x 768, with the plaintext-credentials warning above the editor, a failed send's error is on screen without
// scrolling.
TEST_F(SendFailures, TheErrorIsInViewBelowTheWarning) {
    start();
    host->window().resize(1024, 768);
    settle_events();
    std::string closed;
    {
        // The server lives for this block alone. Its address is kept and the server is gone at the
        // closing brace, so the send below finds nobody listening there.
        CaptureServer gone;
        closed = gone.url("/x");
    }
    // A pasted curl command fills in the whole request, and its -u option brings the credentials
    // that make the warning appear above the editor.
    ASSERT_TRUE(paste_into(in_tab<QLineEdit>("urlInput"), QString::fromStdString("curl -u alice:secret " + closed)));
    ASSERT_TRUE(wait_for([&] { return in_tab<QWidget>("plaintextWarning") && in_tab<QWidget>("plaintextWarning")->isVisible(); }));
    // Clicked directly, because send_to would type a plain URL over the pasted request.
    ASSERT_TRUE(click(in_tab<gui::GlyphButton>("sendButton")));
    ASSERT_TRUE(wait_for([&] { return !shown_error().empty(); }, std::chrono::seconds(20)));
    settle_events();
    EXPECT_TRUE(shown_error().starts_with("Error: HTTP error: ")) << shown_error();

    auto* error = in_tab<QLabel>("responseError");
    auto* scroll = in_tab<QScrollArea>("httpTabScroll");
    ASSERT_TRUE(error && scroll);
    // Measures the rectangle of the wrapped text and not of the whole label, which can be larger
    // than its text. The label's own alignment is passed along so that the rectangle lies where
    // the text is drawn.
    const QRect text = error->fontMetrics().boundingRect(error->contentsRect(), int(error->alignment()) | Qt::TextWordWrap,
                                                          error->text());
    // The text rectangle is in the label's coordinates; it is moved into those of the scroll
    // area's viewport, the part of the page that can be seen without scrolling.
    const QRect in_viewport(error->mapTo(scroll->viewport(), text.topLeft()), text.size());
    // The whole rectangle has to fit, so an error cut off at the lower edge fails as well as one
    // that lies entirely below it.
    EXPECT_TRUE(scroll->viewport()->rect().contains(in_viewport))
        << "text at y " << in_viewport.top() << ".." << in_viewport.bottom() << ", viewport height "
        << scroll->viewport()->height();
    EXPECT_TRUE(save_screenshot(host->window(), "send_error_below_warning"));
}

}  // namespace
}  // namespace brimlet::test
