/*
 * Shows one response as a widget that holds little state of its own: the caller passes a pane to
 * render(), which fills the status row and picks one page of a stack for hint, sending, error or
 * response. User input travels the other way, as messages through send_, except for the two copy
 * callbacks in parts_ that are called directly. The constructor builds the status row and the
 * first three pages; the response page is built by the first render that needs it, so its pointers
 * are null until then. Copies of the header lines, timeline rows and wrapped text last shown let a
 * repeated render skip rebuilding them. The order in which widgets are added to layouts and stacks
 * matters throughout, because the render methods find them again by index.
 */
#include "gui/kit/response_area.hpp"
#include "gui/kit/wrapped_label.hpp"
#include "gui/kit/retire.hpp"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>

#include "gui/kit/glyphs.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/menu_icon.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"

namespace brimlet::gui {

namespace {

// The hint, "Sending request..." and an error stand right under the status row: centred in the whole area they fall
// below the fold of a short window.
constexpr QMargins status_text_margins{10, 16, 10, 10};

QLabel* centred(const QString& text, int size, QWidget* parent) {
    QLabel* label = make_wrapped_label(text, size, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A scrollable page with padding 10 holding a column of rows, and the text shown while there is no response.
QStackedWidget* rows_page(const QString& empty_text, int spacing, QVBoxLayout*& rows, QWidget* parent) {
    // Page 0 is the empty text and page 1 the scrolling list; render_headers and render_timeline
    // switch between them by these numbers. The column of the list is handed back through `rows`,
    // so the caller can fill it later.
    auto* page = new QStackedWidget(parent);
    page->addWidget(centred(empty_text, 14, page));
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    // The stretch given here stays the last item of the column and keeps a short list at the top.
    // Rows are later inserted at count() - 1, just before it.
    rows = column(list, spacing, {stretch()}, margin::page);
    scroll->setWidget(list);
    page->addWidget(scroll);
    return page;
}

// Everything but the first `kept` items and the trailing stretch.
void clear_rows(QVBoxLayout* rows, int kept = 0) {
    // The stretch is lifted out first so that what follows `kept` is rows alone, then put back at
    // the end, where the next insertion at count() - 1 expects it. On a column with no items
    // takeAt gets -1 and returns null, hence the check below.
    QLayoutItem* stretch = rows->takeAt(rows->count() - 1);
    retire_layout_items(rows, kept);
    if (stretch != nullptr) rows->addItem(stretch);
}

}  // namespace

// Default parts mean that all response tabs are offered and that neither the headers page nor the
// notice gets a copy action.
ResponseArea::ResponseArea(std::function<void(ResponseAreaMessage)> send, QWidget* parent)
    : ResponseArea(std::move(send), ResponseAreaParts{}, parent) {}

ResponseArea::ResponseArea(std::function<void(ResponseAreaMessage)> send, ResponseAreaParts parts, QWidget* parent)
    : QWidget(parent), send_(std::move(send)), parts_(std::move(parts)) {
    setObjectName(QStringLiteral("responseViewer"));
    // The label pointers of the status row have no initial value in the class, so they must be set
    // here, before a render can reach them.
    QWidget* status_row = build_status_row();
    // Content by status.
    content_ = new QStackedWidget(this);
    content_->setObjectName(QStringLiteral("responseContent"));
    content_->addWidget(build_hint_page());
    content_->addWidget(build_sending_page());
    content_->addWidget(build_error_page());
    // Only the content has a stretch factor, so extra height goes to it while the status row keeps
    // its own.
    column(this, gap::none, {status_row, {content_, 1}});
}

// Method, status, badge, duration and size, a notice, then the actions the response allows.
QWidget* ResponseArea::build_status_row() {
    auto* status_row = new QWidget(this);
    status_row->setObjectName(QStringLiteral("statusRow"));
    method_ = make_label(QString(), 16, status_row);
    status_ = make_label(QString(), 14, status_row);
    badge_ = make_label(QString(), 10, status_row);
    duration_ = make_label(QString(), 14, status_row);
    // Its text does not change after this, so no member keeps hold of it.
    QLabel* separator = make_label(QStringLiteral(" | "), 14, status_row);
    size_ = make_label(QString(), 14, status_row);
    // A long notice (a failure's reason) wraps in the room the row leaves it rather than being cut off.
    notice_ = new WrappedLabel(QString(), status_row);
    show_style(notice_, 11);
    notice_->setObjectName(QStringLiteral("responseNotice"));
    notice_->hide();
    // The notice may show only the start of a long text: its menu copies the whole.
    if (parts_.copy_notice) {
        // Connected only when the callback exists, which is also the condition under which
        // build_notice_menu returns a menu; the handler can therefore use the pointer unchecked.
        notice_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(notice_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
            QMenu* menu = build_notice_menu();
            // popup() returns at once, so the menu has to outlive this handler. It is a child of
            // the area, and without this attribute each right-click would leave another menu
            // behind until the area itself is destroyed.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(notice_->mapToGlobal(position));
        });
    }
    method_->setObjectName(QStringLiteral("responseMethod"));
    status_->setObjectName(QStringLiteral("responseStatus"));
    badge_->setObjectName(QStringLiteral("contentTypeBadge"));
    duration_->setObjectName(QStringLiteral("responseDuration"));
    size_->setObjectName(QStringLiteral("responseSize"));
    badge_->setStyleSheet(content_type_badge_style(QStringLiteral("QLabel")) +
                          QStringLiteral("QLabel { font-size: 10px; padding: 2px 6px; }"));
    status_layout_ = row(status_row, gap::regular, {}, margin::page);
    for (QLabel* label : {method_, status_, badge_, duration_, separator, size_}) {
        status_layout_->addWidget(label, 0, Qt::AlignVCenter);
    }
    status_layout_->addWidget(notice_, 1, Qt::AlignVCenter);
    // The index in these arrays is the slot used everywhere else: 0 copy, 1 save, 2 image toggle,
    // 3 wrap toggle. render_status_row assigns actions to the same numbers, so a change of order
    // has to be made in both places. The texts are placeholders until a render supplies the
    // content.
    const std::array<GlyphLabel, 4> initial = {GlyphLabel{"copy", " Copy"}, GlyphLabel{"download", " Save File"},
                                               GlyphLabel{"eye", "Show Image"}, GlyphLabel{"wrap-text", "Wrap OFF"}};
    const std::array<QString, 4> names = {QStringLiteral("copyResponseButton"), QStringLiteral("saveFileButton"),
                                          QStringLiteral("imageToggleButton"), QStringLiteral("wrapToggleButton")};
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        actions_[i] = new GlyphButton(initial[i], 14, i < 2 ? 14 : 11, status_row);
        actions_[i]->setObjectName(names[i]);
        actions_[i]->hide();
        status_layout_->addWidget(actions_[i], 0, Qt::AlignVCenter);
        // The message is looked up at the time of the click, so a render changes what a button
        // sends without a new connection. The callback takes its message by value and so works on
        // a copy, even if it leads to a render that overwrites this slot.
        connect(actions_[i], &QPushButton::clicked, this, [this, i] {
            if (action_messages_[i]) send_(*action_messages_[i]);
        });
    }
    // The room left over goes to a shown notice, which wraps only when that is not enough.
    status_layout_->addStretch(1);
    return status_row;
}

QWidget* ResponseArea::build_hint_page() {
    hint_page_ = new QWidget(content_);
    hint_page_->setObjectName(QStringLiteral("responseHintPage"));
    hint_ = centred(QString(), 14, hint_page_);
    hint_->setObjectName(QStringLiteral("responseHint"));
    hint_detail_ = centred(QString(), 12, hint_page_);
    hint_detail_->setObjectName(QStringLiteral("responseHintDetail"));
    hint_detail_->hide();
    column(hint_page_, gap::snug, {hint_, hint_detail_, stretch()}, status_text_margins);
    return hint_page_;
}

QWidget* ResponseArea::build_sending_page() {
    sending_ = new QWidget(content_);
    // Wraps beside the spinner when the tab is narrow rather than pushing the page wider than the window.
    QLabel* sending_label = make_wrapped_label(to_qt(sending_text), 14, sending_);
    sending_label->setObjectName(QStringLiteral("sendingText"));
    // This row has no widget of its own; the column below takes it in. A stretch at either end
    // keeps spinner and text together in the middle.
    QHBoxLayout* line = row(nullptr, gap::close,
                            {stretch(), {new Spinner(sending_), 0, Qt::AlignVCenter},
                             {sending_label, 0, Qt::AlignVCenter}, stretch()});
    column(sending_, gap::none, {line, stretch()}, status_text_margins);
    return sending_;
}

QWidget* ResponseArea::build_error_page() {
    // Here the label itself is the page and fills the whole stack, with no column and stretch to
    // hold it up. The alignment is therefore replaced by one to the top, and the margins are set
    // on the label, so that the error stands where the hint would.
    error_ = centred(QString(), 14, content_);
    error_->setObjectName(QStringLiteral("responseError"));
    error_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    error_->setContentsMargins(status_text_margins);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return error_;
}

// The response itself (search bar, sub-tabs and their pages), built with the first response shown: until then
// only the hint, the spinner or an error is on screen.
void ResponseArea::build_done() {
    // The parts are created from the outside in, since each builder uses the member set before it
    // as parent: done_ for the search bar, tabs and pages, then pages_ for the body, headers and
    // timeline.
    done_ = new QWidget(content_);
    content_->addWidget(done_);
    build_search_bar();
    tabs_ = new QTabBar(done_);
    tabs_->setObjectName(QStringLiteral("responseTabs"));
    tabs_->setExpanding(false);
    for (ResponseTab tab : parts_.tabs) tabs_->addTab(to_qt(response_tab_label(tab)));
    // Connected after the tabs were added, because QTabBar reports currentChanged for the first
    // tab inserted and that would go out as a choice by the user. A click moves only the bar; the
    // page follows when the next render brings the new response_tab.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (auto choice = choice_at(parts_.tabs, index)) send_(response_msg::ResponseTabSelected{*choice});
    });
    // In the order of the tabs: the body, the headers, the timeline.
    pages_ = new QStackedWidget(done_);
    pages_->addWidget(build_body());
    pages_->addWidget(build_headers());
    timeline_ = rows_page(to_qt(no_timeline_text), gap::regular, timeline_rows_, pages_);
    timeline_->setObjectName(QStringLiteral("responseTimeline"));
    pages_->addWidget(timeline_);
    column(done_, gap::none, {search_bar_, tabs_, {pages_, 1}});
}

