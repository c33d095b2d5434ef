#include "gui/icon_font.hpp"

#include <algorithm>
#include <array>
#include <string>

#include <QFontDatabase>

#include "util/log.hpp"

// The resource initialiser of a static library must be called from outside any namespace.
static void init_brimlet_resources() { Q_INIT_RESOURCE(resources); }

namespace brimlet::gui {

namespace {

struct IconGlyph {
    std::string_view name;
    char32_t code;
};

// icon_glyph_map: every glyph of the font by name, sorted by name; written at build time from the font's map.
#include "icon_glyph_map.inc"

static_assert(std::ranges::is_sorted(icon_glyph_map, {}, &IconGlyph::name));

struct IconFontState {
    QString family = QStringLiteral("lucide");
    bool registered = false;
};

IconFontState& state() {
    static IconFontState font;
    return font;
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
    // Outlines drawn as designed: hinting only nudges an icon's strokes, and costs a pass over the whole font.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

char32_t icon_code_point(std::string_view glyph) {
    const auto it = std::ranges::lower_bound(icon_glyph_map, glyph, {}, &IconGlyph::name);
    return it != icon_glyph_map.end() && it->name == glyph ? it->code : 0;
}

QString icon_text(GlyphName glyph) {
    const char32_t code = icon_code_point(glyph);
    if (code == 0) return {};
    return QString::fromUcs4(&code, 1);
}

}  // namespace brimlet::gui
