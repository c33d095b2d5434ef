/*
 * Splits one line of source text into coloured spans by scanning characters, without building a
 * syntax tree. highlight_line puts the line in a Scanner and hands it to the function for the
 * language, which walks from left to right, moves pos past each token and adds a span where the
 * token has a colour. A token still open at the end of the line is recorded in out.state_after;
 * passed back as state_before with the next line, it makes the function look for the closing mark
 * first. Text without a colour gets no span, and spans come in ascending order without overlap.
 */
#include "ui/views/highlight/syntax.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace brimlet::highlight {

namespace {

// What a line can leave open.
enum State : LineState {
    // Zero is also what state_after starts as, so a function that ends a line with nothing open
    // need not set it.
    Plain = 0,
    BlockComment = 1,      // /* ... */
    MarkupComment = 2,     // <!-- ... -->
    TripleDouble = 3,      // Python """ ... """
    TripleSingle = 4,      // Python ''' ... '''
    TemplateLiteral = 5,   // JavaScript ` ... `
    DoubleQuoted = 6,      // Rust and shell strings that run over lines
    SingleQuoted = 7,      // shell ' ... '
    InsideTag = 8,         // between <name and > in markup
    CData = 9,             // <![CDATA[ ... ]]>
    BlockString = 10,      // GraphQL """ ... """
};

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Code units from 0x80 up count as letters, so accented names and both halves of a surrogate pair
// stay inside one word.
bool is_ident_start(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}
bool is_ident_char(char16_t c) { return is_ident_start(c) || is_digit(c); }
bool is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

// The match is exact and case-sensitive, so TRUE in JSON gets no colour.
bool word_in(std::u16string_view word, std::initializer_list<std::u16string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Walks one line, collecting spans.
struct Scanner {
    // A view of the caller's text, not a copy; the words cut from it are views too.
    std::u16string_view line;
    // The next unread code unit. A step of two can leave it beyond the end, which done and peek
    // tolerate but starts_with does not, since substr throws there.
    std::size_t pos = 0;
    LineHighlight out;

    bool done() const { return pos >= line.size(); }
    // Gives a null character beyond the end, so a lookahead such as peek(2) needs no length check.
    char16_t peek(std::size_t ahead = 0) const { return pos + ahead < line.size() ? line[pos + ahead] : u'\0'; }
    bool starts_with(std::u16string_view text) const { return line.substr(pos).starts_with(text); }
    // Empty ranges are dropped: an empty line inside a block comment adds no span, yet still
    // passes its state on.
    void add(std::size_t start, std::size_t end, TokenKind kind) {
        if (end > start) out.spans.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start), kind});
    }
    // Consumes up to and including `terminator`; returns whether it was found on this line.
    bool skip_past(std::u16string_view terminator) {
        // The search starts at pos, so a caller whose opening mark could be mistaken for the
        // closing one steps over it first.
        auto found = line.find(terminator, pos);
        if (found == std::u16string_view::npos) {
            // Moving to the end lets the caller's span cover the rest of the line.
            pos = line.size();
            return false;
        }
        pos = found + terminator.size();
        return true;
    }
    // A quoted string with backslash escapes; returns whether it closed on this line.
    bool skip_quoted(char16_t quote, bool escapes = true) {
        // pos must be past the opening quote, or 0 when the string began on an earlier line. For
        // "a\"b" entered at pos 1, the backslash at 2 takes the quote at 3 with it and the quote
        // at 5 closes the string, leaving pos at 6.
        while (!done()) {
            char16_t c = line[pos++];
            if (escapes && c == u'\\') {
                ++pos;
            } else if (c == quote) {
                return true;
            }
        }
        // A backslash as the last character moves pos one past the end; without this the span
        // would be longer than the line.
        pos = std::min(pos, line.size());
        return false;
    }
    // Takes letters, digits, underscores and dots together, so 1_000u32 is one span. A sign is
    // taken only right after e or E: 1e-5 is one number, while 1-2 stops at the minus. Callers
    // start on a digit or have already consumed a character, so line[pos - 1] exists whenever a
    // sign is examined.
    void skip_number() {
        if (peek() == u'0' && (peek(1) == u'x' || peek(1) == u'X' || peek(1) == u'b' || peek(1) == u'o')) pos += 2;
        while (!done() && (is_ident_char(peek()) || peek() == u'.' ||
                           ((peek() == u'+' || peek() == u'-') && (line[pos - 1] == u'e' || line[pos - 1] == u'E')))) {
            ++pos;
        }
    }
    std::u16string_view take_word() {
        std::size_t start = pos;
        while (!done() && is_ident_char(peek())) ++pos;
        return line.substr(start, pos - start);
    }
};

