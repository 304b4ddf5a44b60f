// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the programs' own widgets tell assistive technology.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <initializer_list>

class QAbstractItemView;
class QLineEdit;

namespace platform {

// Makes the programs' plain top-level widgets answer as windows (rather than
// as anonymous panes) and the marked pictures as images, gives edit fields
// their text as one run of text attributes (Qt's empty runs make Orca drop a
// field's last character), and has an edit field that takes the focus
// reported as focused before its caret moves (screen readers otherwise enter
// an empty field in silence). The application object installs it;
// installing it again does nothing.
void installAccessibility();

// Makes a widget that shows a picture (a formula, the plot) answer as an
// image, with its accessible name and description.
void markAsPicture(QWidget* widget);

// Ties a result field to the picture beside it that says what the field
// holds (a formula): the picture answers as the field's label-for relation,
// so a screen reader can go from one to the other, while the field keeps
// its own accessible name and description. Both must have the same parent.
void tieToPicture(QWidget* field, QWidget* picture);

// Tells a screen reader `text` at once, without moving the focus: the
// window's notification object (a silent, empty widget created on first use)
// takes the text as its name and shows itself afresh, which screen readers
// speak. Results written into fields that do not have the focus are
// otherwise silent.
void announce(QWidget* window, const QString& text);

// "name: text" of a field, its accessible name and what it shows.
QString fieldLine(const QLineEdit* field);

// Collects what a command shows and announces it in one line when the
// command ends, also when it ends with an error (then with what it had shown
// up to the error). Nothing is announced when nothing was collected.
class Announcement {
public:
    explicit Announcement(QWidget* window) : window_(window) {}
    ~Announcement();
    Announcement(const Announcement&) = delete;
    Announcement& operator=(const Announcement&) = delete;

    void add(const QString& line) { lines_ << line; }
    void addField(const QLineEdit* field) { add(fieldLine(field)); }
    // The collected lines as they are announced.
    QString text() const;

private:
    QPointer<QWidget> window_;
    QStringList lines_;
};

// While it lives, the text changes of the given fields are not reported to
// assistive technology unless the field has the focus. A long run that shows
// its progress in fields hundreds of times would otherwise flood a screen
// reader's queue, and a flooded screen reader drops what comes next: the
// announcement of the result. Scopes may nest.
class QuietFields {
public:
    explicit QuietFields(std::initializer_list<QWidget*> fields);
    ~QuietFields();
    QuietFields(const QuietFields&) = delete;
    QuietFields& operator=(const QuietFields&) = delete;

private:
    QList<QObject*> fields_;  // only compared, never followed
};

// A table view that gets the keyboard focus also reports its current cell as
// focused, so that a screen reader entering the table reads that cell, not
// only the table's name, and then announces the cell with its column header
// ("e: 2,71728821450559"), which screen readers leave out on entering.
void reportCurrentCellOnFocus(QAbstractItemView* view);

}  // namespace platform
