// Postman collections built by postman-collection are imported and exported again, and postman-collection reads
// the export as the same requests; newman runs the export against a loopback capture server and puts the same
// requests on the wire as our own send of the imported documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "http_client/client.hpp"
#include "http_client/execute.hpp"
#include "support/capture_server.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "ui/handlers/http_request_send.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/postman_collection.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

namespace fs = std::filesystem;

// The scripts and node_modules live here; both the fixture check and run_node start from this
// directory.
const fs::path peers = fs::path(BRIMLET_TEST_SOURCE_DIR) / "peers";

// Binary mode keeps line endings as they are. A file that cannot be opened reads as an empty
// string, which then shows up as a failed import.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is flushed and closed when the function returns, so a process started afterwards
// reads the complete file.
void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs node inside the peers directory, so script names can be given without a path. The time
// limit is 60 seconds.
test::ProcessResult run_node(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"node"};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::run_process(argv, std::chrono::seconds(60), {.working_directory = peers});
}

// Gives each test its own temporary directory with freshly generated collections. GoogleTest
// builds a new fixture object per test, so exports from one test cannot be picked up by another.
class PostmanPeers : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing npm install fails the test with the command to run instead of skipping it, so
        // the comparison cannot silently drop out.
        ASSERT_TRUE(fs::exists(peers / "node_modules" / "postman-collection"))
            << "the npm test peers are missing: run `npm ci` in tests/peers";
        upload = dir.path / "upload.txt";
        // The upload file is written before the script runs, because the script is given its path
        // as an argument.
        write_file(upload, "file contents\n");
        test::ProcessResult fixtures = run_node({"postman_fixtures.js", dir.path.string(), upload.string()});
        // The tests read collection.json and shapes.json from this directory, so a failed script
        // has to stop the test here.
        ASSERT_EQ(fixtures.exit_code, 0) << fixtures.output;
    }

    test::TempDir dir;
    fs::path upload;
};

// Rebuilds the Postman item tree from an imported collection by recursion, folders before requests
// at each level. collect() walks in the same order, which lets the wire test match newman's
// requests to ours by index.
void add_items(const std::vector<GeneratedFolder>& folders, const std::vector<GeneratedRequest>& requests,
               std::vector<PostmanItem>& items) {
    for (const GeneratedFolder& folder : folders) {
        PostmanItem item;
        item.name = folder.name;
        // The list is set even when it stays empty, since the presence of an item list is what
        // marks an entry as a folder.
        item.item = std::vector<PostmanItem>{};
        add_items(folder.folders, folder.requests, *item.item);
        items.push_back(std::move(item));
    }
    for (const GeneratedRequest& request : requests) {
        PostmanItem item;
        item.name = request.name;
        item.request = postman_request_from_document(request.document);
        items.push_back(std::move(item));
    }
}

