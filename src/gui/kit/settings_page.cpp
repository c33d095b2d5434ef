/*
 * Builds a scrolling form of settings once, in the constructor, and later refreshes the same
 * widgets in place. Controls are made first, then laid out section by section, then connected,
 * since each stage uses pointers the earlier ones set. User input leaves as SettingsMessage values
 * through send_, while the theme choice and the keychain button go out through callbacks of their
 * own in actions_. The page keeps no settings beyond the payloads of its two toggle buttons;
 * render() works out what is shown from the configuration it is given.
 */
#include "gui/kit/settings_page.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/kit/glyphs.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"
#include "ui/views/highlight_theme.hpp"
#include "ui/views/common/settings_form_model.hpp"

namespace brimlet::gui {

namespace {

// A positive width fixes the field at that many pixels; the default 0 leaves it to the layout, so
// the proxy and certificate fields can widen with the page.
QLineEdit* make_input(const QString& name, const QString& placeholder, QWidget* parent, int width = 0) {
    auto* input = new QLineEdit(parent);
    input->setObjectName(name);
    input->setPlaceholderText(placeholder);
    input->setTextMargins(6, 6, 6, 6);
    if (width > 0) input->setFixedWidth(width);
    return input;
}

QPushButton* make_button(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setStyleSheet(default_button_style());
    return button;
}

// A row of a label and a control (and an optional trailing text), vertically centred.
QHBoxLayout* labelled_row(const QString& label, QWidget* control, QWidget* parent, const QString& after = {}) {
    auto* line = row(nullptr, gap::loose,
                     {{make_label(label, 14, parent), 0, Qt::AlignVCenter}, {control, 0, Qt::AlignVCenter}});
    if (!after.isEmpty()) line->addWidget(make_label(after, 14, parent), 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps label, control and trailing text together at
    // the start of the row.
    line->addStretch(1);
    return line;
}

// Handing the label back as a LayoutItem lets it stand in the add_items lists beside rows, bare
// controls and stretches.
LayoutItem heading(const QString& text, int size, QWidget* parent) { return make_label(text, size, parent); }

LayoutItem rule(QWidget* parent) { return make_rule(Qt::Horizontal, 10, parent); }

// A control at the start of its own row.
LayoutItem left(QWidget* widget) { return row(nullptr, gap::loose, {widget, stretch()}); }

}  // namespace

// Members are initialised in the order the class declares them, so send_ takes the edit callback
// before the rest of the struct moves into actions_. After that edits must go through send_,
// because actions_.edit has been moved from. All three callbacks need a target: calling an empty
// std::function throws std::bad_function_call.
SettingsPage::SettingsPage(SettingsPageActions actions, QWidget* parent)
    : QScrollArea(parent), send_(std::move(actions.edit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("settingsTab"));
    QVBoxLayout* column = scroll_page_column(this);
    // The widget the column lays out, not the scroll area itself; the controls are created as its
    // children, so they scroll and are deleted with it.
    QWidget* content = column->parentWidget();
    make_controls(content);
    make_insecure_warning(content);
    add_request_sections(column, content);
    add_network_sections(column, content);
    add_closing_sections(column, content);
    connect_controls();
}

// Creates the controls without placing them; the add_ methods decide where they appear. It has to
// run before those and before connect_controls(), because the pointers it fills have no initial
// value until then.
void SettingsPage::make_controls(QWidget* content) {
    timeout_ = make_input(QStringLiteral("timeoutInput"), QStringLiteral("Timeout (secs)"), content, 200);
    follow_redirects_ = make_button(QStringLiteral("followRedirectsButton"), content);
    max_redirects_ = make_input(QStringLiteral("maxRedirectsInput"), QStringLiteral("Max Redirects"), content, 200);
    retries_ = make_input(QStringLiteral("retriesInput"), QStringLiteral("Retries"), content, 200);
    backoff_ = make_input(QStringLiteral("backoffInput"), QStringLiteral("Backoff (ms)"), content, 200);
    proxy_url_ = make_input(QStringLiteral("proxyUrlInput"), to_qt(proxy_url_placeholder), content);
    proxy_username_ = make_input(QStringLiteral("proxyUsernameInput"), QStringLiteral("Proxy Username"), content);
    proxy_password_ = make_input(QStringLiteral("proxyPasswordInput"), QStringLiteral("Proxy Password"), content);
    // Masks the characters on the screen only: the text sent on an edit is still what was typed.
    proxy_password_->setEchoMode(QLineEdit::Password);
    verify_ssl_ = make_button(QStringLiteral("verifySslButton"), content);
    ca_cert_ = make_input(QStringLiteral("caCertInput"), QStringLiteral("CA Certificate Path (optional)"), content);
    client_cert_ =
        make_input(QStringLiteral("clientCertInput"), QStringLiteral("Client Certificate Path (mTLS)"), content);
    client_key_ = make_input(QStringLiteral("clientKeyInput"), QStringLiteral("Client Key Path (mTLS)"), content);
    // The chosen theme goes straight to its own callback and not through send_, as it is not one
    // of the settings messages.
    theme_ = choice_picker(this, content, QStringLiteral("themePicker"), QStringLiteral("Highlight Theme"),
                           all_highlight_themes, highlight_theme_name,
                           [this](HighlightTheme theme) { actions_.theme(theme); });
    clear_keychain_ = new GlyphButton({"trash", " Clear All Keychain Secrets"}, 14, 13, content);
    clear_keychain_->setObjectName(QStringLiteral("clearKeychainButton"));
    reset_ = new GlyphButton({"rotate-ccw", " Reset to Defaults"}, 14, 14, content);
    reset_->setObjectName(QStringLiteral("resetSettingsButton"));
}

// The red box shown while certificate verification is off.
void SettingsPage::make_insecure_warning(QWidget* content) {
    insecure_warning_ = new QWidget(content);
    insecure_warning_->setObjectName(QStringLiteral("insecureWarning"));
    insecure_warning_->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one box, so the red fill is not applied again to the glyph and the
    // text inside it. It must match the object name set above, or the rule applies to nothing.
    insecure_warning_->setStyleSheet(QStringLiteral("#insecureWarning { background-color: %1; }")
                                         .arg(css_color(view_colors::red)));
    auto* warning_glyph = new QLabel(glyph_text("triangle-alert"), insecure_warning_);
    warning_glyph->setFont(glyph_font(14));
    warning_glyph->setStyleSheet(QStringLiteral("color: white;"));
    QLabel* warning_text = make_label(to_qt(insecure_warning_text), 12, insecure_warning_);
    // Read against the red box, not the page: white stays white on it in either theme.
    show_style(warning_text, 12, ViewColor{1, 1, 1}, TextBackground{QPalette::Window, view_colors::red});
    // The text has stretch 1 against the glyph's 0, so it takes the width that is left and the
    // glyph keeps its own.
    row(insecure_warning_, gap::close, {{warning_glyph, 0, Qt::AlignVCenter}, {warning_text, 1, Qt::AlignVCenter}},
        margin::box);
}

// Request Settings and Retry.
void SettingsPage::add_request_sections(QVBoxLayout* column, QWidget* content) {
    // The order of this list is the order down the page. Controls keep their own width by sitting
    // in a row that ends in a stretch.
    add_items(column, {
                          heading(QStringLiteral("Request Settings"), 18, content),
                          labelled_row(QStringLiteral("Timeout:"), timeout_, content),
                          left(follow_redirects_),
                          labelled_row(QStringLiteral("Max Redirects:"), max_redirects_, content),
                          rule(content),
                          heading(QStringLiteral("Retry"), 16, content),
                          labelled_row(QStringLiteral("Retries:"), retries_, content),
                          labelled_row(QStringLiteral("Backoff:"), backoff_, content, QStringLiteral("ms")),
                          rule(content),
                      });
}

// Network and TLS / mTLS.
void SettingsPage::add_network_sections(QVBoxLayout* column, QWidget* content) {
    // User name and password share one row with stretch 1 each, so they widen equally. The
    // insecure warning comes right under the verification button that governs it, and keeps its
    // place in the column while render() shows or hides it.
    add_items(column, {
                          heading(QStringLiteral("Network"), 16, content),
                          proxy_url_,
                          row(nullptr, gap::loose, {{proxy_username_, 1}, {proxy_password_, 1}}),
                          left(verify_ssl_),
                          insecure_warning_,
                          rule(content),
                          heading(QStringLiteral("TLS / mTLS"), 16, content),
                          ca_cert_,
                          client_cert_,
                          client_key_,
                          rule(content),
                      });
}

// Appearance, Security, then the reset at the foot.
void SettingsPage::add_closing_sections(QVBoxLayout* column, QWidget* content) {
    // This label is made here and not in make_controls(), so this method must have run before the
    // first render(), which writes to it.
    keychain_info_ = make_wrapped_label(to_qt(keychain_info_text), 12, content);
    keychain_info_->setObjectName(QStringLiteral("keychainInfo"));
    show_style(keychain_info_, 12, view_colors::grey);
    add_items(column, {
                          heading(QStringLiteral("Appearance"), 16, content),
                          labelled_row(QStringLiteral("Highlight Theme:"), theme_, content),
                          rule(content),
                          heading(QStringLiteral("Security"), 16, content),
                          keychain_info_,
                          left(clear_keychain_),
                          rule(content),
                          left(reset_),
                          stretch(),
                      });
}

// Runs last in the constructor, when the controls exist. The page is the context object of these
// connections, so Qt drops them when it is destroyed and no handler runs on a dead page.
void SettingsPage::connect_controls() {
    // Listens to textEdited, which Qt emits for the user's edits but not for setText(), so text
    // set by the program does not come back as an edit. The message maker is copied into the
    // handler, since this local helper is gone by the time the user types.
    auto on_edit = [this](QLineEdit* input, auto make_message) {
        connect(input, &QLineEdit::textEdited, this,
                [this, make_message](const QString& text) { send_(make_message(from_qt(text))); });
    };
    // Fields that hold numbers send their raw text too: nothing is parsed here, so a half-typed or
    // empty value reaches the receiver as it stands.
    on_edit(timeout_, [](std::string text) { return SettingsMessage(settings_msg::TimeoutChanged{std::move(text)}); });
    on_edit(max_redirects_,
            [](std::string text) { return SettingsMessage(settings_msg::MaxRedirectsChanged{std::move(text)}); });
    on_edit(retries_,
            [](std::string text) { return SettingsMessage(settings_msg::MaxRetriesChanged{std::move(text)}); });
    on_edit(backoff_, [](std::string text) { return SettingsMessage(settings_msg::BackoffChanged{std::move(text)}); });
    on_edit(proxy_url_,
            [](std::string text) { return SettingsMessage(settings_msg::ProxyUrlChanged{std::move(text)}); });
    on_edit(proxy_username_,
            [](std::string text) { return SettingsMessage(settings_msg::ProxyUsernameChanged{std::move(text)}); });
    on_edit(proxy_password_,
            [](std::string text) { return SettingsMessage(settings_msg::ProxyPasswordChanged{std::move(text)}); });
    on_edit(ca_cert_,
            [](std::string text) { return SettingsMessage(settings_msg::CaCertPathChanged{std::move(text)}); });
    on_edit(client_cert_,
            [](std::string text) { return SettingsMessage(settings_msg::ClientCertPathChanged{std::move(text)}); });
    on_edit(client_key_,
            [](std::string text) { return SettingsMessage(settings_msg::ClientKeyPathChanged{std::move(text)}); });
    // The payload is read at the moment of the click, through the page, so it is the one the
    // latest render() stored. Two clicks with no render between them send the same value twice,
    // not on and then off.
    connect(follow_redirects_, &QPushButton::clicked, this,
            [this] { send_(settings_msg::FollowRedirectsToggled{follow_redirects_payload_}); });
    connect(verify_ssl_, &QPushButton::clicked, this,
            [this] { send_(settings_msg::VerifySslToggled{verify_ssl_payload_}); });
    connect(clear_keychain_, &QPushButton::clicked, this, [this] { actions_.clear_keychain(); });
    connect(reset_, &QPushButton::clicked, this, [this] { send_(settings_msg::ResetSettings{}); });
}

// Writes the whole state into the existing widgets, so it may be called as often as the state
// changes. Until the first call both toggle payloads are false and the fields are empty.
void SettingsPage::render(const RequestConfig& config, HighlightTheme theme, bool keyring_missing) {
    const SettingsModel model = settings_model(config, theme, keyring_missing);
    show_text(keychain_info_, to_qt(model.keychain_info));
    // Without a keyring the line is a warning.
    show_style(keychain_info_, 12, keyring_missing ? view_colors::amber : view_colors::grey);
    show_text(timeout_, to_qt(model.timeout));
    show_text(follow_redirects_, to_qt(model.follow_redirects_label));
    // A toggle that is on looks selected (the payload is what a press asks for: the opposite).
    show_button_style(follow_redirects_, selected_or(!model.follow_redirects_payload, default_button_style()));
    // Stored for the click handler, so that a press asks for the opposite of what the button now
    // shows.
    follow_redirects_payload_ = model.follow_redirects_payload;
    show_text(max_redirects_, to_qt(model.max_redirects));
    show_text(retries_, to_qt(model.retries));
    show_text(backoff_, to_qt(model.backoff));
    show_text(proxy_url_, to_qt(model.proxy_url));
    show_text(proxy_username_, to_qt(model.proxy_username));
    show_text(proxy_password_, to_qt(model.proxy_password));
    show_text(verify_ssl_, to_qt(model.verify_ssl_label));
    // With verification on, the payload is false, so its negation is true and the button gets the
    // selected style; with it off, the payload is true and the default style is used.
    show_button_style(verify_ssl_, selected_or(!model.verify_ssl_payload, default_button_style()));
    verify_ssl_payload_ = model.verify_ssl_payload;
    show_visible(insecure_warning_, model.insecure_warning);
    show_text(ca_cert_, to_qt(model.ca_cert_path));
    show_text(client_cert_, to_qt(model.client_cert_path));
    show_text(client_key_, to_qt(model.client_key_path));
    show_choice(theme_, all_highlight_themes, model.theme);
}

}  // namespace brimlet::gui
