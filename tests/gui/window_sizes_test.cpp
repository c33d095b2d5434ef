// The window at every size it allows, in both themes: one minimum size whatever the state, and at it (and at
// 1024x768, 1366x768 and 1920x1080) every view's controls whole, uncut and apart. Each size and view is written
// to <build>/screenshots for a look by eye.

#include <algorithm>
#include <string>

#include <QScrollBar>

#include "gui/main_window.hpp"
#include "gui_fixture.hpp"
#include "look.hpp"
#include "real_input.hpp"
#include "storage/environments.hpp"
#include "storage/history.hpp"
#include "storage/history_entries.hpp"
#include "ui/views/graphql_view/schema_model.hpp"

namespace brimlet {
namespace {

// Used in failure messages and in picture names, where it keeps the dark and light pictures of a
// scene from overwriting each other.
const char* theme_name(bool dark) { return dark ? "dark" : "light"; }

// Builds 40 types, Type100 to Type139, with the six fields field0 to field5 each, enough to make
// long lists in the schema view.
SchemaInfo sample_schema() {
    SchemaInfo schema;
    schema.query_type = "Query";
    schema.mutation_type = "Mutation";
    for (int i = 0; i < 40; ++i) {
        TypeInfo type;
        // Counting from 100 keeps the names equally long, so text order is also number order. The
        // graphql_schema scene selects Type101, the entry for i = 1, by this name.
        type.name = "Type" + std::to_string(100 + i);
        // The kinds repeat in a cycle of six: Type100 gets value 0, Type105 value 5, and Type106
        // value 0 again.
        type.kind = static_cast<TypeKind>(i % 6);
        type.description = "A type of the sample schema, with a description long enough to wrap in a narrow pane.";
        for (int f = 0; f < 6; ++f) {
            type.fields.push_back({"field" + std::to_string(f), {}, "String", "A field.", std::nullopt, false});
        }
        schema.types.push_back(type);
    }
    return schema;
}

// The states a user meets, each a way to set the window up once it shows.
struct Scene {
    // Becomes part of the picture's file name, so it must be unique among the scenes and hold only
    // characters a file name allows.
    std::string name;
    // Must be set, because start_scene calls it unchecked and an empty std::function throws. The
    // one below has a default that does nothing, so a scene may leave it out.
    std::function<void(AppState&)> before;                       // on the booted state
    std::function<void(gui::AppHost&)> after = [](gui::AppHost&) {};  // through messages, once shown
};

struct WindowSizes : test::HostFixture {
    void TearDown() override {
        test::HostFixture::TearDown();
        // The theme is set without naming a window, so it outlasts the host.
        // EveryViewFitsAtEverySize ends on light scenes, and this puts dark back for the next
        // test.
        gui::apply_theme(true);
    }

