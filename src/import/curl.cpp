/*
 * Turns a pasted curl command line into the request it describes. The text is split into words,
 * and Reader walks them once, matching each option by its long name and storing what it gives in
 * members. Most results depend on other options that may come later, so the URL, implied headers,
 * body and method are settled in finish(), after the last word. Files that data or uploads name
 * are passed on as paths for the sender to read.
 */
#include "import/curl.hpp"

#include <unordered_set>

#include "import/curl_options.hpp"
#include "util/ascii.hpp"
#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {

// Letter case does not matter. add_explicit negates the result to spot an Accept-Encoding header.
bool is_not_accept_encoding(std::string_view header_name) { return !ascii_iequals(header_name, "accept-encoding"); }

namespace {

std::string trimmed(std::string_view text) { return std::string(trim_unicode_space(text)); }

// curl's --data-urlencode: letters, digits and -._~ stay, a space becomes "+", every other byte %XX.
std::string form_encode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    // Encodes the stretches between spaces and puts "+" where each space was: "a b&" becomes
    // "a+b%26". The loop ends at the break, once no further space is found; a trailing space first
    // adds its "+" and then an empty stretch.
    while (start <= text.size()) {
        const std::size_t space = std::min(text.find(' ', start), text.size());
        out += percent_encode_component(text.substr(start, space - start));
        if (space == text.size()) break;
        out += '+';
        start = space + 1;
    }
    return out;
}

// True when the text starts with a URL scheme and "://".
bool has_scheme(std::string_view url) {
    std::size_t separator = url.find("://");
    if (separator == std::string_view::npos || separator == 0) return false;
    if (!((url[0] >= 'a' && url[0] <= 'z') || (url[0] >= 'A' && url[0] <= 'Z'))) return false;
    for (char c : url.substr(0, separator)) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}

// A word that stands alone names a host or a URL when it could be one; a lone plain word is left out.
bool looks_like_url(std::string_view word) {
    return word.find_first_of("/:.") != std::string_view::npos || ascii_iequals(word, "localhost");
}

// One piece of request data, in the order the options gave it.
struct DataPiece {
    std::string text;  // the text, or the path of a file
    // Pieces are built by position, as in `{v.substr(1), true, false, false}`, so the order of
    // these fields must match the calls in Reader.
    bool from_file = false;
    bool strip_line_breaks = false;
    bool joined_with_ampersand = true;  // --json pieces join without one
};

// A replaced entry is marked and not erased; finish() passes over it, and the others keep their
// order.
struct ExplicitHeader {
    std::string name;
    std::string value;
    bool dropped = false;  // replaced by a later Accept-Encoding
};

// Serves one command: finish() moves the stored parts out, and nothing resets the members.
class Reader {
public:
    Result<CurlCommand> read(const std::vector<std::string>& words) {
        for (std::size_t i = 0; i < words.size(); ++i) i = word(words, i);
        if (!url_) return fail(parse_error("No URL found in curl command"));
        return finish();
    }

private:
    // Reads the word at i (and the value it takes); returns the index of the last word used.
    std::size_t word(const std::vector<std::string>& words, std::size_t i) {
        const std::string& w = words[i];
        // Advances `i` itself, so the value's word is counted in the index returned. Null means
        // the option was the last word; the option is then ignored.
        auto next_value = [&]() -> const std::string* { return i + 1 < words.size() ? &words[++i] : nullptr; };
        if (w.starts_with("--") && w.size() > 2) {
            std::string_view name = std::string_view(w).substr(2);
            std::optional<std::string> attached;
            auto option = find_long_curl_option(name);
            if (!option) {
                // "--name=value": curl itself knows no such form, but what it means is plain.
                std::size_t equals = name.find('=');
                if (equals != std::string_view::npos) {
                    option = find_long_curl_option(name.substr(0, equals));
                    // Only an option that takes a value may use this form; a flag written with "="
                    // counts as unknown and is ignored.
                    if (option && option->takes_value) attached = std::string(name.substr(equals + 1));
                    else option.reset();
                }
            }
            // Tried after the exact lookup, so an option whose own name begins with "no-" is found
            // as itself. A negated option that takes values is ignored, and the next word is left
            // alone.
            if (!option && name.starts_with("no-")) {
                if (auto negated = find_long_curl_option(name.substr(3)); negated && !negated->takes_value) {
                    flag(negated->name, false);
                }
                return i;
            }
            if (!option) return i;  // unknown to curl as well: it would refuse the command
            if (!option->takes_value) {
                flag(option->name, true);
                return i;
            }
            if (attached) {
                value(option->name, *attached);
            } else if (const std::string* v = next_value()) {
                value(option->name, *v);
            }
            return i;
        }
        if (w.size() > 1 && w[0] == '-' && w[1] != '-') {
            // Letters may share one word; a letter that takes a value takes the rest of the word, or the next one.
            for (std::size_t k = 1; k < w.size(); ++k) {
                auto option = find_short_curl_option(w[k]);
                // An unknown letter might take the rest of the word as its value, so the remaining
                // letters are not read as flags.
                if (!option) return i;
                if (!option->takes_value) {
                    flag(option->name, true);
                    continue;
                }
                // Both "-kXPUT" and "-kX PUT" set the flag k and give X the value "PUT".
                if (k + 1 < w.size()) {
                    value(option->name, w.substr(k + 1));
                } else if (const std::string* v = next_value()) {
                    value(option->name, *v);
                }
                return i;
            }
            return i;
        }
        // A lone "-" or "--" ends up here and is skipped, as is a plain word such as "example".
        // When several words qualify, the last one is the URL.
        if (!w.empty() && w[0] != '-' && looks_like_url(w)) url_ = w;
        return i;
    }

