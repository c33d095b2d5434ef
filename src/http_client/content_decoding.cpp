/*
 * Decodes a response body as it arrives, through a chain of decoders built from the response's
 * headers. The constructor only lists the encodings; the first bytes of the body make one Stage
 * for each, and every chunk then runs through the stages in order, the output of one being fed to
 * the next and that of the last to the sink. Each stage keeps its decoder's state between chunks,
 * so a stream may be split at any byte. Call feed for each chunk and finish once at the end, which
 * is where a stream that stops early is found.
 */
#include "http_client/content_decoding.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "http_client/compression_library.hpp"
#include "util/ascii.hpp"

namespace brimlet::http {

namespace {

// The most a stage hands on at once: 200,000 decoded bytes leave it in at least four pieces. A
// small body that expands enormously thus never sits in memory whole here.
constexpr std::size_t kOutputChunk = 64 * 1024;

using Failure = std::unexpected<std::string>;

Failure not_valid(std::string_view name) { return Failure(fmt::format("the body is not valid {} data", name)); }
Failure cut_short(std::string_view name) {
    return Failure(fmt::format("the {} data ends before its stream does", name));
}
Failure bytes_after(std::string_view name) { return Failure(fmt::format("bytes follow the end of the {} data", name)); }

// gzip (with any number of members, as the format allows) or deflate: zlib-wrapped, or raw as some servers send it.
struct ZlibState {
    // Points into the table load_zlib keeps for the life of the process, so it cannot dangle.
    const ZlibLibrary* zlib;
    bool gzip;
    // Zeroed, which makes zlib use its own allocation functions.
    z_stream stream{};
    bool initialised = false;
    std::string first_bytes;  // deflate: held until they tell zlib-wrapped from raw
    bool complete = false;    // the stream, or gzip's latest member, has ended

    ZlibState(const ZlibLibrary* library, bool is_gzip) : zlib(library), gzip(is_gzip) {}
    ~ZlibState() {
        // A deflate body of fewer than two bytes gets this far without a started stream, and then
        // there is nothing to end.
        if (initialised) zlib->end(&stream);
    }
    // A copy would end the same zlib stream a second time.
    ZlibState(const ZlibState&) = delete;
    ZlibState& operator=(const ZlibState&) = delete;
};

struct BrotliState {
    const BrotliLibrary* brotli;
    // Null when the decoder could not be made; make_stage checks this before the stage is used.
    BrotliDecoderState* state;
    bool complete = false;

    explicit BrotliState(const BrotliLibrary* library)
        : brotli(library), state(library->create(nullptr, nullptr, nullptr)) {}
    ~BrotliState() {
        if (state != nullptr) brotli->destroy(state);
    }
    BrotliState(const BrotliState&) = delete;
    BrotliState& operator=(const BrotliState&) = delete;
};

struct ZstdState {
    const ZstdLibrary* zstd;
    ZSTD_DStream* stream;
    std::size_t left = 1;  // what the last call said remains of the frame: 0 once a frame is whole

    explicit ZstdState(const ZstdLibrary* library) : zstd(library), stream(library->create()) {}
    ~ZstdState() {
        if (stream != nullptr) zstd->destroy(stream);
    }
    ZstdState(const ZstdState&) = delete;
    ZstdState& operator=(const ZstdState&) = delete;
};

// A zlib header: compression method 8, a window of at most 32 KiB, and a check that makes it a multiple of 31.
bool is_zlib_header(unsigned char cmf, unsigned char flg) {
    // For example 0x78 0x9C: the low four bits of 0x78 are 8, the high four are 7 (32 KiB), and
    // 0x789C is 30876, or 31 * 996.
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

}  // namespace

struct ContentDecoding::Stage {
    std::string name;
    std::variant<ZlibState, BrotliState, ZstdState> codec;
    // Each stage needs a buffer of its own, because the next stage reads from it while this one is
    // still in the middle of its feed.
    std::string out = std::string(kOutputChunk, '\0');