void ResponseArea::build_search_bar() {
    search_bar_ = new QWidget(done_);
    search_bar_->setObjectName(QStringLiteral("searchBar"));
    auto* close_search = new GlyphButton({"x", ""}, 12, 12, search_bar_);
    close_search->setObjectName(QStringLiteral("closeSearchButton"));
    search_ = new QLineEdit(search_bar_);
    search_->setObjectName(QStringLiteral("searchInput"));
    search_->setPlaceholderText(to_qt(search_placeholder));
    counter_ = make_label(QString(), 12, search_bar_);
    counter_->setObjectName(QStringLiteral("matchCounter"));
    auto* previous = new GlyphButton({"chevron-up", ""}, 12, 12, search_bar_);
    auto* next = new GlyphButton({"chevron-down", ""}, 12, 12, search_bar_);
    close_search->setToolTip(QStringLiteral("Close Search"));
    previous->setToolTip(QStringLiteral("Previous Match"));
    next->setToolTip(QStringLiteral("Next Match"));
    previous->setObjectName(QStringLiteral("previousMatchButton"));
    next->setObjectName(QStringLiteral("nextMatchButton"));
    row(search_bar_, gap::close,
        {{close_search, 0, Qt::AlignVCenter}, {search_, 1, Qt::AlignVCenter}, {counter_, 0, Qt::AlignVCenter},
         {previous, 0, Qt::AlignVCenter}, {next, 0, Qt::AlignVCenter}},
        margin::bar);
    connect(close_search, &QPushButton::clicked, this, [this] { send_(search_msg::ToggleSearch{}); });
    // textEdited is emitted for typing but not for text set by code, so the search text that
    // render_done writes into the field does not come back as a SearchChanged message.
    connect(search_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(search_msg::SearchChanged{from_qt(text)}); });
    // Escape in the search closes it, as the close button does.
    auto* close_on_escape = new QShortcut(QKeySequence(Qt::Key_Escape), search_, nullptr, nullptr, Qt::WidgetShortcut);
    // The shortcut has widget context: it fires only while the search field itself has the focus,
    // and Escape pressed elsewhere in the window is left alone.
    connect(close_on_escape, &QShortcut::activated, this, [this] { send_(search_msg::ToggleSearch{}); });
    connect(previous, &QPushButton::clicked, this, [this] { send_(search_msg::PreviousMatch{}); });
    connect(next, &QPushButton::clicked, this, [this] { send_(search_msg::NextMatch{}); });
}

