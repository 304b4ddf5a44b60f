// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A grid of text cells, standing in for the original toolkit's string grid,
// built on Qt's table view so that screen readers, the keyboard and the
// clipboard see an ordinary table. Row 0 is the header row: it is the view's
// horizontal header and stays in place while the rest scrolls cell by cell.
// Column 0 is the fixed column: painted like the header, never selected, and
// kept at the left edge, when the columns do not fit the width, by a copy of
// it laid over the scrolling columns.
// Cells show thin grid lines, can be selected (a range, by mouse drag or
// Shift with the arrow keys), copied with Ctrl+C as tab-separated text, and
// cannot be edited. A text wider than its cell is drawn narrowed to the
// cell's width, never cut off.
//
// Cells are addressed as in the original toolkit: [col, row] with row 0 the
// header row. Through the accessibility interface the table has the rows 1
// and on, row 0 giving the column headers.

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPoint>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVector>

namespace platform {

// The cells of a grid: row 0 answers as the horizontal header, the rows 1 and
// on as the model's rows 0 and on.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    int gridRows() const { return static_cast<int>(cells_.size()); }
    int gridCols() const { return cols_; }
    void setGridSize(int cols, int rows);
    void setCell(int col, int row, const QString& text);
    QString cell(int col, int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int cols_ = 0;
    QVector<QStringList> cells_;  // cells_[row][col], row 0 the header row
};

// Paints one cell as the original grid did, in the colours of the palette: a
// fixed cell in the button colour with dark grid lines, a scrolling cell on
// the base colour (or highlighted when selected) with light grid lines, the
// current cell of a focused grid with a dotted frame; the text at the top
// left, narrowed to fit. The grid line takes the last pixel column and row of
// the rectangle.
class StringGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static void paintCell(QPainter* painter, const QRect& rect, const QString& text,
                          const QPalette& palette, bool fixed, bool highlighted, bool focusFrame);
};

class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    int colCount() const { return model_->gridCols(); }
    int rowCount() const { return model_->gridRows(); }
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

    // The selection, kept by the view's selection model (which the copy of
    // the fixed column shares): the current cell and the range it spans with
    // the anchor.
    int col() const;
    int row() const;
    QRect selection() const;  // in cells: left = first column, top = first row
    // Makes [col, row] the current cell (a fixed cell gives way to the
    // nearest scrolling one) and selects it, or with `extend` the range from
    // the anchor to it, and scrolls it into sight.
    void selectCell(int col, int row, bool extend = false);

    // Where cell [col, row] lies in the grid's cell area, whose top-left
    // corner is that of the header cell [0, 0], or an empty rectangle when it
    // is scrolled out of sight.
    QRect cellRect(int col, int row) const;
    // A point of the cell area in the coordinates of the viewport, which
    // receives the mouse.
    QPoint viewportPoint(QPoint cellAreaPoint) const;

    // The selected cells as text: tab between cells, a line break after each
    // row. Ctrl+C puts it on the clipboard.
    QString selectedText() const;
    void copySelection() const;

    void keyboardSearch(const QString&) override {}  // typing selects nothing
    void selectAll() override {}                     // nor does Ctrl+A

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    // The arrow keys, Page Up and Down, Home and End (with Ctrl: the first
    // and last row) move the current cell among the scrolling cells.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Whether a mouse event falls on a fixed cell (or on no cell), where
    // pressing and dragging select nothing.
    bool onFixedCell(const QMouseEvent* event) const;
    QModelIndex indexOf(QPoint cell) const { return model_->index(cell.y() - 1, cell.x()); }
    // The corner of the selected range opposite the current cell.
    QPoint anchor() const;
    // Selects the range from `anchor` to `current`, which becomes the current
    // cell, without scrolling.
    void selectRange(QPoint anchor, QPoint current);
    void setGridSize(int cols, int rows);
    int visibleScrollRows() const;
    int visibleScrollCols() const;
    void scrollToCurrent();
    // Puts the first scrolled row and column flush against the header row and
    // the fixed column, also at the end of the range (where the table view
    // would align the last row with the bottom edge instead).
    static void alignToCells(QTableView* view);

    StringGridModel* model_;
    QTableView* fixedColumn_ = nullptr;  // the copy of column 0, shown while scrolled sideways
    int colWidth_ = 64;
    int rowHeight_ = 24;
};

}  // namespace platform
