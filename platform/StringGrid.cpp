// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StringGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {
constexpr int kLine = 1;  // grid line after every column and row

// The header row: the grid's row 0, painted like the fixed cells.
class HeaderRow : public QHeaderView {
public:
    explicit HeaderRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid()) return;
        const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
        StringGridDelegate::paintCell(painter, rect, text, palette(), true, false, false);
    }

    void paintEvent(QPaintEvent* event) override {
        QHeaderView::paintEvent(event);
        // Beyond the last column the grid shows its white ground, not an
        // empty header.
        const int end = length() - offset();
        if (end < viewport()->width()) {
            QPainter painter(viewport());
            painter.fillRect(QRect(end, 0, viewport()->width() - end, viewport()->height()),
                             Qt::white);
        }
    }
};

}  // namespace

// --- the cells ---------------------------------------------------------------

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void StringGridModel::setGridSize(int cols, int rows) {
    beginResetModel();
    cols_ = cols;
    cells_.resize(rows);
    for (QStringList& row : cells_) {
        while (row.size() < cols_) row.append(QString());
        while (row.size() > cols_) row.removeLast();
    }
    endResetModel();
}

void StringGridModel::setCell(int col, int row, const QString& text) {
    if (col < 0 || col >= cols_ || row < 0 || row >= gridRows()) return;
    if (cells_[row][col] == text) return;
    cells_[row][col] = text;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex changed = index(row - 1, col);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

QString StringGridModel::cell(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= gridRows()) return QString();
    return cells_[row][col];
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, gridRows() - 1);
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QVariant();
    return cell(index.column(), index.row() + 1);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return QVariant();
    if (orientation == Qt::Horizontal) return cell(section, 0);
    return cell(0, section + 1);  // the fixed column names the rows
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The fixed column can be read but not selected; nothing is editable.
    if (index.column() == 0) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// --- painting ----------------------------------------------------------------

void StringGridDelegate::paintCell(QPainter* painter, const QRect& full, const QString& content,
                                   const QPalette& pal, bool fixed, bool highlighted,
                                   bool focusFrame) {
    const QRect rect = full.adjusted(0, 0, -kLine, -kLine);
    QColor background = fixed ? pal.color(QPalette::Button) : QColor(Qt::white);
    QColor text = pal.color(QPalette::WindowText);
    if (highlighted) {
        background = pal.color(QPalette::Highlight);
        text = pal.color(QPalette::HighlightedText);
    }
    painter->save();
    painter->fillRect(rect, background);
    painter->setPen(fixed ? pal.color(QPalette::Dark) : QColor(0xc0, 0xc0, 0xc0));
    painter->drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
    painter->drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
    painter->setPen(text);
    painter->setClipRect(rect);
    // A text wider than its cell is narrowed to fit rather than cut: the
    // grids show numbers whose last digits matter.
    const QRect textRect = rect.adjusted(2, 2, -2, -2);
    const int needed = painter->fontMetrics().horizontalAdvance(content);
    if (needed > textRect.width() && textRect.width() > 0) {
        painter->translate(textRect.left(), 0);
        painter->scale(double(textRect.width()) / needed, 1.0);
        painter->drawText(QRect(0, textRect.top(), needed, textRect.height()),
                          Qt::AlignLeft | Qt::AlignTop, content);
    } else {
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, content);
    }
    painter->restore();
    if (focusFrame) {
        painter->save();
        painter->setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

void StringGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const bool fixed = index.column() == 0;
    const bool focused = option.state & QStyle::State_HasFocus;
    // The current cell of a focused grid shows a focus frame instead of the
    // highlight.
    const bool highlighted = !fixed && (option.state & QStyle::State_Selected) && !focused;
    painter->setFont(option.font);
    paintCell(painter, option.rect, index.data().toString(), option.palette, fixed, highlighted,
              focused && !fixed);
}

