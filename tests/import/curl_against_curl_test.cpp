// A pasted command line must send what curl sends for it: each command of the table is run by bash and the
// system curl against a loopback capture server, then imported into a new tab and sent by our engine to the
// same server, and the two requests are compared.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "http_client/client.hpp"
#include "http_client/execute.hpp"
#include "support/capture_server.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

using HeaderMap = std::map<std::string, std::vector<std::string>>;

// The headers that the command decides, by lower-case name. Left out: what a sender adds of its own accord
// (Host, its own User-Agent, Accept-Encoding, which libcurl in our engine always offers, and the lengths and
// Expect that follow from the body, whose multipart boundaries differ).
HeaderMap decided_headers(const test::CapturedRequest& request) {
    HeaderMap headers;
    for (const auto& [name, value] : request.headers) {
        std::string lower = ascii_to_lower(name);
        if (lower == "host" || lower == "accept-encoding" || lower == "content-length" || lower == "expect") continue;
        if (lower == "user-agent" && (value.starts_with("curl/") || value == default_user_agent())) continue;
        if (lower == "content-type" && value.starts_with("multipart/form-data; boundary=")) {
            headers[lower].push_back("multipart/form-data");
            continue;
        }
        headers[lower].push_back(value);
    }
    return headers;
}

struct Part {
    std::string name_and_file;
    std::string data;
    bool operator==(const Part&) const = default;
};

std::vector<Part> multipart_parts(const test::CapturedRequest& request) {
    std::string content_type;
    for (const auto& [name, value] : request.headers) {
        if (ascii_iequals(name, "content-type")) content_type = value;
    }
    std::string boundary = "--" + content_type.substr(content_type.find("boundary=") + 9);
    std::vector<Part> parts;
    const std::string& body = request.body;
    std::size_t pos = body.find(boundary);
    while (pos != std::string::npos && body.compare(pos + boundary.size(), 2, "--") != 0) {
        pos += boundary.size();
        std::size_t head_end = body.find("\r\n\r\n", pos);
        std::size_t next = body.find("\r\n" + boundary, head_end);
        if (head_end == std::string::npos || next == std::string::npos) break;
        std::string head = body.substr(pos, head_end - pos);
        std::size_t start = ascii_to_lower(head).find("content-disposition:");
        std::string line = head.substr(start, head.find("\r\n", start) - start);
        parts.push_back({line.substr(line.find("name=")), body.substr(head_end + 4, next - head_end - 4)});
        pos = next + 2;
    }
    return parts;
}

class CurlAgainstCurl : public ::testing::TestWithParam<std::string> {};

