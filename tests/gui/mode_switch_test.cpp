// Switching modes with HTTP tabs open, through the mode picker and the keyboard as a user does: the tabs wait,
// unchanged, while another mode shows, and the tab commands act only on tabs that are on screen.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include "gui_fixture.hpp"
#include "real_input.hpp"

namespace brimlet {
namespace {

using test::click;
using test::type_into;

struct ModeSwitch : test::HostFixture {
    QComboBox* mode() { return find<QComboBox>("modePickList"); }
    QTabBar* tab_bar() { return find<QTabBar>("tabBar"); }
    QString shown_area() { return find<QStackedWidget>("workArea")->currentWidget()->objectName(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(host->window().windowHandle(), key, modifiers);
        settle();
    }
    // The URL field of the HTTP tab on screen.
    QLineEdit* shown_url_input() {
        for (auto* input : host->window().findChildren<QLineEdit*>(QStringLiteral("urlInput"))) {
            if (input->isVisible()) return input;
        }
        return nullptr;
    }
    std::vector<std::string> tab_urls() {
        std::vector<std::string> urls;
        for (const auto& tab : host->state().tabs) urls.push_back(tab.document.url);
        return urls;
    }
};

TEST_F(ModeSwitch, TabsWaitUnchangedAndTabCommandsActOnlyWhereTabsShow) {
    start();
    // Three HTTP tabs, the second one typed into and chosen.
    ASSERT_TRUE(click(find<QPushButton>("newTabButton")));
    ASSERT_TRUE(click(find<QPushButton>("newTabButton")));
    ASSERT_EQ(tab_bar()->count(), 3);
    QTest::mouseClick(tab_bar(), Qt::LeftButton, {}, tab_bar()->tabRect(1).center());
    test::settle_events();
    ASSERT_EQ(host->state().active_tab, 1u);
    QLineEdit* url = shown_url_input();
    ASSERT_TRUE(url);
    ASSERT_TRUE(type_into(url, QStringLiteral("https://api.example/second")));
    const auto urls = tab_urls();
    ASSERT_EQ(urls[1], "https://api.example/second");

    auto* new_tab = find<QPushButton>("newTabButton");
    auto* close_tab = find<QPushButton>("closeTabButton");
    for (int index : {2, 1}) {  // GraphQL with the mouse, WebSocket with the keyboard
        if (index == 2) {
            ASSERT_TRUE(test::choose(mode(), index));
        } else {
            ASSERT_TRUE(test::choose_with_keys(mode(), index));
        }
        EXPECT_EQ(shown_area(), index == 2 ? QStringLiteral("graphqlArea") : QStringLiteral("websocketArea"));
        EXPECT_FALSE(new_tab->isEnabled());
        EXPECT_FALSE(close_tab->isEnabled());
        // Neither the buttons nor the shortcuts touch the hidden tabs.
        QTest::mouseClick(close_tab, Qt::LeftButton);
        QTest::mouseClick(new_tab, Qt::LeftButton);
        press(Qt::Key_W);
        press(Qt::Key_W);
        press(Qt::Key_T);
        press(Qt::Key_N);
        press(Qt::Key_Right);
        press(Qt::Key_1);
        EXPECT_EQ(tab_urls(), urls);
        EXPECT_EQ(host->state().active_tab, 1u);
    }

    // Back to HTTP: the same tabs, the same one chosen, and the commands work again.
    ASSERT_TRUE(test::choose(mode(), 0));
    EXPECT_EQ(shown_area(), QStringLiteral("httpArea"));
    EXPECT_EQ(tab_bar()->count(), 3);
    EXPECT_EQ(tab_bar()->currentIndex(), 1);
    ASSERT_TRUE(shown_url_input());
    EXPECT_EQ(shown_url_input()->text(), QStringLiteral("https://api.example/second"));
    EXPECT_TRUE(new_tab->isEnabled());
    EXPECT_TRUE(close_tab->isEnabled());
    press(Qt::Key_T);
    EXPECT_EQ(tab_bar()->count(), 4);
    EXPECT_EQ(host->state().active_tab, 3u);
    press(Qt::Key_W);
    EXPECT_EQ(tab_bar()->count(), 3);
    ASSERT_TRUE(click(new_tab));
    EXPECT_EQ(tab_bar()->count(), 4);
    ASSERT_TRUE(click(close_tab));
    EXPECT_EQ(tab_urls(), urls);
}

}  // namespace
}  // namespace brimlet