// The body's views: the image, the text that says there is none, the wrapped text and the editor.
QWidget* ResponseArea::build_body() {
    body_ = new QStackedWidget(pages_);
    body_->setObjectName(QStringLiteral("responseBody"));
    image_ = new ImageView(body_);
    no_image_ = centred(to_qt(no_image_text), 14, body_);
    no_image_->setObjectName(QStringLiteral("noImageText"));
    wrapped_ = new QPlainTextEdit(body_);
    wrapped_->setObjectName(QStringLiteral("wrappedResponse"));
    wrapped_->setAccessibleName(QStringLiteral("Response Body"));
    wrapped_->setReadOnly(true);
    wrapped_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont wrapped_font = wrapped_->font();
    wrapped_font.setPixelSize(13);
    wrapped_->setFont(wrapped_font);
    // The editor's actions are wrapped in a response message, so they leave by the same callback
    // as the buttons.
    editor_ = new CodeEditor([this](EditorAction action) { send_(response_msg::ResponseEditorAction{std::move(action)}); },
                             body_);
    editor_->setObjectName(QStringLiteral("responseEditor"));
    editor_->setAccessibleName(QStringLiteral("Response Body"));
    // Both text views replace their built-in menu with the one made from menu_items_. The casts
    // give the braced list a single element type, without which the loop would not compile.
    for (QWidget* source : {static_cast<QWidget*>(wrapped_), static_cast<QWidget*>(editor_)}) {
        source->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(source, &QWidget::customContextMenuRequested, this,
                [this, source](const QPoint& position) { open_body_menu(source, position); });
    }
    // In BodyPageKind order.
    body_->addWidget(image_);
    body_->addWidget(no_image_);
    body_->addWidget(wrapped_);
    body_->addWidget(editor_);
    return body_;
}

