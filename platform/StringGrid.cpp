#include "platform/StringGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {
constexpr int kLine = 1;  // grid line after every column and row
}

StringGrid::StringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Base);
    setRowCount(rowCount_);
}

void StringGrid::setColCount(int count) {
    colCount_ = std::max(count, 2);
    for (QStringList& row : cells_) {
        while (row.size() < colCount_) row.append(QString());
        while (row.size() > colCount_) row.removeLast();
    }
    current_.setX(std::min(current_.x(), colCount_ - 1));
    anchor_.setX(std::min(anchor_.x(), colCount_ - 1));
    updateScrollBars();
}

void StringGrid::setRowCount(int count) {
    rowCount_ = std::max(count, 2);
    cells_.resize(rowCount_);
    for (QStringList& row : cells_) {
        while (row.size() < colCount_) row.append(QString());
    }
    current_.setY(std::min(current_.y(), rowCount_ - 1));
    anchor_.setY(std::min(anchor_.y(), rowCount_ - 1));
    updateScrollBars();
}

void StringGrid::setDefaultColWidth(int width) {
    colWidth_ = std::max(width, 1);
    updateScrollBars();
}

void StringGrid::setDefaultRowHeight(int height) {
    rowHeight_ = std::max(height, 1);
    updateScrollBars();
}

void StringGrid::setCell(int col, int row, const QString& text) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return;
    if (cells_[row][col] == text) return;
    cells_[row][col] = text;
    const QRect rect = cellRect(col, row);
    if (!rect.isEmpty()) viewport()->update(rect);
}

QString StringGrid::cell(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return QString();
    return cells_[row][col];
}

void StringGrid::setTopRow(int row) { verticalScrollBar()->setValue(row - 1); }

QRect StringGrid::selection() const {
    return QRect(QPoint(std::min(current_.x(), anchor_.x()), std::min(current_.y(), anchor_.y())),
                 QPoint(std::max(current_.x(), anchor_.x()), std::max(current_.y(), anchor_.y())));
}

void StringGrid::selectCell(int col, int row, bool extend) {
    // Fixed cells are never selected.
    col = std::clamp(col, 1, colCount_ - 1);
    row = std::clamp(row, 1, rowCount_ - 1);
    current_ = QPoint(col, row);
    if (!extend) anchor_ = current_;
    scrollToCurrent();
    viewport()->update();
}

int StringGrid::visibleScrollCols() const {
    const int room = viewport()->width() - (colWidth_ + kLine);
    return std::max(1, room / (colWidth_ + kLine));
}

int StringGrid::visibleScrollRows() const {
    const int room = viewport()->height() - (rowHeight_ + kLine);
    return std::max(1, room / (rowHeight_ + kLine));
}

void StringGrid::updateScrollBars() {
    const int cols = visibleScrollCols();
    const int rows = visibleScrollRows();
    horizontalScrollBar()->setRange(0, std::max(0, colCount_ - 1 - cols));
    horizontalScrollBar()->setPageStep(cols);
    verticalScrollBar()->setRange(0, std::max(0, rowCount_ - 1 - rows));
    verticalScrollBar()->setPageStep(rows);
    viewport()->update();
}

QRect StringGrid::cellRect(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return QRect();
    int slotX = 0, slotY = 0;  // position counted in cells from the left and top
    if (col > 0) {
        if (col < leftCol()) return QRect();
        slotX = 1 + col - leftCol();
    }
    if (row > 0) {
        if (row < topRow()) return QRect();
        slotY = 1 + row - topRow();
    }
    const QRect rect(slotX * (colWidth_ + kLine), slotY * (rowHeight_ + kLine), colWidth_,
                     rowHeight_);
    if (rect.left() >= viewport()->width() || rect.top() >= viewport()->height()) return QRect();
    return rect;
}

