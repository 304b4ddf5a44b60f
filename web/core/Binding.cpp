// SPDX-License-Identifier: GPL-3.0-or-later
// The core of the three programs for the web pages: an ES module made by
// emscripten (nlcore.mjs with nlcore.wasm), created by
//   const core = await createNlCore();
//
// Its functions, all synchronous; `sep`, the decimal separator of the texts
// that depend on it, is "," or "." (anything else throws a RangeError):
//   core.quadsum(kText, sep)        { records, error }: "Sumy" of quadsum,
//       the records of Edit1, EditS1, ..., EditS4, EditPi in the order
//       formed (those before an error); the texts use "." in any locale
//   core.divergoOrder(nText, sep)   { records, error }: EditZleva and
//       EditZprava, each sum explained against the other; no record after
//       a refused text
//   new core.StagnationRun(sep)     a stagnation run of divergo: step()
//       gives { records, done }, the records of EditSecteno and EditSoucet
//       at the next report (every 10000 terms) or at the end (done true);
//       only the end is explained. Runs are independent, any number may be
//       under way at once; delete() frees one. Its texts use "." in any locale
//   core.limitTables(sep)           { StringGrid1, StringGrid2 }: each an
//       array of rows [nText, eText], row 0 the header ["n", "e"]
//   core.explainCell(grid, row, col, sep)
//                                   the explanation of the cell of grid
//       "StringGrid1" or "StringGrid2" at grid row `row` (1 the first term
//       row) and column `col` (0 n, 1 e); null for a header or outside
//   core.plot()                     { width, height, rgba: Uint8Array,
//       labels: [{ text, x, y, colour }] }: the bitmap after "Graf" without
//       the labels' glyphs and white cells; x, y the top-left corner of a
//       label's cell, colour "#rrggbb"; the page draws each label in the
//       order given, its cell filled white first, as the desktop canvas does
//   core.history(field, input, pixelRatio, width, height, sep)
//                                   the tab "Průběh chyby" of a result's
//       panel, or null: the history of quadsum's nine fields for the text of
//       EditK `input`, of EditZleva and EditZprava for the text of EditN, of
//       EditSoucet at the end of the stagnation run for input "", of a value
//       cell of a table for field "StringGrid1" or "StringGrid2" and input
//       "row col" as explainCell takes them (that column along n);
//       { width, height, rgba: Uint8Array, cells: [{ text, x, y, anchor,
//       colour, pixelSize }], headings, rows, tsv, description, caption,
//       note }: the picture width x height logical pixels drawn at
//       pixelRatio (width and height of the bitmap in device pixels), without
//       its texts: each cell a text the page draws in the sans-serif face,
//       pixelSize px high, at (x, y) by its anchor ("TopLeft", "TopCentre",
//       "TopRight": the text hangs from the point, begins, is centred on it
//       or ends there; "MiddleRight": ends there, centred vertically);
//       colour "#rrggbb". headings and rows: the cells of the lines of tsv,
//       the text "Kopírovat" copies; description the picture's for a screen
//       reader; caption "" or where rounding takes over
//
// A record is { field, text, bits, explanation }: the id of the element
// that shows it, its text, the bits of the value behind the text in
// hexadecimal ("SSSS:MMMMMMMMMMMMMMMM" extended, 16 digits double, 8 single
// or integer) and its explanation or null. `error` is "" or the message as
// the error box shows it (with its full stop).
//
// An explanation is { text, full, short }, the exact binary value behind a
// result's text as the desktop windows give it: `text` the tooltip and the
// panel "Přesná hodnota…", `full` the same with every digit (what the
// panel's "Kopírovat" copies), `short` one line for the accessible
// description.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <optional>
#include <string>

#include "web/core/WebCore.h"

using emscripten::val;