// --- the grid ------------------------------------------------------------------

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), model_(new StringGridModel(this)) {
    setHorizontalHeader(new HeaderRow(this));
    setModel(model_);
    setItemDelegate(new StringGridDelegate(this));

    setFocusPolicy(Qt::StrongFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);  // Tab leaves the grid, as for any control
    setShowGrid(false);          // the delegate draws each cell's own lines
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);

    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Base);

    // The fixed column while the grid scrolls sideways: a view of column 0
    // alone, over the left edge, following the vertical scrolling. Screen
    // readers read the grid itself, which has every column.
    fixedColumn_ = new QTableView(this);
    fixedColumn_->setHorizontalHeader(new HeaderRow(fixedColumn_));
    fixedColumn_->setModel(model_);
    fixedColumn_->setItemDelegate(itemDelegate());
    fixedColumn_->setFocusPolicy(Qt::NoFocus);
    fixedColumn_->setSelectionMode(QAbstractItemView::NoSelection);
    fixedColumn_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixedColumn_->setFrameShape(QFrame::NoFrame);
    fixedColumn_->setShowGrid(false);
    fixedColumn_->setWordWrap(false);
    fixedColumn_->setCornerButtonEnabled(false);
    fixedColumn_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    fixedColumn_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedColumn_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedColumn_->verticalHeader()->hide();
    for (QHeaderView* header : {fixedColumn_->horizontalHeader(), fixedColumn_->verticalHeader()}) {
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    fixedColumn_->horizontalHeader()->setSectionsClickable(false);
    fixedColumn_->viewport()->setPalette(pal);
    fixedColumn_->viewport()->setBackgroundRole(QPalette::Base);
    fixedColumn_->hide();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, fixedColumn_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(fixedColumn_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { alignToCells(fixedColumn_); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 1; c < colCount(); ++c) fixedColumn_->setColumnHidden(c, true);
    });

    model_->setGridSize(5, 5);
    setDefaultColWidth(colWidth_);
    setDefaultRowHeight(rowHeight_);
    applySelection();
}

void StringGrid::setColCount(int count) {
    model_->setGridSize(std::max(count, 2), rowCount());
    current_.setX(std::min(current_.x(), colCount() - 1));
    anchor_.setX(std::min(anchor_.x(), colCount() - 1));
    applySelection();
}

void StringGrid::setRowCount(int count) {
    model_->setGridSize(colCount(), std::max(count, 2));
    current_.setY(std::min(current_.y(), rowCount() - 1));
    anchor_.setY(std::min(anchor_.y(), rowCount() - 1));
    applySelection();
}

void StringGrid::setDefaultColWidth(int width) {
    colWidth_ = std::max(width, 1);
    for (QTableView* view : {static_cast<QTableView*>(this), fixedColumn_}) {
        view->horizontalHeader()->setDefaultSectionSize(colWidth_ + kLine);
        for (int c = 0; c < colCount(); ++c)
            view->horizontalHeader()->resizeSection(c, colWidth_ + kLine);
    }
    updateGeometries();
}

void StringGrid::setDefaultRowHeight(int height) {
    rowHeight_ = std::max(height, 1);
    for (QTableView* view : {static_cast<QTableView*>(this), fixedColumn_}) {
        view->verticalHeader()->setDefaultSectionSize(rowHeight_ + kLine);
        for (int r = 0; r + 1 < rowCount(); ++r)
            view->verticalHeader()->resizeSection(r, rowHeight_ + kLine);
        view->horizontalHeader()->setFixedHeight(rowHeight_ + kLine);
    }
    updateGeometries();
}

void StringGrid::updateGeometries() {
    QTableView::updateGeometries();
    if (!fixedColumn_) return;
    // Shown only where the columns need the horizontal scroll bar: otherwise
    // column 0 never moves.
    const bool scrolls = horizontalScrollBar()->maximum() > 0;
    fixedColumn_->setGeometry(frameWidth(), frameWidth(), colWidth_ + kLine,
                              horizontalHeader()->height() + viewport()->height());
    fixedColumn_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    fixedColumn_->setVisible(scrolls);
    alignToCells(this);
    alignToCells(fixedColumn_);
}

void StringGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    alignToCells(this);
}

