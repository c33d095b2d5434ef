#include <gtest/gtest.h>

#include <fstream>

#include "codegen/code_snippet.hpp"

namespace brimlet {
namespace {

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

TEST(CodeSnippet, CurlGetIsTwoLines) {
    EXPECT_EQ(generate_code_snippet(request_of(HttpMethodKind::GET, "https://h/x"), SnippetLanguage::Curl),
              "curl \\\n  --url 'https://h/x'");
}

TEST(CodeSnippet, CurlQuotesEveryWord) {
    HttpRequest request = request_of(HttpMethodKind::Custom, "https://h/it's", {{"X-Note", "it's"}}, "@/etc/passwd");
    request.method.custom = "$(touch /tmp/x)";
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
        request.method = parse_http_method(c.method);
        EXPECT_EQ(generate_code_snippet(request, SnippetLanguage::Curl), "curl \\\n  " + c.line + " \\\n  --url 'https://h/x'")
            << c.method;
    }
}

TEST(CodeSnippet, PythonJsonBodyIsWrittenAsItIsWhenPythonReadsItAlike) {
    struct Case {
        std::string body;
        std::string line;
    };
    std::vector<Case> cases{
        {R"({"name":"x","n":[1,-2.5e3]})", R"(json_data = {"name":"x","n":[1,-2.5e3]})"},
        {"  [1, 2]  ", "json_data =   [1, 2]  "},
        {"{\n  \"a\": \"q\\\"t\\n\"\n}", "json_data = {\n  \"a\": \"q\\\"t\\n\"\n}"},
        // Rebuilt: literals, escapes Python reads otherwise, a line break before the value.
        {R"({"a": false})", R"(json_data = {"a": False})"},
        {R"(["\/", "\u00e9"])", R"(json_data = ["/", "é"])"},
        {"\n{\"a\": 1}", R"(json_data = {"a": 1})"},
    };
    for (const auto& c : cases) {
        HttpRequest request = request_of(HttpMethodKind::POST, "https://h/u", {}, c.body);
        std::string python = generate_code_snippet(request, SnippetLanguage::Python);
        EXPECT_NE(python.find("\n\n" + c.line + "\n\nresponse = requests.post(\"https://h/u\", json=json_data)"),
                  std::string::npos)
            << python;
    }
}

TEST(CodeSnippet, RustJsonBodyIsWrittenAsItIsWhenTheMacroReadsItAlike) {
    struct Case {
        std::string body;
        std::string line;
    };
    std::vector<Case> cases{
        {R"({"ok":true,"v":[null,1e5],"s":"a\"b\n"})", R"(.json(&serde_json::json!({"ok":true,"v":[null,1e5],"s":"a\"b\n"})))"},
        {R"(["\b"])", R"(.json(&serde_json::json!(["\u{8}"])))"},
    };
    for (const auto& c : cases) {
        std::string rust = generate_code_snippet(request_of(HttpMethodKind::POST, "https://h/u", {}, c.body), SnippetLanguage::Rust);
        EXPECT_NE(rust.find("\n        " + c.line + "\n        .send()"), std::string::npos) << rust;
    }
}

TEST(CodeSnippet, JavaScriptFilePathCommentIsEscapedOnlyWhenItWouldEndTheComment) {
    HttpRequest request = request_of(HttpMethodKind::POST, "https://h/x");
    request.multipart_fields = {{"a", multipart_value::File{"/tmp/my \"file\".txt", {}}},
                                {"b", multipart_value::File{"/tmp/x\nalert(1)", {}}}};
    std::string js = generate_code_snippet(request, SnippetLanguage::JavaScript);
    EXPECT_NE(js.find("formData.append(\"a\", fileInput.files[0]); // /tmp/my \"file\".txt\n"), std::string::npos) << js;
    EXPECT_NE(js.find("formData.append(\"b\", fileInput.files[0]); // \"/tmp/x\\nalert(1)\"\n"), std::string::npos) << js;
}

TEST(CodeSnippet, PythonJsonBodyWithHeader) {
    HttpRequest request =
        request_of(HttpMethodKind::POST, "https://h/u", {{"Accept", "application/json"}}, R"({"a": true, "b": null})");
    EXPECT_EQ(generate_code_snippet(request, SnippetLanguage::Python),
              "import requests\n\n"
              "headers = {\n"
              "    \"Accept\": \"application/json\",\n"
              "}\n\n"
              "json_data = {\"a\": True, \"b\": None}\n\n"
              "response = requests.post(\"https://h/u\", headers=headers, json=json_data)\n\n"
              "print(response.status_code)\n"
              "print(response.text)");
}

