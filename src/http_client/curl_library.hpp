#pragma once

#include <string>

#include <curl/curl.h>

#include "util/result.hpp"

namespace brimlet::http {

// The libcurl functions the engine calls. libcurl is loaded on the first transfer instead of with the program:
// it and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH, ...) cost more to load and link than any
// other part of start-up, and a launch sends nothing before its window is up.
struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_share_init) share_init;
    decltype(&curl_share_cleanup) share_cleanup;
    decltype(&curl_share_setopt) share_setopt;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// Loads libcurl and runs its global initialisation, once for the process (thread-safe); why it failed otherwise.
const Result<CurlLibrary>& load_libcurl();

// The loaded library; only after load_libcurl() has succeeded.
inline const CurlLibrary& libcurl() { return *load_libcurl(); }

}  // namespace brimlet::http
