#include "gui/kit/key_value_table_widget.hpp"
#include "gui/kit/retire.hpp"

#include <QGlyphRun>
#include <QHBoxLayout>
#include <QTextLayout>

#include "gui/kit/glyphs.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"

namespace brimlet::gui {

namespace {

// Whether some installed font draws the text (Qt falls back through every family; glyph 0 means none had it).
bool fonts_draw(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return false;
    for (const QGlyphRun& run : runs) {
        for (quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) return false;
        }
    }
    return true;
}

// The padlocks are emoji; a system without an emoji font would show an empty box, so the icon font's locks
// stand in for them there.
bool padlocks_drawable(const QFont& font) {
    static const bool drawable = fonts_draw(QString::fromUcs4(U"\U0001F512\U0001F513"), font);
    return drawable;
}

}  // namespace

QString lock_button_text(const KeyValueRow& row, const QFont& font) {
    if (padlocks_drawable(font)) return to_qt(key_value_lock_symbol(row));
    return row.secret ? glyph_text("lock") : glyph_text("lock-open");
}

KeyValueTableWidget::KeyValueTableWidget(std::function<void(KeyValueMessage)> send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)), lines_layout_(new QVBoxLayout()), add_(new QPushButton(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    lines_layout_->setContentsMargins(0, 0, 0, 0);
    lines_layout_->setSpacing(8);
    column->addLayout(lines_layout_);
    column->addWidget(add_, 0, Qt::AlignLeft);
    column->addStretch(1);
    add_->setObjectName(QStringLiteral("addRowButton"));
    add_->setStyleSheet(default_button_style());
    connect(add_, &QPushButton::clicked, this, [this] { send_(key_value_message::AddRow{}); });
}

KeyValueTableWidget::Line KeyValueTableWidget::make_line(std::uint64_t id) {
    Line line;
    line.id = id;
    line.widget = new QWidget(this);
    line.widget->setObjectName(QStringLiteral("keyValueLine"));
    auto* row = new QHBoxLayout(line.widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    line.key = new QLineEdit(line.widget);
    line.key->setPlaceholderText(QStringLiteral("Key"));
    line.value = new QLineEdit(line.widget);
    line.lock = new QPushButton(line.widget);
    line.remove = new QPushButton(QStringLiteral("X"), line.widget);
    if (!padlocks_drawable(font())) line.lock->setFont(glyph_font(16));
    line.key->setObjectName(QStringLiteral("keyInput"));
    line.value->setObjectName(QStringLiteral("valueInput"));
    line.lock->setObjectName(QStringLiteral("lockButton"));
    line.remove->setObjectName(QStringLiteral("removeButton"));
    // The padlock and the X say nothing to a screen reader.
    line.lock->setAccessibleName(QStringLiteral("Secret"));
    line.remove->setAccessibleName(QStringLiteral("Remove Row"));
    // Inner padding 5 in all: Qt's own frame and margin give 4 of it.
    for (QLineEdit* edit : {line.key, line.value}) edit->setTextMargins(1, 1, 1, 1);
    for (QPushButton* button : {line.lock, line.remove}) button->setStyleSheet(default_button_style());
    row->addWidget(line.key, 1);
    row->addWidget(line.value, 1);
    row->addWidget(line.lock);
    row->addWidget(line.remove);
    connect(line.key, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { send_(key_value_message::KeyChanged{id, from_qt(text)}); });
    connect(line.value, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        send_(key_value_message::ValueChanged{id, from_qt(text)});
    });
    connect(line.lock, &QPushButton::clicked, this, [this, id] { send_(key_value_message::ToggleSecret{id}); });
    connect(line.remove, &QPushButton::clicked, this, [this, id] { send_(key_value_message::RemoveRow{id}); });
    return line;
}

void KeyValueTableWidget::render(const KeyValueTable& table) {
    if (!same_ids(lines_, table.rows)) {
        for (Line& line : lines_) retire_widget(line.widget);
        lines_.clear();
        for (const KeyValueRow& row : table.rows) {
            lines_.push_back(make_line(row.id));
            lines_layout_->addWidget(lines_.back().widget);
        }
        refit_scroll_area(this);
    }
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
        show_text(line.lock, lock_button_text(row, font()));
    }
    show_text(add_, to_qt(table.add_label));
}

}  // namespace brimlet::gui
