#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/result.hpp"
#include "import/postman.hpp"
#include "storage/records.hpp"
#include "ui/views/generated_collection.hpp"

namespace brimlet {

// The collection a Postman document describes: items with a request become requests (their own items are not
// looked at), items with an item list become folders at any depth, items with neither are dropped, and requests
// without URL are left out. Requests without auth of their own take that of the nearest folder or the collection.
GeneratedCollection generated_collection_from_postman(const PostmanCollection& document);

// Reads the file's text (parse_postman_collection) and walks it.
Result<GeneratedCollection> import_postman_collection(std::string_view text);

// A saved request as a request item: what it sends, through the document it opens as.
PostmanItem saved_request_to_postman_item(const SavedRequestRecord& request);

// The Postman document of a stored collection: its folders nested as they are stored (ordered as listed), each
// holding its requests, then the requests at the root. A folder whose parent is not listed, and a request whose
// folder is not, are written at the top level, so nothing listed is left out. Folders below the deepest level that
// reads back (postman_deepest_folder_level) are written after their ancestor at that level, each with its requests.
PostmanCollection postman_document_from_records(const CollectionRecord& collection,
                                                const std::vector<FolderRecord>& folders,
                                                const std::vector<SavedRequestRecord>& requests);

// The same as the document text.
Result<std::string> export_postman_collection(const CollectionRecord& collection,
                                              const std::vector<FolderRecord>& folders,
                                              const std::vector<SavedRequestRecord>& requests);

}  // namespace brimlet
