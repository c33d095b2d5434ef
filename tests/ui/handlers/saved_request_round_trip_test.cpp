// A request sent from a tab, saved into a collection, opened again and sent again goes out the same on the wire.
#include <fstream>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "send_fixture.hpp"
#include "storage/collections.hpp"
#include "support/capture_server.hpp"
#include "ui/views/http_request_view/url_params.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct RoundTrip {
    const char* name;
    std::function<void(RequestDocument&, const std::filesystem::path& folder)> setup;
};

void text_body(RequestDocument& document, RawBodyType type, std::string text) {
    document.method = "POST";
    document.body.body_mode = BodyMode::Text;
    document.body.raw_body_type = type;
    document.body.body_editor = text_editor_with_text(std::move(text));
}

const std::vector<RoundTrip> round_trips = {
    {"text", [](auto& d, auto&) { text_body(d, RawBodyType::Text, "plain {{v}} text"); }},
    {"json", [](auto& d, auto&) { text_body(d, RawBodyType::Json, R"({"a": [1, 2], "v": "{{v}}"})"); }},
    {"xml", [](auto& d, auto&) { text_body(d, RawBodyType::Xml, "<a><b>{{v}}</b></a>"); }},
    {"html", [](auto& d, auto&) { text_body(d, RawBodyType::Html, "<p>hi</p>"); }},
    {"form",
     [](auto& d, auto&) {
         d.method = "PUT";
         d.body.body_mode = BodyMode::FormUrlEncoded;
         d.body.form_rows = {{"a", "1", 0, false}, {"b", "x y&z", 1, false}, {"", "dropped", 2, false}};
         d.body.next_form_id = 3;
     }},
    {"multipart",
     [](auto& d, const std::filesystem::path& folder) {
         const auto file = folder / "upload.txt";
         std::ofstream(file) << "file bytes\n";
         d.method = "POST";
         d.body.body_mode = BodyMode::Multipart;
         d.body.multipart_rows = {{"title", "Hello {{v}}", 0, MultipartKind::Text},
                                  {"doc", file.string(), 1, MultipartKind::File}};
         d.body.next_multipart_id = 2;
     }},
    {"basic", [](auto& d, auto&) { d.auth = auth::Basic{"user", "p:a:ss"}; }},
    {"bearer", [](auto& d, auto&) { d.auth = auth::BearerToken{"tok-{{v}}"}; }},
    {"api key header", [](auto& d, auto&) { d.auth = auth::ApiKey{"X-Key", "k1", ApiKeyLocation::Header}; }},
    {"api key query", [](auto& d, auto&) { d.auth = auth::ApiKey{"key", "k 2", ApiKeyLocation::Query}; }},
    {"oauth2",
     [](auto& d, auto&) {
         OAuth2Config config = default_oauth2_config();
         config.token_url = "https://auth.test/token";
         config.client_id = "client";
         config.scopes = "read write";
         d.auth = auth::OAuth2{config};
     }},
};

struct SavedRoundTrip : test::SendFixture {
    test::CaptureServer capture;
    std::int32_t collection = 0;

    void SetUp() override {
        ASSERT_TRUE(create_collection(app.services.db, "Saved"));
        dispatch(shell_msg::ToggleCollectionsPanel{});
        collection = app.state.collections_sidebar.collections.at(0).id;
        dispatch(collection_msg::ToggleCollection{collection});
        // Variables are put in when sending; the saved request keeps the placeholders.
        app.state.active_environment = EnvironmentRecord{1, "env", {{"v", "value-1"}, {"path", "items"}}, std::nullopt, {}};
    }

    // Sends the active tab and returns what the server received.
    test::CapturedRequest send_active() {
        const std::size_t before = capture.requests().size();
        EXPECT_TRUE(tab_message(app.state.active_tab, http_msg::Send{}));
        apply_results();
        auto seen = capture.requests();
        EXPECT_EQ(seen.size(), before + 1);
        return seen.empty() ? test::CapturedRequest{} : seen.back();
    }

    void open_newest() {
        std::int32_t newest = 0;
        for (const auto& request : app.state.collections_sidebar.requests) newest = std::max(newest, request.id);
        dispatch(collection_msg::OpenSavedRequest{newest});
    }

