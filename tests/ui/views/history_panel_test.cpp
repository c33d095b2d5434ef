#include <gtest/gtest.h>

#include "data/json_forms.hpp"
#include "ui/views/history_panel.hpp"
#include "ui/views/history_panel_view_model.hpp"
#include "util/base64.hpp"

namespace brimlet {
namespace {

HistoryEntry entry(std::int32_t id, std::string method, std::string url, bool text_match = false) {
    HistoryEntry e;
    e.id = id;
    e.method = std::move(method);
    e.url = std::move(url);
    e.status = 200;
    e.duration_ms = 5;
    e.timestamp = "1700000000";
    e.text_match = text_match;
    return e;
}

HistoryPanel panel_of(std::vector<HistoryEntry> entries) {
    HistoryPanel panel;
    panel.entries = std::move(entries);
    return panel;
}

TEST(HistoryPanelUpdate, ConfirmationsAndDetailsFollowIds) {
    HistoryPanel panel = panel_of({entry(3, "GET", "a"), entry(2, "POST", "b"), entry(1, "GET", "c")});
    history_panel_update(panel, history_msg::ShowHistoryDetails{2});
    ASSERT_TRUE(panel.details_entry);
    EXPECT_EQ(panel.details_entry->url, "b");
    history_panel_update(panel, history_msg::AskDeleteHistoryEntry{3});
    history_panel_update(panel, history_msg::AskDeleteHistoryEntry{1});
    EXPECT_EQ(panel.deleting_entry, std::optional<std::int32_t>(1));
    history_panel_update(panel, history_msg::AskClearHistory{});
    EXPECT_TRUE(panel.confirm_clear);  // both confirmations at once
    history_panel_update(panel, history_msg::ConfirmDeleteHistoryEntry{1});
    EXPECT_FALSE(panel.deleting_entry);
    EXPECT_TRUE(panel.details_entry);  // another entry's details stay
    EXPECT_EQ(panel.entries.size(), 2u);
    history_panel_update(panel, history_msg::ConfirmDeleteHistoryEntry{2});
    EXPECT_FALSE(panel.details_entry);
    history_panel_update(panel, history_msg::ShowHistoryDetails{3});
    history_panel_update(panel, history_msg::ShowHistoryDetails{99});
    EXPECT_FALSE(panel.details_entry);
    history_panel_update(panel, history_msg::CancelClearHistory{});
    EXPECT_FALSE(panel.confirm_clear);

    history_panel_update(panel, history_msg::HistoryMethodFilter{"GET"});
    EXPECT_EQ(panel.method_filter, "GET");
    history_panel_update(panel, history_msg::HistoryMethodFilter{"GET"});
    EXPECT_EQ(panel.method_filter, "");
    history_panel_update(panel, history_msg::HistorySearchChanged{"x"});
    history_panel_update(panel, history_msg::HistoryMethodFilter{"PUT"});
    history_panel_update(panel, history_msg::ShowHistoryDetails{3});
    history_panel_update(panel, history_msg::AskClearHistory{});
    history_panel_update(panel, history_msg::ConfirmClearHistory{});
    EXPECT_TRUE(panel.entries.empty() && panel.search_query.empty() && panel.method_filter.empty());
    EXPECT_FALSE(panel.details_entry || panel.confirm_clear);
}

TEST(HistoryPanelFilter, MethodAndTextDecideWhatIsShown) {
    HistoryPanel panel = panel_of({entry(3, "get", "a", true), entry(2, "POST", "b", false), entry(1, "GET", "c", true)});
    EXPECT_EQ(filtered_history_entries(panel).size(), 3u);
    panel.method_filter = "GET";
    EXPECT_EQ(filtered_history_entries(panel).size(), 2u);
    panel.search_query = "x";
    EXPECT_EQ(filtered_history_entries(panel).size(), 2u);
    panel.method_filter = "POST";
    EXPECT_TRUE(filtered_history_entries(panel).empty());
    panel.method_filter = "PUT";
    panel.search_query.clear();
    EXPECT_TRUE(filtered_history_entries(panel).empty());
}

TEST(HistoryPanelModel, AnEmptyListShowsOnlyTheHeaderAndTheSearch) {
    HistoryPanelModel model = history_panel_model(HistoryPanel{});
    EXPECT_TRUE(model.empty);
    EXPECT_FALSE(model.actions_enabled);
    EXPECT_TRUE(model.filters.empty() && model.rows.empty() && model.count.empty());
}

// A search or method filter whose database result is empty keeps the chips, the search and the buttons, so that
// it can be undone; only an unfiltered empty list is the empty history.
TEST(HistoryPanelModel, AnEmptyResultKeepsTheFilterControls) {
    struct Case {
        const char* search;
        const char* method;
        const char* no_results;
    };
    for (const Case& c : {Case{"zzz", "", "No results for \"zzz\""}, Case{"", "PUT", "No PUT requests"},
                          Case{"zzz", "PUT", "No results for \"zzz\""}}) {
        HistoryPanel panel;
        panel.search_query = c.search;
        panel.method_filter = c.method;
        HistoryPanelModel model = history_panel_model(panel);
        EXPECT_FALSE(model.empty) << c.search << c.method;
        EXPECT_TRUE(model.actions_enabled);
        EXPECT_EQ(model.filters.size(), 7u);
        EXPECT_EQ(model.count, "0/0");
        EXPECT_EQ(model.no_results, std::optional<std::string>(c.no_results));
    }
}

TEST(HistoryPanelModel, CountFiltersAndNoResults) {
    HistoryPanel panel = panel_of({entry(3, "GET", "a"), entry(2, "POST", "b"), entry(1, "GET", "c")});
    panel.search_query = "abc";
    HistoryPanelModel model = history_panel_model(panel);
    EXPECT_EQ(model.count, "0/3");
    EXPECT_EQ(model.no_results, std::optional<std::string>("No results for \"abc\""));
    panel.search_query.clear();
    panel.method_filter = "PUT";
    model = history_panel_model(panel);
    EXPECT_EQ(model.count, "0/3");
    EXPECT_EQ(model.no_results, std::optional<std::string>("No PUT requests"));
    ASSERT_EQ(model.filters.size(), 7u);
    EXPECT_EQ(model.filters[2], (HistoryFilterButton{"PUT", true}));
    EXPECT_FALSE(model.filters[0].selected);
}

TEST(HistoryPanelModel, RowsShowBadgesStatusAndCutTexts) {
    HistoryPanel panel;
    HistoryEntry e = entry(1, "GRAPHQL", std::string(40, 'u'));
    e.status = 404;
    e.has_body = true;
    e.has_multipart = true;
    HistoryRowModel row = history_row_model(panel, e);
    EXPECT_EQ(row.url, std::string(40, 'u'));
    EXPECT_EQ(row.method_color, view_colors::grey);
    EXPECT_EQ(row.status, " 404");
    EXPECT_EQ(row.status_color, (ViewColor{0.8f, 0.5f, 0.1f}));
    ASSERT_EQ(row.badges.size(), 2u);
    EXPECT_EQ(row.badges[0].text, "B");
    EXPECT_EQ(row.badges[1].text, "M");

    e.url = std::string(41, 'u');
    e.status = std::nullopt;
    e.duration_ms = std::nullopt;
    e.has_auth = true;
    e.timestamp = "2024-01-01T00:00:00.123Z";
    row = history_row_model(panel, e);
    const std::string url_kept(40, 'u');
    EXPECT_EQ(row.url, url_kept + "...");
    EXPECT_EQ(row.status, " ---");
    EXPECT_EQ(row.duration, "N/A");
    EXPECT_EQ(row.time, "2024-01-01T00:00:00");
    EXPECT_EQ(row.badges[1].text, "A");

    std::string wide;
    for (int i = 0; i < 30; ++i) wide += "\xc3\xa9";
    e.url = wide;
    EXPECT_EQ(history_row_model(panel, e).url, wide);
    for (std::uint16_t grey : {199, 600}) {
        e.status = grey;
        EXPECT_EQ(history_row_model(panel, e).status_color, view_colors::grey);
    }
}

TEST(HistoryPanelModel, DetailsShowTheStoredResponseOrItsRawText) {
    HistoryRecord record{1, "GET", "https://h/", 200, 12, "1", std::nullopt, std::nullopt};
    HistoryDetailsModel details = history_details_model(record);
    EXPECT_EQ(details.kind, HistoryDetailsKind::NoResponse);
    EXPECT_EQ(details.summary, "  200  12ms");

    HttpResponse response;
    response.status = 200;
    response.body = std::string(2500, 'b');
    response.size = 2500;
    record.response_data = serialize_http_response(response);
    details = history_details_model(record);
    EXPECT_EQ(details.kind, HistoryDetailsKind::Response);
    EXPECT_TRUE(details.headers.empty());
    EXPECT_EQ(details.body_label, "Body (2500 bytes)");
    const std::string body_kept(2000, 'b');
    EXPECT_EQ(details.body, body_kept + "...");

    // Bytes show as the Base64 text they are stored as, cut alike.
    for (const std::size_t count : {1500u, 1501u, 3000u}) {
        HttpResponse bytes = response;
        bytes.body = std::string(count, '\xFB');
        bytes.body_encoding = BodyEncoding::Base64;
        record.response_data = serialize_http_response(bytes);
        std::string shown = base64_encode(bytes.body);
        if (shown.size() > 2000) shown.replace(2000, std::string::npos, "...");
        EXPECT_EQ(history_details_model(record).body, shown) << count;
    }

    response.headers = {{"Content-Type", "text/plain"}};
    record.response_data = serialize_http_response(response);
    EXPECT_EQ(history_details_model(record).headers,
              (std::vector<std::pair<std::string, std::string>>{{"Content-Type:", "text/plain"}}));

    record.response_data = "{\"data\":{}}";
    record.status.reset();
    record.duration_ms.reset();
    details = history_details_model(record);
    EXPECT_EQ(details.kind, HistoryDetailsKind::Raw);
    EXPECT_EQ(details.raw, "{\"data\":{}}");
    EXPECT_EQ(details.summary, "  N/A  N/A");
    EXPECT_EQ(details.title_color, view_colors::grey);
}

// A long stored text shows its first 200,000 characters and the viewer's notice with the stored size; so does the
// beginning of one too large to read whole, whatever it holds.
TEST(HistoryPanelModel, LongStoredTextsShowTheirBeginningWithANotice) {
    HistoryRecord record{1, "WS", "ws://h/", std::nullopt, std::nullopt, "1", std::nullopt, std::string(200'000, 'w')};
    EXPECT_EQ(history_details_model(record).raw, std::string(200'000, 'w'));
    record.response_data = std::string(200'001, 'w');
    EXPECT_EQ(history_details_model(record).raw,
              std::string(200'000, 'w') + "\n\n--- Response truncated (200001 bytes total) ---");

    HttpResponse response;
    response.body = "short";
    record.response_data = serialize_http_response(response).substr(0, 20);
    const HistoryDetailsModel details = history_details_model(record, 500'000'000);
    EXPECT_EQ(details.kind, HistoryDetailsKind::Raw);
    EXPECT_EQ(details.raw, *record.response_data + "\n\n--- Response truncated (500000000 bytes total) ---");
    EXPECT_TRUE(details.headers.empty());
}

}  // namespace
}  // namespace brimlet
