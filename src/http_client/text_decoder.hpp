#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "http_client/charset_labels.hpp"

struct UConverter;

namespace brimlet::http {

// Decoded UTF-8 text of unbounded length: counts every byte, keeps the longest prefix that ends on a
// character boundary and fits in `cap` bytes. Nothing past the cap is held in memory.
struct CappedText {
    std::size_t cap = 0;
    std::string kept;
    std::uint64_t total = 0;
    bool full = false;

    // `utf8` holds whole characters.
    void append(std::string_view utf8);
};

struct UConverterCloser {
    void operator()(UConverter* converter) const;
};

// Streams bytes of one encoding into UTF-8: a byte-order mark at the start (UTF-8, UTF-16LE, UTF-16BE)
// overrides the given encoding and is dropped; malformed input becomes U+FFFD. Never fails.
struct TextDecoder {
    explicit TextDecoder(TextEncoding encoding);

    void feed(std::string_view bytes, CappedText& out);
    void finish(CappedText& out);

private:
    void start(TextEncoding encoding);
    void decode(std::string_view bytes, bool last, CappedText& out);
    void decode_utf8(std::string_view bytes, bool last, CappedText& out);
    void decode_icu(std::string_view bytes, bool last, CappedText& out);

    TextEncoding label_encoding_;
    TextEncoding active_;
    bool sniffed_ = false;
    std::string sniff_buffer_;
    std::string pending_;          // an unfinished UTF-8 sequence
    bool replacement_written_ = false;
    std::unique_ptr<UConverter, UConverterCloser> converter_;
    char16_t pending_lead_ = 0;    // a lead surrogate waiting for its trail
};

}  // namespace brimlet::http
