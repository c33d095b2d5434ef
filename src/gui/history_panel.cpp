/*
 * Draws the request history as a list of two-line rows below a search, method filters and a
 * details box, and turns clicks and keys into history messages. The panel changes no history
 * itself: input goes out through send_, and the resulting state comes back in through render. One
 * geometry function places a row's parts for painting, mouse, tooltips and keyboard, so what is
 * drawn and what answers stay in step. The focused part is a single number in the delegate, set by
 * both mouse and keys. The line between details and list is placed by measurement until the user
 * moves it.
 */
#include "gui/history_panel.hpp"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

#include "gui/flow_layout.hpp"
#include "gui/kit/confirm_guard.hpp"
#include "gui/kit/focus_ring.hpp"
#include "gui/kit/glyphs.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/split_line.hpp"
#include "gui/kit/styles.hpp"
#include "gui/kit/tab_chain.hpp"
#include "ui/message.hpp"

namespace brimlet::gui {

namespace {

// The paddings go into the geometry, the size hint and the text lines alike, so a change here
// moves all three together.
constexpr int row_padding_v = 5;
constexpr int row_padding_h = 10;
constexpr int row_spacing = 4;
constexpr int content_spacing = 8;
// The scrolling areas of the details: the headers' and the body's.
constexpr int details_headers_height = 120;
// With both areas at a fixed height, the height that place_split measures does not grow with the
// length of a stored response.
constexpr int details_body_height = 200;

// The font comes in by value, so the caller's stays as it was. Setting a pixel size replaces a
// point size, which keeps text in the same unit as the paddings around it.
QFont sized(QFont font, int pixel_size) {
    font.setPixelSize(pixel_size);
    return font;
}

int text_width(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

// A glyph button's width: the glyph and the side paddings.
int glyph_button_width(int glyph_size) { return glyph_size + 2 * row_padding_h; }

// Draws the bevel alone, without a label, since the callers put their own text or glyph over it.
// The state is fixed to enabled and raised, so a row's button looks the same under the mouse or
// while pressed. An option without a widget falls back to the application's style.
void draw_button(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) {
    QStyleOptionButton button;
    button.rect = rect;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.palette = option.palette;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, widget);
}

// Without a colour the text takes the palette's button text colour. Vertical centring is added to
// whatever alignment is passed, so a caller giving only AlignLeft still gets text in the middle of
// its line.
void draw_text(QPainter* painter, const QRect& rect, const QFont& font, const QString& text,
               std::optional<QColor> color, const QPalette& palette, Qt::Alignment align = Qt::AlignCenter) {
    painter->setFont(font);
    painter->setPen(color ? *color : palette.color(QPalette::ButtonText));
    painter->drawText(rect, static_cast<int>(align | Qt::AlignVCenter), text);
}

QFont glyph(int size) { return glyph_font(size); }

}  // namespace

// Hands out the row's width from the right edge inwards, so the buttons keep their full width and
// the open button gets what remains. For a row 300 wide at x 0 with no question, the x takes 268
// to 299, the eye 232 to 263, and the open button is 228 wide.
HistoryRowGeometry history_row_geometry(const QRect& row, const HistoryRowModel& model, const QFont& font) {
    HistoryRowGeometry geometry;
    // QRect::right() is the last pixel inside the rectangle, so one more gives the edge that
    // widths can be subtracted from.
    int right = row.right() + 1;
    // Each call moves the right edge, so the order of the calls below is the order of the parts
    // from right to left.
    auto take = [&](int width) {
        QRect rect(right - width, row.top(), width, row.height());
        right -= width + row_spacing;
        return rect;
    };
    // The question needs three places where the single x had one: cancel at the edge, then "Yes",
    // then the bare "Del?" text, which has no button paddings. The open button shrinks by the
    // difference.
    if (model.confirming_delete) {
        geometry.cancel_delete = take(glyph_button_width(10));
        geometry.confirm_delete = take(text_width(sized(font, 10), QStringLiteral("Yes")) + 2 * row_padding_h);
        geometry.ask_delete = take(text_width(sized(font, 10), QStringLiteral("Del?")));
    } else {
        geometry.ask_delete = take(glyph_button_width(12));
    }
    geometry.details = take(glyph_button_width(12));
    // In a row narrower than its buttons the remainder is negative; it is held at zero so that the
    // rectangle stays empty instead of turning inside out.
    geometry.open = QRect(row.left(), row.top(), std::max(0, right - row.left()), row.height());
    return geometry;
}

// A part's position in this list is its number for the keyboard: 0 open, 1 details, 2 the delete
// button or "Yes", 3 cancel, which exists only during the question. list_key, press_part and the
// focus ring count on this order. The "Del?" text is not a part, so a click on it sends nothing.
std::vector<HistoryRowPart> history_row_parts(const QRect& row, const HistoryRowModel& model, const QFont& font) {
    const HistoryRowGeometry geometry = history_row_geometry(row, model, font);
    std::vector<HistoryRowPart> parts;
    parts.push_back({geometry.open, history_msg::OpenHistoryEntry{model.id}, to_qt(model.full_url)});
    parts.push_back({geometry.details, history_msg::ShowHistoryDetails{model.id}, QStringLiteral("Show Details")});
    if (model.confirming_delete) {
        parts.push_back({geometry.confirm_delete, history_msg::ConfirmDeleteHistoryEntry{model.id}, QStringLiteral("Delete")});
        parts.push_back({geometry.cancel_delete, history_msg::CancelDeleteHistoryEntry{}, QStringLiteral("Keep")});
    } else {
        parts.push_back({geometry.ask_delete, history_msg::AskDeleteHistoryEntry{model.id}, QStringLiteral("Delete")});
    }
    return parts;
}

// Resets the model only when the ids differ; otherwise it announces just the rows that changed. A
// reset makes the view drop its current index, so avoiding it keeps the keyboard's place while,
// for example, a delete question opens in a row.
void HistoryRowsModel::show_rows(std::vector<HistoryRowModel> rows) {
    if (!same_ids(rows_, rows)) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    // The new rows' positions index rows_ directly, so this loop needs both lists to have the same
    // length and order.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows_[i] == rows[i]) continue;
        rows_[i] = std::move(rows[i]);
        const QModelIndex changed = index(static_cast<int>(i));
        Q_EMIT dataChanged(changed, changed);
    }
}

