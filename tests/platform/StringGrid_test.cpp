// SPDX-License-Identifier: GPL-3.0-or-later
// The string grid where its columns do not fit its width: column 0 stays at
// the left edge while the others scroll sideways by whole cells, and the
// accessibility interface still reads every column.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

#include "platform/StringGrid.h"

namespace {

class WideGrid : public testing::Test {
protected:
    void SetUp() override {
        grid.setGeometry(0, 0, 330, 200);
        grid.setColCount(6);
        grid.setRowCount(20);
        grid.setDefaultColWidth(100);
        grid.setDefaultRowHeight(25);
        for (int row = 0; row < 20; ++row)
            for (int col = 0; col < 6; ++col)
                grid.setCell(col, row, QStringLiteral("%1:%2").arg(col).arg(row));
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // The strip of the grid that column 0 takes, above the scroll bar.
    QImage fixedStrip() { return grid.grab(QRect(0, 0, 100, 150)).toImage(); }

    platform::StringGrid grid;
};

TEST_F(WideGrid, KeepsColumnZeroAtTheLeftWhileScrollingSideways) {
    ASSERT_GT(grid.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid.leftCol(), 1);
    grid.setFocus();
    const QImage before = fixedStrip();
    const QImage rest = grid.grab(QRect(110, 0, 100, 150)).toImage();
    QTest::keyClick(&grid, Qt::Key_End);  // to the last column
    EXPECT_EQ(grid.col(), 5);
    EXPECT_GT(grid.leftCol(), 1);
    EXPECT_FALSE(grid.cellRect(5, 1).isEmpty());
    EXPECT_TRUE(grid.cellRect(1, 1).isEmpty());
    EXPECT_EQ(grid.cellRect(0, 1), QRect(0, 26, 100, 25));
    EXPECT_EQ(grid.cellRect(grid.leftCol(), 1), QRect(101, 26, 100, 25));
    EXPECT_EQ(fixedStrip(), before);
    EXPECT_NE(grid.grab(QRect(110, 0, 100, 150)).toImage(), rest);

    // A click on the fixed column selects nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.viewportPoint(grid.cellRect(0, 3).center()));
    EXPECT_EQ(grid.row(), 1);
    // Back to the first column: the columns scroll back under column 0.
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.leftCol(), 1);
    EXPECT_FALSE(grid.cellRect(1, 1).isEmpty());
}

TEST_F(WideGrid, ReadsAsATableOfEveryColumn) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_TRUE(table && table->tableInterface());
    EXPECT_EQ(table->tableInterface()->columnCount(), 6);
    EXPECT_EQ(table->tableInterface()->rowCount(), 19);
    EXPECT_EQ(table->tableInterface()->columnDescription(4), QStringLiteral("4:0"));
    EXPECT_EQ(table->tableInterface()->cellAt(18, 5)->text(QAccessible::Name),
              QStringLiteral("5:19"));
}

}  // namespace
