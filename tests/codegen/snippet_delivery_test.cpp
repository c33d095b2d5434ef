// Each snippet of a table of hostile requests, run as it is by the real tools (bash + curl, python3 + requests,
// node's fetch) against a loopback capture server, must deliver the request as the program sends it: method,
// path, query, headers, and the body byte for byte (a form's parts, their names, file names and contents).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <tuple>

#include "codegen/code_snippet.hpp"
#include "written_file.hpp"
#include "http_client/client.hpp"
#include "http_client/execute.hpp"
#include "http_client/url_tools.hpp"
#include "support/capture_server.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

using test::write_file;

// One part as read off the wire. A filename of nullopt marks a text field, which differs from a
// file with an empty name. The defaulted comparison lets whole lists be checked at once; a part's
// own Content-Type is not kept, so it is not compared.
struct Part {
    std::string name;
    std::optional<std::string> filename;
    std::string data;
    bool operator==(const Part&) const = default;
};

// Reads one quoted parameter, or gives an empty string when it is missing. The "; " in the marker
// keeps "name" from matching inside "filename": for form-data; name="doc"; filename="a.txt" the
// key name gives doc. The value ends at the next double quote, whatever stands before it.
std::string header_parameter(const std::string& header, const std::string& key) {
    std::string marker = "; " + key + "=\"";
    std::size_t start = header.find(marker);
    if (start == std::string::npos) return {};
    start += marker.size();
    return header.substr(start, header.find('"', start) - start);
}

// The parts of a multipart/form-data body, by their Content-Disposition.
std::vector<Part> multipart_parts(const std::string& content_type, const std::string& body) {
    // The 9 is the length of "boundary=". The rest of the header is taken whole, so the boundary
    // must be the last parameter and unquoted: boundary=XY gives the delimiter --XY.
    std::string boundary = "--" + content_type.substr(content_type.find("boundary=") + 9);
    std::vector<Part> parts;
    std::size_t pos = body.find(boundary);
    while (pos != std::string::npos) {
        pos += boundary.size();
        // Two more dashes after a delimiter mark the end of the body.
        if (body.compare(pos, 2, "--") == 0) break;
        std::size_t head_end = body.find("\r\n\r\n", pos);
        std::size_t next = body.find("\r\n" + boundary, head_end);
        if (head_end == std::string::npos || next == std::string::npos) break;
        std::string head = body.substr(pos, head_end - pos);
        // The lowered copy serves only to find the position; the line itself is cut from the
        // original, so names keep their case. Every part must have this header, as substr throws
        // when the position is npos.
        std::size_t disposition = ascii_to_lower(head).find("content-disposition:");
        std::string line = head.substr(disposition, head.find("\r\n", disposition) - disposition);
        // The 4 skips the blank line after the headers, and the length stops before the CR LF that
        // belongs to the next delimiter. With head_end at 50 and next at 60 the data is the 6
        // bytes from 54 to 59.
        Part part{header_parameter(line, "name"), std::nullopt, body.substr(head_end + 4, next - head_end - 4)};
        if (line.find("; filename=\"") != std::string::npos) part.filename = header_parameter(line, "filename");
        parts.push_back(std::move(part));
        // Steps over the CR LF, so pos is at a delimiter again, as the top of the loop expects.
        pos = next + 2;
    }
    return parts;
}

// Gives each line break as one CR LF, whether it was CR, LF or both: "a\nb\r\nc" becomes
// "a\r\nb\r\nc".
std::string crlf_line_breaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            // Skips the LF of a pair, which would otherwise count as a second break.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Headers each tool adds on its own; the request never names them in this table.
bool tool_header(const std::string& lower_name) {
    // The lookup is exact, so the caller must pass the name in lower case.
    static const std::vector<std::string> names{"host",   "user-agent",      "accept",     "accept-encoding", "accept-language",
                                                "connection", "content-length", "sec-fetch-mode", "expect"};
    return std::find(names.begin(), names.end(), lower_name) != names.end();
}

// The tools that run snippets here. Rust has no entry, so its snippets are not run by this test.
enum class Tool { Curl, Python, Node };

// One row of the table; the name is there for failure messages.
struct Delivery {
    std::string name;
    HttpRequest request;
};

