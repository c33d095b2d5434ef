/*
 * Converts a Postman document into a generated collection, and stored records into a Postman
 * document. Import walks the item tree depth first, handing the nearest auth down and adding to
 * one tally of what is left out, which becomes phrases at the end. Export first indexes the flat
 * folder and request records by parent, then writes the tree from the root down, flattening it
 * where nesting would get too deep. A set of folders already written keeps export from repeating
 * one or running forever on a loop of parents.
 */
#include "ui/views/postman_collection.hpp"

#include <map>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {

namespace {

// Appends to the caller's lists, folders and requests apart, so each kind keeps its order but how
// the two were interleaved is lost. `left_out` is the same tally at every depth.
void walk_items(const std::vector<PostmanItem>& items, const std::optional<PostmanAuth>& inherited,
                std::vector<GeneratedFolder>& folders, std::vector<GeneratedRequest>& requests,
                PostmanLeftOut& left_out) {
    for (const PostmanItem& item : items) {
        if (item.request) {
            // An item that yields no document is dropped without ending the walk.
            if (auto document = postman_item_to_request(item, inherited, &left_out)) {
                requests.push_back({item.name, std::move(*document)});
            }
        } else if (item.item) {
            left_out += postman_left_out_of(item.variables, item.scripts, item.auth);
            // Filled as a local and moved in after the recursion, so the lists handed down stay
            // put while `folders` grows.
            GeneratedFolder folder{item.name, {}, {}};
            // A folder's own auth replaces the inherited one for everything below it; its siblings
            // still get the outer one.
            walk_items(*item.item, item.auth ? item.auth : inherited, folder.folders, folder.requests, left_out);
            folders.push_back(std::move(folder));
        }
    }
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", count, count == 1 ? one : many);
}

std::vector<std::string> left_out_phrases(const PostmanLeftOut& left_out) {
    std::vector<std::string> phrases;
    const std::pair<std::size_t, std::pair<std::string_view, std::string_view>> parts[] = {
        {left_out.variables, {"variable", "variables"}},
        {left_out.scripts, {"script", "scripts"}},
        {left_out.authentications, {"authentication", "authentications"}},
        {left_out.bodies, {"body", "bodies"}},
        {left_out.part_types, {"form part type", "form part types"}},
    };
    // Zero counts are skipped, so nothing left out gives an empty list. Two variables and one body
    // give "2 variables" and "1 body", in the table's order.
    for (const auto& [count, names] : parts) {
        if (count > 0) phrases.push_back(counted(count, names.first, names.second));
    }
    return phrases;
}

// Folders and requests by their place in the stored tree.
class ExportTree {
public:
    // Keeps a reference to `folders` and pointers into `requests`, so both must outlive the tree
    // and stay unchanged.
    ExportTree(const std::vector<FolderRecord>& folders, const std::vector<SavedRequestRecord>& requests)
        : folders_(folders) {
        // All ids are collected before any parent is looked up, since a folder may be listed
        // before its parent.
        for (const FolderRecord& folder : folders) listed_.insert(folder.id);
        for (std::size_t i = 0; i < folders.size(); ++i) {
            const auto& parent = folders[i].parent_folder_id;
            // nullopt is the key of the top level. A folder with parent 99, when no folder 99 is
            // listed, lands there beside the true roots.
            children_[parent && listed_.contains(*parent) ? parent : std::nullopt].push_back(i);
        }
        for (const SavedRequestRecord& request : requests) {
            const auto& folder = request.fields.folder_id;
            requests_[folder && listed_.contains(*folder) ? folder : std::nullopt].push_back(&request);
        }
    }

