#include "ui/views/postman_collection.hpp"

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {

namespace {

void walk_items(const std::vector<PostmanItem>& items, const std::optional<PostmanAuth>& inherited,
                std::vector<GeneratedFolder>& folders, std::vector<GeneratedRequest>& requests) {
    for (const PostmanItem& item : items) {
        if (item.request) {
            if (auto document = postman_item_to_request(item, inherited)) {
                requests.push_back({item.name, std::move(*document)});
            }
        } else if (item.item) {
            GeneratedFolder folder{item.name, {}, {}};
            walk_items(*item.item, item.auth ? item.auth : inherited, folder.folders, folder.requests);
            folders.push_back(std::move(folder));
        }
    }
}

// Folders and requests by their place in the stored tree.
class ExportTree {
public:
    ExportTree(const std::vector<FolderRecord>& folders, const std::vector<SavedRequestRecord>& requests)
        : folders_(folders) {
        for (const FolderRecord& folder : folders) listed_.insert(folder.id);
        for (std::size_t i = 0; i < folders.size(); ++i) {
            const auto& parent = folders[i].parent_folder_id;
            children_[parent && listed_.contains(*parent) ? parent : std::nullopt].push_back(i);
        }
        for (const SavedRequestRecord& request : requests) {
            const auto& folder = request.fields.folder_id;
            requests_[folder && listed_.contains(*folder) ? folder : std::nullopt].push_back(&request);
        }
    }

    // The items at one place: its folders (each with everything below it), then its requests.
    std::vector<PostmanItem> items_of(std::optional<std::int32_t> place) {
        std::vector<PostmanItem> items;
        for (std::size_t index : children_[place]) {
            if (auto folder = folder_item(index)) items.push_back(std::move(*folder));
        }
        if (!place) {
            // Folders in a loop of parents are reached from no root; they are written at the top all the same.
            for (std::size_t i = 0; i < folders_.size(); ++i) {
                if (auto folder = folder_item(i)) items.push_back(std::move(*folder));
            }
        }
        for (const SavedRequestRecord* request : requests_[place]) items.push_back(saved_request_to_postman_item(*request));
        return items;
    }

private:
    std::optional<PostmanItem> folder_item(std::size_t index) {
        if (!written_.insert(index).second) return std::nullopt;
        PostmanItem item;
        item.name = folders_[index].name;
        item.item = items_of(folders_[index].id);
        return item;
    }

    const std::vector<FolderRecord>& folders_;
    std::set<std::int32_t> listed_;
    std::map<std::optional<std::int32_t>, std::vector<std::size_t>> children_;
    std::map<std::optional<std::int32_t>, std::vector<const SavedRequestRecord*>> requests_;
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
    walk_items(document.item, document.auth, collection.folders, collection.requests);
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
    document.item = tree.items_of(std::nullopt);
    return document;
}

Result<std::string> export_postman_collection(const CollectionRecord& collection,
                                              const std::vector<FolderRecord>& folders,
                                              const std::vector<SavedRequestRecord>& requests) {
    return write_postman_collection(postman_document_from_records(collection, folders, requests));
}

}  // namespace brimlet
