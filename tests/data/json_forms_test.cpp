/*
 * Pins the JSON forms of requests, responses, settings and auth down to the exact text, including
 * the wording and column of read errors. The `full_` builders fill values with members that differ
 * from the defaults; the round-trip tests write these and read them back, the written-form tests
 * compare texts, and the reading tests feed in handmade objects and arrays. `error_of` turns a
 * result into a message that can be compared. `default_config_text` serves both as expected output
 * and as a piece of many inputs, so a changed default or member order reaches several tests at
 * once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/json_forms.hpp"
#include "data/json_records.hpp"

namespace brimlet {
namespace {

// The members stand in the order in which the writer gives them, because this text is compared
// character by character and also read back as the default settings.
const std::string default_config_text =
    R"({"timeout":{"secs":30,"nanos":0},"max_redirects":10,"redirect_policy":"Follow","retry":{"max_retries":0,"backoff_ms":1000},"proxy_url":null,"proxy":null,"tls":{"ca_cert_path":null,"client_cert_path":null,"client_key_path":null,"verify_ssl":true},"user_agent":"Brimlet/0.3.0","cookie_store":true})";

// Gives the message with its position. An error of another kind becomes a marked text instead, so
// the comparison fails and still shows what came back.
std::string message_of(const AppError& error) {
    const auto* json_error = std::get_if<app_error::JsonError>(&error.kind);
    if (!json_error) return "<not a JSON error: " + app_error_display(error) + ">";
    return json_error_text(*json_error->error);
}

// A success gives a text that matches no expected message, so a test that expects an error also
// fails when the read goes through.
template <class T>
std::string error_of(const Result<T>& result) {
    if (result) return "<no error>";
    return message_of(result.error());
}

// Each of the 20 members differs from `default_oauth2_config`, so one that is lost in writing or
// reading shows up as a difference. A new member needs a non-default value here for the same
// reason.
OAuth2Config full_oauth2_config() {
    OAuth2Config config;
    config.grant_type = GrantType::DeviceCode;
    config.auth_url = "https://auth.example/authorize";
    config.token_url = "https://auth.example/token";
    config.device_auth_url = "https://auth.example/device";
    config.client_id = "client";
    config.client_secret = "secret";
    config.scopes = "read write";
    config.redirect_uri = "http://127.0.0.1/callback";
    config.pkce_enabled = true;
    config.pkce_verifier = "verifier";
    config.access_token = "access";
    config.refresh_token = "refresh";
    config.token_expiry = "2030-01-02T03:04:05Z";
    config.device_code = "device";
    config.user_code = "USER-CODE";
    config.verification_uri = "https://auth.example/verify";
    config.device_code_expires_in = 600;
    config.device_code_interval = 5;
    config.status = oauth2_status::Success{"Token received"};
    config.auto_polling = true;
    return config;
}

// The values are picked to expose losses: a lower-case method that has to stay custom, a header
// name that occurs twice, and one multipart field for each of text, file with a name and file
// without.
HttpRequest full_request() {
    HttpRequest request;
    request.method = parse_http_method("purge");
    request.url = "https://example.com/a?b=c";
    request.headers = {{"Accept", "*/*"}, {"X-Twice", "1"}, {"X-Twice", "2"}};
    request.body = "{\"k\":\"v\"}";
    request.config.timeout = Duration{5, 250'000'000};
    request.config.redirect_policy = redirect_policy::Limited{3};
    request.config.retry = RetryConfig{2, 250};
    request.config.proxy_url = "http://proxy:3128";
    request.config.proxy = ProxyConfig{"http://proxy:8080", ProxyAuth{"user", "pass"}};
    request.config.tls = TlsConfig{"/ca.pem", "/cert.pem", "/key.pem", false};
    // An empty user agent has to stay empty and must not turn into the default one when read back.
    request.config.user_agent = "";
    request.config.cookie_store = false;
    request.multipart_fields = {MultipartField{"text", multipart_value::Text{"hello"}},
                                MultipartField{"file", multipart_value::File{"/tmp/a.bin", "a.bin"}},
                                MultipartField{"bare", multipart_value::File{"/tmp/b.bin", std::nullopt}}};
    request.auth = auth::ApiKey{"X-Key", "k", ApiKeyLocation::Query};
    return request;
}

HttpResponse full_response() {
    HttpResponse response;
    response.url = "https://example.com/";
    response.method = HttpMethod{HttpMethodKind::POST, {}};
    response.status = 201;
    response.headers = {{"content-type", "application/octet-stream"}};
    // The length is given because the bytes start with a zero, at which a plain C string would
    // end.
    response.body = std::string("\0\1\2", 3);
    response.body_encoding = BodyEncoding::Base64;
    // Whole milliseconds, since the response form stores no finer part and the round trip would
    // otherwise not come back equal.
    response.duration = Duration::from_millis(1234);
    response.size = 3;
    response.redirect_chain = {"https://example.com/old", "https://example.com/older"};
    return response;
}

// ---- round trips ----

TEST(JsonForms, RequestsRoundTrip) {
    HttpRequest bare;
    bare.url = "http://localhost/";
    std::vector<HttpRequest> requests{bare, full_request()};
    // The full request already carries an API key. OAuth2 is left out here because the request
    // form empties its secrets, so such a request would not come back equal.
    for (Auth auth : {Auth{auth::None{}}, Auth{auth::BearerToken{"tok"}}, Auth{auth::Basic{"u", "p"}},
                      Auth{auth::Digest{"u", "p"}}}) {
        HttpRequest request = full_request();
        request.auth = auth;
        requests.push_back(request);
    }
    for (const HttpRequest& request : requests) {
        std::string text = serialize_http_request(request);
        auto back = deserialize_http_request(text);
        ASSERT_TRUE(back) << text << ": " << error_of(back);
        EXPECT_EQ(*back, request) << text;
        // Writing the value that was read has to give the same text again, which also holds the
        // writer to one fixed form.
        EXPECT_EQ(serialize_http_request(*back), text);
    }
}