    // The later of two contrary flags wins. "--basic" after "--digest" switches digest off again,
    // while "--no-basic" changes nothing. Flags without a branch are ignored.
    void flag(std::string_view name, bool on) {
        if (name == "insecure") command_.insecure = on;
        else if (name == "compressed") compressed_ = on;
        else if (name == "get") get_ = on;
        else if (name == "head") head_ = on;
        else if (name == "digest") command_.digest = on;
        else if (name == "basic" && on) command_.digest = false;
    }

    // Options with a single value keep the last one given; headers, data, form fields, URL queries
    // and cookies add up. An option without a branch here has still had its value taken by word(),
    // so that value is not mistaken for the URL.
    void value(std::string_view name, const std::string& v) {
        if (name == "request") {
            command_.method = v;
            command_.method_set = true;
        } else if (name == "header") {
            header(v);
        } else if (name == "data" || name == "data-ascii") {
            data(v, true, true);
        } else if (name == "data-binary") {
            data(v, true, false);
        } else if (name == "data-raw") {
            // A leading "@" is plain text here, unlike in --data.
            data_.push_back({v});
        } else if (name == "data-urlencode") {
            data_.push_back({url_encoded_piece(v)});
        } else if (name == "json") {
            // The flag also selects the Accept and Content-Type headers in finish(). Pieces join
            // without "&", so one JSON text may be spread over several --json options.
            json_ = true;
            if (v.starts_with('@')) data_.push_back({v.substr(1), true, false, false});
            else data_.push_back({v, false, false, false});
        } else if (name == "form" || name == "form-string") {
            form(v, name == "form-string");
        } else if (name == "user") {
            auto colon = v.find(':');
            // curl would ask for the password here, which an import cannot do, so a user without
            // ":" is ignored. The first colon separates, so "u:a:b" gives the password "a:b".
            if (colon == std::string::npos) return;
            command_.user = v.substr(0, colon);
            command_.password = v.substr(colon + 1);
        } else if (name == "url") {
            url_ = v;
        } else if (name == "url-query") {
            // After a leading "+" the text goes into the query as written; otherwise it is encoded
            // like --data-urlencode.
            url_queries_.push_back(v.starts_with('+') ? v.substr(1) : url_encoded_piece(v));
        } else if (name == "upload-file") {
            upload_file_ = v;
        } else if (name == "user-agent") {
            user_agent_ = v;
        } else if (name == "referer") {
            // Cuts the five characters of ";auto". A value that is only ";auto" becomes empty, and
            // finish() then adds no Referer.
            std::string referer = v.ends_with(";auto") ? v.substr(0, v.size() - 5) : v;
            referer_ = referer;
        } else if (name == "cookie") {
            // Without "=" the value names a cookie file, which a pasted command cannot bring along.
            if (v.find('=') != std::string::npos) cookies_.push_back(v);
        } else if (name == "oauth2-bearer") {
            bearer_ = v;
        }
    }

