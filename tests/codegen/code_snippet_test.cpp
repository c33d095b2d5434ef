/*
 * Pins the text that generate_code_snippet writes for curl, Python, JavaScript and Rust, comparing
 * strings and running none of the snippets. Each test builds an HttpRequest, usually through
 * request_of, sets further fields on it directly, and checks either the whole snippet or fragments
 * found in it. A whole-text check also fixes the order of options and the line breaks, while a
 * fragment check leaves the rest of the snippet free to change. The tests share no state, so they
 * can run alone or in any order.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "codegen/code_snippet.hpp"

namespace brimlet {
namespace {

// Takes the parts that most tests vary. Multipart fields, a body file and the name of a custom
// method are set on the result afterwards; with HttpMethodKind::Custom the name is empty until the
// test fills it in. A body left out is nullopt, which is not the same request as one with an empty
// string.
HttpRequest request_of(HttpMethodKind kind, std::string url, HeaderList headers = {},
                       std::optional<std::string> body = std::nullopt) {
    HttpRequest request;
    request.method = HttpMethod{kind, {}};
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    return request;
}

TEST(CodeSnippet, Labels) {
    EXPECT_EQ(snippet_language_label(SnippetLanguage::Curl), "cURL");
    EXPECT_EQ(snippet_language_label(SnippetLanguage::Python), "Python");
    EXPECT_EQ(snippet_language_label(SnippetLanguage::JavaScript), "JavaScript");
    EXPECT_EQ(snippet_language_label(SnippetLanguage::Rust), "Rust");
}

// GET is curl's default, so no -X line appears. Each line but the last ends in a backslash, which
// makes the shell read them all as one command.
TEST(CodeSnippet, CurlGetIsTwoLines) {
    EXPECT_EQ(generate_code_snippet(request_of(HttpMethodKind::GET, "https://h/x"), SnippetLanguage::Curl),
              "curl \\\n  --url 'https://h/x'");
}

// Nothing inside single quotes can be escaped in a shell, so a quote in a value closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'. The empty 'Content-Type:'
// header takes away the form type that curl adds to --data-raw by itself, as this request names no
// type.
TEST(CodeSnippet, CurlQuotesEveryWord) {
    // With plain --data a leading @ would make curl read that file; --data-raw sends the
    // characters as they are.
    HttpRequest request = request_of(HttpMethodKind::Custom, "https://h/it's", {{"X-Note", "it's"}}, "@/etc/passwd");
    request.method.custom = "$(touch /tmp/x)";
    // Under -F a value starting with < is read from a file, so text fields go through
    // --form-string and just the file field uses -F.
    request.multipart_fields = {{"a", multipart_value::Text{"<file"}}, {"f", multipart_value::File{"/tmp/my file", {}}}};
    EXPECT_EQ(generate_code_snippet(request, SnippetLanguage::Curl),
              "curl \\\n"
              "  -X '$(touch /tmp/x)' \\\n"
              "  -H 'X-Note: it'\\''s' \\\n"
              "  -H 'Content-Type:' \\\n"
              "  --data-raw '@/etc/passwd' \\\n"
              "  --form-string 'a=<file' \\\n"
              "  -F 'f=@/tmp/my file' \\\n"
              "  --url 'https://h/it'\\''s'");
}

// Letters and the hyphen stay bare, while a space, semicolon, quote, dollar sign or star brings in
// the quotes. The empty method needs '' as well: without it -X would take the next word, --url, as
// its value.
TEST(CodeSnippet, CurlMethodIsQuotedOnlyWhenTheShellWouldReadIt) {
    struct Case {
        std::string method;
        std::string line;
    };
    std::vector<Case> cases{{"POST", "-X POST"},          {"M-SEARCH", "-X M-SEARCH"}, {"", "-X ''"},
                            {"A B", "-X 'A B'"},           {"X;ID", "-X 'X;ID'"},      {"IT'S", "-X 'IT'\\''S'"},
                            {"$(ID)", "-X '$(ID)'"},       {"A*", "-X 'A*'"}};
    for (const auto& c : cases) {
        HttpRequest request = request_of(HttpMethodKind::Custom, "https://h/x");
        // Replaces the empty custom method from request_of, so each name goes through
        // parse_http_method first, whichever kind that yields.
        request.method = parse_http_method(c.method);
        EXPECT_EQ(generate_code_snippet(request, SnippetLanguage::Curl), "curl \\\n  " + c.line + " \\\n  --url 'https://h/x'")
            << c.method;
    }
}

// A JSON body goes out as its own bytes in every language: a language that wrote the value again would change
// its numbers, spaces and escapes.
TEST(CodeSnippet, JsonBodiesAreSentAsTheirOwnText) {
    const std::string body = "{\"n\": 1.5e3, \"s\": \"\\u00e9\",\n \"t\": true}";
    HttpRequest request = request_of(HttpMethodKind::POST, "https://h/u", {{"Content-Type", "application/json"}}, body);
    const std::string literal = R"("{\"n\": 1.5e3, \"s\": \"\\u00e9\",\n \"t\": true}")";
    std::string python = generate_code_snippet(request, SnippetLanguage::Python);
    EXPECT_NE(python.find("\n\ndata = " + literal + "\n\nresponse = requests.post(\"https://h/u\", headers=headers, data=data)"),
              std::string::npos)
        << python;
    // Compares the first "json" with the first one that closes a header value. An "import json" at
    // the top would come earlier and make the two positions differ.
    EXPECT_EQ(python.find("json"), python.find("json\",")) << python;  // only in the Content-Type header
    std::string js = generate_code_snippet(request, SnippetLanguage::JavaScript);
    EXPECT_NE(js.find("    body: " + literal + "\n})"), std::string::npos) << js;
    EXPECT_EQ(js.find("JSON.stringify"), std::string::npos) << js;
    std::string rust = generate_code_snippet(request, SnippetLanguage::Rust);
    EXPECT_NE(rust.find("\n        .body(" + literal + ")\n        .send()"), std::string::npos) << rust;
    EXPECT_EQ(rust.find("serde_json"), std::string::npos) << rust;
}

// The JavaScript snippet reads a file part from the disk, as node runs it, under the name the program sends.
TEST(CodeSnippet, JavaScriptReadsFilePartsFromTheirPaths) {
    // Both paths would break out of a string literal if copied unescaped: the first at its double
    // quotes, the second at its line break, which would leave alert(1) on a line of its own as
    // code. The first part gives no name, so the last piece of its path is used; the second sends
    // named.bin.
    HttpRequest request = request_of(HttpMethodKind::POST, "https://h/x");
    request.multipart_fields = {{"a", multipart_value::File{"/tmp/my \"file\".txt", {}}},
                                {"b", multipart_value::File{"/tmp/x\nalert(1)", std::string("named.bin")}}};
    std::string js = generate_code_snippet(request, SnippetLanguage::JavaScript);
    // The require line has to stand before the form, whose parts call readFileSync as they are
    // appended.
    EXPECT_TRUE(js.starts_with("const { readFileSync } = require(\"node:fs\");\n\nconst formData = new FormData();\n")) << js;
    EXPECT_NE(js.find("formData.append(\"a\", new Blob([readFileSync(\"/tmp/my \\\"file\\\".txt\")]), \"my \\\"file\\\".txt\");\n"),
              std::string::npos)
        << js;
    EXPECT_NE(js.find("formData.append(\"b\", new Blob([readFileSync(\"/tmp/x\\nalert(1)\")]), \"named.bin\");\n"),
              std::string::npos)
        << js;
    EXPECT_EQ(js.find("fileInput"), std::string::npos) << js;
    // With text parts alone nothing is read from disk, so the require line must be gone too.
    request.multipart_fields = {{"t", multipart_value::Text{"v"}}};
    EXPECT_EQ(generate_code_snippet(request, SnippetLanguage::JavaScript).find("readFileSync"), std::string::npos);
}

// The body stays a quoted string, so true and null keep their JSON spelling and need no change to
// Python's True and None. The header block lists just what the request holds; no Content-Type is
// added for the JSON body.
TEST(CodeSnippet, PythonJsonBodyWithHeader) {
    HttpRequest request =
        request_of(HttpMethodKind::POST, "https://h/u", {{"Accept", "application/json"}}, R"({"a": true, "b": null})");
    EXPECT_EQ(generate_code_snippet(request, SnippetLanguage::Python),
              "import requests\n\n"
              "headers = {\n"
              "    \"Accept\": \"application/json\",\n"
              "}\n\n"
              "data = \"{\\\"a\\\": true, \\\"b\\\": null}\"\n\n"
              "response = requests.post(\"https://h/u\", headers=headers, data=data)\n\n"
              "print(response.status_code)\n"
              "print(response.text)");
}

TEST(CodeSnippet, BodiesThatOnlyLookLikeJsonAreStrings) {
    HttpRequest request = request_of(HttpMethodKind::POST, "https://h/u", {}, "{ not json");
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Python).find("data = \"{ not json\""), std::string::npos);
    // Pasted raw after "body:", this text would close the fetch call, run process.exit and open a
    // new expression. Inside quotes it is plain data.
    request.body = "{}); process.exit(1); ({}";
    std::string js = generate_code_snippet(request, SnippetLanguage::JavaScript);
    EXPECT_NE(js.find("    body: \"{}); process.exit(1); ({}\""), std::string::npos) << js;
}

TEST(CodeSnippet, TextBodyEscapes) {
    HttpRequest request = request_of(HttpMethodKind::POST, "https://h/u", {}, "a\\b \"q\"\nline\x01");
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Python).find(R"(data = "a\\b \"q\"\nline\x01")"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::JavaScript).find(R"(body: "a\\b \"q\"\nline\u0001")"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Rust).find(R"(.body("a\\b \"q\"\nline\u{1}"))"), std::string::npos);
}

// The method is written even though GET is fetch's default. With no headers or body it is the last
// option, so no comma follows it.
TEST(CodeSnippet, JavaScriptGetHasOnlyTheMethodOption) {
    EXPECT_EQ(generate_code_snippet(request_of(HttpMethodKind::GET, "https://h/x"), SnippetLanguage::JavaScript),
              "fetch(\"https://h/x\", {\n"
              "    method: \"GET\"\n"
              "})\n"
              "  .then(response => response.text())\n"
              "  .then(data => console.log(data))\n"
              "  .catch(error => console.error(error));");
}

TEST(CodeSnippet, CustomMethodsInEveryLanguage) {
    HttpRequest request = request_of(HttpMethodKind::Custom, "https://h/x");
    request.method.custom = "PURGE";
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Curl).find("\n  -X PURGE \\\n"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Python).find("requests.request(\"PURGE\", \"https://h/x\")"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::JavaScript).find("method: \"PURGE\""), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Rust).find("reqwest::Method::from_bytes(\"PURGE\".as_bytes())?"), std::string::npos);
}

TEST(CodeSnippet, RustDeleteUsesTheClient) {
    // With no headers and no body, send follows the call directly; an extra line between the two
    // would break this match.
    std::string rust = generate_code_snippet(request_of(HttpMethodKind::DELETE, "https://h/x"), SnippetLanguage::Rust);
    EXPECT_NE(rust.find("    let resp = client.delete(\"https://h/x\")\n        .send()\n        .await?;"), std::string::npos) << rust;
}

// The text field has no name and the file field has one, so the Python snippet must drop the first
// and still keep the second.
TEST(CodeSnippet, MultipartFieldWithEmptyNameLeftOutOfPythonOnly) {
    HttpRequest request = request_of(HttpMethodKind::POST, "https://h/x");
    request.multipart_fields = {{"", multipart_value::Text{"v"}}, {"doc", multipart_value::File{"/tmp/a.txt", {}}}};
    std::string python = generate_code_snippet(request, SnippetLanguage::Python);
    // A text part in Python is a tuple with None as its file name, so the lack of this tuple shows
    // that the nameless field is gone.
    EXPECT_EQ(python.find("(None, \"v\")"), std::string::npos);
    EXPECT_NE(python.find("    \"doc\": open(\"/tmp/a.txt\", \"rb\"),"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::JavaScript).find("formData.append(\"\", \"v\");"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Curl).find("--form-string '=v'"), std::string::npos);
}

// X-Uni holds a non-ASCII letter, which reqwest refuses when it converts a string to a header
// value, so its bytes go through HeaderValue::from_bytes. The plain value of X-A stays a simple
// string.
TEST(CodeSnippet, RustSendsMultipartFieldsAndUtf8HeaderValues) {
    HttpRequest request = request_of(HttpMethodKind::PUT, "https://h/u", {{"X-Uni", "na\xC3\xAFve"}, {"X-A", "b"}});
    // Covers the three shapes of a part: text, a file named after its path ("a b.txt" from /tmp/a
    // b.txt) and a file with a given name, where pic.png wins over x.bin.
    request.multipart_fields = {{"note", multipart_value::Text{"hi \"q\""}},
                                {"doc", multipart_value::File{"/tmp/a b.txt", std::nullopt}},
                                {"img", multipart_value::File{"/tmp/x.bin", std::string("pic.png")}}};
    EXPECT_EQ(generate_code_snippet(request, SnippetLanguage::Rust),
              "use reqwest;\n\n"
              "#[tokio::main]\n"
              "async fn main() -> Result<(), Box<dyn std::error::Error>> {\n"
              "    // Needs reqwest's \"multipart\" feature.\n"
              "    let form = reqwest::multipart::Form::new()\n"
              "        .text(\"note\", \"hi \\\"q\\\"\")\n"
              "        .part(\"doc\", reqwest::multipart::Part::bytes(std::fs::read(\"/tmp/a b.txt\")?).file_name(\"a b.txt\"))\n"
              "        .part(\"img\", reqwest::multipart::Part::bytes(std::fs::read(\"/tmp/x.bin\")?).file_name(\"pic.png\"));\n"
              "    let client = reqwest::Client::new();\n"
              "    let resp = client.put(\"https://h/u\")\n"
              "        .header(\"X-Uni\", reqwest::header::HeaderValue::from_bytes(\"na\xC3\xAFve\".as_bytes())?)\n"
              "        .header(\"X-A\", \"b\")\n"
              "        .multipart(form)\n"
              "        .send()\n"
              "        .await?;\n\n"
              "    println!(\"Status: {}\", resp.status());\n"
              "    println!(\"Body: {}\", resp.text().await?);\n"
              "    Ok(())\n"
              "}");
}

TEST(CodeSnippet, CurlWritesWhatCurlWouldOtherwiseReadDifferently) {
    HttpRequest request = request_of(HttpMethodKind::GET, "https://h/a b/[x]?q=\xC3\xA9&r=[1]{2}", {{"X-Empty", ""}}, "body");
    std::string curl = generate_code_snippet(request, SnippetLanguage::Curl);
    // GET is spelled out here, unlike for a request without a body, because --data-raw alone would
    // turn the request into a POST.
    EXPECT_NE(curl.find("  -X GET \\\n"), std::string::npos) << curl;
    // To curl "X-Empty:" means to remove the header; the semicolon form sends it with an empty
    // value.
    EXPECT_NE(curl.find("  -H 'X-Empty;' \\\n"), std::string::npos) << curl;
    // The URL as it is sent: percent-encoded where the sender encodes.
    EXPECT_NE(curl.find("  --url 'https://h/a%20b/%5Bx%5D?q=%C3%A9&r=%5B1%5D%7B2%7D'"), std::string::npos) << curl;
    // The brackets of an IPv6 host cannot be percent-encoded like those in a path, so --globoff
    // stops curl from reading them as a range.
    std::string ipv6 = generate_code_snippet(request_of(HttpMethodKind::GET, "http://[::1]:8080/x"), SnippetLanguage::Curl);
    EXPECT_EQ(ipv6, "curl \\\n  --globoff \\\n  --url 'http://[::1]:8080/x'");
    // Placeholders stay as typed.
    std::string placeholder = generate_code_snippet(request_of(HttpMethodKind::GET, "https://h/{{id}} x"), SnippetLanguage::Curl);
    // Braces are curl's list syntax, so this URL needs --globoff as well. The space beside the
    // placeholder also stays as it is, where the first URL got %20.
    EXPECT_NE(placeholder.find("  --globoff \\\n  --url 'https://h/{{id}} x'"), std::string::npos) << placeholder;
    // With -X HEAD curl would wait for a body that a HEAD reply never carries, hence --head.
    EXPECT_EQ(generate_code_snippet(request_of(HttpMethodKind::HEAD, "https://h/"), SnippetLanguage::Curl),
              "curl \\\n  --head \\\n  --url 'https://h/'");
    HttpRequest form = request_of(HttpMethodKind::POST, "https://h/");
    // curl splits a -F argument at its first equals sign, so the name "a=b" would be cut to "a".
    // The part is written with no name and gets it from a Content-Disposition header of its own.
    // The double quotes around the value keep @ from naming a file and the semicolon from starting
    // an option.
    form.multipart_fields = {{"a=b", multipart_value::Text{"@x;y"}},
                             {"f", multipart_value::File{"/tmp/it;\"s\".txt", std::string("n=1")}}};
    std::string lines = generate_code_snippet(form, SnippetLanguage::Curl);
    EXPECT_NE(lines.find("-F '=\"@x;y\";headers=\"Content-Disposition: form-data; name=\\\"a=b\\\"\"'"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("-F 'f=@\"/tmp/it;\\\"s\\\".txt\";filename=\"n=1\"'"), std::string::npos) << lines;
}

// A file part's given type and a body sent from a file appear in every language that can say them.
TEST(CodeSnippet, FileTypesAndFileBodies) {
    HttpRequest form = request_of(HttpMethodKind::POST, "https://h/f");
    // The first part has a type and the second none. In Python the type is the third item of a
    // tuple, so the file name t.bin, taken from the path, must be written out before it.
    form.multipart_fields = {{"t", multipart_value::File{"/tmp/t.bin", std::nullopt, std::string("text/csv")}},
                             {"p", multipart_value::File{"/tmp/p.png", std::nullopt}}};
    std::string curl = generate_code_snippet(form, SnippetLanguage::Curl);
    EXPECT_NE(curl.find("-F 't=@/tmp/t.bin;type=text/csv'"), std::string::npos) << curl;
    // The closing quote right after the path shows that no type is made up for a part that gives
    // none.
    EXPECT_NE(curl.find("-F 'p=@/tmp/p.png' \\"), std::string::npos) << curl;
    std::string python = generate_code_snippet(form, SnippetLanguage::Python);
    EXPECT_NE(python.find(R"(    "t": ("t.bin", open("/tmp/t.bin", "rb"), "text/csv"),)"), std::string::npos) << python;
    std::string rust = generate_code_snippet(form, SnippetLanguage::Rust);
    EXPECT_NE(rust.find(R"(.file_name("t.bin").mime_str("text/csv")?))"), std::string::npos) << rust;
    std::string javascript = generate_code_snippet(form, SnippetLanguage::JavaScript);
    EXPECT_NE(javascript.find(R"(formData.append("t", new Blob([readFileSync("/tmp/t.bin")], { type: "text/csv" }), "t.bin");)"),
              std::string::npos)
        << javascript;
    EXPECT_NE(javascript.find(R"(formData.append("p", new Blob([readFileSync("/tmp/p.png")]), "p.png");)"), std::string::npos)
        << javascript;

    HttpRequest file = request_of(HttpMethodKind::PUT, "https://h/u");
    // In curl --data-binary keeps the file's bytes, where --data would strip its line breaks. The
    // other languages open or read the file when the snippet runs, so none of its contents appear
    // in the text.
    file.body_file = "/tmp/up load.bin";
    EXPECT_EQ(generate_code_snippet(file, SnippetLanguage::Curl),
              "curl \\\n  -X PUT \\\n  -H 'Content-Type:' \\\n  --data-binary '@/tmp/up load.bin' \\\n  --url 'https://h/u'");
    std::string py = generate_code_snippet(file, SnippetLanguage::Python);
    EXPECT_NE(py.find("data = open(\"/tmp/up load.bin\", \"rb\")\n\nresponse = requests.put(\"https://h/u\", data=data)"),
              std::string::npos) << py;
    std::string js = generate_code_snippet(file, SnippetLanguage::JavaScript);
    // The require line is needed for a body file too. No form is built here, so fetch comes right
    // after it.
    EXPECT_TRUE(js.starts_with("const { readFileSync } = require(\"node:fs\");\n\nfetch(")) << js;
    EXPECT_NE(js.find("    method: \"PUT\",\n    body: readFileSync(\"/tmp/up load.bin\")\n})"), std::string::npos) << js;
    std::string rs = generate_code_snippet(file, SnippetLanguage::Rust);
    EXPECT_NE(rs.find("        .body(std::fs::read(\"/tmp/up load.bin\")?)\n"), std::string::npos) << rs;
}

TEST(CodeSnippet, JavaScriptGetBodyAndRepeatedHeaders) {
    // The two names differ only in case, so they are one header given twice. JavaScript lists them
    // as pairs to keep both.
    HttpRequest request = request_of(HttpMethodKind::GET, "https://h/", {{"X-A", "1"}, {"x-a", "\xE2\x98\x83"}}, "b");
    std::string js = generate_code_snippet(request, SnippetLanguage::JavaScript);
    // fetch accepts only characters up to 255 in a header value. The helper turns each UTF-8 byte
    // into one character, so the snowman goes out as the three bytes E2 98 83.
    EXPECT_NE(js.find("const utf8 = (text) => String.fromCharCode(...new TextEncoder().encode(text));"), std::string::npos);
    EXPECT_NE(js.find("    headers: [\n            [\"X-A\", \"1\"],\n            [\"x-a\", utf8(\"\xE2\x98\x83\")],\n    ]"),
              std::string::npos)
        << js;
    EXPECT_NE(js.find("fetch cannot send a body with a GET or HEAD request"), std::string::npos) << js;
    // The colon matters: the note checked above has the word "body" in it, but not "body:".
    EXPECT_EQ(js.find("body:"), std::string::npos) << js;
    std::string python = generate_code_snippet(request, SnippetLanguage::Python);
    // Python's HTTP layer encodes header strings as Latin-1, which has no snowman, so the value is
    // handed over as UTF-8 bytes.
    EXPECT_NE(python.find("headers.add(\"x-a\", \"\xE2\x98\x83\".encode())"), std::string::npos) << python;
    EXPECT_NE(python.find("request = requests.Request(\"GET\", \"https://h/\", data=data).prepare()"), std::string::npos)
        << python;
}

}  // namespace
}  // namespace brimlet
