#include "layout/folder_order.hpp"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include <fmt/format.h>

#include "support/certificates.hpp"

namespace brimlet::test {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// The items of the first bulleted list after "## Layout", each joined into one line.
std::vector<std::string> layout_items(std::string_view readme) {
    const auto lines = lines_of(readme);
    auto at = std::find(lines.begin(), lines.end(), "## Layout");
    if (at == lines.end()) return {};
    at = std::find_if(at, lines.end(), [](const std::string& line) { return line.starts_with("- "); });
    std::vector<std::string> items;
    for (; at != lines.end() && !at->empty(); ++at) {
        if (at->starts_with("- ")) {
            items.push_back(at->substr(2));
        } else if (at->starts_with(" ")) {
            items.back() += ' ' + *at;
        } else {
            break;
        }
    }
    return items;
}

// The top-level folder of src/ that `path` (relative to src/) lies in; empty for a file directly in src/ or a path
// that leaves it.
std::string top_folder(const fs::path& relative) {
    if (relative.empty() || *relative.begin() == "..") return {};
    auto parts = relative.begin();
    std::string first = parts->string();
    return ++parts == relative.end() ? std::string() : first;
}

// The top-level folder of src/ that an include names, as the compiler would find it: a quoted include next to the
// including file first, then under src/. Empty when it names none (a library's header, a generated file).
std::string included_folder(const fs::path& src, const fs::path& file, bool quoted, const std::string& target) {
    const fs::path beside = file.parent_path() / target;
    const bool relative = target.starts_with(".");
    const fs::path resolved = (quoted && (relative || fs::exists(beside)) ? beside : src / target).lexically_normal();
    return top_folder(resolved.lexically_relative(src));
}

}  // namespace

std::vector<std::string> layout_order(std::string_view readme) {
    // A folder is listed where it heads an item or a part of one: "`src/a/`, `src/b/`: what they hold".
    static const std::regex head(R"(((?:`src/[^`\s]+/`(?:, )?)+):)");
    static const std::regex folder(R"(`src/([^/`]+)/)");
    std::vector<std::string> order;
    for (const std::string& item : layout_items(readme)) {
        for (std::sregex_iterator heads(item.begin(), item.end(), head), end; heads != end; ++heads) {
            const std::string named = (*heads)[1].str();
            for (std::sregex_iterator folders(named.begin(), named.end(), folder); folders != end; ++folders) {
                std::string name = (*folders)[1].str();
                if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(std::move(name));
            }
        }
    }
    return order;
}

std::vector<std::string> folder_order_breaches(const std::filesystem::path& root) {
    const std::vector<std::string> order = layout_order(read_text_file(root / "README.md"));
    if (order.empty()) return {"README.md: no Layout list naming the folders of src/"};
    std::map<std::string, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i) rank.emplace(order[i], i);

    const fs::path src = root / "src";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<std::string> breaches;
    for (const fs::path& file : files) {
        const fs::path relative = file.lexically_relative(src);
        const std::string own = top_folder(relative);
        if (own.empty()) continue;  // the start-up, which sits above every folder
        const std::string shown = "src/" + relative.generic_string();
        if (!rank.contains(own)) {
            breaches.push_back(fmt::format("{}: src/{}/ is not in the README's layout", shown, own));
            continue;
        }
        const auto lines = lines_of(read_text_file(file));
        for (std::size_t number = 1; number <= lines.size(); ++number) {
            std::smatch match;
            if (!std::regex_search(lines[number - 1], match, include)) continue;
            const std::string other = included_folder(src, file, match[1] == "\"", match[2].str());
            if (other.empty() || other == own) continue;
            if (auto found = rank.find(other); found != rank.end()) {
                if (found->second < rank.at(own)) continue;
                breaches.push_back(fmt::format("{}:{}: src/{}/ includes src/{}/, which the README lists after it",
                                               shown, number, own, other));
            } else if (fs::is_directory(src / other)) {
                breaches.push_back(fmt::format("{}:{}: src/{}/ includes src/{}/, which the README does not list",
                                               shown, number, own, other));
            }
        }
    }
    return breaches;
}

}  // namespace brimlet::test
