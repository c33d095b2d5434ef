/*
 * Implements the credential store on the Secret Service through libsecret's blocking calls. Each
 * operation checks that the library is loaded, starts a Deadline, connects, and then works on the
 * default keyring or on the items that match the account. Nothing but the loaded library is shared
 * between operations, and the load check has to come first because the Deadline and the smart
 * pointers already call into the library. Helpers return either an object or a message, which the
 * operation wraps in the error for its own step.
 */
#include "services/secret_store_libsecret.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <libsecret/secret.h>

#include "services/secret_library.hpp"

#include "util/utf8.hpp"

namespace brimlet {

namespace {

// Static, so the pointer stays valid for the calls that use it. The entry with a null name ends
// the attribute list. The schema name takes part in matching, so changing it would hide entries
// already stored.
const SecretSchema* credential_schema() {
    static const SecretSchema schema = {
        "com.tovrelund.client.Credential",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Goes through the loaded table, so a non-null pointer of this kind may exist only after
// load_libsecret has succeeded.
struct GObjectUnref {
    void operator()(gpointer object) const { libsecret().object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Dropping the last reference also frees the values, through the g_free the table was created
// with.
struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using HashTablePtr = std::unique_ptr<GHashTable, HashTableUnref>;

// Releases the list nodes and the reference held on each item.
struct ItemListFree {
    void operator()(GList* list) const { g_list_free_full(list, libsecret().object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

struct SecretValueUnref {
    void operator()(SecretValue* value) const { libsecret().value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

// Cancels its GCancellable when the time runs out, so no call into the Secret Service waits forever.
struct Deadline {
    // The limit starts here and covers the whole operation, not each call. With a limit of 5000
    // ms, a connection that takes 3000 ms leaves 2000 ms for the rest.
    explicit Deadline(std::chrono::milliseconds limit) : cancellable(libsecret().cancellable_new()), limit(limit) {
        timer = std::thread([this] {
            std::unique_lock lock(mutex);
            // The predicate is checked before waiting and after each wake-up, so a spurious
            // wake-up does not cancel anything. The result is false only when the time has run out
            // with `finished` still unset.
            if (!finished_cv.wait_for(lock, this->limit, [this] { return finished; })) {
                libsecret().cancellable_cancel(cancellable.get());
            }
        });
    }
    // Wakes the timer so that a quick operation does not wait out its limit, then joins it. The
    // join must come before the members go, since the thread uses them, and destroying an unjoined
    // thread would end the program.
    ~Deadline() {
        {
            std::lock_guard lock(mutex);
            // Set under the mutex, so the change cannot fall between the timer's check of the flag
            // and its wait, where the notification would be lost.
            finished = true;
        }
        finished_cv.notify_all();
        timer.join();
    }
    // The timer thread holds `this`, so the object must stay where it was built.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* get() const { return cancellable.get(); }

    GObjectPtr<GCancellable> cancellable;
    std::chrono::milliseconds limit;
    std::mutex mutex;
    std::condition_variable finished_cv;
    bool finished = false;
    std::thread timer;
};

// Unreachable, locked, timed out: the store cannot be used now. Anything else: it refused.
bool is_access_error(const GError* error) {
    // Decides the wording of a failure, and through it what secret_store_unreachable answers.
    // Cancellation belongs here because the Deadline is the one thing that cancels these calls.
    const SecretLibrary& library = libsecret();
    const GQuark io = library.io_error_quark();
    const GQuark dbus = library.dbus_error_quark();
    return g_error_matches(error, io, G_IO_ERROR_CANCELLED) ||
           g_error_matches(error, library.error_quark(), SECRET_ERROR_IS_LOCKED) ||
           g_error_matches(error, dbus, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, dbus, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
           g_error_matches(error, dbus, G_DBUS_ERROR_NO_REPLY) ||
           g_error_matches(error, dbus, G_DBUS_ERROR_DISCONNECTED) || g_error_matches(error, io, G_IO_ERROR_CLOSED);
}

std::string describe(const GError* error, const Deadline& deadline) {
    // A cancelled call means the limit ran out, so the message names the limit in place of the
    // library's own text.
    if (g_error_matches(error, libsecret().io_error_quark(), G_IO_ERROR_CANCELLED)) {
        return fmt::format("no answer from the Secret Service within {} ms", deadline.limit.count());
    }
    return error->message != nullptr ? error->message : "unknown error";
}

std::string store_message(const GError* error, const Deadline& deadline) {
    const std::string detail = describe(error, deadline);
    return is_access_error(error) ? secret_no_storage_access(detail) : secret_platform_failure(detail);
}

// Exactly one of the two is filled, so callers test the pointer and then use the message.
struct ServiceOrMessage {
    GObjectPtr<SecretService> service;
    std::string message;  // set when service is null
};

ServiceOrMessage connect(const Deadline& deadline) {
    // GLib expects the error pointer to be null before the call; the unique_ptr then owns whatever
    // was set.
    GError* raw_error = nullptr;
    SecretService* service = libsecret().service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.get(), &raw_error);
    GErrorPtr error(raw_error);
    if (service == nullptr) {
        // Any failure to connect counts as no access, without asking is_access_error. The fixed
        // text covers a null service that comes without an error.
        return {nullptr, secret_no_storage_access(error ? describe(error.get(), deadline) : "no Secret Service")};
    }
    return {GObjectPtr<SecretService>(service), {}};
}

// The account is later copied as a C string, which would cut it at the first NUL and address
// another entry. The UTF-8 check is there because D-Bus strings must be UTF-8.
bool valid_attribute(const std::string& text) {
    return !text.empty() && text.find('\0') == std::string::npos && is_valid_utf8(text);
}

HashTablePtr attributes_for(const std::string& account) {
    // The keys are literals and get no free function; the values are copies that the table frees.
    HashTablePtr attributes(g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free));
    g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                        g_strndup(secret_service_name.data(), secret_service_name.size()));
    g_hash_table_insert(attributes.get(), const_cast<char*>("account"), g_strdup(account.c_str()));
    return attributes;
}

// A null list with an empty message is a success without matches, as GLib's empty list is a null
// pointer. Callers must therefore test the message, not the list.
struct ItemsOrMessage {
    ItemListPtr items;
    std::string message;  // set on failure
};

// Every item of the account, failing on a locked one: unlocking would prompt.
ItemsOrMessage find_items(SecretService* service, const std::string& account, const Deadline& deadline,
                          SecretSearchFlags flags = SECRET_SEARCH_ALL) {
    HashTablePtr attributes = attributes_for(account);
    GError* raw_error = nullptr;
    GList* found = libsecret().service_search_sync(service, credential_schema(), attributes.get(), flags,
                                              deadline.get(), &raw_error);
    GErrorPtr error(raw_error);
    // Takes ownership before the error check, so the items are released on each of the returns
    // below.
    ItemListPtr items(found);
    if (error) return {nullptr, store_message(error.get(), deadline)};
    for (GList* node = items.get(); node != nullptr; node = node->next) {
        // One locked item fails the whole lookup, even if others could be used.
        if (libsecret().item_get_locked(static_cast<SecretItem*>(node->data))) {
            return {nullptr, secret_no_storage_access("the keyring is locked")};
        }
    }
    return {std::move(items), {}};
}

// Returns an empty string on success. The texts from store_message have a fixed beginning, so a
// failure is never empty.
std::string delete_item(SecretItem* item, const Deadline& deadline) {
    GError* raw_error = nullptr;
    libsecret().item_delete_sync(item, deadline.get(), &raw_error);
    GErrorPtr error(raw_error);
    return error ? store_message(error.get(), deadline) : std::string{};
}

// Why the account's entry cannot be opened before any connection (an unusable name, no library); none when it can.
std::optional<AppError> entry_open_failure(const std::string& account) {
    // Checked first because it needs neither the library nor a connection.
    if (!valid_attribute(account)) {
        return secret_entry_open_failed(account,
                                        secret_attribute_invalid("account", "must be non-empty UTF-8 text without NUL"));
    }
    // Everything after this may call libsecret(), which requires a successful load; the Deadline
    // does so in its constructor.
    if (const auto& library = load_libsecret(); !library) {
        return secret_entry_open_failed(account, secret_no_storage_access(app_error_text(library.error())));
    }
    return std::nullopt;
}

struct CollectionOrMessage {
    GObjectPtr<SecretCollection> collection;
    std::string message;  // set when collection is null
};

// The default keyring, unlocked. Creating or unlocking one would need a prompt, which this program never shows.
CollectionOrMessage default_keyring(SecretService* service, const Deadline& deadline) {
    GError* raw_error = nullptr;
    GObjectPtr<SecretCollection> collection(libsecret().collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, deadline.get(), &raw_error));
    GErrorPtr error(raw_error);
    if (error) return {nullptr, store_message(error.get(), deadline)};
    // A keyring that does not exist comes back as null without an error, so it needs a check of
    // its own.
    if (!collection) return {nullptr, secret_no_storage_access("no default keyring")};
    if (libsecret().collection_get_locked(collection.get())) {
        return {nullptr, secret_no_storage_access("the keyring is locked")};
    }
    return {std::move(collection), {}};
}

// Failures up to the connection are reported as an entry that could not be opened, later ones as a
// failed write. The keyring is checked before the secret is handed over, so a locked one ends the
// operation without a prompt.
Result<void> write_secret(const std::string& account, const std::string& secret, std::chrono::milliseconds timeout) {
    if (auto failure = entry_open_failure(account)) return fail(std::move(*failure));
    Deadline deadline(timeout);
    ServiceOrMessage connected = connect(deadline);
    if (!connected.service) return fail(secret_entry_open_failed(account, connected.message));
    SecretService* service = connected.service.get();

    CollectionOrMessage keyring = default_keyring(service, deadline);
    if (!keyring.collection) return fail(secret_write_failed(account, keyring.message));
    GObjectPtr<SecretCollection>& collection = keyring.collection;

    HashTablePtr attributes = attributes_for(account);
    // The explicit size keeps a secret that contains NUL bytes whole.
    SecretValuePtr value(libsecret().value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    // The label is for people looking through their keyring; lookups go by the attributes.
    const std::string label = fmt::format("{}.{}", account, secret_service_name);
    // The store call names its target by D-Bus path. The string belongs to the collection object,
    // so `keyring` has to live until that call returns.
    const char* collection_path =
        libsecret().dbus_proxy_get_object_path(reinterpret_cast<GDBusProxy*>(collection.get()));
    GError* raw_error = nullptr;
    // An item in that collection with the same attributes is updated, so storing twice leaves one
    // entry.
    libsecret().service_store_sync(service, credential_schema(), attributes.get(), collection_path, label.c_str(),
                              value.get(), deadline.get(), &raw_error);
    GErrorPtr error(raw_error);
    if (error) return fail(secret_write_failed(account, store_message(error.get(), deadline)));
    return {};
}

Result<std::optional<std::string>> read_secret(const std::string& account, std::chrono::milliseconds timeout) {
    if (auto failure = entry_open_failure(account)) return fail(std::move(*failure));
    Deadline deadline(timeout);
    ServiceOrMessage connected = connect(deadline);
    if (!connected.service) return fail(secret_entry_open_failed(account, connected.message));
    // Loads the secrets along with the search; without that flag the items would come back with no
    // value to read.
    ItemsOrMessage found = find_items(connected.service.get(), account, deadline,
                                      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS));
    if (!found.message.empty()) return fail(secret_read_failed(account, found.message));
    for (GList* node = found.items.get(); node != nullptr; node = node->next) {
        SecretValuePtr value(libsecret().item_get_secret(static_cast<SecretItem*>(node->data)));
        // An item whose secret was not loaded is passed over; the first one with a value is the
        // answer.
        if (!value) continue;
        gsize length = 0;
        const gchar* bytes = libsecret().value_get(value.get(), &length);
        // Copied by length, because the bytes belong to `value`, which is released on return.
        return std::optional<std::string>(std::string(bytes, length));
    }
    // No entry is a success with an empty optional, so callers can tell it from a failed read.
    return std::optional<std::string>();
}

// Goes as far as a write does before handing over a secret, and stores nothing. No account is
// involved, so the messages are wrapped without one.
Result<void> check_keyring(std::chrono::milliseconds timeout) {
    if (const auto& library = load_libsecret(); !library) {
        return fail(io_error(secret_no_storage_access(app_error_text(library.error()))));
    }
    Deadline deadline(timeout);
    ServiceOrMessage connected = connect(deadline);
    if (!connected.service) return fail(io_error(connected.message));
    CollectionOrMessage keyring = default_keyring(connected.service.get(), deadline);
    if (!keyring.collection) return fail(io_error(keyring.message));
    return {};
}

Result<bool> remove_secret(const std::string& account, std::chrono::milliseconds timeout) {
    if (auto failure = entry_open_failure(account)) return fail(std::move(*failure));
    Deadline deadline(timeout);
    ServiceOrMessage connected = connect(deadline);
    if (!connected.service) return fail(secret_entry_open_failed(account, connected.message));
    // Searches without loading secrets, as deleting does not need them.
    ItemsOrMessage found = find_items(connected.service.get(), account, deadline);
    if (!found.message.empty()) return fail(secret_delete_failed(account, found.message));
    // The false lets a caller that works through several fields go on to the next one.
    if (!found.items) return false;
    // Deletes each match, so duplicates of the account go too. A failure stops the loop, and items
    // deleted before it stay deleted.
    for (GList* node = found.items.get(); node != nullptr; node = node->next) {
        if (auto message = delete_item(static_cast<SecretItem*>(node->data), deadline); !message.empty()) {
            return fail(secret_delete_failed(account, message));
        }
    }
    return true;
}

}  // namespace

SecretStore make_libsecret_secret_store(LibsecretStoreOptions options) {
    // Copied into the lambdas, so the returned store does not depend on `options`.
    const auto timeout = options.timeout;
    return SecretStore{
        .write = [timeout](const std::string& account, const std::string& secret) {
            return write_secret(account, secret, timeout);
        },
        .remove = [timeout](const std::string& account) { return remove_secret(account, timeout); },
        .read = [timeout](const std::string& account) { return read_secret(account, timeout); },
        .check = [timeout]() { return check_keyring(timeout); },
    };
}

}  // namespace brimlet
