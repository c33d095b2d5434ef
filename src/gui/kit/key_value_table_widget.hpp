#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/kit/glyph_button.hpp"
#include "ui/views/common/key_value_table.hpp"

namespace brimlet::gui {

// The lines of a key-value table (key, value, lock and remove) and the add button below them.
class KeyValueTableWidget : public QWidget {
    Q_OBJECT
public:
    explicit KeyValueTableWidget(std::function<void(KeyValueMessage)> send, QWidget* parent = nullptr);
    // Rebuilds the lines only when the row ids change; otherwise sets what differs.
    void render(const KeyValueTable& table);

private:
    struct Line {
        std::uint64_t id = 0;
        QWidget* widget = nullptr;
        QLineEdit* key = nullptr;
        QLineEdit* value = nullptr;
        GlyphButton* lock = nullptr;
        GlyphButton* remove = nullptr;
    };
    Line make_line(std::uint64_t id);

    std::function<void(KeyValueMessage)> send_;
    QVBoxLayout* lines_layout_;
    QPushButton* add_;
    std::vector<Line> lines_;
};

}  // namespace brimlet::gui