    // The items at one place: its folders (each with everything below it), then its requests. `level` is the folder
    // level of the folders among them, 1 at the top.
    std::vector<PostmanItem> items_of(std::optional<std::int32_t> place, int level) {
        std::vector<PostmanItem> items;
        // The recursion may add keys to children_ through operator[] while this list is being
        // iterated; that is sound because inserting into a std::map leaves references to its other
        // elements valid.
        for (std::size_t index : children_[place]) add_folder(items, index, level);
        if (!place) {
            // Folders in a loop of parents are reached from no root; they are written at the top all the same.
            for (std::size_t i = 0; i < folders_.size(); ++i) add_folder(items, i, level);
        }
        add_requests(items, place);
        return items;
    }

private:
    void add_requests(std::vector<PostmanItem>& items, std::optional<std::int32_t> place) {
        for (const SavedRequestRecord* request : requests_[place]) items.push_back(saved_request_to_postman_item(*request));
    }

    void add_folder(std::vector<PostmanItem>& items, std::size_t index, int level) {
        if (level < postman_deepest_folder_level) {
            // Marked before descending, so a loop that leads back to this folder stops here.
            if (!written_.insert(index).second) return;
            PostmanItem item;
            item.name = folders_[index].name;
            item.item = items_of(folders_[index].id, level + 1);
            items.push_back(std::move(item));
            return;
        }
        // Deeper folders would not read back: at the deepest level that does, the folders below one follow it
        // instead of nesting in it, each with its own requests, in the order of the tree.
        std::vector<std::size_t> pending{index};
        while (!pending.empty()) {
            const std::size_t next = pending.back();
            pending.pop_back();
            if (!written_.insert(next).second) continue;
            PostmanItem item;
            item.name = folders_[next].name;
            // An empty list still makes the item a folder; with neither a request nor a list it
            // would be dropped when read back.
            item.item.emplace();
            add_requests(*item.item, folders_[next].id);
            items.push_back(std::move(item));
            const auto& children = children_[folders_[next].id];
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }

    const std::vector<FolderRecord>& folders_;
    std::set<std::int32_t> listed_;
    // Positions in folders_, in listed order, by parent id.
    std::map<std::optional<std::int32_t>, std::vector<std::size_t>> children_;
    std::map<std::optional<std::int32_t>, std::vector<const SavedRequestRecord*>> requests_;
    // Positions in folders_ already written, shared by the nested and the flattened path. It is
    // never cleared, so one tree gives its folders only once.
    std::set<std::size_t> written_;
};

}  // namespace

PostmanItem saved_request_to_postman_item(const SavedRequestRecord& request) {
    PostmanItem item;
    item.name = request.fields.name;
    item.request = postman_request_from_document(document_from_saved_request(request.fields));
    return item;
}

GeneratedCollection generated_collection_from_postman(const PostmanCollection& document) {
    GeneratedCollection collection;
    collection.name = document.info.name;
    collection.description = document.info.description;
    // The collection's own share starts the tally and the walk adds to it, so the phrases can be
    // made only afterwards. The collection's auth is both counted here and handed down as the
    // first inherited one.
    PostmanLeftOut left_out = postman_left_out_of(document.variables, document.scripts, document.auth);
    walk_items(document.item, document.auth, collection.folders, collection.requests, left_out);
    collection.left_out = left_out_phrases(left_out);
    return collection;
}

Result<GeneratedCollection> import_postman_collection(std::string_view text) {
    auto document = parse_postman_collection(text);
    if (!document) return fail(std::move(document.error()));
    return generated_collection_from_postman(*document);
}

PostmanCollection postman_document_from_records(const CollectionRecord& collection,
                                                const std::vector<FolderRecord>& folders,
                                                const std::vector<SavedRequestRecord>& requests) {
    PostmanCollection document;
    document.info.name = collection.name;
    document.info.description = collection.description;
    document.info.schema = std::string(postman_schema_url);
    ExportTree tree(folders, requests);
    // Starting at nullopt is what also brings in the folders no root reaches; level 1 is where the
    // depth limit counts from.
    document.item = tree.items_of(std::nullopt, 1);
    return document;
}

Result<std::string> export_postman_collection(const CollectionRecord& collection,
                                              const std::vector<FolderRecord>& folders,
                                              const std::vector<SavedRequestRecord>& requests) {
    return write_postman_collection(postman_document_from_records(collection, folders, requests));
}

}  // namespace brimlet
