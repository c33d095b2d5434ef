// Bodies on the wire: decoded text, Base64 for binary types, the 10 MiB cut, multipart forms.
#include <gtest/gtest.h>

#include <httplib.h>
#include <fmt/format.h>

#include <mutex>

#include "engine_fixture.hpp"
#include "util/base64.hpp"
#include "support/capture_server.hpp"
#include "support/certificates.hpp"
#include "support/http_server.hpp"
#include "support/temp_dir.hpp"
#include "util/ascii.hpp"

namespace brimlet {
namespace {

using test::default_client;
using test::error_text;
using test::make_request;

TEST(ResponseBodies, DecodedByTheirContentType) {
    test::LoopbackHttpServer server;
    server.server().Get("/latin1", [](const httplib::Request&, httplib::Response& response) {
        // In ISO-8859-1 the byte E9 is "é". The four bytes on the wire become five in UTF-8,
        // because "é" turns into C3 A9.
        response.set_content("caf\xE9", "text/plain; charset=iso-8859-1");
    });
    server.server().Get("/utf16", [](const httplib::Request&, httplib::Response& response) {
        // FF FE is the UTF-16 little-endian byte order mark, and the header names no charset, so
        // only the mark tells the decoder how to read "ok". The explicit length 6 is needed
        // because a plain C string would end at the first NUL.
        response.set_content(std::string("\xFF\xFEo\0k\0", 6), "text/plain");
    });
    server.server().Get("/png", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("\x89PNG\r\n\x1A\n\0", 9), "image/png");
    });
    server.server().Get("/head", [](const httplib::Request&, httplib::Response& response) {
        // httplib answers HEAD through the GET handler and sends the headers without the body. The
        // size of 0 expected below therefore comes from what was received, not from the announced
        // length.
        response.set_content("not sent for HEAD", "text/plain");
    });
    server.start();
    auto client = default_client();

    auto latin1 = execute_request(client, make_request("GET", server.url("/latin1")));
    ASSERT_TRUE(latin1) << error_text(latin1);
    EXPECT_EQ(latin1->body, "caf\xC3\xA9");
    // The size counts the decoded text (3 + 2 bytes), not the 4 bytes that were sent.
    EXPECT_EQ(latin1->size, 5u);
    EXPECT_EQ(latin1->body_encoding, BodyEncoding::Text);

    auto utf16 = execute_request(client, make_request("GET", server.url("/utf16")));
    ASSERT_TRUE(utf16);
    EXPECT_EQ(utf16->body, "ok");

    auto png = execute_request(client, make_request("GET", server.url("/png")));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->body_encoding, BodyEncoding::Base64);
    // The body still holds the raw nine bytes, NUL included. BodyEncoding::Base64 only marks it as
    // binary, so code that reads the body must not decode it.
    EXPECT_EQ(png->body, std::string("\x89PNG\r\n\x1A\n\0", 9));
    EXPECT_EQ(png->size, 9u);

    auto head = execute_request(client, make_request("HEAD", server.url("/head")));
    ASSERT_TRUE(head) << error_text(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->body, "");
    EXPECT_EQ(head->size, 0u);
}

TEST(ResponseBodies, LargeBodiesAreCountedWholeAndCut) {
    std::string euros;
    for (int i = 0; i < 3495254; ++i) euros += "\xE2\x82\xAC";  // 10485762 bytes of three-byte characters
    // 20 MiB, twice the limit. Both payloads are declared before the server because its handlers
    // refer to them, so they are destroyed after it.
    const std::string binary(20971520, '\x07');
    test::LoopbackHttpServer server;
    server.server().Get("/euros", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(euros, "text/plain; charset=utf-8");
    });
    server.server().Get("/binary", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(binary, "application/octet-stream");
    });
    server.start();
    auto client = default_client();

    auto text = execute_request(client, make_request("GET", server.url("/euros")));
    ASSERT_TRUE(text) << error_text(text);
    EXPECT_EQ(text->size, 10485762u);
    const std::string notice = "\n\n--- Response truncated (10485762 bytes total, showing first 10485760 bytes) ---";
    // The limit of 10485760 bytes falls inside a character: 3495253 characters fill 10485759 bytes
    // and the next one would need three more. The cut goes back to the last whole character, so
    // the text stays valid UTF-8, while the notice still quotes the limit itself.
    ASSERT_EQ(text->body.size(), 10485759u + notice.size());
    EXPECT_TRUE(text->body.ends_with(notice));

    auto bytes = execute_request(client, make_request("GET", server.url("/binary")));
    ASSERT_TRUE(bytes) << error_text(bytes);
    EXPECT_EQ(bytes->size, 20971520u);
    // Binary data is cut at exactly the limit and gets no notice, since added text would become
    // part of the data. Only the difference between size and body.size() shows that something is
    // missing.
    EXPECT_EQ(bytes->body.size(), 10485760u);
    EXPECT_EQ(bytes->body_encoding, BodyEncoding::Base64);
}

