/*
 * Applies the messages of an HTTP tab to the application state and returns the task that carries
 * on the work, or an empty task when nothing follows. A message comes in with a tab id, which is
 * turned into the tab's present index; nested visits then pick the group and the action in it.
 * Sends, dialogs, authorization steps and arriving responses go to their own functions, while
 * edits go through request_view_update. Work that outlives the call carries the tab's id or shared
 * pointers, not the index.
 */
#include "ui/handlers/http_request.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "data/json_forms.hpp"
#include "ui/history_recorder.hpp"
#include "ui/handlers/http_request_send.hpp"
#include "ui/handlers/http_request_tasks.hpp"
#include "ui/handlers/keychain.hpp"
#include "ui/handlers/oauth2.hpp"
#include "ui/handlers/recorded_request.hpp"
#include "ui/message.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"
#include "util/overloaded.hpp"
#include "util/url_userinfo.hpp"

namespace brimlet {

namespace {

// Records the exchange off the UI thread (its JSON made there too): the response shows first, and the history
// panel lists it once it is stored.
AppTask record_history(AppServices& services, std::shared_ptr<const HttpResponse> response,
                       std::shared_ptr<const RecordedRequest> request) {
    if (!services.history_recorder.queue || !response) return {};
    // The job holds both shared pointers, so the response and the request copy stay alive even if
    // the tab closes before the row is made.
    return record_history_task(
        services.history_recorder,
        [response, request = std::move(request)] {
            // Without the send's copy (none is made for it) the row keeps the URL without its password.
            RecordedRequest kept = request ? *request : RecordedRequest{std::nullopt, without_url_password(response->url), {}};
            // Made from the response and the kept request together; when that yields none, the row
            // falls back to the plain serialization of the response below.
            std::optional<std::string> response_json = recorded_response_json(*response, kept);
            return NewHistoryRow{http_method_to_string(response->method), kept.url, response->status,
                                 static_cast<std::int64_t>(response->duration.whole_millis()), kept.json,
                                 response_json ? std::move(*response_json) : serialize_http_response(*response)};
        },
        [](HistoryRecording recording) { return Message(history_msg::HistoryRecorded{std::move(recording)}); });
}

// A failure gives an error toast and a view update but no history row; a response goes on to be
// recorded whatever its status.
AppTask response_received(AppState& state, AppServices& services, std::size_t index,
                          response_msg::ResponseReceived message) {
    // The answer of a cancelled send that was already on its way when Cancel came.
    if (message.send && message.send->is_aborted()) return {};
    HttpRequestView& tab = state.tabs[index];
    if (!message.result) {
        push_error_toast(state.toasts, fmt::format("Request failed: {}", app_error_display(message.result.error())));
        request_view_update(tab, std::move(message), services.platform.clipboard);
        return {};
    }
    // This reference points into the message, so it may be used only until the message is moved
    // into the view update below.
    const HttpResponse& response = *message.result;
    std::uint64_t millis = response.duration.whole_millis();
    // Redirect codes count as success here: a 302 after 35 ms gets a success toast ending in "-
    // 35ms", while a 404 gets a warning with status and URL but no time.
    if (response.status < 400) {
        push_success_toast(state.toasts, fmt::format("{} {} - {}ms", response.status, response.url, millis));
    } else {
        push_warning_toast(state.toasts, fmt::format("{} {}", response.status, response.url));
    }
    // The request recorded is the one this response answers, whatever was sent from the tab since; the response
    // is the one the pane now shows, shared rather than copied.
    std::shared_ptr<const RecordedRequest> recorded = std::move(message.recorded);
    request_view_update(tab, std::move(message), services.platform.clipboard);
    // Has to follow the view update: before it the pane would still hold the earlier response,
    // which would then be recorded against this request.
    return record_history(services, tab.response_pane.response, std::move(recorded));
}

// Without a handle there is no send to stop, so a second Cancel changes nothing and shows no
// toast.
void cancel(AppState& state, AppServices& services, std::size_t index) {
    HttpRequestView& tab = state.tabs[index];
    if (!tab.abort_handle) return;
    // Moving out of the optional leaves it engaged, hence the reset; the tab has let go of the
    // handle before the abort runs whatever is registered on it.
    runtime::AbortHandle handle = std::move(*tab.abort_handle);
    tab.abort_handle.reset();
    handle.abort();
    request_view_update(tab, response_msg::RequestCancelled{}, services.platform.clipboard);
    push_warning_toast(state.toasts, "Request cancelled");
}

// A save the user cancelled arrives as an error too, the Cancelled one from save_response_task,
// and passes without a toast.
void response_saved(AppState& state, const Result<std::string>& result) {
    if (result) {
        push_success_toast(state.toasts, fmt::format("Saved: {}", *result));
    } else if (!is_cancelled(result.error())) {
        push_error_toast(state.toasts, app_error_text(result.error()));
    }
}

// The cases return an AppTask even when their work is already done, because std::visit needs one
// common return type.
AppTask send_handler_message(AppState& state, AppServices& services, std::size_t index, SendHandlerMessage message) {
    HttpRequestView& tab = state.tabs[index];
    return std::visit(
        overloaded{
            [&](http_msg::Send&) { return send_http_request(state, services, index); },
            [&](http_msg::Cancel&) {
                cancel(state, services, index);
                return AppTask{};
            },
            [&](http_msg::BrowseMultipartFile& msg) {
                return tab_task(tab, browse_multipart_file_task(services.platform.file_dialogs, tab.id, msg.id));
            },
            [&](http_msg::SaveResponse&) {
                return tab_task(tab, save_response_task(services.platform.file_dialogs, tab.response_pane.response,
                                                        tab.id));
            },
            [&](http_msg::ResponseSaved& msg) {
                response_saved(state, msg.result);
                return AppTask{};
            },
            [&](http_msg::ClearKeychainRequested&) { return clear_keychain(services); },
            [&](http_msg::BrowseBinaryFile&) {
                return tab_task(tab, browse_binary_file_task(services.platform.file_dialogs, tab.id));
            },
            [&](http_msg::PastedBodyFileRead& msg) {
                if (msg.result) {
                    apply_pasted_body_file(tab.document.body, msg.file, std::move(*msg.result));
                } else {
                    // The body keeps the "@path" curl was given.
                    push_error_toast(state.toasts, app_error_text(msg.result.error()));
                }
                return AppTask{};
            },
        },
        message);
}

// The OAuth 2.0 flow buttons go straight to the OAuth 2.0 handler; the copies are the tab's own.
AppTask auth_action_message(AppState& state, AppServices& services, std::size_t index, AuthAction action) {
    HttpRequestView& tab = state.tabs[index];
    auto oauth2 = [&](OAuth2Message message) {
        return handle_oauth2_message(state, services, message::OAuth2{tab.id, std::move(message)});
    };
    return std::visit(
        overloaded{
            [&](auth_action::GetAuthorization&) { return oauth2(oauth2_msg::OAuth2StartAuthorization{}); },
            [&](auth_action::GetToken&) { return oauth2(oauth2_msg::OAuth2GetToken{}); },
            [&](auth_action::StartDeviceAuthorization&) {
                return oauth2(oauth2_msg::OAuth2StartDeviceAuthorization{});
            },
            [&](auth_action::SetAutoPolling& msg) { return oauth2(oauth2_msg::OAuth2SetAutoPolling{msg.on}); },
            [&](auth_action::CancelAuthorization&) { return oauth2(oauth2_msg::OAuth2CancelAuthorization{}); },
            [&](auto& msg) {
                // Actions without a case of their own above land here and are treated as edits;
                // the named cases win because overload resolution prefers a non-template over a
                // template.
                request_view_update(tab, std::move(msg), services.platform.clipboard);
                return AppTask{};
            },
        },
        action);
}

}  // namespace

AppTask handle_http_request_message(AppState& state, AppServices& services, std::size_t index,
                                    HttpRequestMessage message) {
    // The functions above index state.tabs without a check of their own and rely on this one.
    if (index >= state.tabs.size()) return {};
    HttpRequestView& tab = state.tabs[index];
    // Moves from its argument even when given an lvalue, so a message must not be read after it is
    // passed here.
    auto view_update = [&](auto&& msg) {
        request_view_update(tab, std::move(msg), services.platform.clipboard);
        return AppTask{};
    };
    return std::visit(overloaded{
                          [&](SendHandlerMessage& msg) {
                              return send_handler_message(state, services, index, std::move(msg));
                          },
                          [&](AuthAction& msg) { return auth_action_message(state, services, index, std::move(msg)); },
                          [&](ResponsePaneMessage& msg) {
                              if (auto* received = std::get_if<response_msg::ResponseReceived>(&msg)) {
                                  return response_received(state, services, index, std::move(*received));
                              }
                              return view_update(std::move(msg));
                          },
                          [&](DocumentMessage& msg) {
                              // A pasted curl command whose data comes from a file: the file is read next.
                              const auto* url = std::get_if<document_msg::UrlChanged>(&msg);
                              // Worked out before the view update, since url points into msg and
                              // msg is moved from on the next line.
                              auto file = url ? pasted_body_file(url->text) : std::nullopt;
                              view_update(std::move(msg));
                              if (!file) return AppTask{};
                              return tab_task(tab, read_pasted_body_file_task(tab.id, std::move(*file)));
                          },
                          [&](auto& msg) { return view_update(std::move(msg)); },
                      },
                      message);
}

// The index holds only until the list of tabs changes: with ids 4, 7 and 9 open, id 9 is at index
// 2, and at 1 once tab 4 is closed.
std::optional<std::size_t> tab_index_of(const AppState& state, std::uint64_t tab_id) {
    auto found = std::find_if(state.tabs.begin(), state.tabs.end(),
                              [tab_id](const HttpRequestView& tab) { return tab.id == tab_id; });
    if (found == state.tabs.end()) return std::nullopt;
    return static_cast<std::size_t>(found - state.tabs.begin());
}

// The lookup happens at delivery, so an answer that took a while still reaches the right tab
// although others were closed meanwhile.
AppTask handle_http_tab_message(AppState& state, AppServices& services, message::HttpTab message) {
    auto index = tab_index_of(state, message.tab_id);
    if (!index) return {};
    return handle_http_request_message(state, services, *index, std::move(message.message));
}

}  // namespace brimlet
