/*
 * Reads a query document into an outline of its operations and selection sets, with their byte
 * offsets in the text. The text is first split into tokens that point into it. A recursive descent
 * parser then walks them once and, given a schema, works out which type each selection set is on.
 * Arguments, default values and directives are stepped over without being recorded. Text that the
 * tokenizer or the parser cannot read gives no outline at all, never a partial one.
 */
#include "ui/views/graphql_view/query_outline.hpp"

#include "ui/views/graphql_view/graphql_names.hpp"

namespace brimlet {

namespace {

enum class TokenKind : std::uint8_t { Punctuator, Name, Number, String, End };

// The text is a view into the query, so a token is valid only as long as the query's characters
// are. The offset counts bytes from the start of the query.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    std::size_t at = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the string that starts at `i`, or none when it does not close.
std::optional<std::size_t> string_end(std::string_view text, std::size_t i) {
    // Block strings have to be tested first, or their first two quotes would read as an empty
    // string.
    if (text.substr(i, 3) == "\"\"\"") {
        for (std::size_t k = i + 3; k < text.size(); ++k) {
            // An escaped triple quote is four bytes long: three are skipped here and the loop's
            // own step takes the fourth.
            if (text.substr(k, 4) == "\\\"\"\"") {
                k += 3;
                continue;
            }
            if (text.substr(k, 3) == "\"\"\"") return k + 3;
        }
        return std::nullopt;
    }
    for (std::size_t k = i + 1; k < text.size(); ++k) {
        if (text[k] == '\\') {
            // The character after a backslash is passed over unseen, so an escaped quote does not
            // close the string.
            ++k;
        } else if (text[k] == '"') {
            return k + 1;
        } else if (text[k] == '\n' || text[k] == '\r') {
            // Only a block string may run over a line break.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The list closes with an End token, which lets the parser look at the current token without a
// bounds check. Commas mean nothing in GraphQL and are dropped along with white space, comments
// and byte order marks.
std::optional<std::vector<Token>> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') {
            ++i;
        } else if (text.substr(i, 3) == "\xEF\xBB\xBF") {
            i += 3;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
        } else if (c == '"') {
            auto end = string_end(text, i);
            if (!end) return std::nullopt;
            tokens.push_back({TokenKind::String, text.substr(i, *end - i), i});
            i = *end;
        } else if (text.substr(i, 3) == "...") {
            tokens.push_back({TokenKind::Punctuator, text.substr(i, 3), i});
            i += 3;
        } else if (std::string_view("!$&():=@[]{|}").find(c) != std::string_view::npos) {
            tokens.push_back({TokenKind::Punctuator, text.substr(i, 1), i});
            ++i;
        } else if (is_graphql_name_start(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && is_graphql_name_char(text[end])) ++end;
            tokens.push_back({TokenKind::Name, text.substr(i, end - i), i});
            i = end;
        } else if (c == '-' || is_digit(c)) {
            std::size_t end = i + 1;
            // A number is taken by its extent alone, so -1.5e+3 is one token. Its value is not
            // needed here.
            while (end < text.size() && (is_graphql_name_char(text[end]) || text[end] == '.' || text[end] == '+' ||
                                         text[end] == '-')) {
                ++end;
            }
            tokens.push_back({TokenKind::Number, text.substr(i, end - i), i});
            i = end;
        } else {
            // Nothing else can begin a token, a lone dot for instance, so the whole text is given
            // up.
            return std::nullopt;
        }
    }
    tokens.push_back({TokenKind::End, {}, text.size()});
    return tokens;
}

// Deeper nesting than any real query has ends the reading instead of the stack.
constexpr int max_depth = 256;

// The reading methods report failure as false or as no value, and callers pass it straight up to
// document(). The position is not set back after a failure, so a failed parser cannot be used
// further.
struct Parser {
    const std::vector<Token>& tokens;
    // When null, the types in the outline are empty except where a fragment names one itself.
    const SchemaInfo* schema;
    std::size_t pos = 0;
    int depth = 0;
    QueryOutline outline;

    // Counts one level of nesting for as long as it lives.
    struct Level {
        int& depth;
        explicit Level(int& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
        bool too_deep() const { return depth > max_depth; }
    };

    const Token& peek() const { return tokens[pos]; }
    bool at_punctuator(std::string_view p) const { return peek().kind == TokenKind::Punctuator && peek().text == p; }
    bool at_name(std::string_view n) const { return peek().kind == TokenKind::Name && peek().text == n; }
    bool at_end() const { return peek().kind == TokenKind::End; }
    // The caller must know that the token is not End: a step past it would make the next peek read
    // outside the list.
    const Token& take() { return tokens[pos++]; }