// The export of what the import made: every folder and request document as the export writes them.
std::string exported(const GeneratedCollection& collection) {
    PostmanCollection document;
    document.info.name = collection.name;
    document.info.description = collection.description;
    document.info.schema = std::string(postman_schema_url);
    add_items(collection.folders, collection.requests, document.item);
    auto text = write_postman_collection(document);
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

// Reads and imports a file, adding its path to the failure message. Like any helper that returns a
// value it cannot use ASSERT, so a failed import goes on as an empty collection.
GeneratedCollection imported_file(const fs::path& path) {
    auto collection = import_postman_collection(read_file(path));
    EXPECT_TRUE(collection.has_value()) << path << ": " << (collection ? "" : app_error_display(collection.error()));
    return collection.value_or(GeneratedCollection{});
}

// The same requests but for their authentication, which an exported file never holds.
TEST_F(PostmanPeers, TheExportReadsAsTheSameRequests) {
    // Both generated files go through import and export, and the script then compares the original
    // with the export. The flag tells it that the authentications are missing on purpose.
    for (const char* name : {"collection.json", "shapes.json"}) {
        const GeneratedCollection collection = imported_file(dir.path / name);
        const fs::path out = dir.path / (std::string("exported-") + name);
        write_file(out, exported(collection));
        test::ProcessResult compared = run_node(
            {"postman_compare.js", (dir.path / name).string(), out.string(), "--exported-without-auth"});
        EXPECT_EQ(compared.exit_code, 0) << name << "\n" << compared.output;
        // The exit code alone would also be zero for a script that ended without comparing, so its
        // closing word is looked for too.
        EXPECT_NE(compared.output.find("compared"), std::string::npos) << compared.output;
    }
}

// Flattens the tree into the order in which the exported items run. The pointers refer into the
// collection, which must outlive the list and stay unchanged.
void collect(const std::vector<GeneratedFolder>& folders, const std::vector<GeneratedRequest>& requests,
             std::vector<const GeneratedRequest*>& out) {
    for (const GeneratedFolder& folder : folders) collect(folder.folders, folder.requests, out);
    for (const GeneratedRequest& request : requests) out.push_back(&request);
}

// A captured request reduced to what both clients must agree on. The content type has its own
// member because client_header leaves it out of the header list.
struct WireRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // the request's own, lower-case names, sorted
    std::string content_type;
    std::string body;  // a multipart body as its parts
    bool operator==(const WireRequest&) const = default;
};

// Headers each client adds on its own.
bool client_header(const std::string& lower_name) {
    // Names are compared as they are, so the argument must already be lower case. content-type is
    // listed although it matters, because wire() compares it separately.
    static const std::vector<std::string> names{"host",          "user-agent",      "accept",         "accept-encoding",
                                                "connection",    "content-length",  "postman-token",  "cache-control",
                                                "content-type", "expect"};
    return std::find(names.begin(), names.end(), lower_name) != names.end();
}

// "name=...; filename=...: data" for each part, in order.
std::string multipart_summary(const std::string& content_type, const std::string& body) {
    // Nine is the length of "boundary=". The delimiter in the body has two more dashes in front
    // than the value in the header.
    const std::string boundary = "--" + content_type.substr(content_type.find("boundary=") + 9);
    std::string out;
    std::size_t pos = body.find(boundary);
    while (pos != std::string::npos) {
        pos += boundary.size();
        // The last delimiter is followed by two dashes, which marks the end of the form and not
        // another part.
        if (body.compare(pos, 2, "--") == 0) break;
        const std::size_t head_end = body.find("\r\n\r\n", pos);
        // The data ends at the line break before the next delimiter; that break belongs to the
        // delimiter and is not counted as content.
        const std::size_t next = body.find("\r\n" + boundary, head_end);
        if (head_end == std::string::npos || next == std::string::npos) break;
        const std::string head = body.substr(pos, head_end - pos);
        // The header name is looked up in a lower-case copy, but the line is cut from the
        // original. Lower-casing ASCII does not change the length, so the position fits both.
        const std::size_t disposition = ascii_to_lower(head).find("content-disposition:");
        std::string line = head.substr(disposition, head.find("\r\n", disposition) - disposition);
        line = line.substr(line.find("name="));
        // Four skips the blank line that ends the part's headers. A text field "note" with the
        // value hi gives: name="note": hi.
        out += line + ": " + body.substr(head_end + 4, next - head_end - 4) + "\n";
        // Steps over the line break so that the position is at the delimiter itself, where the
        // loop expects it.
        pos = next + 2;
    }
    return out;
}

// Brings a captured request into a form that two different clients can share: their own headers
// removed, names in lower case, and multipart bodies summarised.
WireRequest wire(const test::CapturedRequest& captured) {
    WireRequest out{captured.method, captured.target, {}, {}, captured.body};
    for (const auto& [name, value] : captured.headers) {
        const std::string lower = ascii_to_lower(name);
        if (lower == "content-type") out.content_type = value;
        if (!client_header(lower)) out.headers.emplace_back(lower, value);
    }
    // Header order is up to the client, so it is sorted away before the lists are compared.
    std::sort(out.headers.begin(), out.headers.end());
    // The boundary is chosen by the client and appears in both the header and the body. Raw values
    // would differ between two equal forms, so the type loses its parameters and the body becomes
    // a list of parts.
    if (out.content_type.starts_with("multipart/form-data")) {
        out.body = multipart_summary(out.content_type, out.body);
        out.content_type = "multipart/form-data";
    }
    return out;
}

