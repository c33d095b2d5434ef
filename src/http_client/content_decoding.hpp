#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "http_client/response_headers.hpp"

namespace brimlet::http {

// Undoes a response's Content-Encoding (gzip, deflate, br, zstd, as many as the server applied), and a
// Transfer-Encoding other than chunked, while the body arrives. Done here rather than by libcurl, which hands on a stream that is cut short as a shorter body: a body
// whose stream is damaged, ends early or is followed by stray bytes is a failure, never a shorter success.
// A response without a body (HEAD, 204, 304) is no failure whatever its Content-Encoding says.
struct ContentDecoding {
    using Sink = std::function<void(std::string_view)>;

    explicit ContentDecoding(const ResponseHeaderMap& headers);
    ~ContentDecoding();
    ContentDecoding(ContentDecoding&&) noexcept;
    ContentDecoding& operator=(ContentDecoding&&) noexcept;

    // Decoded bytes go to `sink`; why the body cannot be decoded otherwise. Nothing is fed after a failure.
    std::expected<void, std::string> feed(std::string_view bytes, const Sink& sink);
    // At the end of the body: why its stream is not whole, if it is not.
    std::expected<void, std::string> finish();

    struct Stage;

private:
    std::vector<std::string> encodings_;  // lower case, in the order they are undone
    std::vector<std::unique_ptr<Stage>> stages_;  // made with the first bytes of the body
    bool started_ = false;
};

}  // namespace brimlet::http
