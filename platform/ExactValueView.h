// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exact binary value behind a result's text, as the windows offer it:
// a tooltip on hover, the entry "Přesná hodnota…" in the context menu (right
// button, the Menu key, Shift+F10) that opens a small panel with the same
// text to select and copy, and a short form in the field's accessible
// description. A second entry, "Průběh chyby…", opens the same panel on its
// second tab: the picture of the result's history along n and its rows, for
// the fields whose window tells how to compute it. Once the text is no longer the one the program wrote (the user
// typed into the field), the field offers no explanation.

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "common/ExactValue.h"
#include "common/ExplanationTexts.h"
#include "common/HistoryPlot.h"
#include "common/ResultRecord.h"

class QDialog;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace platform {

class StringGrid;

using exact::ExplanationTexts;

// Writes a record into the field of `window` named after record.field, with
// the record's explanation (or none); returns the field.
QLineEdit* ShowRecord(QWidget* window, const exact::ResultRecord& record);

// The tooltip of an explanation: its text, preformatted.
QString ExplanationToolTip(const ExplanationTexts& texts);

// The caption of the context-menu entry.
QString ExactValueMenuText();
// The caption of the entry that opens the history.
QString HistoryMenuText();

// Computes the history of a result: called when the panel first shows it.
using HistorySource = std::function<history::HistoryTable()>;

// One result field, written by show().
class ExplainedField : public QObject {
    Q_OBJECT
public:
    // The helper of `field`, made on the first call (a child of the field).
    static ExplainedField* of(QLineEdit* field);

    // Writes the record's text into the field, explained when the record is.
    void show(const exact::ResultRecord& record);
    // The field's text has no value behind it any more.
    void withdraw();

    // True while the field's text is the one the program wrote with an
    // explanation.
    bool isExplained() const;
    const ExplanationTexts& texts() const { return texts_; }

    // Opens the panel for this field (what the menu entry does).
    void openPanel();

    // How to compute the history of the text written last; withdrawn with
    // the explanation. Without one the history entry is disabled.
    void setHistory(HistorySource source);
    bool hasHistory() const { return isExplained() && static_cast<bool>(history_); }
    // Opens the panel on the history tab (what the second entry does).
    void openHistory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ExplainedField(QLineEdit* field);
    void showMenu(const QPoint& globalPos);
    void textChanged(const QString& text);

    QLineEdit* field_;
    QString written_;
    bool explained_ = false;
    QString plainDescription_;  // the description without an explanation
    ExplanationTexts texts_;
    HistorySource history_;
};

// The cells of a grid, each explained as it is written.
class ExplainedGrid : public QObject {
    Q_OBJECT
public:
    static ExplainedGrid* of(StringGrid* grid);

    // Writes the record's text into its cell [record.col, record.row]. The
    // explanation is made when it is first asked for: a table of 800 rows
    // is rewritten on every activation of its window.
    void show(const exact::ResultRecord& record);

    // The explanation of a cell while its text is the one written; nullptr
    // otherwise.
    const ExplanationTexts* textsOf(int col, int row) const;
    void openPanel(int col, int row);

    // How to compute the history of a cell (none where it gives an empty
    // source); asked when the cell's menu or panel opens.
    void setHistory(std::function<HistorySource(int col, int row)> sources);
    HistorySource historyOf(int col, int row) const;
    void openHistory(int col, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ExplainedGrid(StringGrid* grid);
    struct Cell {
        QString written;
        exact::ResultRecord record;
        std::optional<ExplanationTexts> texts;  // made on first use
    };
    static quint64 key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }

    QString panelTitle(int row, int col) const;

    StringGrid* grid_;
    mutable QHash<quint64, Cell> cells_;
    std::function<HistorySource(int col, int row)> sources_;
};

// The small non-modal window with the explanation: selectable text, a copy
// button (it copies every digit), closed with Escape. One per window; it
// shows the explanation last asked for.
class ExactValuePanel {
public:
    // Shows `texts` in the panel of `source`'s window, titled after `what`,
    // with the history from `history` on the second tab (disabled without
    // one), computed when that tab is first shown; `onHistory` opens the
    // panel on that tab.
    static QDialog* show(QWidget* source, const QString& what, const ExplanationTexts& texts,
                         HistorySource history = {}, bool onHistory = false);
    // The panel of `window`, if one is open or was opened.
    static QDialog* of(QWidget* window);
};

}  // namespace platform