    bool expect_punctuator(std::string_view p) {
        if (!at_punctuator(p)) return false;
        ++pos;
        return true;
    }
    std::optional<std::string_view> expect_name() {
        if (peek().kind != TokenKind::Name) return std::nullopt;
        return take().text;
    }

    // An empty string stands for an unknown type: either there is no schema or it has no root of
    // this kind.
    std::string root_type(OperationKind kind) const {
        if (!schema) return {};
        const auto& name = kind == OperationKind::Mutation       ? schema->mutation_type
                           : kind == OperationKind::Subscription ? schema->subscription_type
                                                                 : schema->query_type;
        return name.value_or("");
    }

    // Gives only the named type, because the result is the parent for looking up the fields one
    // level down. An unknown parent makes the sets below it unknown too, until a fragment with a
    // type condition names a type again.
    std::string field_type(std::string_view parent, std::string_view field) const {
        if (!schema || parent.empty()) return {};
        const TypeInfo* type = find_schema_type(*schema, parent);
        if (!type) return {};
        for (const FieldInfo& candidate : type->fields) {
            if (candidate.name == field) return std::string(named_type(candidate.type_text));
        }
        return {};
    }

    // From an opening bracket to its partner, over any nesting of (), [] and {}.
    bool skip_balanced() {
        // Local to this method and separate from the parser's nesting depth, so brackets in
        // arguments do not count towards max_depth. For (a: [1, {b: 2}]) it runs 1, 2, 3, 2, 1, 0
        // and the position ends just past the last bracket.
        int depth = 0;
        do {
            if (at_end()) return false;
            const Token& token = take();
            if (token.kind != TokenKind::Punctuator) continue;
            if (token.text == "(" || token.text == "[" || token.text == "{") ++depth;
            if (token.text == ")" || token.text == "]" || token.text == "}") --depth;
        } while (depth > 0);
        return depth == 0;
    }

    // A value is a list or object, a variable, or one single token. A name token covers true, null
    // and enum values alike.
    bool skip_value() {
        if (at_punctuator("[") || at_punctuator("{")) return skip_balanced();
        if (at_punctuator("$")) {
            ++pos;
            return expect_name().has_value();
        }
        if (peek().kind == TokenKind::Punctuator || at_end()) return false;
        ++pos;
        return true;
    }

    // Having no directive is a success, so this can be called wherever directives are allowed.
    bool skip_directives() {
        while (at_punctuator("@")) {
            ++pos;
            if (!expect_name()) return false;
            if (at_punctuator("(") && !skip_balanced()) return false;
        }
        return true;
    }

    // The type is written anew from its tokens, which drops white space and comments: "[ ID ! ] !"
    // gives "[ID!]!". List brackets nest by recursion, so they count towards the depth limit.
    std::optional<std::string> type_text() {
        Level level(depth);
        if (level.too_deep()) return std::nullopt;
        std::string text;
        if (expect_punctuator("[")) {
            auto inner = type_text();
            if (!inner || !expect_punctuator("]")) return std::nullopt;
            text = "[" + *inner + "]";
        } else if (auto name = expect_name()) {
            text = std::string(*name);
        } else {
            return std::nullopt;
        }
        if (expect_punctuator("!")) text += "!";
        return text;
    }

    bool variable_definitions(OperationOutline& operation) {
        if (!expect_punctuator("(")) return false;
        // At the end of the text this loop ends too, since End is no "$" and the reading fails.
        while (!at_punctuator(")")) {
            if (!expect_punctuator("$")) return false;
            auto name = expect_name();
            if (!name || !expect_punctuator(":")) return false;
            auto type = type_text();
            if (!type) return false;
            if (expect_punctuator("=") && !skip_value()) return false;
            if (!skip_directives()) return false;
            operation.variables.push_back({std::string(*name), std::move(*type)});
        }
        // The current token is the closing parenthesis, and its offset must be read before it is
        // stepped over.
        operation.definitions_close = peek().at;
        ++pos;
        return true;
    }