    void header(const std::string& v) {
        if (v.starts_with('@')) return;  // headers read from a file
        auto colon = v.find(':');
        if (colon == std::string::npos) {
            // "Name;" sends the header with an empty value.
            if (v.ends_with(';')) add_explicit(trimmed(std::string_view(v).substr(0, v.size() - 1)), "");
            return;
        }
        // Only the first colon separates, so "X-Time: 12:30" has the value "12:30".
        std::string name = trimmed(std::string_view(v).substr(0, colon));
        std::string header_value = trimmed(std::string_view(v).substr(colon + 1));
        if (name.empty()) return;
        if (header_value.empty()) {
            // "Name:" keeps curl from sending a header of its own by that name.
            named_.insert(ascii_to_lower(name));
            // The set ignores case, so "Accept:" and "accept:" leave one entry, spelled as first
            // given.
            if (removed_.insert(ascii_to_lower(name)).second) command_.removed_headers.push_back(name);
            return;
        }
        add_explicit(std::move(name), std::move(header_value));
    }

    void add_explicit(std::string name, std::string v) {
        if (name.empty()) return;
        // Other headers may repeat and are all kept; of Accept-Encoding only the last counts.
        if (!is_not_accept_encoding(name)) {
            if (accept_encoding_) explicit_[*accept_encoding_].dropped = true;
            // The size before the push_back below is the index the new entry will have. An index
            // stays valid when the vector grows; a pointer would not.
            accept_encoding_ = explicit_.size();
        }
        named_.insert(ascii_to_lower(name));
        explicit_.push_back({std::move(name), std::move(v)});
    }

    void data(const std::string& v, bool file_allowed, bool strip_line_breaks) {
        if (file_allowed && v.starts_with('@')) data_.push_back({v.substr(1), true, strip_line_breaks});
        else data_.push_back({v});
    }

    // --data-urlencode and --url-query: "content", "=content", "name=content"; "@file" and "name@file" read a
    // file, which a pasted command cannot bring along: those stay as written.
    static std::string url_encoded_piece(const std::string& v) {
        // Whichever of "=" and "@" comes first decides: "a=b@c" is content and becomes "a=b%40c",
        // while "a@b=c" names a file and is returned as written.
        std::size_t separator = v.find_first_of("=@");
        if (separator == std::string::npos) return form_encode(v);
        if (v[separator] == '@') return v;
        std::string name = v.substr(0, separator);
        std::string encoded = form_encode(std::string_view(v).substr(separator + 1));
        // The name is not encoded: "q=a b" gives "q=a+b". For "=a=b" the name is empty and the
        // result is "a%3Db".
        return name.empty() ? encoded : name + "=" + encoded;
    }

    void form(const std::string& v, bool literal) {
        CurlFormValue field;
        // --form-string takes all after the first "=" as text, so a leading "@" or "<" has no
        // special meaning. A field that cannot be read is left out without an error.
        if (literal) {
            auto equals = v.find('=');
            if (equals == std::string::npos) return;
            field.name = v.substr(0, equals);
            field.content = v.substr(equals + 1);
        } else if (auto parsed = parse_curl_form_value(v)) {
            field = std::move(*parsed);
        } else {
            return;
        }
        std::string value = field.kind == CurlFormKind::File           ? "@" + field.content
                            : field.kind == CurlFormKind::TextFromFile ? "<" + field.content
                                                                       : std::move(field.content);
        // Both lists grow here together; adding to one alone would shift the pairing by index.
        command_.form_fields.emplace_back(std::move(field.name), std::move(value));
        command_.form_parts.push_back({field.kind, std::move(field.content_type), std::move(field.filename)});
    }

    // The data joined as curl joins it: "&" between pieces, none before a --json piece.
    std::string joined_data() const {
        std::string out;
        for (std::size_t k = 0; k < data_.size(); ++k) {
            const DataPiece& piece = data_[k];
            if (k > 0 && piece.joined_with_ampersand) out += '&';
            // A file piece is written as "@" and its path, not as the file's content. finish()
            // handles a body made of one lone file before it calls this.
            if (piece.from_file) out += '@';
            out += piece.text;
        }
        return out;
    }

    // Must run after all words are read, because a later -H may name the same header. A removal
    // counts too: with "-H 'Content-Type:'" no Content-Type is implied.
    void add_implied(std::string name, std::string v) {
        if (named_.contains(ascii_to_lower(name))) return;
        command_.headers.emplace_back(std::move(name), std::move(v));
    }

