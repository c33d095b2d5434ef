#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/views/collections_sidebar.hpp"
#include "ui/views/common/glyph_name.hpp"
#include "ui/views/common/view_color.hpp"

namespace brimlet {

// What the collections side panel shows, decided from the sidebar's state alone. The tree is flattened into the
// rows that are visible: a collection's children follow it while it is open, a folder's while it is open, at any
// depth.

enum class SidebarRowKind : std::uint8_t {
    Collection,
    Folder,
    Request,
    NewFolder,  // the folder-name input under a collection or folder
    RenameCollection,
    RenameFolder,
    RenameRequest,
};

struct SidebarRow {
    SidebarRowKind kind = SidebarRowKind::Collection;
    std::int32_t id = 0;  // the collection, folder or request; for NewFolder the collection
    std::optional<std::int32_t> parent_folder_id{};  // NewFolder: the folder it creates in
    std::int32_t collection_id = 0;
    int depth = 0;       // collections 0; their children 1; each folder level one more
    std::string text{};    // the name, or an input's text
    std::string method{};  // requests: the stored method text
    bool open = false;   // collections and folders
    bool deleting = false;  // the "Delete?" confirmation shows
    bool selected = false;  // where Save Request puts the tab's request
    bool operator==(const SidebarRow&) const = default;
};

// Rows are the same row (to keep a widget, an input's focus) when kind, id and parent agree.
bool same_sidebar_row(const SidebarRow& a, const SidebarRow& b);

struct MoveDialogEntry {
    std::string prefix;  // "  └ " for a folder with a parent
    GlyphName glyph;
    std::string label;
    collection_msg::MoveRequestToFolder message;
    bool operator==(const MoveDialogEntry&) const = default;
};

struct SidebarModel {
    std::string new_collection_name;
    std::optional<std::vector<MoveDialogEntry>> move_dialog;  // the root first, then the collection's folders
    std::vector<SidebarRow> rows;  // empty: "No collections yet."
    // The running import's status line, shown with a Cancel button; the import buttons wait while it runs.
    std::optional<std::string> import_status;
    bool import_enabled = true;
    bool operator==(const SidebarModel&) const = default;
};

SidebarModel collections_sidebar_model(const CollectionsSidebar& sidebar);

// Pixels of indent before a row's content.
constexpr int tree_indent(int depth) { return depth * 16; }

// A row's small button: a glyph (or a text for "Delete?"), its colour (none: the theme's text) and its message.
struct RowButton {
    GlyphName glyph;
    std::string text;
    std::optional<ViewColor> color;
    int size = 10;
    CollectionMessage message;
    bool operator==(const RowButton&) const = default;
};

// The small buttons at the end of a collection, folder or request row; none for inputs.
std::vector<RowButton> sidebar_row_buttons(const SidebarRow& row);

// What a click on the row sends; none for inputs.
std::optional<CollectionMessage> sidebar_row_click(const SidebarRow& row);
// What the row's Rename and Delete send (its menu's items, F2 and the Delete key); none for inputs.
std::optional<CollectionMessage> sidebar_row_rename(const SidebarRow& row);
std::optional<CollectionMessage> sidebar_row_ask_delete(const SidebarRow& row);

// One context-menu item; no message: the rule between groups.
struct MenuItem {
    std::string label;
    std::optional<CollectionMessage> message;
    bool operator==(const MenuItem&) const = default;
};

// The row's context menu; empty for inputs, which have none.
std::vector<MenuItem> sidebar_row_menu(const SidebarRow& row);

// An input row: its placeholder, sizes, and the messages of typing, its check and its x.
struct InputRowParts {
    std::string_view placeholder;
    int text_size = 12;
    int padding = 3;
    int glyph_size = 11;
};
InputRowParts sidebar_input_parts(const SidebarRow& row);
CollectionMessage sidebar_input_edited(const SidebarRow& row, std::string text);
CollectionMessage sidebar_input_confirmed(const SidebarRow& row);
CollectionMessage sidebar_input_cancelled(const SidebarRow& row);

bool is_input_row(const SidebarRow& row);

// What a row shows on hover, whole however narrow the panel: the name, after its method for a request; none for an
// input row.
std::optional<std::string> sidebar_row_tooltip(const SidebarRow& row);

// Colours of the panel.
namespace sidebar_colors {
inline constexpr ViewColor request_name{0.6f, 0.75f, 1.0f};
inline constexpr ViewColor delete_red = view_colors::red;
inline constexpr ViewColor empty_text = view_colors::grey;
inline constexpr ViewColor cancel_text{0.6f, 0.6f, 0.6f};
inline constexpr ViewColor menu_background{0.16f, 0.16f, 0.2f};
inline constexpr ViewColor menu_separator{0.25f, 0.45f, 0.8f};
inline constexpr ViewColor move_dialog_background{0.14f, 0.14f, 0.18f};
inline constexpr ViewColor request_row_background{0.12f, 0.12f, 0.16f};
}  // namespace sidebar_colors

}  // namespace brimlet