TEST(MultipartForms, PartsInOrderWithFileNames) {
    test::TempDir folder;
    const auto report = folder.path / "report.pdf";
    // The NUL inside the content proves that file parts are copied by length. The explicit 10
    // keeps the bytes after it.
    test::write_text_file(report, std::string("%PDF\0bytes", 10));
    test::LoopbackHttpServer server;
    std::vector<std::string> seen;
    std::string content_type;
    server.server().Post("/upload", [&](const httplib::Request& request, httplib::Response& response) {
        content_type = request.get_header_value("Content-Type");
        // httplib keeps the parts in a multimap sorted by field name, so `seen` fills in the order
        // blank, doc, renamed, title, whatever the order of the fields in the request.
        for (const auto& [name, file] : request.files) {
            seen.push_back(name + "|" + file.filename + "|" + file.content_type + "|" + file.content);
        }
        response.set_content("ok", "text/plain");
    });
    server.start();

    auto request = make_request("POST", server.url("/upload"));
    request.body = "ignored when there are fields";
    // The optional second value of a file decides the name that is sent: without it the path's
    // last component is used, "other.bin" replaces that, and an empty string is sent as an empty
    // name. The unreadable entry must stay last, because pop_back removes it further down.
    request.multipart_fields = {
        {"title", multipart_value::Text{"Hello \"world\""}},
        {"doc", multipart_value::File{report.string(), std::nullopt}},
        {"renamed", multipart_value::File{report.string(), std::string("other.bin")}},
        {"blank", multipart_value::File{report.string(), std::string("")}},
        {"parent", multipart_value::File{(folder.path / "..").string(), std::nullopt}},
    };
    // The parent folder cannot be read as a file: every attempt fails before sending, naming it.
    auto failing = execute_request(default_client(), request);
    EXPECT_EQ(error_text(failing),
              "HTTP error: IO error: Cannot read file " + (folder.path / "..").string() + ": Is a directory (os error 21)");
    // Four readable fields stand before the folder, yet none of them reached the server: a form
    // with one unreadable file is not sent in part.
    EXPECT_TRUE(seen.empty());

    request.multipart_fields.pop_back();
    auto response = execute_request(default_client(), request);
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_TRUE(content_type.starts_with("multipart/form-data; boundary=")) << content_type;
    // "blank" and "renamed" hold the same PDF bytes as "doc" but go out as
    // application/octet-stream, so the type is not taken from the content or from the path on
    // disk. The text field has neither a file name nor a type, which leaves three bars in a row.
    const std::string pdf("%PDF\0bytes", 10);
    // A file part's type follows the name it is sent with.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "blank||application/octet-stream|" + pdf,
                        "doc|report.pdf|application/pdf|" + pdf,
                        "renamed|other.bin|application/octet-stream|" + pdf,
                        "title|||Hello \"world\"",
                    }));
}

TEST(MultipartForms, AFilePartCarriesItsGivenTypeElseItsExtensionsElseOctetStream) {
    test::TempDir folder;
    struct Case {
        const char* file_name;
        std::optional<std::string> given;
        const char* sent;
    };
    // DATA.JSON shows that the case of the extension does not matter. The last two rows show that
    // a given type wins over a known extension and is sent unchanged, parameters included.
    const Case cases[] = {
        {"photo.png", std::nullopt, "image/png"},
        {"DATA.JSON", std::nullopt, "application/json"},
        {"table.csv", std::nullopt, "text/csv"},
        {"notes.txt", std::nullopt, "text/plain"},
        {"archive.unknownext", std::nullopt, "application/octet-stream"},
        {"noextension", std::nullopt, "application/octet-stream"},
        {"data.bin", std::string("text/csv"), "text/csv"},
        {"photo2.png", std::string("application/x-custom; a=1"), "application/x-custom; a=1"},
    };
    test::CaptureServer server;
    auto request = make_request("POST", server.url("/form"));
    // The field name equals the file name, so each case has a part of its own that can be found in
    // the single captured body.
    for (const Case& c : cases) {
        test::write_text_file(folder.path / c.file_name, "x");
        request.multipart_fields.push_back(
            {c.file_name, multipart_value::File{(folder.path / c.file_name).string(), std::nullopt, c.given}});
    }
    ASSERT_TRUE(execute_request(default_client(), request));
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string body = server.requests()[0].body;
    for (const Case& c : cases) {
        // The searched text runs without a gap from the name to the line break after the content.
        // An extra header, another header order or a changed byte in the part would make the
        // search fail.
        const std::string part = fmt::format("name=\"{0}\"; filename=\"{0}\"\r\nContent-Type: {1}\r\n\r\nx\r\n",
                                             c.file_name, c.sent);
        EXPECT_NE(body.find(part), std::string::npos) << c.file_name << " in " << body;
    }
}

