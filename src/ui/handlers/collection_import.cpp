/*
 * Turns the text of a Postman or OpenAPI file into rows and stores them on a worker, then shows
 * the outcome on the UI thread. start_import records the running import and hands copies of its
 * abort handle and commit gate to the task; the task parses, converts and stores, and its message
 * ends in finish_import. The gate settles the race between a cancel and the commit, so it has to
 * be asked once before an outcome is yielded. For an in-memory database the worker returns the
 * rows and the UI thread stores them.
 */
#include "ui/handlers/collection_import.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "openapi/collection_generator.hpp"
#include "openapi/parse.hpp"
#include "storage/collection_import.hpp"
#include "ui/handlers/collection_log.hpp"
#include "ui/handlers/collection_reload.hpp"
#include "ui/handlers/http_request_tasks.hpp"
#include "ui/message.hpp"
#include "ui/move_saved_credentials.hpp"
#include "ui/views/generated_collection.hpp"
#include "ui/views/openapi_collection.hpp"
#include "ui/views/postman_collection.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

collection_msg::ImportFailure failure(collection_msg::ImportStep step, const AppError& error) {
    return {step, app_error_display(error)};
}

// Both formats end in the same GeneratedCollection, so the steps after this do not depend on the
// source. The OpenAPI reader takes the text over, while the Postman one only reads it.
Result<GeneratedCollection> generate(ImportSource source, std::string text) {
    if (source == ImportSource::Postman) return import_postman_collection(text);
    auto spec = openapi::consume_openapi_text(std::move(text));
    if (!spec) return fail(std::move(spec.error()));
    return generated_collection(openapi::generate_openapi_collection(*spec));
}

// What the worker needs, so that it touches neither the state nor the window's connection. Without
// a `database` the rows are not stored by the worker. `gate` is the copy through which a cancel
// reaches it.
struct ImportJob {
    ImportSource source;
    std::string text;
    std::optional<std::string> database;
    runtime::CommitGate gate;
};

// Nothing when cancelled or aborted on the way. The outcome is decided through the gate, so a cancel either comes
// first and nothing is yielded, or comes too late and changes nothing: a cancelled import never shows a result.
std::optional<collection_msg::ImportFinished> run_import(ImportJob job, const runtime::AbortHandle& abort) {
    auto prepared = prepare_import(job.source, std::move(job.text));
    const auto decided = [&](collection_msg::ImportOutcome outcome) -> std::optional<collection_msg::ImportFinished> {
        // Asked before the outcome is set: once the gate refuses, not even a failure is reported.
        if (!job.gate.begin_commit()) return std::nullopt;
        prepared.outcome = std::move(outcome);
        return prepared;
    };
    if (std::holds_alternative<collection_msg::ImportFailure>(prepared.outcome))
        return decided(std::move(prepared.outcome));
    if (abort.is_aborted() || job.gate.is_cancelled()) return std::nullopt;
    if (!job.database) return decided(std::move(prepared.outcome));
    auto db = open_worker_connection(*job.database);
    if (!db) return decided(failure(collection_msg::ImportStep::Store, db.error()));
    // Tells whether the store got as far as asking the gate. A failure before that still has to
    // pass the gate; one after it must not ask again.
    bool asked = false;
    auto stored = store_imported_collection_unless(*db, std::get<ImportedCollection>(prepared.outcome), [&] {
        asked = true;
        return job.gate.begin_commit();
    });
    if (!stored) {
        // A commit that failed after the gate let it through is the outcome as it stands.
        if (!asked) return decided(failure(collection_msg::ImportStep::Store, stored.error()));
        prepared.outcome = failure(collection_msg::ImportStep::Store, stored.error());
        return prepared;
    }
    // The store succeeded as a call but holds no result: the gate refused, so the rows were not
    // committed.
    if (!*stored) return std::nullopt;
    prepared.outcome = **stored;
    return prepared;
}

std::string_view parse_record(ImportSource source) {
    return source == ImportSource::Postman ? "Error parsing Postman collection" : "Error parsing OpenAPI spec";
}

std::string failure_toast(ImportSource source, const collection_msg::ImportFailure& failed) {
    // Only an unreadable OpenAPI text has wording of its own: a parse failure "bad" gives "Invalid
    // OpenAPI spec: bad", but for Postman, or when storing, "Import failed: bad".
    if (source == ImportSource::OpenApi && failed.step == collection_msg::ImportStep::Parse) {
        return fmt::format("Invalid OpenAPI spec: {}", failed.text);
    }
    return fmt::format("Import failed: {}", failed.text);
}

void show_failure(AppState& state, ImportSource source, const collection_msg::ImportFailure& failed) {
    const std::string_view record =
        failed.step == collection_msg::ImportStep::Parse ? parse_record(source) : "Error creating collection";
    collection_log()->error("{}: {}", record, failed.text);
    push_error_toast(state.toasts, failure_toast(source, failed));
}

