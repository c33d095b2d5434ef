#pragma once

// The README's Layout list is the one statement of which folder of src/ may include which: each folder includes
// only folders listed before it. This reads that order from the README itself and finds the includes that break it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brimlet::test {

// The top-level folders of src/ (such as "ui") in the order the Layout list names them, each once. A folder's
// subfolders belong to it. Folders named together ("`src/json/`, `src/data/`:") keep the order they are written in.
// Empty when the README has no Layout list.
std::vector<std::string> layout_order(std::string_view readme);

// Every include under `root`/src that breaks the order of `root`/README.md, one line each:
// "src/util/text.hpp:3: src/util/ includes src/ui/, which the README lists after it". A file directly in src/ (the
// start-up) may include any folder; a folder the README does not list is reported too.
std::vector<std::string> folder_order_breaches(const std::filesystem::path& root);

}  // namespace brimlet::test
