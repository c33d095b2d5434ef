// A Postman collection of 5,000 requests in 3 levels of folders (10 x 10 x 5 folders, 10 requests in each of the
// deepest), in the same run:
//   import, from the file's text to the generated collection of request documents, against a bare
//   nlohmann::json::parse of the same bytes (the ratio is reported);
//   the full import, from the file's text to the rows stored in a database file in one transaction, against
//   nlohmann::json::parse of the same bytes plus the same rows, made beforehand, inserted bare in one transaction
//   (wanted <= 3x);
//   export of the same collection from its stored records to the document text (wanted <= 0.5 s).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "storage/database.hpp"
#include "data/json_forms.hpp"
#include "median_reporter.hpp"
#include "storage/collection_import.hpp"
#include "storage/json_columns.hpp"
#include "support/temp_dir.hpp"
#include "ui/views/postman_collection.hpp"

namespace {

using nlohmann::ordered_json;

// Each request sits in a deepest folder, so the sizes multiply: 10 x 10 x 5 x 10 = 5,000 requests,
// in 10 + 100 + 500 = 610 folders. The stored benchmarks compare against a literal 5000, and main
// prints "5,000", so a change here has to be made there too.
constexpr int kTop = 10;
constexpr int kMiddle = 10;
constexpr int kDeep = 5;
constexpr int kRequests = 10;

// One request as postman-collection writes it: URL parts, headers, a body for writes, auth on some.
ordered_json request_item(int n) {
    // The remainders of n choose the variant: multiples of 3 are writes with a body, multiples of
    // 4 carry auth. Request 3 has only a body, 4 only auth, 12 both, and 5 is a plain GET.
    const bool write = n % 3 == 0;
    // The doubled braces around baseUrl reach the document as they stand, because this string does
    // not pass through fmt; the collection's variable list defines that name. The debug parameter
    // is marked disabled, so the import also meets entries that are switched off.
    ordered_json url = {{"host", {"{{baseUrl}}"}},
                        {"path", {"v1", fmt::format("items{}", n % 50), fmt::format("{}", n)}},
                        {"query", {{{"key", "page"}, {"value", fmt::format("{}", n % 7)}},
                                   {{"key", "limit"}, {"value", "50"}},
                                   {{"key", "debug"}, {"value", "1"}, {"disabled", true}}}},
                        {"variable", ordered_json::array()}};
    ordered_json request = {{"url", url},
                            {"method", write ? "POST" : "GET"},
                            {"header", {{{"key", "Accept"}, {"value", "application/json"}},
                                        {{"key", "X-Request-Id"}, {"value", fmt::format("req-{}", n)}},
                                        {{"key", "X-Off"}, {"value", "no"}, {"disabled", true}}}}};
    // Here fmt does read the text, so its doubled braces come out single: n = 3 gives {"name":
    // "item 3", "tags": ["a", "b"], "count": 3}. The body is itself JSON kept inside a JSON
    // string, so its quotes are escaped in the dumped document.
    if (write) {
        request["body"] = {{"mode", "raw"},
                           {"raw", fmt::format(R"({{"name": "item {}", "tags": ["a", "b"], "count": {}}})", n, n)},
                           {"options", {{"raw", {{"language", "json"}}}}}};
    }
    if (n % 4 == 0) {
        request["auth"] = {{"type", "bearer"}, {"bearer", {{{"type", "string"}, {"key", "token"}, {"value", "t"}}}}};
    }
    // The number is padded with zeros to 12 digits, which keeps the id in UUID form and different
    // for each n: 7 ends in 000000000007.
    return {{"id", fmt::format("00000000-0000-0000-0000-{:012}", n)},
            {"name", fmt::format("Request {}", n)},
            {"request", request},
            {"response", ordered_json::array()},
            {"event", ordered_json::array()}};
}

// Built on the first call and kept for the rest of the program, so all benchmarks that read it
// work on the same bytes and the reference stays valid.
const std::string& collection_text() {
    static const std::string text = [] {
        ordered_json top = ordered_json::array();
        // Counts on across all folders, so no two requests share a number. Top 1, Middle 2, Deep
        // 3, fifth request (r = 4) is 500 + 100 + 30 + 4 = 634.
        int n = 0;
        for (int a = 0; a < kTop; ++a) {
            ordered_json middle = ordered_json::array();
            for (int b = 0; b < kMiddle; ++b) {
                // The tree is made from the inside out: push_back stores the array as it is at
                // that moment, so each level has to be complete before it goes into its parent.
                ordered_json deep = ordered_json::array();
                for (int c = 0; c < kDeep; ++c) {
                    ordered_json requests = ordered_json::array();
                    for (int r = 0; r < kRequests; ++r) requests.push_back(request_item(n++));
                    deep.push_back({{"name", fmt::format("Deep {}", c)}, {"item", requests}});
                }
                middle.push_back({{"name", fmt::format("Middle {}", b)}, {"item", deep}});
            }
            top.push_back({{"name", fmt::format("Top {}", a)}, {"item", middle}});
        }
        ordered_json document = {
            {"info", {{"_postman_id", "1"}, {"name", "Big"},
                      {"schema", "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}}},
            {"item", top},
            {"variable", {{{"key", "baseUrl"}, {"value", "https://api.example.com"}}}}};
        // Indented by two spaces, so the whitespace is part of the bytes that the import and the
        // bare parse both have to read.
        return document.dump(2);
    }();
    return text;
}

// The export's input as plain records in memory; no database is involved in that benchmark.
struct StoredCollection {
    // The first value is the id 1 that the folders and requests below name as their collection.
    brimlet::CollectionRecord collection{1, "Big", std::nullopt, 0};
    std::vector<brimlet::FolderRecord> folders;
    std::vector<brimlet::SavedRequestRecord> requests;
};

// Written out by hand and not taken from the import, so the export does not depend on it. The tree
// and the numbering match the text's, but the details differ: URLs are absolute, auth is Basic,
// and there are no disabled entries.
const StoredCollection& stored_collection() {
    static const StoredCollection stored = [] {
        StoredCollection out;
        // Ids are handed out parent first, then its children: Top 0 is 1, Middle 0 is 2, its Deep
        // folders are 3 to 7, Middle 1 is 8. A top folder takes 1 + 10 x 6 = 61 ids, so Top 1 is
        // 62. The same number serves as the sort order, which keeps siblings in the order they
        // were made.
        std::int32_t folder_id = 1;
        int n = 0;
        // Serialised once and copied into each request that has auth.
        const std::string basic = *brimlet::auth_to_storage_json(brimlet::auth::Basic{"user", "pass"});
        for (int a = 0; a < kTop; ++a) {
            const std::int32_t top = folder_id++;
            out.folders.push_back({top, 1, fmt::format("Top {}", a), std::nullopt, top});
            for (int b = 0; b < kMiddle; ++b) {
                const std::int32_t middle = folder_id++;
                out.folders.push_back({middle, 1, fmt::format("Middle {}", b), top, middle});
                for (int c = 0; c < kDeep; ++c) {
                    const std::int32_t deep = folder_id++;
                    out.folders.push_back({deep, 1, fmt::format("Deep {}", c), middle, deep});
                    for (int r = 0; r < kRequests; ++r, ++n) {
                        brimlet::SavedRequestRecord request;
                        // n starts at 0 while record ids and sort orders start at 1.
                        request.id = n + 1;
                        request.fields.collection_id = 1;
                        request.fields.folder_id = deep;
                        request.fields.name = fmt::format("Request {}", n);
                        request.fields.method = n % 3 == 0 ? "POST" : "GET";
                        // The query stands both in the URL and in params, with equal values: for n
                        // = 12 the path ends in items12/12 and page is 5 in both places.
                        request.fields.url = fmt::format("https://api.example.com/v1/items{}/{}?page={}&limit=50", n % 50,
                                                  n, n % 7);
                        request.fields.params = {{"page", fmt::format("{}", n % 7)}, {"limit", "50"}};
                        request.fields.headers = {{"Accept", "application/json"}, {"X-Request-Id", fmt::format("req-{}", n)}};
                        if (n % 3 == 0) {
                            request.fields.body = fmt::format(R"({{"name": "item {}", "tags": ["a", "b"], "count": {}}})", n, n);
                            request.fields.body_type = brimlet::BodyType::Json;
                        }
                        if (n % 4 == 0) {
                            request.fields.auth_type = brimlet::AuthKind::Basic;
                            request.fields.auth_data = basic;
                        }
                        request.sort_order = n + 1;
                        out.requests.push_back(std::move(request));
                    }
                }
            }
        }
        return out;
    }();
    return stored;
}

// The baseline for BM_Import_Postman. The text is fetched before the loop so that building it
// can't count, and the parsed value is destroyed inside the loop, so freeing it is part of the
// time, as it is for the import.
void BM_Import_NlohmannParse(benchmark::State& state) {
    const std::string& text = collection_text();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
}

void BM_Import_Postman(benchmark::State& state) {
    const std::string& text = collection_text();
    for (auto _ : state) {
        auto collection = brimlet::import_postman_collection(text);
        // folders holds the top level only, the deeper ones being nested in it, so the expected
        // number is 10 and not 610.
        if (!collection || collection->folders.size() != kTop) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(collection);
    }
}

void BM_Export_Postman(benchmark::State& state) {
    const StoredCollection& stored = stored_collection();
    for (auto _ : state) {
        auto text = brimlet::export_postman_collection(stored.collection, stored.folders, stored.requests);
        if (!text) state.SkipWithError("export failed");
        benchmark::DoNotOptimize(text);
    }
}

// One database file for both stored imports; every iteration starts from empty tables.
brimlet::Database& bench_database() {
    // Declared before the database because statics are destroyed in reverse order: the connection
    // has to be gone before its folder is.
    static brimlet::test::TempDir folder;
    static brimlet::Database db = [] {
        auto opened = brimlet::open_file_database(folder.path);
        // Throws because the function has to return a reference and there is no database to refer
        // to.
        if (!opened) throw std::runtime_error(brimlet::app_error_display(opened.error()));
        return std::move(*opened);
    }();
    return db;
}

// Called at the start of an iteration, with the clock stopped. The two stored benchmarks share the
// database and their repetitions are mixed, so the tables may still hold the other one's rows.
// Clearing first also leaves the last iteration's rows in place for the count after the loop. Rows
// that refer to a folder or collection are deleted before it.
void empty_tables(benchmark::State& state, brimlet::Database& db) {
    state.PauseTiming();
    db.connection.exec("DELETE FROM collection_requests; DELETE FROM collection_folders; DELETE FROM collections");
    state.ResumeTiming();
}

// The rows the import stores, with every column's text made beforehand.
struct BareRows {
    // One row of collection_requests. folder is a position in BareRows::folders, not a database
    // id, and is empty for a request outside any folder; the other optional members become NULL
    // when empty.
    struct Request {
        std::optional<std::size_t> folder;
        std::string name, method, url, headers, params, body_type, auth_type;
        std::optional<std::string> body, auth_data, scripts;
    };
    std::string name;
    std::vector<brimlet::ImportedFolder> folders;
    std::vector<Request> requests;
};

// Made by the import's own two conversion steps, so the baseline stores the same rows as the
// import it is compared with.
const BareRows& bare_rows() {
    static const BareRows rows = [] {
        auto generated = brimlet::import_postman_collection(collection_text());
        auto collection = brimlet::imported_collection(*generated);
        BareRows out{collection->name, collection->folders, {}};
        for (const auto& imported : collection->requests) {
            const brimlet::NewSavedRequest& r = imported.request;
            // Headers, parameters and the type names are turned into column text here, outside the
            // timing, so that insert_bare pays for binding and inserting alone.
            out.requests.push_back({imported.folder, r.name, r.method, r.url, *brimlet::pairs_to_json(r.headers),
                                    *brimlet::pairs_to_json(r.params), std::string(brimlet::body_type_text(r.body_type)),
                                    std::string(brimlet::auth_kind_text(r.auth_type)), r.body, r.auth_data, r.scripts});
        }
        return out;
    }();
    return rows;
}

// An empty value has to be bound as NULL explicitly: reset() keeps earlier bindings, so skipping
// the call would store the previous row's text again.
void bind_text(SQLite::Statement& statement, int index, const std::optional<std::string>& text) {
    if (text) {
        statement.bind(index, *text);
    } else {
        statement.bind(index);
    }
}

void insert_bare(brimlet::Database& db, const BareRows& rows) {
    // Rolls back when destroyed without a commit, so an exception from a statement below leaves no
    // partial collection behind.
    SQLite::Transaction transaction(db.connection);
    SQLite::Statement collection(db.connection, "INSERT INTO collections (name, sort_order) VALUES (?1, 1)");
    collection.bind(1, rows.name);
    collection.exec();
    // Read at once, because the next insert on this connection changes it.
    const auto collection_id = db.connection.getLastInsertRowid();
    // Maps a folder's position in rows.folders to the row id it received. If folder 0 is stored as
    // row 41, a folder whose parent is 0 binds 41.
    std::vector<std::int64_t> folder_ids;
    SQLite::Statement folder(db.connection, "INSERT INTO collection_folders (collection_id, name, parent_folder_id, "
                                            "sort_order) VALUES (?1, ?2, ?3, ?4)");
    // Parents have to come before their children in the list, since a parent's id is looked up in
    // folder_ids, which so far holds only the folders already inserted.
    for (std::size_t i = 0; i < rows.folders.size(); ++i) {
        // A statement that has run must be reset before it takes new bindings; preparing it once
        // and reusing it spares compiling the SQL for each row.
        folder.reset();
        folder.bind(1, collection_id);
        folder.bind(2, rows.folders[i].name);
        if (rows.folders[i].parent) {
            folder.bind(3, folder_ids[*rows.folders[i].parent]);
        } else {
            folder.bind(3);
        }
        folder.bind(4, static_cast<std::int64_t>(i + 1));
        folder.exec();
        folder_ids.push_back(db.connection.getLastInsertRowid());
    }
    // config_json is a literal NULL, so the numbering shifts after it: 14 columns, 13 parameters,
    // with scripts as ?12 and sort_order as ?13.
    SQLite::Statement request(db.connection,
                              "INSERT INTO collection_requests (collection_id, folder_id, name, method, url, headers, "
                              "body, body_type, auth_type, auth_data, params, config_json, scripts, sort_order) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, NULL, ?12, ?13)");
    // Incremented before it is bound, so the requests are numbered from 1 across the whole
    // collection, not per folder.
    std::int64_t order = 0;
    for (const auto& r : rows.requests) {
        request.reset();
        request.bind(1, collection_id);
        if (r.folder) {
            request.bind(2, folder_ids[*r.folder]);
        } else {
            request.bind(2);
        }
        request.bind(3, r.name);
        request.bind(4, r.method);
        request.bind(5, r.url);
        request.bind(6, r.headers);
        bind_text(request, 7, r.body);
        request.bind(8, r.body_type);
        request.bind(9, r.auth_type);
        bind_text(request, 10, r.auth_data);
        request.bind(11, r.params);
        bind_text(request, 12, r.scripts);
        request.bind(13, ++order);
        request.exec();
    }
    transaction.commit();
}

// The floor for the stored import: reading the bytes plus writing the rows. The parsed value isn't
// used for the insert; rows and database are fetched before the loop so that making them isn't
// timed.
void BM_Stored_ParseAndBareInsert(benchmark::State& state) {
    const std::string& text = collection_text();
    const BareRows& rows = bare_rows();
    brimlet::Database& db = bench_database();
    for (auto _ : state) {
        empty_tables(state, db);
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
        insert_bare(db, rows);
    }
    // Checked once, after the loop and outside the timing, on the rows the last iteration left.
    if (db.connection.execAndGet("SELECT COUNT(*) FROM collection_requests").getInt64() != 5000) {
        state.SkipWithError("the bare insert stored another number of rows");
    }
}

// What the handler does with the file's text before it reloads the sidebar.
void BM_Stored_PostmanImport(benchmark::State& state) {
    const std::string& text = collection_text();
    brimlet::Database& db = bench_database();
    for (auto _ : state) {
        empty_tables(state, db);
        auto generated = brimlet::import_postman_collection(text);
        // Each step passes an earlier error on instead of running, so the single check at the end
        // covers all three.
        auto collection = generated ? brimlet::imported_collection(*generated)
                                    : brimlet::Result<brimlet::ImportedCollection>(brimlet::fail(generated.error()));
        auto stored = collection ? brimlet::store_imported_collection(db, *collection)
                                 : brimlet::Result<brimlet::StoredImport>(brimlet::fail(collection.error()));
        if (!stored || stored->requests != 5000) state.SkipWithError("import failed");
    }
}

// main finds the medians by these function names, so renaming a benchmark without changing the
// strings there silently drops its figure. The millisecond unit matters too: the medians are kept
// in the registered unit and printed as ms.
BENCHMARK(BM_Import_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Postman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Postman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stored_ParseAndBareInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stored_PostmanImport)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Repetitions alternate in random order, so a busy machine weighs on the import and its baseline alike; the
    // figures are the medians. Flags given on the command line come later and win.
    collection_text();
    // With the data made before the run, the benchmarks only look it up. The database is the
    // exception: it is opened by whichever stored benchmark runs first, before its loop.
    stored_collection();
    bare_rows();
    return brimlet::bench::run_benchmarks(argc, argv, 9, true, [&](brimlet::bench::MedianReporter& reporter) {
        const auto& m = reporter.medians;
        // A filter on the command line can leave out either benchmark, and at() throws on a
        // missing name, so a ratio is printed only when both medians exist.
        if (m.count("BM_Import_Postman") && m.count("BM_Import_NlohmannParse")) {
            fmt::print("import of 5,000 requests ({} bytes): {:.2f} ms, nlohmann::json::parse {:.2f} ms, ratio {:.3f}\n",
                       collection_text().size(), m.at("BM_Import_Postman"), m.at("BM_Import_NlohmannParse"),
                       m.at("BM_Import_Postman") / m.at("BM_Import_NlohmannParse"));
        }
        if (m.count("BM_Stored_PostmanImport") && m.count("BM_Stored_ParseAndBareInsert")) {
            fmt::print("import of 5,000 requests into the database: {:.2f} ms, parse and bare insert {:.2f} ms, ratio {:.3f} "
                       "(wanted <= 3)\n",
                       m.at("BM_Stored_PostmanImport"), m.at("BM_Stored_ParseAndBareInsert"),
                       m.at("BM_Stored_PostmanImport") / m.at("BM_Stored_ParseAndBareInsert"));
        }
        // The export has no baseline; its median is held against a fixed limit.
        if (m.count("BM_Export_Postman")) {
            fmt::print("export of 5,000 requests: {:.2f} ms (wanted <= 500 ms)\n", m.at("BM_Export_Postman"));
        }
    });
}