// Returns null for a position outside the list, including the -1 of an invalid index. The pointer
// leads into rows_ and must not be kept across show_rows, which may replace the storage.
const HistoryRowModel* HistoryRowsModel::row_at(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

// The list is flat, so a valid parent, which would be a row, has no children.
int HistoryRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant HistoryRowsModel::data(const QModelIndex& index, int role) const {
    const HistoryRowModel* row = row_at(index.row());
    if (!row) return {};
    // The delegate paints from row_at and does not read this text; it serves those who ask the
    // model itself, such as accessibility tools, and reads like "GET" followed by the URL.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return to_qt(row->method) + QLatin1Char(' ') + to_qt(row->url);
    }
    return {};
}

// Both rows and confirm are used without a null check in the handlers below, so they must be set
// and must stay alive as long as a view uses this delegate.
HistoryRowDelegate::HistoryRowDelegate(Emit send, const HistoryRowsModel* rows, ConfirmGuard* confirm,
                                       QObject* parent)
    : QStyledItemDelegate(parent), send_(std::move(send)), rows_(rows), confirm_(confirm) {}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Two lines of text (see history_row_texts) within the button's padding. As wide as the list, however narrow:
    // the URL gives up room, never the eye and the x, and the list never scrolls sideways.
    const int text = QFontMetrics(sized(option.font, 12)).height();
    // The first 2 is the gap between the lines, the last 2 the pixel that paint leaves free above
    // and below. With a font height of 15 this gives 30 + 2 + 10 + 2 = 44.
    return {0, 2 * text + 2 + 2 * row_padding_v + 2};
}