// Tracks no nesting and takes no state, as no token here continues on the next line: an unclosed
// string is coloured to the end of its line and then forgotten.
void json_line(Scanner& s) {
    while (!s.done()) {
        char16_t c = s.peek();
        std::size_t start = s.pos;
        if (c == u'"') {
            ++s.pos;
            s.skip_quoted(u'"');
            // A string is a key when the next non-space character on the same line is a colon. In
            // "id" : 7 the string covers 0 to 4 and after stops at the colon at 5, so it becomes a
            // Key.
            std::size_t after = s.pos;
            while (after < s.line.size() && is_space(s.line[after])) ++after;
            bool is_key = after < s.line.size() && s.line[after] == u':';
            s.add(start, s.pos, is_key ? TokenKind::Key : TokenKind::String);
        } else if (c == u'-' || is_digit(c)) {
            ++s.pos;
            s.skip_number();
            s.add(start, s.pos, TokenKind::Number);
        } else if (is_ident_start(c)) {
            std::u16string_view word = s.take_word();
            // Other words are consumed whole but stay uncoloured, so nulls does not get a coloured
            // null at its front.
            if (word_in(word, {u"true", u"false", u"null"})) s.add(start, s.pos, TokenKind::Literal);
        } else {
            if (c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u':' || c == u',') s.add(start, start + 1, TokenKind::Punctuation);
            ++s.pos;
        }
    }
}

// Works in two modes: the main loop handles text between tags, inside_tag the part from the
// element name to the closing bracket. What state left open is finished first, and if it closes on
// this line, the remainder goes through the main loop.
void markup_line(Scanner& s, LineState state) {
    auto inside_tag = [&s]() -> bool {  // returns true when the tag closed on this line
        while (!s.done()) {
            char16_t c = s.peek();
            std::size_t start = s.pos;
            if (c == u'>' || (c == u'/' && s.peek(1) == u'>') || (c == u'?' && s.peek(1) == u'>')) {
                s.pos += c == u'>' ? 1 : 2;
                s.add(start, s.pos, TokenKind::Punctuation);
                return true;
            }
            if (c == u'"' || c == u'\'') {
                ++s.pos;
                // A backslash is an ordinary character in an attribute value, so escapes are off
                // and path="C:\" closes at its last quote.
                s.skip_quoted(c, false);
                s.add(start, s.pos, TokenKind::String);
            } else if (is_ident_start(c)) {
                while (!s.done() && (is_ident_char(s.peek()) || s.peek() == u'-' || s.peek() == u':' || s.peek() == u'.')) ++s.pos;
                s.add(start, s.pos, TokenKind::Attribute);
            } else {
                ++s.pos;
            }
        }
        return false;
    };

    if (state == MarkupComment) {
        bool closed = s.skip_past(u"-->");
        s.add(0, s.pos, TokenKind::Comment);
        if (!closed) { s.out.state_after = MarkupComment; return; }
    } else if (state == CData) {
        bool closed = s.skip_past(u"]]>");
        s.add(0, s.pos, TokenKind::String);
        if (!closed) { s.out.state_after = CData; return; }
    } else if (state == InsideTag) {
        if (!inside_tag()) { s.out.state_after = InsideTag; return; }
    }

    while (!s.done()) {
        std::size_t start = s.pos;
        char16_t c = s.peek();
        // Comments and CDATA are tested before the general tag branch, which also accepts <! and
        // would read their contents as attributes.
        if (s.starts_with(u"<!--")) {
            bool closed = s.skip_past(u"-->");
            s.add(start, s.pos, TokenKind::Comment);
            if (!closed) { s.out.state_after = MarkupComment; return; }
        } else if (s.starts_with(u"<![CDATA[")) {
            bool closed = s.skip_past(u"]]>");
            s.add(start, s.pos, TokenKind::String);
            if (!closed) { s.out.state_after = CData; return; }
        } else if (c == u'<' && (is_ident_start(s.peek(1)) || s.peek(1) == u'/' || s.peek(1) == u'?' || s.peek(1) == u'!')) {
            // A < followed by a space or a digit is plain text. For <br/> the Tag span is <br, and
            // inside_tag adds /> as Punctuation.
            ++s.pos;
            if (s.peek() == u'/' || s.peek() == u'?' || s.peek() == u'!') ++s.pos;
            while (!s.done() && (is_ident_char(s.peek()) || s.peek() == u'-' || s.peek() == u':' || s.peek() == u'.')) ++s.pos;
            s.add(start, s.pos, TokenKind::Tag);
            if (!inside_tag()) { s.out.state_after = InsideTag; return; }
        } else if (c == u'&') {
            auto end = s.line.find(u';', s.pos);
            // The limit keeps a stray & from colouring everything up to a distant semicolon. In
            // &amp; the semicolon is 4 units on, which gives a span of 5.
            if (end != std::u16string_view::npos && end - s.pos <= 32) {
                s.pos = end + 1;
                s.add(start, s.pos, TokenKind::Variable);
            } else {
                ++s.pos;
            }
        } else {
            ++s.pos;
        }
    }
}