QWidget* ResponseArea::build_headers() {
    headers_ = rows_page(to_qt(no_headers_text), gap::tight, header_rows_, pages_);
    headers_->setObjectName(QStringLiteral("responseHeaders"));
    if (parts_.copy_headers) {
        // Created without a parent; inserting it into the column gives it one.
        auto* copy_headers = new GlyphButton({"copy", " Copy Headers"}, 14, 12);
        copy_headers->setObjectName(QStringLiteral("copyHeadersButton"));
        // The button takes index 0 of the column, which is why render_headers tells clear_rows to
        // keep one item when this callback is set.
        header_rows_->insertWidget(0, copy_headers, 0, Qt::AlignLeft);
        connect(copy_headers, &QPushButton::clicked, this, [this] { parts_.copy_headers(); });
    }
    return headers_;
}

// Updates the existing widgets in place. Absent parts are hidden and keep their old text, which is
// replaced before they are shown again.
void ResponseArea::render_status_row(const StatusRowModel& model) {
    show_text(method_, to_qt(model.method));
    show_style(method_, model.method_size, model.method_color);
    show_visible(notice_, model.notice.has_value());
    // The last item is the stretch added at the end of build_status_row, so nothing may be
    // appended after it. The notice has a stretch of 1; if this item kept 1 as well, 200 spare
    // pixels would be shared 100 to 100 and a long notice would wrap too early. It drops to 0
    // while a notice is shown and returns to 1 afterwards, to keep the other items to the left.
    const int rest = status_layout_->count() - 1;
    if (status_layout_->stretch(rest) != (model.notice ? 0 : 1)) status_layout_->setStretch(rest, model.notice ? 0 : 1);
    if (model.notice) {
        show_text(notice_, to_qt(model.notice->text));
        show_style(notice_, 11, model.notice->color);
    }
    show_text(status_, to_qt(model.status_text));
    show_style(status_, 14, model.status_color);
    show_visible(badge_, model.badge.has_value());
    if (model.badge) show_text(badge_, to_qt(*model.badge));
    show_text(duration_, to_qt(model.duration));
    show_text(size_, to_qt(model.size));

    // These point into model.actions and are used only within this call; what must last until a
    // click is copied into action_messages_.
    std::array<const ResponseAction*, 4> placed{};
    // The type of the message decides the slot, not its place in the list. With a save and a wrap
    // action, slots 1 and 3 are filled and buttons 0 and 2 are hidden. A message of none of the
    // three tested types lands in slot 0, and if two actions share a slot the later one wins.
    for (const ResponseAction& action : model.actions) {
        std::size_t slot = 0;
        if (std::holds_alternative<http_msg::SaveResponse>(action.message)) slot = 1;
        if (std::holds_alternative<response_msg::ToggleImage>(action.message)) slot = 2;
        if (std::holds_alternative<response_msg::ToggleWrap>(action.message)) slot = 3;
        placed[slot] = &action;
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        show_visible(actions_[i], placed[i] != nullptr);
        if (placed[i]) {
            actions_[i]->show_content(placed[i]->content);
            action_messages_[i] = placed[i]->message;
        } else {
            // Clears the message of a hidden button, so that an action from an earlier response
            // does not stay attached to it.
            action_messages_[i].reset();
        }
    }
}