namespace {

char separatorOf(const std::string& sep) {
    if (sep != "," && sep != ".") {
        val::global("RangeError").new_(std::string("decimal separator \"") + sep + "\": \",\" or \".\"").throw_();
    }
    return sep[0];
}

val explanation(const std::optional<exact::ExplanationTexts>& texts) {
    if (!texts) return val::null();
    val out = val::object();
    out.set("text", texts->text);
    out.set("full", texts->full);
    out.set("short", texts->shortText);
    return out;
}

val records(const std::vector<webcore::RecordTexts>& records) {
    val array = val::array();
    for (const webcore::RecordTexts& r : records) {
        val record = val::object();
        record.set("field", r.field);
        record.set("text", r.text);
        record.set("bits", r.bits);
        record.set("explanation", explanation(r.explanation));
        array.call<void>("push", record);
    }
    return array;
}

val command(const webcore::CommandTexts& r) {
    val out = val::object();
    out.set("records", records(r.records));
    out.set("error", r.error);
    return out;
}

val quadsum(const std::string& kText, const std::string& sep) {
    separatorOf(sep);  // checked; the texts use "." in any locale
    return command(webcore::Quadsum(kText));
}

val divergoOrder(const std::string& nText, const std::string& sep) {
    return command(webcore::DivergoOrder(nText, separatorOf(sep)));
}

class StagnationRun {
public:
    explicit StagnationRun(const std::string& sep) { separatorOf(sep); }  // the texts use "." in any locale
    val step() {
        const webcore::StagnationRun::Step s = run_.Advance();
        val out = val::object();
        out.set("records", records(s.records));
        out.set("done", s.done);
        return out;
    }

private:
    webcore::StagnationRun run_;
};

val tableRows(const eulerlim::Table& table) {
    val rows = val::array();
    for (const eulerlim::TableRow& row : table) {
        val pair = val::array();
        pair.call<void>("push", row[0]);
        pair.call<void>("push", row[1]);
        rows.call<void>("push", pair);
    }
    return rows;
}

val limitTables(const std::string& sep) {
    const webcore::LimitTablesTexts tables = webcore::LimitTables(separatorOf(sep));
    val out = val::object();
    out.set(eulerlim::kGrid1, tableRows(tables.grid1));
    out.set(eulerlim::kGrid2, tableRows(tables.grid2));
    return out;
}

val explainCell(const std::string& grid, int row, int col, const std::string& sep) {
    return explanation(webcore::ExplainCell(grid, row, col, separatorOf(sep)));
}

val plot() {
    const webcore::PlotResult r = webcore::Plot();
    val out = val::object();
    out.set("width", r.width);
    out.set("height", r.height);
    // A copy of the bytes: the view into the module's memory would not
    // outlive the next allocation.
    out.set("rgba", val::global("Uint8Array")
                        .new_(emscripten::typed_memory_view(r.rgba.size(), r.rgba.data())));
    val labels = val::array();
    for (const eulerlim::PlotLabel& label : r.labels) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", label.Colour & 0xFF, (label.Colour >> 8) & 0xFF,
                      (label.Colour >> 16) & 0xFF);
        val l = val::object();
        l.set("text", label.Text);
        l.set("x", label.X);
        l.set("y", label.Y);
        l.set("colour", std::string(colour));
        labels.call<void>("push", l);
    }
    out.set("labels", labels);
    return out;
}

val stringArray(const std::vector<std::string>& texts) {
    val array = val::array();
    for (const std::string& text : texts) array.call<void>("push", text);
    return array;
}

val historyOf(const std::string& field, const std::string& input, double pixelRatio, int width, int height,
            const std::string& sep) {
    const std::optional<webcore::HistoryTexts> r =
        webcore::History(field, input, separatorOf(sep), pixelRatio, width, height);
    if (!r) return val::null();
    val out = val::object();
    out.set("width", r->width);
    out.set("height", r->height);
    out.set("rgba", val::global("Uint8Array")
                        .new_(emscripten::typed_memory_view(r->rgba.size(), r->rgba.data())));
    val cells = val::array();
    for (const history::TextCell& cell : r->cells) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(cell.colour & 0xFFFFFF));
        val c = val::object();
        c.set("text", cell.text);
        c.set("x", cell.x);
        c.set("y", cell.y);
        c.set("anchor", std::string(webcore::AnchorName(cell.anchor)));
        c.set("colour", std::string(colour));
        c.set("pixelSize", cell.pixelSize);
        cells.call<void>("push", c);
    }
    out.set("cells", cells);
    out.set("headings", stringArray(r->headings));
    val rows = val::array();
    for (const std::vector<std::string>& row : r->rows) rows.call<void>("push", stringArray(row));
    out.set("rows", rows);
    out.set("tsv", r->tsv);
    out.set("description", r->description);
    out.set("caption", r->caption);
    out.set("note", r->note);
    return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(nlcore) {
    emscripten::function("quadsum", &quadsum);
    emscripten::function("divergoOrder", &divergoOrder);
    emscripten::class_<StagnationRun>("StagnationRun")
        .constructor<const std::string&>()
        .function("step", &StagnationRun::step);
    emscripten::function("limitTables", &limitTables);
    emscripten::function("explainCell", &explainCell);
    emscripten::function("plot", &plot);
    emscripten::function("history", &historyOf);
}