void show_stored(AppState& state, AppServices& services, const collection_msg::ImportFinished& finished,
                 const StoredImport& stored) {
    // Reloaded before the toasts, so the new collection is listed when they appear.
    reload_collections(state, services);
    push_success_toast(state.toasts, finished.source == ImportSource::Postman
                                       ? fmt::format("Imported {} requests from Postman collection", stored.requests)
                                       : fmt::format("Imported {} endpoints from OpenAPI spec", stored.requests));
    if (finished.left_out.empty()) return;
    const std::string notice = fmt::format("Left out of the import: {}", fmt::join(finished.left_out, ", "));
    collection_log()->warn("{}", notice);
    push_warning_toast(state.toasts, notice);
}

}  // namespace

collection_msg::ImportFinished prepare_import(ImportSource source, std::string text) {
    auto generated = generate(source, std::move(text));
    if (!generated) return {source, failure(collection_msg::ImportStep::Parse, generated.error())};
    auto collection = imported_collection(*generated);
    // Taken out before the generated collection is emptied below. The failure returns carry no
    // such list.
    std::vector<std::string> left_out = std::move(generated->left_out);
    *generated = GeneratedCollection();  // only the rows are kept from here on
    if (!collection) return {source, failure(collection_msg::ImportStep::Store, collection.error())};
    return {source, std::move(*collection), std::move(left_out)};
}

AppTask import_collection_task(ImportSource source, std::string text, std::optional<std::string> database,
                               runtime::CommitGate gate) {
    // Shared with the worker, which takes the text out of it so that it goes as soon as it is read.
    auto job = std::make_shared<ImportJob>(ImportJob{source, std::move(text), std::move(database), std::move(gate)});
    return {[job](runtime::TaskEnv<Message> env) {
        env.runtime->post_blocking([job, env] {
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            // The source and the gate are copied before the job is moved into run_import, because
            // the catch below needs both.
            const ImportSource source = job->source;
            std::optional<collection_msg::ImportFinished> finished;
            const runtime::CommitGate gate = job->gate;
            try {
                finished = run_import(std::move(*job), env.abort);
            } catch (const std::exception& error) {
                // The exception may come before or after the gate was asked. Either this call
                // passes it, or an earlier one did and it is not cancelled; in both cases the
                // failure is shown. After a cancel it stays silent.
                if (gate.begin_commit() || !gate.is_cancelled()) {
                    finished = collection_msg::ImportFinished{
                        source, collection_msg::ImportFailure{collection_msg::ImportStep::Store, error.what()}};
                }
            }
            if (!finished) return env.complete(std::nullopt);
            env.complete(Message(std::move(*finished)));
        });
    }};
}

AppTask start_import(AppState& state, AppServices& services, ImportSource source, std::string text) {
    // The sidebar and the task get copies of the same handle and gate, which is how cancel_import
    // reaches the worker.
    RunningImport running{source, runtime::new_abort_handle(), runtime::CommitGate{}};
    state.collections_sidebar.running_import = running;
    return abortable_task(import_collection_task(source, std::move(text), database_file(services.db), running.gate),
                          running.abort);
}

void finish_import(AppState& state, AppServices& services, collection_msg::ImportFinished finished) {
    // The imported rows keep no credential: it goes to the keyring like a saved request's.
    auto move_credentials = [&] {
        // Done after the rows are stored and before the sidebar is reloaded, so the reload reads
        // the rows as the move left them. A move that fails or is incomplete is only logged; the
        // import still counts as done.
        if (auto moved = move_credentials_out_of_saved_requests(services.db, services.secret_store);
            !moved || !moved->complete) {
            collection_log()->warn("Imported credentials could not all be moved to the keyring");
        }
    };
    std::visit(overloaded{
                   [&](StoredImport& stored) {
                       move_credentials();
                       show_stored(state, services, finished, stored);
                   },
                   [&](ImportedCollection& collection) {
                       auto stored = store_imported_collection(services.db, collection);
                       if (!stored) {
                           return show_failure(state, finished.source,
                                               failure(collection_msg::ImportStep::Store, stored.error()));
                       }
                       move_credentials();
                       show_stored(state, services, finished, *stored);
                   },
                   [&](collection_msg::ImportFailure& failed) { show_failure(state, finished.source, failed); },
               },
               finished.outcome);
}

void cancel_import(AppState& state) {
    auto& running = state.collections_sidebar.running_import;
    // The gate is asked before the abort. If it refuses, the import stays marked as running and
    // its outcome is still shown.
    if (!running || !running->gate.cancel()) return;  // too late: the rows are being committed
    running->abort.abort();
    // Ends the running mark, so the import buttons work again at once, even if the worker has not
    // stopped yet.
    running.reset();
    collection_log()->info("Import cancelled");
    push_warning_toast(state.toasts, "Import cancelled");
}

}  // namespace brimlet
