/*
 * Checks the rule that a folder of src/ includes only folders the README lists before it. One test
 * applies folder_order_breaches to the project's own sources, so a wrong include there fails the
 * build's tests. The others check the check: layout_order on a README full of near misses, and
 * folder_order_breaches on small trees written into temporary directories.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/folder_order.hpp"
#include "support/certificates.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {
namespace {

namespace fs = std::filesystem;

// The build must define the macro as a directory directly below the project's root, without a
// trailing slash: parent_path() would remove just the slash and leave the tests' own directory.
fs::path repository() { return fs::path(BRIMLET_TEST_SOURCE_DIR).parent_path(); }

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    write_text_file(path, text);
}

TEST(FolderOrder, EveryIncludeInTheSourcesFollowsTheReadme) {
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print each
    // breach with its file and line.
    EXPECT_EQ(folder_order_breaches(repository()), std::vector<std::string>{});
}

TEST(FolderOrder, TheOrderIsWhereTheLayoutListNamesEachFolder) {
    const std::string readme = R"(# Title

## Set up

- `src/gui/`: a list outside the Layout section counts for nothing

## Layout

`brimlet_core` (everything but `src/gui/`) is named before the list.

- `src/util/`: helpers.
- `src/json/`, `src/data/`: the reader and the records, which `src/ui/` shows; `src/gui/` is
  named here in passing.
- `src/protocols/`: the flows (`src/protocols/oauth2/`: the listener; `src/util/`: again) and
  `src/codegen/` with no colon.
- `src/import/`, `src/codegen/`: readers and snippets; `src/openapi/`: descriptions.

- `src/late/`: after the list has ended
)";
    // "json" and "data" come from one heading, in written order. `src/codegen/` without a colon
    // doesn't count, so it takes its place from the next item, after "import". The repeated
    // `src/util/` changes nothing, `src/protocols/oauth2/` counts as "protocols", and the blank
    // line ends the list before `src/late/`.
    EXPECT_EQ(layout_order(readme), (std::vector<std::string>{"util", "json", "data", "protocols", "import",
                                                              "codegen", "openapi"}));
    EXPECT_EQ(layout_order("# Title\n\n- `src/util/`: no Layout section\n"), std::vector<std::string>{});
}

// One file planted in a tree beside the project's own README: what the check says of it.
TEST(FolderOrder, AnIncludeOfAFolderListedLaterIsReportedWithItsPlace) {
    struct Case {
        std::string file;
        std::string line;
        std::vector<std::string> expected;
        std::string also = {};  // another file the tree holds
    };
    const auto later = [](const std::string& file, const std::string& own, const std::string& other) {
        return std::vector<std::string>{file + ":3: src/" + own + "/ includes src/" + other +
                                        "/, which the README lists after it"};
    };
    // The rows depend on the order in the project's README, so moving a folder in its Layout list
    // can require changes here. Included files mostly don't exist in the tree, since a folder the
    // README lists is recognised from the path alone. Two rows need `also`: b.hpp must exist to be
    // found beside the including file, and src/extra/ must exist to be reported as unlisted.
    const std::vector<Case> cases = {
        {"src/util/a.hpp", "#include \"ui/app.hpp\"", later("src/util/a.hpp", "util", "ui")},
        {"src/util/a.hpp", "  #  include <ui/app.hpp>", later("src/util/a.hpp", "util", "ui")},
        {"src/runtime/a.hpp", "#include \"../ui/app.hpp\"", later("src/runtime/a.hpp", "runtime", "ui")},
        {"src/ui/a.hpp", "#include \"gui/window.hpp\"", later("src/ui/a.hpp", "ui", "gui")},
        // Folders named on one line keep the order they are written in.
        {"src/json/a.hpp", "#include \"data/record.hpp\"", later("src/json/a.hpp", "json", "data")},
        {"src/data/a.hpp", "#include \"json/reader.hpp\"", {}},
        {"src/storage/a.hpp", "#include \"services/store.hpp\"", later("src/storage/a.hpp", "storage", "services")},
        {"src/services/a.hpp", "#include \"storage/database.hpp\"", {}},
        {"src/import/a.hpp", "#include \"openapi/spec.hpp\"", later("src/import/a.hpp", "import", "openapi")},
        {"src/openapi/a.hpp", "#include \"codegen/snippet.hpp\"", {}},
        // A folder's own subfolders, an earlier folder, the start-up, a library, a comment: all allowed.
        {"src/ui/views/common/a.hpp", "#include \"ui/handlers/send.hpp\"", {}},
        {"src/gui/kit/a.hpp", "#include \"gui/window.hpp\"", {}},
        {"src/protocols/oauth2/a.cpp", "#include \"http_client/client.hpp\"", {}},
        {"src/protocols/oauth2/a.cpp", "#include \"b.hpp\"", {}, "src/protocols/oauth2/b.hpp"},
        {"src/main.cpp", "#include \"gui/window.hpp\"", {}},
        {"src/util/a.hpp", "#include <boost/asio.hpp>", {}},
        {"src/util/a.hpp", "// #include \"ui/app.hpp\"", {}},
        // A folder the README does not list.
        {"src/util/a.hpp", "#include \"extra/x.hpp\"",
         {"src/extra/x.hpp: src/extra/ is not in the README's layout",
          "src/util/a.hpp:3: src/util/ includes src/extra/, which the README does not list"},
         "src/extra/x.hpp"},
        {"src/extra/a.hpp", "#include \"util/text.hpp\"",
         {"src/extra/a.hpp: src/extra/ is not in the README's layout"}},
    };
    const std::string readme = read_text_file(repository() / "README.md");
    for (const Case& c : cases) {
        // A new root for each row, because the check walks the whole src/ tree and a file left
        // from an earlier row would add its own breaches.
        TempDir root;
        write(root.path / "README.md", readme);
        write(root.path / c.file, "#pragma once\n\n" + c.line + "\n");
        if (!c.also.empty()) write(root.path / c.also, "#pragma once\n");
        EXPECT_EQ(folder_order_breaches(root.path), c.expected) << c.file << ": " << c.line;
    }
}

TEST(FolderOrder, TheReadmeDecides) {
    TempDir root;
    // With "ui" listed first, this include is allowed and the one in src/ui/b.hpp is the breach,
    // the reverse of what the project's own README gives.
    write(root.path / "src/util/a.hpp", "#include \"ui/app.hpp\"\n");
    write(root.path / "src/ui/b.hpp", "#include \"util/text.hpp\"\n");
    write(root.path / "README.md", "## Layout\n\n- `src/ui/`: listed first\n- `src/util/`: listed second\n");
    EXPECT_EQ(folder_order_breaches(root.path),
              std::vector<std::string>{"src/ui/b.hpp:1: src/ui/ includes src/util/, which the README lists after it"});

    // Without a list there is no order to check against, so the single report about the README
    // replaces those about the sources.
    write(root.path / "README.md", "## Layout\n\nNo list at all.\n");
    EXPECT_EQ(folder_order_breaches(root.path),
              std::vector<std::string>{"README.md: no Layout list naming the folders of src/"});
}

}  // namespace
}  // namespace brimlet::test
