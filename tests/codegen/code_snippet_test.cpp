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

}  // namespace
}  // namespace brimlet