// Lays out the texts of the open button without drawing them. The method, status and duration are
// placed whether or not they fit; the URL is cut to the room left, and the badges and the time are
// left out when they would not fit whole.
std::vector<HistoryRowText> history_row_texts(const QRect& open, const HistoryRowModel& model, const QFont& font) {
    const QRect content = open.adjusted(row_padding_h, row_padding_v, -row_padding_h, -row_padding_v);
    const QFont text_font = sized(font, 12);
    const QFont small_font = sized(font, 10);
    const int line_height = QFontMetrics(text_font).height();
    // The method and the URL on the first line; the outcome (status, duration), the badges and the time on the
    // second, so that in a narrow panel the URL keeps the width of the row.
    const QRect first(content.left(), content.top(), content.width(), line_height);
    // Measured up from the bottom of the content, so spare height falls between the two lines. In
    // a row of 44, the content is 32 high and the second line starts 17 below its top, 2 below the
    // end of the first.
    const QRect second(content.left(), content.bottom() + 1 - line_height, content.width(), line_height);

    std::vector<HistoryRowText> texts;
    // Adds one text at x and moves x past it with the regular spacing. An empty text has no width
    // but still moves x by the spacing, so a missing status leaves a gap of 8 before the duration.
    auto put = [&](const QRect& line, int& x, const QString& text, const QFont& text_font_, int width,
                   std::optional<ViewColor> color) {
        texts.push_back({QRect(x, line.top(), std::max(0, width), line.height()), text, text_font_, color});
        x += std::max(0, width) + content_spacing;
    };

    int x = first.left();
    const QString method = to_qt(model.method);
    put(first, x, method, text_font, text_width(text_font, method), model.method_color);
    // What the method and its spacing leave for the URL: with 200 of content and a method 30 wide,
    // 162. A method wider than the line leaves zero, not a negative width.
    const int room = std::max(0, first.right() + 1 - x);
    // The row's URL text where it fits; where not, the whole URL cut in the middle, so that the end of the path,
    // which tells apart the rows of one server, stays in view.
    const QFontMetrics metrics(text_font);
    const QString url = metrics.horizontalAdvance(to_qt(model.url)) <= room
                            ? to_qt(model.url)
                            : metrics.elidedText(to_qt(model.full_url), Qt::ElideMiddle, room);
    put(first, x, url, text_font, std::min(room, text_width(text_font, url)), std::nullopt);

    x = second.left();
    const QString status = to_qt(model.status);
    const QString duration = to_qt(model.duration);
    put(second, x, status, text_font, text_width(text_font, status), model.status_color);
    put(second, x, duration, text_font, text_width(text_font, duration), view_colors::grey);
    // The badges and the time follow while they fit whole.
    int badges_width = 0;
    // Each badge is counted with a gap after it, so the check takes the last gap off again. Badges
    // of 20 and 30 sum to 58 and need 54. They are shown all together or not at all.
    for (const auto& badge : model.badges) badges_width += text_width(small_font, to_qt(badge.text)) + row_spacing;
    if (!model.badges.empty() && x + badges_width - row_spacing <= second.right() + 1) {
        for (const auto& badge : model.badges) {
            const QString text = to_qt(badge.text);
            put(second, x, text, small_font, text_width(small_font, text), badge.color);
            // put has moved x by the regular spacing of 8; taking back 4 leaves the tighter gap
            // between badges. After the last one the 4 are added again, so the time stands at the
            // regular distance.
            x -= content_spacing - row_spacing;
        }
        x += content_spacing - row_spacing;
    }
    const QString time = to_qt(model.time);
    if (!time.isEmpty() && x + text_width(small_font, time) <= second.right() + 1) {
        put(second, x, time, small_font, text_width(small_font, time), history_time_grey);
    }
    return texts;
}

// Paints a whole row from the shared geometry, with no child widgets. A row that is no longer in
// the model is left blank. The painter's font, pen and clip are changed on the way, hence the save
// and restore around the work.
void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const HistoryRowModel* row = rows_->row_at(index.row());
    if (!row) return;
    painter->save();
    // The same inset of one pixel is used in editorEvent, helpEvent and press_part; changing it
    // only here would let the drawn buttons drift from the areas that answer the mouse.
    const QRect rect = option.rect.adjusted(0, 1, 0, -1);
    const HistoryRowGeometry geometry = history_row_geometry(rect, *row, option.font);
    const QPalette& palette = option.palette;
    const QColor button_face = palette.color(QPalette::Button);

    draw_button(painter, option, geometry.open);
    // Holds the texts within the button's side paddings, since those placed without a width check
    // could otherwise run over the eye in a narrow row. The clip has to be off again before the
    // eye's button is drawn.
    painter->setClipRect(geometry.open.adjusted(row_padding_h, 0, -row_padding_h, 0));
    for (const HistoryRowText& text : history_row_texts(geometry.open, *row, option.font)) {
        draw_text(painter, text.rect, text.font, text.text,
                  text.color ? std::optional<QColor>(readable_color(*text.color, button_face, text.font.pixelSize()))
                             : std::nullopt,
                  palette, Qt::AlignLeft);
    }
    painter->setClipping(false);

    draw_button(painter, option, geometry.details);
    draw_text(painter, geometry.details, glyph(12), glyph_text("eye"), std::nullopt, palette);
    if (row->confirming_delete) {
        // This text has no bevel under it, so its colour is chosen against the window's colour,
        // not the button's.
        draw_text(painter, geometry.ask_delete, sized(option.font, 10), QStringLiteral("Del?"),
                  readable_color(history_warning_red, palette.color(QPalette::Window), 10), palette);
        draw_button(painter, option, geometry.confirm_delete);
        draw_text(painter, geometry.confirm_delete, sized(option.font, 10), QStringLiteral("Yes"), std::nullopt, palette);
        draw_button(painter, option, geometry.cancel_delete);
        draw_text(painter, geometry.cancel_delete, glyph(10), glyph_text("x"), std::nullopt, palette);
    } else {
        draw_button(painter, option, geometry.ask_delete);
        draw_text(painter, geometry.ask_delete, glyph(12), glyph_text("x"), std::nullopt, palette);
    }
    if (option.state & QStyle::State_HasFocus) {
        const std::vector<HistoryRowPart> parts = history_row_parts(rect, *row, option.font);
        // focused_part_ is kept across rows and states, so it can be past the end here: 3, left
        // from a cancel button, becomes 2 in a row without a question.
        const int part = std::clamp(focused_part_, 0, static_cast<int>(parts.size()) - 1);
        draw_focus_ring(painter, parts[static_cast<std::size_t>(part)].rect, palette);
    }
    painter->restore();
}

