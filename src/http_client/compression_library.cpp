/*
 * Opens zlib, brotli and zstd at run time and hands each out as a table of function pointers. A
 * load function looks its functions up on the first call and keeps either the filled table or the
 * first error for the rest of the process. A failed load is therefore not tried again, and callers
 * may hold on to a pointer into the result.
 */
#include "http_client/compression_library.hpp"

#include <dlfcn.h>

#include <fmt/format.h>

namespace brimlet::http {

namespace {

// Looks functions up in one library, opened by the soname the program is built against; the handle stays open for
// the life of the process. The first failure is the one told.
struct Symbols {
    const char* soname;
    void* handle = nullptr;
    std::string error;

    explicit Symbols(const char* name) : soname(name) {
        // Local: its symbols stay out of the program's own lookup scope.
        handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) error = fmt::format("cannot load {}: {}", soname, last_error());
    }

    template <class F>
    void find(const char* name, F& function) {
        // Without a handle the function becomes null and the constructor's error stands, so a
        // missing library is not reported as a missing function.
        function = handle != nullptr ? reinterpret_cast<F>(::dlsym(handle, name)) : nullptr;
        if (function == nullptr && error.empty()) error = fmt::format("{} lacks {}: {}", soname, name, last_error());
    }

    template <class Library>
    std::expected<Library, std::string> result(const Library& library) const {
        // All or nothing: one missing function withholds the whole table, so users of a table need
        // not check its members.
        if (!error.empty()) return std::unexpected(error);
        return library;
    }

    static const char* last_error() {
        // dlerror clears its message as it is read, so the result of this one call is kept; a
        // second call would give null.
        const char* text = ::dlerror();
        return text != nullptr ? text : "unknown error";
    }
};

}  // namespace

const std::expected<ZlibLibrary, std::string>& load_zlib() {
    static const std::expected<ZlibLibrary, std::string> library = [] {
        Symbols symbols("libz.so.1");
        ZlibLibrary zlib{};
        // inflateInit2 is only a macro in zlib.h. The exported function has the trailing
        // underscore and also takes the header's version and the size of z_stream.
        symbols.find("inflateInit2_", zlib.init);
        symbols.find("inflate", zlib.run);
        symbols.find("inflateReset", zlib.reset);
        symbols.find("inflateEnd", zlib.end);
        return symbols.result(zlib);
    }();
    return library;
}

const std::expected<BrotliLibrary, std::string>& load_brotli() {
    static const std::expected<BrotliLibrary, std::string> library = [] {
        Symbols symbols("libbrotlidec.so.1");
        BrotliLibrary brotli{};
        symbols.find("BrotliDecoderCreateInstance", brotli.create);
        symbols.find("BrotliDecoderDecompressStream", brotli.run);
        symbols.find("BrotliDecoderDestroyInstance", brotli.destroy);
        return symbols.result(brotli);
    }();
    return library;
}

const std::expected<ZstdLibrary, std::string>& load_zstd() {
    static const std::expected<ZstdLibrary, std::string> library = [] {
        Symbols symbols("libzstd.so.1");
        ZstdLibrary zstd{};
        symbols.find("ZSTD_createDStream", zstd.create);
        symbols.find("ZSTD_decompressStream", zstd.run);
        symbols.find("ZSTD_freeDStream", zstd.destroy);
        symbols.find("ZSTD_isError", zstd.is_error);
        return symbols.result(zstd);
    }();
    return library;
}

}  // namespace brimlet::http
