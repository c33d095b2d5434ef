#pragma once

// What the history keeps of an HTTP send: no credential, and no secret variable's value.

#include <memory>
#include <string>
#include <vector>

#include "data/http_request.hpp"
#include "protocols/scripts/script_action.hpp"
#include "storage/records.hpp"
#include "ui/views/http_request_view/recorded_request.hpp"
#include "ui/views/http_request_view/request_document.hpp"

namespace brimlet {

// The history's copy of a send. `typed` is the tab's document as written, `sent` the request going out (variables
// in, pre-request actions run; its body is lent to the write and given back). With secret variables in the
// environment the request is made again from `typed` with each secret variable's placeholder standing for its
// value, the body kind the send chose (`sent_body_type`) and the pre-request actions run on it as well, so that the
// placeholder is what the history keeps wherever the value went. Either way the credentials are left out
// (leave_out_credentials).
std::shared_ptr<const RecordedRequest> recorded_request(const RequestDocument& typed, RawBodyType sent_body_type,
                                                        const EnvironmentRecord* environment,
                                                        const std::vector<ScriptAction>& pre_request,
                                                        HttpRequest& sent);

// The response's compact JSON as the history keeps it, when it differs from the response's own: its URL is the
// recorded request's, and the URLs of its redirects are left without their credentials.
std::optional<std::string> recorded_response_json(const HttpResponse& response, const RecordedRequest& recorded);

}  // namespace brimlet
