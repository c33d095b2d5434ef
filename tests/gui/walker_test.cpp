// Every control of every page, driven as a user drives it: each picker's every entry chosen through its popup and
// every button clicked once, with the program alive and painting after each step. File dialogs, the clipboard and
// the browser are answered by the test's platform; requests go to a server on loopback.
#include <functional>
#include <set>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

#include "gui/gui_fixture.hpp"
#include "gui/real_input.hpp"
#include "storage/collections.hpp"
#include "storage/environments.hpp"
#include "storage/history.hpp"
#include "support/http_server.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {
namespace {

using Check = std::function<bool()>;
using Act = std::function<::testing::AssertionResult()>;

// One move towards a page: skipped while `done` already holds, so a page is reached again from wherever a step
// left the window.
struct Move {
    std::string name;
    // Asked before the act, to skip it, and again after it, to see that it took effect. It looks
    // its widgets up anew at each call, because a restart replaces the window.
    Check done;
    Act act;
};

struct Page {
    std::string name;
    // In order, since a later move needs what an earlier one put on screen: first the mode, then
    // the tab, then a picker inside that tab.
    std::vector<Move> moves;
};

// A widget's place in the window: the names (or kinds) of its ancestors, each with its rank among the siblings
// of the same name. A control rebuilt in the same place keeps its path.
std::string widget_path(const QWidget* widget, const QWidget* root) {
    // Built from the widget upwards, stopping below the root, so a path may read
    // "requestArea#0/QWidget#2/sendButton#0". The root's own path is empty.
    std::string path;
    for (const QWidget* at = widget; at != nullptr && at != root; at = at->parentWidget()) {
        QString name = at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : at->objectName();
        int rank = 0;
        if (const QWidget* parent = at->parentWidget()) {
            for (const QObject* sibling : parent->children()) {
                // Only siblings before this one count, so the first of a name has rank 0 and the
                // third rank 2. Children that are not widgets, such as layouts, are passed over.
                if (sibling == at) break;
                const auto* other = qobject_cast<const QWidget*>(sibling);
                if (other != nullptr && (other->objectName().isEmpty() ? QString::fromLatin1(other->metaObject()->className())
                                                                       : other->objectName()) == name) {
                    ++rank;
                }
            }
        }
        path = name.toStdString() + "#" + std::to_string(rank) + (path.empty() ? "" : "/" + path);
    }
    return path;
}

bool shown_and_enabled(const QWidget* widget) { return widget->isVisible() && widget->isEnabled(); }

// Walks the pages found by pages(). `host` is replaced at each restart, while the server, the
// files and the records of the walk last for the whole test. Widgets are therefore remembered by
// path and looked up again before use, not kept as pointers across steps.
struct Walker : HostFixture {
    LoopbackHttpServer server;
    TempDir files;
    std::vector<std::string> clipboard;
    // Paths of controls already taken up, shared by all pages. A control that stays on screen from
    // page to page, such as the mode picker, is driven from the first page that shows it and not
    // again.
    std::set<std::string> walked;
    std::vector<std::string> trail;  // the last steps, for a failure's message
    QTimer closer;
    // Counts the calls of alive_after, so the test can tell that the walk really did something.
    int steps = 0;

