/*
 * Checks how an AppError turns into text and how its kind is told apart from that text. Errors
 * come from plain constructors taking a message and from converters that wrap a database, HTTP,
 * system or JSON error. app_error_display adds the kind's prefix, app_error_text leaves it out,
 * and app_error_message picks between the two by kind. Further tests cover cancellation, the
 * position of reader errors and copies sharing one wrapped error.
 */
#include <gtest/gtest.h>

#include "util/app_error.hpp"
#include "data/json_forms.hpp"

namespace brimlet {
namespace {

// The display is the kind's prefix and then the text; the text alone is the display without the prefix.
TEST(AppErrorDisplay, KindsShowTheirPrefixAndText) {
    struct Case {
        AppError error;
        const char* prefix;
        const char* text;
    };
    const Case cases[] = {
        {database_error("locked"), "Database error: ", "locked"},
        {from_database_layer({"no such table: x", 1}), "Database error: ", "no such table: x"},
        {http_error("timed out"), "HTTP error: ", "timed out"},
        {from_http_client({"error sending request for url (http://a/)"}), "HTTP transport error: ",
         "error sending request for url (http://a/)"},
        {io_error("no folder"), "IO error: ", "no folder"},
        {from_os_io({"No such file or directory", 2}), "IO error: ", "No such file or directory (os error 2)"},
        {from_os_io({"Broken pipe", 0}), "IO error: ", "Broken pipe"},
        {serialization_error("bad"), "Serialization error: ", "bad"},
        {from_json({"expected value", 3, 7}), "Serialization error: ", "expected value at line 3 column 7"},
        {from_json({"expected value", 0, 0}), "Serialization error: ", "expected value"},
        {AppError{app_error::UrlParseError{UrlParseErrorKind::InvalidPort}}, "URL parse error: ",
         "invalid port number"},
        {parse_error("Invalid script: x"), "Parse error: ", "Invalid script: x"},
        {validation_error("Expected status 200, got 404"), "Validation error: ", "Expected status 200, got 404"},
        {websocket_error("closed"), "WebSocket error: ", "closed"},
        {oauth2_error(""), "OAuth2 error: ", ""},
        {cancelled_error("Request cancelled"), "", "Request cancelled"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app_error_display(c.error), std::string(c.prefix) + c.text);
        EXPECT_EQ(app_error_text(c.error), c.text);
    }
    // An error made from a message and one wrapped from the JSON layer without a position read the
    // same to the user.
    EXPECT_EQ(app_error_display(serialization_error("expected value")),
              app_error_display(from_json({"expected value", 0, 0})));
}

TEST(AppErrorDisplay, ARefusalShowsItsTextAloneAndOtherKindsTheirDisplay) {
    EXPECT_EQ(app_error_message(validation_error("the selected folder no longer exists")),
              "the selected folder no longer exists");
    // Other kinds keep their prefix, which tells the user where the failure arose.
    EXPECT_EQ(app_error_message(database_error("disk I/O error")), "Database error: disk I/O error");
    EXPECT_EQ(app_error_message(cancelled_error("Request cancelled")), "Request cancelled");
}

TEST(AppErrorDisplay, ACancellationIsKnownByItsKindNotItsText) {
    EXPECT_TRUE(is_cancelled(cancelled_error("Request cancelled")));
    EXPECT_TRUE(is_cancelled(cancelled_error("")));
    EXPECT_FALSE(is_cancelled(http_error("Request cancelled")));
    EXPECT_FALSE(is_cancelled(io_error("Cancelled")));
    // Kinds tell errors apart even when their display is the same.
    EXPECT_NE(cancelled_error("HTTP error: x"), http_error("x"));
}

TEST(AppErrorDisplay, ReaderErrorsBecomeJsonErrorsWithTheirPosition) {
    auto read = deserialize_auth("\n\n  \"none\"");
    ASSERT_FALSE(read);
    ASSERT_TRUE(std::holds_alternative<app_error::JsonError>(read.error().kind));
    EXPECT_EQ(app_error_display(read.error()),
              "Serialization error: unknown variant `none`, expected one of `None`, `BearerToken`, `Basic`, `ApiKey`, "
              "`Digest`, `OAuth2` at line 3 column 8");
}

TEST(AppErrorDisplay, CopiesShareTheWrappedError) {
    AppError original = from_database_layer({"disk I/O error", 10});
    AppError first = original;
    AppError second = first;
    // A reference, not a copy, so it doesn't add to the count: the three owners are original,
    // first and second.
    const auto& shared = std::get<app_error::DatabaseEngineError>(original.kind).error;
    EXPECT_EQ(shared.use_count(), 3);
    // Assigning another kind releases the original's share and ends the object that shared refers
    // to. The count below is therefore read through first, and only the two copies remain.
    original = database_error("other");
    EXPECT_EQ(app_error_display(first), "Database error: disk I/O error");
    EXPECT_EQ(app_error_display(second), "Database error: disk I/O error");
    EXPECT_EQ(std::get<app_error::DatabaseEngineError>(first.kind).error.use_count(), 2);
}

}  // namespace
}  // namespace brimlet
