#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "storage/collection_import.hpp"

namespace brimlet {

// The file kind an import reads.
enum class ImportSource : std::uint8_t { Postman, OpenApi };

// The sidebar's messages, then the results of the import and export tasks.
namespace collection_msg {
struct ToggleCollection {
    std::int32_t collection_id = 0;
    bool operator==(const ToggleCollection&) const = default;
};
struct ToggleFolder {
    std::int32_t folder_id = 0;
    bool operator==(const ToggleFolder&) const = default;
};
struct NewCollectionNameChanged {
    std::string text;
    bool operator==(const NewCollectionNameChanged&) const = default;
};
struct CreateCollection {
    bool operator==(const CreateCollection&) const = default;
};
struct StartRenameCollection {
    std::int32_t collection_id = 0;
    bool operator==(const StartRenameCollection&) const = default;
};
struct RenameCollectionChanged {
    std::string text;
    bool operator==(const RenameCollectionChanged&) const = default;
};
struct ConfirmRenameCollection {
    bool operator==(const ConfirmRenameCollection&) const = default;
};
struct CancelRenameCollection {
    bool operator==(const CancelRenameCollection&) const = default;
};
struct AskDeleteCollection {
    std::int32_t collection_id = 0;
    bool operator==(const AskDeleteCollection&) const = default;
};
struct ConfirmDeleteCollection {
    std::int32_t collection_id = 0;
    bool operator==(const ConfirmDeleteCollection&) const = default;
};
struct CancelDeleteCollection {
    bool operator==(const CancelDeleteCollection&) const = default;
};
struct StartNewFolder {
    std::int32_t collection_id = 0;
    std::optional<std::int32_t> parent_folder_id;
    bool operator==(const StartNewFolder&) const = default;
};
struct CancelNewFolder {
    bool operator==(const CancelNewFolder&) const = default;
};
struct NewFolderNameChanged {
    std::string text;
    bool operator==(const NewFolderNameChanged&) const = default;
};
struct CreateFolder {
    bool operator==(const CreateFolder&) const = default;
};
struct StartRenameFolder {
    std::int32_t folder_id = 0;
    bool operator==(const StartRenameFolder&) const = default;
};
struct RenameFolderChanged {
    std::string text;
    bool operator==(const RenameFolderChanged&) const = default;
};
struct ConfirmRenameFolder {
    bool operator==(const ConfirmRenameFolder&) const = default;
};
struct CancelRenameFolder {
    bool operator==(const CancelRenameFolder&) const = default;
};
struct AskDeleteFolder {
    std::int32_t folder_id = 0;
    bool operator==(const AskDeleteFolder&) const = default;
};
struct ConfirmDeleteFolder {
    std::int32_t folder_id = 0;
    bool operator==(const ConfirmDeleteFolder&) const = default;
};
struct CancelDeleteFolder {
    bool operator==(const CancelDeleteFolder&) const = default;
};
struct StartRenameRequest {
    std::int32_t request_id = 0;
    bool operator==(const StartRenameRequest&) const = default;
};
struct RenameRequestChanged {
    std::string text;
    bool operator==(const RenameRequestChanged&) const = default;
};
struct ConfirmRenameRequest {
    bool operator==(const ConfirmRenameRequest&) const = default;
};
struct CancelRenameRequest {
    bool operator==(const CancelRenameRequest&) const = default;
};
struct AskDeleteRequest {
    std::int32_t request_id = 0;
    bool operator==(const AskDeleteRequest&) const = default;
};
struct ConfirmDeleteRequest {
    std::int32_t request_id = 0;
    bool operator==(const ConfirmDeleteRequest&) const = default;
};
struct CancelDeleteRequest {
    bool operator==(const CancelDeleteRequest&) const = default;
};
struct OpenSavedRequest {
    std::int32_t request_id = 0;
    bool operator==(const OpenSavedRequest&) const = default;
};
struct MoveRequestUp {
    std::int32_t request_id = 0;
    bool operator==(const MoveRequestUp&) const = default;
};
struct MoveRequestDown {
    std::int32_t request_id = 0;
    bool operator==(const MoveRequestDown&) const = default;
};
struct ShowMoveToFolder {
    std::int32_t request_id = 0;
    bool operator==(const ShowMoveToFolder&) const = default;
};
struct MoveRequestToFolder {
    std::int32_t request_id = 0;
    std::optional<std::int32_t> folder_id;  // none: the collection's root
    bool operator==(const MoveRequestToFolder&) const = default;
};
struct CancelMoveToFolder {
    bool operator==(const CancelMoveToFolder&) const = default;
};
struct ImportPostman {
    bool operator==(const ImportPostman&) const = default;
};
// The chosen file's text; none when no file was chosen, or with why the chosen file could not be read.
struct PostmanFileLoaded {
    std::optional<std::string> text;
    std::optional<std::string> error;
    bool operator==(const PostmanFileLoaded&) const = default;
};
struct ImportOpenApi {
    bool operator==(const ImportOpenApi&) const = default;
};
// The chosen file's text; none when no file was chosen, or with why the chosen file could not be read.
struct OpenApiFileLoaded {
    std::optional<std::string> text;
    std::optional<std::string> error;
    bool operator==(const OpenApiFileLoaded&) const = default;
};
// Why an import stored nothing: the step that failed and the error's display text.
enum class ImportStep : std::uint8_t { Parse, Store };
struct ImportFailure {
    ImportStep step = ImportStep::Parse;
    std::string text;
    bool operator==(const ImportFailure&) const = default;
};
// What an import that ran on the runtime gives back: the rows it stored, the collection ready to be stored where
// the runtime cannot reach the database (the in-memory one), or why nothing was stored.
using ImportOutcome = std::variant<StoredImport, ImportedCollection, ImportFailure>;
struct ImportFinished {
    ImportSource source = ImportSource::Postman;
    ImportOutcome outcome;
    std::vector<std::string> left_out = {};  // what the file held that the collection cannot ("3 variables")
    bool operator==(const ImportFinished&) const = default;
};
// Stops the running import unless its rows are already being committed.
struct CancelImport {
    bool operator==(const CancelImport&) const = default;
};
struct ExportCollection {
    std::int32_t collection_id = 0;
    bool operator==(const ExportCollection&) const = default;
};
// Written or cancelled; with why the file could not be written.
struct ExportFinished {
    std::optional<std::string> error;
    std::size_t auth_left_out = 0;  // of a written file: the requests whose authentication it does not hold
    bool operator==(const ExportFinished&) const = default;
};
struct SaveRequestToCollection {
    bool operator==(const SaveRequestToCollection&) const = default;
};
}  // namespace collection_msg

using CollectionMessageVariant = std::variant<
    collection_msg::ToggleCollection, collection_msg::ToggleFolder,
    collection_msg::NewCollectionNameChanged, collection_msg::CreateCollection,
    collection_msg::StartRenameCollection, collection_msg::RenameCollectionChanged,
    collection_msg::ConfirmRenameCollection, collection_msg::CancelRenameCollection,
    collection_msg::AskDeleteCollection, collection_msg::ConfirmDeleteCollection,
    collection_msg::CancelDeleteCollection, collection_msg::StartNewFolder,
    collection_msg::CancelNewFolder, collection_msg::NewFolderNameChanged, collection_msg::CreateFolder,
    collection_msg::StartRenameFolder, collection_msg::RenameFolderChanged,
    collection_msg::ConfirmRenameFolder, collection_msg::CancelRenameFolder,
    collection_msg::AskDeleteFolder, collection_msg::ConfirmDeleteFolder,
    collection_msg::CancelDeleteFolder, collection_msg::StartRenameRequest,
    collection_msg::RenameRequestChanged, collection_msg::ConfirmRenameRequest,
    collection_msg::CancelRenameRequest, collection_msg::AskDeleteRequest,
    collection_msg::ConfirmDeleteRequest, collection_msg::CancelDeleteRequest,
    collection_msg::OpenSavedRequest, collection_msg::MoveRequestUp, collection_msg::MoveRequestDown,
    collection_msg::ShowMoveToFolder, collection_msg::MoveRequestToFolder,
    collection_msg::CancelMoveToFolder, collection_msg::ImportPostman, collection_msg::PostmanFileLoaded,
    collection_msg::ImportOpenApi, collection_msg::OpenApiFileLoaded, collection_msg::ImportFinished,
    collection_msg::CancelImport, collection_msg::ExportCollection, collection_msg::ExportFinished,
    collection_msg::SaveRequestToCollection>;

// A class of its own so that its copies, moves and destruction are compiled once (in its own .cpp), not in
// every file that passes one on.
struct CollectionMessage : CollectionMessageVariant {
    using CollectionMessageVariant::CollectionMessageVariant;
    CollectionMessage(const CollectionMessage&);
    CollectionMessage(CollectionMessage&&) noexcept;
    CollectionMessage& operator=(const CollectionMessage&);
    CollectionMessage& operator=(CollectionMessage&&) noexcept;
    ~CollectionMessage();
    friend bool operator==(const CollectionMessage&, const CollectionMessage&);
};

}  // namespace brimlet