bool HistoryRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // The second press of a double-click arrives as MouseButtonDblClick, so both kinds must be
    // reported for the guard to know of it. Returning false lets the list go on with its own
    // handling of the press.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        confirm_->pressed();
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const HistoryRowModel* row = rows_->row_at(index.row());
    if (!row) return false;
    // The position and option.rect are both in the viewport's coordinates, so they can be compared
    // without mapping.
    const QPoint at = mouse->position().toPoint();
    const std::vector<HistoryRowPart> parts = history_row_parts(option.rect.adjusted(0, 1, 0, -1), *row, option.font);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].rect.contains(at)) continue;
        // The second click of the double-click that asked is no answer.
        if (std::holds_alternative<history_msg::ConfirmDeleteHistoryEntry>(parts[i].message) && !confirm_->press_answered()) {
            return true;
        }
        // The keyboard goes on from the part clicked.
        focused_part_ = static_cast<int>(i);
        // The message comes from the local list of parts, not from the row, because handling it
        // may replace the rows that the row pointer leads into.
        send_(message::History{parts[i].message});
        return true;
    }
    return false;
}

// Shows the tooltip of the part under the mouse instead of one for the whole row. Passing the
// part's rectangle makes the tip go away as soon as the mouse leaves that part, so the next part
// can show its own.
bool HistoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    const HistoryRowModel* row = rows_->row_at(index.row());
    if (event->type() != QEvent::ToolTip || row == nullptr) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    for (const HistoryRowPart& part : history_row_parts(option.rect.adjusted(0, 1, 0, -1), *row, option.font)) {
        if (!part.rect.contains(event->pos())) continue;
        QToolTip::showText(event->globalPos(), part.tooltip, view->viewport(), part.rect);
        return true;
    }
    // Reached in the gaps between parts and over "Del?". The tip is hidden here and the event
    // counted as handled, so the base class does not put up a tip of its own.
    QToolTip::hideText();
    event->ignore();
    return true;
}

// Members are initialised in the order the class declares them, whatever the order written here.
// Several use earlier ones as parents or arguments: filters_ must be declared before count_,
// details_ and details_response_ before their texts, and rows_ and row_delete_guard_ before
// delegate_. The delegate's callback reads list_ only when it is called.
HistoryPanelView::HistoryPanelView(Emit send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      clear_(new GlyphButton("trash", QStringLiteral(" Clear"), 14, 16, this)),
      confirm_clear_(new QWidget(this)),
      export_(new GlyphButton("download", QStringLiteral(" Export"), 14, 16, this)),
      search_(new QLineEdit(this)),
      empty_text_(make_label(QStringLiteral("No request history yet."), 14, this)),
      filters_(new QWidget(this)),
      count_(make_label(QString(), 10, filters_)),
      details_rule_(make_rule(Qt::Horizontal, 1, this)),
      details_area_(new QScrollArea(this)),
      details_(new QWidget(this)),
      details_title_(make_label(QStringLiteral("Response Details"), 14, details_)),
      details_summary_(make_label(QString(), 12, details_)),
      details_response_(new QWidget(details_)),
      details_headers_label_(make_label(QStringLiteral("Headers"), 12, details_response_)),
      details_headers_area_(new QScrollArea(details_response_)),
      details_headers_(new QLabel(details_headers_area_)),
      details_body_label_(make_label(QString(), 12, details_response_)),
      details_body_(new QPlainTextEdit(details_response_)),
      no_results_(make_label(QString(), 13, this)),
      list_(new QListView(this)),
      body_(make_split_line(Qt::Vertical, 9, this)),
      rows_(new HistoryRowsModel(this)),
      row_delete_guard_(new ConfirmGuard(QStringLiteral("historyRowDeleteGuard"), this)),
      // A row clicked with the keyboard in the list leaves it there.
      delegate_(new HistoryRowDelegate(
          [this](Message message) { keeping_keyboard(list_, [&] { send_(std::move(message)); }); }, rows_,
          row_delete_guard_, this)) {
    setObjectName(QStringLiteral("historyPanel"));
    clear_->setObjectName(QStringLiteral("historyClearButton"));
    confirm_clear_->setObjectName(QStringLiteral("historyConfirmClear"));
    export_->setObjectName(QStringLiteral("historyExportButton"));
    search_->setObjectName(QStringLiteral("historySearch"));
    empty_text_->setObjectName(QStringLiteral("historyEmptyText"));
    count_->setObjectName(QStringLiteral("historyCount"));
    details_->setObjectName(QStringLiteral("historyDetails"));
    details_summary_->setObjectName(QStringLiteral("historyDetailsSummary"));
    details_body_label_->setObjectName(QStringLiteral("historyDetailsBodyLabel"));
    details_body_->setObjectName(QStringLiteral("historyDetailsBody"));
    details_body_->setAccessibleName(QStringLiteral("Response Body"));
    details_headers_->setObjectName(QStringLiteral("historyDetailsHeaders"));
    details_headers_area_->setObjectName(QStringLiteral("historyDetailsHeadersArea"));
    details_area_->setObjectName(QStringLiteral("historyDetailsArea"));
    no_results_->setObjectName(QStringLiteral("historyNoResults"));
    list_->setObjectName(QStringLiteral("historyList"));

    QWidget* header_box = build_header();
    search_->setPlaceholderText(QStringLiteral("Search by URL, method, body..."));
    search_->setTextMargins(5, 5, 5, 5);
    build_filters();
    build_details();
    // The details and the list share the rest of the panel; the user moves the line between them.
    body_->setObjectName(QStringLiteral("historyBody"));
    // The details go in first and so are the upper pane; place_split gives its sizes in this
    // order.
    body_->addWidget(details_area_);
    body_->addWidget(build_list());
    body_->setStretchFactor(0, 1);
    body_->setStretchFactor(1, 1);
    // The signal comes from dragging the handle, not from setSizes, so placing the line by code
    // does not count as a move. Nothing here clears the flag again, so one drag ends the automatic
    // placing for the life of the panel.
    connect(body_, &QSplitter::splitterMoved, this, [this] { split_moved_ = true; });
    column(this, gap::regular, {header_box, search_, empty_text_, filters_, details_rule_, {body_, 1}}, margin::page);

    connect(clear_, &QPushButton::clicked, this, [this] { send_history(history_msg::AskClearHistory{}); });
    connect(export_, &QPushButton::clicked, this, [this] { send_history(history_msg::ExportHistory{}); });
    // textEdited reports only what the user changes. With textChanged, the text that render puts
    // into the field would go out again as a new search.
    connect(search_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_history(history_msg::HistorySearchChanged{from_qt(text)}); });
    // Escape empties the search, as in the sidebar's input.
    search_->installEventFilter(this);
}