// JavaScript and Rust share the C family's comments, strings and numbers.
void c_family_line(Scanner& s, LineState state, Language language) {
    if (state == BlockComment) {
        bool closed = s.skip_past(u"*/");
        s.add(0, s.pos, TokenKind::Comment);
        if (!closed) { s.out.state_after = BlockComment; return; }
    } else if (state == TemplateLiteral || state == DoubleQuoted) {
        // The line begins within the string, so pos 0 already counts as past the opening quote.
        bool closed = s.skip_quoted(state == TemplateLiteral ? u'`' : u'"');
        s.add(0, s.pos, TokenKind::String);
        if (!closed) { s.out.state_after = state; return; }
    }
    const bool rust = language == Language::Rust;
    while (!s.done()) {
        std::size_t start = s.pos;
        char16_t c = s.peek();
        if (s.starts_with(u"//")) {
            s.pos = s.line.size();
            s.add(start, s.pos, TokenKind::Comment);
        } else if (s.starts_with(u"/*")) {
            s.pos += 2;
            bool closed = s.skip_past(u"*/");
            s.add(start, s.pos, TokenKind::Comment);
            if (!closed) { s.out.state_after = BlockComment; return; }
        } else if (c == u'"' || (!rust && (c == u'\'' || c == u'`'))) {
            ++s.pos;
            bool closed = s.skip_quoted(c);
            s.add(start, s.pos, TokenKind::String);
            // Only template literals and Rust strings continue on the next line. An unclosed ' or
            // " in JavaScript colours the rest of this line and leaves nothing open.
            if (!closed && (c == u'`' || (rust && c == u'"'))) { s.out.state_after = c == u'`' ? TemplateLiteral : DoubleQuoted; return; }
        } else if (rust && c == u'\'' && (s.peek(2) == u'\'' || (s.peek(1) == u'\\' && s.line.find(u'\'', s.pos + 2) != std::u16string_view::npos))) {
            // In 'a' the closing quote is two places on, and an escape such as '\n' needs one
            // later in the line. In &'a str neither holds, so the quote is passed over and a is
            // read as a word.
            ++s.pos;
            s.skip_quoted(u'\'');
            s.add(start, s.pos, TokenKind::String);  // a character literal, not a lifetime
        } else if (is_digit(c)) {
            s.skip_number();
            s.add(start, s.pos, TokenKind::Number);
        } else if (is_ident_start(c) || c == u'$') {
            ++s.pos;
            std::u16string_view word = s.line.substr(start, 0);
            while (!s.done() && (is_ident_char(s.peek()) || s.peek() == u'$')) ++s.pos;
            word = s.line.substr(start, s.pos - start);
            // Tested before the word lists, and the ! joins the span: println! is one Attribute of
            // 8 units.
            if (rust && s.peek() == u'!') {
                ++s.pos;
                s.add(start, s.pos, TokenKind::Attribute);  // a macro call
            } else if (rust ? word_in(word, {u"as", u"async", u"await", u"break", u"const", u"continue", u"crate", u"dyn", u"else",
                                             u"enum", u"extern", u"fn", u"for", u"if", u"impl", u"in", u"let", u"loop", u"match",
                                             u"mod", u"move", u"mut", u"pub", u"ref", u"return", u"self", u"Self", u"static",
                                             u"struct", u"super", u"trait", u"type", u"unsafe", u"use", u"where", u"while"})
                            : word_in(word, {u"async", u"await", u"break", u"case", u"catch", u"class", u"const", u"continue",
                                             u"default", u"delete", u"do", u"else", u"export", u"extends", u"finally", u"for",
                                             u"function", u"if", u"import", u"in", u"instanceof", u"let", u"new", u"of",
                                             u"return", u"switch", u"this", u"throw", u"try", u"typeof", u"var", u"void",
                                             u"while", u"yield"})) {
                s.add(start, s.pos, TokenKind::Keyword);
            } else if (rust ? word_in(word, {u"true", u"false", u"None", u"Some", u"Ok", u"Err"})
                            : word_in(word, {u"true", u"false", u"null", u"undefined", u"NaN"})) {
                s.add(start, s.pos, TokenKind::Literal);
            }
        } else if (rust && c == u'#' && s.peek(1) == u'[') {
            // Without a ] on this line the colour runs to the end of the line, and no state is
            // left.
            s.skip_past(u"]");
            s.add(start, s.pos, TokenKind::Attribute);
        } else {
            ++s.pos;
        }
    }
}