    // Needs url_ to be set, which read() has checked.
    std::string final_url() const {
        std::string url = has_scheme(*url_) ? *url_ : "http://" + *url_;
        if (upload_file_) {
            // curl names the upload after the file when the URL ends without one.
            std::size_t path_start = url.find('/', url.find("://") + 3);
            std::string file_name = upload_file_->substr(upload_file_->rfind('/') + 1);
            if (path_start == std::string::npos) url += "/" + file_name;
            else if (url.back() == '/') url += file_name;
        }
        std::vector<std::string> queries;
        if (get_ && !data_.empty()) queries.push_back(joined_data());
        queries.insert(queries.end(), url_queries_.begin(), url_queries_.end());
        if (queries.empty()) return url;
        std::size_t hash = url.find('#');
        std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
        url = url.substr(0, hash);
        for (const auto& query : queries) {
            url += url.find('?') == std::string::npos ? '?' : '&';
            url += query;
        }
        return url + fragment;
    }

    Result<CurlCommand> finish() {
        command_.url = final_url();
        for (auto& header : explicit_) {
            if (!header.dropped) command_.headers.emplace_back(std::move(header.name), std::move(header.value));
        }
        // named_ also holds removals, so "-H 'Authorization:'" clears the credentials as well.
        bool authorization_given = named_.contains("authorization");
        if (authorization_given) {
            // curl sends the given Authorization header instead of its own.
            command_.user.reset();
            command_.password.reset();
        }
        if (bearer_) add_implied("Authorization", "Bearer " + *bearer_);
        if (user_agent_ && !user_agent_->empty()) add_implied("User-Agent", *user_agent_);
        // "-A ''" asks for no User-Agent at all. The insert fails when "-H 'User-Agent:'" already
        // removed it, which prevents a second entry.
        if (user_agent_ && user_agent_->empty() && removed_.insert("user-agent").second) {
            command_.removed_headers.push_back("User-Agent");
        }
        if (json_) add_implied("Accept", "application/json");
        if (referer_ && !referer_->empty()) add_implied("Referer", *referer_);
        if (!cookies_.empty()) {
            std::string cookie;
            for (const auto& piece : cookies_) cookie += (cookie.empty() ? "" : ";") + piece;
            add_implied("Cookie", cookie);
        }
        if (compressed_) add_implied("Accept-Encoding", "gzip, deflate");

        // An upload takes precedence over data as the body. With -G the data already stands in the
        // URL, so neither a body nor a Content-Type is set.
        if (upload_file_) {
            command_.body_file = CurlBodyFile{*upload_file_, false};
        } else if (!data_.empty() && !get_) {
            // A lone file stays a path with its line-break rule; any other mix becomes one text.
            if (data_.size() == 1 && data_.front().from_file) {
                command_.body_file = CurlBodyFile{data_.front().text, data_.front().strip_line_breaks};
            } else {
                command_.body = joined_data();
            }
            add_implied("Content-Type", json_ ? "application/json" : "application/x-www-form-urlencoded");
        }

        if (!command_.method_set) {
            // Reads the body fields, so it must come after the block that fills them.
            bool sends_body = command_.body || command_.body_file || !command_.form_fields.empty();
            // The first match wins: "-d a=1" alone gives POST, with -G it gives GET, and with -I
            // it gives HEAD.
            command_.method = head_ ? "HEAD" : get_ ? "GET" : upload_file_ ? "PUT" : sends_body ? "POST" : "GET";
        }
        // command_ is a member, so a plain return would copy it.
        return std::move(command_);
    }

    CurlCommand command_;
    std::optional<std::string> url_;
    std::vector<ExplicitHeader> explicit_;
    // Index in explicit_ of the Accept-Encoding entry that currently counts.
    std::optional<std::size_t> accept_encoding_;
    std::unordered_set<std::string> named_;    // lower-case names that -H gave, removals included
    std::unordered_set<std::string> removed_;  // lower-case names of "Name:" removals
    std::vector<DataPiece> data_;
    std::vector<std::string> url_queries_;
    std::vector<std::string> cookies_;
    // Empty and unset differ: an empty value removes the header, an unset one leaves it to the
    // sender.
    std::optional<std::string> user_agent_;
    std::optional<std::string> referer_;
    std::optional<std::string> bearer_;
    std::optional<std::string> upload_file_;
    bool compressed_ = false;
    bool json_ = false;
    bool get_ = false;
    bool head_ = false;
};

}  // namespace

Result<CurlCommand> parse_curl_command(std::string_view text) {
    std::string_view line = trim_unicode_space(text);
    // The command name is optional. If another blank follows "curl", the word stays, but as a
    // plain word it is not taken for a URL.
    if (line.starts_with("curl ")) line.remove_prefix(5);
    return Reader().read(split_command_line(line));
}

}  // namespace brimlet
