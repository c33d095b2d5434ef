/*
 * Turns the explorer's details into formatted text, one branch for each kind of details. Writer
 * holds the insertion cursor and offers small steps, line() to start a paragraph and text() or
 * link() to append to it, from which type() and field() build a whole type's page. The steps
 * depend on their order: text lands in the paragraph opened last, so line() has to come before the
 * text meant for it. Character formats are cached in the Writer and last for one call of
 * write_details().
 */
#include "gui/graphql_tab/details_writer.hpp"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <vector>

#include "gui/kit/qt_bridge.hpp"
#include "gui/widgets.hpp"
#include "util/overloaded.hpp"

namespace brimlet::gui::graphql_tab {

namespace {

namespace c = explorer_colors;

// Filled by position in write_details(), so the order of the data members matters there.
struct Writer {
    QTextCursor cursor;
    QFont base;
    QColor button;
    QColor page;
    bool first_line = true;

    // A new line, `top_margin` pixels below the previous one.
    void line(int top_margin = 0) {
        QTextBlockFormat format;
        format.setTopMargin(top_margin);
        // An emptied document still has one block. The first line takes that block over; inserting
        // another would leave a blank line at the top.
        if (first_line) {
            cursor.setBlockFormat(format);
            first_line = false;
        } else {
            cursor.insertBlock(format);
        }
    }
    // The dozen formats a type uses, each made once.
    struct Made {
        // Without a colour the format sets no foreground, and the text is drawn in the view's own
        // text colour.
        std::optional<ViewColor> colour;
        int size = 0;
        // Part of the key because the same colour may have to be adjusted differently for the
        // button than for the page.
        bool on_button = false;
        QTextCharFormat format;
    };
    std::vector<Made> made;

    // A named colour is shown readable on what it stands on: the page, or a field's button.
    const QTextCharFormat& format(std::optional<ViewColor> colour, int size, bool on_button = false) {
        for (const Made& entry : made) {
            if (entry.size == size && entry.colour == colour && entry.on_button == on_button) return entry.format;
        }
        QTextCharFormat format;
        QFont font = base;
        font.setPixelSize(size);
        format.setFont(font);
        if (colour) format.setForeground(readable_color(*colour, on_button ? button : page, size));
        made.push_back({colour, size, on_button, std::move(format)});
        return made.back().format;
    }
    void text(std::string_view text, std::optional<ViewColor> colour, int size) {
        cursor.insertText(to_qt(text), format(colour, size));
    }
    void link(std::string_view text, std::optional<ViewColor> colour, int size, const QString& href) {
        // A copy, so that the anchor and the background stay out of the cached format.
        QTextCharFormat linked = format(colour, size, true);
        linked.setAnchor(true);
        linked.setAnchorHref(href);
        linked.setBackground(button);
        cursor.insertText(to_qt(text), linked);
    }

    // The number is the field's position in `details.fields`, counted from 0: the third field
    // links to "field:2".
    void field(const FieldBlock& field, std::size_t number) {
        const QString href = QStringLiteral("field:%1").arg(number);
        line(6);
        // The five pieces share one href and background, so they look and click like a single
        // button; the no-break spaces pad its two ends.
        link("\u00a0", std::nullopt, 12, href);
        link(field.name, c::field_name, 12, href);
        link(": ", c::separator, 12, href);
        link(field.type_text, c::type_text, 12, href);
        link("\u00a0", std::nullopt, 12, href);
        // Written with text(), so the tag stands after the button and is not part of the link.
        if (field.deprecated) text(" [deprecated]", c::deprecated, 10);
        if (field.description_text) {
            line();
            text(*field.description_text, c::section, 10);
        }
        for (const ArgumentLine& arg : field.arguments) {
            line();
            text("    ", std::nullopt, 10);
            text(arg.name, c::argument_name, 10);
            text(": ", c::separator, 10);
            text(arg.type_text, c::type_text, 10);
            // The default and the description follow directly, with no separator added here; any
            // space or sign between them must already be in the strings.
            if (arg.default_text) text(*arg.default_text, c::section, 10);
            if (arg.description_text) text(*arg.description_text, c::argument_description, 9);
        }
    }

    void type(const TypeDetails& details) {
        line();
        text(details.kind_tag, c::heading, 14);
        text("  ", std::nullopt, 14);
        text(details.name, std::nullopt, 16);
        if (details.description) {
            line(5);
            text(*details.description, c::description, 12);
        }
        // The title decides whether the section appears: without it the fields are skipped, and
        // with it an empty list still gets its heading.
        if (details.fields_title) {
            line(10);
            text(*details.fields_title, c::section, 13);
            for (std::size_t i = 0; i < details.fields.size(); ++i) field(details.fields[i], i);
        }
        if (details.input_fields_title) {
            line(10);
            text(*details.input_fields_title, c::section, 13);
            for (const InputFieldLine& input : details.input_fields) {
                line(4);
                text(input.name, c::field_name, 12);
                text(": ", c::separator, 12);
                text(input.type_text, c::type_text, 12);
                if (input.description_text) {
                    line();
                    text(*input.description_text, c::section, 10);
                }
                if (input.default_text) {
                    line();
                    text(*input.default_text, c::section, 10);
                }
            }
        }
        if (details.enum_values_title) {
            line(10);
            text("Enum Values:", c::section, 13);
            for (const EnumValueLine& value : details.enum_values) {
                line(4);
                text(value.name, std::nullopt, 12);
                if (value.deprecated) text(" [deprecated]", c::deprecated, 10);
                if (value.description_text) {
                    line();
                    text(*value.description_text, c::section, 10);
                }
            }
        }
        if (details.implements) {
            line(10);
            text(*details.implements, std::nullopt, 12);
        }
    }
};

}  // namespace

void write_details(QTextDocument* document, const ExplorerDetails& details, const QColor& button, const QColor& page) {
    // Emptying the document keeps its default font, which the next line takes as the base of the
    // formats.
    document->clear();
    Writer writer{QTextCursor(document), document->defaultFont(), button, page, true, {}};
    // Groups the insertions into one edit, so that the document is laid out once at the end and
    // not after each piece. It needs the matching endEditBlock() below.
    writer.cursor.beginEditBlock();
    // The visitor must accept each alternative of ExplorerDetails; a new one without a branch here
    // does not compile.
    std::visit(overloaded{
                   [&](const explorer_details::NoQueryType&) {
                       writer.line();
                       writer.text(no_query_type_text, std::nullopt, 14);
                   },
                   [&](const explorer_details::Hint& hint) {
                       writer.line();
                       writer.text(select_type_hint, std::nullopt, 12);
                       for (const std::string& root : hint.root_lines) {
                           writer.line(5);
                           writer.text(root, c::heading, 12);
                       }
                   },
                   [&](const explorer_details::NotFound&) {
                       writer.line();
                       writer.text(type_not_found_text, std::nullopt, 14);
                   },
                   [&](const TypeDetails& type) { writer.type(type); },
               },
               details);
    writer.cursor.endEditBlock();
}

}  // namespace brimlet::gui::graphql_tab