void ResponseArea::render_headers(const ResponsePane& pane) {
    std::optional<std::vector<HeaderLine>> lines = header_lines(pane);
    // Both start out absent and the stack starts on its text page, so a first render without
    // headers has nothing to do. An absent list and an empty one are different: the first shows
    // the text, the second the list page without lines.
    if (lines == headers_shown_) return;
    headers_->setCurrentIndex(lines ? 1 : 0);
    clear_rows(header_rows_, parts_.copy_headers ? 1 : 0);
    if (lines) {
        for (const HeaderLine& line : *lines) {
            QLabel* name = make_label(to_qt(line.name), 14);
            show_style(name, 14, view_colors::header_name);
            QLabel* value = make_wrapped_label(to_qt(line.value), 14);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Inserting just before the stretch keeps the given order. With a copy button the
            // column starts as button and stretch, so the first line goes to index 1 and the
            // second to index 2.
            header_rows_->insertLayout(header_rows_->count() - 1,
                                       row(nullptr, gap::regular, {{name, 0, Qt::AlignTop}, {value, 1, Qt::AlignTop}}));
        }
    }
    // Stored only after the loop above has read the lines, since the move empties them.
    headers_shown_ = std::move(lines);
    refit_scroll_area(header_rows_->parentWidget());
}

void ResponseArea::render_timeline(const ResponsePane& pane) {
    std::optional<TimelineModel> model = timeline_model(pane);
    std::optional<std::pair<std::vector<TimelineRow>, std::vector<std::string>>> shown;
    // Copied rather than moved, because the rows and redirect lines are still read from the model
    // below.
    if (model) shown.emplace(model->rows, model->redirect_lines);
    if (shown == timeline_shown_) return;
    timeline_->setCurrentIndex(model ? 1 : 0);
    clear_rows(timeline_rows_);
    // Places a widget before the trailing stretch, so successive calls append in order.
    auto insert = [&](QWidget* widget) { timeline_rows_->insertWidget(timeline_rows_->count() - 1, widget); };
    if (model) {
        for (const TimelineRow& entry : model->rows) {
            QLabel* label = make_label(to_qt(entry.label), 14);
            show_style(label, 14, view_colors::grey);
            QLabel* value = make_label(to_qt(entry.value), 14);
            show_style(value, 14, entry.value_color);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            timeline_rows_->insertLayout(timeline_rows_->count() - 1, row(nullptr, gap::regular, {label, {value, 1}}));
        }
        if (model->redirect_title) {
            insert(make_rule(Qt::Horizontal, 5));
            QLabel* title = make_label(to_qt(*model->redirect_title), 14);
            show_style(title, 14, view_colors::grey);
            insert(title);
            for (const std::string& line : model->redirect_lines) insert(make_label(to_qt(line), 13));
        }
    }
    timeline_shown_ = std::move(shown);
    refit_scroll_area(timeline_rows_->parentWidget());
}

