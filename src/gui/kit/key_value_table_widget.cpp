/*
 * Shows a key-value table as editable lines and reports edits and clicks as messages through
 * send_, without changing the table itself. render then brings the widgets in step with the table
 * it is given: sync_lines matches lines to rows by id, and the loop after it writes each row's
 * state into its line. The handlers carry the row's id rather than its position, so they stay
 * right when lines move.
 */
#include "gui/kit/key_value_table_widget.hpp"

#include <QSignalBlocker>

#include "gui/kit/glyphs.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/line_sync.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"

namespace brimlet::gui {

KeyValueTableWidget::KeyValueTableWidget(std::function<void(KeyValueMessage)> send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      lines_layout_(column(nullptr, gap::regular)),
      add_(new QPushButton(this)) {
    // The stretch takes the spare height, which keeps the lines and the button at the top.
    column(this, gap::loose, {lines_layout_, {add_, 0, Qt::AlignLeft}, stretch()});
    add_->setObjectName(QStringLiteral("addRowButton"));
    add_->setStyleSheet(default_button_style());
    connect(add_, &QPushButton::clicked, this, [this] { send_(kv_msg::AddRow{}); });
}

// Builds the widgets of one row but leaves its texts and lock state to render, which fills them
// right after sync_lines has placed the line in the layout.
KeyValueTableWidget::Line KeyValueTableWidget::make_line(std::uint64_t id) {
    Line line;
    line.id = id;
    line.widget = new QWidget(this);
    line.widget->setObjectName(QStringLiteral("keyValueLine"));
    line.key = new QLineEdit(line.widget);
    line.key->setPlaceholderText(QStringLiteral("Key"));
    line.value = new QLineEdit(line.widget);
    // The icon font's padlocks and x, as the form tables draw theirs; the lock is a toggle, on while secret.
    line.lock = glyph_button("lock-open", 16, line.widget);
    line.lock->setCheckable(true);
    line.remove = remove_row_button(QStringLiteral("Remove Row"), line.widget);
    line.key->setObjectName(QStringLiteral("keyInput"));
    line.value->setObjectName(QStringLiteral("valueInput"));
    line.lock->setObjectName(QStringLiteral("lockButton"));
    line.remove->setObjectName(QStringLiteral("removeButton"));
    // Inner padding 5 in all: Qt's own frame and margin give 4 of it.
    for (QLineEdit* edit : {line.key, line.value}) edit->setTextMargins(1, 1, 1, 1);
    for (QPushButton* button : {line.lock, line.remove}) button->setStyleSheet(default_button_style());
    row(line.widget, gap::loose, {{line.key, 1}, {line.value, 1}, line.lock, line.remove});
    // textEdited fires for the user's typing alone, so a text set by render sends no message back.
    connect(line.key, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { send_(kv_msg::KeyChanged{id, from_qt(text)}); });
    connect(line.value, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        send_(kv_msg::ValueChanged{id, from_qt(text)});
    });
    // Qt has already flipped the checked state when clicked arrives; the next render sets it to
    // the row's own secret flag, which is what counts.
    connect(line.lock, &QPushButton::clicked, this, [this, id] { send_(kv_msg::ToggleSecret{id}); });
    connect(line.remove, &QPushButton::clicked, this, [this, id] { send_(kv_msg::RemoveRow{id}); });
    return line;
}

void KeyValueTableWidget::render(const KeyValueTable& table) {
    // From here on lines_ has one line for each row, in row order, so one index serves both.
    sync_lines(lines_, table.rows, lines_layout_, [this](std::uint64_t id) { return make_line(id); }, add_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const KeyValueRow& row = table.rows[i];
        Line& line = lines_[i];
        show_text(line.key, to_qt(row.key));
        const QString shown = to_qt(key_value_shown_value(row));
        show_text(line.value, shown);
        // A masked value takes no input, so the bullets never replace the value.
        if (line.value->isReadOnly() != row.secret) line.value->setReadOnly(row.secret);
        const QString placeholder = row.secret ? shown : QStringLiteral("Value");
        if (line.value->placeholderText() != placeholder) line.value->setPlaceholderText(placeholder);
        line.lock->set_content(key_value_lock_glyph(row), QString());
        const QString tip = row.secret ? QStringLiteral("Unmark secret") : QStringLiteral("Mark as secret");
        if (line.lock->toolTip() != tip) line.lock->setToolTip(tip);
        if (line.lock->isChecked() != row.secret) {
            // setChecked emits toggled, which is held back here; ToggleSecret hangs on clicked,
            // which setChecked does not emit.
            QSignalBlocker quiet(line.lock);
            line.lock->setChecked(row.secret);
        }
        show_button_style(line.lock, selected_or(row.secret, default_button_style()));
    }
    show_text(add_, to_qt(table.add_label));
}

}  // namespace brimlet::gui
