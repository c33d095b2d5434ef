/*
 * Finds out which text encoding a Content-Type header asks for. charset_parameter() pulls the raw
 * charset value out of the header, and encoding_for_label() trims and lowercases such a value and
 * looks it up in a sorted table of labels. Many labels share one encoding, so the encodings are
 * constants that the table rows refer to. Everything here works on constant data and its
 * arguments, with no state kept between calls. An empty optional means "not stated" from the first
 * function and "not known" from the second, and the caller chooses the fallback.
 */
#include "http_client/charset_labels.hpp"

#include <algorithm>
#include <array>

#include "util/ascii.hpp"

namespace brimlet::http {

namespace {

// One row of the lookup table. Labels must be written in lowercase, because the search key is
// lowercased before it is compared.
struct LabelEntry {
    std::string_view label;
    TextEncoding encoding;
};

// Builds an encoding decoded through an ICU converter. `name` is the encoding's own name and
// `converter` the one ICU is asked for; the two differ wherever a wider or shared converter does
// the work.
constexpr TextEncoding icu(const char* name, const char* converter) { return {DecoderKind::Icu, name, converter}; }

constexpr TextEncoding kUtf8{DecoderKind::Utf8, "UTF-8", ""};
constexpr TextEncoding kIbm866 = icu("IBM866", "ibm-866");
constexpr TextEncoding kIso2 = icu("ISO-8859-2", "ISO-8859-2");
constexpr TextEncoding kIso3 = icu("ISO-8859-3", "ISO-8859-3");
constexpr TextEncoding kIso4 = icu("ISO-8859-4", "ISO-8859-4");
constexpr TextEncoding kIso5 = icu("ISO-8859-5", "ISO-8859-5");
constexpr TextEncoding kIso6 = icu("ISO-8859-6", "ISO-8859-6");
constexpr TextEncoding kIso7 = icu("ISO-8859-7", "ISO-8859-7");
constexpr TextEncoding kIso8 = icu("ISO-8859-8", "ISO-8859-8");
// Uses the same converter as kIso8, since both map bytes to the same characters; only the name
// tells the two apart.
constexpr TextEncoding kIso8I = icu("ISO-8859-8-I", "ISO-8859-8");
constexpr TextEncoding kIso10 = icu("ISO-8859-10", "ISO-8859-10");
constexpr TextEncoding kIso13 = icu("ISO-8859-13", "ISO-8859-13");
constexpr TextEncoding kIso14 = icu("ISO-8859-14", "ISO-8859-14");
constexpr TextEncoding kIso15 = icu("ISO-8859-15", "ISO-8859-15");
constexpr TextEncoding kIso16{DecoderKind::Iso8859_16, "ISO-8859-16", ""};
constexpr TextEncoding kKoi8R = icu("KOI8-R", "KOI8-R");
constexpr TextEncoding kKoi8U = icu("KOI8-U", "KOI8-U");
constexpr TextEncoding kMacintosh = icu("macintosh", "macintosh");
constexpr TextEncoding kWin874 = icu("windows-874", "windows-874");
constexpr TextEncoding kWin1250 = icu("windows-1250", "windows-1250");
constexpr TextEncoding kWin1251 = icu("windows-1251", "windows-1251");
// Also serves the labels "ascii", "us-ascii", "latin1" and "iso-8859-1". It differs from real
// ISO-8859-1 only in the bytes 0x80 to 0x9F, where it has printable characters such as curly
// quotes in place of most control codes.
constexpr TextEncoding kWin1252{DecoderKind::Windows1252, "windows-1252", ""};
constexpr TextEncoding kWin1253 = icu("windows-1253", "windows-1253");
constexpr TextEncoding kWin1254 = icu("windows-1254", "windows-1254");
constexpr TextEncoding kWin1255 = icu("windows-1255", "windows-1255");
constexpr TextEncoding kWin1256 = icu("windows-1256", "windows-1256");
constexpr TextEncoding kWin1257 = icu("windows-1257", "windows-1257");
constexpr TextEncoding kWin1258 = icu("windows-1258", "windows-1258");
constexpr TextEncoding kMacCyrillic = icu("x-mac-cyrillic", "x-mac-cyrillic");
// GB18030 extends GBK, so one converter reads both; "gb2312" and its variants land here as well.
constexpr TextEncoding kGbk = icu("GBK", "GB18030");
constexpr TextEncoding kGb18030 = icu("gb18030", "GB18030");
// The HKSCS variant adds the Hong Kong characters to plain Big5.
constexpr TextEncoding kBig5 = icu("Big5", "Big5-HKSCS");
constexpr TextEncoding kEucJp = icu("EUC-JP", "EUC-JP");
constexpr TextEncoding kIso2022Jp = icu("ISO-2022-JP", "ISO-2022-JP");
// The Microsoft variant of Shift_JIS, which adds vendor characters to the standard set.
constexpr TextEncoding kShiftJis = icu("Shift_JIS", "windows-31j");
// windows-949 extends EUC-KR with the remaining Hangul syllables, so text in either form can be
// read.
constexpr TextEncoding kEucKr = icu("EUC-KR", "windows-949");
// Shared by labels such as "hz-gb-2312", "iso-2022-cn" and "iso-2022-kr": they are recognised, so
// the lookup succeeds, but they name no converter.
constexpr TextEncoding kReplacement{DecoderKind::Replacement, "replacement", ""};
constexpr TextEncoding kUtf16Be{DecoderKind::Utf16Be, "UTF-16BE", ""};
// Also what the labels "utf-16", "ucs-2" and "unicode" mean when they state no byte order.
constexpr TextEncoding kUtf16Le{DecoderKind::Utf16Le, "UTF-16LE", ""};
constexpr TextEncoding kXUserDefined{DecoderKind::XUserDefined, "x-user-defined", ""};

// Sorted by label for binary search.
constexpr auto kLabels = std::to_array<LabelEntry>({
    {"866", kIbm866},
    {"ansi_x3.4-1968", kWin1252},
    {"arabic", kIso6},
    {"ascii", kWin1252},
    {"asmo-708", kIso6},
    {"big5", kBig5},
    {"big5-hkscs", kBig5},
    {"chinese", kGbk},
    {"cn-big5", kBig5},
    {"cp1250", kWin1250},
    {"cp1251", kWin1251},
    {"cp1252", kWin1252},
    {"cp1253", kWin1253},
    {"cp1254", kWin1254},
    {"cp1255", kWin1255},
    {"cp1256", kWin1256},
    {"cp1257", kWin1257},
    {"cp1258", kWin1258},
    {"cp819", kWin1252},
    {"cp866", kIbm866},
    {"csbig5", kBig5},
    {"cseuckr", kEucKr},
    {"cseucpkdfmtjapanese", kEucJp},
    {"csgb2312", kGbk},
    {"csibm866", kIbm866},
    {"csiso2022jp", kIso2022Jp},
    {"csiso2022kr", kReplacement},
    {"csiso58gb231280", kGbk},
    {"csiso88596e", kIso6},
    {"csiso88596i", kIso6},
    {"csiso88598e", kIso8},
    {"csiso88598i", kIso8I},
    {"csisolatin1", kWin1252},
    {"csisolatin2", kIso2},
    {"csisolatin3", kIso3},
    {"csisolatin4", kIso4},
    {"csisolatin5", kWin1254},
    {"csisolatin6", kIso10},
    {"csisolatin9", kIso15},
    {"csisolatinarabic", kIso6},
    {"csisolatincyrillic", kIso5},
    {"csisolatingreek", kIso7},
    {"csisolatinhebrew", kIso8},
    {"cskoi8r", kKoi8R},
    {"csksc56011987", kEucKr},
    {"csmacintosh", kMacintosh},
    {"csshiftjis", kShiftJis},
    {"csunicode", kUtf16Le},
    {"cyrillic", kIso5},
    {"dos-874", kWin874},
    {"ecma-114", kIso6},
    {"ecma-118", kIso7},
    {"elot_928", kIso7},
    {"euc-jp", kEucJp},
    {"euc-kr", kEucKr},
    {"gb18030", kGb18030},
    {"gb2312", kGbk},
    {"gb_2312", kGbk},
    {"gb_2312-80", kGbk},
    {"gbk", kGbk},
    {"greek", kIso7},
    {"greek8", kIso7},
    {"hebrew", kIso8},
    {"hz-gb-2312", kReplacement},
    {"ibm819", kWin1252},
    {"ibm866", kIbm866},
    {"iso-10646-ucs-2", kUtf16Le},
    {"iso-2022-cn", kReplacement},
    {"iso-2022-cn-ext", kReplacement},
    {"iso-2022-jp", kIso2022Jp},
    {"iso-2022-kr", kReplacement},
    {"iso-8859-1", kWin1252},
    {"iso-8859-10", kIso10},
    {"iso-8859-11", kWin874},
    {"iso-8859-13", kIso13},
    {"iso-8859-14", kIso14},
    {"iso-8859-15", kIso15},
    {"iso-8859-16", kIso16},
    {"iso-8859-2", kIso2},
    {"iso-8859-3", kIso3},
    {"iso-8859-4", kIso4},
    {"iso-8859-5", kIso5},
    {"iso-8859-6", kIso6},
    {"iso-8859-6-e", kIso6},
    {"iso-8859-6-i", kIso6},
    {"iso-8859-7", kIso7},
    {"iso-8859-8", kIso8},
    {"iso-8859-8-e", kIso8},
    {"iso-8859-8-i", kIso8I},
    {"iso-8859-9", kWin1254},
    {"iso-ir-100", kWin1252},
    {"iso-ir-101", kIso2},
    {"iso-ir-109", kIso3},
    {"iso-ir-110", kIso4},
    {"iso-ir-126", kIso7},
    {"iso-ir-127", kIso6},
    {"iso-ir-138", kIso8},
    {"iso-ir-144", kIso5},
    {"iso-ir-148", kWin1254},
    {"iso-ir-149", kEucKr},
    {"iso-ir-157", kIso10},
    {"iso-ir-58", kGbk},
    {"iso8859-1", kWin1252},
    {"iso8859-10", kIso10},
    {"iso8859-11", kWin874},
    {"iso8859-13", kIso13},
    {"iso8859-14", kIso14},
    {"iso8859-15", kIso15},
    {"iso8859-2", kIso2},
    {"iso8859-3", kIso3},
    {"iso8859-4", kIso4},
    {"iso8859-5", kIso5},
    {"iso8859-6", kIso6},
    {"iso8859-7", kIso7},
    {"iso8859-8", kIso8},
    {"iso8859-9", kWin1254},
    {"iso88591", kWin1252},
    {"iso885910", kIso10},
    {"iso885911", kWin874},
    {"iso885913", kIso13},
    {"iso885914", kIso14},
    {"iso885915", kIso15},
    {"iso88592", kIso2},
    {"iso88593", kIso3},
    {"iso88594", kIso4},
    {"iso88595", kIso5},
    {"iso88596", kIso6},
    {"iso88597", kIso7},
    {"iso88598", kIso8},
    {"iso88599", kWin1254},
    {"iso_8859-1", kWin1252},
    {"iso_8859-15", kIso15},
    {"iso_8859-1:1987", kWin1252},
    {"iso_8859-2", kIso2},
    {"iso_8859-2:1987", kIso2},
    {"iso_8859-3", kIso3},
    {"iso_8859-3:1988", kIso3},
    {"iso_8859-4", kIso4},
    {"iso_8859-4:1988", kIso4},
    {"iso_8859-5", kIso5},
    {"iso_8859-5:1988", kIso5},
    {"iso_8859-6", kIso6},
    {"iso_8859-6:1987", kIso6},
    {"iso_8859-7", kIso7},
    {"iso_8859-7:1987", kIso7},
    {"iso_8859-8", kIso8},
    {"iso_8859-8:1988", kIso8},
    {"iso_8859-9", kWin1254},
    {"iso_8859-9:1989", kWin1254},
    {"koi", kKoi8R},
    {"koi8", kKoi8R},
    {"koi8-r", kKoi8R},
    {"koi8-ru", kKoi8U},
    {"koi8-u", kKoi8U},
    {"koi8_r", kKoi8R},
    {"korean", kEucKr},
    {"ks_c_5601-1987", kEucKr},
    {"ks_c_5601-1989", kEucKr},
    {"ksc5601", kEucKr},
    {"ksc_5601", kEucKr},
    {"l1", kWin1252},
    {"l2", kIso2},
    {"l3", kIso3},
    {"l4", kIso4},
    {"l5", kWin1254},
    {"l6", kIso10},
    {"l9", kIso15},
    {"latin1", kWin1252},
    {"latin2", kIso2},
    {"latin3", kIso3},
    {"latin4", kIso4},
    {"latin5", kWin1254},
    {"latin6", kIso10},
    {"logical", kIso8I},
    {"mac", kMacintosh},
    {"macintosh", kMacintosh},
    {"ms932", kShiftJis},
    {"ms_kanji", kShiftJis},
    {"replacement", kReplacement},
    {"shift-jis", kShiftJis},
    {"shift_jis", kShiftJis},
    {"sjis", kShiftJis},
    {"sun_eu_greek", kIso7},
    {"tis-620", kWin874},
    {"ucs-2", kUtf16Le},
    {"unicode", kUtf16Le},
    {"unicode-1-1-utf-8", kUtf8},
    {"unicode11utf8", kUtf8},
    {"unicode20utf8", kUtf8},
    {"unicodefeff", kUtf16Le},
    {"unicodefffe", kUtf16Be},
    {"us-ascii", kWin1252},
    {"utf-16", kUtf16Le},
    {"utf-16be", kUtf16Be},
    {"utf-16le", kUtf16Le},
    {"utf-8", kUtf8},
    {"utf8", kUtf8},
    {"visual", kIso8},
    {"windows-1250", kWin1250},
    {"windows-1251", kWin1251},
    {"windows-1252", kWin1252},
    {"windows-1253", kWin1253},
    {"windows-1254", kWin1254},
    {"windows-1255", kWin1255},
    {"windows-1256", kWin1256},
    {"windows-1257", kWin1257},
    {"windows-1258", kWin1258},
    {"windows-31j", kShiftJis},
    {"windows-874", kWin874},
    {"windows-949", kEucKr},
    {"x-cp1250", kWin1250},
    {"x-cp1251", kWin1251},
    {"x-cp1252", kWin1252},
    {"x-cp1253", kWin1253},
    {"x-cp1254", kWin1254},
    {"x-cp1255", kWin1255},
    {"x-cp1256", kWin1256},
    {"x-cp1257", kWin1257},
    {"x-cp1258", kWin1258},
    {"x-euc-jp", kEucJp},
    {"x-gbk", kGbk},
    {"x-mac-cyrillic", kMacCyrillic},
    {"x-mac-roman", kMacintosh},
    {"x-mac-ukrainian", kMacCyrillic},
    {"x-sjis", kShiftJis},
    {"x-unicode20utf8", kUtf8},
    {"x-user-defined", kXUserDefined},
    {"x-x-big5", kBig5},
});

// The whitespace dropped around a label. It is wider than is_ows(), which covers only the blanks
// allowed around header parameters.
bool is_label_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Returns a view into `text`, so the text must outlive the result. Input made only of spaces gives
// an empty view.
std::string_view trim(std::string_view text, bool (*is_space)(char)) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

bool is_ows(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Normalises the label, then searches by halves: " Latin1 " becomes "latin1" and yields
// windows-1252. The table order is a precondition, so a new row has to go in its sorted place, or
// it and its neighbours may no longer be found.
std::optional<TextEncoding> encoding_for_label(std::string_view label) {
    std::string key = ascii_to_lower(trim(label, is_label_space));
    auto it = std::lower_bound(kLabels.begin(), kLabels.end(), key,
                               [](const LabelEntry& entry, const std::string& k) { return entry.label < k; });
    // lower_bound() gives the first label not less than the key, which need not be equal: "latin7"
    // stops at "logical" and is refused here.
    if (it == kLabels.end() || it->label != key) return std::nullopt;
    return it->encoding;
}

// Walks the parameters from left to right and returns the first one named charset. In `text/html;
// charset="utf-8"` the first ";" is at 9, the "=" at 18, and the quoted value runs from 20 to 24.
// The value comes back as written, without checking that it names a known encoding.
std::optional<std::string> charset_parameter(std::string_view content_type) {
    // type/subtype, then ";"-separated name=value parameters whose values may be quoted strings.
    std::size_t pos = content_type.find(';');
    if (pos == std::string_view::npos) return std::nullopt;
    std::size_t i = pos + 1;
    while (i < content_type.size()) {
        // Whichever of "=" and ";" comes first decides: "=" ends a name, while ";" ends a
        // parameter that has no value.
        std::size_t name_end = content_type.find_first_of("=;", i);
        if (name_end == std::string_view::npos || content_type[name_end] == ';') {
            if (name_end == std::string_view::npos) break;
            i = name_end + 1;  // a parameter without "=" carries nothing
            continue;
        }
        // Drops the blank that usually follows ";", which would otherwise make " charset" differ
        // from "charset".
        std::string_view name = trim(content_type.substr(i, name_end - i), is_ows);
        std::size_t v = name_end + 1;
        while (v < content_type.size() && is_ows(content_type[v])) ++v;
        std::string value;
        // Quoted values are read character by character, because a ";" inside the quotes belongs
        // to the value and must not end the parameter.
        if (v < content_type.size() && content_type[v] == '"') {
            ++v;
            bool closed = false;
            while (v < content_type.size()) {
                char c = content_type[v++];
                if (c == '\\' && v < content_type.size()) {
                    // A backslash makes the next character literal, so an escaped quote does not
                    // close the string.
                    value += content_type[v++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            // With no closing quote there is no telling where the next parameter starts, so the
            // search is given up, even when the broken parameter is not the charset.
            if (!closed) return std::nullopt;
            // Continues after the closing quote; stray text between it and the next ";" is
            // skipped.
            std::size_t next = content_type.find(';', v);
            i = next == std::string_view::npos ? content_type.size() : next + 1;
        } else {
            std::size_t end = content_type.find(';', v);
            if (end == std::string_view::npos) end = content_type.size();
            // An empty value is legal: "charset=" gives an empty string rather than no result, and
            // the label lookup then finds no match for it.
            value = std::string(trim(content_type.substr(v, end - v), is_ows));
            // May be one past the end for the last parameter; the loop condition stops before it
            // is used as an index.
            i = end + 1;
        }
        // Tested only after the value is consumed, so `i` already stands at the next parameter
        // when the name is a different one. A second charset is never reached.
        if (ascii_iequals(name, "charset")) return value;
    }
    return std::nullopt;
}

}  // namespace brimlet::http