// A narrow panel continues the header on a second line rather than laying its buttons over the title.
QWidget* HistoryPanelView::build_header() {
    auto* header_box = new QWidget(this);
    auto* header = new FlowLayout(header_box, gap::loose);
    header->addWidget(make_label(QStringLiteral("History"), 16, header_box));
    // This button and the question added below share the header; render shows exactly one of them
    // at a time.
    header->addWidget(clear_);
    auto* clear_question = make_label(QStringLiteral("Clear all?"), 12, confirm_clear_);
    show_style(clear_question, 12, history_warning_red);
    auto* clear_yes = new QPushButton(QStringLiteral("Yes"), confirm_clear_);
    clear_yes->setObjectName(QStringLiteral("historyConfirmClearButton"));
    clear_yes->setFont(sized(clear_yes->font(), 11));
    clear_yes->setStyleSheet(default_button_style());
    (new ConfirmGuard(QStringLiteral("historyClearGuard"), this))->guard(clear_yes);
    auto* clear_cancel = glyph_button("x", 10, confirm_clear_);
    clear_cancel->setToolTip(QStringLiteral("Cancel"));
    clear_cancel->setObjectName(QStringLiteral("historyCancelClearButton"));
    row(confirm_clear_, gap::tight, {clear_question, clear_yes, clear_cancel});
    header->addWidget(confirm_clear_);
    header->addWidget(export_);
    connect(clear_yes, &QPushButton::clicked, this, [this] { send_history(history_msg::ConfirmClearHistory{}); });
    connect(clear_cancel, &QPushButton::clicked, this, [this] { send_history(history_msg::CancelClearHistory{}); });
    return header_box;
}

// The method chips, which wrap in a narrow panel instead of widening it past the window's side, and the count.
void HistoryPanelView::build_filters() {
    auto* filter_box = new QWidget(filters_);
    auto* filter_row = new FlowLayout(filter_box, gap::tight);
    filter_row->addWidget(make_label(QStringLiteral("Filter:"), 11, filter_box));
    for (std::size_t i = 0; i < history_filter_methods.size(); ++i) {
        const QString label = to_qt(history_filter_methods[i]);
        auto* button = new QPushButton(label, filter_box);
        button->setObjectName(QStringLiteral("historyFilter") + label);
        button->setFont(sized(button->font(), 10));
        button->setStyleSheet(default_button_style());
        // Each button's handler owns a copy of its method name, so it does not depend on the loop
        // variable after the loop has ended.
        connect(button, &QPushButton::clicked, this, [this, method = std::string(history_filter_methods[i])] {
            send_history(history_msg::HistoryMethodFilter{method});
        });
        filter_row->addWidget(button);
        filter_buttons_[i] = button;
    }
    show_style(count_, 10, history_count_grey);
    column(filters_, gap::hairline, {filter_box, count_});
}

