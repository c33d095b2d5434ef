/*
 * Checks the helpers that build layouts from a list of items, row() and column(), and
 * page_on_first_use(), which makes a stack's page when it is first asked for. The layout tests
 * read the finished QLayout back item by item; the first also shows the window to see how the
 * spare width is shared.
 */
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "gui/gui_fixture.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/page_on_first_use.hpp"

namespace brimlet::gui {
namespace {

TEST(Layout, ARowPlacesItsItemsWithTheirStretchAlignmentAndSpacing) {
    test::qt_application();
    QWidget owner;
    auto* label = new QLabel(QStringLiteral("Name:"), &owner);
    auto* field = new QWidget(&owner);
    auto* button = new QPushButton(QStringLiteral("Go"), &owner);
    // An item may be a bare widget, a widget with stretch and alignment, or blank space from
    // stretch().
    QHBoxLayout* line = row(&owner, gap::regular, {{label, 0, Qt::AlignVCenter}, {field, 1}, button, stretch(2)},
                            margin::box);
    ASSERT_EQ(owner.layout(), line);
    EXPECT_EQ(line->spacing(), 8);
    EXPECT_EQ(line->contentsMargins(), QMargins(8, 8, 8, 8));
    ASSERT_EQ(line->count(), 4);
    EXPECT_EQ(line->itemAt(0)->widget(), label);
    EXPECT_EQ(line->itemAt(0)->alignment(), Qt::AlignVCenter);
    EXPECT_EQ(line->stretch(1), 1);
    EXPECT_EQ(line->itemAt(2)->widget(), button);
    EXPECT_NE(line->itemAt(3)->spacerItem(), nullptr);
    EXPECT_EQ(line->stretch(3), 2);

    // Laid out: the field takes a third of the spare width, the blank space the rest.
    owner.resize(600, 60);
    owner.show();
    // Geometry is settled only once the show and layout events have been handled.
    QApplication::processEvents();
    // The button must end before 492, more than 100 pixels short of the right margin, which shows
    // that the blank space behind it really takes room.
    EXPECT_LT(button->geometry().right(), 600 - 8 - 100);
    EXPECT_GT(field->width(), 0);
}

TEST(Layout, AColumnWithoutOwnerNestsAndHasNoMargins) {
    test::qt_application();
    QWidget owner;
    auto* top = new QLabel(QStringLiteral("top"), &owner);
    auto* bottom = new QLabel(QStringLiteral("bottom"), &owner);
    // Without an owner the column belongs to no widget until the outer one takes it in; its labels
    // already have their parent.
    QVBoxLayout* inner = column(nullptr, gap::tight, {top, bottom});
    EXPECT_EQ(inner->contentsMargins(), QMargins());
    QVBoxLayout* outer = column(&owner, gap::section, {inner, stretch()}, margin::screen);
    ASSERT_EQ(outer->count(), 2);
    EXPECT_EQ(outer->itemAt(0)->layout(), inner);
    EXPECT_EQ(top->parentWidget(), &owner);
    EXPECT_EQ(outer->contentsMargins(), QMargins(20, 20, 20, 20));
}

TEST(PageOnFirstUse, MakesThePageOnceAndAddsItToTheStack) {
    test::qt_application();
    QStackedWidget stack;
    // Null means not made yet; the first call fills it in, and the second finds it set and does
    // not call make.
    QLabel* page = nullptr;
    int made = 0;
    const auto make = [&] {
        ++made;
        // Made without a parent: the stack becomes its owner when the page is added.
        return new QLabel(QStringLiteral("page"));
    };
    QLabel* first = page_on_first_use(page, &stack, make);
    QLabel* again = page_on_first_use(page, &stack, make);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(page, first);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.widget(0), first);
}

}  // namespace
}  // namespace brimlet::gui
