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

// The light grid line between scrolling cells: a quarter of the way from the
// ground to the text (silver on white), so that it shows on any palette.
QColor lightLine(const QPalette& pal) {
    const QColor g = pal.color(QPalette::Base), t = pal.color(QPalette::Text);
    const auto mix = [](int a, int b) { return (a * 192 + b * 63) / 255; };
    return QColor(mix(g.red(), t.red()), mix(g.green(), t.green()), mix(g.blue(), t.blue()));
}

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
        // Beyond the last column the grid shows its ground, not an empty header.
        const int end = length() - offset();
        if (end < viewport()->width()) {
            QPainter painter(viewport());
            painter.fillRect(QRect(end, 0, viewport()->width() - end, viewport()->height()),
                             palette().color(QPalette::Base));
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
    using P = QPalette;
    const QColor background = pal.color(highlighted ? P::Highlight : fixed ? P::Button : P::Base);
    const QColor ink = pal.color(highlighted ? P::HighlightedText : fixed ? P::ButtonText : P::Text);
    painter->save();
    painter->fillRect(rect, background);
    painter->setPen(fixed ? pal.color(QPalette::Dark) : lightLine(pal));
    painter->drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
    painter->drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
    painter->setPen(ink);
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
        painter->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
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
    // What the grid and the copy of its fixed column share: the cells, the
    // painting, fixed sizes, no editing, scrolling by whole cells.
    const auto setUp = [this](QTableView* view) {
        view->setHorizontalHeader(new HeaderRow(view));
        view->setModel(model_);
        view->setItemDelegate(itemDelegate());
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setShowGrid(false);  // the delegate draws each cell's own lines
        view->setWordWrap(false);
        view->setCornerButtonEnabled(false);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        view->verticalHeader()->hide();
        for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
            header->setMinimumSectionSize(1);
            header->setSectionResizeMode(QHeaderView::Fixed);
        }
        view->horizontalHeader()->setSectionsClickable(false);
        view->viewport()->setBackgroundRole(QPalette::Base);
    };
    setItemDelegate(new StringGridDelegate(this));
    setUp(this);
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);  // Tab leaves the grid, as for any control
    setAutoScroll(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);

    // The fixed column while the grid scrolls sideways: a view of column 0
    // alone, over the left edge, following the vertical scrolling, on the
    // grid's own selection. Screen readers read the grid itself, which has
    // every column. The mouse goes through it to the grid, where the fixed
    // cells select nothing and the wheel scrolls both.
    fixedColumn_ = new QTableView(this);
    setUp(fixedColumn_);
    QItemSelectionModel* own = fixedColumn_->selectionModel();
    fixedColumn_->setSelectionModel(selectionModel());
    delete own;
    fixedColumn_->setFocusPolicy(Qt::NoFocus);
    fixedColumn_->setFrameShape(QFrame::NoFrame);
    fixedColumn_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedColumn_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedColumn_->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    selectRange({1, 1}, {1, 1});
}

void StringGrid::setColCount(int count) { setGridSize(std::max(count, 2), rowCount()); }

void StringGrid::setRowCount(int count) { setGridSize(colCount(), std::max(count, 2)); }

void StringGrid::setGridSize(int cols, int rows) {
    // The model starts afresh, and the selection model with it: the range
    // is selected again, cut to the new size.
    const QPoint from = anchor(), to(col(), row());
    model_->setGridSize(cols, rows);
    const auto cut = [this](QPoint p) {
        return QPoint(std::min(p.x(), colCount() - 1), std::min(p.y(), rowCount() - 1));
    };
    selectRange(cut(from), cut(to));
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

int StringGrid::col() const { return currentIndex().isValid() ? currentIndex().column() : 1; }

int StringGrid::row() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 1; }

QRect StringGrid::selection() const {
    // One range at most: the view selects contiguously.
    QRect range(col(), row(), 1, 1);
    for (const QItemSelectionRange& r : selectionModel()->selection())
        range = QRect(QPoint(r.left(), r.top() + 1), QPoint(r.right(), r.bottom() + 1));
    return range;
}

QPoint StringGrid::anchor() const {
    const QRect range = selection();
    return QPoint(col() == range.left() ? range.right() : range.left(),
                  row() == range.top() ? range.bottom() : range.top());
}

void StringGrid::selectCell(int col, int row, bool extend) {
    // Fixed cells are never selected.
    const QPoint to(std::clamp(col, 1, colCount() - 1), std::clamp(row, 1, rowCount() - 1));
    selectRange(extend ? anchor() : to, to);
    scrollToCurrent();
}

void StringGrid::selectRange(QPoint anchor, QPoint current) {
    // Through the view, so that it takes the anchor for its own range
    // selection by keyboard and mouse (see selectionCommand).
    setCurrentIndex(indexOf(anchor));
    selectionModel()->setCurrentIndex(indexOf(current), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(indexOf(anchor), indexOf(current)),
                             QItemSelectionModel::ClearAndSelect);
}

QItemSelectionModel::SelectionFlags StringGrid::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    // A cell chosen by the program starts a new range, whatever keys are held;
    // Shift extends the range, with Ctrl too (Ctrl+Shift+End: to the last row).
    if (!event) return QItemSelectionModel::ClearAndSelect;
    if (event->type() == QEvent::KeyPress &&
        (static_cast<const QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier))
        return QItemSelectionModel::SelectCurrent;
    return QTableView::selectionCommand(index, event);
}

void StringGrid::scrollToCurrent() {
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    if (col() < leftCol()) h->setValue(col() - 1);
    if (col() >= leftCol() + visibleScrollCols()) h->setValue(col() - visibleScrollCols());
    if (row() < topRow()) v->setValue(row() - 1);
    if (row() >= topRow() + visibleScrollRows()) v->setValue(row() - visibleScrollRows());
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

bool StringGrid::onFixedCell(const QMouseEvent* event) const {
    const QPoint pos = event->position().toPoint();
    return !indexAt(pos).isValid() || pos.x() < colWidth_ + kLine;  // column 0, or its copy
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    if (onFixedCell(event)) return;
    QTableView::mousePressEvent(event);
    scrollToCurrent();
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && onFixedCell(event)) return;
    QTableView::mouseMoveEvent(event);
    if (event->buttons() & Qt::LeftButton) scrollToCurrent();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    // Copying takes the whole range, not the current cell alone.
    if (event->matches(QKeySequence::Copy)) return copySelection();
    QTableView::keyPressEvent(event);
    scrollToCurrent();
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    int c = col(), r = row();
    switch (action) {
        case MoveLeft: --c; break;
        case MoveRight: ++c; break;
        case MoveUp: --r; break;
        case MoveDown: ++r; break;
        case MovePageUp: r -= visibleScrollRows(); break;
        case MovePageDown: r += visibleScrollRows(); break;
        case MoveHome: (ctrl ? r : c) = 1; break;
        case MoveEnd: (ctrl ? r = rowCount() - 1 : c = colCount() - 1); break;
        default: return currentIndex();
    }
    return indexOf(QPoint(std::clamp(c, 1, colCount() - 1), std::clamp(r, 1, rowCount() - 1)));
}

}  // namespace platform
