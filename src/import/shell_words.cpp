/*
 * Splits a pasted command line into words the way a POSIX-like shell with bash's $'...' quotes
 * does, without expanding variables or running anything. A single pass moves pos_ through the
 * text; each step handles one character, quote or redirection and adds to the word being built.
 * Adjacent quoted and plain pieces join into one word until a blank or an operator finishes it.
 * Only the first command is taken: an unquoted line break, ";", "|" or "&" ends the pass.
 */
#include "import/shell_words.hpp"

#include "util/hex_digit.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// The line break after a backslash at `pos`: its length (LF or CR LF), or 0.
std::size_t line_break_at(std::string_view text, std::size_t pos) {
    // The position may lie at the end of the text, so both tests check the bounds before they
    // look.
    if (pos < text.size() && text[pos] == '\n') return 1;
    if (pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n') return 2;
    return 0;
}

// Two flags carry the subtle state: in_word_ tells an empty quoted word from no word, and
// digits_only_ tells whether the word could be a descriptor number before a redirection.
class Splitter {
public:
    explicit Splitter(std::string_view text) : text_(text) {}

    std::vector<std::string> run() {
        while (pos_ < text_.size()) {
            if (!step()) break;
        }
        // The last word has no blank after it, so it is finished here. The list is then moved out,
        // which makes run() good for one call on each Splitter.
        finish_word();
        return std::move(words_);
    }

private:
    bool next_is(char c) const { return pos_ + 1 < text_.size() && text_[pos_ + 1] == c; }

    // Reads what stands at pos_; false when the command ends there.
    bool step() {
        char c = text_[pos_];
        switch (c) {
            case '\\':
                backslash();
                return true;
            case '\'':
                single_quoted();
                return true;
            case '"':
                pos_ += 1;
                double_quoted();
                return true;
            case '$':
                if (next_is('\'')) {
                    ansi_c_quoted();
                    return true;
                }
                if (next_is('"')) {
                    pos_ += 2;
                    double_quoted();
                    return true;
                }
                // Any other "$" is an ordinary character: "$HOME" stays as written.
                break;
            // The carriage return counts as a blank, so a CR LF line end leaves no stray character
            // on the last word.
            case ' ': case '\t': case '\r': case '\v': case '\f':
                ++pos_;
                finish_word();
                return true;
            case '\n': case ';': case '|':
                return false;
            case '&':
                if (!next_is('>')) return false;
                redirection();
                return true;
            case '<': case '>':
                redirection();
                return true;
            case '#':
                // Inside a word "#" is an ordinary character, which keeps the fragment of an
                // unquoted URL such as a.com/x#top.
                if (in_word_) break;
                return false;  // a comment runs to the end of the line, which ends the command
            default:
                if (static_cast<unsigned char>(c) >= 0x80) return non_ascii();
        }
        append(text_.substr(pos_, 1));
        ++pos_;
        return true;
    }

    bool non_ascii() {
        std::size_t length = 0;
        char32_t cp = utf8_decode_at(text_, pos_, length);
        // Spaces beyond ASCII (a pasted no-break space) separate words too.
        if (is_unicode_space(cp)) {
            pos_ += length;
            finish_word();
            return true;
        }
        append(text_.substr(pos_, length));
        pos_ += length;
        return true;
    }

    // Sets in_word_ even for an empty piece, which is how '' becomes an empty word. Looking at the
    // first character is enough for the digit test: unquoted ASCII text arrives one character at a
    // time, and the quoting callers clear the flag themselves.
    void append(std::string_view piece) {
        word_ += piece;
        in_word_ = true;
        if (!piece.empty() && (piece.front() < '0' || piece.front() > '9')) digits_only_ = false;
    }

    // Does nothing lasting between words, so a run of blanks adds no empty words. The discard mark
    // is used up only by a real word, so it survives blanks after a redirection.
    void finish_word() {
        if (in_word_) {
            if (discard_next_word_) discard_next_word_ = false;
            else words_.push_back(std::move(word_));
        }
        word_.clear();
        in_word_ = false;
        digits_only_ = true;
    }

    void backslash() {
        ++pos_;
        if (std::size_t line_break = line_break_at(text_, pos_)) {
            // The current word stays open, so "ab", a continuation and "cd" give abcd.
            pos_ += line_break;  // a continuation: both characters vanish
            return;
        }
        if (pos_ >= text_.size()) {
            // A backslash with nothing after it is kept as a character.
            append("\\");
            return;
        }
        std::size_t length = 0;
        utf8_decode_at(text_, pos_, length);
        append(text_.substr(pos_, length));
        // An escaped digit is no descriptor: in "\2>x" the 2 stays a word.
        digits_only_ = false;
        pos_ += length;
    }

    void single_quoted() {
        // Nothing is escaped in here, so the next quote closes it; if there is none, the rest of
        // the text is taken.
        std::size_t close = text_.find('\'', pos_ + 1);
        std::size_t end = close == std::string_view::npos ? text_.size() : close;
        append(text_.substr(pos_ + 1, end - pos_ - 1));
        digits_only_ = false;
        pos_ = close == std::string_view::npos ? text_.size() : close + 1;
    }

    // pos_ is just after the opening quote.
    void double_quoted() {
        // Set before reading, so that "" still counts as a word.
        in_word_ = true;
        digits_only_ = false;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            std::size_t run_end = text_.find_first_of("\"\\", pos_);
            if (run_end == std::string_view::npos) run_end = text_.size();
            word_ += text_.substr(pos_, run_end - pos_);
            pos_ = run_end;
            if (pos_ >= text_.size() || text_[pos_] == '"') break;
            // A backslash: it escapes only these; before anything else it stays.
            ++pos_;
            if (std::size_t line_break = line_break_at(text_, pos_)) {
                pos_ += line_break;
            } else if (pos_ < text_.size() && std::string_view("$`\"\\").find(text_[pos_]) != std::string_view::npos) {
                word_ += text_[pos_++];
            } else {
                // Only the backslash is added; the character after it is picked up by the next
                // turn of the loop.
                word_ += '\\';
            }
        }
        if (pos_ < text_.size()) ++pos_;  // the closing quote
    }

    // Reads up to `max` hex digits; -1 when there is none.
    long hex_number(std::size_t max) {
        // Starting at -1 keeps "no digits" apart from the value 0. Reading stops at the first
        // other character: "4g" gives 4 and leaves the g.
        long value = -1;
        for (std::size_t k = 0; k < max && pos_ < text_.size(); ++k) {
            int digit = hex_digit_value(text_[pos_]);
            if (digit < 0) break;
            value = (value < 0 ? 0 : value * 16) + digit;
            ++pos_;
        }
        return value;
    }

    // One escape of $'...' after its backslash; a NUL sets `ended`, as the text ends there.
    void ansi_c_escape(std::string& out, bool& ended) {
        // The caller has made sure that a character follows the backslash, so no bounds check is
        // needed here.
        char e = text_[pos_++];
        auto byte = [&](long value) {
            // Only the low eight bits count, so octal 400, which is 256, also ends the text.
            if ((value & 0xFF) == 0) ended = true;
            else out += static_cast<char>(value & 0xFF);
        };
        switch (e) {
            case 'a': out += '\a'; return;
            case 'b': out += '\b'; return;
            case 'e': case 'E': out += '\x1b'; return;
            case 'f': out += '\f'; return;
            case 'n': out += '\n'; return;
            case 'r': out += '\r'; return;
            case 't': out += '\t'; return;
            case 'v': out += '\v'; return;
            case '\\': case '\'': case '"': case '?': out += e; return;
            case 'x': case 'u': case 'U': {
                long value = hex_number(e == 'x' ? 2 : e == 'u' ? 4 : 8);
                if (value < 0) {
                    // Without hex digits the escape stays as written, backslash included.
                    out += '\\';
                    out += e;
                } else if (e == 'x') {
                    byte(value);
                } else if (value == 0) {
                    ended = true;
                } else {
                    // A surrogate or a value beyond U+10FFFF becomes U+FFFD.
                    append_utf8(out, static_cast<char32_t>(value));
                }
                return;
            }
            case 'c':
                if (pos_ < text_.size()) {
                    // Keeps the low five bits: for "\cA", 0x41 becomes 1.
                    byte(text_[pos_++] & 0x1F);
                    return;
                }
                out += "\\c";
                return;
            default:
                if (e >= '0' && e <= '7') {
                    long value = e - '0';
                    // Takes up to two more octal digits after the first: "\101" is 64 + 0 + 1 =
                    // 65, the letter A.
                    for (int k = 0; k < 2 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++k) {
                        value = value * 8 + (text_[pos_++] - '0');
                    }
                    byte(value);
                    return;
                }
                out += '\\';
                out += e;
        }
    }

    void ansi_c_quoted() {
        pos_ += 2;
        in_word_ = true;
        digits_only_ = false;
        // Takes what follows a NUL. The escapes must still be parsed there, since an escaped quote
        // does not close the text.
        std::string ignored;
        bool ended = false;  // after a NUL bash keeps nothing more of this quote
        while (pos_ < text_.size() && text_[pos_] != '\'') {
            // Chosen anew on each turn, so a NUL takes effect from the next character on.
            std::string& out = ended ? ignored : word_;
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
                ++pos_;
                ansi_c_escape(out, ended);
            } else {
                out += text_[pos_++];
            }
            ignored.clear();
        }
        if (pos_ < text_.size()) ++pos_;
    }

    // ">", ">>", "2>&1", "<", "&>" and the like: the operator and the word after it belong to the shell.
    void redirection() {
        // In "2>err" the 2 is dropped with the operator, while in "file2>err" the word file2 is
        // kept.
        if (in_word_ && digits_only_) {
            word_.clear();
            in_word_ = false;  // the descriptor number before the operator
        }
        finish_word();
        while (pos_ < text_.size() && std::string_view("<>&|").find(text_[pos_]) != std::string_view::npos) ++pos_;
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        // Set only after finish_word(), or the word before the operator would be lost instead.
        // "curl a 2>&1 b" gives curl, a and b: the 2 goes as descriptor, ">&" as operator and the
        // 1 as its target.
        discard_next_word_ = true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string> words_;
    std::string word_;
    bool in_word_ = false;
    bool digits_only_ = true;
    bool discard_next_word_ = false;
};

}  // namespace

// The views held by the temporary Splitter point into the caller's text, but the returned words
// are copies of their own.
std::vector<std::string> split_command_line(std::string_view text) { return Splitter(text).run(); }

}  // namespace brimlet