// The details box: its line and its box in the secondary box style.
void HistoryPanelView::build_details() {
    details_rule_->setStyleSheet(secondary_box_style(QStringLiteral("QWidget")));
    details_->setAttribute(Qt::WA_StyledBackground);
    // The style is asked for by the object name, which the constructor sets before calling this
    // method; the name and this selector must change together.
    details_->setStyleSheet(secondary_box_style(QStringLiteral("#historyDetails")));
    // In a narrow panel the summary and "Close" go on to a second line instead of cutting the title.
    auto* details_header_box = new QWidget(details_);
    auto* details_header = new FlowLayout(details_header_box, gap::regular);
    details_title_->setParent(details_header_box);
    details_summary_->setParent(details_header_box);
    details_header->addWidget(details_title_);
    details_header->addWidget(details_summary_);
    auto* details_close = new QPushButton(QStringLiteral("Close"), details_header_box);
    details_close->setObjectName(QStringLiteral("historyDetailsClose"));
    details_close->setFont(sized(details_close->font(), 11));
    details_close->setStyleSheet(default_button_style());
    details_header->addWidget(details_close);
    show_style(details_headers_label_, 12, history_label_grey, TextBackground{QPalette::Button, std::nullopt});
    // fill_details builds the headers as HTML, so any name or value put in here has to be escaped
    // first.
    details_headers_->setTextFormat(Qt::RichText);
    details_headers_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_headers_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details_headers_area_->setWidget(details_headers_);
    details_headers_area_->setWidgetResizable(true);
    details_headers_area_->setFrameShape(QFrame::NoFrame);
    details_headers_area_->setFixedHeight(details_headers_height);
    // The texts sit on the box's own colour.
    details_headers_area_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    details_body_->setReadOnly(true);
    details_body_->setFrameShape(QFrame::NoFrame);
    details_body_->setFixedHeight(details_body_height);
    details_body_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: palette(button-text); }"));
    details_headers_->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: palette(button-text); }"));
    details_body_->setFont(sized(details_body_->font(), 11));
    column(details_response_, gap::close,
           {details_headers_label_, details_headers_area_, details_body_label_, details_body_});
    column(details_, gap::close, {details_header_box, {details_response_, 1}}, margin::page);
    // The scroll area takes over details_ as its own child. Its layout must be in place by now,
    // since a widget that gets its layout only after setWidget would not show.
    details_area_->setWidget(details_);
    details_area_->setWidgetResizable(true);
    details_area_->setFrameShape(QFrame::NoFrame);
    // A narrow panel is met by wrapping the header onto more lines, which place_split measures,
    // rather than by scrolling the whole box sideways.
    details_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_area_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    connect(details_close, &QPushButton::clicked, this, [this] { send_history(history_msg::CloseHistoryDetails{}); });
}

