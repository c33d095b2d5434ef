/*
 * Checks how the request history is written out as JSON or CSV, at two levels. The tests of exact
 * bytes run one export step on records made by hand and read the file back. The others take the
 * user's path: a scripted dialog answers with a path, the export message is dispatched, and
 * results are applied until a toast reports the outcome. Those tests must fill or clear the
 * panel's entries and set the dialog's answer before the export starts, because the export works
 * from that list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "scripted_file_dialogs.hpp"
#include "send_fixture.hpp"
#include "storage/history.hpp"
#include "support/process.hpp"
#include "ui/handlers/history_export.hpp"

namespace brimlet {
namespace {

// A record whose fields are awkward to quote: a comma in the URL, escaped quotes in the request,
// and a response that starts with "=" and holds a real CR LF. The \n in the request stays a
// backslash and an "n", so it is no line break for the CSV writer.
HistoryRecord full_record() {
    return HistoryRecord{7, "POST", "https://h/a,b", 201, 12, "1700000000",
                         std::string("{\"body\":\"say \\\"hi\\\"\",\"x\":\"line\\nbreak\"}"),
                         std::string("=cmd|' /C calc'!A0\r\nsecond line")};
}

// The name keeps the case of the path, while the CSV test ignores it. A dot in a directory
// (/tmp/a.b/out), a leading dot (/tmp/.csv) and a trailing dot (/tmp/out.) give no extension, so
// the name falls back to json. A name such as txt is kept, but it is not CSV.
TEST(HistoryExportForms, TheFormatComesFromTheLastPartsExtension) {
    struct Case {
        std::string path;
        std::string format;
        bool csv;
    };
    const Case cases[] = {
        {"/tmp/out.csv", "csv", true},  {"/tmp/OUT.CSV", "CSV", true},   {"/tmp/out.txt", "txt", false},
        {"/tmp/out", "json", false},    {"/tmp/.csv", "json", false},    {"/tmp/a.b/out", "json", false},
        {"/tmp/x.tar.Csv", "Csv", true}, {"/tmp/out.", "json", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(history_export_format_name(c.path), c.format) << c.path;
        EXPECT_EQ(history_export_is_csv(history_export_format_name(c.path)), c.csv) << c.path;
    }
}

struct HistoryExport : test::SendFixture {
    // The answer the next dialog gives; an empty optional stands for a cancelled dialog.
    std::optional<std::string> dialog_path;
    std::vector<std::vector<FileFilter>> filters_seen;
    std::vector<std::string> names_seen;

    void SetUp() override {
        // The tests change dialog_path after this call, so the dialogs have to look at the member
        // itself when they are asked.
        app.services.platform.file_dialogs = test::scripted_file_dialogs(dialog_path, filters_seen, names_seen);
    }
    // Applies results until the export reports; returns how many steps it took.
    int run_export() {
        // A toast is the sign that the export has ended, so one left by an earlier run would stop
        // the loop before its first step.
        app.state.toasts.items.clear();
        EXPECT_TRUE(dispatch(history_msg::ExportHistory{}));
        int steps = 0;
        // The limit ends the loop when no toast ever comes; the checks on the toast's text then
        // fail instead of the test hanging.
        for (; steps < 10000 && app.state.toasts.items.empty(); ++steps) apply_results();
        return steps;
    }
    std::string read(const std::string& path) {
        // Binary mode keeps CR LF as written, which the exact comparisons below depend on.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string last_toast() const { return app.state.toasts.items.empty() ? std::string() : app.state.toasts.items.back().text; }
    // The file the export's step writes when these records are the whole list.
    std::string written_form(const std::vector<HistoryRecord>& records, const std::string& name) {
        const std::string path = (temp.path / name).string();
        // The job's list holds blank entries: only their number matters here, since the written
        // fields come from the records passed beside the job. With the two sizes equal, this one
        // step is also the last and completes the file.
        HistoryExportJob job{std::make_shared<const std::vector<HistoryEntry>>(records.size()), path,
                             history_export_format_name(path), 0, nullptr};
        runtime::spawn(runtime, export_history_step_task(std::move(job), records), ui.sink());
        // The step runs on the runtime, so the file may be read only after its message has
        // arrived.
        EXPECT_TRUE(ui.wait_for(1));
        ui.drain();
        return read(path);
    }
};

TEST_F(HistoryExport, JsonIsAPrettyArrayOfTheEightMembers) {
    HistoryRecord bare{3, "GET", "https://h/", std::nullopt, std::nullopt, "1", std::nullopt, std::nullopt};
    // An empty list still gives valid JSON, and neither form of the array ends with a newline.
    EXPECT_EQ(written_form({}, "form.json"), "[]");
    EXPECT_EQ(written_form({bare}, "form.json"),
              "[\n  {\n    \"id\": 3,\n    \"method\": \"GET\",\n    \"url\": \"https://h/\",\n    \"status\": null,\n"
              "    \"duration_ms\": null,\n    \"timestamp\": \"1\",\n    \"request_data\": null,\n"
              "    \"response_data\": null\n  }\n]");
    // With two records the separator between rows is covered too. The parse uses ordered_json
    // because the plain json type sorts its keys, and the dump would then differ from the file.
    const std::string two = written_form({full_record(), bare}, "form.json");
    // Exactly the layout of a whole array written at once.
    EXPECT_EQ(two, nlohmann::ordered_json::parse(two).dump(2));
}

TEST_F(HistoryExport, CsvQuotesOnlyWhatNeedsItAndDefusesFormulas) {
    HistoryRecord bare{3, "GET", "https://h/", std::nullopt, std::nullopt, "1", std::nullopt, std::nullopt};
    // The header row is written even when there are no records.
    EXPECT_EQ(written_form({}, "form.csv"), "id,method,url,status,duration_ms,timestamp,request_data,response_data\n");
    EXPECT_EQ(written_form({bare}, "form.csv"),
              "id,method,url,status,duration_ms,timestamp,request_data,response_data\n3,GET,https://h/,,,1,,\n");
    // Each quote inside a quoted field is doubled, so hi\"" becomes hi\"""". The URL is quoted for
    // its comma and the response for its line break, with the apostrophe placed inside the quotes.
    EXPECT_EQ(written_form({full_record()}, "form.csv"),
              "id,method,url,status,duration_ms,timestamp,request_data,response_data\n"
              "7,POST,\"https://h/a,b\",201,12,1700000000,\"{\"\"body\"\":\"\"say \\\"\"hi\\\"\"\"\",\"\"x\"\":\"\"line"
              "\\nbreak\"\"}\",\"'=cmd|' /C calc'!A0\r\nsecond line\"\n");
    // Spreadsheets may read a field with one of these first characters as a formula. The check
    // looks only for the apostrophe before the character, so it holds whether or not the field is
    // quoted as well.
    for (std::string lead : {"=", "+", "-", "@", "\t", "\r"}) {
        HistoryRecord record = bare;
        record.url = lead + "x";
        const std::string text = written_form({record}, "form.csv");
        EXPECT_NE(text.find("'" + lead + "x"), std::string::npos) << text;
    }
}

TEST_F(HistoryExport, BothFormsReadBackInPythonToTheSameEightFields) {
    const HistoryRecord r = full_record();
    // The database gives the row its own id and timestamp, so those two of the record are not used
    // here.
    ASSERT_TRUE(insert_history(app.services.db, r.method, r.url, r.status, r.duration_ms, r.request_data,
                               r.response_data));
    // A URL that starts with "-" gets the apostrophe in the CSV, and the absent values are null in
    // JSON but empty fields in CSV.
    ASSERT_TRUE(insert_history(app.services.db, "GET", "-negative", std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt));
    app.state.history_panel.entries = *list_history_entries(app.services.db, "");

    // The script removes the apostrophe only where a formula character follows, then compares the
    // fields as text. Opening the CSV with newline="" keeps the CR LF inside the quoted field,
    // which Python would otherwise turn into a plain newline.
    const std::string script = R"PY(
import csv, json, sys
path_json, path_csv = sys.argv[1], sys.argv[2]
with open(path_json, encoding="utf-8") as f:
    rows_json = json.load(f)
with open(path_csv, encoding="utf-8", newline="") as f:
    rows_csv = list(csv.reader(f))
assert rows_csv[0] == ["id", "method", "url", "status", "duration_ms", "timestamp", "request_data", "response_data"]
def text(v):
    return "" if v is None else str(v)
for obj, rec in zip(rows_json, rows_csv[1:]):
    fields = [text(obj[k]) for k in rows_csv[0]]
    rec = [c[1:] if c[:1] == "'" and c[1:2] in "=+-@\t\r" else c for c in rec]
    assert fields == rec, (fields, rec)
print(json.dumps(rows_json))
)PY";
    dialog_path = (temp.path / "out.json").string();
    run_export();
    EXPECT_EQ(last_toast(), "Exported 2 entries to JSON");
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Success);
    // The capital extension shows that the choice of CSV ignores case in the whole export too.
    dialog_path = (temp.path / "out.CSV").string();
    run_export();
    EXPECT_EQ(last_toast(), "Exported 2 entries to CSV");
    EXPECT_EQ(filters_seen[0], (std::vector<FileFilter>{{"JSON", {"json"}}, {"CSV", {"csv"}}}));

    // With -c, Python puts the two paths at sys.argv[1] and sys.argv[2], in this order.
    auto run = test::run_process({"python3", "-c", script, (temp.path / "out.json").string(),
                                  (temp.path / "out.CSV").string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    auto rows = nlohmann::json::parse(run.output);
    ASSERT_EQ(rows.size(), 2u);
    // The list is newest first, so the full record, inserted first, is row 1.
    EXPECT_EQ(rows[1]["request_data"], *r.request_data);
    EXPECT_EQ(rows[1]["response_data"], *r.response_data);
    EXPECT_EQ(rows[1]["status"], 201);
    EXPECT_TRUE(rows[0]["status"].is_null());
}

TEST_F(HistoryExport, ManyLargeRowsGoOutInStepsAndCancelOrFailureAreWarnings) {
    // 120 rows of 256 KiB make 30 MiB of responses, enough that the export has to spread them over
    // several steps.
    const std::string big(256 * 1024, 'x');
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(insert_history(app.services.db, "GET", "https://h/" + std::to_string(i), 200, 1, std::string("{}"),
                                   big));
    }
    app.state.history_panel.entries = *list_history_entries(app.services.db, "");
    dialog_path = (temp.path / "big.txt").string();
    // A file that others may read stands there; it stays whole until the export's last step replaces it.
    std::ofstream(*dialog_path) << "old";
    std::filesystem::permissions(*dialog_path, std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
    app.state.toasts.items.clear();
    ASSERT_TRUE(dispatch(history_msg::ExportHistory{}));
    int steps = 0;
    // The loop is written out here instead of calling run_export because the old file must be
    // checked before each step.
    for (; steps < 10000 && app.state.toasts.items.empty(); ++steps) {
        EXPECT_EQ(read(*dialog_path), "old");
        apply_results();
    }
    EXPECT_EQ(last_toast(), "Exported 120 entries to TXT");
    EXPECT_GE(steps, 3);  // the dialog's answer, then more than one step of rows
    // The result is readable and writable by its owner alone: the wider permissions of the
    // replaced file are not carried over.
    EXPECT_EQ(std::filesystem::status(*dialog_path).permissions() & std::filesystem::perms::mask,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto exported = nlohmann::json::parse(read(*dialog_path));
    ASSERT_EQ(exported.size(), 120u);
    EXPECT_EQ(exported[119]["response_data"].get<std::string>().size(), big.size());
    // Newest first again: row 119 was inserted last and stands at index 0.
    EXPECT_EQ(exported[0]["url"], "https://h/119");

    dialog_path.reset();
    run_export();
    EXPECT_EQ(last_toast(), "Export cancelled");
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Warning);

    // The directory does not exist, so no file can be created there and the export has to report a
    // failure.
    dialog_path = (temp.path / "missing" / "x.json").string();
    run_export();
    EXPECT_TRUE(last_toast().starts_with("Export failed: ")) << last_toast();
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Warning);
    // No temporary file of any step is left beside the exports.
    for (const auto& entry : std::filesystem::directory_iterator(temp.path)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST_F(HistoryExport, AnEmptyListWritesAnEmptyArray) {
    app.state.history_panel.entries.clear();
    // Without an extension the export takes the JSON form, and a list of no entries counts as a
    // success.
    dialog_path = (temp.path / "empty").string();
    run_export();
    EXPECT_EQ(last_toast(), "Exported 0 entries to JSON");
    EXPECT_EQ(read(*dialog_path), "[]");
}

}  // namespace
}  // namespace brimlet
