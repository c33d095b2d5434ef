#pragma once

#include <map>
#include <string>

#include "http_client/client.hpp"
#include "protocols/oauth2/pkce.hpp"
#include "services/secret_store.hpp"
#include "storage/database.hpp"
#include "storage/folder_lock.hpp"
#include "ui/history_recorder.hpp"
#include "ui/platform/platform.hpp"
#include "ui/websocket_connection.hpp"

namespace brimlet {

// The live resources the update works with and hands to tasks, owned by the GUI loop from boot to exit.
struct AppServices {
    Database db;
    HttpClient http_client;                          // for requests whose settings need no client of their own
    std::map<std::string, HttpClient> client_cache;  // clients built for proxy, certificate or verification settings
    SecretStore secret_store;
    Platform platform;  // clipboard and file dialogs, set by the GUI
    WebSocketConnection websocket;
    HistoryRecorder history_recorder;  // records every exchange off the UI thread
    FolderLock folder_lock;            // held for the run while the database file is in use
    RandomDraw random_draw = secure_random_draw();  // the OAuth 2.0 flows' PKCE verifiers and states
};

}  // namespace brimlet
