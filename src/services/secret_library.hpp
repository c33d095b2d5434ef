#pragma once

#include <string>

#include <libsecret/secret.h>

#include "util/result.hpp"

namespace brimlet {

// The Secret Service functions the credential store calls. libsecret (with GIO and GObject) is loaded the first
// time the store is used rather than with the program: most launches have nothing to store or delete, and
// loading it was a measurable part of start-up.
struct SecretLibrary {
    decltype(&secret_service_get_sync) service_get_sync;
    decltype(&secret_service_search_sync) service_search_sync;
    decltype(&secret_service_store_sync) service_store_sync;
    decltype(&secret_collection_for_alias_sync) collection_for_alias_sync;
    decltype(&secret_collection_get_locked) collection_get_locked;
    decltype(&secret_item_get_locked) item_get_locked;
    decltype(&secret_item_delete_sync) item_delete_sync;
    decltype(&secret_item_get_secret) item_get_secret;
    decltype(&secret_value_new) value_new;
    decltype(&secret_value_unref) value_unref;
    decltype(&secret_value_get) value_get;
    decltype(&secret_error_get_quark) error_quark;
    decltype(&g_cancellable_new) cancellable_new;
    decltype(&g_cancellable_cancel) cancellable_cancel;
    decltype(&g_io_error_quark) io_error_quark;
    decltype(&g_dbus_error_quark) dbus_error_quark;
    decltype(&g_dbus_proxy_get_object_path) dbus_proxy_get_object_path;
    decltype(&g_object_unref) object_unref;
};

// Loads libsecret, once for the process (thread-safe); why it failed otherwise.
const Result<SecretLibrary>& load_libsecret();

// The loaded library; only after load_libsecret() has succeeded.
inline const SecretLibrary& libsecret() { return *load_libsecret(); }

}  // namespace brimlet