TEST_P(CurlAgainstCurl, ImportedCommandSendsWhatCurlSends) {
    if (!test::program_available("curl") || !test::program_available("bash")) GTEST_SKIP() << "curl or bash missing";
    test::CaptureServer server;
    test::TempDir dir;
    std::string upload = (dir.path / "report.txt").string();
    std::ofstream(upload, std::ios::binary) << "line one\nline two\n";
    std::string origin = server.url("");
    std::string command = replaced(replaced(GetParam(), "{URL}", origin), "{FILE}", upload);
    command = replaced(command, "{HOSTPORT}", origin.substr(7));

    test::ProcessResult ran = test::run_process({"bash", "-c", command + " >/dev/null"});
    ASSERT_EQ(ran.exit_code, 0) << command << "\n" << ran.output;
    std::vector<test::CapturedRequest> by_curl = server.requests();
    ASSERT_EQ(by_curl.size(), 1u) << command;

    HttpRequestView tab = new_http_tab(1);
    request_view_update(tab, document_msg::UrlChanged{command});
    auto request = build_http_request(tab.document);
    ASSERT_TRUE(request.has_value()) << command;
    auto client = build_http_client(request->config);
    ASSERT_TRUE(client.has_value());
    auto response = execute_request(*client, *request);
    ASSERT_TRUE(response.has_value()) << command << "\n" << app_error_display(response.error());
    std::vector<test::CapturedRequest> all = server.requests();
    ASSERT_EQ(all.size(), 2u) << command;

    const test::CapturedRequest& expected = all[0];
    const test::CapturedRequest& ours = all[1];
    SCOPED_TRACE(command);
    EXPECT_EQ(ours.method, expected.method);
    EXPECT_EQ(ours.target, expected.target);
    HeaderMap expected_headers = decided_headers(expected);
    HeaderMap our_headers = decided_headers(ours);
    std::erase_if(our_headers, [](const auto& entry) { return entry.second.empty(); });
    std::erase_if(expected_headers, [](const auto& entry) { return entry.second.empty(); });
    EXPECT_EQ(our_headers, expected_headers);
    if (expected_headers.contains("content-type") && expected_headers["content-type"].front() == "multipart/form-data") {
        EXPECT_EQ(multipart_parts(ours), multipart_parts(expected));
    } else {
        EXPECT_EQ(ours.body, expected.body);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CurlAgainstCurl,
    ::testing::Values(
        // Chrome's "Copy as cURL (bash)".
        "curl '{URL}/api/items?page=2&sort=desc' \\\n"
        "  -H 'accept: application/json, text/plain, */*' \\\n"
        "  -H 'accept-language: en-GB,en;q=0.9' \\\n"
        "  -H 'content-type: application/json' \\\n"
        "  -H $'x-note: it\\'s \\u00e9 \\\\ ok' \\\n"
        "  -H 'cookie: sid=abc; theme=dark' \\\n"
        "  -H 'origin: https://app.example' \\\n"
        "  -H 'user-agent: Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36' \\\n"
        "  --data-raw $'{\"name\":\"O\\'Brien\",\"note\":\"a\\\\nb\",\"n\":1}' \\\n"
        "  --compressed",
        // Firefox's "Copy as cURL (POSIX)", on one line.
        "curl '{URL}/form' -X POST -H 'User-Agent: Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 "
        "Firefox/115.0' -H 'Accept: */*' -H 'Content-Type: application/x-www-form-urlencoded; charset=UTF-8' "
        "-H 'Connection: keep-alive' --data-raw 'a=1&b=two+words&c=%26'",
        // Documentation examples.
        "curl -X POST {URL}/users -H \"Content-Type: application/json\" -d '{\"name\": \"Ada\", \"role\": \"admin\"}'",
        "curl -u alice:s3cret {URL}/private",
        // (curl 7.88 writes the escapes of -G data with lower-case hex digits, so this one needs none.)
        "curl -G {URL}/search --data-urlencode \"q=plain.words_1~\" -d limit=5",
        "curl -I {URL}/head",
        "curl --json '{\"a\": 1}' {URL}/json",
        "curl -A 'Agent/1.0' -e 'https://ref.example/;auto' -b 'a=1; b=2' {URL}/who",
        "curl -sS -XDELETE {URL}/items/7 -o /dev/null -w '%{http_code}' --connect-timeout 5",
        "curl -d name=x -d 'q=a b' --data-raw @not-a-file -d last {URL}/joined",
        "curl -F 'note=hello; there' -F 'doc=@{FILE};type=text/plain' --form-string 'raw=@not-a-file' {URL}/upload",
        "curl {HOSTPORT}/no-scheme",
        "curl -H 'X-Empty;' -H 'X-Gone:' {URL}/empty",
        "curl -d 'x=1' -X GET {URL}/get-with-body",
        // Continuations at the start of a line and right after a word.
        "curl \\\n--request PUT \\\n{URL}/multi'?x=1'\\\n --header 'X-A: 1'\\\n --data-binary \"a \\\"quoted\\\" \\$HOME\"",
        "curl {URL}/piped -H 'X-B: 2' | cat # the rest is for the shell"));

}  // namespace
}  // namespace brimlet