// Only triple-quoted strings carry over. The state remembers which quote opened them, so '''
// inside a """ string does not close it.
void python_line(Scanner& s, LineState state) {
    if (state == TripleDouble || state == TripleSingle) {
        bool closed = s.skip_past(state == TripleDouble ? u"\"\"\"" : u"'''");
        s.add(0, s.pos, TokenKind::String);
        if (!closed) { s.out.state_after = state; return; }
    }
    while (!s.done()) {
        std::size_t start = s.pos;
        char16_t c = s.peek();
        if (c == u'#') {
            s.pos = s.line.size();
            s.add(start, s.pos, TokenKind::Comment);
        } else if (s.starts_with(u"\"\"\"") || s.starts_with(u"'''")) {
            // Tested before the single-quote branch, which would read """ as an empty string
            // followed by an opening quote.
            bool double_quoted = c == u'"';
            // Past the opener, or the search would find it again as the closer.
            s.pos += 3;
            bool closed = s.skip_past(double_quoted ? u"\"\"\"" : u"'''");
            s.add(start, s.pos, TokenKind::String);
            if (!closed) { s.out.state_after = double_quoted ? TripleDouble : TripleSingle; return; }
        } else if (c == u'"' || c == u'\'') {
            ++s.pos;
            s.skip_quoted(c);
            s.add(start, s.pos, TokenKind::String);
        } else if (is_digit(c)) {
            s.skip_number();
            s.add(start, s.pos, TokenKind::Number);
        } else if (is_ident_start(c)) {
            std::u16string_view word = s.take_word();
            if (word_in(word, {u"and", u"as", u"assert", u"async", u"await", u"break", u"class", u"continue", u"def",
                               u"del", u"elif", u"else", u"except", u"finally", u"for", u"from", u"global", u"if",
                               u"import", u"in", u"is", u"lambda", u"nonlocal", u"not", u"or", u"pass", u"raise",
                               u"return", u"try", u"while", u"with", u"yield"})) {
                s.add(start, s.pos, TokenKind::Keyword);
            } else if (word_in(word, {u"True", u"False", u"None"})) {
                s.add(start, s.pos, TokenKind::Literal);
            } else if ((s.peek() == u'"' || s.peek() == u'\'') && word.size() <= 2) {
                // Keywords are tested earlier, so or"x" keeps or as a Keyword, while rb"x" becomes
                // one String from 0 to 5.
                s.pos = start + word.size();  // a string prefix such as b"" or rb"": coloured with the string
                std::size_t quote_start = start;
                char16_t quote = s.peek();
                ++s.pos;
                s.skip_quoted(quote);
                s.add(quote_start, s.pos, TokenKind::String);
            }
        } else {
            ++s.pos;
        }
    }
}

