// A picker's rows and its selection come from one list, whatever order the list gives the enum's values in.
#include <array>
#include <optional>
#include <string>

#include <QComboBox>
#include <QWidget>

#include "gui/gui_fixture.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/real_input.hpp"
#include "ui/views/highlight_theme.hpp"

namespace brimlet::gui {
namespace {

// Not the enum's order, and not all of its values.
constexpr std::array<HighlightTheme, 3> offered = {HighlightTheme::InspiredGitHub, HighlightTheme::SolarizedDark,
                                                   HighlightTheme::Ocean};

TEST(ChoicePicker, ShowsAndHandsOnTheValueOfEachEntryOfItsList) {
    test::qt_application();
    QWidget window;
    std::optional<HighlightTheme> picked;
    QComboBox* picker = choice_picker(&window, &window, QStringLiteral("picker"), QStringLiteral("Theme"), offered,
                                      highlight_theme_name, [&](HighlightTheme theme) { picked = theme; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (std::size_t i = 0; i < offered.size(); ++i) {
        const QString label = QString::fromStdString(std::string(highlight_theme_name(offered[i])));
        EXPECT_EQ(picker->itemText(static_cast<int>(i)), label);
        show_choice(picker, offered, offered[i]);
        EXPECT_EQ(picker->currentText(), label);

        picked.reset();
        const std::size_t other = (i + 1) % offered.size();
        ASSERT_TRUE(test::choose(picker, static_cast<int>(other)));
        EXPECT_EQ(picked, offered[other]);
    }

    // A value the list does not offer selects no entry rather than another value's.
    show_choice(picker, offered, HighlightTheme::Mocha);
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(choice_index(offered, HighlightTheme::Eighties), -1);
    EXPECT_EQ(choice_index(offered, HighlightTheme::Ocean), 2);
}

}  // namespace
}  // namespace brimlet::gui
