/*
 * Builds the WebSocket tab and keeps it in step with a WebSocketView. The constructor creates the
 * rows, stacks them in a scrolling page and wires the inputs last, since connect_inputs needs the
 * widgets to exist. An edit or a click becomes a message handed to send_; render goes the other
 * way and writes a view into the widgets. Between the two the tab keeps disconnects_, which
 * decides what the connect button sends, and shown_headers_, the headers its lines were built
 * from. The log goes through a model, with a second page in the stack for when there is nothing to
 * list.
 */
#include "gui/websocket/websocket_tab.hpp"
#include "gui/kit/retire.hpp"

#include <QGuiApplication>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include "gui/kit/elided_label.hpp"
#include "gui/kit/glyphs.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/flow_layout.hpp"
#include "gui/kit/styles.hpp"
#include "gui/websocket/ws_log_delegate.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "ui/views/websocket_view_model.hpp"
#include "util/unicode_case.hpp"

namespace brimlet::gui {

namespace {

// This is also the order of the buttons on screen. The index ties filters_[i] to kFilters[i], both
// when a click sends the filter and when render marks the chosen one, so filters_ needs a slot for
// each entry.
constexpr std::array<LogFilter, 6> kFilters{LogFilter::All,  LogFilter::Text, LogFilter::Binary,
                                            LogFilter::Ping, LogFilter::Pong, LogFilter::Close};

// A width of 0 leaves the field free to stretch with its row; a positive one fixes it. The margin
// above and below the text is half the side one in whole pixels: a padding of 8 gives 8 and 4, a
// padding of 5 gives 5 and 2.
QLineEdit* input(const char* name, const QString& placeholder, int width, int padding, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    if (width > 0) edit->setFixedWidth(width);
    edit->setTextMargins(padding, padding / 2, padding, padding / 2);
    return edit;
}

// The caption starts empty: the filter buttons get theirs where they are made, the toggles in
// render.
QPushButton* text_button(const char* name, int pixel_size, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont font = button->font();
    font.setPixelSize(pixel_size);
    button->setFont(font);
    button->setStyleSheet(primary_button_style());
    return button;
}

GlyphButton* glyph_text_button(const char* name, GlyphLabel content, int glyph_size, int label_size, QWidget* parent) {
    auto* button = new GlyphButton(content, glyph_size, label_size, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setStyleSheet(primary_button_style());
    return button;
}

void show_enabled(QWidget* widget, bool enabled) {
    if (widget->isEnabled() == enabled) return;
    // A control disabled under the keyboard hands it to the next one, and a text field that takes it so selects
    // its text for the next keystroke to replace (the URL of a live session): the keyboard stays in the tab.
    if (!enabled && widget->hasFocus()) widget->parentWidget()->setFocus(Qt::OtherFocusReason);
    // Comes after the focus has moved: disabling a focused widget makes Qt take the focus away
    // itself, and the tab would no longer choose where it goes.
    widget->setEnabled(enabled);
}

// Shared by the state label and the sum in fit_url_row, which must agree, or the row would change
// its arrangement at the wrong width. It also caps the refusal beside the hex input.
constexpr int kStateWidth = 240;
// Enough for the longest close reason a server can give.
constexpr int kStateLines = 5;

// The caption carries the state as text: on gives "[x] Auto-reconnect", off gives "[ ]
// Auto-reconnect". Both marks have four characters, and fold follows the same pattern with plus
// and minus.
QString check(bool on, const char* caption) { return QString::fromLatin1(on ? "[x] " : "[ ] ") + QString::fromLatin1(caption); }
QString fold(bool open, const char* caption) { return QString::fromLatin1(open ? "[-] " : "[+] ") + QString::fromLatin1(caption); }

}  // namespace

WebSocketTab::WebSocketTab(SendWebSocket send, QWidget* parent) : QWidget(parent), send_(std::move(send)) {
    setObjectName(QStringLiteral("websocketTab"));
    QWidget* settings = build_settings();
    QWidget* url_row = build_url_row();
    build_warning();
    build_headers();
    statistics_ = make_label(QString(), 11, this);
    statistics_->setObjectName(QStringLiteral("websocketStatistics"));
    show_style(statistics_, 11, websocket_colors::statistics);
    QWidget* search_row = build_search_row();
    count_ = make_label(QString(), 11, this);
    count_->setObjectName(QStringLiteral("logCount"));
    show_style(count_, 11, websocket_colors::count);
    build_log();
    QLayout* composers = build_composer_rows();
    // With every section open in a small window the tab needs more height than there is: then it scrolls, each
    // row at its own height, instead of squeezing the rows; with room to spare the log takes it.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("websocketPage"));
    // A floor for the log: it counts in the page's minimum height, so when open sections take the
    // room the page scrolls and the log does not shrink below 120 pixels.
    log_area_->setMinimumHeight(120);
    column(page, gap::regular,
           {settings, url_row, warning_, headers_box_, statistics_, search_row, count_, {log_area_, 1}, composers},
           margin::page);
    auto* scroll = new QScrollArea(this);
    // The page follows the viewport's size, which is how the log's stretch comes by the spare
    // height. Without this the page would stay at its own size however large the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    column(this, 0, {scroll});
    connect_inputs();
}

// The three sections under the toolbar are built once and kept; render shows or hides them by the
// view's flags, so what their fields hold does not depend on their being open.
QWidget* WebSocketTab::build_settings() {
    auto* settings = new QWidget(this);
    auto* toolbar = new QWidget(settings);
    // Beside the side panels the toolbar goes on to a second line instead of squeezing its buttons' captions.
    auto* toolbar_row = new FlowLayout(toolbar, gap::loose);
    toolbar_row->addWidget(make_label(QStringLiteral("WebSocket"), 16, toolbar));
    auto_reconnect_ = text_button("autoReconnect", 12, toolbar);
    advanced_ = text_button("advancedToggle", 12, toolbar);
    tls_ = text_button("tlsToggle", 12, toolbar);
    headers_toggle_ = glyph_text_button("headersToggle", {"panel-left-open", " Show Headers"}, 14, 12, toolbar);
    clear_ = glyph_text_button("clearLog", {"trash", " Clear"}, 14, 16, toolbar);
    for (QWidget* w : std::initializer_list<QWidget*>{auto_reconnect_, advanced_, tls_, headers_toggle_, clear_})
        toolbar_row->addWidget(w);

    reconnect_row_ = new QWidget(settings);
    delay_ = input("reconnectDelay", QStringLiteral("Delay (ms)"), 100, 5, reconnect_row_);
    max_attempts_ = input("maxAttempts", QStringLiteral("Max retries"), 80, 5, reconnect_row_);
    retry_ = make_label(QString(), 11, reconnect_row_);
    retry_->setObjectName(QStringLiteral("reconnectRetry"));
    show_style(retry_, 11, websocket_colors::connecting);
    row(reconnect_row_, gap::close,
        {make_label(QStringLiteral("Delay:"), 12, reconnect_row_), delay_,
         make_label(QStringLiteral("Max:"), 12, reconnect_row_), max_attempts_, retry_, stretch()});

    advanced_row_ = new QWidget(settings);
    connect_timeout_ = input("connectTimeout", QStringLiteral("Connect timeout (ms)"), 150, 5, advanced_row_);
    ping_interval_ = input("pingInterval", QStringLiteral("Ping interval (ms)"), 150, 5, advanced_row_);
    row(advanced_row_, gap::close,
        {make_label(QStringLiteral("Connect timeout:"), 12, advanced_row_), connect_timeout_,
         make_label(QStringLiteral("Ping interval:"), 12, advanced_row_), ping_interval_, stretch()});

    tls_box_ = new QWidget(settings);
    skip_verify_ = text_button("skipVerify", 12, tls_box_);
    tls_statistics_ = make_label(QString(), 11, tls_box_);
    show_style(tls_statistics_, 11, websocket_colors::statistics);
    column(tls_box_, gap::tight, {{skip_verify_, 0, Qt::AlignLeft}, tls_statistics_});
    column(settings, gap::tight, {toolbar, reconnect_row_, advanced_row_, tls_box_});
    return settings;
}

QWidget* WebSocketTab::build_url_row() {
    auto* url_row = new QWidget(this);
    url_ = input("websocketUrl", QStringLiteral("wss://echo.websocket.org"), 0, 8, url_row);
    subprotocol_ = input("subprotocol", QStringLiteral("Subprotocol"), 150, 8, url_row);
    connect_ = glyph_text_button("connectButton", {"plug", " Connect"}, 14, 16, url_row);
    // As wide as its widest caption, so that it stands still while its caption follows the state.
    connect_->ensurePolished();
    int widest = 0;
    for (const ConnectionState& state : {ConnectionState(connection_state::Connecting{}),
                                         ConnectionState(connection_state::Connected{}),
                                         ConnectionState(connection_state::Disconnected{})}) {
        // Each state's caption is put on the button in turn to measure it, with the style already
        // applied so that its padding counts. The disconnected one is tried last and so stays
        // until the first render.
        connect_->show_content(connect_controls(state).button);
        widest = std::max(widest, connect_->sizeHint().width());
    }
    connect_->setMinimumWidth(widest);
    state_ = new WrappedLabel(QString(), url_row);
    state_->setObjectName(QStringLiteral("connectionState"));
    show_style(state_, 13);
    // A fixed width whatever the state says, so that the connect button never moves under the pointer; a long
    // failure or close reason wraps downwards, whole, beside the fields, which keep their places at the top.
    state_->setFixedWidth(kStateWidth);
    // However long the failure, the row keeps its height: the rest shows on hover.
    state_->set_max_lines(kStateLines);
    // At least as high as the button, so that a state of one line, centred in that height, stands
    // level with the button's caption when the two are side by side.
    state_->setMinimumHeight(connect_->sizeHint().height());
    state_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The fields and the button share a widget of their own, so that the row has just two parts
    // and the state can go below the first one as a whole.
    auto* line = new QWidget(url_row);
    row(line, gap::regular, {{url_, 1, Qt::AlignTop}, {subprotocol_, 0, Qt::AlignTop}, {connect_, 0, Qt::AlignTop}});
    // Side by side, or the state under the fields where the row is narrow (see fit_url_row).
    row(url_row, gap::regular, {{line, 1, Qt::AlignTop}, {state_, 0, Qt::AlignLeft | Qt::AlignTop}});
    // Set before the filter is installed, since eventFilter compares the watched object with it.
    url_row_ = url_row;
    url_row->installEventFilter(this);
    return url_row;
}

bool WebSocketTab::eventFilter(QObject* watched, QEvent* event) {
    // The row is watched and not the tab, because it is the row's own width that decides. The
    // event is not consumed: the row still gets its resize and lays out its children.
    if (watched == url_row_ && event->type() == QEvent::Resize) fit_url_row();
    return QWidget::eventFilter(watched, event);
}

void WebSocketTab::fit_url_row() {
    // Beside while the URL keeps 200 pixels; the state line's width never follows its text, so Connect stands
    // still either way.
    constexpr int url_room = 200;
    // row() makes a QHBoxLayout, which is a QBoxLayout whose direction can be changed later: one
    // layout serves both arrangements and no widget has to move between parents.
    auto* sides = static_cast<QBoxLayout*>(url_row_->layout());
    // The width needed side by side: four widgets with three gaps between them. With a connect
    // button of 110 it is 200 + 150 + 110 + 240 = 700 plus the gaps; a row exactly that wide still
    // goes side by side, one pixel less puts the state below. The button's minimum width is used
    // because that is settled once, while its caption changes.
    const int beside = url_room + subprotocol_->width() + connect_->minimumWidth() + kStateWidth + 3 * gap::regular;
    const auto direction = url_row_->width() >= beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (sides->direction() != direction) sides->setDirection(direction);
}

// The words are fixed; render only shows or hides the banner, according to the view's URL.
void WebSocketTab::build_warning() {
    warning_ = new QWidget(this);
    warning_->setObjectName(QStringLiteral("websocketWarning"));
    warning_->setAttribute(Qt::WA_StyledBackground, true);
    // The selector has to match the object name set above, or the banner's rule would not reach
    // it.
    warning_->setStyleSheet(warning_banner_style(QStringLiteral("#websocketWarning")));
    auto* warning_icon = new QLabel(glyph_text("triangle-alert"), warning_);
    warning_icon->setFont(glyph_font(14));
    warning_icon->setObjectName(QStringLiteral("websocketWarningGlyph"));
    show_style(warning_icon, 14, websocket_colors::warning, warning_banner_background());
    auto* warning_text = make_wrapped_label(
        QStringLiteral("Warning: Using plaintext WebSocket (ws://). Use wss:// for secure connections."), 12, warning_);
    warning_text->setObjectName(QStringLiteral("websocketWarningText"));
    show_style(warning_text, 12, websocket_colors::warning, warning_banner_background());
    row(warning_, gap::regular, {warning_icon, {warning_text, 1}}, margin::box);
}

void WebSocketTab::build_headers() {
    headers_box_ = new QWidget(this);
    // The header lines have a container of their own, so render_headers can empty and refill it
    // without touching the inputs and the add button below.
    auto* lines = new QWidget(headers_box_);
    header_lines_ = column(lines, gap::tight);
    auto* add_row = new QWidget(headers_box_);
    header_name_ = input("headerName", QStringLiteral("Key"), 0, 5, add_row);
    header_value_ = input("headerValue", QStringLiteral("Value"), 0, 5, add_row);
    auto* add = glyph_button("plus", 14, add_row);
    add->setToolTip(QStringLiteral("Add Header"));
    add->setObjectName(QStringLiteral("addHeader"));
    add->setStyleSheet(primary_button_style());
    row(add_row, gap::regular, {{header_name_, 1}, {header_value_, 2}, add});
    column(headers_box_, gap::regular, {lines, add_row});
    // The message carries no text: the name and the value have already gone out with each edit, as
    // HeaderNameChanged and HeaderValueChanged.
    connect(add, &QAbstractButton::clicked, this, [this] { send_(ws_msg::AddHeader{}); });
}

// The log's search and its filters.
QWidget* WebSocketTab::build_search_row() {
    auto* search_row = new QWidget(this);
    search_ = input("logSearch", QStringLiteral("Search..."), 0, 5, search_row);
    auto* filter_row = new QWidget(search_row);
    QHBoxLayout* filter_buttons = row(filter_row, gap::tight);
    for (std::size_t i = 0; i < kFilters.size(); ++i) {
        filters_[i] = text_button("logFilter", 10, filter_row);
        filters_[i]->setText(to_qt(log_filter_label(kFilters[i])));
        filter_buttons->addWidget(filters_[i]);
        // The index is captured by value, so each button keeps its own place in kFilters after the
        // loop has moved on.
        connect(filters_[i], &QPushButton::clicked, this, [this, i] { send_(ws_msg::LogFilterSelected{kFilters[i]}); });
    }
    row(search_row, gap::regular, {{search_, 1}, filter_row});
    return search_row;
}

void WebSocketTab::build_log() {
    log_area_ = new QStackedWidget(this);
    model_ = new WsLogModel(this);
    log_ = new QListView(log_area_);
    log_->setObjectName(QStringLiteral("websocketLog"));
    log_->setModel(model_);
    log_->setItemDelegate(new WsLogDelegate(log_));
    // Rows are laid out 200 at a time with the event loop running in between, so a long log does
    // not hold up the window.
    log_->setLayoutMode(QListView::Batched);
    log_->setBatchSize(200);
    log_->setSelectionMode(QAbstractItemView::NoSelection);
    log_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    empty_ = make_label(QString(), 14, log_area_);
    empty_->setObjectName(QStringLiteral("emptyLog"));
    empty_->setAlignment(Qt::AlignCenter);
    // Beside both side panels the hint is wider than the log.
    empty_->setWordWrap(true);
    // The first page added to a stack becomes the current one: the log shows until a render finds
    // nothing to list.
    log_area_->addWidget(log_);
    log_area_->addWidget(empty_);
}

// The text, hex and close composers, one row each.
QLayout* WebSocketTab::build_composer_rows() {
    auto* text_row = new QWidget(this);
    composer_ = input("messageComposer", QStringLiteral("Message..."), 0, 8, text_row);
    send_button_ = glyph_text_button("sendText", {"send", " Send"}, 14, 16, text_row);
    row(text_row, gap::regular, {{composer_, 1}, send_button_});
    auto* hex_row = new QWidget(this);
    hex_ = input("hexComposer", QStringLiteral("Hex: 48656c6c6f"), 0, 5, hex_row);
    send_binary_ = glyph_text_button("sendBinary", {"binary", " Send Binary"}, 12, 16, hex_row);
    // Beside the button it names what was refused; the button stays at the row's end.
    hex_refusal_ = new ElidedLabel(hex_row);
    hex_refusal_->setObjectName(QStringLiteral("hexRefusal"));
    show_style(hex_refusal_, 12, websocket_colors::error);
    // A cap, so that a long refusal cannot take the hex input's room.
    hex_refusal_->setMaximumWidth(kStateWidth);
    row(hex_row, gap::regular, {{hex_, 1}, hex_refusal_, send_binary_});
    auto* close_row = new QWidget(this);
    ping_ = glyph_text_button("sendPing", {"radio", " Ping"}, 12, 16, close_row);
    close_reason_ = input("closeReason", QStringLiteral("Close reason..."), 0, 5, close_row);
    close_ = glyph_text_button("sendClose", {"octagon", " Close"}, 12, 16, close_row);
    row(close_row, gap::regular, {ping_, {close_reason_, 2}, close_, stretch()});
    // Made without a parent widget, because the constructor nests this layout in the page's
    // column.
    return column(nullptr, gap::regular, {text_row, hex_row, close_row});
}

void WebSocketTab::connect_inputs() {
    // textEdited fires for the user's edits but not for setText, so a render that writes the
    // view's text into a field sends no message and starts no loop. Each message holds the whole
    // text and not the change: typing "o" after "hell" sends "hello".
    const auto edits = [this](QLineEdit* edit, auto make) {
        connect(edit, &QLineEdit::textEdited, this, [this, make](const QString& text) { send_(make(from_qt(text))); });
    };
    edits(url_, [](std::string t) { return WebSocketViewMessage(ws_msg::UrlChanged{std::move(t)}); });
    edits(subprotocol_, [](std::string t) { return WebSocketViewMessage(ws_msg::SubprotocolChanged{std::move(t)}); });
    edits(delay_, [](std::string t) { return WebSocketViewMessage(ws_msg::ReconnectDelayChanged{std::move(t)}); });
    edits(max_attempts_,
          [](std::string t) { return WebSocketViewMessage(ws_msg::MaxReconnectAttemptsChanged{std::move(t)}); });
    edits(connect_timeout_,
          [](std::string t) { return WebSocketViewMessage(ws_msg::ConnectTimeoutChanged{std::move(t)}); });
    edits(ping_interval_,
          [](std::string t) { return WebSocketViewMessage(ws_msg::PingIntervalChanged{std::move(t)}); });
    edits(header_name_, [](std::string t) { return WebSocketViewMessage(ws_msg::HeaderNameChanged{std::move(t)}); });
    edits(header_value_, [](std::string t) { return WebSocketViewMessage(ws_msg::HeaderValueChanged{std::move(t)}); });
    edits(search_, [](std::string t) { return WebSocketViewMessage(ws_msg::LogSearchChanged{std::move(t)}); });
    edits(composer_, [](std::string t) { return WebSocketViewMessage(ws_msg::ComposerChanged{std::move(t)}); });
    edits(hex_, [](std::string t) { return WebSocketViewMessage(ws_msg::HexInputChanged{std::move(t)}); });
    // A click on these leaves the keyboard where the user was typing (the URL, the composer); Tab still reaches them.
    for (QWidget* button : std::initializer_list<QWidget*>{connect_, send_button_, send_binary_, ping_, close_, clear_})
        button->setFocusPolicy(Qt::TabFocus);
    // The message is made once, here, and copied at each click. That suits messages without
    // content; those that need a field's text or the connection state at the moment of the click
    // have handlers of their own below.
    const auto clicks = [this](QAbstractButton* button, WebSocketViewMessage message) {
        connect(button, &QAbstractButton::clicked, this, [this, message] { send_(message); });
    };
    clicks(auto_reconnect_, ws_msg::ToggleAutoReconnect{});
    clicks(advanced_, ws_msg::ToggleAdvanced{});
    clicks(tls_, ws_msg::ToggleTlsOptions{});
    clicks(headers_toggle_, ws_msg::ToggleHeaders{});
    clicks(clear_, ws_msg::ClearLog{});
    clicks(skip_verify_, ws_msg::ToggleSkipVerify{});
    clicks(ping_, ws_msg::SendPing{});
    // One button does both. disconnects_ is read at the click and not when connecting the signal,
    // so the action matches the caption the last render gave.
    connect(connect_, &QAbstractButton::clicked, this, [this] {
        send_(disconnects_ ? WebSocketViewMessage(ws_msg::Disconnect{}) : WebSocketViewMessage(ws_msg::Connect{}));
    });
    // The text is read from the field at the click, so what goes out is what the user sees there.
    connect(send_button_, &QAbstractButton::clicked, this,
            [this] { send_(ws_msg::SendText{from_qt(composer_->text())}); });
    connect(send_binary_, &QAbstractButton::clicked, this,
            [this] { send_(ws_msg::SendBinary{from_qt(hex_->text())}); });
    // The close reason is its own field: a message drafted in the composer never goes out as the reason.
    connect(close_, &QAbstractButton::clicked, this, [this] { send_(ws_msg::SendClose{from_qt(close_reason_->text())}); });
    // Enter acts on its own field only, as the row's button would: the composer sends, the hex input sends its
    // bytes, the close reason closes. The other inputs (the search among them) take no action on Enter.
    const auto on_enter = [this](QLineEdit* edit, QWidget* button, auto make) {
        // The row's button is the gate: render enables it just while connected, so before that
        // Enter does nothing and the draft stays. make runs at the key press, so it reads the
        // field as it is then.
        connect(edit, &QLineEdit::returnPressed, this, [this, button, make] {
            // Ctrl+Enter is the window's send shortcut; answering it here too would act twice.
            if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier) || !button->isEnabled()) return;
            send_(make());
        });
    };
    // Enter in the URL connects, as Enter in the HTTP URL sends; once connected it does nothing.
    connect(url_, &QLineEdit::returnPressed, this, [this] {
        // This is the flag the connect button uses, so Enter can start a session but cannot end
        // one. The enabled check covers states in which the button itself cannot be pressed.
        if (!QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier) && !disconnects_ && connect_->isEnabled()) {
            send_(ws_msg::Connect{});
        }
    });
    // This message carries no text, so it counts on the ComposerChanged of each edit having gone
    // out first; the Send button passes the field's text instead.
    on_enter(composer_, send_button_, [] { return WebSocketViewMessage(ws_msg::WebSocketSendComposer{}); });
    on_enter(hex_, send_binary_, [this] { return WebSocketViewMessage(ws_msg::SendBinary{from_qt(hex_->text())}); });
    on_enter(close_reason_, close_, [this] { return WebSocketViewMessage(ws_msg::SendClose{from_qt(close_reason_->text())}); });
}