// Comments, options and keywords are recognised only at the start of a word. In curl -H 'A: b' the
// word curl is a Keyword from 0 to 4, -H an Attribute from 5 to 7 and the quoted text a String
// from 8 to 14. A quoted string is one span, so a variable inside it has no colour of its own.
void shell_line(Scanner& s, LineState state) {
    // Expects pos on the dollar sign. The braced form runs to its closing brace; otherwise the
    // name ends at the first other character, so $HOME/bin stops at the slash and $? is taken
    // whole.
    auto variable = [&s](std::size_t start) {
        ++s.pos;
        if (s.peek() == u'{') {
            s.skip_past(u"}");
        } else {
            while (!s.done() && (is_ident_char(s.peek()) || s.peek() == u'?' || s.peek() == u'@')) ++s.pos;
        }
        s.add(start, s.pos, TokenKind::Variable);
    };
    if (state == SingleQuoted) {
        // Single quotes in the shell have no escapes, so a backslash before the closing quote is
        // plain text.
        bool closed = s.skip_quoted(u'\'', false);
        s.add(0, s.pos, TokenKind::String);
        if (!closed) { s.out.state_after = SingleQuoted; return; }
    } else if (state == DoubleQuoted) {
        bool closed = s.skip_quoted(u'"');
        s.add(0, s.pos, TokenKind::String);
        if (!closed) { s.out.state_after = DoubleQuoted; return; }
    }
    bool word_start = true;
    while (!s.done()) {
        std::size_t start = s.pos;
        char16_t c = s.peek();
        if (c == u'#' && word_start) {
            s.pos = s.line.size();
            s.add(start, s.pos, TokenKind::Comment);
        } else if (c == u'\'' || c == u'"') {
            ++s.pos;
            bool closed = s.skip_quoted(c, c == u'"');
            s.add(start, s.pos, TokenKind::String);
            if (!closed) { s.out.state_after = c == u'\'' ? SingleQuoted : DoubleQuoted; return; }
        } else if (c == u'$') {
            variable(start);
        } else if (c == u'\\') {
            // Takes the escaped character along, so \" does not open a string. At the end of a
            // line there is none, pos goes one too far, and the span is cut back to the line.
            s.pos += 2;
            s.add(start, std::min(s.pos, s.line.size()), TokenKind::Punctuation);
        } else if (c == u'-' && word_start) {
            while (!s.done() && !is_space(s.peek())) ++s.pos;
            s.add(start, s.pos, TokenKind::Attribute);  // an option
        } else if (is_ident_start(c) && word_start) {
            std::u16string_view word = s.take_word();
            if (word_in(word, {u"if", u"then", u"else", u"elif", u"fi", u"for", u"while", u"do", u"done", u"case",
                               u"esac", u"in", u"function", u"export", u"local", u"return", u"curl"})) {
                s.add(start, s.pos, TokenKind::Keyword);
            }
        } else {
            ++s.pos;
        }
        // True when the last character consumed was whitespace, which keeps the # in a#b from
        // starting a comment. The upper bound matters after a trailing backslash, where line[s.pos
        // - 1] would lie outside the line.
        word_start = s.pos > 0 && s.pos <= s.line.size() && is_space(s.line[s.pos - 1]);
    }
}

