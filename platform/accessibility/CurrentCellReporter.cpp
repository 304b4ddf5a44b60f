// SPDX-License-Identifier: GPL-3.0-or-later
// A table view's current cell, reported as focused when the view takes the
// focus and announced with its column header.
#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

#include "platform/Accessibility.h"

namespace platform {

namespace {

// Sends the focus event of a view's current cell, as Qt does when the
// current cell moves inside a focused view (but not when the focus enters
// the view).
class CurrentCellReporter : public QObject {
public:
    explicit CurrentCellReporter(QAbstractItemView* view) : QObject(view), view_(view) {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::FocusIn) {
            // After the view's own focus event, which Qt sends once the
            // focus-in event has been delivered.
            QMetaObject::invokeMethod(this, [this] { report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report() {
        if (!QAccessible::isActive() || !view_->hasFocus()) return;
        const QModelIndex current = view_->currentIndex();
        if (!current.isValid()) return;
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view_);
        QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
        QAccessibleInterface* cell = cells ? cells->cellAt(current.row(), current.column()) : nullptr;
        if (!cell) return;
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        // A screen reader speaks a cell's column header only when the column
        // differs from that of the cell it read before, whichever table that
        // was (Orca compares the bare row and column numbers), and reads a
        // whole row without headers when the row differs: entering a table
        // the header is as good as never heard. The cell is told once more,
        // after what the focus makes the reader say, with its header.
        const QString line = cellWithHeader(current, cell->text(QAccessible::Name));
        if (!line.isEmpty()) announce(view_->window(), line);
    }

    // "header: text" of a cell, or nothing when it has no header or no text.
    // (The header is read from the model: Qt's table cell hands out its
    // header cells as new interfaces that nobody owns.)
    static QString cellWithHeader(const QModelIndex& index, const QString& text) {
        if (text.isEmpty()) return {};
        const QString header =
            index.model()->headerData(index.column(), Qt::Horizontal).toString();
        if (header.isEmpty()) return {};
        return header + QStringLiteral(": ") + text;
    }

    QAbstractItemView* view_;
};

}  // namespace

void reportCurrentCellOnFocus(QAbstractItemView* view) { new CurrentCellReporter(view); }

}  // namespace platform
