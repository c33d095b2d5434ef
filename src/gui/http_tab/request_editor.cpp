/*
 * Shows the request's sub-tabs and builds each page on demand. A click on a tab only sends a
 * message; the page changes when render brings back the new selection. Render first makes sure the
 * selected page exists, then fits the height, then updates every page built so far. Page pointers
 * double as the record of what has been built, so they are null until then.
 */
#include "gui/http_tab/request_editor.hpp"

#include <algorithm>

#include <QScrollArea>
#include <QSignalBlocker>

#include "gui/kit/layout.hpp"
#include "gui/kit/page_on_first_use.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui::http_tab {

namespace {

// Height of the whole editor, tab bar included, and the lower limit when the Authorization form is
// shown.
constexpr int page_height = 280;

// A page in a box with padding 10; tables scroll when they outgrow it.
QWidget* padded(QWidget* page, bool scroll, QWidget* parent) {
    auto* box = new QWidget(parent);
    QWidget* shown = page;
    if (scroll) {
        auto* area = new QScrollArea(box);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        // The scroll area takes ownership of the page here, which is why the tables can be created
        // without a parent.
        area->setWidget(page);
        shown = area;
    }
    column(box, gap::none, {shown}, margin::page);
    return box;
}

}  // namespace

RequestEditor::RequestEditor(SendMessage send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("requestEditor"));
    tabs_->setObjectName(QStringLiteral("requestTabs"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    // Tabs are added in the order of all_request_tabs, and render uses the enum value as the tab
    // index, so the list and the enum must keep the same order.
    for (RequestTab tab : all_request_tabs) tabs_->addTab(to_qt(request_tab_label(tab)));

    column(this, gap::none, {tabs_, {pages_, 1}});
    setFixedHeight(page_height);

    // Connected after the tabs are added, because QTabBar reports a current tab as soon as it gets
    // its first one, and that would send a message during construction.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (auto choice = choice_at(all_request_tabs, index)) send_(http_msg::RequestTabSelected{*choice});
    });
}

// Stores the page in its member, through which render reaches it, but returns the padded box
// around it, since the box is what the stack shows.
QWidget* RequestEditor::build_page(RequestTab tab) {
    switch (tab) {
        case RequestTab::Body:
            body_ = new BodyPage(send_, this);
            return padded(body_, false, pages_);
        case RequestTab::Headers:
            // Headers and Params use the same widget and message type; the wrapper put around the
            // message tells the two tables apart.
            headers_ = new KeyValueTableWidget(
                [this](KeyValueMessage message) { send_(http_msg::HeadersTable{std::move(message)}); });
            headers_->setObjectName(QStringLiteral("headersTable"));
            return padded(headers_, true, pages_);
        case RequestTab::Params:
            params_ = new KeyValueTableWidget(
                [this](KeyValueMessage message) { send_(http_msg::ParamsTable{std::move(message)}); });
            params_->setObjectName(QStringLiteral("paramsTable"));
            return padded(params_, true, pages_);
        case RequestTab::Authorization:
            auth_ = new AuthPage([this](AuthMessage message) { send_(HttpRequestMessage(std::move(message))); },
                                 [this](AuthAction action) { send_(HttpRequestMessage(std::move(action))); },
                                 this);
            // The form can change its height between renders, so the editor is fitted again
            // whenever it reports a change.
            connect(auth_, &AuthPage::whole_height_changed, this, [this] { fit_height(); });
            return padded(auth_, false, pages_);
        case RequestTab::Scripts:
            scripts_ = new ScriptsPage(send_, this);
            return padded(scripts_, false, pages_);
        case RequestTab::Settings:
            settings_ = new SettingsPage(
                {
                    .edit = [this](SettingsMessage message) { send_(HttpRequestMessage(std::move(message))); },
                    .theme = [this](HighlightTheme theme) { send_(http_msg::HighlightThemeSelected{theme}); },
                    .clear_keychain = [this] { send_(http_msg::ClearKeychainRequested{}); },
                },
                this);
            return padded(settings_, false, pages_);
    }
    return nullptr;
}

QWidget* RequestEditor::page_for(RequestTab tab) {
    // fit_height compares this slot with the stack's current widget, so it has to hold the box,
    // not the page inside it.
    return page_on_first_use(boxes_[static_cast<std::size_t>(tab)], pages_, [this, tab] { return build_page(tab); });
}

// The pages have 280 pixels; the Authorization form, a long column of fields, gets the height it needs, and the
// tab scrolls it as a whole rather than in a small window of its own.
void RequestEditor::fit_height() {
    // The test of auth_ also guards the call to whole_height below.
    const bool auth_shown = auth_ && pages_->currentWidget() == boxes_[static_cast<std::size_t>(RequestTab::Authorization)];
    // With a 30 pixel tab bar and margins of 10, a form of 400 gives 450, while a form of 200
    // gives 250 and is raised to 280.
    const int wanted =
        auth_shown ? std::max(page_height, tabs_->sizeHint().height() + margin::page.top() + margin::page.bottom() + auth_->whole_height())
                   : page_height;
    // The limit is checked as well as the height, because the current height can match while the
    // limit still holds an older value.
    if (height() != wanted || maximumHeight() != wanted) setFixedHeight(wanted);
}

void RequestEditor::render(const HttpRequestView& tab, bool keyring_missing) {
    const int index = static_cast<int>(tab.request_tab);
    if (tabs_->currentIndex() != index) {
        // Changing the index would emit currentChanged and send the selection back as if the user
        // had clicked.
        QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(index);
    }
    // Must come before the page updates below: a page built here sets its member and so gets its
    // content in this same call.
    QWidget* shown = page_for(tab.request_tab);
    if (pages_->currentWidget() != shown) pages_->setCurrentWidget(shown);
    fit_height();
    // Pages not built yet are brought up to date when they are built, on the render that shows them.
    const RequestDocument& document = tab.document;
    // Hidden pages are updated too, so that switching to one shows current content.
    if (body_) body_->render(document.body, tab.highlight_theme);
    if (headers_) headers_->render(document.headers);
    if (params_) params_->render(document.params);
    if (auth_) auth_->render(auth_form_model(document.auth, {keyring_missing, tab.authorization_url}));
    if (scripts_) scripts_->render(document.scripts, tab.script_tab, tab.highlight_theme);
    if (settings_) settings_->render(document.request_config, tab.highlight_theme, keyring_missing);
}

}  // namespace brimlet::gui::http_tab
