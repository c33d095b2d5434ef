#pragma once

// The HTTP tab offscreen at the window's size, its messages applied and rendered as the window does, for the
// benchmarks that time a response from its arrival to the painted viewer.

#include <string>
#include <utility>

#include <QApplication>

#include "gui/http_tab/http_tab_view.hpp"
#include "gui/kit/response_area.hpp"
#include "large_json.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"

namespace brimlet::bench {

struct HttpTabScreen {
    HttpRequestView tab = new_http_tab(1);
    gui::http_tab::HttpTabView view{[this](HttpRequestMessage message) {
        request_view_update(tab, std::move(message));
        view.render(tab);
    }};
    HttpTabScreen() {
        view.resize(1024, 768);
        view.show();
        view.render(tab);
        QApplication::processEvents();
    }

    // Outside the timing: the tab sending again, and the JSON answer that is to arrive.
    http_msg::ResponseReceived sending_for(const std::string& body) {
        request_view_update(tab, http_msg::RequestStarted{});
        view.render(tab);
        QApplication::processEvents();
        return http_msg::ResponseReceived{json_response(body)};
    }
    // What is timed: the answer applied, the tab rendered and the viewer painted.
    void show(http_msg::ResponseReceived received) {
        request_view_update(tab, std::move(received));
        view.render(tab);
        view.response_area()->repaint();
    }
};

}  // namespace brimlet::bench
