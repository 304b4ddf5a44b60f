// SPDX-License-Identifier: GPL-3.0-or-later
#include "eulerlim/Unit1.h"

#include <QGuiApplication>

#include "common/Extended.h"
#include "eulerlim/EulerPoints.h"
#include "eulerlim/FormulaPicture.h"
#include "eulerlim/Graph2d.h"
#include "eulerlim/LimitHistory.h"
#include "eulerlim/LimitTables.h"
#include "eulerlim/Real48.h"
#include "common/ExactValue.h"
#include "common/NumberText.h"
#include "platform/Accessibility.h"
#include "platform/BundledFonts.h"
#include "platform/ErrorHandler.h"
#include "platform/ExactValueView.h"

namespace eulerlim {

namespace {

// The programs' own sans-serif, the same on every machine.
QFont sansSerif(int pixels) { return platform::fonts::sans(pixels); }

platform::StringGrid* makeGrid(QWidget* parent, const char* name, QRect geometry, int rows,
                               int colWidth) {
    auto* grid = new platform::StringGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setGeometry(geometry);
    grid->setFont(sansSerif(13));
    grid->setColCount(2);
    grid->setRowCount(rows);
    grid->setDefaultColWidth(colWidth);
    grid->setDefaultRowHeight(25);
    return grid;
}

// Writes the table's header and its records: each value cell with the
// double behind it, n as the running double holds it, and the term against
// its limit e.
void fillGrid(platform::StringGrid* grid, const char* name, const LimitRows& rows) {
    for (int col = 0; col < 2; ++col) grid->setCell(col, 0, QString::fromStdString(kTableHeader[col]));
    auto* explained = platform::ExplainedGrid::of(grid);
    const char separator = GetDecimalSeparator();
    LimitTableRecords(name, rows, separator,
                      [explained](const exact::ResultRecord& record) { explained->show(record); });
    // Each value cell offers the history of its column along n, computed
    // when its panel asks for it, with the texts the cells were written with.
    explained->setHistory([rows, separator](int col, int) -> platform::HistorySource {
        if (!CellHasHistory(col)) return {};
        return [rows, separator] { return LimitFieldHistory(rows, separator); };
    });
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Eulerovo číslo"));
    // Outer 673 x 605 at 1, 106: a client area of 665 x 578.
    move(1, 106);
    resize(665, 578);
    setFont(sansSerif(11));

    // The formula, its white background left out.
    Image1 = new platform::TransparentImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 24, 489, 105);
    Image1->setPictureSource(FormulaPicture);
    Image1->setTransparent(true);

    StringGrid1 = makeGrid(this, "StringGrid1", QRect(16, 144, 249, 401), kTable1Rows, 120);
    StringGrid2 = makeGrid(this, "StringGrid2", QRect(272, 144, 345, 401), kTable2Rows, 150);

    Button1 = new QPushButton(QStringLiteral("Graf"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(512, 24, 105, 105);
    Button1->setFont(sansSerif(23));

    // What a screen reader says. The window title is shared with the plot
    // window, so the window gets a name of its own.
    setAccessibleName(QStringLiteral("Eulerovo číslo – tabulky"));
    Image1->setAccessibleName(QStringLiteral("vzorec limity"));
    Image1->setAccessibleDescription(
        QStringLiteral("lim (1 + 1/n)^n pro n → ∞ = e ≈ 2,718 281 828....."));
    StringGrid1->setAccessibleName(
        QStringLiteral("tabulka 1: (1 + 1/n)^n pro n = 10, 10^4, 10^7, …"));
    StringGrid2->setAccessibleName(
        QStringLiteral("tabulka 2: (1 + 1/n)^n pro n od 10^16 po krocích 3·10^16"));

    // Entering a table reads its current cell with the column's header.
    platform::reportCurrentCellOnFocus(StringGrid1);
    platform::reportCurrentCellOnFocus(StringGrid2);

    setTabOrder(StringGrid1, StringGrid2);
    setTabOrder(StringGrid2, Button1);

    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Button1Click(); }));
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* now) { focusWindowChanged(now); });
}

void TForm1::focusWindowChanged(QWindow* now) {
    if (!now) return;  // the program lost the focus; remember where it was
    const QWindow* previous = lastFocusWindow_.data();
    lastFocusWindow_ = now;
    if (now == windowHandle() && previous != now) platform::runHandler([this] { FormActivate(); });
}

void TForm1::FormActivate() {
    fillGrid(StringGrid1, kGrid1, LimitValues1());
    fillGrid(StringGrid2, kGrid2, LimitValues2());
}

void TForm1::Button1Click() {
    TDraw2D* plot = Draw2D;
    if (!plot) return;

    DrawEulerGraphs(*plot);

    // The curves went straight into the bitmap rows: show them.
    plot->Image1->update();
    plot->Image1->setAccessibleDescription(QStringLiteral(
        "Dva grafy posloupnosti (1 + 1/n)^n přes sebe, červeně, s černými osami. "
        "Graf 1: n = 1 až 59 na vodorovné ose od −3 do 50 a svislé od −4 do 3,5; "
        "hodnoty rostou od 2 a blíží se e ≈ 2,718. "
        "Graf 2: n od 10^18 po krocích 5·10^16 na vodorovné ose od 0 do 2·10^19 "
        "a svislé od −2 do 25; zaokrouhlení 1 + 1/n dělá z hodnot pilu, "
        "která vystoupá až nad 7 a od n ≈ 1,845·10^19 je přesně 1."));
    // The focus stays on "Graf": a screen reader is told what was drawn.
    platform::announce(this, plot->Image1->accessibleName() + QStringLiteral(": ") +
                                 plot->Image1->accessibleDescription());
}

}  // namespace eulerlim