TEST(CodeSnippet, BodiesThatOnlyLookLikeJsonAreStrings) {
    HttpRequest request = request_of(HttpMethodKind::POST, "https://h/u", {}, "{ not json");
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Python).find("data = \"{ not json\""), std::string::npos);
    request.body = "{}); process.exit(1); ({}";
    std::string js = generate_code_snippet(request, SnippetLanguage::JavaScript);
    EXPECT_NE(js.find("    body: \"{}); process.exit(1); ({}\""), std::string::npos) << js;
    request.body = "  [1, 2]  ";
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Python).find("json_data =   [1, 2]  \n"), std::string::npos);
}

TEST(CodeSnippet, TextBodyEscapes) {
    HttpRequest request = request_of(HttpMethodKind::POST, "https://h/u", {}, "a\\b \"q\"\nline\x01");
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Python).find(R"(data = "a\\b \"q\"\nline\x01")"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::JavaScript).find(R"(body: "a\\b \"q\"\nline\u0001")"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Rust).find(R"(.body("a\\b \"q\"\nline\u{1}"))"), std::string::npos);
}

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

TEST(CodeSnippet, RustDeleteUsesTheClientAndJsonMacro) {
    std::string rust = generate_code_snippet(request_of(HttpMethodKind::DELETE, "https://h/x"), SnippetLanguage::Rust);
    EXPECT_NE(rust.find("    let resp = client.delete(\"https://h/x\")\n        .send()\n        .await?;"), std::string::npos) << rust;
    std::string json = generate_code_snippet(request_of(HttpMethodKind::POST, "https://h/x", {}, R"({"s":"\u00e9\/"})"),
                                             SnippetLanguage::Rust);
    EXPECT_NE(json.find(".json(&serde_json::json!({\"s\": \"é/\"}))"), std::string::npos) << json;
}

TEST(CodeSnippet, MultipartFieldWithEmptyNameLeftOutOfPythonOnly) {
    HttpRequest request = request_of(HttpMethodKind::POST, "https://h/x");
    request.multipart_fields = {{"", multipart_value::Text{"v"}}, {"doc", multipart_value::File{"/tmp/a.txt", {}}}};
    std::string python = generate_code_snippet(request, SnippetLanguage::Python);
    EXPECT_EQ(python.find("(None, \"v\")"), std::string::npos);
    EXPECT_NE(python.find("    \"doc\": open(\"/tmp/a.txt\", \"rb\"),"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::JavaScript).find("formData.append(\"\", \"v\");"), std::string::npos);
    EXPECT_NE(generate_code_snippet(request, SnippetLanguage::Curl).find("--form-string '=v'"), std::string::npos);
}


TEST(CodeSnippet, JsonIsWrittenAsCodeOnlyWhenItKeepsItsMeaning) {
    struct Case {
        std::string body;
        bool javascript;
        bool rust;
    };
    std::string many = "[";
    for (int i = 0; i < 30; ++i) many += std::to_string(i) + (i < 29 ? "," : "]");
    std::vector<Case> cases{
        {R"({"a": [1, -2.5e3, true, null], "s": "x"})", true, true},
        {R"({"n": 9007199254740993})", false, true},
        {R"({"n": -9007199254740992})", true, true},
        {R"({"n": 123456789012345678901234})", false, false},
        {R"({"f": 0.1000000000000000055511})", false, false},
        {R"({"f": 1e400})", false, false},
        {R"({"a": 1, "a": 2})", false, false},
        {R"({"__proto__": {"x": 1}})", false, true},
        {many, true, false},
        {R"([[[[[[[[[[1]]]]]]]]]])", true, false},
    };
    for (const auto& c : cases) {
        HttpRequest request = request_of(HttpMethodKind::POST, "https://h/j", {{"Content-Type", "application/json"}}, c.body);
        std::string js = generate_code_snippet(request, SnippetLanguage::JavaScript);
        std::string rust = generate_code_snippet(request, SnippetLanguage::Rust);
        EXPECT_EQ(js.find("JSON.stringify(") != std::string::npos, c.javascript) << c.body << "\n" << js;
        EXPECT_EQ(rust.find(".json(&serde_json::json!(") != std::string::npos, c.rust) << c.body << "\n" << rust;
        if (!c.rust) EXPECT_NE(rust.find("        .body(\""), std::string::npos) << rust;
        if (!c.javascript) EXPECT_NE(js.find("    body: \""), std::string::npos) << js;
    }
}

