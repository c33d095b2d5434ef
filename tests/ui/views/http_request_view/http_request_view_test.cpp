/*
 * Checks the values a fresh tab starts with and two small edits made without any interface
 * running. Each test builds its own data, a tab from new_http_tab or a plain vector of rows,
 * changes it in place through remove_row_by_id or a message to request_view_update, and reads the
 * fields back.
 */
#include <gtest/gtest.h>

#include "ui/views/http_request_view/request_view_update.hpp"

namespace brimlet {
namespace {

TEST(HttpTab, NewTabDefaults) {
    HttpRequestView tab = new_http_tab(1);
    EXPECT_EQ(tab.document.method, "GET");
    EXPECT_TRUE(tab.document.url.starts_with("https://"));
    EXPECT_TRUE(tab.document.url.ends_with("/todos/1"));
    EXPECT_EQ(tab.document.headers, new_key_value_table("Add Header"));
    EXPECT_EQ(tab.document.params, new_key_value_table("Add Param"));
    // The one starting row holds id 0, which is why the next id to give out is 1. The form rows
    // below follow the same numbering.
    EXPECT_EQ(tab.document.body.multipart_rows, (std::vector<MultipartRow>{{"", "", 0, MultipartKind::Text}}));
    EXPECT_EQ(tab.document.body.next_multipart_id, 1u);
    EXPECT_EQ(tab.document.body.form_rows, (std::vector<KeyValueRow>{{"", "", 0, false}}));
    EXPECT_EQ(tab.document.body.next_form_id, 1u);
    EXPECT_EQ(tab.document.auth, Auth(auth::None{}));
    EXPECT_EQ(tab.document.request_config, request_config_default());
    EXPECT_EQ(tab.response_pane.status, RequestStatus(request_status::Idle{}));
    EXPECT_EQ(tab.document.body.body_mode, BodyMode::Text);
    EXPECT_EQ(tab.document.body.raw_body_type, RawBodyType::Json);
    EXPECT_EQ(tab.request_tab, RequestTab::Body);
    EXPECT_EQ(tab.response_pane.response_tab, ResponseTab::Body);
    EXPECT_EQ(tab.highlight_theme, HighlightTheme::SolarizedDark);
    EXPECT_EQ(highlight_theme_name(tab.highlight_theme), "Solarized Dark");
    EXPECT_FALSE(tab.response_pane.response || tab.abort_handle || tab.response_pane.response_status);
    EXPECT_FALSE(tab.response_pane.search.search_open || tab.show_code || tab.response_pane.show_image || tab.response_pane.wrap_response);
    EXPECT_TRUE(tab.document.body.body_editor.text.empty() && tab.document.scripts.pre_request_editor.text.empty());
}

TEST(HttpTab, RemoveRowByIdRemovesEverySharedIdOnly) {
    std::vector<MultipartRow> rows{{"a", "", 1, MultipartKind::Text},
                                   {"b", "", 2, MultipartKind::File},
                                   {"c", "", 1, MultipartKind::Text}};
    // An id that no row has, here 9, is no error and leaves all three rows in place.
    remove_row_by_id(rows, 9);
    EXPECT_EQ(rows.size(), 3u);
    // Removal does not stop at the first match: the first and third rows both carry id 1, so three
    // rows become one.
    remove_row_by_id(rows, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "b");
}

TEST(HttpTab, ToggleSearchClosingClearsTheSearch) {
    HttpRequestView tab = new_http_tab(1);
    request_view_update(tab, search_msg::ToggleSearch{});
    EXPECT_TRUE(tab.response_pane.search.search_open);
    tab.response_pane.search.search_text = "id";
    tab.response_pane.search.search_matches = {1, 5};
    // A position other than 0, with text and matches beside it, gives the closing toggle something
    // to reset.
    tab.response_pane.search.current_match = 1;
    request_view_update(tab, search_msg::ToggleSearch{});
    EXPECT_FALSE(tab.response_pane.search.search_open);
    EXPECT_TRUE(tab.response_pane.search.search_text.empty());
    EXPECT_TRUE(tab.response_pane.search.search_matches.empty());
    EXPECT_EQ(tab.response_pane.search.current_match, 0u);
}

}  // namespace
}  // namespace brimlet