    // Everything that touches app must come before start, which takes it by move; from then on
    // changes go through the host.
    void start_scene(const Scene& scene, bool dark) {
        BootedApp app = test::boot_in_memory(secrets.store);
        app.state.dark_mode = dark;
        ASSERT_TRUE(insert_history(app.services.db, "GET", "http://127.0.0.1:8080/api/users/42/orders?page=2", 200, 12,
                                   std::nullopt, std::nullopt));
        ASSERT_TRUE(insert_history(app.services.db, "POST", "http://127.0.0.1:8080/api/users/42/invoices", 404, 30,
                                   std::nullopt, std::nullopt));
        // Read after both inserts, so that the panel's list holds the two rows.
        app.state.history_panel.entries = *list_history_entries(app.services.db, "");
        // Runs after the common setup, so a scene can override any of it.
        scene.before(app.state);
        start(std::move(app));
        scene.after(*host);
        settle_layout();
    }
    // The queued work can post new events, such as a fresh layout, so events are handled once more
    // after it. Sizes read without this could be stale.
    static void settle_layout() {
        test::settle_events();
        ASSERT_TRUE(test::run_queued_work());
        test::settle_events();
    }
    QWidget* window() { return &host->window(); }
};

// Each scene is applied to a newly booted state, so it sets all it needs itself and nothing
// carries over from the one before.
std::vector<Scene> scenes() {
    return {
        {"http", [](AppState&) {}},
        {"http_env_help",
         [](AppState& state) {
             EnvironmentRecord environment;
             environment.id = 1;
             environment.name = "Staging environment";
             environment.variables = {{"base", "http://127.0.0.1"}, {"token", "t"}};
             state.environments = {environment};
             // The active environment is a copy held beside the list, so both are set from the
             // same record to agree.
             state.active_environment = environment;
             state.show_help = true;
         }},
        {"http_panels",
         [](AppState& state) {
             state.show_history = true;
             state.show_collections = true;
             state.collections_sidebar.collections = {{1, "Payments API", std::nullopt, 0}};
         }},
        {"http_multipart",
         [](AppState& state) {
             // front() relies on the booted state already having a tab.
             state.tabs.front().document.body.body_mode = BodyMode::Multipart;
         }},
        {"websocket", [](AppState& state) { state.mode = RequestKind::WebSocket; }},
        {"websocket_all_open",
         [](AppState& state) {
             // Opens every optional section at once, which asks for the most height in this mode.
             state.mode = RequestKind::WebSocket;
             state.websocket_view.auto_reconnect = true;
             state.websocket_view.show_advanced = true;
             state.websocket_view.show_tls_options = true;
             state.websocket_view.show_headers = true;
             state.websocket_view.headers = {{"Authorization", "Bearer t"}, {"X-Trace", "1"}};
             state.websocket_view.url = "ws://127.0.0.1:9/socket";
         }},
        {"websocket_panels",
         [](AppState& state) {
             state.mode = RequestKind::WebSocket;
             state.websocket_view.show_headers = true;
             state.websocket_view.url = "ws://127.0.0.1:9/socket";
             // Both side panels are open, so the WebSocket view has to fit in the width they
             // leave.
             state.show_history = true;
             state.show_collections = true;
         }},
        {"graphql", [](AppState& state) { state.mode = RequestKind::GraphQL; }},
        {"graphql_panels",
         [](AppState& state) {
             state.mode = RequestKind::GraphQL;
             state.show_history = true;
             state.show_collections = true;
         }},
        {"graphql_schema",
         [](AppState& state) {
             state.mode = RequestKind::GraphQL;
             state.graphql_view.schema = sample_schema();
             state.graphql_view.request_tab = GraphQLRequestTab::Schema;
             // Must be a name that sample_schema makes, or there is no such type to show.
             state.graphql_view.selected_type = "Type101";
         }},
    };
}

// One minimum size whatever the state: the window cannot be made smaller than it in any mode or with any panel.
TEST_F(WindowSizes, OneMinimumSizeInEveryState) {
    for (const Scene& scene : scenes()) {
        start_scene(scene, true);
        EXPECT_EQ(window()->minimumSize(), QSize(gui::min_window_width, gui::min_window_height)) << scene.name;
        // Qt holds a resize to the window's minimum, so asking for far less should end exactly at
        // it. The check that follows also catches content that forces the window larger than the
        // minimum it declares.
        window()->resize(200, 120);
        settle_layout();
        EXPECT_EQ(window()->size(), QSize(gui::min_window_width, gui::min_window_height)) << scene.name;
        // Destroys this window before the next scene starts its own.
        host.reset();
    }
}

// At the minimum and at the usual screen sizes, in both themes, no control of any view is squeezed, cut or laid
// over another; each picture is written for a look.
TEST_F(WindowSizes, EveryViewFitsAtEverySize) {
    // Two themes, ten scenes and four sizes make 80 pictures in a full run.
    const QSize sizes[] = {{gui::min_window_width, gui::min_window_height}, {1024, 768}, {1366, 768}, {1920, 1080}};
    for (bool dark : {true, false}) {
        for (const Scene& scene : scenes()) {
            start_scene(scene, dark);
            for (const QSize& size : sizes) {
                // The same window goes through all sizes of a scene, so its layout must also adapt
                // while open, not just start out right.
                window()->resize(size);
                settle_layout();
                // If the window refused the size, the faults and the picture below would be filed
                // under a size it never had.
                ASSERT_EQ(window()->size(), size);
                const std::string where = scene.name + " " + std::to_string(size.width()) + "x" +
                                          std::to_string(size.height()) + " " + theme_name(dark);
                const auto toasts = window()->findChild<QWidget*>(QStringLiteral("toastLayer"));
                // ADD_FAILURE does not stop the test, so one run lists every fault found and the
                // picture is still written.
                for (const std::string& fault : test::layout_faults(window(), {toasts})) ADD_FAILURE() << where << ": " << fault;
                // The http scene at 1024 by 768 in dark becomes size_http_1024x768_dark.
                ASSERT_TRUE(test::save_screenshot(*window(), "size_" + scene.name + "_" + std::to_string(size.width()) +
                                                                 "x" + std::to_string(size.height()) + "_" +
                                                                 theme_name(dark)));
            }
            host.reset();
        }
    }
}

}  // namespace
}  // namespace brimlet