void StringGrid::alignToCells(QTableView* view) {
    const int top = view->verticalHeader()->sectionPosition(view->verticalScrollBar()->value());
    const int left =
        view->horizontalHeader()->sectionPosition(view->horizontalScrollBar()->value());
    if (view->verticalHeader()->offset() == std::max(top, 0) &&
        view->horizontalHeader()->offset() == std::max(left, 0))
        return;
    view->verticalHeader()->setOffset(std::max(top, 0));
    view->horizontalHeader()->setOffset(std::max(left, 0));
    view->viewport()->update();
}

void StringGrid::setCell(int col, int row, const QString& text) { model_->setCell(col, row, text); }

QString StringGrid::cell(int col, int row) const { return model_->cell(col, row); }

void StringGrid::setTopRow(int row) { verticalScrollBar()->setValue(row - 1); }

QRect StringGrid::selection() const {
    return QRect(QPoint(std::min(current_.x(), anchor_.x()), std::min(current_.y(), anchor_.y())),
                 QPoint(std::max(current_.x(), anchor_.x()), std::max(current_.y(), anchor_.y())));
}

void StringGrid::selectCell(int col, int row, bool extend) {
    // Fixed cells are never selected.
    col = std::clamp(col, 1, colCount() - 1);
    row = std::clamp(row, 1, rowCount() - 1);
    current_ = QPoint(col, row);
    if (!extend) anchor_ = current_;
    applySelection();
    scrollToCurrent();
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

void StringGrid::applySelection() {
    QItemSelectionModel* selected = selectionModel();
    if (!selected || rowCount() < 2 || colCount() < 2) return;
    const QRect range = selection();
    const QModelIndex current = model_->index(current_.y() - 1, current_.x());
    selected->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selected->select(QItemSelection(model_->index(range.top() - 1, range.left()),
                                    model_->index(range.bottom() - 1, range.right())),
                     QItemSelectionModel::ClearAndSelect);
    viewport()->update();
}

int StringGrid::visibleScrollRows() const {
    return std::max(1, viewport()->height() / (rowHeight_ + kLine));
}

int StringGrid::visibleScrollCols() const {
    const int room = viewport()->width() - (colWidth_ + kLine);
    return std::max(1, room / (colWidth_ + kLine));
}

QRect StringGrid::cellRect(int col, int row) const {
    if (col < 0 || col >= colCount() || row < 0 || row >= rowCount()) return QRect();
    int x = 0;  // column 0 stays at the left edge
    if (col > 0) {
        if (col < leftCol()) return QRect();
        x = columnViewportPosition(col);
    }
    int y = 0;
    const int headerHeight = horizontalHeader()->height();
    if (row > 0) {
        const int top = rowViewportPosition(row - 1);
        if (top < 0) return QRect();
        y = headerHeight + top;
    }
    if (x >= viewport()->width() || y >= headerHeight + viewport()->height()) return QRect();
    return QRect(x, y, colWidth_, rowHeight_);
}

QPoint StringGrid::viewportPoint(QPoint cellAreaPoint) const {
    return cellAreaPoint - QPoint(0, horizontalHeader()->height());
}

QPoint StringGrid::cellAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) return QPoint(-1, -1);
    if (pos.x() < colWidth_ + kLine) return QPoint(0, index.row() + 1);  // the fixed column
    return QPoint(index.column(), index.row() + 1);
}

QString StringGrid::selectedText() const {
    const QRect range = selection();
    QString text;
    for (int row = range.top(); row <= range.bottom(); ++row) {
        for (int col = range.left(); col <= range.right(); ++col) {
            if (col > range.left()) text += QLatin1Char('\t');
            text += cell(col, row);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

void StringGrid::copySelection() const { QGuiApplication::clipboard()->setText(selectedText()); }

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

void StringGrid::mouseReleaseEvent(QMouseEvent*) {}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void StringGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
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
        case Qt::Key_End: (ctrl ? row = rowCount() - 1 : col = colCount() - 1); break;
        default:
            // Not the item view's own keys: no search by typing, no editing,
            // no select-all; only what any scrolled control does.
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    selectCell(col, row, extend);
}

}  // namespace platform
