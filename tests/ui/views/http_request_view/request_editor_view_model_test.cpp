/*
 * Checks the functions that turn request state into what the editor shows: labels, highlighter
 * languages, the URL bar, the credentials warning and the script buttons. They are called directly
 * with a tab's fields or plain values and return values to compare, so no drawing is involved.
 * Tests that need another state set the tab's fields by hand and ask for the model again, as a
 * model is computed from the arguments of its call.
 */
#include <gtest/gtest.h>

#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet {
namespace {

TEST(RequestEditorViewModel, LabelsInPickerOrder) {
    std::vector<std::string_view> tabs;
    // Walking the list and collecting labels checks the order of the picker and the wording in one
    // comparison; a new entry in the list must be added here too.
    for (RequestTab tab : all_request_tabs) tabs.push_back(request_tab_label(tab));
    EXPECT_EQ(tabs, (std::vector<std::string_view>{"Body", "Headers", "Params", "Authorization", "Scripts",
                                                   "Settings"}));
    std::vector<std::string_view> modes;
    for (BodyMode mode : all_body_modes) modes.push_back(body_mode_label(mode));
    EXPECT_EQ(modes, (std::vector<std::string_view>{"Text", "Multipart/Form-Data", "Form URL-Encoded", "Binary File"}));
    std::vector<std::string_view> types;
    for (RawBodyType type : all_raw_body_types) types.push_back(raw_body_type_label(type));
    EXPECT_EQ(types, (std::vector<std::string_view>{"JSON", "Text", "HTML", "XML"}));
    // The multipart kinds and script tabs are checked one by one, since no order is being tested
    // for them.
    EXPECT_EQ(multipart_kind_label(MultipartKind::Text), "Text");
    EXPECT_EQ(multipart_kind_label(MultipartKind::File), "File");
    EXPECT_EQ(script_tab_label(ScriptTab::PreRequest), "Pre-request");
    EXPECT_EQ(script_tab_label(ScriptTab::PostResponse), "Post-response");
}

TEST(RequestEditorViewModel, HighlighterLanguages) {
    EXPECT_EQ(raw_body_type_language(RawBodyType::Json), highlight::Language::Json);
    EXPECT_EQ(raw_body_type_language(RawBodyType::Text), highlight::Language::Text);
    EXPECT_EQ(raw_body_type_language(RawBodyType::Html), highlight::Language::Html);
    EXPECT_EQ(raw_body_type_language(RawBodyType::Xml), highlight::Language::Xml);
    // A curl snippet is a command line, so it is coloured as shell; the other snippet languages
    // map to their own.
    EXPECT_EQ(snippet_language_highlight(SnippetLanguage::Curl), highlight::Language::Sh);
    EXPECT_EQ(snippet_language_highlight(SnippetLanguage::Python), highlight::Language::Python);
    EXPECT_EQ(snippet_language_highlight(SnippetLanguage::JavaScript), highlight::Language::JavaScript);
    EXPECT_EQ(snippet_language_highlight(SnippetLanguage::Rust), highlight::Language::Rust);
}

TEST(RequestEditorViewModel, SendButtonFollowsTheStatus) {
    HttpRequestView tab = new_http_tab(1);
    UrlBarModel idle = url_bar_model(tab.document, tab.response_pane.status);
    EXPECT_EQ(idle.send_button, (GlyphLabel{"send", " Send"}));
    // The button's model carries the message to send along with its label, so label and action
    // change together with the status.
    EXPECT_EQ(idle.send_message, HttpRequestMessage(http_msg::Send{}));
    EXPECT_EQ(idle.code_button, (GlyphLabel{"code", " Code"}));

    tab.response_pane.status = request_status::Sending{};
    UrlBarModel sending = url_bar_model(tab.document, tab.response_pane.status);
    EXPECT_EQ(sending.send_button, (GlyphLabel{"x", " Cancel"}));
    EXPECT_EQ(sending.send_message, HttpRequestMessage(http_msg::Cancel{}));

    // A finished request and a failed one both allow sending again, so only Sending turns the
    // button into Cancel.
    for (RequestStatus status : {RequestStatus(request_status::Done{}), RequestStatus(request_status::Error{"x"})}) {
        tab.response_pane.status = status;
        EXPECT_EQ(url_bar_model(tab.document, tab.response_pane.status).send_button.label, " Send");
    }
}

TEST(RequestEditorViewModel, CustomMethodIsShownButNotListed) {
    HttpRequestView tab = new_http_tab(1);
    tab.document.method = "TRACE";
    UrlBarModel model = url_bar_model(tab.document, tab.response_pane.status);
    // TRACE is not one of the seven listed methods. It is still shown as the selected one, and the
    // list does not grow to hold it.
    EXPECT_EQ(model.selected_method, "TRACE");
    EXPECT_EQ(model.method_options,
              (std::vector<std::string>{"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"}));
}

TEST(RequestEditorViewModel, PlaintextCredentialsWarning) {
    const Auth bearer = auth::BearerToken{"t"};
    struct Case {
        std::string url;
        Auth auth;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"http://example.com", bearer, true},
        {"http://", auth::Basic{"u", "p"}, true},
        {"http://example.com", auth::None{}, false},
        {"https://example.com", bearer, false},
        {"HTTP://example.com", bearer, false},
        {" http://example.com", bearer, false},
        {"http:/", bearer, false},
        {"", bearer, false},
    };
    for (const Case& c : cases) EXPECT_EQ(shows_plaintext_credentials_warning(c.url, c.auth), c.shown) << c.url;
}

TEST(RequestEditorViewModel, PrimaryScriptButtonFollowsTheScriptTab) {
    HttpRequestView tab = new_http_tab(1);
    // A new tab starts on the pre-request script, so exactly one of the two buttons is the primary
    // one before anything is selected.
    EXPECT_TRUE(script_button_is_primary(tab.script_tab, ScriptTab::PreRequest));
    EXPECT_FALSE(script_button_is_primary(tab.script_tab, ScriptTab::PostResponse));
    tab.script_tab = ScriptTab::PostResponse;
    EXPECT_TRUE(script_button_is_primary(tab.script_tab, ScriptTab::PostResponse));
}

}  // namespace
}  // namespace brimlet