TEST(CodeSnippet, RustSendsMultipartFieldsAndUtf8HeaderValues) {
    HttpRequest request = request_of(HttpMethodKind::PUT, "https://h/u", {{"X-Uni", "na\xC3\xAFve"}, {"X-A", "b"}});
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
    EXPECT_NE(curl.find("  -X GET \\\n"), std::string::npos) << curl;
    EXPECT_NE(curl.find("  -H 'X-Empty;' \\\n"), std::string::npos) << curl;
    // The URL as it is sent: percent-encoded where the sender encodes.
    EXPECT_NE(curl.find("  --url 'https://h/a%20b/%5Bx%5D?q=%C3%A9&r=%5B1%5D%7B2%7D'"), std::string::npos) << curl;
    std::string ipv6 = generate_code_snippet(request_of(HttpMethodKind::GET, "http://[::1]:8080/x"), SnippetLanguage::Curl);
    EXPECT_EQ(ipv6, "curl \\\n  --globoff \\\n  --url 'http://[::1]:8080/x'");
    // Placeholders stay as typed.
    std::string placeholder = generate_code_snippet(request_of(HttpMethodKind::GET, "https://h/{{id}} x"), SnippetLanguage::Curl);
    EXPECT_NE(placeholder.find("  --globoff \\\n  --url 'https://h/{{id}} x'"), std::string::npos) << placeholder;
    EXPECT_EQ(generate_code_snippet(request_of(HttpMethodKind::HEAD, "https://h/"), SnippetLanguage::Curl),
              "curl \\\n  --head \\\n  --url 'https://h/'");
    HttpRequest form = request_of(HttpMethodKind::POST, "https://h/");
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
    form.multipart_fields = {{"t", multipart_value::File{"/tmp/t.bin", std::nullopt, std::string("text/csv")}},
                             {"p", multipart_value::File{"/tmp/p.png", std::nullopt}}};
    std::string curl = generate_code_snippet(form, SnippetLanguage::Curl);
    EXPECT_NE(curl.find("-F 't=@/tmp/t.bin;type=text/csv'"), std::string::npos) << curl;
    EXPECT_NE(curl.find("-F 'p=@/tmp/p.png' \\"), std::string::npos) << curl;
    std::string python = generate_code_snippet(form, SnippetLanguage::Python);
    EXPECT_NE(python.find(R"(    "t": ("t.bin", open("/tmp/t.bin", "rb"), "text/csv"),)"), std::string::npos) << python;
    std::string rust = generate_code_snippet(form, SnippetLanguage::Rust);
    EXPECT_NE(rust.find(R"(.file_name("t.bin").mime_str("text/csv")?))"), std::string::npos) << rust;

    HttpRequest file = request_of(HttpMethodKind::PUT, "https://h/u");
    file.body_file = "/tmp/up load.bin";
    EXPECT_EQ(generate_code_snippet(file, SnippetLanguage::Curl),
              "curl \\\n  -X PUT \\\n  -H 'Content-Type:' \\\n  --data-binary '@/tmp/up load.bin' \\\n  --url 'https://h/u'");
    std::string py = generate_code_snippet(file, SnippetLanguage::Python);
    EXPECT_NE(py.find("data = open(\"/tmp/up load.bin\", \"rb\")\n\nresponse = requests.put(\"https://h/u\", data=data)"),
              std::string::npos) << py;
    std::string js = generate_code_snippet(file, SnippetLanguage::JavaScript);
    EXPECT_NE(js.find("    method: \"PUT\",\n    // /tmp/up load.bin\n    body: fileInput.files[0]\n})"), std::string::npos)
        << js;
    std::string rs = generate_code_snippet(file, SnippetLanguage::Rust);
    EXPECT_NE(rs.find("        .body(std::fs::read(\"/tmp/up load.bin\")?)\n"), std::string::npos) << rs;
}

TEST(CodeSnippet, JavaScriptGetBodyAndRepeatedHeaders) {
    HttpRequest request = request_of(HttpMethodKind::GET, "https://h/", {{"X-A", "1"}, {"x-a", "\xE2\x98\x83"}}, "b");
    std::string js = generate_code_snippet(request, SnippetLanguage::JavaScript);
    EXPECT_NE(js.find("const utf8 = (text) => String.fromCharCode(...new TextEncoder().encode(text));"), std::string::npos);
    EXPECT_NE(js.find("    headers: [\n            [\"X-A\", \"1\"],\n            [\"x-a\", utf8(\"\xE2\x98\x83\")],\n    ]"),
              std::string::npos)
        << js;
    EXPECT_NE(js.find("fetch cannot send a body with a GET or HEAD request"), std::string::npos) << js;
    EXPECT_EQ(js.find("body:"), std::string::npos) << js;
    std::string python = generate_code_snippet(request, SnippetLanguage::Python);
    EXPECT_NE(python.find("headers.add(\"x-a\", \"\xE2\x98\x83\".encode())"), std::string::npos) << python;
    EXPECT_NE(python.find("request = requests.Request(\"GET\", \"https://h/\", data=data).prepare()"), std::string::npos)
        << python;
}

}  // namespace
}  // namespace brimlet