    std::string stored_row() {
        SQLite::Statement query(app.services.db.connection,
                                "SELECT url || ' ' || headers || ' ' || COALESCE(body, '') || ' ' || "
                                "COALESCE(auth_data, '') FROM collection_requests ORDER BY id DESC LIMIT 1");
        query.executeStep();
        return query.getColumn(0).getString();
    }
};

// A multipart boundary is new on every send: both sides get the same stand-in.
test::CapturedRequest without_boundary(test::CapturedRequest request) {
    for (auto& [name, value] : request.headers) {
        const auto at = value.find("boundary=");
        if (!ascii_iequals(name, "Content-Type") || at == std::string::npos) continue;
        const std::string boundary = value.substr(at + 9);
        value = value.substr(0, at + 9) + "BOUNDARY";
        for (std::size_t i = request.body.find(boundary); i != std::string::npos; i = request.body.find(boundary, i)) {
            request.body.replace(i, boundary.size(), "BOUNDARY");
        }
    }
    return request;
}

TEST_F(SavedRoundTrip, EveryBodyAndAuthenticationGoesOutTheSameAfterSaveAndOpen) {
    for (const RoundTrip& trip : round_trips) {
        SCOPED_TRACE(trip.name);
        dispatch(shell_msg::SelectTab{0});
        RequestDocument document = new_request_document();
        set_url_and_mirror_query(document, capture.url("/{{path}}/get?x=1&y=a%20b&v={{v}}"));
        replace_key_value_rows(document.headers, {{"X-Var", "{{v}}"}, {"Accept", "text/plain"}, {"", "no key"}});
        trip.setup(document, temp.path);
        app.state.tabs[0].document = document;

        const auto first = without_boundary(send_active());
        dispatch(collection_msg::SaveRequestToCollection{});
        EXPECT_THAT(stored_row(), HasSubstr("{{v}}"));
        open_newest();
        ASSERT_EQ(app.state.active_tab, app.state.tabs.size() - 1);
        EXPECT_EQ(app.state.tabs.back().document.body.body_mode, document.body.body_mode);
        EXPECT_EQ(app.state.tabs.back().document.body.raw_body_type, document.body.raw_body_type);
        EXPECT_EQ(app.state.tabs.back().document.auth, document.auth);
        const auto second = without_boundary(send_active());

        EXPECT_EQ(second.method, first.method);
        EXPECT_EQ(second.target, first.target);
        EXPECT_EQ(second.headers, first.headers);
        EXPECT_EQ(second.body, first.body);
        EXPECT_THAT(first.target, HasSubstr("/items/get?x=1&y=a%20b&v=value-1"));
    }
}

// The secrets live in the credential store only: the saved row has none, and the opened tab has them back from the
// store, so it sends the same token.
TEST_F(SavedRoundTrip, OAuth2SecretsAreKeptInTheCredentialStoreOnly) {
    OAuth2Config config = default_oauth2_config();
    config.access_token = "secret-access-token";
    config.refresh_token = "secret-refresh-token";
    config.client_secret = "secret-client";
    RequestDocument document = new_request_document();
    set_url_and_mirror_query(document, capture.url("/token-check"));
    document.auth = auth::OAuth2{config};
    app.state.tabs[0].document = document;

    const auto first = send_active();
    EXPECT_THAT(first.headers, testing::Contains(std::pair<std::string, std::string>(
                                   "authorization", "Bearer secret-access-token")));
    dispatch(collection_msg::SaveRequestToCollection{});
    EXPECT_THAT(stored_row(), Not(HasSubstr("secret-")));
    std::int32_t saved = 0;
    for (const auto& request : app.state.collections_sidebar.requests) saved = std::max(saved, request.id);
    const std::string id = fmt::format("col_{}_{}", collection, saved);
    EXPECT_EQ(secrets.entries().at("oauth2:" + id + ":access_token"), "secret-access-token");
    EXPECT_EQ(secrets.entries().at("oauth2:" + id + ":refresh_token"), "secret-refresh-token");
    EXPECT_EQ(secrets.entries().at("oauth2:" + id + ":client_secret"), "secret-client");
    open_newest();
    EXPECT_EQ(app.state.tabs.back().document.auth, document.auth);
    const auto second = send_active();
    EXPECT_EQ(second.headers, first.headers);
    EXPECT_EQ(second.target, first.target);
}

}  // namespace
}  // namespace brimlet
