/*
 * Checks the conversions between the document a tab edits, the HttpRequest that is sent and the
 * saved form kept in a collection. Tabs are mostly filled by sending messages to
 * request_view_update, as typing would do, then turned into a request by build_http_request and
 * back by document_from_request or document_from_saved_request. Most comparisons are made on the
 * built requests, so two documents count as equal when they send the same thing; auth and body
 * mode are compared on their own where the editor must show them again.
 */
#include <functional>

#include <gtest/gtest.h>

#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"

namespace brimlet {
namespace {

// Builds the request or records a failure. EXPECT is used because ASSERT cannot return from a
// function with a result; the empty HttpRequest returned on failure lets the caller go on
// comparing without dereferencing a missing value.
HttpRequest built(const RequestDocument& document) {
    auto request = build_http_request(document);
    EXPECT_TRUE(request);
    return request ? *request : HttpRequest{};
}

// A document goes out as a request, the request comes back as a document, and that document sends the very same
// request: what history keeps opens as what was sent.
TEST(RequestConversions, ADocumentRoundTripsThroughTheRequestItSends) {
    // One way to fill a tab. The edit gets a fresh tab each time, so no case depends on another,
    // and the name is printed when a comparison fails.
    struct Case {
        std::string name;
        std::function<void(HttpRequestView&)> edit;
    };
    const std::vector<Case> cases{
        {"a new tab", [](HttpRequestView&) {}},
        {"query rows and headers",
         [](HttpRequestView& tab) {
             // The plus sign and the fragment are the delicate parts: the query is read into rows,
             // yet the reopened document must send the same URL.
             request_view_update(tab, document_msg::UrlChanged{"https://h.test/items?page=2&q=a+b#top"});
             request_view_update(tab, document_msg::HeadersTable{kv_msg::KeyChanged{0, "X-Trace"}});
             request_view_update(tab, document_msg::HeadersTable{kv_msg::ValueChanged{0, "7"}});
             // A method outside the picker's list, in lower case, has to come back as the same
             // method.
             request_view_update(tab, document_msg::MethodSelected{"purge"});
         }},
        {"a JSON body",
         [](HttpRequestView& tab) {
             request_view_update(tab, document_msg::MethodSelected{"POST"});
             // A new tab's body is empty, so an edit that names just its inserted text yields
             // exactly that text as the body.
             request_view_update(tab, body_msg::BodyEditorAction{editor_action::Edit{.inserted = "{\"a\": 1}"}});
         }},
        {"an XML body with a type of its own",
         [](HttpRequestView& tab) {
             // The header typed by hand says application/atom+xml while the body kind is Xml.
             // Equal requests mean that the reopened document neither replaces the typed header
             // nor adds a second one.
             request_view_update(tab, body_msg::RawBodyTypeSelected{RawBodyType::Xml});
             request_view_update(tab, body_msg::BodyEditorAction{editor_action::Edit{.inserted = "<a/>"}});
             request_view_update(tab, document_msg::HeadersTable{kv_msg::KeyChanged{0, "Content-Type"}});
             request_view_update(tab,
                                 document_msg::HeadersTable{kv_msg::ValueChanged{0, "application/atom+xml"}});
         }},
        {"a form",
         [](HttpRequestView& tab) {
             request_view_update(tab, body_msg::BodyModeSelected{BodyMode::FormUrlEncoded});
             request_view_update(tab, body_msg::FormKeyChanged{0, "name"});
             // The space and the ampersand must be escaped in the body; a bare ampersand would
             // split the value into two pairs when the form is read back.
             request_view_update(tab, body_msg::FormValueChanged{0, "Ann & Bob"});
         }},
        {"multipart text and file",
         [](HttpRequestView& tab) {
             request_view_update(tab, body_msg::BodyModeSelected{BodyMode::Multipart});
             request_view_update(tab, body_msg::MultipartNameChanged{0, "note"});
             request_view_update(tab, body_msg::MultipartValueChanged{0, "hi"});
             // The added row gets id 1, since a new tab already holds row 0. The messages after it
             // name that id and leave the text row alone.
             request_view_update(tab, body_msg::AddMultipartField{});
             request_view_update(tab, body_msg::MultipartKindSelected{1, MultipartKind::File});
             request_view_update(tab, body_msg::MultipartNameChanged{1, "photo"});
             request_view_update(tab, body_msg::MultipartFilePicked{1, "/tmp/photo.png"});
         }},
        {"a file part with a type of its own",
         [](HttpRequestView& tab) {
             // A curl command put in the URL field is imported as a whole request. The first file
             // part names its type and the second does not, so both forms have to survive.
             request_view_update(
                 tab, document_msg::UrlChanged{"curl -F 'f=@/tmp/t.bin;type=text/csv' -F 'g=@/tmp/g.png' https://h.test/"});
         }},
        {"a binary file body",
         [](HttpRequestView& tab) {
             request_view_update(tab, document_msg::MethodSelected{"PUT"});
             request_view_update(tab, body_msg::BodyModeSelected{BodyMode::Binary});
             request_view_update(tab, body_msg::BinaryFileChanged{"/tmp/upload.bin"});
         }},
        {"bearer", [](HttpRequestView& tab) { tab.document.auth = auth::BearerToken{"tok"}; }},
        {"basic",
         [](HttpRequestView& tab) {
             tab.document.auth = auth::Basic{"ann", "pw"};
         }},
        {"API key header",
         [](HttpRequestView& tab) {
             tab.document.auth = auth::ApiKey{"X-Key", "k", ApiKeyLocation::Header};
         }},
        {"API key in the query",
         [](HttpRequestView& tab) {
             request_view_update(tab, document_msg::UrlChanged{"https://h.test/p?a=1#f"});
             // The name has a space and the value an ampersand, next to an existing parameter and
             // a fragment. As the auth is compared too, the key must be recognised again as an API
             // key and not be left behind as an ordinary parameter.
             tab.document.auth = auth::ApiKey{"api key", "a&b", ApiKeyLocation::Query};
         }},
        {"OAuth 2.0 token and settings",
         [](HttpRequestView& tab) {
             OAuth2Config config = default_oauth2_config();
             config.access_token = "at";
             tab.document.auth = auth::OAuth2{config};
             // The timeout and the certificate setting are not part of the auth, but they belong
             // to the request and must travel with it.
             request_view_update(tab, settings_msg::TimeoutChanged{"9"});
             request_view_update(tab, settings_msg::VerifySslToggled{false});
         }},
    };
    for (const auto& c : cases) {
        HttpRequestView tab = new_http_tab(1);
        c.edit(tab);
        const HttpRequest sent = built(tab.document);
        // The new document is made from the request alone, so whatever it should show again has to
        // be carried by the request.
        const RequestDocument opened = document_from_request(sent);
        EXPECT_EQ(built(opened), sent) << c.name;
        // Equal requests do not prove equal editors: a bearer token could come back as a plain
        // header and send the same bytes. Auth and body mode are therefore checked separately.
        EXPECT_EQ(opened.auth, tab.document.auth) << c.name;
        EXPECT_EQ(opened.body.body_mode, tab.document.body.body_mode) << c.name;
    }
}

// A file part's given type and a binary file body are sent, saved to a collection and opened again as they were.
TEST(RequestConversions, FileTypesAndFileBodiesAreSentAndSaved) {
    HttpRequestView typed = new_http_tab(1);
    request_view_update(
        typed, document_msg::UrlChanged{"curl -F 'f=@/tmp/t.bin;type=text/csv' -F 'g=@/tmp/g.png' https://h.test/"});
    const HttpRequest form = built(typed.document);
    ASSERT_EQ(form.multipart_fields.size(), 2u);
    // The third member is the type given in the command. For the second file below it is left at
    // its default, because that part names none.
    EXPECT_EQ(form.multipart_fields[0].value,
              MultipartValue(multipart_value::File{"/tmp/t.bin", std::nullopt, std::string("text/csv")}));
    EXPECT_EQ(form.multipart_fields[1].value, MultipartValue(multipart_value::File{"/tmp/g.png", std::nullopt}));

    HttpRequestView binary = new_http_tab(1);
    request_view_update(binary, body_msg::BodyModeSelected{BodyMode::Binary});
    request_view_update(binary, body_msg::BinaryFileChanged{"/tmp/upload.bin"});
    const HttpRequest file_body = built(binary.document);
    // The path goes into body_file and body stays unset, so the path is not mistaken for text to
    // send.
    EXPECT_EQ(file_body.body_file, "/tmp/upload.bin");
    EXPECT_FALSE(file_body.body);

    // Pointers let one loop visit both tabs without copying them.
    for (const HttpRequestView* tab : {&typed, &binary}) {
        auto saved = saved_request_from_document(tab->document, 1, std::nullopt);
        ASSERT_TRUE(saved);
        EXPECT_EQ(built(document_from_saved_request(*saved)), built(tab->document));
    }
    // In the saved form the path is stored in the body text itself, and the Binary body type is
    // what tells it apart from text that should be sent as it stands.
    EXPECT_EQ(saved_request_from_document(binary.document, 1, std::nullopt)->body_type, BodyType::Binary);
    EXPECT_EQ(saved_request_from_document(binary.document, 1, std::nullopt)->body, "/tmp/upload.bin");

    // Back to a text part, the row forgets the type it was given.
    request_view_update(typed, body_msg::MultipartKindSelected{0, MultipartKind::Text});
    request_view_update(typed, body_msg::MultipartKindSelected{0, MultipartKind::File});
    EXPECT_EQ(typed.document.body.multipart_rows[0].content_type, std::nullopt);
}

TEST(RequestConversions, AnOpenedRequestShowsItsKindsAgain) {
    HttpRequest request;
    request.method = parse_http_method("POST");
    request.url = "https://h.test/p?x=1";
    request.headers = {{"Accept", "*/*"}, {"Content-Type", "application/json"}};
    request.body = "[1]";
    RequestDocument opened = document_from_request(request);
    EXPECT_EQ(opened.method, "POST");
    EXPECT_EQ(opened.body.raw_body_type, RawBodyType::Json);
    EXPECT_EQ(opened.body.body_editor.text, "[1]");
    // Two headers went in and one row comes out: application/json is now held as the raw body type
    // Json, which leaves Accept as the only row.
    ASSERT_EQ(opened.headers.rows.size(), 1u);
    EXPECT_EQ(opened.headers.rows[0].key, "Accept");
    ASSERT_EQ(opened.params.rows.size(), 1u);
    EXPECT_EQ(opened.params.rows[0].key, "x");

    // A form body the rows would write otherwise stays the exact text it was.
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = "a=b+c";
    opened = document_from_request(request);
    // Read as a form, a=b+c is the pair a and "b c". The text mode keeps the plus sign as it was,
    // and the Content-Type stays among the headers, so the request still goes out as a form.
    EXPECT_EQ(opened.body.body_mode, BodyMode::Text);
    EXPECT_EQ(built(opened).body, request.body);
    EXPECT_EQ(built(opened).headers, request.headers);
}

// A saved request opens as the document it was saved from: its rows, its body kind with a form's pairs as form
// rows, and its auth from the JSON form or the older plain text read by the auth type.
TEST(RequestConversions, ASavedRequestOpensAsItsDocument) {
    NewSavedRequest saved;
    // The method is shown as it was saved, lower case included.
    saved.method = "post";
    saved.url = "https://h.test/login?next=a";
    saved.headers = {{"X-A", "1"}, {"X-B", "2"}};
    saved.params = {{"next", "a"}};
    saved.body = "user=ann&pass=a%26b";
    saved.body_type = BodyType::FormUrlEncoded;
    // Scripts made of blanks alone open as an empty JSON list, as the editor text "[]" checked
    // below shows.
    saved.scripts = "   ";
    RequestDocument opened = document_from_saved_request(saved);
    EXPECT_EQ(opened.method, "post");
    EXPECT_EQ(opened.url, saved.url);
    EXPECT_EQ(opened.headers.rows.size(), 2u);
    // The two rows take ids 0 and 1, so a row added later gets 2.
    EXPECT_EQ(opened.headers.next_id, 2u);
    EXPECT_EQ(opened.body.body_mode, BodyMode::FormUrlEncoded);
    ASSERT_EQ(opened.body.form_rows.size(), 2u);
    // The saved text pass=a%26b is decoded for the row as a&b, and building the request encodes it
    // again to the same saved body.
    EXPECT_EQ(opened.body.form_rows[1].value, "a&b");
    EXPECT_EQ(built(opened).body, saved.body);
    EXPECT_EQ(opened.scripts.pre_request_editor.text, "[]");
    EXPECT_EQ(opened.auth, Auth(auth::None{}));

    struct Case {
        AuthKind kind;
        std::string data;
        Auth auth;
    };
    // Basic splits at the first colon, so "ann:pa:ss" gives the user ann and the password pa:ss,
    // while text without a colon gives no auth. An API key goes to the query only for a third
    // piece spelled exactly "query". Valid JSON decides the kind by itself, whatever auth type is
    // stored, and broken JSON is read as plain text.
    const std::vector<Case> cases{
        {AuthKind::Basic, "ann:pa:ss", auth::Basic{"ann", "pa:ss"}},
        {AuthKind::Basic, "no colon", auth::None{}},
        {AuthKind::Digest, "d:p", auth::Digest{"d", "p"}},
        {AuthKind::Bearer, "tok", auth::BearerToken{"tok"}},
        {AuthKind::ApiKey, "K:V", auth::ApiKey{"K", "V", ApiKeyLocation::Header}},
        {AuthKind::ApiKey, "K:V:query", auth::ApiKey{"K", "V", ApiKeyLocation::Query}},
        {AuthKind::ApiKey, "K:V:QUERY", auth::ApiKey{"K", "V", ApiKeyLocation::Header}},
        {AuthKind::None, "x:y", auth::None{}},
        {AuthKind::Basic, R"({"BearerToken": "json wins"})", auth::BearerToken{"json wins"}},
        {AuthKind::Basic, "{not json", auth::None{}},
    };
    // The same saved request serves every case; only its two auth fields change.
    for (const Case& c : cases) {
        saved.auth_type = c.kind;
        saved.auth_data = c.data;
        EXPECT_EQ(document_from_saved_request(saved).auth, c.auth) << c.data;
    }
    // Plain text stored under OAuth2 is taken as the access token. This case stands apart from the
    // table because only the token is compared, not the rest of the config.
    saved.auth_type = AuthKind::OAuth2;
    saved.auth_data = "access";
    const Auth oauth2 = document_from_saved_request(saved).auth;
    ASSERT_TRUE(std::holds_alternative<auth::OAuth2>(oauth2));
    EXPECT_EQ(std::get<auth::OAuth2>(oauth2).config.access_token, "access");
}

}  // namespace
}  // namespace brimlet