    // Reads one entry of a selection set: an inline fragment, a fragment spread or a field. The
    // type passed in is that of the enclosing set, empty when unknown.
    bool selection(const std::string& type, std::optional<std::size_t> operation) {
        if (expect_punctuator("...")) {
            // After the dots, "on" begins a type condition and is never a fragment's name, so it
            // is tested before the spread.
            if (at_name("on")) {
                ++pos;
                auto condition = expect_name();
                if (!condition || !skip_directives()) return false;
                return selection_set(std::string(*condition), operation);
            }
            // Without a condition the inline fragment stays on the enclosing type.
            if (at_punctuator("@") || at_punctuator("{")) return skip_directives() && selection_set(type, operation);
            // A spread adds no selection set here. The fragment's own set is recorded where the
            // fragment is defined.
            return expect_name().has_value() && skip_directives();
        }
        auto name = expect_name();
        if (!name) return false;
        if (expect_punctuator(":")) {
            // The first name was only an alias: in "flag: emoji" the type is looked up for emoji.
            name = expect_name();
            if (!name) return false;
        }
        if (at_punctuator("(") && !skip_balanced()) return false;
        if (!skip_directives()) return false;
        if (at_punctuator("{")) return selection_set(field_type(type, *name), operation);
        return true;
    }

    bool selection_set(std::string type, std::optional<std::size_t> operation) {
        Level level(depth);
        if (level.too_deep() || !at_punctuator("{")) return false;
        // An index is kept instead of a reference, because nested sets are appended to the same
        // vector and may move its elements. An outer set therefore comes before those inside it.
        const std::size_t index = outline.selection_sets.size();
        // The closing offset is 0 until the brace is reached. If it never is, the whole outline is
        // dropped.
        outline.selection_sets.push_back({peek().at, 0, type, operation});
        ++pos;
        while (!at_punctuator("}")) {
            if (at_end() || !selection(type, operation)) return false;
        }
        outline.selection_sets[index].close = peek().at;
        ++pos;
        return true;
    }

    bool operation_definition() {
        OperationOutline operation;
        operation.start = peek().at;
        if (at_punctuator("{")) {
            operation.shorthand = true;
        } else {
            const Token& keyword = take();
            operation.kind = keyword.text == "mutation"       ? OperationKind::Mutation
                             : keyword.text == "subscription" ? OperationKind::Subscription
                                                              : OperationKind::Query;
            // Just after the keyword, or after the name when there is one: for "query Q {" this is
            // 5 at first and then 7.
            operation.definitions_at = keyword.at + keyword.text.size();
            if (peek().kind == TokenKind::Name) {
                const Token& name = take();
                operation.name = std::string(name.text);
                operation.definitions_at = name.at + name.text.size();
            }
            if (at_punctuator("(") && !variable_definitions(operation)) return false;
            if (!skip_directives()) return false;
        }
        // Whether a brace really stands here is checked by selection_set, which otherwise fails
        // the reading.
        operation.body_open = peek().at;
        // The operation is stored before its body is read, so that the sets inside can refer to it
        // by this index.
        const std::size_t index = outline.operations.size();
        const OperationKind kind = operation.kind;
        outline.operations.push_back(std::move(operation));
        return selection_set(root_type(kind), index);
    }

    bool fragment_definition() {
        ++pos;
        auto name = expect_name();
        // A fragment named "on" is refused, since a spread of it would read as a type condition.
        if (!name || *name == "on" || !at_name("on")) return false;
        ++pos;
        auto condition = expect_name();
        if (!condition || !skip_directives()) return false;
        // The set gets no operation, as several operations may spread the same fragment.
        return selection_set(std::string(*condition), std::nullopt);
    }

    // Text with nothing but white space and comments succeeds with an empty outline.
    bool document() {
        while (!at_end()) {
            bool read = false;
            if (at_punctuator("{") || at_name("query") || at_name("mutation") || at_name("subscription")) {
                read = operation_definition();
            } else if (at_name("fragment")) {
                read = fragment_definition();
            }
            // A definition of another kind, such as a type definition, also ends here, because
            // neither branch has read it.
            if (!read) return false;
        }
        return true;
    }
};

}  // namespace

std::string_view operation_keyword(OperationKind kind) {
    switch (kind) {
        case OperationKind::Query: return "query";
        case OperationKind::Mutation: return "mutation";
        case OperationKind::Subscription: return "subscription";
    }
    // Reached only by a value outside the enum.
    return "query";
}

std::optional<QueryOutline> outline_query(std::string_view text, const SchemaInfo* schema) {
    auto tokens = tokenize(text);
    if (!tokens) return std::nullopt;
    // The parser refers to the token list without owning it, so the list must outlive the parser.
    Parser parser{*tokens, schema, 0, 0, {}};
    if (!parser.document()) return std::nullopt;
    // A member of a local is not moved on return by itself, hence the explicit move.
    return std::move(parser.outline);
}

}  // namespace brimlet
