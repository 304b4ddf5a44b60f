// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/core/WebCore.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/NumberText.h"
#include "divergo/HarmonicHistory.h"
#include "eulerlim/LimitHistory.h"
#include "quadsum/SeriesHistory.h"
#include "quadsum/SeriesSums.h"

namespace webcore {

namespace {

// Turns the results of the quadsum, divergo and eulerlim cores into strings, byte arrays and
// tables. A command wraps its core call in a lambda taking a sink; exact::CollectRecords runs it,
// and RenderRun renders the collected records in order and carries the error across. Explanations
// and histories are looked up by name through TableRows and FieldTable, where an unmatched name or
// a refused input ends as nullopt. Both pictures are converted from packed three-byte pixels to
// RGBA. The only state shared between calls is the pair of cached limit tables, while a stagnation
// run keeps its progress in its own object.
CommandTexts RenderRun(const exact::RecordRun& run) {
    CommandTexts texts;
    for (const exact::ResultRecord& record : run.records) texts.records.push_back(Render(record));
    texts.error = run.error;
    return texts;
}

}  // namespace

// The initialisers follow the member order of RecordTexts. The first three all convert to
// std::string, so swapping two of them would still compile.
RecordTexts Render(const exact::ResultRecord& record) {
    return {record.field, record.text, exact::StoredBits(record.value), exact::ExplainRecord(record)};
}

CommandTexts Quadsum(const std::string& kText) {
    return RenderRun(exact::CollectRecords([&kText](const exact::RecordSink& sink) {
        // ReadK runs inside the lambda, so whatever it throws on a bad text arises within
        // CollectRecords, just like a failure of the computation itself.
        quadsum::ComputeSeriesRecords(quadsum::ReadK(kText), sink);
    }));
}

CommandTexts DivergoOrder(const std::string& nText, char separator) {
    return RenderRun(exact::CollectRecords([&](const exact::RecordSink& sink) {
        divergo::OrderRecords(nText, separator, sink);
    }));
}

StagnationRun::Step StagnationRun::Advance() {
    Step step;
    // The stepper has to move first: the records below are formed from the state it has just
    // reached, and done tells StagnationRecords whether this is the final report.
    step.done = stepper_.Advance().done;
    divergo::StagnationRecords(stepper_.State(), step.done,
                               [&step](const exact::ResultRecord& record) { step.records.push_back(Render(record)); });
    return step;
}

namespace {

// The values behind the tables, computed once: they do not depend on the
// separator.
const eulerlim::LimitRows& Rows1() {
    // Initialised on the first call and alive until the program ends, so the pointers TableRows
    // hands out stay valid and callers must not free them.
    static const eulerlim::LimitRows rows = eulerlim::LimitValues1();
    return rows;
}
const eulerlim::LimitRows& Rows2() {
    static const eulerlim::LimitRows rows = eulerlim::LimitValues2();
    return rows;
}

// The rows behind the grid named `grid`, or nothing for another name.
const eulerlim::LimitRows* TableRows(const std::string& grid) {
    return grid == eulerlim::kGrid1 ? &Rows1() : grid == eulerlim::kGrid2 ? &Rows2() : nullptr;
}

// Whether `row` is one of the grid's value rows (row 0 is its header).
bool IsValueRow(const eulerlim::LimitRows& rows, int row) {
    // With 5 rows, grid rows 1 to 5 pass while 0 and 6 fail. The size is cast so that the
    // comparison stays signed.
    return row >= 1 && row <= static_cast<int>(rows.size());
}

}  // namespace

LimitTablesTexts LimitTables(char separator) {
    return {eulerlim::LimitTableTexts(Rows1(), separator), eulerlim::LimitTableTexts(Rows2(), separator)};
}

std::optional<exact::ExplanationTexts> ExplainCell(const std::string& grid, int row, int col, char separator) {
    const eulerlim::LimitRows* rows = TableRows(grid);
    // The null test comes first because IsValueRow needs the dereferenced table.
    if (!rows || !IsValueRow(*rows, row) || col < 0 || col > 1) return std::nullopt;
    return exact::ExplainRecord(eulerlim::CellRecord(grid.c_str(), *rows, row, col, separator));
}

PlotResult Plot() {
    eulerlim::MemoryPlot plot;
    eulerlim::DrawEulerGraphs(plot);
    PlotResult result;
    result.width = plot.Width();
    result.height = plot.Height();
    const std::vector<uint8_t>& bgr = plot.Pixels();
    // Starting from size_t(4) makes the whole product size_t instead of int.
    result.rgba.resize(size_t(4) * result.width * result.height);
    for (size_t p = 0, n = size_t(result.width) * result.height; p < n; ++p) {
        // Swaps blue and red: pixel 2 reads bytes 6 to 8 and writes 8 to 11, its red coming from
        // byte 8. The running index relies on rows without padding.
        result.rgba[4 * p] = bgr[3 * p + 2];
        result.rgba[4 * p + 1] = bgr[3 * p + 1];
        result.rgba[4 * p + 2] = bgr[3 * p];
        result.rgba[4 * p + 3] = 255;
    }
    result.labels = plot.Labels;
    return result;
}

namespace {

// Keeps empty pieces: "a,,b" split on a comma gives "a", "" and "b", and an empty text gives one
// empty piece, so the result is never empty.
std::vector<std::string> SplitOn(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        // After a trailing separator this equals text.size(), which substr accepts, yielding a
        // last empty piece.
        from = at + 1;
    }
}

// A row or column index written in decimal, nothing before or after it.
std::optional<int> DecimalIndex(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "3x" fails on the end test, and a
    // number too large for int fails on the error code. A minus sign is accepted, which leaves
    // range checks to the caller.
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

std::optional<history::HistoryTable> FieldTable(const std::string& field, const std::string& input, char separator) {
    const auto name = std::find(quadsum::kFieldNames.begin(), quadsum::kFieldNames.end(), field);
    if (name != quadsum::kFieldNames.end()) {
        // The position of the name becomes the enum value, so kFieldNames must keep the order of
        // quadsum::Field.
        return quadsum::FieldHistory(static_cast<quadsum::Field>(name - quadsum::kFieldNames.begin()),
                                     quadsum::ReadK(input));
    }
    if (field == "EditZleva" || field == "EditZprava") {
        // The text as the command reads it: a text it refuses has no history.
        int32_t errorPos = 0;
        const int32_t n = ParseIntLenient(input, errorPos);
        if (errorPos != 0) return std::nullopt;
        return divergo::OrderFieldHistory(field == "EditZprava", n, separator);
    }
    // The stagnation run reads nothing: its sum's history has no input.
    if (field == "EditSoucet") {
        if (!input.empty()) return std::nullopt;
        return divergo::StagnationFieldHistory();
    }
    // A table's cell "row col", as ExplainCell takes them: the cells that
    // offer the history of their column in the window.
    const eulerlim::LimitRows* rows = TableRows(field);
    if (rows) {
        const std::vector<std::string> cell = SplitOn(input, ' ');
        // The size test guards the indexing. "3 1" gives row 3 and column 1, while two spaces
        // between the numbers make three pieces and are refused.
        const std::optional<int> row = cell.size() == 2 ? DecimalIndex(cell[0]) : std::nullopt;
        const std::optional<int> col = cell.size() == 2 ? DecimalIndex(cell[1]) : std::nullopt;
        if (!row || !col || !IsValueRow(*rows, *row) || !eulerlim::CellHasHistory(*col))
            return std::nullopt;
        // The row only serves to validate the request: each accepted cell of a grid gets the
        // history built from all its rows.
        return eulerlim::LimitFieldHistory(*rows, separator);
    }
    return std::nullopt;
}

}  // namespace

const char* AnchorName(history::TextCell::Anchor anchor) {
    switch (anchor) {
    case history::TextCell::Anchor::TopLeft: return "TopLeft";
    case history::TextCell::Anchor::TopCentre: return "TopCentre";
    case history::TextCell::Anchor::TopRight: return "TopRight";
    case history::TextCell::Anchor::MiddleRight: return "MiddleRight";
    }
    return "TopLeft";
}

std::optional<HistoryTexts> History(const std::string& field, const std::string& input, char separator,
                                    double pixelRatio, int width, int height) {
    const std::optional<history::HistoryTable> table = FieldTable(field, input, separator);
    if (!table || table->n.empty()) return std::nullopt;
    // A ratio and a size the page can hold; anything else as at 1x.
    if (!(pixelRatio >= 0.5 && pixelRatio <= 8)) pixelRatio = 1;
    // Out-of-range sizes are pulled to the nearest limit, not refused: a width of 5000 becomes
    // 2000.
    width = std::clamp(width, 200, 2000);
    height = std::clamp(height, 120, 2000);
    const history::HistoryPicture picture = history::DrawHistory(*table, width, height, pixelRatio);
    HistoryTexts texts;
    texts.width = picture.width;
    texts.height = picture.height;
    // Sized from the drawn picture, whose device pixels can differ from the requested logical
    // size.
    texts.rgba.resize(size_t(4) * picture.width * picture.height);
    for (size_t p = 0, n = size_t(picture.width) * picture.height; p < n; ++p) {
        texts.rgba[4 * p] = picture.pixels[3 * p + 2];
        texts.rgba[4 * p + 1] = picture.pixels[3 * p + 1];
        texts.rgba[4 * p + 2] = picture.pixels[3 * p];
        texts.rgba[4 * p + 3] = 255;
    }
    texts.cells = picture.cells;
    texts.tsv = history::TableTsv(*table);
    // The rows as the panel lists them: the copied text's lines and cells.
    std::vector<std::string> lines = SplitOn(texts.tsv, '\n');
    // A text ending in a newline splits into one extra empty line, which would otherwise become a
    // blank row.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (!lines.empty()) texts.headings = SplitOn(lines[0], '\t');
    for (size_t i = 1; i < lines.size(); ++i) texts.rows.push_back(SplitOn(lines[i], '\t'));
    texts.description = history::PlotDescription(*table);
    texts.caption = history::TurningCaption(*table);
    texts.note = table->note;
    return texts;
}

}  // namespace webcore