// Gives the first Content-Type whatever the case of its name, or an empty string when there is
// none.
std::string content_type_of(const test::CapturedRequest& captured) {
    for (const auto& [name, value] : captured.headers) {
        if (ascii_iequals(name, "content-type")) return value;
    }
    return {};
}

// `sent` is the same request as the program itself sent it: the snippet must deliver the same body bytes and, for
// a form, the same parts (the boundary aside).
void expect_delivered(const Delivery& delivery, Tool tool, const test::CapturedRequest& captured,
                      const test::CapturedRequest& sent, const std::string& snippet) {
    const HttpRequest& request = delivery.request;
    SCOPED_TRACE(delivery.name + "\n" + snippet);
    EXPECT_EQ(captured.method, http_method_to_string(request.method));
    // The raw URL may hold spaces and non-ASCII letters that are encoded on sending, so the target
    // is compared with the one the program sent.
    EXPECT_EQ(captured.target, sent.target);

    // Values per name in order; fetch joins a repeated name's values into one line.
    std::map<std::string, std::vector<std::string>> expected;
    // Names are lowered because HTTP ignores their case: X-Dup and x-dup become one entry with two
    // values in order.
    for (const auto& [name, value] : request.headers) expected[ascii_to_lower(name)].push_back(value);
    if (tool == Tool::Node) {
        for (auto& [name, values] : expected) {
            std::string joined;
            // The values "1" and "2" become the single value "1, 2", and a header given once stays
            // as it is.
            for (const auto& value : values) joined += (joined.empty() ? "" : ", ") + value;
            values = {joined};
        }
    }
    std::map<std::string, std::vector<std::string>> received;
    for (const auto& [name, value] : captured.headers) {
        std::string lower = ascii_to_lower(name);
        bool multipart_type = lower == "content-type" && !request.multipart_fields.empty();
        // A tool's own header is passed over only if the request does not name it too. Any other
        // addition, such as the form type curl gives to data, lands in received and fails the
        // comparison. A form's Content-Type is left out because it carries the tool's own
        // boundary.
        if ((tool_header(lower) || multipart_type) && !expected.contains(lower)) continue;
        received[lower].push_back(value);
    }
    EXPECT_EQ(received, expected);

    bool bodyless_fetch = tool == Tool::Node && (request.method.kind == HttpMethodKind::GET ||
                                                 request.method.kind == HttpMethodKind::HEAD);
    // fetch refuses a body with these methods, so the snippet must say so and send nothing; the
    // body the program sent is not compared.
    if (bodyless_fetch && (request.body || !request.multipart_fields.empty())) {
        EXPECT_NE(snippet.find("fetch cannot send a body with a GET or HEAD request"), std::string::npos);
        EXPECT_EQ(captured.body, "");
    } else if (!request.multipart_fields.empty()) {
        const std::string content_type = content_type_of(captured);
        ASSERT_NE(content_type.find("multipart/form-data; boundary="), std::string::npos) << content_type;
        std::vector<Part> expected_parts = multipart_parts(content_type_of(sent), sent.body);
        // Makes sure that the parser found every field in the reference. Two lists cut short in
        // the same way would otherwise compare as equal.
        ASSERT_EQ(expected_parts.size(), request.multipart_fields.size());
        // The Python snippet leaves out fields with an empty name, so they are not expected from
        // it.
        if (tool == Tool::Python) {
            std::erase_if(expected_parts, [](const Part& part) { return part.name.empty(); });
        }
        // FormData turns every line break of a text value into CR LF, as the snippet says.
        if (tool == Tool::Node) {
            for (auto& part : expected_parts) {
                // File contents must arrive unchanged, so only parts without a file name are
                // converted.
                if (!part.filename) part.data = crlf_line_breaks(part.data);
            }
        }
        EXPECT_EQ(multipart_parts(content_type, captured.body), expected_parts);
        bool text_breaks_lines = std::any_of(request.multipart_fields.begin(), request.multipart_fields.end(), [](const auto& f) {
            const auto* text = std::get_if<multipart_value::Text>(&f.value);
            return text != nullptr && text->text.find_first_of("\r\n") != std::string::npos;
        });
        if (tool == Tool::Node && text_breaks_lines) {
            EXPECT_NE(snippet.find("// FormData sends each line break"), std::string::npos);
        }
    } else {
        // Also covers requests without a body, where both sides are empty.
        EXPECT_EQ(captured.body, sent.body);
    }
}

