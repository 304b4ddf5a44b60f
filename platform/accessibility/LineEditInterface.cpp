// SPDX-License-Identifier: GPL-3.0-or-later
// An edit field's interface that gives the field's whole text as one run of
// text attributes, and otherwise answers as Qt's own interface for a
// QLineEdit does.
//
// The Qt fault it works around: Qt 6.4's interface for a QLineEdit answers
// the request for the text attributes at an offset (AT-SPI's Text interface
// asks for them) with an empty run at every offset, from the offset to the
// same offset. Orca splits a line into its attribute runs before it speaks
// it, and with those empty runs it leaves out the last character of every
// field ("1" for "10": a result one digit short). Here the whole text is one
// run without attributes.
//
// When it can go: once Qt's own QAccessibleLineEdit::attributes gives a run
// that covers the text (look at it in the Qt the programs are built against
// whenever that moves past 6.4). To try it, take the "QLineEdit" case out of
// the factory in InterfaceFactory.cpp, so that edit fields get Qt's own
// interface, and run the unit test
// ScreenReaderWindow.GivesAFieldsTextAsOneRunOfAttributes
// (tests/platform/Accessibility_test.cpp): while Qt has the fault it fails
// with runs that end where they start. Then listen with scripts/test-orca.sh,
// whose Orca checks read every field whole, to its last character. When both
// pass with Qt's interface, remove the factory's case and this file.
#include "platform/accessibility/LineEditInterface.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

namespace platform::accessibility {

namespace {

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

}  // namespace

QAccessibleInterface* newLineEditInterface(QLineEdit* edit) { return new LineEditInterface(edit); }

}  // namespace platform::accessibility
