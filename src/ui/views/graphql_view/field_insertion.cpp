/*
 * Adds a field to a GraphQL query by splicing text, so the rest of the query keeps its layout.
 * insert_field outlines the query, chooses the selection set or new operation the field goes to,
 * and has field_lines write the field and collect the variables it needs in `added`. Those are
 * then declared on the operation. The outline's offsets refer to the unchanged query, which fixes
 * the order of the edits: first the field, then the definitions, which stand before it.
 */
#include "ui/views/graphql_view/field_insertion.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "ui/views/graphql_view/query_outline.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

using Lines = std::vector<std::string>;

// Only spaces and tabs go, so "[ ID! ]" is compared and written as "[ID!]".
std::string without_blanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t') out.push_back(c);
    }
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The kind of operation the parent type roots; none for any other type.
std::optional<OperationKind> root_kind(const SchemaInfo* schema, std::optional<std::string_view> parent) {
    // With no schema or no parent the field counts as a query field. A missing kind therefore
    // implies that the parent is known, which insert_field relies on when it reads parent_type.
    if (!schema || !parent) return OperationKind::Query;
    if (schema->mutation_type == parent) return OperationKind::Mutation;
    if (schema->subscription_type == parent) return OperationKind::Subscription;
    // A schema that names no query type takes every parent that is not its mutation or
    // subscription type as the query root.
    if (schema->query_type == parent || !schema->query_type) return OperationKind::Query;
    return std::nullopt;
}

// Only the outermost "!" counts: without a default, "ID!" needs a value, while "ID" and "[ID!]" do
// not.
bool needs_argument(const InputValueInfo& arg) { return arg.type_text.ends_with('!') && !arg.default_value; }

bool is_leaf(const SchemaInfo& schema, std::string_view type_text) {
    const TypeInfo* type = find_schema_type(schema, named_type(type_text));
    return type && (type->kind == TypeKind::Scalar || type->kind == TypeKind::Enum);
}

// What a field of this type selects: nothing for a scalar, an enum or a type the schema does not know.
Lines selection_of(const SchemaInfo* schema, std::string_view type_text) {
    if (!schema) return {};
    const TypeInfo* type = find_schema_type(*schema, named_type(type_text));
    if (!type) return {};
    if (type->kind == TypeKind::Union) return {"__typename"};
    if (type->kind != TypeKind::Object && type->kind != TypeKind::Interface) return {};
    Lines lines;
    for (const FieldInfo& field : type->fields) {
        if (field.is_deprecated || !is_leaf(*schema, field.type_text)) continue;
        if (std::any_of(field.args.begin(), field.args.end(), needs_argument)) continue;
        lines.push_back(field.name);
    }
    // GraphQL does not allow empty braces, so a type with no usable field still needs one entry.
    if (lines.empty()) lines.push_back("__typename");
    return lines;
}

// The variable an argument is passed as: one of that name and type already declared, else a new one, named after
// the argument (with a number when the name is taken by another type).
std::string variable_for(const std::vector<VariableDefinition>& declared, std::vector<VariableDefinition>& added,
                         const std::string& name, const std::string& type_text) {
    const std::string type = without_blanks(type_text);
    // Tries id, id2, id3 and so on. With id declared as Int!, an argument id of type ID! gets the
    // new variable id2. An argument id2 of type Int then finds that name in `added` with another
    // type and gets id22.
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? name : fmt::format("{}{}", name, n);
        auto same_name = [&](const VariableDefinition& v) { return v.name == candidate; };
        auto found = std::find_if(declared.begin(), declared.end(), same_name);
        if (found == declared.end()) {
            found = std::find_if(added.begin(), added.end(), same_name);
            if (found == added.end()) {
                added.push_back({candidate, type});
                return candidate;
            }
        }
        if (found->type_text == type) return candidate;
    }
}

// The field's lines, relative to its own indentation, with the variables its arguments use.
Lines field_lines(const SchemaInfo* schema, const FieldToInsert& field, const std::vector<VariableDefinition>& declared,
                  std::vector<VariableDefinition>& added) {
    std::string head(field.name);
    if (!field.args.empty()) {
        head += "(";
        for (std::size_t i = 0; i < field.args.size(); ++i) {
            const auto& [name, type] = field.args[i];
            if (i > 0) head += ", ";
            head += name + ": $" + variable_for(declared, added, name, type);
        }
        head += ")";
    }
    Lines selection = selection_of(schema, field.type_text);
    if (selection.empty()) return {head};
    Lines lines{head + " {"};
    for (const std::string& line : selection) lines.push_back("  " + line);
    lines.push_back("}");
    return lines;
}

std::string joined(const Lines& lines, std::string_view indent) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\n";
        out += indent;
        out += lines[i];
    }
    return out;
}

std::string definitions_text(const std::vector<VariableDefinition>& variables) {
    std::string out;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (i > 0) out += ", ";
        out += "$" + variables[i].name + ": " + variables[i].type_text;
    }
    return out;
}

// A whole operation holding only the field.
std::string new_operation(OperationKind kind, std::optional<std::string> name, const Lines& lines,
                          const std::vector<VariableDefinition>& variables) {
    std::string head;
    // An unnamed query without variables is written in the short form, starting at "{"; anything
    // else needs the keyword, as in "mutation AddCountry($code: ID!) {".
    if (kind != OperationKind::Query || name || !variables.empty()) {
        head = std::string(operation_keyword(kind));
        if (name) head += " " + *name;
        if (!variables.empty()) head += (name ? "(" : " (") + definitions_text(variables) + ")";
        head += " ";
    }
    return head + "{\n" + joined(lines, "  ") + "\n}";
}

