// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

constexpr char kPictureProperty[] = "nlPicture";
// On a picture: the objectNames of the sibling fields it labels.
constexpr char kPictureForProperty[] = "nlPictureFor";
constexpr char kAnnouncerProperty[] = "nlAnnouncer";
constexpr char kAnnouncerName[] = "nlAnnouncer";

// A picture: an image with its name and description, and a label-for
// relation to each field whose meaning it shows. (Qt 6.4 carries no
// described-by relation to AT-SPI, and a labelled-by relation on the field
// would make screen readers speak the picture's name instead of the
// field's, so the relation is given from the picture's side only.)
class PictureInterface : public QAccessibleWidget {
public:
    explicit PictureInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto result = QAccessibleWidget::relations(match);
        if (!(match & QAccessible::Labelled)) return result;
        const QWidget* parent = widget()->parentWidget();
        if (!parent) return result;
        const QStringList fields = widget()->property(kPictureForProperty).toStringList();
        for (const QString& name : fields) {
            auto* field = parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field))
                result.append({iface, QAccessible::Labelled});
        }
        return result;
    }
};

QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (object->property(kPictureProperty).toBool()) return new PictureInterface(widget);
    if (object->property(kAnnouncerProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // Asked first for the most derived class: a window built on a plain
    // QWidget reaches here with "QWidget" only after Qt's own classes (message
    // boxes, dialogs) have had their turn.
    if (className == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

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

// The fields whose text changes are held back while they lack the focus,
// each with its count of scopes; the fields whose caret and selection
// changes are held back while they take the focus; and the update handler
// that was in place before either began.
QHash<QObject*, int>& quietFields() {
    static QHash<QObject*, int> fields;
    return fields;
}
QHash<QObject*, int>& enteredFields() {
    static QHash<QObject*, int> fields;
    return fields;
}
QAccessible::UpdateHandler previousHandler = nullptr;

bool isTextChange(QAccessible::Event type) {
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return true;
    default:
        return false;
    }
}

void quietUpdate(QAccessibleEvent* event) {
    QObject* object = event->object();
    if (object && isTextChange(event->type()) && quietFields().contains(object) &&
        !(object->isWidgetType() && static_cast<QWidget*>(object)->hasFocus()))
        return;
    if (object && enteredFields().contains(object) &&
        (event->type() == QAccessible::TextCaretMoved ||
         event->type() == QAccessible::TextSelectionChanged))
        return;
    // Everything else goes its usual way: with this handler out of the way
    // for the moment, Qt hands the event to the platform's bridge.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(previousHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

bool holding() { return !quietFields().isEmpty() || !enteredFields().isEmpty(); }

void hold(QHash<QObject*, int>& fields, QObject* field) {
    if (!holding()) previousHandler = QAccessible::installUpdateHandler(quietUpdate);
    ++fields[field];
}

void release(QHash<QObject*, int>& fields, QObject* field) {
    auto it = fields.find(field);
    if (it != fields.end() && --it.value() == 0) fields.erase(it);
    if (!holding()) QAccessible::installUpdateHandler(previousHandler);
}

// An edit field that takes the focus moves its caret and selects its text
// while it receives the focus-in event, and Qt reports the field as focused
// only after that event. Screen readers take the early caret move for the
// focus and then ignore the focus event itself: an empty field is entered
// in silence. Its caret and selection changes are held back until the focus
// has been reported; the screen reader reads the caret and the selection
// from the field when it presents it.
class FocusFirst : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive() &&
            qobject_cast<QLineEdit*>(watched)) {
            hold(enteredFields(), watched);
            // After QWidget::setFocus has sent the focus event.
            QMetaObject::invokeMethod(
                this, [watched] { release(enteredFields(), watched); }, Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

QuietFields::QuietFields(std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields) {
        fields_ << field;
        hold(quietFields(), field);
    }
}

QuietFields::~QuietFields() {
    for (QObject* field : fields_) release(quietFields(), field);
}

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    (void)installed;
    static QPointer<QObject> focusFirst;
    if (!focusFirst && QCoreApplication::instance()) {
        focusFirst = new FocusFirst(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(focusFirst);
    }
}

void markAsPicture(QWidget* widget) {
    installAccessibility();
    widget->setProperty(kPictureProperty, true);
}

void tieToPicture(QWidget* field, QWidget* picture) {
    QStringList fields = picture->property(kPictureForProperty).toStringList();
    if (!fields.contains(field->objectName())) fields << field->objectName();
    picture->setProperty(kPictureForProperty, fields);
}

void announce(QWidget* window, const QString& text) {
    if (!window) return;
    installAccessibility();
    auto* announcer =
        window->findChild<QWidget*>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly);
    if (!announcer) {
        // Empty, unpainted and out of the way: nothing to see, click or tab to.
        announcer = new QWidget(window);
        announcer->setObjectName(QLatin1String(kAnnouncerName));
        announcer->setProperty(kAnnouncerProperty, true);
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setGeometry(0, 0, 0, 0);
        announcer->hide();
    }
    // A notification is spoken when it appears: hidden and shown again, it
    // appears afresh with every text, the same text again included.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
}

QString fieldLine(const QLineEdit* field) {
    return field->accessibleName() + QStringLiteral(": ") + field->text();
}

QString Announcement::text() const { return lines_.join(QStringLiteral("; ")); }

Announcement::~Announcement() {
    if (!lines_.isEmpty()) announce(window_, text());
}

void reportCurrentCellOnFocus(QAbstractItemView* view) { new CurrentCellReporter(view); }

}  // namespace platform
