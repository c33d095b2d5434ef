#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace brimlet {

// The enums of one HTTP tab; the first value of each is a new tab's.

namespace request_status {
struct Idle { bool operator==(const Idle&) const = default; };
struct Sending { bool operator==(const Sending&) const = default; };
struct Done { bool operator==(const Done&) const = default; };
struct Error {
    std::string text;
    bool operator==(const Error&) const = default;
};
}  // namespace request_status

using RequestStatus =
    std::variant<request_status::Idle, request_status::Sending, request_status::Done, request_status::Error>;

enum class RequestTab : std::uint8_t { Body, Headers, Params, Authorization, Scripts, Settings };
enum class ResponseTab : std::uint8_t { Body, Headers, Timeline };
enum class ScriptTab : std::uint8_t { PreRequest, PostResponse };
// Binary: the bytes of one file, read from disk while the request is sent.
enum class BodyMode : std::uint8_t { Text, Multipart, FormUrlEncoded, Binary };
enum class RawBodyType : std::uint8_t { Json, Text, Html, Xml };
enum class MultipartKind : std::uint8_t { Text, File };

struct MultipartRow {
    std::string name;
    std::string value;  // the text, or the file path of a File row
    std::uint64_t id = 0;
    MultipartKind kind = MultipartKind::Text;
    std::optional<std::string> content_type = std::nullopt;  // a File row's type as given (curl's ";type=")
    bool operator==(const MultipartRow&) const = default;
};

}  // namespace brimlet