// The lines put before the "}" at `close`, one level deeper than the line that brace stands on.
std::string insert_before_brace(std::string_view query, std::size_t close, const Lines& lines) {
    // On the first line rfind finds no newline and returns npos, which wraps to 0 when 1 is added.
    // A close of 0 is split off because close - 1 would wrap and search from the end of the text.
    const std::size_t line_start = close == 0 ? 0 : query.rfind('\n', close - 1) + 1;
    std::size_t indent_end = line_start;
    while (indent_end < close && is_blank(query[indent_end])) ++indent_end;
    const std::string indent(query.substr(line_start, indent_end - line_start));
    const std::string inner = indent + "  ";
    // The brace is the first thing on its line, so the field goes in above that line and the brace
    // keeps its indentation.
    if (indent_end == close) {
        return std::string(query.substr(0, line_start)) + joined(lines, inner) + "\n" + std::string(query.substr(line_start));
    }
    // The brace shares its line: "{ a }" with a field b becomes "{ a", "  b" and "}" on three
    // lines, the blanks before the brace dropped.
    std::size_t cut = close;
    while (cut > line_start && is_blank(query[cut - 1])) --cut;
    return std::string(query.substr(0, cut)) + "\n" + joined(lines, inner) + "\n" + indent + std::string(query.substr(close));
}

// The new variables declared on the operation (which lies before every place the field can go).
std::string declare(std::string query, const OperationOutline& operation, const std::vector<VariableDefinition>& added) {
    if (added.empty()) return query;
    const std::string definitions = definitions_text(added);
    if (operation.definitions_close) {
        query.insert(*operation.definitions_close, (operation.variables.empty() ? "" : ", ") + definitions);
    } else if (operation.shorthand) {
        // The short form has no keyword to carry definitions, so one is put in front: "{ a }"
        // becomes "query ($id: ID!) { a }".
        query.insert(operation.start, "query (" + definitions + ") ");
    } else {
        query.insert(operation.definitions_at, (operation.name ? "(" : " (") + definitions + ")");
    }
    return query;
}

// "AddCountry" for addCountry, numbered when an operation already has that name.
std::string operation_name_for(std::string_view field, const QueryOutline& outline) {
    std::string base(field);
    // Only an ASCII lower-case letter is raised; a name such as _entities stays as it is.
    if (!base.empty() && base[0] >= 'a' && base[0] <= 'z') base[0] = static_cast<char>(base[0] - 'a' + 'A');
    for (int n = 1;; ++n) {
        std::string candidate = n == 1 ? base : fmt::format("{}{}", base, n);
        if (std::none_of(outline.operations.begin(), outline.operations.end(),
                         [&](const OperationOutline& op) { return op.name == candidate; })) {
            return candidate;
        }
    }
}

std::string_view trim_end(std::string_view text) {
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

Result<std::string> insert_field(std::string_view query, const SchemaInfo* schema, const FieldToInsert& field) {
    const std::optional<OperationKind> kind = root_kind(schema, field.parent_type);
    auto no_place = [&] {
        return fail(validation_error(fmt::format("No selection of type {} in the query to put {} in",
                                                 field.parent_type.value_or(""), field.name)));
    };
    std::vector<VariableDefinition> added;

    const std::string_view trimmed = trim_unicode_space(query);
    if (trimmed.empty() || trimmed == "{") {
        if (!kind) return no_place();
        const Lines lines = field_lines(schema, field, {}, added);
        return new_operation(*kind, std::nullopt, lines, added);
    }

    const auto outline = outline_query(query, schema);
    if (!outline) {
        // Half-typed: the field goes in as text, and the user finishes the query.
        const Lines lines = field_lines(schema, field, {}, added);
        // Without a "}" rfind returns npos, which min turns into the query's length, so the field
        // goes at the end.
        const std::size_t at = std::min(query.rfind('}'), query.size());
        return std::string(query.substr(0, at)) + joined(lines, "  ") + "\n" + std::string(query.substr(at));
    }

    const SelectionSetOutline* target = nullptr;
    for (const SelectionSetOutline& set : outline->selection_sets) {
        // A selection set without an operation is passed over, as it offers no place to declare
        // variables.
        if (!set.operation) continue;
        const OperationOutline& operation = outline->operations[*set.operation];
        // A root field fits only the operation's own body, not a set nested in it; any other field
        // fits by type name. The loop runs on after a fit, so the last one stays.
        const bool fits = kind ? (operation.kind == *kind && set.open == operation.body_open)
                               : set.type == *field.parent_type;
        if (fits) target = &set;
    }
    if (!target) {
        if (!kind) return no_place();
        const Lines lines = field_lines(schema, field, {}, added);
        // Trailing blanks and newlines are cut first, so exactly one empty line parts the new
        // operation from the text before it.
        return std::string(trim_end(query)) + "\n\n" +
               new_operation(*kind, operation_name_for(field.name, *outline), lines, added) + "\n";
    }
    const OperationOutline& operation = outline->operations[*target->operation];
    // This has to run before declare, because it fills `added`. It is given the operation's
    // variables so that those of the same name and type are reused.
    const Lines lines = field_lines(schema, field, operation.variables, added);
    return declare(insert_before_brace(query, target->close, lines), operation, added);
}

}  // namespace brimlet