void WebSocketTab::render_headers(const WebSocketView& view) {
    // Equal headers keep their lines. Rebuilding at each render could replace a remove button
    // between press and release, and the click would be lost.
    if (shown_headers_ == view.headers) return;
    retire_layout_items(header_lines_);
    for (std::size_t i = 0; i < view.headers.size(); ++i) {
        auto* line = new QWidget(header_lines_->parentWidget());
        // One line however long the value: the whole pair shows on hover.
        auto* text = new ElidedLabel(line);
        text->setText(to_qt(view.headers[i].first + ": " + view.headers[i].second));
        show_style(text, 12);
        auto* remove = glyph_button("x", 11, line);
        remove->setObjectName(QStringLiteral("removeHeader"));
        remove->setToolTip(QStringLiteral("Remove Header"));
        remove->setStyleSheet(primary_button_style());
        connect(remove, &QAbstractButton::clicked, this, [this, i] { send_(ws_msg::RemoveHeader{i}); });
        row(line, gap::regular, {{text, 0}, remove, stretch()});
        header_lines_->addWidget(line);
    }
    // Kept for the next comparison. Without it each render would build the lines again.
    shown_headers_ = view.headers;
}

// Takes the whole view each time and is not told what changed; show_enabled and render_headers
// compare for themselves and leave equal things alone.
void WebSocketTab::render(const WebSocketView& view) {
    const bool connected = std::holds_alternative<connection_state::Connected>(view.connection_state);
    show_text(auto_reconnect_, check(view.auto_reconnect, "Auto-reconnect"));
    show_text(advanced_, fold(view.show_advanced, "Advanced"));
    show_text(tls_, fold(view.show_tls_options, "TLS"));
    headers_toggle_->show_content(view.show_headers ? GlyphLabel{"panel-left-close", " Hide Headers"}
                                                    : GlyphLabel{"panel-left-open", " Show Headers"});
    // A toggle that is on looks selected.
    show_button_style(auto_reconnect_, selected_or(view.auto_reconnect, primary_button_style()));
    show_button_style(advanced_, selected_or(view.show_advanced, primary_button_style()));
    show_button_style(tls_, selected_or(view.show_tls_options, primary_button_style()));
    show_button_style(headers_toggle_, selected_or(view.show_headers, primary_button_style()));
    show_button_style(skip_verify_, selected_or(view.config.tls.skip_verify, primary_button_style()));
    // Goes by the full log and not by what the filter keeps, so Clear stays available when the
    // search hides all the entries.
    show_enabled(clear_, !view.message_log.empty());

    show_visible(reconnect_row_, view.auto_reconnect);
    // The number fields show the view's number and not the typed text: an edit goes out as text,
    // and what comes back here is the value the view holds.
    show_text(delay_, QString::number(view.reconnect_delay_ms));
    show_text(max_attempts_, QString::number(view.max_reconnect_attempts));
    show_text(retry_, to_qt(retry_line(view)));
    show_visible(advanced_row_, view.show_advanced);
    show_text(connect_timeout_, QString::number(view.config.connect_timeout_ms));
    show_text(ping_interval_, QString::number(view.config.ping_interval_ms));
    show_visible(tls_box_, view.show_tls_options);
    show_text(skip_verify_, check(view.config.tls.skip_verify, "Skip certificate verification"));
    // Emptied when not connected, because the TLS section may stay open and would go on showing
    // the figures of the last connection.
    show_text(tls_statistics_, connected ? to_qt(tls_statistics_line(view)) : QString());

    show_text(url_, to_qt(view.url));
    show_text(subprotocol_, to_qt(view.subprotocol));
    // The caption, whether the button can be pressed, what it sends and the state line all come
    // from this one value, so they agree with one another after each render.
    const ConnectControls controls = connect_controls(view.connection_state, view.ended_reason);
    connect_->show_content(controls.button);
    show_enabled(connect_, controls.pressable);
    disconnects_ = controls.disconnects;
    show_text(state_, to_qt(controls.state_label));
    show_style(state_, 13, controls.state_color);
    // Judged by the URL in the view, so the banner follows the text while it is being typed and
    // needs no connection.
    show_visible(warning_, shows_plaintext_warning(view.url));

    show_visible(headers_box_, view.show_headers);
    // While the box is hidden its lines may lag behind the view; the first render that shows it
    // compares again and catches up.
    if (view.show_headers) render_headers(view);
    show_text(header_name_, to_qt(view.header_name_input));
    show_text(header_value_, to_qt(view.header_value_input));

    show_visible(statistics_, connected);
    // The label is hidden otherwise, so its old text can stay.
    if (connected) show_text(statistics_, to_qt(connected_statistics_line(view)));

    show_text(search_, to_qt(view.log_search));
    for (std::size_t i = 0; i < kFilters.size(); ++i) {
        // The chosen filter stands out from plain buttons, as the history panel's method filter does.
        show_button_style(filters_[i], selected_or(kFilters[i] == view.log_filter, default_button_style()));
    }

    // Has to come before kept() is read: the count line and the choice between the list and the
    // hint both rest on the model having taken in this view.
    model_->follow(view);
    const std::size_t kept = model_->kept();
    show_text(count_, to_qt(log_count_line(kept, view.message_log.size())));
    // This can be so although the log has entries, when the filter or the search lets none
    // through, so the hint's words are chosen from the whole view.
    if (kept == 0) {
        show_text(empty_, to_qt(empty_log_text(view)));
        if (log_area_->currentWidget() != empty_) log_area_->setCurrentWidget(empty_);
    } else if (log_area_->currentWidget() != log_) {
        log_area_->setCurrentWidget(log_);
    }

    show_text(composer_, to_qt(view.message_composer));
    show_text(hex_, to_qt(view.hex_input));
    show_text(hex_refusal_, to_qt(hex_refusal_line(view.hex_refused)));
    // Hidden, the label takes no room in its row, and the hex input gets the space back.
    show_visible(hex_refusal_, view.hex_refused.has_value());
    // Just the buttons depend on the connection; the fields beside them are left alone, so a
    // message can be drafted before connecting. Through on_enter the same state also decides
    // whether Enter sends.
    for (QWidget* button : std::initializer_list<QWidget*>{send_button_, send_binary_, ping_, close_})
        show_enabled(button, connected);
}

}  // namespace brimlet::gui
