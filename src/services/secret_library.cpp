/*
 * Loads libsecret at run time and fills a table with the addresses of the functions the credential
 * store calls. The first call of load_libsecret opens the library and looks up each name; the
 * outcome, a full table or an error, is kept for later calls.
 */
#include "services/secret_library.hpp"

#include <dlfcn.h>

#include <fmt/format.h>

namespace brimlet {

namespace {

// The soname the program is built against; the handle stays open for the life of the process.
constexpr const char* kLibsecretSoname = "libsecret-1.so.0";

// dlerror clears its message when it is read, so it is called once and the pointer kept.
const char* last_dl_error() {
    const char* error = ::dlerror();
    return error != nullptr ? error : "unknown error";
}

// Looks in libsecret and the libraries it brought (GIO, GObject).
template <class F>
void find(void* handle, const char* name, F& function, std::string& error) {
    // The type comes from the table field, which is declared from the library's header. Just the
    // first missing name is reported; later lookups leave the error as it is.
    function = reinterpret_cast<F>(::dlsym(handle, name));
    if (function == nullptr && error.empty()) error = fmt::format("libsecret lacks {}: {}", name, last_dl_error());
}

Result<SecretLibrary> open_libsecret() {
    // RTLD_NOW resolves the symbols here, so an unusable library fails now and not in the middle
    // of a later call.
    void* handle = ::dlopen(kLibsecretSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return fail(io_error(fmt::format("cannot load {}: {}", kLibsecretSoname, last_dl_error())));
    }
    SecretLibrary library{};
    std::string error;
    // The compiler cannot check that a name belongs to its field: a wrong pair would call one
    // function with another's signature.
    find(handle, "secret_service_get_sync", library.service_get_sync, error);
    find(handle, "secret_service_search_sync", library.service_search_sync, error);
    find(handle, "secret_service_store_sync", library.service_store_sync, error);
    find(handle, "secret_collection_for_alias_sync", library.collection_for_alias_sync, error);
    find(handle, "secret_collection_get_locked", library.collection_get_locked, error);
    find(handle, "secret_item_get_locked", library.item_get_locked, error);
    find(handle, "secret_item_delete_sync", library.item_delete_sync, error);
    find(handle, "secret_item_get_secret", library.item_get_secret, error);
    find(handle, "secret_value_new", library.value_new, error);
    find(handle, "secret_value_unref", library.value_unref, error);
    find(handle, "secret_value_get", library.value_get, error);
    find(handle, "secret_error_get_quark", library.error_quark, error);
    find(handle, "g_cancellable_new", library.cancellable_new, error);
    find(handle, "g_cancellable_cancel", library.cancellable_cancel, error);
    find(handle, "g_io_error_quark", library.io_error_quark, error);
    find(handle, "g_dbus_error_quark", library.dbus_error_quark, error);
    find(handle, "g_dbus_proxy_get_object_path", library.dbus_proxy_get_object_path, error);
    find(handle, "g_object_unref", library.object_unref, error);
    // One missing function fails the whole load, so callers need no null checks on the fields.
    if (!error.empty()) return fail(io_error(std::move(error)));
    return library;
}

}  // namespace

const Result<SecretLibrary>& load_libsecret() {
    // A failure is kept as well: the load is not tried again until the process restarts.
    static const Result<SecretLibrary> library = open_libsecret();
    return library;
}

}  // namespace brimlet