// Covers a response with nothing set, whose empty texts and lists have to be read back, and one
// with a binary body that passes through Base64 in both directions.
TEST(JsonForms, ResponsesRoundTrip) {
    HttpResponse bare;
    for (const HttpResponse& response : {bare, full_response()}) {
        std::string text = serialize_http_response(response);
        auto back = deserialize_http_response(text);
        ASSERT_TRUE(back) << text << ": " << error_of(back);
        EXPECT_EQ(*back, response) << text;
    }
}

// `json::to_compact` keeps the OAuth2 secrets, unlike `auth_to_storage_json`, so the full
// configuration comes back whole here.
TEST(JsonForms, AuthVariantsRoundTrip) {
    // The three OAuth2 values together cover a status with a text, one without content, and grant
    // types other than the default.
    OAuth2Config error_status = default_oauth2_config();
    error_status.status = oauth2_status::Error{"denied"};
    OAuth2Config awaiting = default_oauth2_config();
    awaiting.status = oauth2_status::AwaitingAuthorization{};
    awaiting.grant_type = GrantType::Implicit;
    for (const Auth& auth : {Auth{auth::None{}}, Auth{auth::BearerToken{"t\"ok"}}, Auth{auth::Basic{"u", "p"}},
                             Auth{auth::ApiKey{"k", "v", ApiKeyLocation::Header}}, Auth{auth::Digest{"u", ""}},
                             Auth{auth::OAuth2{full_oauth2_config()}}, Auth{auth::OAuth2{error_status}},
                             Auth{auth::OAuth2{awaiting}}}) {
        std::string text = json::to_compact(auth);
        auto back = deserialize_auth(text);
        ASSERT_TRUE(back) << text << ": " << error_of(back);
        EXPECT_EQ(*back, auth) << text;
    }
}

// ---- written forms ----

TEST(JsonForms, DefaultSettingsAreWrittenExactly) {
    HttpRequest request;
    request.url = "u";
    // Unset members are still written: body and auth as null, the lists as empty arrays. The
    // exception is the body file, whose key is absent when it is not set.
    EXPECT_EQ(serialize_http_request(request), R"({"method":"GET","url":"u","headers":[],"body":null,"config":)" +
                                                   default_config_text + R"(,"multipart_fields":[],"auth":null})");
    auto config = json::read<RequestConfig>(default_config_text);
    ASSERT_TRUE(config);
    EXPECT_EQ(*config, request_config_default());
}

