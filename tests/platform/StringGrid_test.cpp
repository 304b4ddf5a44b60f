// SPDX-License-Identifier: GPL-3.0-or-later
// The string grid where its columns do not fit its width: column 0 stays at
// the left edge while the others scroll sideways by whole cells, and the
// accessibility interface still reads every column.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QItemSelectionModel>
#include <QPalette>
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

// The grid's selection is the view's selection model, shared with the copy
// of the fixed column: what is selected there is what the grid reports and
// copies, and keyboard ranges grow from it.
TEST_F(WideGrid, KeepsItsSelectionInTheSelectionModel) {
    QItemSelectionModel* selection = grid.selectionModel();
    for (QTableView* view : grid.findChildren<QTableView*>()) {
        EXPECT_EQ(view->selectionModel(), selection);
    }
    const QAbstractItemModel* cells = grid.model();
    selection->setCurrentIndex(cells->index(2, 2), QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(cells->index(2, 2), cells->index(3, 3)),
                      QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(grid.col(), 2);
    EXPECT_EQ(grid.row(), 3);  // model row 2 under the header row
    EXPECT_EQ(grid.selection(), QRect(QPoint(2, 3), QPoint(3, 4)));
    EXPECT_EQ(grid.selectedText(), QStringLiteral("2:3\t3:3\n2:4\t3:4\n"));

    // And the other way round; Ctrl+Shift+End extends the range to the last row.
    grid.setFocus();
    grid.selectCell(2, 5);
    EXPECT_EQ(selection->currentIndex(), cells->index(4, 2));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid.row(), 19);
    EXPECT_EQ(grid.selection(), QRect(QPoint(2, 5), QPoint(2, 19)));
    EXPECT_EQ(selection->selection(),
              QItemSelection(cells->index(4, 2), cells->index(18, 2)));
}

// The cells take their colours from the palette: fixed cells the button
// colours with dark lines, the others the base colour with lines between
// base and text, a selected cell of a grid without focus the highlight.
TEST_F(WideGrid, PaintsInThePalettesColours) {
    QPalette pal = grid.palette();
    pal.setColor(QPalette::Base, QColor(10, 20, 30));
    pal.setColor(QPalette::Text, QColor(200, 200, 0));
    pal.setColor(QPalette::Button, QColor(40, 50, 60));
    pal.setColor(QPalette::ButtonText, QColor(250, 250, 250));
    pal.setColor(QPalette::Dark, QColor(90, 0, 0));
    pal.setColor(QPalette::Highlight, QColor(0, 120, 0));
    grid.setPalette(pal);
    grid.selectCell(2, 3);
    grid.clearFocus();
    const QImage image = grid.grab().toImage();
    const QPoint frame(grid.frameWidth(), grid.frameWidth());
    // The bottom-right pixel of a cell's ground, and the pixel of the grid
    // line to its right.
    const auto ground = [&](int col, int row) {
        return image.pixelColor(grid.cellRect(col, row).bottomRight() + frame);
    };
    const auto line = [&](int col, int row) {
        return image.pixelColor(grid.cellRect(col, row).bottomRight() + frame + QPoint(1, 0));
    };
    EXPECT_EQ(ground(1, 2), QColor(10, 20, 30));
    EXPECT_EQ(line(1, 2), QColor((10 * 192 + 200 * 63) / 255, (20 * 192 + 200 * 63) / 255,
                                 30 * 192 / 255));
    EXPECT_EQ(ground(0, 2), QColor(40, 50, 60));
    EXPECT_EQ(line(0, 2), QColor(90, 0, 0));
    EXPECT_EQ(ground(1, 0), QColor(40, 50, 60));  // the header row
    EXPECT_EQ(ground(2, 3), QColor(0, 120, 0));
}

}  // namespace
