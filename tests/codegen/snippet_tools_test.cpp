// The snippets handed to real interpreters: bash runs the cURL form against a loopback server, Python and
// Node check that the other forms are valid programs.
#include <gtest/gtest.h>

#include <fstream>

#include "codegen/code_snippet.hpp"
#include "written_file.hpp"
#include "support/capture_server.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

using test::write_file;

// Puts characters that bash, Python and JavaScript treat specially into the method, the headers
// and the body, so a value pasted in without escaping would be expanded or would break the
// program. The caller supplies the URL, since one test needs a live server and the other does not.
HttpRequest tricky_request(const std::string& url) {
    HttpRequest request;
    request.method = parse_http_method("x$HOME`id`");
    request.url = url;
    request.headers = {{"X-Quote", "it's \"quoted\" $HOME `id`"}, {"Content-Type", "text/plain"}};
    // The leading @ matters to curl, whose -d option takes such a value as the name of a file to
    // send.
    request.body = "@/etc/hostname\n\"line two\" \\ 'three' $(id)";
    return request;
}

TEST(SnippetTools, CurlSnippetSendsExactlyTheRequest) {
    if (!test::program_available("curl") || !test::program_available("bash")) GTEST_SKIP() << "curl or bash missing";
    test::CaptureServer server;
    test::TempDir dir;
    // An apostrophe ends a single-quoted word in bash, so the two here break the command unless
    // each is escaped.
    HttpRequest request = tricky_request(server.url("/it's?q=a'b"));
    std::string script = write_file(dir, "snippet.sh", generate_code_snippet(request, SnippetLanguage::Curl));
    test::ProcessResult result = test::run_process({"bash", script});
    ASSERT_EQ(result.exit_code, 0) << result.output;
    std::vector<test::CapturedRequest> requests = server.requests();
    // Asserted before `front()`, which is undefined on an empty list.
    ASSERT_EQ(requests.size(), 1u);
    const test::CapturedRequest& captured = requests.front();
    EXPECT_EQ(captured.method, "x$HOME`id`");  // a custom method goes out as written
    EXPECT_EQ(captured.target, "/it's?q=a'b");
    EXPECT_EQ(captured.body, *request.body);
    // curl adds headers of its own, so the list is searched instead of compared; without the flag
    // a missing X-Quote would pass unnoticed.
    bool found_header = false;
    for (const auto& [name, value] : captured.headers) {
        if (name == "X-Quote") {
            found_header = true;
            EXPECT_EQ(value, "it's \"quoted\" $HOME `id`");
        }
    }
    EXPECT_TRUE(found_header);
}

TEST(SnippetTools, CurlSnippetSendsMultipartTextsAsWritten) {
    if (!test::program_available("curl") || !test::program_available("bash")) GTEST_SKIP() << "curl or bash missing";
    test::CaptureServer server;
    test::TempDir dir;
    std::string upload = write_file(dir, "it's here.txt", "file-bytes");
    HttpRequest request;
    request.method = parse_http_method("POST");
    request.url = server.url("/upload");
    // curl's -F option reads a leading @ as a file to upload; this field has to go out as the text
    // itself.
    request.multipart_fields = {{"note", multipart_value::Text{"@/etc/hostname"}},
                                {"doc", multipart_value::File{upload, {}}}};
    std::string script = write_file(dir, "multipart.sh", generate_code_snippet(request, SnippetLanguage::Curl));
    test::ProcessResult result = test::run_process({"bash", script});
    ASSERT_EQ(result.exit_code, 0) << result.output;
    std::vector<test::CapturedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& body = requests.front().body;
    // A blank line ends the headers of a part and a line break comes before the next boundary, so
    // this finds the text as the entire content of a part.
    EXPECT_NE(body.find("\r\n\r\n@/etc/hostname\r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("file-bytes"), std::string::npos);
}

class SnippetCompiles : public ::testing::TestWithParam<std::string> {};

// py_compile and `node --check` parse a program without running it, so the snippets never contact
// the URL or open the upload path.
TEST_P(SnippetCompiles, PythonAndJavaScriptAreValidPrograms) {
    HttpRequest request = tricky_request("http://127.0.0.1:1/it's\n\"x\"");
    request.body = GetParam();
    request.multipart_fields = {{"n\"a", multipart_value::Text{"v\nw"}}, {"f", multipart_value::File{"/tmp/a\nb\".txt", {}}}};
    test::TempDir dir;
    // A missing interpreter leaves out its own half only; the other half still runs.
    if (test::program_available("python3")) {
        std::string file = write_file(dir, "snippet.py", generate_code_snippet(request, SnippetLanguage::Python));
        test::ProcessResult result = test::run_process({"python3", "-m", "py_compile", file});
        EXPECT_EQ(result.exit_code, 0) << result.output;
    }
    if (test::program_available("node")) {
        std::string file = write_file(dir, "snippet.js", generate_code_snippet(request, SnippetLanguage::JavaScript));
        test::ProcessResult result = test::run_process({"node", "--check", file});
        EXPECT_EQ(result.exit_code, 0) << result.output;
    }
}

// The bodies cover JSON whose true, false and null are spelled differently in Python, text that is
// not JSON, text that would close a JavaScript object and add a call, quotes with a line break and
// a backslash, and an empty array.
INSTANTIATE_TEST_SUITE_P(Bodies, SnippetCompiles,
                         ::testing::Values(R"({"a": true, "b": [null, false, 1.5, "x\"y\u2028"]})", "{ not json }",
                                           "}); require('fs'); ({", "plain \"text\"\n\\end", "[]"));

}  // namespace
}  // namespace brimlet