QWidget* HistoryPanelView::build_list() {
    auto* list_box = new QWidget(body_);
    show_style(no_results_, 13, history_count_grey);
    no_results_->setParent(list_box);
    list_->setModel(rows_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    // Only the current index marks the place in the list. A row is opened through its message, so
    // a selection would have no meaning here.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // The list takes the keyboard in its turn; the current row's part is ringed by the rows themselves.
    list_->setFocusPolicy(Qt::StrongFocus);
    list_->setProperty(own_focus_mark_property, true);
    list_->installEventFilter(this);
    // One size hint then stands for all rows, which spares the list measuring each of them. This
    // holds because sizeHint ignores the index; rows of different heights would need it turned
    // off.
    list_->setUniformItemSizes(true);
    list_->setSpacing(1);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->viewport()->setAutoFillBackground(false);
    list_->setParent(list_box);
    column(list_box, gap::regular, {no_results_, {list_, 1}, stretch(0)});
    return list_box;
}

// Wraps a history message for the application's common channel. The delegate does the same
// wrapping itself, with its own callback that looks after the keyboard.
void HistoryPanelView::send_history(HistoryMessage message) { send_(message::History{std::move(message)}); }

// Brings all widgets to the given state and may be called any number of times with the same one.
// The delete guard, the details and the rows are each compared with what was shown before, so a
// repeated state does not start them over.
void HistoryPanelView::render(const HistoryPanel& panel) {
    const HistoryPanelModel model = history_panel_model(panel);
    // Tells the guard only when the question moves to another row. Going from none to entry 7
    // calls asked once, further renders with 7 do not, and going back to none is only recorded.
    if (panel.deleting_entry != asked_row_) {
        asked_row_ = panel.deleting_entry;
        if (asked_row_) row_delete_guard_->asked();
    }
    show_visible(clear_, !model.confirm_clear);
    show_visible(confirm_clear_, model.confirm_clear);
    clear_->setEnabled(model.actions_enabled);
    export_->setEnabled(model.actions_enabled);
    show_text(search_, to_qt(model.search_query));
    show_visible(empty_text_, model.empty);
    show_visible(filters_, !model.empty);
    // Buttons and filters are matched by position, so the model must list the methods in the order
    // of history_filter_methods. The shorter of the two ends the loop.
    for (std::size_t i = 0; i < model.filters.size() && i < filter_buttons_.size(); ++i) {
        show_button_style(filter_buttons_[i], selected_or(model.filters[i].selected, default_button_style()));
    }
    show_text(count_, to_qt(model.count));
    render_details(model.empty ? std::nullopt : model.details);
    show_visible(no_results_, model.no_results.has_value());
    if (model.no_results) show_text(no_results_, to_qt(*model.no_results));
    show_visible(list_, !model.empty);
    // A new list (after a deletion, a search) keeps the keyboard's place by position.
    const int current = list_->currentIndex().row();
    rows_->show_rows(model.rows);
    if (rows_->rowCount() > 0 && !list_->currentIndex().isValid() && current >= 0) {
        // With the last of five rows current and one deleted, 4 is limited to 3, the new last row.
        // If the ids did not change there was no reset, the index is still valid and this step is
        // skipped.
        list_->setCurrentIndex(rows_->index(std::min(current, rows_->rowCount() - 1)));
    }
    list_->viewport()->update();
}

// Sees the events of the search field and the list before they do. Returning true keeps the event
// from them; everything not handled here goes on as usual.
bool HistoryPanelView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The field is not emptied here: the empty search goes out as a message and render then
        // clears the text. With the field already empty, Escape is passed on for others to use.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !search_->text().isEmpty()) {
            send_history(history_msg::HistorySearchChanged{});
            return true;
        }
    }
    if (watched == list_ && event->type() == QEvent::KeyPress && list_key(static_cast<QKeyEvent*>(event))) return true;
    // Coming into the list with no current row picks the first, since list_key does nothing
    // without one. The event itself still goes on to the list.
    if (watched == list_ && event->type() == QEvent::FocusIn && !list_->currentIndex().isValid() &&
        rows_->rowCount() > 0) {
        list_->setCurrentIndex(rows_->index(0));
    }
    return QWidget::eventFilter(watched, event);
}

// Left and Right move between the parts of the current row, and Enter or Space presses one. Up and
// Down are not taken, so the list moves between rows while the focused part keeps its number. With
// Ctrl or Alt held, every key is left alone.
bool HistoryPanelView::list_key(QKeyEvent* event) {
    const int row = list_->currentIndex().row();
    const HistoryRowModel* model = rows_->row_at(row);
    if (model == nullptr || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // These counts must match what history_row_parts returns for the two states of a row.
    const int parts = model->confirming_delete ? 4 : 3;
    const int part = std::clamp(delegate_->focused_part(), 0, parts - 1);
    const auto focus_part = [this](int to) {
        delegate_->set_focused_part(to);
        list_->viewport()->update();
    };
    switch (event->key()) {
        case Qt::Key_Left: focus_part(std::max(0, part - 1)); return true;
        case Qt::Key_Right: focus_part(std::min(parts - 1, part + 1)); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: press_part(row, part); return true;
        case Qt::Key_Delete:
            // Part 2 asks; once asked it is "Yes", so Delete again (or Enter) confirms.
            press_part(row, 2);
            return true;
        case Qt::Key_Escape:
            // Without an open question Escape is not used up, so it can still reach whoever
            // handles it further out.
            if (!model->confirming_delete) return false;
            press_part(row, 3);
            return true;
        default: return false;
    }
}

// Sends the same message as a click on that part, since both take it from history_row_parts.
// Opening the details keeps the keyboard on the eye; opening the entry, "Yes" and cancel put it
// back on part 0. A part number that the row does not have is ignored.
void HistoryPanelView::press_part(int row, int part) {
    const HistoryRowModel* model = rows_->row_at(row);
    if (model == nullptr) return;
    const std::vector<HistoryRowPart> parts =
        history_row_parts(list_->visualRect(rows_->index(row)).adjusted(0, 1, 0, -1), *model, list_->font());
    if (part < 0 || part >= static_cast<int>(parts.size())) return;
    // A copy, because sending may lead to a render that replaces the rows. The focused part is
    // likewise set before sending, so a repaint caused by the message already rings the right one.
    const HistoryMessage message = parts[static_cast<std::size_t>(part)].message;
    // Where the keyboard goes next: on "Yes" once the question shows, back to the row once it is answered.
    const bool asking = std::holds_alternative<history_msg::AskDeleteHistoryEntry>(message);
    delegate_->set_focused_part(asking ? 2 : std::holds_alternative<history_msg::ShowHistoryDetails>(message) ? part : 0);
    keeping_keyboard(list_, [&] { send_history(message); });
}

// Shows, hides and fills the details box. An unchanged state is not filled again, because setting
// the body's text anew would lose the user's selection and scroll position. Closing clears
// shown_details_, so opening the same details later fills them afresh.
void HistoryPanelView::render_details(const std::optional<HistoryDetailsModel>& details) {
    show_visible(details_rule_, details.has_value());
    // Must be read before the visibility is set on the next line. isHidden tells the area's own
    // state even while the panel around it is not on screen.
    const bool opening = details.has_value() && details_area_->isHidden();
    show_visible(details_area_, details.has_value());
    const bool changed = details != shown_details_;
    if (changed) {
        shown_details_ = details;
        if (details) fill_details(*details);
    }
    // Comes after the filling, as the height needed depends on which parts fill_details has shown.
    if ((opening || changed) && details && !split_moved_) place_split();
}

// The details take the height they need, the headers' 120 and the body's 200 with them, as long as a row of the list
// stays in view below them; in a lower panel the list keeps that row and the details scroll as a whole.
void HistoryPanelView::place_split() {
    // The splitter's own height: its children may not have been laid out yet.
    const int room = body_->height() - body_->handleWidth();
    // Before the first layout there is no room to share; resizeEvent comes back here once the
    // panel has a size.
    if (room <= 0) return;
    QStyleOptionViewItem option;
    option.font = list_->font();
    const int row = list_->itemDelegate()->sizeHint(option, QModelIndex()).height() + 2 * list_->spacing();
    // At the width it has: a narrow panel puts the header's parts on more lines.
    const int width = details_area_->width();
    const int need = details_->hasHeightForWidth() ? details_->heightForWidth(width) : details_->sizeHint().height();
    // With a row of 46 and a need of 450, a room of 600 gives the details all 450, and a room of
    // 300 gives them 254 and the list one row. In a room of 60 only 14 would be left, so the
    // details take a third, 20, instead.
    const int details = std::max(std::min(need, room - row), std::min(need, room / 3));
    body_->setSizes({details, room - details});
}

void HistoryPanelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change the height needed as well, so the line is placed anew. Once the user
    // has moved it, the splitter shares out the change by its stretch factors.
    if (!split_moved_ && !details_area_->isHidden()) place_split();
}

