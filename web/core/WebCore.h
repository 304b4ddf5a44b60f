// SPDX-License-Identifier: GPL-3.0-or-later
// What the web pages get from the core, as plain C++ values: the binding
// (Binding.cpp) hands these to JavaScript, and the native exactness tool
// prints the same values, so the two can be compared byte for byte.
//
// Every command runs the programs' own core, which forms each result once as
// a record (common/ResultRecord.h); this only renders the records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ExplanationTexts.h"
#include "common/HistoryPlot.h"
#include "common/ResultRecord.h"
#include "divergo/HarmonicSums.h"
#include "eulerlim/LimitTables.h"
#include "eulerlim/PlotBitmap.h"

namespace webcore {

// A record as a page sets it: the element (field) and its text, the bits of
// the value behind the text (exact::StoredBits) and its explanation, where
// the record is explained.
struct RecordTexts {
    std::string field, text, bits;
    std::optional<exact::ExplanationTexts> explanation;
};
RecordTexts Render(const exact::ResultRecord& record);

// The records of one command in the order formed, and its error: "" or the
// message as the error box shows it (with its full stop).
struct CommandTexts {
    std::vector<RecordTexts> records;
    std::string error;
};

// "Sumy" of quadsum for the text of EditK (its texts use "." in any locale).
CommandTexts Quadsum(const std::string& kText);
// "Komutativita" of divergo for the text of EditN, the sums with `separator`.
CommandTexts DivergoOrder(const std::string& nText, char separator);

// The stagnation run of divergo, one report at a time: the records of
// EditSecteno and EditSoucet at the next report (every 10000 terms), or at
// the end with done; only the end is explained. Each run keeps its own state,
// so any number may be under way at once.
class StagnationRun {
public:
    struct Step {
        std::vector<RecordTexts> records;
        bool done = false;
    };
    Step Advance();

private:
    divergo::StagnationStepper stepper_;
};

// eulerlim's tables, row 0 the header, the cells with `separator`.
struct LimitTablesTexts {
    eulerlim::Table grid1, grid2;
};
LimitTablesTexts LimitTables(char separator);

// The explanation of the cell of grid `grid` ("StringGrid1", "StringGrid2")
// at grid row `row` (1 the first term row) and column `col` (0 n, 1 e), made
// when asked for, as the window makes it when a cell is looked at; nothing
// for a header, a cell outside the table or another grid.
std::optional<exact::ExplanationTexts> ExplainCell(const std::string& grid, int row, int col, char separator);

// The picture after "Graf": the bitmap as RGBA rows (alpha 255) and the
// labels the canvas wrote, in the order written.
struct PlotResult {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::vector<eulerlim::PlotLabel> labels;
};
PlotResult Plot();

// The tab "Průběh chyby" of a result's panel: the history of the field
// `field` along n up to the input of the command that wrote it (the text of
// EditK for quadsum's nine fields, of EditN for EditZleva and EditZprava;
// "" for EditSoucet at the end of the stagnation run, which reads nothing),
// or of a table's cell (`field` the grid, `input` its row and column as
// ExplainCell takes them, "3 1"; the value column of a term row has the
// history of that column along n), as the desktop's panel shows it: the picture drawn at `pixelRatio` device
// pixels per logical pixel (width x height logical pixels; rgba rows, alpha
// 255, without the texts, which are its cells), the table's rows as the
// panel lists them (the tab-separated text split into cells), that text
// itself, the picture's description and the caption of the turning point.
struct HistoryTexts {
    int width = 0, height = 0;  // device pixels
    std::vector<uint8_t> rgba;
    std::vector<history::TextCell> cells;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    std::string tsv, description, caption, note;
};
// Nothing for another field or cell, an input the command refuses or one
// that gives no rows (k or N below 1).
std::optional<HistoryTexts> History(const std::string& field, const std::string& input, char separator,
                                    double pixelRatio, int width, int height);
// The name of an anchor: "TopLeft", "TopCentre", "TopRight", "MiddleRight".
const char* AnchorName(history::TextCell::Anchor anchor);

}  // namespace webcore
