// A binary response through the real window: the preview notice counts the bytes the server sent, the history
// row in the database file holds them as Base64, and Save File writes them back as they came.

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/kit/image_view.hpp"
#include "gui/real_input.hpp"
#include "support/certificates.hpp"
#include "support/http_server.hpp"
#include "support/temp_dir.hpp"
#include "util/base64.hpp"

namespace brimlet::test {
namespace {

// A PNG of a few hundred bytes: its Base64 text is a third longer, so the two counts differ.
std::string png_picture() {
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

struct BinaryResponse : HostFixture {
    TempDir data;
    TempDir saves;
    LoopbackHttpServer server;
    const std::string picture = png_picture();

    void SetUp() override {
        HostFixture::SetUp();
        server.server().Get("/picture", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(picture, "image/png");
        });
        server.start();
        BootedApp app = boot_on_file(data.path, secrets.store);
        app.services.platform.file_dialogs.save_file = [this](std::vector<FileFilter>, std::string name,
                                                              DialogAnswer answer) {
            answer((saves.path / name).string());
        };
        start(std::move(app));
    }
};

TEST_F(BinaryResponse, ThePreviewNoticeCountsTheBytesAndTheHistoryKeepsThemAsBase64) {
    ASSERT_GT(picture.size(), 100u);
    ASSERT_TRUE(type_into(shown<QLineEdit>("urlInput"), QString::fromStdString(server.url("/picture"))));
    ASSERT_TRUE(click(shown<QWidget>("sendButton")));
    ASSERT_TRUE(wait_for([&] { return shown<QLabel>("responseStatus")->text() == QStringLiteral("  200  "); }));
    EXPECT_TRUE(shown<gui::ImageView>("responseImage")->has_image());

    // Behind the preview, the notice names the byte count the server sent.
    ASSERT_TRUE(click(shown<gui::GlyphButton>("imageToggleButton")));
    auto* editor = find<QPlainTextEdit>("responseEditor");
    ASSERT_TRUE(wait_for([&] { return editor->isVisible(); }));
    EXPECT_EQ(editor->toPlainText().toStdString(),
              fmt::format("[Image: {} bytes, base64 decoded for preview]", picture.size()));

    // The exchange in the database file: the body as the Base64 text of those bytes.
    ASSERT_TRUE(wait_for([&] { return !host->state().history_panel.entries.empty(); }));
    SQLite::Database db((data.path / std::string(database_file_name)).string(), SQLite::OPEN_READONLY);
    SQLite::Statement row(db, "SELECT response_data FROM request_history ORDER BY id DESC LIMIT 1");
    ASSERT_TRUE(row.executeStep());
    const nlohmann::json stored = nlohmann::json::parse(row.getColumn(0).getString());
    EXPECT_EQ(stored["body"], base64_encode(picture));
    EXPECT_EQ(stored["body_encoding"], "Base64");
    EXPECT_EQ(stored["size"], picture.size());

    // Save File writes the bytes themselves.
    const std::size_t toasts = host->state().toasts.items.size();
    ASSERT_TRUE(click(shown<gui::GlyphButton>("saveFileButton")));
    ASSERT_TRUE(wait_for([&] { return host->state().toasts.items.size() > toasts; }));
    EXPECT_EQ(host->state().toasts.items.back().text, "Saved: " + (saves.path / "response.png").string());
    EXPECT_TRUE(read_text_file(saves.path / "response.png") == picture);
}

}  // namespace
}  // namespace brimlet::test