    void SetUp() override {
        HostFixture::SetUp();
        // The pattern matches any path, so whatever URL a step sends to this server gets an
        // answer.
        server.server().Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"id": 1, "name": "walker", "tags": ["a", "b"]})", "application/json");
        });
        server.server().Post(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"data": {"ok": true}})", "application/json");
        });
        // Must run before seeded_app, which puts the server's URL into the requests, the history
        // and the environment.
        server.start();
        write_file("walk.env", "HOST=127.0.0.1\nTOKEN=\"abc\"\n");
        write_file("walk.json", R"({"info": {"name": "Walked", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}, "item": [{"name": "One", "request": {"method": "GET", "url": "http://127.0.0.1/one"}}]})");
        write_file("walk.yaml", "openapi: 3.0.0\ninfo: {title: Walked, version: '1'}\npaths:\n  /pets:\n    get: {responses: {'200': {description: ok}}}\n");
        // A context menu or a dialog that a click opened would hold the walk in its own loop: it is closed.
        closer.setInterval(50);
        // A menu or dialog run with exec() has an event loop of its own, and timers fire in it
        // too, so the click that opened it returns after about 50 ms. The popup of a combo box is
        // neither a QMenu nor a QDialog and stays open for the choice to be made.
        QObject::connect(&closer, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (!widget->isVisible()) continue;
                if (qobject_cast<QMenu*>(widget) != nullptr || qobject_cast<QDialog*>(widget) != nullptr) widget->close();
            }
        });
        closer.start();
    }
    void TearDown() override {
        // Stopped first, so that it does not fire while the window is being taken down.
        closer.stop();
        HostFixture::TearDown();
    }

    void write_file(const char* name, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when this returns.
        std::ofstream(files.path / name, std::ios::binary) << text;
    }

    // The program as a user has it after a while: a collection with a folder and requests, history, environments.
    BootedApp seeded_app() {
        // A new database in memory for each call: whatever earlier steps deleted or renamed, a
        // restart begins from the same content.
        Database db = open_memory_database();
        // The call returns a list of collections, and in a database that was empty the new one is
        // the first.
        const std::int32_t collection = create_collection(db, "Walk collection").value().front().id;
        const std::int32_t folder = insert_folder(db, collection, "Folder", std::nullopt).value().id;
        for (const auto& [name, method, in_folder] :
             {std::tuple{"List pets", "GET", false}, std::tuple{"Add pet", "POST", true}}) {
            NewSavedRequest request;
            request.collection_id = collection;
            // "List pets" stays directly in the collection and "Add pet" goes into the folder, so
            // both kinds of place are filled.
            if (in_folder) request.folder_id = folder;
            request.name = name;
            request.method = method;
            request.url = server.url("/pets");
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function has
            // to return an app.
            EXPECT_TRUE(insert_request(db, request).has_value());
        }
        EXPECT_TRUE(insert_history(db, "GET", server.url("/pets"), 200, 12, std::nullopt, std::nullopt).has_value());
        EXPECT_TRUE(insert_history(db, "POST", server.url("/pets"), 500, 40, std::nullopt, std::nullopt).has_value());
        const auto dev = insert_environment(db, "dev");
        EXPECT_TRUE(dev.has_value());
        // pages() picks "dev" by name in two pickers, so the name must stay the same in both
        // places.
        EXPECT_TRUE(update_environment(db, static_cast<std::int32_t>(*dev), "dev", {{"host", server.url("/")}},
                                       server.url("/"), {})
                        .has_value());
        EXPECT_TRUE(insert_environment(db, "prod").has_value());
        // Read as a database file is: environments are listed at start.
        auto app = app_from_database(OpenedDatabase{std::move(db), true}, secrets.store);
        EXPECT_TRUE(app.has_value());
        // These services are replaced before the app is handed to start(), so clicks during the
        // walk use these answers and not the desktop's clipboard, browser or file dialogs.
        app->services.platform.clipboard.write_text = [this](std::string text) { clipboard.push_back(std::move(text)); };
        app->services.platform.browser.open_url = [](std::string, std::function<void(bool)> done) { done(true); };
        // Answers with a file of the kind asked for. The last matching extension wins: filters for
        // json and then yaml give walk.yaml, and filters without env, yaml or yml give walk.json.
        // The answer comes before the call returns.
        app->services.platform.file_dialogs.open_file = [this](std::vector<FileFilter> filters, DialogAnswer answer) {
            std::string chosen = "walk.json";
            for (const FileFilter& filter : filters) {
                for (const std::string& extension : filter.extensions) {
                    if (extension == "env") chosen = "walk.env";
                    if (extension == "yaml" || extension == "yml") chosen = "walk.yaml";
                }
            }
            answer((files.path / chosen).string());
        };
        app->services.platform.file_dialogs.save_file = [this](std::vector<FileFilter>, std::string name,
                                                               DialogAnswer answer) {
            // The prefix keeps an export from overwriting the files to import: a suggested
            // "walk.json" becomes "saved-walk.json", and an empty name becomes "saved-file".
            answer((files.path / ("saved-" + (name.empty() ? std::string("file") : name))).string());
        };
        return std::move(*app);
    }

    void restart() {
        // The old host goes first and its remaining events are settled before the new one starts.
        // Widget pointers taken before this call are no longer valid after it.
        host.reset();
        settle_events();
        start(seeded_app());
    }

    QWidget* root() { return &host->window(); }

    template <typename W>
    W* visible(const char* name) {
        // The same name can occur on pages that are hidden at the moment, so the first visible
        // match is taken. The result is null when none is on screen.
        for (W* widget : root()->findChildren<W*>(QString::fromLatin1(name))) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    // ---- moves ----
    Move tab(const char* bar, QString text) {
        return {std::string(bar) + ">" + text.toStdString(),
                [this, bar, text] {
                    auto* tabs = visible<QTabBar>(bar);
                    // With no current tab the index is -1 and Qt gives an empty text, which
                    // matches no named tab.
                    return tabs != nullptr && tabs->tabText(tabs->currentIndex()) == text;
                },
                [this, bar, text]() -> ::testing::AssertionResult {
                    auto* tabs = visible<QTabBar>(bar);
                    if (tabs == nullptr) return ::testing::AssertionFailure() << bar << " is not on screen";
                    for (int i = 0; i < tabs->count(); ++i) {
                        if (tabs->tabText(i) != text) continue;
                        // A mouse click in the middle of the tab rather than setting the index, so
                        // the change takes the same way as a user's.
                        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                        settle_events();
                        return ::testing::AssertionSuccess();
                    }
                    return ::testing::AssertionFailure() << bar << " has no tab " << text.toStdString();
                }};
    }
    Move pick(const char* combo_name, QString text, const char* within = nullptr) {
        // Both lambdas below hold a copy of this search and run it at each use, since the picker
        // may have been rebuilt in between. With `within` only that container is searched, so a
        // picker of the same name elsewhere in the window is not taken.
        auto find = [this, combo_name, within]() -> QComboBox* {
            QWidget* scope = within ? visible<QWidget>(within) : root();
            if (scope == nullptr) return nullptr;
            for (auto* combo : scope->findChildren<QComboBox*>(QString::fromLatin1(combo_name))) {
                if (combo->isVisible()) return combo;
            }
            return nullptr;
        };
        return {std::string(combo_name) + "=" + text.toStdString(),
                [find, text] {
                    QComboBox* combo = find();
                    return combo != nullptr && combo->currentText() == text;
                },
                [find, combo_name, text]() -> ::testing::AssertionResult {
                    // Entries loaded by a task at start may still be on their way.
                    if (!wait_for([&] { return find() != nullptr && find()->findText(text) >= 0; },
                                  std::chrono::milliseconds(2000))) {
                        return ::testing::AssertionFailure() << combo_name << " never offered " << text.toStdString();
                    }
                    // Looked up again, because events ran during the wait and may have replaced
                    // the picker.
                    QComboBox* combo = find();
                    if (combo == nullptr) return ::testing::AssertionFailure() << combo_name << " is not on screen";
                    return choose(combo, text);
                }};
    }
    // The caller's condition decides whether the button is needed: with the panel already open the
    // move is skipped, and the button is not clicked a second time.
    Move press(const char* button_name, Check done) {
        return {std::string("press ") + button_name, std::move(done), [this, button_name]() -> ::testing::AssertionResult {
                    return click(visible<QWidget>(button_name));
                }};
    }
    Move sent_once() {
        // A response already on screen is enough, so a request goes out only when there is none,
        // for instance after a restart.
        return {"a response on screen", [this] { return visible<QWidget>("responseTabs") != nullptr; },
                [this]() -> ::testing::AssertionResult {
                    if (auto typed = type_into(visible<QLineEdit>("urlInput"), QString::fromStdString(server.url("/pets")));
                        !typed) {
                        return typed;
                    }
                    if (auto clicked = click(visible<QWidget>("sendButton")); !clicked) return clicked;
                    if (!wait_for([this] { return visible<QWidget>("responseTabs") != nullptr; })) {
                        return ::testing::AssertionFailure() << "no response came";
                    }
                    return ::testing::AssertionSuccess();
                }};
    }

    ::testing::AssertionResult reach(const Page& page) {
        for (const Move& move : page.moves) {
            // For a page of mode, tab and picker where only the picker was changed, the first two
            // moves are skipped and the third alone is made.
            if (move.done()) continue;
            if (auto result = move.act(); !result) return result << " (reaching " << page.name << " at " << move.name << ")";
            // An act that reports success is not enough: its effect must show within two seconds,
            // or the next move would start from the wrong place.
            if (!wait_for(move.done, std::chrono::milliseconds(2000))) {
                return ::testing::AssertionFailure() << page.name << ": " << move.name << " did not take";
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Back on the page from wherever the last step left the window; a fresh start when it cannot get there.
    void back_to(const Page& page) {
        // Failing to get there the first time is no test failure, since the result is only a
        // condition here. A restart drops what the steps changed and tries from the seeded state.
        if (host != nullptr && reach(page)) return;
        restart();
        // A fatal failure leaves only this function, so callers that must stop check
        // HasFatalFailure themselves.
        ASSERT_TRUE(reach(page));
    }

    void alive_after(const std::string& step) {
        ++steps;
        trail.push_back(step);
        // Keeps the last eight steps. The current one is added before the checks, so a failing
        // step is in the trail too.
        if (trail.size() > 8) trail.erase(trail.begin());
        settle_events();
        ASSERT_TRUE(host->window().isVisible()) << step;
        // grab() makes the window paint itself into a picture, which runs the paint code of what
        // is visible after the step. The picture's size is in device pixels, so it equals the
        // window's size at a scale of 1.
        const QPixmap picture = host->window().grab();
        ASSERT_FALSE(picture.isNull()) << step;
        ASSERT_EQ(picture.size(), host->window().size()) << step;
    }

    // Turns a remembered path back into the widget that has that place now, or null when a step
    // has removed it.
    QWidget* at_path(const std::string& path) {
        for (QWidget* widget : root()->findChildren<QWidget*>()) {
            if (widget_path(widget, root()) == path) return widget;
        }
        return nullptr;
    }

    // First collects the paths of the page's new controls, then drives the pickers and after them
    // the buttons. Paths are kept because each step may rebuild the widgets or restart the
    // program.
    void walk(const Page& page) {
        SCOPED_TRACE(page.name);
        back_to(page);
        if (::testing::Test::HasFatalFailure()) return;
        std::vector<std::string> combos;
        std::vector<std::string> buttons;
        for (QWidget* widget : root()->findChildren<QWidget*>()) {
            if (!shown_and_enabled(widget)) continue;
            const bool is_combo = qobject_cast<QComboBox*>(widget) != nullptr;
            if (!is_combo && qobject_cast<QAbstractButton*>(widget) == nullptr) continue;
            std::string path = widget_path(widget, root());
            // insert() reports false for a path seen before. The path is marked when it is
            // collected, so a control that has gone by its turn is not tried again from a later
            // page.
            if (!walked.insert(path).second) continue;
            (is_combo ? combos : buttons).push_back(std::move(path));
        }
        for (const std::string& path : combos) {
            back_to(page);
            auto* combo = qobject_cast<QComboBox*>(at_path(path));
            if (combo == nullptr || !shown_and_enabled(combo)) continue;
            // Read once for the loop. The check inside compares with the current count, because a
            // step may have shortened the list.
            const int count = combo->count();
            for (int i = 0; i < count; ++i) {
                // Choosing an entry can lead away from the page, as the mode picker does, so the
                // page is reached again for each entry.
                back_to(page);
                if (::testing::Test::HasFatalFailure()) return;
                combo = qobject_cast<QComboBox*>(at_path(path));
                if (combo == nullptr || !shown_and_enabled(combo) || i >= combo->count()) break;
                // Built before the choice, since choosing may delete the picker the text comes
                // from.
                const std::string step = page.name + ": " + path + " = " + combo->itemText(i).toStdString();
                // Not fatal: a choice that fails is reported and the walk goes on, while a window
                // that is gone or cannot paint ends it in alive_after.
                EXPECT_TRUE(choose(combo, i)) << step;
                alive_after(step);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        for (const std::string& path : buttons) {
            back_to(page);
            if (::testing::Test::HasFatalFailure()) return;
            QWidget* button = at_path(path);
            // An earlier click may have removed or disabled the button, and then it is passed
            // over.
            if (button == nullptr || !shown_and_enabled(button)) continue;
            const std::string step = page.name + ": click " + path;
            EXPECT_TRUE(click(button)) << step;
            alive_after(step);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    std::vector<QString> texts_of_tabs(const char* bar) {
        std::vector<QString> texts;
        // Without the bar on screen the list is empty and no pages come of it, so callers bring
        // the bar on screen first.
        if (auto* tabs = visible<QTabBar>(bar)) {
            for (int i = 0; i < tabs->count(); ++i) texts.push_back(tabs->tabText(i));
        }
        return texts;
    }
    std::vector<QString> texts_of_picker(const char* name) {
        std::vector<QString> texts;
        if (auto* combo = visible<QComboBox>(name)) {
            for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i));
        }
        return texts;
    }

    // Every page of every mode, discovered from the window's own tabs and pickers.
    std::vector<Page> pages() {
        // Creates the host the labels are read from. The pages built here are only descriptions;
        // their moves run when a page is reached.
        restart();
        std::vector<Page> all;
        const Move http = pick("modePickList", QStringLiteral("HTTP"));
        for (const QString& request_tab : texts_of_tabs("requestTabs")) {
            all.push_back({"HTTP " + request_tab.toStdString(), {http, tab("requestTabs", request_tab)}});
        }
        // The picker's entries can be read only while it is on screen, so its tab is opened before
        // the loop. The same is done for the authorization, response and GraphQL parts.
        EXPECT_TRUE(reach({"body", {http, tab("requestTabs", QStringLiteral("Body"))}}));
        for (const QString& mode : texts_of_picker("bodyModePicker")) {
            all.push_back({"HTTP body " + mode.toStdString(),
                           {http, tab("requestTabs", QStringLiteral("Body")), pick("bodyModePicker", mode)}});
        }
        EXPECT_TRUE(reach({"auth", {http, tab("requestTabs", QStringLiteral("Authorization"))}}));
        for (const QString& kind : texts_of_picker("authKindPicker")) {
            Page page{"HTTP auth " + kind.toStdString(),
                      {http, tab("requestTabs", QStringLiteral("Authorization")), pick("authKindPicker", kind, "httpArea")}};
            // This kind has a second picker, so its page is reached now to read the grants. Each
            // grant gives a copy of the page with one more move and the grant added to its name;
            // the page without that move is added after them.
            if (kind == QStringLiteral("OAuth 2.0")) {
                EXPECT_TRUE(reach(page));
                for (const QString& grant : texts_of_picker("grantTypePicker")) {
                    Page grant_page = page;
                    grant_page.name += " " + grant.toStdString();
                    grant_page.moves.push_back(pick("grantTypePicker", grant, "httpArea"));
                    all.push_back(std::move(grant_page));
                }
            }
            all.push_back(std::move(page));
        }
        // The response tabs are on screen only after a request has been answered, so one is sent
        // before their names are read.
        EXPECT_TRUE(reach({"response", {http, sent_once()}}));
        for (const QString& response_tab : texts_of_tabs("responseTabs")) {
            all.push_back({"HTTP response " + response_tab.toStdString(),
                           {http, sent_once(), tab("responseTabs", response_tab)}});
        }
        all.push_back({"History panel",
                       {http, press("historyButton", [this] { return visible<QWidget>("historyPanel") != nullptr; })}});
        all.push_back({"Collections panel", {http, press("collectionsButton", [this] {
                                                 return visible<QWidget>("collectionsSidebar") != nullptr;
                                             })}});
        // There is no mode move here, because the pick and the button work from whatever mode the
        // last page left.
        all.push_back({"Environment manager",
                       {press("manageEnvironmentsButton",
                              [this] { return visible<QWidget>("environmentManager") != nullptr; }),
                        pick("editedEnvironmentPickList", QStringLiteral("dev"))}});
        all.push_back({"Help", {http, pick("environmentPickList", QStringLiteral("dev")),
                                press("helpButton", [this] { return visible<QWidget>("helpPanel") != nullptr; })}});

        const Move graphql = pick("modePickList", QStringLiteral("GraphQL"));
        EXPECT_TRUE(reach({"graphql", {graphql}}));
        for (const QString& graphql_tab : texts_of_tabs("graphqlRequestTabs")) {
            all.push_back({"GraphQL " + graphql_tab.toStdString(), {graphql, tab("graphqlRequestTabs", graphql_tab)}});
        }
        all.push_back({"WebSocket", {pick("modePickList", QStringLiteral("WebSocket"))}});
        return all;
    }
};

TEST_F(Walker, EveryPickerEntryAndEveryButtonOfEveryPage) {
    // The list is complete before the first step, so what the steps change cannot add or remove
    // pages.
    const std::vector<Page> all = pages();
    // Guards the discovery: names that no longer match would give few pages or none, and the loop
    // below would then pass with little done.
    ASSERT_GT(all.size(), 20u);
    for (const Page& page : all) {
        walk(page);
        // A fatal failure inside walk() only returns from it, so the loop has to stop here. The
        // trail shows the steps that led to it.
        ASSERT_FALSE(HasFatalFailure()) << "after: " << ::testing::PrintToString(trail);
    }
    // Something to show for it: each page's controls were driven.
    EXPECT_GT(steps, 100) << walked.size();
}

}  // namespace
}  // namespace brimlet::test