// Builds the rows with URLs on the given server. The upload file is written into dir, so dir must
// live until the snippet has run. The order must match row_names, since a row is picked by its
// index.
std::vector<Delivery> hostile_requests(const test::CaptureServer& server, const test::TempDir& dir) {
    auto request_of = [&](const std::string& method, const std::string& path, HeaderList headers,
                          std::optional<std::string> body) {
        HttpRequest request;
        request.method = parse_http_method(method);
        request.url = server.url(path);
        request.headers = std::move(headers);
        request.body = std::move(body);
        return request;
    };
    std::vector<Delivery> table;
    // The body starts with @, which curl could take for a file name, and mixes quotes,
    // substitutions, a CR LF, a control character and U+2028. The X-Shell value ends in a
    // backslash, which would swallow a closing double quote.
    table.push_back({"text body with shell and language syntax, unicode, repeated and empty headers",
                     request_of("PUT", "/p a/\xC3\xA9/it's?q=a b&x=[1]{2}",
                                {{"X-Dup", "1"}, {"Content-Type", "text/plain; charset=utf-8"}, {"x-dup", "two 'q' \"d\""},
                                 {"X-Empty", ""}, {"X-Uni", "na\xC3\xAFve \xE2\x98\x83 \xC3\xA9"}, {"X-Shell", "$(id) `id` $HOME \\"}},
                                "@/etc/hostname\n\"two\" \\ 'three' $(id) `id` ${x} {{y}}\r\n\xE2\x82\xAC\t\x01 \u2028")});
    table.push_back({"GET with a body", request_of("GET", "/get?a=1", {{"Content-Type", "text/plain"}, {"X-Uni", "\xE2\x82\xAC \xC3\xA9"}}, "body of a GET")});
    table.push_back({"HEAD", request_of("HEAD", "/head", {{"X-A", "1"}}, std::nullopt)});
    table.push_back({"custom method, no headers", request_of("PURGE", "/purge", {}, std::nullopt)});
    // Parsing and rewriting would damage this body: 9007199254740993 is 2^53 + 1 and becomes
    // ...992 as a double, the repeated key "a" would keep one value, and "__proto__" in a
    // JavaScript object literal sets the prototype.
    table.push_back({"JSON with numbers, escapes and spacing of its own",
                     request_of("POST", "/json", {{"Content-Type", "application/json"}},
                                R"({"big": 12345678901234567890123, "n": 9007199254740993, "a": 1, "a": 2,
                                    "__proto__": {"x": 1}, "f": 0.10000000000000000555, "s": "\u00e9\ud83d\ude00"})")});
    table.push_back({"JSON with an exponent", request_of("PATCH", "/json2", {{"Content-Type", "application/json"}},
                                                         R"({"price": 1.5e3, "a": [1, -2.5E-3, true, null], "s": "q\"\\\n\u00e9", "o": {}})")});
    // The length of 14 is given because the bytes include a NUL, where the string would otherwise
    // end. 0xFF is not valid UTF-8, so a snippet that read the file as text would alter it.
    std::string upload = write_file(dir, "it's; \"here\".txt", std::string("file-bytes\r\n\0\xFF", 14));
    HttpRequest multipart = request_of("POST", "/upload", {}, std::nullopt);
    // These names and values hold characters with a meaning in curl's form syntax: a leading @ or
    // <, the equals sign and ";type=". The second value also has a line break, which brings in the
    // FormData conversion for Node.
    multipart.multipart_fields = {{"note", multipart_value::Text{"@/etc/hostname"}},
                                  {"a=b;c", multipart_value::Text{"v;type=text/x\n\"q\""}},
                                  {"n\"q", multipart_value::Text{"<file"}},
                                  {"doc", multipart_value::File{upload, std::nullopt}}};
    table.push_back({"multipart", multipart});
    HttpRequest named_file = request_of("POST", "/upload2", {}, std::nullopt);
    // The given name must win over the last piece of the path, and its semicolon must not start a
    // curl option.
    named_file.multipart_fields = {{"f=x", multipart_value::File{upload, std::string("other;name.bin")}}};
    table.push_back({"multipart file with a name of its own", named_file});
    return table;
}

// The snippet is passed as a script file, so no further quoting comes between its text and the
// tool. A curl snippet is a shell command and therefore runs under bash.
std::vector<std::string> command_for(Tool tool, const std::string& file) {
    switch (tool) {
        case Tool::Curl: return {"bash", file};
        case Tool::Python: return {"python3", file};
        case Tool::Node: return {"node", file};
    }
    return {};
}

// The rows of the table, in its order, as the test names show them.
constexpr const char* row_names[] = {"TextBodyWithShellAndLanguageSyntax", "GetWithABody", "Head", "CustomMethod",
                                     "JsonWithNumbersAndEscapes", "JsonWithAnExponent", "Multipart",
                                     "MultipartFileWithANameOfItsOwn"};

// Ties a tool to the snippet language it runs and the program it needs. The name becomes part of a
// test name, so it may hold only letters, digits and underscores.
struct ToolRun {
    Tool tool;
    SnippetLanguage language;
    const char* program;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of ToolRun.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const ToolRun& run, std::ostream* out) { *out << run.name; }

const ToolRun tool_runs[] = {{Tool::Curl, SnippetLanguage::Curl, "bash", "Curl"},
                             {Tool::Python, SnippetLanguage::Python, "python3", "Python"},
                             {Tool::Node, SnippetLanguage::JavaScript, "node", "Node"}};

// One row of the table run through one tool, so that the rows spread over the cores.
class SnippetDelivery : public ::testing::TestWithParam<std::tuple<ToolRun, std::size_t>> {};

TEST_P(SnippetDelivery, SendsTheRequest) {
    const auto& [run, row] = GetParam();
    // A missing tool skips the test instead of failing it. The curl run needs two programs, bash
    // and curl itself.
    if (!test::program_available(run.program) || (run.tool == Tool::Curl && !test::program_available("curl"))) {
        GTEST_SKIP() << run.program << " missing";
    }
    if (run.tool == Tool::Python && test::run_process({"python3", "-c", "import requests"}).exit_code != 0) {
        GTEST_SKIP() << "python3 has no requests module";
    }
    // Directory and server are new for each test, so the counts of 1 and 2 requests below hold
    // even when tests run side by side.
    test::TempDir dir;
    test::CaptureServer server;
    auto program_client = build_http_client(request_config_default());
    ASSERT_TRUE(program_client);
    const std::vector<Delivery> table = hostile_requests(server, dir);
    // Catches a row added to just one of the two lists; it cannot catch a different order.
    ASSERT_EQ(table.size(), std::size(row_names));
    const Delivery& delivery = table.at(row);
    // The program's own sending first: the reference for what the snippet must deliver.
    ASSERT_TRUE(execute_request(*program_client, delivery.request)) << delivery.name;
    std::vector<test::CapturedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // A copy, because the list it comes from is replaced after the snippet has run.
    const test::CapturedRequest sent = requests.back();

    std::string snippet = generate_code_snippet(delivery.request, run.language);
    std::string file = write_file(dir, "snippet", snippet);
    test::ProcessResult result = test::run_process(command_for(run.tool, file));
    EXPECT_EQ(result.exit_code, 0) << delivery.name << "\n" << snippet << "\n" << result.output;
    requests = server.requests();
    // The server has now seen the program's request and the snippet's. A snippet that exits with 0
    // but sends nothing, or sends twice, fails here, and only with exactly two is the last one
    // sure to be the snippet's.
    ASSERT_EQ(requests.size(), 2u) << delivery.name << "\n" << snippet << "\n" << result.output;
    expect_delivered(delivery, run.tool, requests.back(), sent, snippet);
}

// Three tools times eight rows give 24 tests. The last argument builds each name from the tool and
// the row, such as Curl_Head, and these names must be unique.
INSTANTIATE_TEST_SUITE_P(Rows, SnippetDelivery,
                         ::testing::Combine(::testing::ValuesIn(tool_runs),
                                            ::testing::Range<std::size_t>(0, std::size(row_names))),
                         [](const ::testing::TestParamInfo<SnippetDelivery::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    row_names[std::get<1>(info.param)];
                         });

}  // namespace
}  // namespace brimlet