    template <class State, class... Args>
    Stage(std::string encoding, std::in_place_type_t<State> type, Args&&... args)
        : name(std::move(encoding)), codec(type, std::forward<Args>(args)...) {}
};

namespace {

using Stage = ContentDecoding::Stage;
using Emit = std::function<void(std::string_view)>;

std::expected<void, std::string> feed_zlib(Stage& stage, ZlibState& z, std::string_view input, const Emit& emit) {
    // Owns the held-back bytes for the whole call, as the stream reads straight from them.
    std::string held;
    if (!z.initialised) {
        int window_bits = 15 + 32;  // gzip, or a zlib stream sent as gzip
        if (!z.gzip) {
            z.first_bytes.append(input);
            // One byte cannot tell the two forms apart. If no second one comes, the stage stays
            // incomplete and finish reports the body as cut short.
            if (z.first_bytes.size() < 2) return {};
            const bool wrapped = is_zlib_header(static_cast<unsigned char>(z.first_bytes[0]),
                                                static_cast<unsigned char>(z.first_bytes[1]));
            // A negative size tells zlib to expect raw deflate data, without header or checksum.
            window_bits = wrapped ? 15 : -15;
            // The decoder has to see the bytes used for the test as well, so they become the front
            // of the input. With 0x78 held and 0x9C arriving, input is now both bytes.
            held = std::move(z.first_bytes);
            input = held;
        }
        // This calls the function behind zlib's inflateInit2 macro, so the version and structure
        // size the macro would add are passed by hand.
        if (z.zlib->init(&z.stream, window_bits, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
            return Failure(fmt::format("the {} decoder could not start", stage.name));
        }
        z.initialised = true;
    }
    // zlib does not write through next_in; the cast only satisfies its older signature.
    z.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.stream.avail_in = static_cast<uInt>(input.size());
    while (true) {
        if (z.complete) {
            // The end of a member may fall exactly at the end of a chunk. Whether another follows
            // is left to the next call.
            if (z.stream.avail_in == 0) return {};
            // Only gzip has more than one member; anything else after the end is not part of the body.
            if (!z.gzip || *z.stream.next_in != 0x1F) return bytes_after(stage.name);
            if (z.zlib->reset(&z.stream) != Z_OK) return not_valid(stage.name);
            // Marked unfinished again, so that a body cut off inside a later member is not taken
            // for whole.
            z.complete = false;
        }
        z.stream.next_out = reinterpret_cast<Bytef*>(stage.out.data());
        z.stream.avail_out = static_cast<uInt>(stage.out.size());
        const int result = z.zlib->run(&z.stream, Z_NO_FLUSH);
        const std::size_t produced = stage.out.size() - z.stream.avail_out;
        if (produced > 0) emit(std::string_view(stage.out.data(), produced));
        if (result == Z_STREAM_END) {
            z.complete = true;
            // Back to the top, where any input left over is judged as a new member or as stray
            // bytes.
            continue;
        }
        // Z_BUF_ERROR: no progress was possible, which only wanting more input makes no fault of the stream.
        if (result == Z_BUF_ERROR && produced == 0) {
            if (z.stream.avail_in == 0) return {};
            return not_valid(stage.name);
        }
        // Also covers a stream that asks for a preset dictionary, as there is none to give.
        if (result != Z_OK && result != Z_BUF_ERROR) return not_valid(stage.name);
        // A full buffer may mean that zlib still holds output, so the loop leaves only when the
        // input is used up and there was room to spare. Otherwise those bytes would wait for a
        // next chunk that may never come.
        if (z.stream.avail_in == 0 && z.stream.avail_out != 0) return {};
    }
}

std::expected<void, std::string> feed_brotli(Stage& stage, BrotliState& b, std::string_view input, const Emit& emit) {
    // Chunks are never empty here, because feed_stage drops those, so any call after the end means
    // stray bytes.
    if (b.complete) return bytes_after(stage.name);
    std::size_t available = input.size();
    const auto* next_in = reinterpret_cast<const std::uint8_t*>(input.data());
    while (true) {
        std::size_t room = stage.out.size();
        auto* next_out = reinterpret_cast<std::uint8_t*>(stage.out.data());
        // The decoder moves next_in and lowers available itself, so the next round carries on
        // where this one stopped. The output buffer starts afresh each time, its contents having
        // been passed on.
        const BrotliDecoderResult result = b.brotli->run(b.state, &available, &next_in, &room, &next_out, nullptr);
        const std::size_t produced = stage.out.size() - room;
        if (produced > 0) emit(std::string_view(stage.out.data(), produced));
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                b.complete = true;
                // Checked after the last output has gone out: the sink can already have received
                // the whole decoded body when this failure is returned.
                if (available > 0) return bytes_after(stage.name);
                return {};
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                return {};
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                // Leaves only the switch; the loop goes round again with an empty buffer.
                break;
            default:
                return not_valid(stage.name);
        }
    }
}

std::expected<void, std::string> feed_zstd(Stage& stage, ZstdState& z, std::string_view input, const Emit& emit) {
    ZSTD_inBuffer in{input.data(), input.size(), 0};
    while (true) {
        ZSTD_outBuffer out{stage.out.data(), stage.out.size(), 0};
        const std::size_t consumed = in.pos;
        // Frames may follow one another; bytes after the last that start no frame fail here.
        const std::size_t result = z.zstd->run(z.stream, &out, &in);
        // z.left still holds the answer of the call before. Zero means a frame had just ended, so
        // what fails now is something that follows it rather than the frame itself.
        if (z.zstd->is_error(result) != 0) return z.left == 0 ? bytes_after(stage.name) : not_valid(stage.name);
        // Neither output nor input moved although input remains; without this the loop would never
        // end.
        if (out.pos == 0 && in.pos == consumed && in.pos < in.size) return not_valid(stage.name);
        if (out.pos > 0) emit(std::string_view(stage.out.data(), out.pos));
        z.left = result;
        if (in.pos == in.size && out.pos < out.size) return {};
    }
}

std::expected<void, std::string> feed_stage(Stage& stage, std::string_view input, const Emit& emit) {
    // An empty chunk must not reach the decoders: a finished brotli stage would report it as stray
    // bytes.
    if (input.empty()) return {};
    return std::visit(
        [&](auto& state) -> std::expected<void, std::string> {
            using State = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<State, ZlibState>) {
                return feed_zlib(stage, state, input, emit);
            } else if constexpr (std::is_same_v<State, BrotliState>) {
                return feed_brotli(stage, state, input, emit);
            } else {
                return feed_zstd(stage, state, input, emit);
            }
        },
        stage.codec);
}

bool stage_complete(const Stage& stage) {
    return std::visit(
        [](const auto& state) {
            using State = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<State, ZstdState>) {
                return state.left == 0;
            } else {
                return state.complete;
            }
        },
        stage.codec);
}

template <class Library>
const Library* loaded(const std::expected<Library, std::string>& library, std::string& error) {
    if (!library) {
        // Written only on failure, so make_stage can use an empty error as its sign of success.
        error = library.error();
        return nullptr;
    }
    return &*library;
}

// The decoder of one encoding; why there is none otherwise.
std::expected<std::unique_ptr<Stage>, std::string> make_stage(const std::string& encoding) {
    std::string error;
    std::unique_ptr<Stage> stage;
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
        if (const auto* zlib = loaded(load_zlib(), error)) {
            // The last argument is the gzip flag: true for "gzip" and "x-gzip", false for
            // "deflate".
            stage = std::make_unique<Stage>(encoding, std::in_place_type<ZlibState>, zlib, encoding != "deflate");
        }
    } else if (encoding == "br") {
        if (const auto* brotli = loaded(load_brotli(), error)) {
            stage = std::make_unique<Stage>(encoding, std::in_place_type<BrotliState>, brotli);
            if (std::get<BrotliState>(stage->codec).state == nullptr) error = "the br decoder could not start";
        }
    } else if (encoding == "zstd") {
        if (const auto* zstd = loaded(load_zstd(), error)) {
            stage = std::make_unique<Stage>(encoding, std::in_place_type<ZstdState>, zstd);
            if (std::get<ZstdState>(stage->codec).stream == nullptr) error = "the zstd decoder could not start";
        }
    } else {
        // The name comes from the server, so it is quoted in the message only when it consists of
        // visible ASCII characters.
        const bool readable = std::ranges::all_of(encoding, [](char c) { return c > 0x20 && c < 0x7F; });
        error = readable ? fmt::format("unknown content encoding '{}'", encoding) : "unknown content encoding";
    }
    // Also drops a stage that was made around a null decoder.
    if (!error.empty()) return Failure(std::move(error));
    return stage;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

ContentDecoding::ContentDecoding(const ResponseHeaderMap& headers) {
    // The content codings, then the codings of the transfer, which wrap them; libcurl has undone chunked already.
    for (std::string_view header : {"content-encoding", "transfer-encoding"}) {
        for (const auto& [name, values] : headers.entries) {
            // An exact comparison, so the header map has to hold its names in lower case.
            if (name != header) continue;
            for (std::string_view value : values) {
                while (!value.empty()) {
                    const std::size_t comma = value.find(',');
                    // Without a comma the count is npos and substr takes all that is left. "gzip,
                    // br" gives "gzip" first and then, trimmed, "br"; reversed below, br is undone
                    // before gzip.
                    const std::string token = ascii_to_lower(trim_blanks(value.substr(0, comma)));
                    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
                    // Empty items, as in "gzip,,br", and codings that leave nothing to undo here
                    // make no stage.
                    if (!token.empty() && token != "identity" && token != "chunked") encodings_.push_back(token);
                }
            }
        }
    }
    // Undone in the reverse of the order they were applied in.
    std::ranges::reverse(encodings_);
}

ContentDecoding::~ContentDecoding() = default;
ContentDecoding::ContentDecoding(ContentDecoding&&) noexcept = default;
ContentDecoding& ContentDecoding::operator=(ContentDecoding&&) noexcept = default;

std::expected<void, std::string> ContentDecoding::feed(std::string_view bytes, const Sink& sink) {
    // With nothing to undo, the bytes go on untouched and started_ stays false, so finish has
    // nothing to check.
    if (encodings_.empty()) {
        sink(bytes);
        return {};
    }
    if (bytes.empty()) return {};
    if (!started_) {
        // Set before the stages are made: if one cannot be, stages_ stays shorter than encodings_,
        // and so nothing may be fed after a failure.
        started_ = true;
        for (const std::string& encoding : encodings_) {
            auto stage = make_stage(encoding);
            if (!stage) return Failure(std::move(stage.error()));
            stages_.push_back(std::move(*stage));
        }
    }
    // Each stage's output is the next one's input; the last one's goes to the sink.
    std::optional<std::string> later_failure;
    // A std::function because the lambda calls itself, once for each stage further down the chain.
    // The views it passes point into stage buffers that are soon overwritten, so the sink must use
    // or copy a chunk before it returns.
    std::function<void(std::size_t, std::string_view)> pass_on;
    pass_on = [&](std::size_t index, std::string_view chunk) {
        // An emit callback cannot stop the decoder that calls it. After a failure further down,
        // the earlier stage finishes its input and its output is dropped here.
        if (later_failure) return;
        if (index == stages_.size()) {
            sink(chunk);
            return;
        }
        auto fed = feed_stage(*stages_[index], chunk, [&](std::string_view out) { pass_on(index + 1, out); });
        // The first failure is kept, so a later one in an outer stage does not hide it.
        if (!fed && !later_failure) later_failure = std::move(fed.error());
    };
    pass_on(0, bytes);
    if (later_failure) return Failure(std::move(*later_failure));
    return {};
}

std::expected<void, std::string> ContentDecoding::finish() {
    // No bytes at all: a response without a body.
    if (!started_) return {};
    // Every stage must have ended by itself. One that was given no bytes, because the stage before
    // it produced none, counts as cut short too.
    for (const auto& stage : stages_) {
        if (!stage_complete(*stage)) return cut_short(stage->name);
    }
    return {};
}

}  // namespace brimlet::http
