/*
 * Converts a response body that arrives in chunks into capped UTF-8 text. The first bytes are held
 * back to look for a byte order mark, which overrides the labelled encoding; from then on chunks
 * go to the decoder for the active encoding. Characters split between chunks are carried over in
 * members, so chunks must be fed in order. finish comes last and turns what is left unfinished
 * into replacement characters.
 */
#include "http_client/text_decoder.hpp"

#include <array>
#include <cstring>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "util/utf8.hpp"

namespace brimlet::http {

namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// Upper halves (0x80-0xFF) of the single-byte encodings decoded here.
constexpr std::array<char16_t, 128> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

constexpr std::array<char16_t, 128> kIso8859_16 = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087, 0x0088, 0x0089, 0x008A, 0x008B, 0x008C,
    0x008D, 0x008E, 0x008F, 0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097, 0x0098, 0x0099,
    0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F, 0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160,
    0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB, 0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142,
    0x017D, 0x201D, 0x00B6, 0x00B7, 0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

// True when none of the eight bytes has its top bit set. memcpy allows an unaligned pointer; the
// caller must have eight bytes left.
bool eight_ascii(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// ORing the four words finds a top bit in any of 32 bytes with a single test, so long ASCII runs
// pass quickly.
bool thirty_two_ascii(const unsigned char* p) {
    std::uint64_t words[4];
    std::memcpy(words, p, sizeof words);
    return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0;
}

// Called by ICU for input it cannot convert: clears the error and writes U+FFFD, so that decoding
// goes on.
void to_unicode_replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                            UConverterCallbackReason reason, UErrorCode* error) {
    // Reasons beyond this one announce a reset, close or clone of the converter, where there is
    // nothing to replace.
    if (reason > UCNV_IRREGULAR) return;
    static const UChar replacement = 0xFFFD;
    *error = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

}  // namespace

// `total` counts all the text offered, while `kept` holds at most `cap` bytes. Once something was
// cut, later pieces are only counted; otherwise a short one could still fit and leave a gap in the
// middle.
void CappedText::append(std::string_view utf8) {
    total += utf8.size();
    if (full) return;
    std::size_t room = cap - kept.size();
    if (utf8.size() <= room) {
        kept.append(utf8);
        return;
    }
    // Cuts between characters: with cap 10, 8 bytes kept and a three-byte character coming, room
    // is 2, nothing is added and `kept` stays at 8.
    kept.append(utf8.substr(0, utf8_floor_boundary(utf8, room)));
    full = true;
}

void UConverterCloser::operator()(UConverter* converter) const { ucnv_close(converter); }

TextDecoder::TextDecoder(TextEncoding encoding) : label_encoding_(encoding), active_(encoding) {}

// Fixes the encoding for the rest of the body and opens an ICU converter for the kinds that need
// one. The other kinds are decoded by hand.
void TextDecoder::start(TextEncoding encoding) {
    active_ = encoding;
    sniffed_ = true;
    if (encoding.kind == DecoderKind::Icu || encoding.kind == DecoderKind::Utf16Le ||
        encoding.kind == DecoderKind::Utf16Be) {
        const char* name = encoding.kind == DecoderKind::Utf16Le   ? "UTF-16LE"
                           : encoding.kind == DecoderKind::Utf16Be ? "UTF-16BE"
                                                                   : encoding.icu_converter;
        UErrorCode error = U_ZERO_ERROR;
        converter_.reset(ucnv_open(name, &error));
        if (U_FAILURE(error) || !converter_) {
            // A converter missing from this ICU build: read the bytes as UTF-8 rather than fail.
            converter_.reset();
            active_ = utf8_encoding;
            return;
        }
        error = U_ZERO_ERROR;
        // Replaces ICU's own substitution for bad input with the callback above.
        ucnv_setToUCallBack(converter_.get(), to_unicode_replacement, nullptr, nullptr, nullptr, &error);
    }
}

void TextDecoder::feed(std::string_view bytes, CappedText& out) {
    if (!sniffed_) {
        sniff_buffer_.append(bytes);
        // The longest mark has three bytes, so nothing is decided or decoded before that many have
        // arrived.
        if (sniff_buffer_.size() < 3) return;
        std::string buffered = std::move(sniff_buffer_);
        sniff_buffer_.clear();
        std::string_view view = buffered;
        if (view.starts_with("\xEF\xBB\xBF")) {
            // The mark itself is removed and never reaches the output.
            start(utf8_encoding);
            view.remove_prefix(3);
        } else if (view.starts_with("\xFE\xFF")) {
            start({DecoderKind::Utf16Be, "UTF-16BE", ""});
            view.remove_prefix(2);
        } else if (view.starts_with("\xFF\xFE")) {
            start({DecoderKind::Utf16Le, "UTF-16LE", ""});
            view.remove_prefix(2);
        } else {
            start(label_encoding_);
        }
        // The held bytes are more than the mark: whatever follows it is decoded now, before the
        // next chunk.
        decode(view, false, out);
        return;
    }
    decode(bytes, false, out);
}

void TextDecoder::finish(CappedText& out) {
    if (!sniffed_) {
        std::string buffered = std::move(sniff_buffer_);
        std::string_view view = buffered;
        // Fewer than three bytes ever arrived, so a UTF-8 mark cannot be complete; only the
        // two-byte marks are possible.
        if (view.starts_with("\xFE\xFF")) {
            start({DecoderKind::Utf16Be, "UTF-16BE", ""});
            view.remove_prefix(2);
        } else if (view.starts_with("\xFF\xFE")) {
            start({DecoderKind::Utf16Le, "UTF-16LE", ""});
            view.remove_prefix(2);
        } else {
            start(label_encoding_);
        }
        decode(view, true, out);
        return;
    }
    // No new bytes, but the decoders still have to settle a sequence left open by the last chunk.
    decode({}, true, out);
}

void TextDecoder::decode(std::string_view bytes, bool last, CappedText& out) {
    switch (active_.kind) {
        case DecoderKind::Utf8:
            decode_utf8(bytes, last, out);
            return;
        case DecoderKind::Windows1252:
        case DecoderKind::Iso8859_16:
        case DecoderKind::XUserDefined: {
            std::string text;
            text.reserve(bytes.size() * 2);
            for (char ch : bytes) {
                auto c = static_cast<unsigned char>(ch);
                if (c < 0x80) {
                    text += ch;
                } else if (active_.kind == DecoderKind::XUserDefined) {
                    // Bytes 0x80 to 0xFF land on U+F780 to U+F7FF in the private use area, so each
                    // byte can be told from the result.
                    append_utf8(text, 0xF780 + c - 0x80);
                } else {
                    const auto& table = active_.kind == DecoderKind::Windows1252 ? kWindows1252 : kIso8859_16;
                    append_utf8(text, table[c - 0x80]);
                }
            }
            out.append(text);
            return;
        }
        case DecoderKind::Replacement:
            // The whole input, if any, is one error.
            if (!bytes.empty() && !replacement_written_) {
                out.append(kReplacementChar);
                replacement_written_ = true;
            }
            return;
        case DecoderKind::Utf16Le:
        case DecoderKind::Utf16Be:
        case DecoderKind::Icu:
            decode_icu(bytes, last, out);
            return;
    }
}

// Copies valid stretches in one piece and replaces each malformed sequence with U+FFFD. An
// unfinished sequence at the end of a chunk waits in `pending_` for the next one.
void TextDecoder::decode_utf8(std::string_view bytes, bool last, CappedText& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    std::size_t i = 0;

    // Finish a sequence that the previous chunk left open.
    while (!pending_.empty() && i < n) {
        // A UTF-8 character has at most four bytes, so the open sequence is topped up to four at
        // most.
        std::size_t take = std::min<std::size_t>(4 - pending_.size(), n - i);
        std::string joined = pending_ + std::string(bytes.substr(i, take));
        Utf8Step step = utf8_step(joined);
        if (step.status == Utf8Status::Incomplete) {
            pending_ = joined;
            return;
        }
        // Only the part of the step beyond the pending bytes comes from this chunk: pending E2 82
        // and chunk AC 41 give a step of 3, so 1 byte is consumed and 41 is left for the main
        // loop.
        std::size_t consumed = step.length - pending_.size();
        if (step.status == Utf8Status::Valid) {
            out.append(std::string_view(joined).substr(0, step.length));
        } else {
            out.append(kReplacementChar);
        }
        pending_.clear();
        i += consumed;
    }

    // Bytes from run_start to i are known to be valid but not yet written.
    std::size_t run_start = i;
    while (i < n) {
        while (i + 32 <= n && thirty_two_ascii(p + i)) i += 32;
        while (i + 8 <= n && eight_ascii(p + i)) i += 8;
        if (i >= n) break;
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        Utf8Step step = utf8_step(bytes.substr(i));
        if (step.status == Utf8Status::Valid) {
            i += step.length;
            continue;
        }
        // Writes the valid run before the bad or unfinished bytes, to keep the output in order.
        out.append(bytes.substr(run_start, i - run_start));
        if (step.status == Utf8Status::Incomplete) {
            pending_.assign(bytes.substr(i));
            // Moves both to the end so that the tail now in `pending_` is not also written below.
            run_start = i = n;
            break;
        }
        out.append(kReplacementChar);
        i += step.length;
        run_start = i;
    }
    if (run_start < n) out.append(bytes.substr(run_start));
    // No more input can complete the sequence, so it becomes a single replacement character.
    if (last && !pending_.empty()) {
        out.append(kReplacementChar);
        pending_.clear();
    }
}

// Lets ICU convert to UTF-16 in a fixed buffer and re-encodes the units as UTF-8. A lead surrogate
// is kept in `pending_lead_` because its other half may come in the next buffer or chunk.
void TextDecoder::decode_icu(std::string_view bytes, bool last, CappedText& out) {
    const char* source = bytes.data();
    const char* source_end = bytes.data() + bytes.size();
    std::array<UChar, 8192> buffer{};
    std::string text;
    for (;;) {
        UChar* target = buffer.data();
        UErrorCode error = U_ZERO_ERROR;
        // ICU advances `source`, so a further round continues where the buffer ran full. `last`
        // tells it that an incomplete sequence at the end is an error.
        ucnv_toUnicode(converter_.get(), &target, buffer.data() + buffer.size(), &source, source_end, nullptr,
                       last, &error);
        for (UChar* u = buffer.data(); u != target; ++u) {
            char16_t unit = *u;
            if (pending_lead_ != 0) {
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    // Joins the halves: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    append_utf8(text, 0x10000 + ((pending_lead_ - 0xD800) << 10) + (unit - 0xDC00));
                    pending_lead_ = 0;
                    continue;
                }
                // The lead had no partner. It is replaced, and the current unit is then handled on
                // its own below.
                text.append(kReplacementChar);
                pending_lead_ = 0;
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                pending_lead_ = unit;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                text.append(kReplacementChar);
            } else {
                append_utf8(text, unit);
            }
        }
        // Overflow only means that the buffer was full; any other outcome ends this chunk.
        if (error != U_BUFFER_OVERFLOW_ERROR) break;
    }
    if (last && pending_lead_ != 0) {
        text.append(kReplacementChar);
        pending_lead_ = 0;
    }
    out.append(text);
}

}  // namespace brimlet::http
