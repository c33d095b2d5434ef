#include <gtest/gtest.h>

#include "ui/views/common/glyph_label.hpp"

namespace brimlet {
namespace {

// Names are checked while the program compiles; one the font lacks stops the build (tests/build_checks).
static_assert(GlyphName("send").text == "send");
static_assert(GlyphName("").empty() && GlyphName().empty());
static_assert(GlyphName("a-arrow-down") == std::string_view("a-arrow-down"));

TEST(GlyphName, ComparesAndReadsAsItsName) {
    const GlyphLabel send{"send", " Send"};
    EXPECT_EQ(send.glyph, "send");
    EXPECT_FALSE(send.glyph == "x");
    EXPECT_TRUE((GlyphLabel{"send", " Send"} == send));
    EXPECT_FALSE((GlyphLabel{"x", " Send"} == send));
    const std::string_view name = send.glyph;
    EXPECT_EQ(name, "send");
}

}  // namespace
}  // namespace brimlet
