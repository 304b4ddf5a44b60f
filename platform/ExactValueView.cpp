// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExactValueView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/Accessibility.h"
#include "platform/BundledFonts.h"
#include "platform/StringGrid.h"

namespace platform {

namespace {

const char* const kPanelName = "ExactValuePanel";
// Dynamic property of the panel that holds the text for its copy button. The button is connected
// once, so it reads the property at each click instead of capturing a text that the next show()
// would outdate.
const char* const kFullTextProperty = "exactFullText";

// The type is tested before the cast, since only a key press is a QKeyEvent. The modifiers are
// compared as a whole, so Ctrl+Shift+F10 does not count.
bool isShiftF10(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
}

// Adds the two entries to `menu`, each enabled when there is something to
// show, and pops the menu up without blocking: it deletes itself when it
// closes.
void addEntriesAndPopUp(QMenu* menu, bool enabled, bool historyEnabled, const QPoint& globalPos,
                        std::function<void()> open, std::function<void()> openHistory) {
    menu->setObjectName(QStringLiteral("ExactValueMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    // The history first: the exact value stays the last entry, where the
    // keyboard (Up, Enter) has always found it.
    QAction* history = menu->addAction(HistoryMenuText());
    history->setObjectName(QStringLiteral("HistoryAction"));
    history->setEnabled(historyEnabled);
    // The menu is the context object of both connections, so they end when the menu is deleted.
    QObject::connect(history, &QAction::triggered, menu, std::move(openHistory));
    QAction* entry = menu->addAction(ExactValueMenuText());
    entry->setObjectName(QStringLiteral("ExactValueAction"));
    entry->setEnabled(enabled);
    QObject::connect(entry, &QAction::triggered, menu, std::move(open));
    // popup() returns at once and the entries are triggered later, so the callbacks must own or
    // guard whatever they use; references to the caller's locals would dangle.
    menu->popup(globalPos);
}

// A name for the panel's title: the control's accessible name, else its
// object name.
QString nameOf(const QWidget* widget) {
    return widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName();
}

}  // namespace

QLineEdit* ShowRecord(QWidget* window, const exact::ResultRecord& record) {
    auto* field = window->findChild<QLineEdit*>(QString::fromStdString(record.field));
    Q_ASSERT(field);
    // Q_ASSERT vanishes in a release build. There an unknown field name writes nothing and the
    // caller gets nullptr.
    if (field) ExplainedField::of(field)->show(record);
    return field;
}

QString ExactValueMenuText() { return QStringLiteral("Přesná hodnota…"); }
QString HistoryMenuText() { return QStringLiteral("Průběh chyby…"); }

QString ExplanationToolTip(const ExplanationTexts& texts) {
    // Preformatted: a fixed-width font keeps the groups of bits and digits
    // in columns.
    return QStringLiteral("<pre style=\"margin:0\">") + QString::fromStdString(texts.text).toHtmlEscaped() +
           QStringLiteral("</pre>");
}

// ---- ExplainedField --------------------------------------------------------

ExplainedField::ExplainedField(QLineEdit* field) : QObject(field), field_(field) {
    setObjectName(QStringLiteral("ExplainedField"));
    // Taken once, before any explanation replaces it; withdraw() puts this same description back
    // each time.
    plainDescription_ = field->accessibleDescription();
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &ExplainedField::textChanged);
}

ExplainedField* ExplainedField::of(QLineEdit* field) {
    // The helper is looked up among the field's own children, where the constructor has put it. An
    // empty name matches any name, so the type alone decides, and repeated calls give the same
    // helper instead of a second event filter.
    if (auto* existing = field->findChild<ExplainedField*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new ExplainedField(field);
}

void ExplainedField::show(const exact::ResultRecord& record) {
    // setText() emits textChanged at once. If an older explanation is still active and the text
    // differs, withdraw() therefore runs inside this call, before the new state is stored below.
    // If the text is the same there is no signal, and the old explanation is overwritten, or
    // withdrawn when the record has none.
    field_->setText(QString::fromStdString(record.text));
    history_ = {};  // the window gives the new text's history, if any
    std::optional<ExplanationTexts> texts = exact::ExplainRecord(record);
    if (!texts) {
        withdraw();
        return;
    }
    texts_ = std::move(*texts);
    // Read back from the field and not from the record: a line edit may alter what it is given,
    // for example by its maximum length, and isExplained() compares with what the field really
    // holds.
    written_ = field_->text();
    explained_ = true;
    field_->setToolTip(ExplanationToolTip(texts_));
    field_->setAccessibleDescription(QString::fromStdString(texts_.shortText));
}

void ExplainedField::withdraw() {
    // Without an explanation nothing is touched, so a tooltip that someone else gave the field
    // survives.
    if (!explained_) return;
    explained_ = false;
    texts_ = {};
    history_ = {};
    field_->setToolTip(QString());
    field_->setAccessibleDescription(plainDescription_);
}

// The text is compared as well as the flag, because a change made while the field's signals are
// blocked never reaches textChanged().
bool ExplainedField::isExplained() const { return explained_ && field_->text() == written_; }

void ExplainedField::textChanged(const QString& text) {
    // Typing (or any other text) ends the explanation: it belonged to the
    // text the program wrote.
    if (explained_ && text != written_) withdraw();
}

void ExplainedField::openPanel() {
    if (isExplained()) ExactValuePanel::show(field_, nameOf(field_), texts_, history_);
}

void ExplainedField::setHistory(HistorySource source) {
    // Must follow show(), which clears the source. A source given to a field without an
    // explanation is dropped.
    if (explained_) history_ = std::move(source);
}

void ExplainedField::openHistory() {
    if (hasHistory()) ExactValuePanel::show(field_, nameOf(field_), texts_, history_, true);
}

void ExplainedField::showMenu(const QPoint& globalPos) {
    // The caller owns this menu; the delete-on-close attribute set in addEntriesAndPopUp()
    // disposes of it.
    QMenu* menu = field_->createStandardContextMenu();
    // The menu stays open after this method returns, and the helper may be destroyed with its
    // field meanwhile. The guarded pointer then reads as null and the entry does nothing.
    QPointer<ExplainedField> self(this);
    addEntriesAndPopUp(
        menu, isExplained(), hasHistory(), globalPos,
        [self] {
            if (self) self->openPanel();
        },
        [self] {
            if (self) self->openHistory();
        });
}

bool ExplainedField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) return false;
    if (event->type() == QEvent::ContextMenu) {
        showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Consuming the event keeps the line edit from opening its own standard menu as well.
        return true;
    }
    if (isShiftF10(event)) {
        // A key press has no pointer position, so the menu opens at the lower left corner of the
        // text cursor.
        showMenu(field_->mapToGlobal(
            field_->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottomLeft()));
        return true;
    }
    return false;
}

// ---- ExplainedGrid ---------------------------------------------------------

ExplainedGrid::ExplainedGrid(StringGrid* grid) : QObject(grid), grid_(grid) {
    setObjectName(QStringLiteral("ExplainedGrid"));
    grid->installEventFilter(this);
    // Both objects are watched because the events are split between them: tooltips and mouse
    // context menus arrive at the viewport, key presses at the grid itself.
    grid->viewport()->installEventFilter(this);
}

ExplainedGrid* ExplainedGrid::of(StringGrid* grid) {
    if (auto* existing = grid->findChild<ExplainedGrid*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new ExplainedGrid(grid);
}

void ExplainedGrid::show(const exact::ResultRecord& record) {
    const QString text = QString::fromStdString(record.text);
    grid_->setCell(record.col, record.row, text);
    // Inserting replaces the cell's former entry together with its cached texts, so the next
    // textsOf() explains the new record.
    cells_.insert(key(record.col, record.row), Cell{text, record, {}});
}

// Compares the stored text with the cell's present one, then fills the cache on first use; that is
// why cells_ is mutable. The pointer leads into the hash, so use it at once and don't keep it
// across a show(), which may move or replace the entry. A record that has no explanation leaves
// the cache empty and is asked again next time.
const ExplanationTexts* ExplainedGrid::textsOf(int col, int row) const {
    const auto it = cells_.find(key(col, row));
    if (it == cells_.end() || it->written != grid_->cell(col, row)) return nullptr;
    if (!it->texts) it->texts = exact::ExplainRecord(it->record);
    return it->texts ? &*it->texts : nullptr;
}

// Takes the row before the column, unlike the other methods here. With "n" in the corner, "5" at
// the start of the row and "Sum" above the column, a grid named "Table: results" gives "Table, n =
// 5, Sum".
QString ExplainedGrid::panelTitle(int row, int col) const {
    const QString what = grid_->cell(0, 0) + QStringLiteral(" = ") + grid_->cell(0, row) + QStringLiteral(", ") +
                         grid_->cell(col, 0);
    return nameOf(grid_).section(QLatin1Char(':'), 0, 0) + QStringLiteral(", ") + what;
}

void ExplainedGrid::openPanel(int col, int row) {
    if (const ExplanationTexts* texts = textsOf(col, row)) {
        ExactValuePanel::show(grid_, panelTitle(row, col), *texts, historyOf(col, row));
    }
}

void ExplainedGrid::setHistory(std::function<HistorySource(int col, int row)> sources) {
    sources_ = std::move(sources);
}

HistorySource ExplainedGrid::historyOf(int col, int row) const {
    // The callback is asked only about cells that still show their written text, so it need not
    // handle edited or unknown ones.
    if (!sources_ || !textsOf(col, row)) return {};
    return sources_(col, row);
}

void ExplainedGrid::openHistory(int col, int row) {
    const ExplanationTexts* texts = textsOf(col, row);
    HistorySource source = historyOf(col, row);
    // Both are checked again although the menu entry was enabled: the menu does not block, and the
    // cell may have been rewritten while it was open.
    if (texts && source) ExactValuePanel::show(grid_, panelTitle(row, col), *texts, std::move(source), true);
}

bool ExplainedGrid::eventFilter(QObject* watched, QEvent* event) {
    // Only a tooltip, a context menu or Shift+F10 concern the explanation.
    // The type is checked before the grid is asked anything: the grid's
    // viewport still sends events while the grid is being destroyed.
    const QEvent::Type type = event->type();
    if (type != QEvent::ToolTip && type != QEvent::ContextMenu && type != QEvent::KeyPress) return false;
    const bool onViewport = watched == grid_->viewport();
    if (!onViewport && watched != grid_) return false;

    if (onViewport && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = grid_->indexAt(help->pos());
        // Grid rows count the heading as row 0 while the model starts below it, so model row 0 is
        // grid row 1. Columns have the same number in both.
        const ExplanationTexts* texts =
            index.isValid() ? textsOf(index.column(), index.row() + 1) : nullptr;
        if (texts) {
            QToolTip::showText(help->globalPos(), ExplanationToolTip(*texts), grid_->viewport(),
                               grid_->visualRect(index));
        } else {
            // A cell without an explanation also removes the tooltip left from its neighbour. The
            // event is still reported as handled, so the view shows no tooltip of its own.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }

    const bool menuEvent = event->type() == QEvent::ContextMenu;
    // Context menus are accepted from either object, Shift+F10 only from the grid. Every other key
    // passes on, so moving about the grid works as usual.
    if (!menuEvent && !(isShiftF10(event) && !onViewport)) return false;
    int col = grid_->col();
    int row = grid_->row();
    // The starting place, the centre of the current cell, serves the keyboard; a menu opened with
    // the mouse replaces it below.
    QPoint globalPos = grid_->viewport()->mapToGlobal(grid_->visualRect(
        grid_->model()->index(row - 1, col)).center());
    if (menuEvent) {
        auto* context = static_cast<QContextMenuEvent*>(event);
        if (context->reason() == QContextMenuEvent::Mouse) {
            // The cell under the pointer becomes the current cell.
            const QPoint at = onViewport ? context->pos() : grid_->viewport()->mapFrom(grid_, context->pos());
            const QModelIndex index = grid_->indexAt(at);
            if (index.isValid()) {
                col = index.column();
                row = index.row() + 1;
                // Column 0 holds the row labels and is not made current, but col and row still
                // name it, so the entries below are judged for the cell under the pointer.
                if (col >= 1) grid_->selectCell(col, row);
            }
            globalPos = context->globalPos();
        }
    }
    auto* menu = new QMenu(grid_);
    QAction* copy = menu->addAction(QStringLiteral("Kopírovat"));
    copy->setShortcut(QKeySequence::Copy);
    StringGrid* grid = grid_;
    QObject::connect(copy, &QAction::triggered, grid, [grid] { grid->copySelection(); });
    QPointer<ExplainedGrid> self(this);
    addEntriesAndPopUp(
        menu, textsOf(col, row) != nullptr, static_cast<bool>(historyOf(col, row)), globalPos,
        [self, col, row] {
            if (self) self->openPanel(col, row);
        },
        [self, col, row] {
            if (self) self->openHistory(col, row);
        });
    return true;
}

// ---- The history tab ---------------------------------------------------------

namespace {

// The picture of a history, drawn by the core at the screen's resolution:
// its pixels, then its texts in the bundled sans-serif face.
class HistoryPlot : public QWidget {
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 320;

    explicit HistoryPlot(QWidget* parent) : QWidget(parent) {
        // Marked first: naming it may already make its interface.
        markAsPicture(this);
        setObjectName(QStringLiteral("HistoryPlot"));
        setFixedSize(kWidth, kHeight);
        setAccessibleName(QStringLiteral("graf průběhu chyby"));
        setFocusPolicy(Qt::TabFocus);
    }

    // Keeps the pointer without copying, so the table must stay in place until another call
    // replaces it. Call this again whenever its contents change, because the cached image is
    // dropped only here.
    void setTable(const history::HistoryTable* table) {
        table_ = table;
        image_ = QImage();
        setAccessibleDescription(table ? QString::fromStdString(history::PlotDescription(*table)) : QString());
        update();
    }

    // The picture at `ratio` device pixels per logical pixel.
    static QImage render(const history::HistoryTable& table, int width, int height, qreal ratio) {
        const history::HistoryPicture p = history::DrawHistory(table, width, height, ratio);
        // This constructor wraps the pixels of p without copying them; the conversion on the next
        // line makes the image own its data. The explicit stride is needed because the rows are
        // packed: 561 pixels take 1683 bytes, where QImage would otherwise assume 1684, a multiple
        // of 4.
        QImage image(p.pixels.data(), p.width, p.height, 3 * p.width, QImage::Format_BGR888);
        image = image.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        for (const history::TextCell& cell : p.cells) {
            painter.setFont(fonts::sans(cell.pixelSize));
            painter.setPen(QColor::fromRgb(cell.colour));
            const QString text = QString::fromStdString(cell.text);
            // Each text is aligned inside a box far larger than itself, so it needs no measuring
            // and is not cut off. For TopRight at x = 100 the box starts at -3900 and the text
            // ends at 100; for MiddleRight at y = 50 it starts at -1950, so its middle lies at 50.
            const int big = 4000;
            int flags = Qt::TextSingleLine;
            QRect box;
            switch (cell.anchor) {
            case history::TextCell::Anchor::TopLeft:
                box = QRect(cell.x, cell.y, big, big);
                flags |= Qt::AlignLeft | Qt::AlignTop;
                break;
            case history::TextCell::Anchor::TopCentre:
                box = QRect(cell.x - big / 2, cell.y, big, big);
                flags |= Qt::AlignHCenter | Qt::AlignTop;
                break;
            case history::TextCell::Anchor::TopRight:
                box = QRect(cell.x - big, cell.y, big, big);
                flags |= Qt::AlignRight | Qt::AlignTop;
                break;
            case history::TextCell::Anchor::MiddleRight:
                box = QRect(cell.x - big, cell.y - big / 2, big, big);
                flags |= Qt::AlignRight | Qt::AlignVCenter;
                break;
            }
            painter.drawText(box, flags, text);
        }
        painter.end();
        // Set only after the texts are drawn. Until then the painter works in image pixels, the
        // units in which the cells are placed; an earlier ratio would scale their positions and
        // fonts a second time.
        image.setDevicePixelRatio(ratio);
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!table_) {
            painter.fillRect(rect(), Qt::white);
            return;
        }
        const qreal ratio = devicePixelRatioF();
        // The picture is kept between repaints and drawn anew only for a new table or when the
        // window moves to a screen with another scale.
        if (image_.isNull() || image_.devicePixelRatio() != ratio) image_ = render(*table_, kWidth, kHeight, ratio);
        painter.drawImage(QPointF(0, 0), image_);
    }

private:
    const history::HistoryTable* table_ = nullptr;
    QImage image_;
};

// The second tab: the picture, the rows, and a button that copies them.
class HistoryPage : public QWidget {
public:
    explicit HistoryPage(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("HistoryPage"));
        auto* layout = new QVBoxLayout(this);
        plot_ = new HistoryPlot(this);
        layout->addWidget(plot_, 0, Qt::AlignHCenter);
        rows_ = new QTableWidget(this);
        rows_->setObjectName(QStringLiteral("HistoryRows"));
        rows_->setAccessibleName(QStringLiteral("hodnoty průběhu chyby"));
        rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        rows_->verticalHeader()->hide();
        rows_->setMinimumHeight(160);
        layout->addWidget(rows_);
        auto* buttons = new QHBoxLayout;
        auto* copy = new QPushButton(QStringLiteral("Kopírovat"), this);
        copy_ = copy;
        copy->setObjectName(QStringLiteral("HistoryCopy"));
        copy->setAccessibleDescription(QStringLiteral("zkopíruje tabulku průběhu jako text oddělený tabulátory"));
        copy->setAutoDefault(false);
        buttons->addStretch();
        buttons->addWidget(copy);
        layout->addLayout(buttons);
        QObject::connect(copy, &QPushButton::clicked, this, [this] {
            // load() fills the table if that has not happened yet, and returns false without a
            // source, which leaves the clipboard as it was.
            if (load()) QGuiApplication::clipboard()->setText(QString::fromStdString(history::TableTsv(table_)));
        });
    }

    // Forgets the former result at once but computes nothing; load() does that later. The plot is
    // detached because it points at table_, which is now empty, and clear() removes the headings
    // along with the cells.
    void setSource(HistorySource source) {
        source_ = std::move(source);
        loaded_ = false;
        table_ = {};
        plot_->setTable(nullptr);
        rows_->clear();
        rows_->setRowCount(0);
        rows_->setColumnCount(0);
    }
    bool hasSource() const { return static_cast<bool>(source_); }

    // Hidden contents take no room in the panel's size.
    void setContentsShown(bool shown) {
        for (QWidget* w : std::initializer_list<QWidget*>{plot_, rows_, copy_}) w->setVisible(shown);
    }

    // Computes the history the first time it is asked for.
    bool load() {
        if (loaded_) return true;
        if (!source_) return false;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            table_ = source_();
            QApplication::restoreOverrideCursor();
        }
        loaded_ = true;
        plot_->setTable(&table_);
        // The rows as they are copied.
        const QStringList lines =
            QString::fromStdString(history::TableTsv(table_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList headings = lines.value(0).split(QLatin1Char('\t'));
        rows_->setColumnCount(static_cast<int>(headings.size()));
        rows_->setHorizontalHeaderLabels(headings);
        // The first line holds the headings, so 11 lines make 10 rows and line r goes to row r -
        // 1.
        rows_->setRowCount(static_cast<int>(lines.size()) - 1);
        for (int r = 1; r < lines.size(); ++r) {
            const QStringList cells = lines[r].split(QLatin1Char('\t'));
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The table widget takes ownership of the item.
                rows_->setItem(r - 1, c, item);
            }
        }
        rows_->resizeColumnsToContents();
        // The last row is the field's own value.
        if (rows_->rowCount() > 0) {
            rows_->setCurrentCell(rows_->rowCount() - 1, 0);
            rows_->scrollToBottom();
        }
        return true;
    }

private:
    HistorySource source_;
    bool loaded_ = false;
    // The plot holds a pointer to this member, so it is assigned in place and never replaced by
    // another object.
    history::HistoryTable table_;
    HistoryPlot* plot_;
    QTableWidget* rows_;
    QPushButton* copy_ = nullptr;
};

}  // namespace

// ---- ExactValuePanel -------------------------------------------------------

QDialog* ExactValuePanel::of(QWidget* window) {
    // Closing the dialog only hides it, so a panel that was closed is found here and reused.
    return window->findChild<QDialog*>(QLatin1String(kPanelName), Qt::FindDirectChildrenOnly);
}

// Builds the panel on the first call for a window and finds its parts by name on later ones; from
// there both paths fill in the contents, choose the tab, fit the size and set the focus. The
// returned dialog belongs to the window.
QDialog* ExactValuePanel::show(QWidget* source, const QString& what, const ExplanationTexts& texts,
                               HistorySource history, bool onHistory) {
    QWidget* window = source->window();
    QDialog* panel = of(window);
    QPlainTextEdit* view = nullptr;
    QTabWidget* tabs = nullptr;
    HistoryPage* historyPage = nullptr;
    if (!panel) {
        panel = new QDialog(window);
        panel->setObjectName(QLatin1String(kPanelName));
        panel->setModal(false);
        auto* outer = new QVBoxLayout(panel);
        tabs = new QTabWidget(panel);
        tabs->setObjectName(QStringLiteral("ExactValueTabs"));
        outer->addWidget(tabs);
        auto* exactPage = new QWidget(tabs);
        exactPage->setObjectName(QStringLiteral("ExactValuePage"));
        auto* layout = new QVBoxLayout(exactPage);
        historyPage = new HistoryPage(tabs);
        tabs->addTab(exactPage, QStringLiteral("Přesná hodnota"));
        tabs->addTab(historyPage, QStringLiteral("Průběh chyby"));
        // The panel is as large as the tab shown: the history's contents
        // are hidden behind the exact value, which keeps its small window.
        QObject::connect(tabs, &QTabWidget::currentChanged, panel, [panel, historyPage](int index) {
            historyPage->setContentsShown(index == 1);
            if (index == 1) historyPage->load();
            panel->adjustSize();
        });
        historyPage->setContentsShown(false);
        view = new QPlainTextEdit(exactPage);
        view->setObjectName(QStringLiteral("ExactValueText"));
        view->setReadOnly(true);
        view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view->setAccessibleName(QStringLiteral("přesná hodnota"));
        layout->addWidget(view);

        auto* buttons = new QHBoxLayout;
        auto* copy = new QPushButton(QStringLiteral("Kopírovat"), exactPage);
        copy->setObjectName(QStringLiteral("ExactValueCopy"));
        copy->setAccessibleDescription(QStringLiteral("zkopíruje text se všemi číslicemi"));
        buttons->addStretch();
        buttons->addWidget(copy);
        layout->addLayout(buttons);
        auto* closeRow = new QHBoxLayout;
        auto* close = new QPushButton(QStringLiteral("Zavřít"), panel);
        close->setObjectName(QStringLiteral("ExactValueClose"));
        closeRow->addStretch();
        closeRow->addWidget(close);
        outer->addLayout(closeRow);
        QObject::connect(copy, &QPushButton::clicked, panel, [panel] {
            QGuiApplication::clipboard()->setText(panel->property(kFullTextProperty).toString());
        });
        QObject::connect(close, &QPushButton::clicked, panel, &QDialog::reject);
        // Buttons in a dialog are auto-default unless told otherwise, and Enter pressed in the
        // text would then trigger one of them.
        copy->setAutoDefault(false);
        close->setAutoDefault(false);
    } else {
        view = panel->findChild<QPlainTextEdit*>(QStringLiteral("ExactValueText"));
        tabs = panel->findChild<QTabWidget*>(QStringLiteral("ExactValueTabs"));
        // HistoryPage has no Q_OBJECT macro, so Qt's own cast cannot recognise it and a C++ cast
        // is used. Index 1 relies on the order of the addTab() calls above.
        historyPage = dynamic_cast<HistoryPage*>(tabs->widget(1));
    }
    // Comes before any tab is chosen: selecting the history tab loads it at once and would
    // otherwise compute the former result's source.
    historyPage->setSource(std::move(history));
    tabs->setTabEnabled(1, historyPage->hasSource());
    const QString title = QStringLiteral("Přesná hodnota – ") + what;
    panel->setWindowTitle(title);
    panel->setAccessibleName(title);
    const QString text = QString::fromStdString(texts.text);
    panel->setProperty(kFullTextProperty, QString::fromStdString(texts.full));
    // The view shows texts.text, while the copy button takes texts.full from the property.
    view->setPlainText(text);

    // Wide enough for the longest line, as high as the text.
    const QFontMetrics metrics(view->font());
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    // Five lines at a spacing of 17 pixels, the widest of 420, ask for 444 by 101 pixels. The
    // limits of 1000 and 600 keep the minimum size of a long text bounded, and the view scrolls
    // for the rest.
    view->setMinimumSize(std::min(width + 24, 1000), std::min(lines * metrics.lineSpacing() + 16, 600));

    // The history is computed when its tab is shown.
    if (onHistory && historyPage->hasSource()) {
        // Choosing the tab that is already current emits no currentChanged, so the new source has
        // to be loaded directly.
        if (tabs->currentIndex() == 1) {
            historyPage->load();
        } else {
            tabs->setCurrentIndex(1);
        }
    } else {
        tabs->setCurrentIndex(0);
    }
    // Needed even after a tab change, because the text may have changed while the same tab stayed
    // selected and no signal resized the panel.
    panel->adjustSize();

    panel->show();
    panel->raise();
    panel->activateWindow();
    if (tabs->currentIndex() == 1) {
        // Focus goes to the rows, or else to the text, so the keyboard can scroll and select
        // straight away.
        historyPage->findChild<QTableWidget*>()->setFocus();
    } else {
        view->setFocus();
    }
    return panel;
}

}  // namespace platform
