#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"
#include "storage/records.hpp"

namespace brimlet {

struct Database;  // storage/database.hpp

// A whole collection as a reader generates it, before any of it is stored. Folders and requests refer to their
// folder by index into `folders`, since no row id exists yet.
struct ImportedFolder {
    std::string name;
    std::optional<std::size_t> parent;  // an earlier index of `folders`; none: at the collection's root
    bool operator==(const ImportedFolder&) const = default;
};

struct ImportedRequest {
    std::optional<std::size_t> folder;  // index of `folders`; none: at the collection's root
    NewSavedRequest request;            // its collection and folder ids are those given when stored
    bool operator==(const ImportedRequest&) const = default;
};

struct ImportedCollection {
    std::string name{};
    std::optional<std::string> description{};
    std::vector<ImportedFolder> folders{};  // every parent before its children
    std::vector<ImportedRequest> requests{};
    bool operator==(const ImportedCollection&) const = default;
};

struct StoredImport {
    std::int32_t collection_id = 0;  // the inserted row's own id
    std::size_t folders = 0;
    std::size_t requests = 0;
    std::size_t rows() const { return 1 + folders + requests; }
    bool operator==(const StoredImport&) const = default;
};

// Stores the collection after every existing one, then its folders (parents first), then its requests, in one
// transaction, each linked by the ids the inserts gave. All of it or, with the first error, none of it.
Result<StoredImport> store_imported_collection(Database& db, const ImportedCollection& collection);

// The same, asking `may_commit` right before the commit: false rolls everything back and gives no import.
Result<std::optional<StoredImport>> store_imported_collection_unless(Database& db,
                                                                     const ImportedCollection& collection,
                                                                     const std::function<bool()>& may_commit);

}  // namespace brimlet