// Newman running the exported file and this program sending the imported requests (without their authentication,
// which the file does not hold) put the same requests on the wire.
TEST_F(PostmanPeers, NewmanAndOurSendPutTheSameRequestsOnTheWire) {
    const GeneratedCollection collection = imported_file(dir.path / "collection.json");
    const fs::path out = dir.path / "exported.json";
    write_file(out, exported(collection));

    // The port is known once the server exists, so the server comes first and its address is
    // handed to newman as the baseUrl variable.
    test::CaptureServer newman_server;
    const std::string base = "http://127.0.0.1:" + std::to_string(newman_server.port());
    test::ProcessResult run = test::run_process(
        {(peers / "node_modules" / ".bin" / "newman").string(), "run", out.string(), "--env-var", "baseUrl=" + base,
         "--reporters", "cli", "--color", "off", "--disable-unicode"},
        std::chrono::seconds(120), {.working_directory = dir.path});
    ASSERT_EQ(run.exit_code, 0) << run.output;

    // A second server keeps the two captures apart. The ports differ, but that shows up only in
    // the host header, which client_header drops.
    test::CaptureServer our_server;
    const StoredPairs variables{{"baseUrl", "http://127.0.0.1:" + std::to_string(our_server.port())}};
    auto client = build_http_client(request_config_default());
    ASSERT_TRUE(client.has_value());
    std::vector<const GeneratedRequest*> requests;
    collect(collection.folders, collection.requests, requests);
    for (const GeneratedRequest* request : requests) {
        // The exported file holds no authentication: newman sends without it, and so does this side.
        RequestDocument copy = request->document;
        copy.auth = auth::None{};
        // Same order as in a real send: read the query source, substitute, then build. Reading it
        // after the substitution would take variable values for part of the written URL.
        const UrlQuerySource source = url_query_source(copy.url);
        substitute_variables(copy, variables);
        auto built = build_http_request(copy, query_source_after_substitution(source, copy));
        ASSERT_TRUE(built.has_value()) << request->name;
        // Each request is finished before the next one starts, so the capture order is the order
        // of the list.
        auto response = execute_request(*client, *built);
        EXPECT_TRUE(response.has_value()) << request->name << ": " << (response ? "" : app_error_display(response.error()));
    }

    const std::vector<test::CapturedRequest> theirs = newman_server.requests();
    const std::vector<test::CapturedRequest> ours = our_server.requests();
    // Equal counts are required before the loop, because it pairs the two captures with the
    // request list purely by index.
    ASSERT_EQ(theirs.size(), requests.size()) << run.output;
    ASSERT_EQ(ours.size(), requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const WireRequest a = wire(theirs[i]);
        const WireRequest b = wire(ours[i]);
        EXPECT_EQ(a.method, b.method) << requests[i]->name;
        EXPECT_EQ(a.target, b.target) << requests[i]->name;
        EXPECT_EQ(a.headers, b.headers) << requests[i]->name;
        EXPECT_EQ(a.content_type, b.content_type) << requests[i]->name;
        EXPECT_EQ(a.body, b.body) << requests[i]->name;
    }
}