TEST(JsonForms, FullRequestIsWrittenInDeclarationOrder) {
    HttpRequest request = full_request();
    request.method = parse_http_method("POST");
    // Drops the third field, the file without a name, so the expected text holds one text field
    // and one file field.
    request.multipart_fields.resize(2);
    EXPECT_EQ(
        serialize_http_request(request),
        R"({"method":"POST","url":"https://example.com/a?b=c","headers":[["Accept","*/*"],["X-Twice","1"],["X-Twice","2"]],)"
        R"("body":"{\"k\":\"v\"}","config":{"timeout":{"secs":5,"nanos":250000000},"max_redirects":10,)"
        R"("redirect_policy":{"Limited":3},"retry":{"max_retries":2,"backoff_ms":250},"proxy_url":"http://proxy:3128",)"
        R"("proxy":{"url":"http://proxy:8080","auth":{"username":"user","password":"pass"}},)"
        R"("tls":{"ca_cert_path":"/ca.pem","client_cert_path":"/cert.pem","client_key_path":"/key.pem","verify_ssl":false},)"
        R"("user_agent":"","cookie_store":false},"multipart_fields":[{"name":"text","value":{"Text":"hello"}},)"
        R"({"name":"file","value":{"File":{"path":"/tmp/a.bin","filename":"a.bin"}}}],)"
        R"("auth":{"ApiKey":{"key":"X-Key","value":"k","location":"Query"}}})");
}

// Bytes 00 01 02 split into the 6-bit groups 0, 0, 4 and 2, which are the Base64 letters AAEC. The
// duration is written as one number of milliseconds, unlike the timeout of a request, which is an
// object of seconds and nanoseconds.
TEST(JsonForms, ResponseIsWrittenWithMillisecondDuration) {
    EXPECT_EQ(serialize_http_response(full_response()),
              R"({"url":"https://example.com/","method":"POST","status":201,)"
              R"("headers":[["content-type","application/octet-stream"]],"body":"AAEC","body_encoding":"Base64",)"
              R"("duration":1234,"size":3,"redirect_chain":["https://example.com/old","https://example.com/older"]})");
    HttpResponse response;
    // One nanosecond short of a millisecond is written as 0: the part below a millisecond is cut
    // off, not rounded.
    response.duration = Duration{0, 999'999};
    EXPECT_NE(serialize_http_response(response).find(R"("duration":0,)"), std::string::npos);
    auto back = deserialize_http_response(serialize_http_response(full_response()));
    ASSERT_TRUE(back);
    // 1234 milliseconds are read as 1 second and 234 milliseconds, which is 234,000,000
    // nanoseconds.
    EXPECT_EQ(back->duration, (Duration{1, 234'000'000}));
}

TEST(JsonForms, TextsEscapeOnlyQuotesBackslashesAndControlCharacters) {
    HttpRequest request;
    // The 17 bytes are eight characters from the quote to the tab, the control bytes 01 and 1F,
    // the delete character 7F, a blank, and é and € as two and three UTF-8 bytes.
    request.url = std::string("\"\\/\b\f\n\r\t\x01\x1f\x7f \xc3\xa9\xe2\x82\xac", 17);
    std::string text = serialize_http_request(request);
    // The slash, the delete character and the non-ASCII bytes stay as they are. The expected text
    // is joined from a raw and an ordinary literal because a raw one does not interpret `\x7f`.
    EXPECT_NE(text.find(R"("url":"\"\\/\b\f\n\r\t\u0001\u001f)" "\x7f \xc3\xa9\xe2\x82\xac\""), std::string::npos)
        << text;
    auto back = deserialize_http_request(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->url, request.url);
}

TEST(JsonForms, InvalidUtf8IsWrittenAsReplacementCharacter) {
    HttpResponse response;
    // The byte FF is not valid in UTF-8 and comes out as EF BF BD, the replacement character
    // U+FFFD. The literal is split because a hex escape would take the following b as another
    // digit.
    response.body = "a\xff" "b";
    std::string text = serialize_http_response(response);
    EXPECT_NE(text.find("\"body\":\"a\xef\xbf\xbd" "b\""), std::string::npos) << text;
}

// ---- reading ----

TEST(JsonForms, RequestReadingEdgeCases) {
    const std::string config = default_config_text;
    // An object may leave out body and auth, and the unknown member `params` is skipped together
    // with its value.
    auto without_body_and_auth = deserialize_http_request(
        R"({"method":"get","url":"u","headers":[],"config":)" + config + R"(,"multipart_fields":[],"params":[1]})");
    ASSERT_TRUE(without_body_and_auth) << error_of(without_body_and_auth);
    // Methods are case-sensitive: a stored lower-case name is a method of its own, kept as written.
    EXPECT_EQ(without_body_and_auth->method, (HttpMethod{HttpMethodKind::Custom, "get"}));
    EXPECT_FALSE(without_body_and_auth->body);
    EXPECT_FALSE(without_body_and_auth->auth);

    // A missing member is known only once the object closes, so the error stands at the closing
    // brace. Columns count from 1, which makes that column equal to the length of this one-line
    // text.
    std::string no_url = R"({"method":"GET","headers":[],"config":)" + config + R"(,"multipart_fields":[]})";
    EXPECT_EQ(error_of(deserialize_http_request(no_url)),
              "missing field `url` at line 1 column " + std::to_string(no_url.size()));

    // An array gives the members by position, and a request may leave off just the last one, auth.
    // Six values leave auth unset, while a seventh value of "None" sets it to `auth::None`, which
    // is a different state.
    auto six = deserialize_http_request(R"(["GET","u",[],null,)" + config + ",[]]");
    ASSERT_TRUE(six) << error_of(six);
    EXPECT_FALSE(six->auth);
    auto seven = deserialize_http_request(R"(["GET","u",[],"b",)" + config + R"(,[],"None"])");
    ASSERT_TRUE(seven) << error_of(seven);
    EXPECT_EQ(seven->auth, Auth{auth::None{}});
    std::string five = R"(["GET","u",[],null,)" + config + "]";
    EXPECT_EQ(error_of(deserialize_http_request(five)),
              "invalid length 5, expected struct HttpRequest with 7 elements at line 1 column " +
                  std::to_string(five.size()));
    // The body may be missing from an object but not from an array: three values stop at the body
    // with a count of 3.
    EXPECT_EQ(error_of(deserialize_http_request(R"(["GET","u",[]])")),
              "invalid length 3, expected struct HttpRequest with 7 elements at line 1 column 14");
    // The second name ends at column 34, and the error comes there, before its value is read. The
    // first value being null does not make the repeat acceptable, and the missing url is not
    // reached.
    std::string duplicate = R"({"method":"GET","body":null,"body":"x"})";
    EXPECT_EQ(error_of(deserialize_http_request(duplicate)), "duplicate field `body` at line 1 column 34");
    // The column is that of the closing bracket; the blanks after it do not count.
    EXPECT_EQ(error_of(deserialize_http_request("[]  ")),
              "invalid length 0, expected struct HttpRequest with 7 elements at line 1 column 2");
    EXPECT_EQ(error_of(deserialize_http_request("7")),
              "invalid type: integer `7`, expected struct HttpRequest at line 1 column 1");
}

// Rows written before these members existed read as before, and requests without them are written as before.
TEST(JsonForms, AFilePartsTypeAndABodyFileAreWrittenOnlyWhenThere) {
    HttpRequest request;
    request.url = "u";
    // The third member of `File` is the content type; the second, the file name, stays unset and
    // is written as null.
    request.multipart_fields = {{"f", multipart_value::File{"/p", std::nullopt, std::string("text/csv")}}};
    request.body_file = "/data/body.bin";
    const std::string text = serialize_http_request(request);
    EXPECT_NE(text.find(R"({"File":{"path":"/p","filename":null,"content_type":"text/csv"}})"), std::string::npos) << text;
    // The body file is the last member, after auth, so the text in front of it is the same as for
    // a request without one.
    EXPECT_TRUE(text.ends_with(R"(,"auth":null,"body_file":"/data/body.bin"})")) << text;
    auto back = deserialize_http_request(text);
    ASSERT_TRUE(back) << error_of(back);
    EXPECT_EQ(*back, request);

    // With both members unset, neither key may appear, not even with a null value.
    request.multipart_fields = {{"f", multipart_value::File{"/p", std::nullopt}}};
    request.body_file.reset();
    const std::string plain = serialize_http_request(request);
    EXPECT_EQ(plain.find("content_type"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("body_file"), std::string::npos) << plain;
}

TEST(JsonForms, HeadersAndMultipartValues) {
    // Headers come before the settings, so the columns in the header errors do not depend on the
    // length of `default_config_text`. The text in front of the headers value has 36 characters,
    // which puts its first bracket at column 37.
    auto request_with = [&](const std::string& headers, const std::string& fields) {
        return R"({"method":"GET","url":"u","headers":)" + headers + R"(,"config":)" + default_config_text +
               R"(,"multipart_fields":)" + fields + "}";
    };
    EXPECT_EQ(error_of(deserialize_http_request(request_with(R"([["a"]])", "[]"))),
              "invalid length 1, expected a tuple of size 2 at line 1 column 42");
    // The third value starts at column 47: two brackets, two quoted letters and two commas fill
    // columns 37 to 46. A header is exactly a pair, so the extra value is an error and is not
    // skipped.
    EXPECT_EQ(error_of(deserialize_http_request(request_with(R"([["a","b","c"]])", "[]"))),
              "trailing characters at line 1 column 47");
    EXPECT_EQ(error_of(deserialize_http_request(request_with(R"([["a",1]])", "[]"))),
              "invalid type: integer `1`, expected a string at line 1 column 43");

    // Wraps one value in a complete request, so the multipart value is read through the same path
    // as in stored requests.
    auto fields = [&](const std::string& value) {
        return deserialize_http_request(request_with("[]", R"([{"name":"n","value":)" + value + "}]"));
    };
    // The array form of a file takes the path and then the name; null leaves the name unset. The
    // content type may follow as a third value.
    auto file_array = fields(R"({"File":["/p",null]})");
    ASSERT_TRUE(file_array) << error_of(file_array);
    EXPECT_EQ(file_array->multipart_fields.at(0).value, MultipartValue{(multipart_value::File{"/p", std::nullopt})});
    auto file_without_name = fields(R"({"File":{"path":"/p"}})");
    ASSERT_TRUE(file_without_name) << error_of(file_without_name);
    auto typed_array = fields(R"({"File":["/p",null,"image/png"]})");
    ASSERT_TRUE(typed_array) << error_of(typed_array);
    EXPECT_EQ(typed_array->multipart_fields.at(0).value,
              MultipartValue{(multipart_value::File{"/p", std::nullopt, std::string("image/png")})});

    // These messages are searched for a part instead of compared, because the settings come before
    // the field and their length moves the column.
    auto message = [&](const std::string& value) { return error_of(fields(value)); };
    // A bare string names a variant without content, but both variants need content: Text a single
    // value, File a record. The message tells the two apart as newtype and struct variant.
    EXPECT_NE(message(R"("Text")").find("invalid type: unit variant, expected newtype variant at line 1 column "),
              std::string::npos);
    EXPECT_NE(message(R"("File")").find("invalid type: unit variant, expected struct variant at line 1 column "),
              std::string::npos);
    EXPECT_NE(message(R"({"text":"x"})").find("unknown variant `text`, expected `Text` or `File`"), std::string::npos);
    // An array needs at least the path and the name, although an object may leave out the name.
    // The content type is not counted in the expected 2 elements.
    EXPECT_NE(message(R"({"File":["/p"]})").find(
                  "invalid length 1, expected struct variant MultipartValue::File with 2 elements"),
              std::string::npos);
    EXPECT_NE(message(R"({"File":"/p"})").find(
                  "invalid type: string \"/p\", expected struct variant MultipartValue::File"),
              std::string::npos);
}

TEST(JsonForms, ResponseReadingEdgeCases) {
    // The member `body_encoding` is missing here and defaults to Text.
    auto read = deserialize_http_response(
        R"({"url":"u","method":"GET","status":200,"headers":[],"body":"","duration":1234,"size":0,"redirect_chain":[]})");
    ASSERT_TRUE(read) << error_of(read);
    EXPECT_EQ(read->body_encoding, BodyEncoding::Text);
    EXPECT_EQ(read->duration, (Duration{1, 234'000'000}));

    // A variant without content may be given as an object with a null value as well as by its bare
    // name.
    auto text_object = deserialize_http_response(
        R"({"url":"u","method":"GET","status":200,"headers":[],"body":"","body_encoding":{"Text":null},"duration":0,"size":0,"redirect_chain":[]})");
    ASSERT_TRUE(text_object) << error_of(text_object);

    // 70000 is above 65535, the largest u16. The column is that of the last digit, 40, since the
    // number takes up columns 36 to 40.
    EXPECT_EQ(error_of(deserialize_http_response(
                  R"({"url":"u","method":"GET","status":70000,"headers":[],"body":"","duration":0,"size":0,"redirect_chain":[]})")),
              "invalid value: integer `70000`, expected u16 at line 1 column 40");
    // Variant names are case-sensitive, so `text` is unknown. The error stands at the closing
    // quote of the string.
    EXPECT_EQ(error_of(deserialize_http_response(
                  R"({"url":"u","method":"GET","status":200,"headers":[],"body":"","body_encoding":"text","duration":0,"size":0,"redirect_chain":[]})")),
              "unknown variant `text`, expected `Text` or `Base64` at line 1 column 84");
    // The ninth value, the redirect chain, may not be left off, so eight values are too few.
    EXPECT_EQ(error_of(deserialize_http_response(R"(["u","GET",200,[],"","Text",0,0])")),
              "invalid length 8, expected struct HttpResponse with 9 elements at line 1 column 32");
    auto array = deserialize_http_response(R"(["u","GET",200,[],"","Base64",5,0,["r"]])");
    ASSERT_TRUE(array) << error_of(array);
    EXPECT_EQ(array->redirect_chain, std::vector<std::string>{"r"});
}

TEST(JsonForms, ResponseBytesAreReadFromTheirBase64Text) {
    // The body is decoded while reading, so the value in memory holds the three bytes 0, 1 and 2
    // and not the four letters.
    auto bytes = deserialize_http_response(
        R"({"url":"u","method":"GET","status":200,"headers":[],"body":"AAEC","body_encoding":"Base64","duration":0,"size":3,"redirect_chain":[]})");
    ASSERT_TRUE(bytes) << error_of(bytes);
    EXPECT_EQ(bytes->body, std::string("\0\1\2", 3));
    EXPECT_EQ(bytes->body_encoding, BodyEncoding::Base64);

    // A stored text that is no Base64 stays as it was, as text.
    auto text = deserialize_http_response(
        R"({"url":"u","method":"GET","status":200,"headers":[],"body":"not base64!","body_encoding":"Base64","duration":0,"size":3,"redirect_chain":[]})");
    ASSERT_TRUE(text) << error_of(text);
    EXPECT_EQ(text->body, "not base64!");
    // The encoding has to change along with the body: a body marked Base64 is encoded when
    // written, so these characters would otherwise be encoded on the next write.
    EXPECT_EQ(text->body_encoding, BodyEncoding::Text);
}

// One array that is too short, with the expected message up to but not including the position,
// which the loops work out from the input.
struct ShortArray {
    std::string input;
    std::string message;
};

// The count is the values received: a member that only objects may leave out does not add to it.
TEST(JsonForms, ShortArraysNameTheValuesReceived) {
    // Five of the nine response values, up to the body, and below four of the seven request
    // values, also up to the body. The cases add values to these one step at a time.
    const std::string response_values = R"("u","GET",200,[],"")";
    const std::string request_values = R"("GET","u",[],null)";
    // Fits arrays that are the whole text and stand on one line: the error is at the closing
    // bracket, whose column equals the length.
    auto at_end = [](const std::string& text, const std::string& message) {
        return message + " at line 1 column " + std::to_string(text.size());
    };
    const std::vector<ShortArray> responses = {
        {"[]", "invalid length 0, expected struct HttpResponse with 9 elements"},
        {R"(["u"])", "invalid length 1, expected struct HttpResponse with 9 elements"},
        {"[" + response_values + "]", "invalid length 5, expected struct HttpResponse with 9 elements"},
        {"[" + response_values + R"(,"Text"])", "invalid length 6, expected struct HttpResponse with 9 elements"},
        {"[" + response_values + R"(,"Text",1,2])", "invalid length 8, expected struct HttpResponse with 9 elements"},
    };
    for (const ShortArray& c : responses) {
        EXPECT_EQ(error_of(deserialize_http_response(c.input)), at_end(c.input, c.message)) << c.input;
    }
    const std::vector<ShortArray> requests = {
        {R"(["GET"])", "invalid length 1, expected struct HttpRequest with 7 elements"},
        {"[" + request_values + "]", "invalid length 4, expected struct HttpRequest with 7 elements"},
        {"[" + request_values + "," + default_config_text + "]",
         "invalid length 5, expected struct HttpRequest with 7 elements"},
    };
    for (const ShortArray& c : requests) {
        EXPECT_EQ(error_of(deserialize_http_request(c.input)), at_end(c.input, c.message)) << c.input;
    }
    const std::vector<ShortArray> auths = {
        {R"({"Basic":["u"]})", "invalid length 1, expected struct variant Auth::Basic with 2 elements"},
        {R"({"Digest":[]})", "invalid length 0, expected struct variant Auth::Digest with 2 elements"},
    };
    // The short array sits inside an object, so its closing bracket is one character before the
    // end and the input is cut by one. For the Basic case the text has 15 characters and the error
    // is at column 14.
    for (const ShortArray& c : auths) {
        EXPECT_EQ(error_of(deserialize_auth(c.input)), at_end(c.input.substr(0, c.input.size() - 1), c.message))
            << c.input;
    }
}

TEST(JsonForms, RequestConfigReadingEdgeCases) {
    // These four members are the ones an object has to give; the remaining five take their
    // defaults, which `expected` gets by starting from a default `RequestConfig`.
    const std::string base =
        R"("timeout":{"secs":5,"nanos":0},"max_redirects":3,"redirect_policy":"NoFollow","retry":{"max_retries":2,"backoff_ms":250})";
    auto short_form = json::read<RequestConfig>("{" + base + "}");
    ASSERT_TRUE(short_form) << error_of(short_form);
    RequestConfig expected;
    expected.timeout = Duration{5, 0};
    expected.max_redirects = 3;
    expected.redirect_policy = redirect_policy::NoFollow{};
    expected.retry = RetryConfig{2, 250};
    EXPECT_EQ(*short_form, expected);

    std::string no_retry =
        R"({"timeout":{"secs":5,"nanos":0},"max_redirects":3,"redirect_policy":"NoFollow"})";
    EXPECT_EQ(error_of(json::read<RequestConfig>(no_retry)), "missing field `retry` at line 1 column 79");
    // A missing tls gives the defaults, but null does not stand for them, in contrast to proxy and
    // proxy_url below. The error is at the end of null, one character before the closing brace.
    std::string null_tls = "{" + base + R"(,"tls":null})";
    EXPECT_EQ(error_of(json::read<RequestConfig>(null_tls)),
              "invalid type: null, expected struct TlsConfig at line 1 column " + std::to_string(null_tls.size() - 1));
    auto null_proxy = json::read<RequestConfig>("{" + base + R"(,"proxy":null,"proxy_url":null})");
    ASSERT_TRUE(null_proxy) << error_of(null_proxy);

    // The timeout holds 1.5 seconds' worth of nanoseconds on purpose: whole seconds are carried
    // over, so 1 second and 1,500,000,000 nanoseconds become 2 seconds and 500,000,000.
    auto with_policy = [&](const std::string& policy) {
        return R"({"timeout":{"secs":1,"nanos":1500000000},"max_redirects":3,"redirect_policy":)" + policy +
               R"(,"retry":{"max_retries":0,"backoff_ms":1}})";
    };
    auto limited = json::read<RequestConfig>(with_policy(R"({"Limited":5})"));
    ASSERT_TRUE(limited) << error_of(limited);
    EXPECT_EQ(limited->redirect_policy, RedirectPolicy{redirect_policy::Limited{5}});
    EXPECT_EQ(limited->timeout, (Duration{2, 500'000'000}));
    HttpRequest request;
    request.config = *limited;
    // The carried form is also what gets written, so a stored timeout can change its text while
    // keeping its length of time.
    std::string written = serialize_http_request(request);
    EXPECT_NE(written.find(R"("timeout":{"secs":2,"nanos":500000000})"), std::string::npos);
    EXPECT_NE(written.find(R"("redirect_policy":{"Limited":5})"), std::string::npos);

    auto follow_object = json::read<RequestConfig>(with_policy(R"({"Follow":null})"));
    ASSERT_TRUE(follow_object) << error_of(follow_object);

    // `find` gives an offset from 0 and columns count from 1, so adding the 9 characters of the
    // quoted name gives the column of its closing quote. The next case does the same with 8.
    std::string bare_limited = with_policy(R"("Limited")");
    EXPECT_EQ(error_of(json::read<RequestConfig>(bare_limited)),
              "invalid type: unit variant, expected newtype variant at line 1 column " +
                  std::to_string(bare_limited.find(R"("Limited")") + 9));
    std::string lower = with_policy(R"("follow")");
    EXPECT_EQ(error_of(json::read<RequestConfig>(lower)),
              "unknown variant `follow`, expected one of `Follow`, `NoFollow`, `Limited` at line 1 column " +
                  std::to_string(lower.find(R"("follow")") + 8));
    // A variant has to be a string or an object; a number is turned down before any name is looked
    // at.
    EXPECT_NE(error_of(json::read<RequestConfig>(with_policy("5"))).find("expected value at line 1 column "),
              std::string::npos);

    // The seconds are the largest u64, and 1,000,000,000 nanoseconds would carry one more. The sum
    // is formed after both members are read, so the error is at the closing brace of the timeout,
    // column 59.
    EXPECT_EQ(error_of(json::read<RequestConfig>(
                  R"({"timeout":{"secs":18446744073709551615,"nanos":1000000000},"max_redirects":1,"redirect_policy":"Follow","retry":{"max_retries":0,"backoff_ms":1}})")),
              "overflow deserializing Duration at line 1 column 59");
    // A duration turns down unknown members, while a request skips them. The error comes at the
    // end of the unknown name, before its value.
    EXPECT_EQ(error_of(json::read<RequestConfig>(R"({"timeout":{"secs":1,"nanos":0,"millis":3}})")),
              "unknown field `millis`, expected `secs` or `nanos` at line 1 column 39");
    EXPECT_EQ(error_of(json::read<RequestConfig>(R"({"timeout":[1]})")),
              "invalid length 1, expected struct Duration at line 1 column 14");
    // A number of the right kind but out of range is an invalid value; in the next case a number
    // with a fraction is an invalid type.
    EXPECT_EQ(error_of(json::read<RequestConfig>(R"({"timeout":{"secs":1,"nanos":0},"max_redirects":-3})")),
              "invalid value: integer `-3`, expected u32 at line 1 column 50");
    EXPECT_EQ(error_of(json::read<RequestConfig>(R"({"timeout":{"secs":1,"nanos":0},"max_redirects":2.5})")),
              "invalid type: floating point `2.5`, expected u32 at line 1 column 51");

    // The fifth value is the proxy URL. From there on values may be left off and take their
    // defaults, as the user agent shows; with four values the proxy URL itself is missing and the
    // read fails.
    auto array_form = json::read<RequestConfig>(R"([{"secs":1,"nanos":0},1,"Follow",[0,1],null])");
    ASSERT_TRUE(array_form) << error_of(array_form);
    EXPECT_EQ(array_form->user_agent, "Brimlet/0.3.0");
    EXPECT_EQ(error_of(json::read<RequestConfig>(R"([{"secs":1,"nanos":0},1,"Follow",[0,1]])")),
              "invalid length 4, expected struct RequestConfig with 9 elements at line 1 column 39");
    // Nested records may be arrays as well: the timeout, the retry settings and the four tls
    // members are given by position.
    EXPECT_EQ(error_of(json::read<RequestConfig>(R"([[1,2],1,"Follow",[0,1],null,null,[null,null,null,true]])")).substr(0, 3),
              "<no");
}

TEST(JsonForms, GlobalConfigReading) {
    // The nested settings follow the same rules as on their own, so the members after `retry` may
    // be missing here too.
    auto read = deserialize_global_config(
        R"({"request_config":{"timeout":{"secs":60,"nanos":0},"max_redirects":10,"redirect_policy":"Follow","retry":{"max_retries":0,"backoff_ms":1000}},"max_body_size":5})");
    ASSERT_TRUE(read) << error_of(read);
    EXPECT_EQ(read->request_config.timeout, (Duration{60, 0}));
    EXPECT_EQ(read->max_body_size, 5u);
    // The size limit has no default when reading: without it the error stands at the final closing
    // brace.
    std::string without_size = R"({"request_config":)" + default_config_text + "}";
    EXPECT_EQ(error_of(deserialize_global_config(without_size)),
              "missing field `max_body_size` at line 1 column " + std::to_string(without_size.size()));
    EXPECT_EQ(error_of(deserialize_global_config(R"({"max_body_size":-1})")),
              "invalid value: integer `-1`, expected usize at line 1 column 19");
    // The array form is accepted here too, so the 1 is taken as the first member, the request
    // settings, and fails as such.
    EXPECT_EQ(error_of(deserialize_global_config(R"([1])")),
              "invalid type: integer `1`, expected struct RequestConfig at line 1 column 2");
    EXPECT_EQ(error_of(deserialize_global_config(R"("x")")),
              "invalid type: string \"x\", expected struct GlobalConfig at line 1 column 3");
}

TEST(JsonForms, AuthReadingEdgeCases) {
    // The bare name and the object with null mean the same, and blanks between the tokens are
    // allowed. Writing uses the bare name.
    for (const char* none : {R"("None")", R"({"None":null})", R"( { "None" : null } )"}) {
        auto read = deserialize_auth(none);
        ASSERT_TRUE(read) << none << ": " << error_of(read);
        EXPECT_EQ(*read, Auth{auth::None{}});
    }
    EXPECT_EQ(json::to_compact(Auth{auth::None{}}), R"("None")");
    // For an optional auth, null means no auth. Read as a plain auth, the same text is an error,
    // as one of the cases below shows.
    auto absent = json::read<std::optional<Auth>>(" null ");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(*absent);
    auto present = json::read<std::optional<Auth>>(R"({"BearerToken":"t"})");
    // Two levels have to hold: the read succeeded, and the optional it gave is filled. The
    // comparison below then goes through both.
    ASSERT_TRUE(present && *present);
    EXPECT_EQ(**present, Auth{auth::BearerToken{"t"}});

    const std::string kinds = "one of `None`, `BearerToken`, `Basic`, `ApiKey`, `Digest`, `OAuth2`";
    // One text that `deserialize_auth` turns down, with the entire message it has to give.
    struct Case {
        std::string input;
        std::string message;
    };
    // The four bare names that lack their content give messages without a position when they are
    // the whole text; nested in a larger text, such a message does carry one. An object has to
    // hold exactly one variant, so a second member after None is an error right after the first
    // value. Basic calls its members `user` and `pass`, unlike the proxy login with `username` and
    // `password`.
    const Case cases[] = {
        {R"("none")", "unknown variant `none`, expected " + kinds + " at line 1 column 6"},
        {R"({"basic":{}})", "unknown variant `basic`, expected " + kinds + " at line 1 column 8"},
        {R"("BearerToken")", "invalid type: unit variant, expected newtype variant"},
        {R"("OAuth2")", "invalid type: unit variant, expected newtype variant"},
        {R"("Basic")", "invalid type: unit variant, expected struct variant"},
        {R"("ApiKey")", "invalid type: unit variant, expected struct variant"},
        {"5", "expected value at line 1 column 1"},
        {"null", "expected value at line 1 column 1"},
        {"[\"None\"]", "expected value at line 1 column 1"},
        {R"({"None":1})", "invalid type: integer `1`, expected unit at line 1 column 9"},
        {R"({"None":null,"Basic":1})", "expected value at line 1 column 12"},
        {R"({"Basic":["u"]})", "invalid length 1, expected struct variant Auth::Basic with 2 elements at line 1 column 14"},
        {R"({"Basic":{"user":"u"}})", "missing field `pass` at line 1 column 21"},
        {R"({"Basic":{"user":"u","user":"v","pass":""}})", "duplicate field `user` at line 1 column 27"},
        {R"({"Basic":"u"})", "invalid type: string \"u\", expected struct variant Auth::Basic at line 1 column 12"},
        {R"({"Digest":5})", "invalid type: integer `5`, expected struct variant Auth::Digest at line 1 column 11"},
        {R"({"ApiKey":["k","v"]})", "invalid length 2, expected struct variant Auth::ApiKey with 3 elements at line 1 column 19"},
        {R"({"ApiKey":{"key":"k","value":"v","location":"header"}})",
         "unknown variant `header`, expected `Header` or `Query` at line 1 column 52"},
        {R"({"ApiKey":{"key":"k","value":"v","location":7}})", "expected value at line 1 column 45"},
        {R"({"BearerToken":null})", "invalid type: null, expected a string at line 1 column 19"},
        {R"({"OAuth2":[]})", "invalid length 0, expected struct OAuth2Config with 20 elements at line 1 column 12"},
        {R"({"OAuth2":"x"})", "invalid type: string \"x\", expected struct OAuth2Config at line 1 column 13"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(deserialize_auth(c.input)), c.message) << c.input;

    // Members may come in any order, an unknown one is skipped even with nested content, and a
    // location without content may be an object with null.
    auto api_key = deserialize_auth(R"({"ApiKey":{"location":{"Query":null},"value":"v","key":"k","x":[{}]}})");
    ASSERT_TRUE(api_key) << error_of(api_key);
    EXPECT_EQ(*api_key, Auth{(auth::ApiKey{"k", "v", ApiKeyLocation::Query})});
}

TEST(JsonForms, OAuth2ConfigMembers) {
    // The 20 members are written even when empty: unset optionals as null and empty texts as empty
    // strings. Their order here is also the order of the array form.
    EXPECT_EQ(json::to_compact(Auth{auth::OAuth2{default_oauth2_config()}}),
              R"({"OAuth2":{"grant_type":"AuthorizationCode","auth_url":"","token_url":"","device_auth_url":"",)"
              R"("client_id":"","client_secret":"","scopes":"","redirect_uri":"","pkce_enabled":false,)"
              R"("pkce_verifier":null,"access_token":"","refresh_token":"","token_expiry":null,"device_code":"",)"
              R"("user_code":"","verification_uri":"","device_code_expires_in":null,"device_code_interval":null,)"
              R"("status":"Idle","auto_polling":false}})");

    OAuth2Config with_error = default_oauth2_config();
    with_error.status = oauth2_status::Error{"denied"};
    EXPECT_NE(json::to_compact(Auth{auth::OAuth2{with_error}}).find(R"("status":{"Error":"denied"})"), std::string::npos);

    // The written value is kept as an ordered tree, so the cases below can change one member and
    // leave the others in their places.
    nlohmann::ordered_json full = json::write(Auth{auth::OAuth2{full_oauth2_config()}});
    // Works on a copy, so each call removes one member from the complete value and does not build
    // on an earlier removal.
    auto without = [&](const char* name) {
        nlohmann::ordered_json copy = full;
        copy["OAuth2"].erase(name);
        return json::dump_compact(copy);
    };
    // The full configuration has polling switched on, so reading false shows that the default was
    // used and not the value that was removed.
    auto no_polling = deserialize_auth(without("auto_polling"));
    ASSERT_TRUE(no_polling) << error_of(no_polling);
    EXPECT_FALSE(std::get<auth::OAuth2>(*no_polling).config.auto_polling);
    auto no_verifier = deserialize_auth(without("pkce_verifier"));
    ASSERT_TRUE(no_verifier) << error_of(no_verifier);
    EXPECT_FALSE(std::get<auth::OAuth2>(*no_verifier).config.pkce_verifier);
    // Unlike the two members before, this one is required, even though its default is an empty
    // text. The nested object closes one character before the end, hence the length minus 1.
    std::string no_device_url = without("device_auth_url");
    EXPECT_EQ(error_of(deserialize_auth(no_device_url)),
              "missing field `device_auth_url` at line 1 column " + std::to_string(no_device_url.size() - 1));

    // This copy is changed step by step from here on, so each case starts with what the earlier
    // ones left in it.
    nlohmann::ordered_json status_variants = full;
    for (const char* status : {R"("Loading")", R"({"AwaitingAuthorization":null})", R"({"Success":"ok"})"}) {
        status_variants["OAuth2"]["status"] = nlohmann::ordered_json::parse(status);
        auto read = deserialize_auth(json::dump_compact(status_variants));
        ASSERT_TRUE(read) << status << ": " << error_of(read);
    }
    status_variants["OAuth2"]["status"] = "Success";
    EXPECT_NE(error_of(deserialize_auth(json::dump_compact(status_variants))).find(
                  "invalid type: unit variant, expected newtype variant at line 1 column"),
              std::string::npos);
    status_variants["OAuth2"]["status"] = "idle";
    EXPECT_NE(error_of(deserialize_auth(json::dump_compact(status_variants))).find(
                  "unknown variant `idle`, expected one of `Idle`, `Loading`, `Success`, `Error`, `AwaitingAuthorization`"),
              std::string::npos);
    // The status has to be valid again, or the read would give the status error and not the one
    // for the interval.
    status_variants["OAuth2"]["status"] = "Idle";
    status_variants["OAuth2"]["device_code_interval"] = -5;
    EXPECT_NE(error_of(deserialize_auth(json::dump_compact(status_variants))).find(
                  "invalid value: integer `-5`, expected u64"),
              std::string::npos);
    // The interval is still -5, but the grant type is the first member in the text, so its error
    // ends the read before the interval is reached.
    status_variants["OAuth2"]["grant_type"] = "Password";
    EXPECT_NE(error_of(deserialize_auth(json::dump_compact(status_variants))).find(
                  "unknown variant `Password`, expected one of `AuthorizationCode`, `ClientCredentials`, `Implicit`, `DeviceCode`"),
              std::string::npos);

    // The array form may leave off auto_polling only.
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    // Takes the values in written order, which works because `ordered_json` keeps insertion order;
    // plain `nlohmann::json` would sort them by name and mix up the positions.
    for (auto& item : full["OAuth2"].items()) values.push_back(item.value());
    values.erase(values.size() - 1);
    auto nineteen = deserialize_auth(R"({"OAuth2":)" + json::dump_compact(values) + "}");
    ASSERT_TRUE(nineteen) << error_of(nineteen);
    OAuth2Config expected = full_oauth2_config();
    // The removed last value was true, so the value left off falls back to false.
    expected.auto_polling = false;
    EXPECT_EQ(std::get<auth::OAuth2>(*nineteen).config, expected);
    // Now the status is gone as well, and the count of 18 is reported against the full 20, not
    // against the 19 that would be enough.
    values.erase(values.size() - 1);
    EXPECT_NE(error_of(deserialize_auth(R"({"OAuth2":)" + json::dump_compact(values) + "}"))
                  .find("invalid length 18, expected struct OAuth2Config with 20 elements"),
              std::string::npos);
}

TEST(JsonForms, StorageFormEmptiesTheOAuth2Secrets) {
    Auth auth = auth::OAuth2{full_oauth2_config()};
    auto stored = auth_to_storage_json(auth);
    ASSERT_TRUE(stored);
    auto back = deserialize_auth(*stored);
    ASSERT_TRUE(back) << error_of(back);
    // These six members are emptied. The comparison covers the whole configuration, so it also
    // fails if storing drops something else, such as the client id, the expiry or the status.
    OAuth2Config expected = full_oauth2_config();
    expected.client_secret.clear();
    expected.access_token.clear();
    expected.refresh_token.clear();
    expected.device_code.clear();
    expected.user_code.clear();
    expected.pkce_verifier.reset();
    EXPECT_EQ(std::get<auth::OAuth2>(*back).config, expected);
    // The keys remain in the text; the verifier, being optional, is stored as null and not as an
    // empty string.
    EXPECT_NE(stored->find(R"("pkce_verifier":null)"), std::string::npos);
    EXPECT_NE(stored->find(R"("token_expiry":"2030-01-02T03:04:05Z")"), std::string::npos);
    EXPECT_NE(stored->find(R"("status":{"Success":"Token received"})"), std::string::npos);
    EXPECT_EQ(std::get<auth::OAuth2>(auth).config, full_oauth2_config());  // the value in memory is unchanged

    // The request form uses the storage form too.
    HttpRequest request;
    // Serializing a request therefore loses these secrets, and whoever reads it back has to get
    // them from elsewhere.
    request.auth = auth;
    auto read_request = deserialize_http_request(serialize_http_request(request));
    ASSERT_TRUE(read_request) << error_of(read_request);
    EXPECT_EQ(std::get<auth::OAuth2>(*read_request->auth).config, expected);

    // For the other five kinds the storage form is the plain compact text, with nothing emptied.
    for (const Auth& plain : {Auth{auth::Basic{"u", "p"}}, Auth{auth::ApiKey{"k", "v", ApiKeyLocation::Query}},
                              Auth{auth::Digest{"u", "p"}}, Auth{auth::BearerToken{"t"}}, Auth{auth::None{}}}) {
        auto plain_stored = auth_to_storage_json(plain);
        ASSERT_TRUE(plain_stored);
        EXPECT_EQ(*plain_stored, json::to_compact(plain));
    }
}

}  // namespace
}  // namespace brimlet