void HistoryPanelView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The header names' colour is written into their text for the theme it was filled in.
    if (event->type() == QEvent::PaletteChange && shown_details_) fill_details(*shown_details_);
}

// Writes the details into the widgets for one of three kinds: a response with headers and body,
// raw text, or nothing stored. changeEvent passes shown_details_ itself by reference, so this
// method must not assign to that member while it reads the model.
void HistoryPanelView::fill_details(const HistoryDetailsModel& model) {
    const HistoryDetailsModel* details = &model;
    // The texts of the box stand on the theme's button colour.
    const TextBackground on_box{QPalette::Button, std::nullopt};
    show_style(details_title_, 14, details->title_color, on_box);
    show_text(details_summary_, to_qt(details->summary));
    const bool response = details->kind == HistoryDetailsKind::Response;
    const bool raw = details->kind == HistoryDetailsKind::Raw;
    show_visible(details_headers_label_, response && !details->headers.empty());
    show_visible(details_headers_area_, response && !details->headers.empty());
    QString headers;
    for (const auto& [name, value] : details->headers) {
        // All three values go in with one call to arg, which fills the places in a single pass;
        // with chained calls, a header holding "%3" would be taken for a place to fill. Escaping
        // makes a value such as "<b>" appear as written in the rich text label.
        headers += QStringLiteral("<div style=\"font-size: 11px;\"><span style=\"color: %1;\">%2</span> %3</div>")
                       .arg(readable_color(history_header_name, palette().color(QPalette::Button), 11).name(), to_qt(name).toHtmlEscaped(), to_qt(value).toHtmlEscaped());
    }
    // Set even when there are no headers, so the hidden label does not keep those of the previous
    // entry.
    details_headers_->setText(headers);
    if (details->kind == HistoryDetailsKind::NoResponse) {
        show_text(details_body_label_, QStringLiteral("No response data stored"));
        show_style(details_body_label_, 12, history_count_grey, on_box);
    } else {
        show_text(details_body_label_, raw ? QStringLiteral("Response data (raw):") : to_qt(details->body_label));
        show_style(details_body_label_, 12, raw ? std::nullopt : std::optional<ViewColor>(history_label_grey), on_box);
    }
    show_visible(details_body_, details->kind != HistoryDetailsKind::NoResponse);
    // A stored text is mostly one long line (compact JSON): breaking it only between words would measure the whole
    // line at every width, which takes seconds for the 200,000 characters shown.
    details_body_->setWordWrapMode(raw ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The wrap mode is set first, so that the new text is not laid out under the mode of the
    // details shown before.
    details_body_->setPlainText(to_qt(raw ? details->raw : details->body));
}

}  // namespace brimlet::gui
