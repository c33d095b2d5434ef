/*
 * Checks how safe_file_name turns free text into a single file name, with its replacements,
 * fallback, extension and length limit.
 */
#include <gtest/gtest.h>

#include "ui/platform/file_dialogs.hpp"

namespace brimlet {
namespace {

TEST(SafeFileName, NamesFromUsersAndFilesCannotLeaveTheFolderOrBreakTheDialog) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // Leading dots and spaces go and separators become underscores, so "../../etc/passwd" starts
    // with "_..". A byte that is not valid UTF-8 becomes the replacement character.
    const Case cases[] = {
        {"dev", "dev.env"},
        {"../../etc/passwd", "_.._etc_passwd.env"},
        {"a\\b/c", "a_b_c.env"},
        {"w:h*a?t\"<is>|this", "w_h_a_t__is__this.env"},
        {"tab\there\nnew", "tab_here_new.env"},
        {"...hidden", "hidden.env"},
        {" . spaced . ", "spaced.env"},
        {"", "environment.env"},
        {"...", "environment.env"},
        {"Produktion \xc3\xa9t\xc3\xa9", "Produktion \xc3\xa9t\xc3\xa9.env"},
        {"bad\xff" "byte", "bad\xef\xbf\xbd" "byte.env"},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.name, "env", "environment"), c.expected) << c.name;
}

TEST(SafeFileName, LongNamesAreCutAtACharacterBoundary) {
    std::string name(99, 'a');
    name += "\xc3\xa9\xc3\xa9";  // the cut at 100 bytes falls inside the first two-byte character
    std::string safe = safe_file_name(name, "json", "x");
    const std::string kept(99, 'a');
    EXPECT_EQ(safe, kept + ".json");
    // An empty extension adds no dot. The limit of 100 bytes applies to the name before the
    // extension.
    EXPECT_EQ(safe_file_name(std::string(300, 'b'), "", "x"), std::string(100, 'b'));
}

}  // namespace
}  // namespace brimlet
