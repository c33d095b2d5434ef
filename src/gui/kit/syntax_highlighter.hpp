#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

#include "ui/views/highlight/syntax.hpp"

namespace brimlet::gui {

// Colours a text document line by line in one language and one of the editor themes; Qt calls it only for
// the lines an edit touched and the lines after them whose carried state changed.
class SyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SyntaxHighlighter(QTextDocument* document);

    // Both re-colour the document only when the value changes.
    void set_language(highlight::Language language);
    void set_theme(std::size_t theme_index);

    highlight::Language language() const { return language_; }
    std::size_t theme() const { return theme_index_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    void build_formats();

    highlight::Language language_ = highlight::Language::Text;
    std::size_t theme_index_ = 0;
    std::array<QTextCharFormat, 10> formats_;
};

}  // namespace brimlet::gui
