#pragma once

// Opening a listed history entry as a user does: a click on the open button of its row.

#include <string>

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/history_panel.hpp"
#include "gui/real_input.hpp"

namespace brimlet::test {

// Clicks one part of the first listed row with this URL.
inline ::testing::AssertionResult click_history_row(QListView* list, const std::string& url,
                                                    QRect gui::HistoryRowGeometry::*part) {
    if (list == nullptr) return ::testing::AssertionFailure() << "no history list";
    auto* rows = static_cast<gui::HistoryRowsModel*>(list->model());
    for (int i = 0; i < rows->rowCount(); ++i) {
        if (rows->row_at(i)->url != url) continue;
        const QRect rect = list->visualRect(rows->index(i, 0));
        const auto geometry = gui::history_row_geometry(rect.adjusted(0, 1, 0, -1), *rows->row_at(i), list->font());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, (geometry.*part).center());
        settle_events();
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no row for " << url;
}

// Clicks the open button of the first listed row with this URL.
inline ::testing::AssertionResult open_history_row(QListView* list, const std::string& url) {
    return click_history_row(list, url, &gui::HistoryRowGeometry::open);
}

}  // namespace brimlet::test