// The bodies a runner sends from a GraphQL body, a file body and a form with typed parts: newman sends the original
// file's requests, and our send of the imported documents puts the same bodies on the wire.
TEST_F(PostmanPeers, NewmanAndOurSendPutTheSameGraphQLAndFileBodiesOnTheWire) {
    const std::string collection_text = R"({
      "info": {"name": "Bodies", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
      "item": [
        {"name": "graphql", "request": {"method": "POST", "url": "{{baseUrl}}/graphql", "body": {"mode": "graphql",
          "graphql": {"query": "query Me($n: Int) { me(n: $n) { \"id\" } }", "variables": "{\n  \"n\": 7\n}"}}}},
        {"name": "graphql without variables", "request": {"method": "POST", "url": "{{baseUrl}}/plain",
          "body": {"mode": "graphql", "graphql": {"query": "{ me }", "variables": ""}}}},
        {"name": "file", "request": {"method": "PUT", "url": "{{baseUrl}}/file", "body": {"mode": "file",
          "file": {"src": "UPLOAD"}}}},
        {"name": "form", "request": {"method": "POST", "url": "{{baseUrl}}/form", "body": {"mode": "formdata",
          "formdata": [{"key": "doc", "type": "file", "src": "UPLOAD", "contentType": "application/pdf"},
                       {"key": "note", "type": "text", "value": "hi"}]}}}
      ]})";
    std::string text = collection_text;
    // UPLOAD stands in the text twice, in the file body and in the form part, so the search
    // repeats until none is left. Six is the length of that word.
    for (std::size_t at = text.find("UPLOAD"); at != std::string::npos; at = text.find("UPLOAD")) {
        text.replace(at, 6, upload.string());
    }
    const fs::path original = dir.path / "bodies.json";
    write_file(original, text);

    test::CaptureServer newman_server;
    test::ProcessResult run = test::run_process(
        {(peers / "node_modules" / ".bin" / "newman").string(), "run", original.string(), "--env-var",
         "baseUrl=http://127.0.0.1:" + std::to_string(newman_server.port()), "--reporters", "cli", "--color", "off",
         "--disable-unicode"},
        std::chrono::seconds(120), {.working_directory = dir.path});
    ASSERT_EQ(run.exit_code, 0) << run.output;

    const GeneratedCollection collection = imported_file(original);
    // An empty list means that nothing was lost on import, including the form part's own type, so
    // the later differences cannot be blamed on dropped data.
    EXPECT_TRUE(collection.left_out.empty()) << ::testing::PrintToString(collection.left_out);
    test::CaptureServer our_server;
    const StoredPairs variables{{"baseUrl", "http://127.0.0.1:" + std::to_string(our_server.port())}};
    auto client = build_http_client(request_config_default());
    ASSERT_TRUE(client.has_value());
    // The items are at the top level without folders, so this list is already in file order. They
    // carry no authentication, so nothing has to be cleared before sending.
    for (const GeneratedRequest& request : collection.requests) {
        RequestDocument copy = request.document;
        const UrlQuerySource source = url_query_source(copy.url);
        substitute_variables(copy, variables);
        auto built = build_http_request(copy, query_source_after_substitution(source, copy));
        ASSERT_TRUE(built.has_value()) << request.name;
        auto response = execute_request(*client, *built);
        EXPECT_TRUE(response.has_value()) << request.name << ": " << (response ? "" : app_error_display(response.error()));
    }

    const std::vector<test::CapturedRequest> theirs = newman_server.requests();
    const std::vector<test::CapturedRequest> ours = our_server.requests();
    ASSERT_EQ(theirs.size(), collection.requests.size()) << run.output;
    ASSERT_EQ(ours.size(), collection.requests.size());
    // Headers other than the content type are not compared here; the test is about bodies and
    // their types.
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::string& name = collection.requests[i].name;
        const WireRequest a = wire(theirs[i]);
        const WireRequest b = wire(ours[i]);
        EXPECT_EQ(a.method, b.method) << name;
        EXPECT_EQ(a.target, b.target) << name;
        EXPECT_EQ(a.body, b.body) << name;
        // The file body goes without a type of its own; the others carry theirs.
        if (name != "file") {
            EXPECT_EQ(a.content_type, b.content_type) << name;
        }
    }
    // The file part carries the type the file gives it, in both.
    for (const auto* sent : {&theirs[3], &ours[3]}) {
        EXPECT_NE(sent->body.find("Content-Type: application/pdf\r\n"), std::string::npos) << sent->body;
    }
}

}  // namespace
}  // namespace brimlet
