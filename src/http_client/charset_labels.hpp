#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimlet::http {

// The decoders the engine knows; Icu names an ICU converter for the rest of the standard encodings.
enum class DecoderKind { Utf8, Utf16Le, Utf16Be, Windows1252, Iso8859_16, XUserDefined, Replacement, Icu };

struct TextEncoding {
    DecoderKind kind = DecoderKind::Utf8;
    const char* name = "UTF-8";      // the encoding's standard name
    const char* icu_converter = "";  // for DecoderKind::Icu
};

inline constexpr TextEncoding utf8_encoding{};

// Looks up a charset label as the WHATWG Encoding Standard defines labels (ASCII case-insensitive,
// surrounding white space ignored). Unknown labels give nothing.
std::optional<TextEncoding> encoding_for_label(std::string_view label);

// The "charset" parameter of a Content-Type value, unquoted; nothing when absent or unreadable.
std::optional<std::string> charset_parameter(std::string_view content_type);

}  // namespace brimlet::http