void ResponseArea::render_done(const ResponsePane& pane, highlight::Language language, HighlightTheme theme,
                               const ResponseContentModel& content) {
    show_visible(search_bar_, content.search_bar);
    if (content.search_bar) {
        show_text(search_, to_qt(pane.search.search_text));
        const SearchCounter counter = search_counter(pane);
        show_text(counter_, to_qt(counter.text));
        show_style(counter_, 12, counter.color);
    }
    // If the pane asks for a tab that is not offered here, the first one is used: with only Body
    // and Headers offered, Timeline gives index 0 and so the body.
    const auto offered = std::find(parts_.tabs.begin(), parts_.tabs.end(), pane.response_tab);
    const int tab_index = offered == parts_.tabs.end() ? 0 : static_cast<int>(offered - parts_.tabs.begin());
    if (tabs_->currentIndex() != tab_index) {
        // Without the blocker, moving the bar to match the pane would run the currentChanged
        // handler and send a ResponseTabSelected the user never made.
        QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(tab_index);
    }
    // The pages stand in ResponseTab order whichever tabs are offered.
    const int page_index = static_cast<int>(parts_.tabs.empty() ? ResponseTab::Body : parts_.tabs[tab_index]);
    // Tab index and page index can differ. With Body and Timeline offered, Timeline is tab 1 but
    // page 2, so the page number comes from the enum value and not from the bar.
    if (pages_->currentIndex() != page_index) pages_->setCurrentIndex(page_index);

    // Decoding is the toolkit's part (the same bytes are decoded once); the page it leads to is the view model's.
    const bool image_decoded =
        pane.show_image && image_->show_image(pane.response_image ? pane.response_image->bytes : nullptr);
    // No decoding is attempted while show_image is off, as the condition above stops before it.
    // The result serves directly as an index into body_, so the enum and the order of the
    // addWidget calls in build_body must stay in step.
    const BodyPageKind kind = body_page_kind(pane, image_decoded);
    if (body_->currentIndex() != static_cast<int>(kind)) body_->setCurrentIndex(static_cast<int>(kind));
    // Only the page shown gets the text, so a large response is laid out once.
    switch (kind) {
        case BodyPageKind::Image:
        case BodyPageKind::NoImage: break;
        case BodyPageKind::WrappedText:
            // setPlainText resets cursor, selection and scroll position, so it must not run for a
            // text already on screen. The stored copy is absent at first, so even an empty
            // response text counts as new once.
            if (wrapped_shown_ != pane.response_editor.text) {
                wrapped_->setPlainText(to_qt(pane.response_editor.text));
                wrapped_shown_ = pane.response_editor.text;
            }
            break;
        case BodyPageKind::Editor:
            editor_->render(pane.response_editor, language, static_cast<std::size_t>(theme));
            break;
    }
    // Both run whichever tab is in front, so their pages are current when the user switches; their
    // own comparisons end the call early if nothing changed.
    render_headers(pane);
    render_timeline(pane);
}

// Derives the status row, the content and the language from the pane, then leaves the work to the
// other overload.
void ResponseArea::render(const ResponsePane& pane, std::string_view method, HighlightTheme theme) {
    render(pane, status_row_model(pane, method), response_content_model(pane),
           response_language(pane.response_content_type), theme);
}

