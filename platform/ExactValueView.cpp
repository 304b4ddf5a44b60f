// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExactValueView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/StringGrid.h"

namespace platform {

namespace {

const char* const kPanelName = "ExactValuePanel";
const char* const kFullTextProperty = "exactFullText";

bool isShiftF10(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
}

// Adds the entry to `menu`, enabled when there is something to show, and
// pops the menu up without blocking: it deletes itself when it closes.
void addEntryAndPopUp(QMenu* menu, bool enabled, const QPoint& globalPos,
                      std::function<void()> open) {
    menu->setObjectName(QStringLiteral("ExactValueMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* entry = menu->addAction(ExactValueMenuText());
    entry->setObjectName(QStringLiteral("ExactValueAction"));
    entry->setEnabled(enabled);
    QObject::connect(entry, &QAction::triggered, menu, std::move(open));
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
    if (field) ExplainedField::of(field)->show(record);
    return field;
}

QString ExactValueMenuText() { return QStringLiteral("Přesná hodnota…"); }

QString ExplanationToolTip(const ExplanationTexts& texts) {
    // Preformatted: a fixed-width font keeps the groups of bits and digits
    // in columns.
    return QStringLiteral("<pre style=\"margin:0\">") + QString::fromStdString(texts.text).toHtmlEscaped() +
           QStringLiteral("</pre>");
}

// ---- ExplainedField --------------------------------------------------------

ExplainedField::ExplainedField(QLineEdit* field) : QObject(field), field_(field) {
    setObjectName(QStringLiteral("ExplainedField"));
    plainDescription_ = field->accessibleDescription();
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &ExplainedField::textChanged);
}

ExplainedField* ExplainedField::of(QLineEdit* field) {
    if (auto* existing = field->findChild<ExplainedField*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new ExplainedField(field);
}

void ExplainedField::show(const exact::ResultRecord& record) {
    field_->setText(QString::fromStdString(record.text));
    std::optional<ExplanationTexts> texts = exact::ExplainRecord(record);
    if (!texts) {
        withdraw();
        return;
    }
    texts_ = std::move(*texts);
    written_ = field_->text();
    explained_ = true;
    field_->setToolTip(ExplanationToolTip(texts_));
    field_->setAccessibleDescription(QString::fromStdString(texts_.shortText));
}

void ExplainedField::withdraw() {
    if (!explained_) return;
    explained_ = false;
    texts_ = {};
    field_->setToolTip(QString());
    field_->setAccessibleDescription(plainDescription_);
}

bool ExplainedField::isExplained() const { return explained_ && field_->text() == written_; }

void ExplainedField::textChanged(const QString& text) {
    // Typing (or any other text) ends the explanation: it belonged to the
    // text the program wrote.
    if (explained_ && text != written_) withdraw();
}

void ExplainedField::openPanel() {
    if (isExplained()) ExactValuePanel::show(field_, nameOf(field_), texts_);
}

void ExplainedField::showMenu(const QPoint& globalPos) {
    QMenu* menu = field_->createStandardContextMenu();
    QPointer<ExplainedField> self(this);
    addEntryAndPopUp(menu, isExplained(), globalPos, [self] {
        if (self) self->openPanel();
    });
}

bool ExplainedField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) return false;
    if (event->type() == QEvent::ContextMenu) {
        showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (isShiftF10(event)) {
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
    cells_.insert(key(record.col, record.row), Cell{text, record, {}});
}

const ExplanationTexts* ExplainedGrid::textsOf(int col, int row) const {
    const auto it = cells_.find(key(col, row));
    if (it == cells_.end() || it->written != grid_->cell(col, row)) return nullptr;
    if (!it->texts) it->texts = exact::ExplainRecord(it->record);
    return it->texts ? &*it->texts : nullptr;
}

void ExplainedGrid::openPanel(int col, int row) {
    if (const ExplanationTexts* texts = textsOf(col, row)) {
        const QString what = grid_->cell(0, 0) + QStringLiteral(" = ") + grid_->cell(0, row) +
                             QStringLiteral(", ") + grid_->cell(col, 0);
        ExactValuePanel::show(grid_, nameOf(grid_).section(QLatin1Char(':'), 0, 0) +
                                         QStringLiteral(", ") + what,
                              *texts);
    }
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
        const ExplanationTexts* texts =
            index.isValid() ? textsOf(index.column(), index.row() + 1) : nullptr;
        if (texts) {
            QToolTip::showText(help->globalPos(), ExplanationToolTip(*texts), grid_->viewport(),
                               grid_->visualRect(index));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }

    const bool menuEvent = event->type() == QEvent::ContextMenu;
    if (!menuEvent && !(isShiftF10(event) && !onViewport)) return false;
    int col = grid_->col();
    int row = grid_->row();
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
    addEntryAndPopUp(menu, textsOf(col, row) != nullptr, globalPos, [self, col, row] {
        if (self) self->openPanel(col, row);
    });
    return true;
}

// ---- ExactValuePanel -------------------------------------------------------

QDialog* ExactValuePanel::of(QWidget* window) {
    return window->findChild<QDialog*>(QLatin1String(kPanelName), Qt::FindDirectChildrenOnly);
}

QDialog* ExactValuePanel::show(QWidget* source, const QString& what, const ExplanationTexts& texts) {
    QWidget* window = source->window();
    QDialog* panel = of(window);
    QPlainTextEdit* view = nullptr;
    if (!panel) {
        panel = new QDialog(window);
        panel->setObjectName(QLatin1String(kPanelName));
        panel->setModal(false);
        auto* layout = new QVBoxLayout(panel);
        view = new QPlainTextEdit(panel);
        view->setObjectName(QStringLiteral("ExactValueText"));
        view->setReadOnly(true);
        view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view->setAccessibleName(QStringLiteral("přesná hodnota"));
        layout->addWidget(view);

        auto* buttons = new QHBoxLayout;
        auto* copy = new QPushButton(QStringLiteral("Kopírovat"), panel);
        copy->setObjectName(QStringLiteral("ExactValueCopy"));
        copy->setAccessibleDescription(QStringLiteral("zkopíruje text se všemi číslicemi"));
        auto* close = new QPushButton(QStringLiteral("Zavřít"), panel);
        close->setObjectName(QStringLiteral("ExactValueClose"));
        buttons->addStretch();
        buttons->addWidget(copy);
        buttons->addWidget(close);
        layout->addLayout(buttons);
        QObject::connect(copy, &QPushButton::clicked, panel, [panel] {
            QGuiApplication::clipboard()->setText(panel->property(kFullTextProperty).toString());
        });
        QObject::connect(close, &QPushButton::clicked, panel, &QDialog::reject);
        copy->setAutoDefault(false);
        close->setAutoDefault(false);
    } else {
        view = panel->findChild<QPlainTextEdit*>(QStringLiteral("ExactValueText"));
    }
    const QString title = QStringLiteral("Přesná hodnota – ") + what;
    panel->setWindowTitle(title);
    panel->setAccessibleName(title);
    const QString text = QString::fromStdString(texts.text);
    panel->setProperty(kFullTextProperty, QString::fromStdString(texts.full));
    view->setPlainText(text);

    // Wide enough for the longest line, as high as the text.
    const QFontMetrics metrics(view->font());
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    view->setMinimumSize(std::min(width + 24, 1000), std::min(lines * metrics.lineSpacing() + 16, 600));
    panel->adjustSize();

    panel->show();
    panel->raise();
    panel->activateWindow();
    view->setFocus();
    return panel;
}

}  // namespace platform