TEST(MultipartForms, TheRequestsOwnTypeStaysAndAMissingFileIsNamedAndSendsNothing) {
    test::TempDir folder;
    const auto file = folder.path / "data.txt";
    test::write_text_file(file, "line");
    test::CaptureServer server;
    auto request = make_request("PUT", server.url("/form"));
    request.headers = {{"Content-Type", "text/custom"}};
    request.multipart_fields = {{"a", multipart_value::Text{"1"}}, {"f", multipart_value::File{file.string(), std::nullopt}}};
    ASSERT_TRUE(execute_request(default_client(), request));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Collected by hand from the header list because a lookup by name could hide that there are
    // two. Names are compared without regard to case, as HTTP requires.
    std::vector<std::string> content_types;
    for (const auto& [name, value] : requests[0].headers) {
        if (ascii_iequals(name, "content-type")) content_types.push_back(value);
    }
    ASSERT_EQ(content_types.size(), 2u);  // the request's own stays beside the form's
    EXPECT_EQ(content_types[0], "text/custom");
    // The boundary is not known in advance, so it is read from the header the form added. The
    // count checked above makes index 1 valid.
    const std::string boundary = content_types[1].substr(std::string("multipart/form-data; boundary=").size());
    // Comparing the whole body fixes the framing: each part opens with "--" and the boundary, the
    // end has "--" after it as well, and the text part carries no Content-Type. The fields keep
    // the order given in the request.
    EXPECT_EQ(requests[0].body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" +
                                    boundary + "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"data.txt\"\r\n" +
                                    "Content-Type: text/plain\r\n\r\nline\r\n--" + boundary + "--\r\n");

    auto missing = make_request("POST", server.url("/form"));
    // One retry after a minimal delay: the error must come back in the same words when a second
    // attempt has failed too.
    missing.config.retry = {1, 1};
    const std::string gone = (folder.path / "gone.txt").string();
    missing.multipart_fields = {{"f", multipart_value::File{gone, std::nullopt}}};
    EXPECT_EQ(error_text(execute_request(default_client(), missing)),
              "HTTP error: IO error: Cannot read file " + gone + ": No such file or directory (os error 2)");
    // The one request counted is the successful PUT from above; neither attempt with the missing
    // file added another.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(FileBodies, SentByteForByteAndFromTheStartAgainOnEveryHop) {
    test::TempDir folder;
    const auto path = folder.path / "payload.bin";
    // CRLF, a bare LF, a NUL and a byte that is not valid UTF-8 would each expose a text-mode read
    // or a conversion on the way.
    std::string bytes("line one\r\nline two\n\0\xFF end", 26);
    // The cast keeps the low eight bits, for example i = 37 gives 259 and so the byte 3. Because 7
    // is odd, each run of 256 steps passes through all byte values.
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 7);  // larger than one read buffer
    test::write_text_file(path, bytes);
    test::LoopbackHttpServer server;
    // The handlers run on the server's threads, so they and the test share the lists under this
    // lock.
    std::mutex mutex;
    std::vector<std::string> received;
    // A marker that only a Content-Type header arriving at /end replaces; it tells an absent
    // header from an empty one.
    std::string content_type = "<none>";
    server.server().Post("/start", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        received.push_back(request.body);
        // A 307 asks for the same method and body again. The first hop has already read the file
        // to its end, so the second must start over from byte 0.
        response.status = 307;
        response.set_header("Location", "/end");
    });
    server.server().Post("/end", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        received.push_back(request.body);
        if (request.has_header("Content-Type")) content_type = request.get_header_value("Content-Type");
        response.set_content("ok", "text/plain");
    });
    server.start();

    auto request = make_request("POST", server.url("/start"));
    request.body = "not sent: the file is the body";
    request.body_file = path.string();
    auto response = execute_request(default_client(), request);
    ASSERT_TRUE(response) << error_text(response);
    EXPECT_EQ(response->status, 200);
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], bytes);
    EXPECT_EQ(received[1], bytes);
    // The engine adds no type of its own to a file body.
    EXPECT_EQ(content_type, "<none>");
}

TEST(FileBodies, AFileThatCannotBeReadIsNamedAndNothingIsSent) {
    test::TempDir folder;
    test::CaptureServer server;
    auto request = make_request("PUT", server.url("/up"));
    const std::string gone = (folder.path / "gone.bin").string();
    request.body_file = gone;
    EXPECT_EQ(error_text(execute_request(default_client(), request)),
              "HTTP error: IO error: Cannot read file " + gone + ": No such file or directory (os error 2)");
    // A folder exists but has no bytes to read, so it yields a different system error from the
    // missing file. It must be reported with the path in the same way and before a request goes
    // out.
    request.body_file = folder.path.string();
    EXPECT_EQ(error_text(execute_request(default_client(), request)),
              "HTTP error: IO error: Cannot read file " + folder.path.string() + ": Is a directory (os error 21)");
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace brimlet