void ResponseArea::render(const ResponsePane& pane, const StatusRowModel& status_row,
                          const ResponseContentModel& content, highlight::Language language, HighlightTheme theme) {
    // Asked before the bar may hide: hiding moves the keyboard on by itself.
    const bool search_had_focus = search_bar_ != nullptr && search_bar_->isAncestorOf(QApplication::focusWidget());
    render_status_row(status_row);
    // Replaced on every render, whatever the content kind, so a menu opened later offers what fits
    // the latest pane.
    menu_items_ = body_context_menu(pane);
    switch (content.kind) {
        case ResponseContentKind::Hint:
            show_text(hint_, to_qt(content.text));
            show_visible(hint_detail_, content.detail.has_value());
            if (content.detail) {
                show_text(hint_detail_, to_qt(content.detail->text));
                show_style(hint_detail_, 12, content.detail->color);
            }
            content_->setCurrentWidget(hint_page_);
            break;
        case ResponseContentKind::Sending: content_->setCurrentWidget(sending_); break;
        case ResponseContentKind::Error:
            show_text(error_, to_qt(content.text));
            content_->setCurrentWidget(error_);
            break;
        case ResponseContentKind::Done:
            // The page has to exist before render_done, which uses its widgets unchecked. It is
            // built once and kept, also while a later request shows the spinner or an error.
            if (done_ == nullptr) build_done();
            render_done(pane, language, theme, content);
            content_->setCurrentWidget(done_);
            break;
    }
    // Must come after the page switch: the check for a visible search bar would fail while the
    // response page is still behind another one.
    follow_search_focus(pane.search.search_open, search_had_focus);
}

// The search bar takes the keyboard when the user opens it, so what is typed next is searched for and never lands
// in the field the shortcut was pressed in; closing it gives the keyboard back. A bar that shows again when a
// response arrives takes nothing.
void ResponseArea::follow_search_focus(bool search_open, bool search_had_focus) {
    // On the first render there is no earlier state, so the current one stands in for it and no
    // change is seen: a pane that arrives with its search already open does not take the focus.
    const bool was_open = search_open_.value_or(search_open);
    search_open_ = search_open;
    if (search_open && !was_open) {
        // The new state has been recorded above, so a search opened while no bar can be seen
        // counts as open from then on. When a response later brings the bar up, this is no longer
        // a change.
        if (search_bar_ == nullptr || !search_bar_->isVisible()) return;
        // Has to be read before the next line moves the focus.
        focus_before_search_ = QApplication::focusWidget();
        search_->setFocus(Qt::ShortcutFocusReason);
    } else if (!search_open && was_open) {
        // Taking the pointer out clears the member, so it serves one closing only. Being a
        // QPointer, it is null if the widget was destroyed while the search was open.
        QPointer<QWidget> back = std::exchange(focus_before_search_, nullptr);
        // The keyboard is returned only if it was still inside the search bar before this render;
        // a user who had moved on to another field stays there.
        if (search_had_focus && back && back->isVisible() && back->isEnabled()) back->setFocus(Qt::OtherFocusReason);
    }
}

QMenu* ResponseArea::build_body_menu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("responseBodyMenu"));
    for (const ContextMenuItem& item : menu_items_) {
        // The icon takes the palette's text colour at the moment of building, so each newly built
        // menu follows the current theme.
        QAction* action = menu->addAction(menu_icon(item.content.glyph, palette().color(QPalette::Text)),
                                          to_qt(item.content.label));
        // The handler keeps its own copy, because a render while the menu is open replaces
        // menu_items_ and would leave a reference to the item dangling.
        ResponseAreaMessage message = item.message;
        connect(action, &QAction::triggered, this, [this, message] { send_(message); });
    }
    return menu;
}

QMenu* ResponseArea::build_notice_menu() {
    if (!parts_.copy_notice) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("responseNoticeMenu"));
    QAction* copy = menu->addAction(menu_icon("copy", palette().color(QPalette::Text)), QStringLiteral(" Copy"));
    // The callback gets no text; copying the whole notice is up to whoever supplied it.
    connect(copy, &QAction::triggered, this, [this] { parts_.copy_notice(); });
    return menu;
}

void ResponseArea::open_body_menu(QWidget* source, const QPoint& position) {
    QMenu* menu = build_body_menu();
    // As with the notice, the menu is built anew for each right-click and deletes itself on
    // closing; callers of build_body_menu that do not set this leave it to the area as parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(source->mapToGlobal(position));
}

}  // namespace brimlet::gui