QPoint StringGrid::cellAt(const QPoint& pos) const {
    if (pos.x() < 0 || pos.y() < 0) return QPoint(-1, -1);
    const int slotX = pos.x() / (colWidth_ + kLine);
    const int slotY = pos.y() / (rowHeight_ + kLine);
    const int col = slotX == 0 ? 0 : leftCol() + slotX - 1;
    const int row = slotY == 0 ? 0 : topRow() + slotY - 1;
    if (col >= colCount_ || row >= rowCount_) return QPoint(-1, -1);
    return QPoint(col, row);
}

void StringGrid::scrollToCurrent() {
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    if (current_.x() < leftCol()) h->setValue(current_.x() - 1);
    if (current_.x() >= leftCol() + visibleScrollCols())
        h->setValue(current_.x() - visibleScrollCols());
    if (current_.y() < topRow()) v->setValue(current_.y() - 1);
    if (current_.y() >= topRow() + visibleScrollRows())
        v->setValue(current_.y() - visibleScrollRows());
}

void StringGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette pal = palette();
    const QRect selected = selection();
    const QColor fixedLine = pal.color(QPalette::Dark);
    const QColor cellLine(0xc0, 0xc0, 0xc0);

    auto paintCell = [&](int col, int row) {
        const QRect rect = cellRect(col, row);
        if (rect.isEmpty()) return;
        const bool fixed = col == 0 || row == 0;
        const bool isCurrent = QPoint(col, row) == current_;
        // The current cell of a focused grid shows a focus frame instead of
        // the highlight.
        const bool highlighted = !fixed && selected.contains(col, row) && !(isCurrent && hasFocus());
        QColor background = fixed ? pal.color(QPalette::Button) : QColor(Qt::white);
        QColor text = pal.color(QPalette::WindowText);
        if (highlighted) {
            background = pal.color(QPalette::Highlight);
            text = pal.color(QPalette::HighlightedText);
        }
        painter.fillRect(rect, background);
        painter.setPen(fixed ? fixedLine : cellLine);
        painter.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
        painter.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
        painter.setPen(text);
        painter.save();
        painter.setClipRect(rect);
        // A text wider than its cell is narrowed to fit rather than cut: the
        // grids show numbers whose last digits matter.
        const QRect textRect = rect.adjusted(2, 2, -2, -2);
        const QString& content = cells_[row][col];
        const int needed = painter.fontMetrics().horizontalAdvance(content);
        if (needed > textRect.width() && textRect.width() > 0) {
            painter.translate(textRect.left(), 0);
            painter.scale(double(textRect.width()) / needed, 1.0);
            painter.drawText(QRect(0, textRect.top(), needed, textRect.height()),
                             Qt::AlignLeft | Qt::AlignTop, content);
        } else {
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, content);
        }
        painter.restore();
        if (isCurrent && hasFocus()) {
            painter.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    };

    const int lastRow = std::min(rowCount_ - 1, topRow() + visibleScrollRows());
    const int lastCol = std::min(colCount_ - 1, leftCol() + visibleScrollCols());
    for (int row = 0; row <= lastRow; row = (row == 0 ? topRow() : row + 1)) {
        for (int col = 0; col <= lastCol; col = (col == 0 ? leftCol() : col + 1)) {
            paintCell(col, row);
        }
    }
}

void StringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = cellAt(event->position().toPoint());
    if (at.x() < 1 || at.y() < 1) return;
    selectCell(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = cellAt(event->position().toPoint());
    if (at.x() < 1 || at.y() < 1) return;
    selectCell(at.x(), at.y(), true);
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int col = current_.x();
    int row = current_.y();
    switch (event->key()) {
        case Qt::Key_Left: --col; break;
        case Qt::Key_Right: ++col; break;
        case Qt::Key_Up: --row; break;
        case Qt::Key_Down: ++row; break;
        case Qt::Key_PageUp: row -= visibleScrollRows(); break;
        case Qt::Key_PageDown: row += visibleScrollRows(); break;
        case Qt::Key_Home: (ctrl ? row : col) = 1; break;
        case Qt::Key_End: (ctrl ? row = rowCount_ - 1 : col = colCount_ - 1); break;
        default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    selectCell(col, row, extend);
}

void StringGrid::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace platform