// GraphQL: # comments, strings and """block strings""" (which run over lines), $variables, @directives,
// the language's keywords and the member name before a colon.
void graphql_line(Scanner& s, LineState state) {
    if (state == BlockString) {
        const bool closed = s.skip_past(u"\"\"\"");
        s.add(0, s.pos, TokenKind::String);
        if (!closed) {
            s.out.state_after = BlockString;
            return;
        }
    }
    while (!s.done()) {
        char16_t c = s.peek();
        std::size_t start = s.pos;
        if (c == u'#') {
            s.pos = s.line.size();
            s.add(start, s.pos, TokenKind::Comment);
        } else if (s.starts_with(u"\"\"\"")) {
            // Three quotes are tested before one, and the opener is stepped over so that it cannot
            // close itself.
            s.pos += 3;
            const bool closed = s.skip_past(u"\"\"\"");
            s.add(start, s.pos, TokenKind::String);
            if (!closed) {
                s.out.state_after = BlockString;
                return;
            }
        } else if (c == u'"') {
            ++s.pos;
            s.skip_quoted(u'"');
            s.add(start, s.pos, TokenKind::String);
        } else if (c == u'-' || is_digit(c)) {
            ++s.pos;
            s.skip_number();
            s.add(start, s.pos, TokenKind::Number);
        } else if ((c == u'$' || c == u'@') && is_ident_start(s.peek(1))) {
            ++s.pos;
            s.take_word();
            s.add(start, s.pos, c == u'$' ? TokenKind::Variable : TokenKind::Attribute);
        } else if (is_ident_start(c)) {
            std::u16string_view word = s.take_word();
            // Looks past spaces for a colon without moving pos, so the colon still gets its own
            // Punctuation span.
            std::size_t after = s.pos;
            while (after < s.line.size() && is_space(s.line[after])) ++after;
            if (word_in(word, {u"true", u"false", u"null"})) {
                s.add(start, s.pos, TokenKind::Literal);
            } else if (after < s.line.size() && s.line[after] == u':') {
                // Tested before the keywords, so a field called type in type: String is a Key and
                // not a Keyword.
                s.add(start, s.pos, TokenKind::Key);
            } else if (word_in(word, {u"query", u"mutation", u"subscription", u"fragment", u"on", u"type",
                                      u"interface", u"union", u"enum", u"input", u"scalar", u"schema", u"extend",
                                      u"directive", u"implements", u"repeatable"})) {
                s.add(start, s.pos, TokenKind::Keyword);
            }
        } else {
            if (c == u'{' || c == u'}' || c == u'(' || c == u')' || c == u'[' || c == u']' || c == u':' ||
                c == u'!' || c == u'=' || c == u'|' || c == u'&' || c == u',' || s.starts_with(u"...")) {
                // The spread mark is one span of three units; a single dot gets no colour.
                const std::size_t length = s.starts_with(u"...") ? 3 : 1;
                s.add(start, start + length, TokenKind::Punctuation);
                s.pos += length;
                // pos has already moved past the mark; falling through to the increment below
                // would skip the character after it, such as the a in {a.
                continue;
            }
            ++s.pos;
        }
    }
}

}  // namespace

// state_before is what the previous line returned for the same language, or 0 for the first line.
// Values are shared between languages, as DoubleQuoted is by Rust and shell, so a change of
// language means starting again from 0. Json and Text ignore it and return 0.
LineHighlight highlight_line(Language language, std::u16string_view line, LineState state_before) {
    Scanner scanner{line, 0, {}};
    switch (language) {
        case Language::Text: break;
        case Language::Json: json_line(scanner); break;
        case Language::Html:
        case Language::Xml: markup_line(scanner, state_before); break;
        case Language::JavaScript:
        case Language::Rust: c_family_line(scanner, state_before, language); break;
        case Language::Python: python_line(scanner, state_before); break;
        case Language::Sh: shell_line(scanner, state_before); break;
        case Language::GraphQL: graphql_line(scanner, state_before); break;
    }
    // A member of a local object is not moved implicitly, so without std::move the vector of spans
    // would be copied.
    return std::move(scanner.out);
}

}  // namespace brimlet::highlight
