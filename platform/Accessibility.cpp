// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QMetaObject>
#include <QValidator>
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

// A line edit, answering as Qt's own interface for line edits does, except
// for its text attributes. Qt 6.4 gives every offset of a line edit an empty
// run of attributes (from the offset to the same offset); Orca, which splits
// a line into runs before it speaks it, then leaves the last character of
// every field out ("1" for "10"). Here the whole text is one run.
class LineEditInterface : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit LineEditInterface(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit* lineEdit() const { return static_cast<QLineEdit*>(widget()); }

    QString text(QAccessible::Text t) const override {
        QString result;
        if (t == QAccessible::Value) {
            if (lineEdit()->echoMode() == QLineEdit::Normal)
                result = lineEdit()->text();
            else if (lineEdit()->echoMode() != QLineEdit::NoEcho)
                result = QString(lineEdit()->text().size(), QLatin1Char('*'));
        }
        if (result.isEmpty()) result = QAccessibleWidget::text(t);
        if (result.isEmpty() && t == QAccessible::Description)
            result = lineEdit()->placeholderText();
        return result;
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString newText = text;
        if (const QValidator* validator = lineEdit()->validator()) {
            int pos = 0;
            if (validator->validate(newText, pos) != QValidator::Acceptable) return;
        }
        lineEdit()->setText(newText);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QLineEdit* edit = lineEdit();
        if (edit->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        if (edit->echoMode() != QLineEdit::Normal) state.passwordEdit = true;
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text interface.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // No attributes, over the whole text (an offset beyond it has its
        // own empty run).
        const int length = characterCount();
        if (offset < 0 || offset >= length) {
            *startOffset = *endOffset = offset;
        } else {
            *startOffset = 0;
            *endOffset = length;
        }
        return QString();
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0) return;
        *startOffset = lineEdit()->selectionStart();
        *endOffset = *startOffset + lineEdit()->selectedText().size();
    }
    int selectionCount() const override { return lineEdit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) lineEdit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) lineEdit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return lineEdit()->cursorPosition(); }
    void setCursorPosition(int position) override { lineEdit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset || lineEdit()->echoMode() != QLineEdit::Normal)
            return QString();
        return lineEdit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(lineEdit()->text().size()); }
    QRect characterRect(int offset) const override {
        // Where the text's layout puts the character, from the top of the
        // text margins, as Qt's own interface gives it.
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty()) return QRect();
        const QFontMetrics metrics(lineEdit()->font());
        const qreal x =
            QFontMetricsF(lineEdit()->font()).horizontalAdvance(lineEdit()->text().left(offset));
        QRect rect(static_cast<int>(x), lineEdit()->textMargins().top(),
                   metrics.horizontalAdvance(ch), metrics.height());
        rect.moveTo(lineEdit()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint& point) const override {
        return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        lineEdit()->setCursorPosition(endIndex);
        lineEdit()->setCursorPosition(startIndex);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override {
        if (!readable(startOffset, endOffset)) return QString();
        return QAccessibleTextInterface::textBeforeOffset(at(offset), boundaryType, startOffset,
                                                          endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override {
        if (!readable(startOffset, endOffset)) return QString();
        return QAccessibleTextInterface::textAfterOffset(at(offset), boundaryType, startOffset,
                                                         endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                         int* startOffset, int* endOffset) const override {
        if (!readable(startOffset, endOffset)) return QString();
        return QAccessibleTextInterface::textAtOffset(at(offset), boundaryType, startOffset,
                                                      endOffset);
    }

    // The editable text interface.
    void deleteText(int startOffset, int endOffset) override {
        lineEdit()->setText(lineEdit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        lineEdit()->setText(lineEdit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        lineEdit()->setText(
            lineEdit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // A hidden text (a password) is not read out.
    bool readable(int* startOffset, int* endOffset) const {
        if (lineEdit()->echoMode() == QLineEdit::Normal) return true;
        *startOffset = *endOffset = -1;
        return false;
    }
    // -2 stands for the caret.
    int at(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (object->property(kPictureProperty).toBool()) return new PictureInterface(widget);
    if (object->property(kAnnouncerProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // Asked for "QLineEdit" itself, so that a class derived from it with an
    // interface of its own keeps that.
    if (className == QLatin1String("QLineEdit"))
        return new LineEditInterface(static_cast<QLineEdit*>(widget));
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
