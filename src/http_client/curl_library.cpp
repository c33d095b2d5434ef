/*
 * Opens libcurl at run time, gathers the functions the client needs in one table and initialises
 * the library. load_libcurl does this on its first call and returns the same result from then on,
 * so a failure is kept and not tried again. Other code reaches libcurl through the table, which
 * exists only if every lookup and the initialisation succeeded.
 */
#include "http_client/curl_library.hpp"

#include <dlfcn.h>

#include <fmt/format.h>

namespace brimlet::http {

namespace {

// The soname the program is built against; the handle stays open for the life of the process.
constexpr const char* kLibcurlSoname = "libcurl.so.4";

// Reading the message also clears it, so it is fetched once per failure.
const char* last_dl_error() {
    const char* error = ::dlerror();
    return error != nullptr ? error : "unknown error";
}

template <class F>
bool find(void* handle, const char* name, F& function, std::string& error) {
    function = reinterpret_cast<F>(::dlsym(handle, name));
    // Only the first missing function is recorded. The lookups after it still run, but leave the
    // message alone.
    if (function == nullptr && error.empty()) error = fmt::format("libcurl lacks {}: {}", name, last_dl_error());
    return function != nullptr;
}

Result<CurlLibrary> open_libcurl() {
    // Local: its symbols and those of its dependencies stay out of the program's own lookup scope.
    void* handle = ::dlopen(kLibcurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return fail(io_error(fmt::format("cannot load {}: {}", kLibcurlSoname, last_dl_error())));
    CurlLibrary library{};
    std::string error;
    find(handle, "curl_easy_init", library.easy_init, error);
    find(handle, "curl_easy_cleanup", library.easy_cleanup, error);
    find(handle, "curl_easy_setopt", library.easy_setopt, error);
    find(handle, "curl_easy_getinfo", library.easy_getinfo, error);
    find(handle, "curl_multi_init", library.multi_init, error);
    find(handle, "curl_multi_cleanup", library.multi_cleanup, error);
    find(handle, "curl_multi_add_handle", library.multi_add_handle, error);
    find(handle, "curl_multi_remove_handle", library.multi_remove_handle, error);
    find(handle, "curl_multi_perform", library.multi_perform, error);
    find(handle, "curl_multi_poll", library.multi_poll, error);
    find(handle, "curl_multi_wakeup", library.multi_wakeup, error);
    find(handle, "curl_multi_info_read", library.multi_info_read, error);
    find(handle, "curl_share_init", library.share_init, error);
    find(handle, "curl_share_cleanup", library.share_cleanup, error);
    find(handle, "curl_share_setopt", library.share_setopt, error);
    find(handle, "curl_slist_append", library.slist_append, error);
    find(handle, "curl_slist_free_all", library.slist_free_all, error);
    // Needed only in this function, so it is looked up like the others but kept out of the table.
    decltype(&curl_global_init) global_init = nullptr;
    find(handle, "curl_global_init", global_init, error);
    if (!error.empty()) return fail(io_error(std::move(error)));
    // Has to come before any other use of libcurl. Being part of the one-time load, it runs once,
    // and no other thread has the table yet.
    if (const CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        return fail(http_error(fmt::format("libcurl initialisation failed (code {})", static_cast<int>(code))));
    }
    return library;
}

}  // namespace

const Result<CurlLibrary>& load_libcurl() {
    // C++ lets one thread run this initialisation while others arriving meanwhile wait for it, so
    // no lock is needed here.
    static const Result<CurlLibrary> library = open_libcurl();
    return library;
}

}  // namespace brimlet::http
