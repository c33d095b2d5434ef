#include "gui/icon_font.hpp"

#include <map>
#include <string>

#include <QFile>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>

#include "util/log.hpp"

// The resource initialiser of a static library must be called from outside any namespace.
static void init_brimlet_resources() { Q_INIT_RESOURCE(resources); }

namespace brimlet::gui {

namespace {

struct IconFontState {
    QString family = QStringLiteral("lucide");
    std::map<std::string, char32_t, std::less<>> code_points;
    bool registered = false;
};

IconFontState& state() {
    static IconFontState font;
    return font;
}

// The package's own map: {"name": {"encodedCode": "\\e151", ...}, ...}.
std::map<std::string, char32_t, std::less<>> read_glyph_map() {
    std::map<std::string, char32_t, std::less<>> map;
    QFile file(QStringLiteral(":/fonts/lucide-info.json"));
    if (!file.open(QIODevice::ReadOnly)) return map;
    const QJsonObject glyphs = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = glyphs.begin(); it != glyphs.end(); ++it) {
        QString code = it.value().toObject().value(QStringLiteral("encodedCode")).toString();
        if (code.startsWith(QLatin1Char('\\'))) code.remove(0, 1);
        bool ok = false;
        const uint value = code.toUInt(&ok, 16);
        if (ok && value > 0) map.emplace(it.key().toStdString(), static_cast<char32_t>(value));
    }
    return map;
}

}  // namespace

bool register_icon_font() {
    IconFontState& font = state();
    if (font.registered) return true;
    init_brimlet_resources();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/lucide.ttf"));
    if (id < 0) {
        logger("brimlet_client::gui::icon_font")->error("Failed to register the icon font");
        return false;
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) font.family = families.front();
    font.code_points = read_glyph_map();
    font.registered = true;
    return true;
}

QString icon_font_family() { return state().family; }

QFont icon_font(int pixel_size) {
    QFont font(state().family);
    font.setPixelSize(pixel_size);
    font.setWeight(QFont::Normal);
    font.setStretch(QFont::Unstretched);
    font.setStyle(QFont::StyleNormal);
    return font;
}

char32_t icon_code_point(std::string_view glyph) {
    const auto& map = state().code_points;
    auto it = map.find(glyph);
    return it == map.end() ? 0 : it->second;
}

QString icon_text(std::string_view glyph) {
    const char32_t code = icon_code_point(glyph);
    if (code == 0) return {};
    return QString::fromUcs4(&code, 1);
}

}  // namespace brimlet::gui
