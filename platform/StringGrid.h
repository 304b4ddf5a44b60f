#pragma once
// A grid of text cells, standing in for the original toolkit's string grid.
// One fixed row and one fixed column (row 0 and column 0) stay in place
// while the rest scrolls cell by cell; scroll bars appear where the cells do
// not fit. Cells show thin grid lines, can be selected (a range, by mouse
// drag or Shift with the arrow keys) and cannot be edited. A text wider than
// its cell is drawn narrowed to the cell's width, never cut off.

#include <QAbstractScrollArea>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {

class StringGrid : public QAbstractScrollArea {
public:
    explicit StringGrid(QWidget* parent = nullptr);

    int colCount() const { return colCount_; }
    int rowCount() const { return rowCount_; }
    void setColCount(int count);
    void setRowCount(int count);
    // Width and height of every column and row, without the one-pixel grid
    // line that follows each of them.
    void setDefaultColWidth(int width);
    void setDefaultRowHeight(int height);
    int defaultColWidth() const { return colWidth_; }
    int defaultRowHeight() const { return rowHeight_; }

    // The text of cell [col, row] (col the column, row the row).
    void setCell(int col, int row, const QString& text);
    QString cell(int col, int row) const;

    // The first scrollable column and row shown after the fixed ones.
    int leftCol() const { return 1 + horizontalScrollBar()->value(); }
    int topRow() const { return 1 + verticalScrollBar()->value(); }
    void setTopRow(int row);

    // The selection: the current cell and the range it spans with the anchor.
    int col() const { return current_.x(); }
    int row() const { return current_.y(); }
    QRect selection() const;  // in cells: left = first column, top = first row
    void selectCell(int col, int row, bool extend = false);

    // Where cell [col, row] lies in the viewport, or an empty rectangle when it
    // is scrolled out of sight.
    QRect cellRect(int col, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    // The cell under a viewport position; (-1, -1) outside the cells.
    QPoint cellAt(const QPoint& pos) const;
    void scrollToCurrent();
    int visibleScrollCols() const;
    int visibleScrollRows() const;

    int colCount_ = 5;
    int rowCount_ = 5;
    int colWidth_ = 64;
    int rowHeight_ = 24;
    QVector<QStringList> cells_;  // cells_[row][col]
    QPoint current_{1, 1};
    QPoint anchor_{1, 1};
};

}  // namespace platform
