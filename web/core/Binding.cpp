// SPDX-License-Identifier: GPL-3.0-or-later
// The core of the three programs for the web pages: an ES module made by
// emscripten (nlcore.mjs with nlcore.wasm), created by
//   const core = await createNlCore();
//
// Its functions, all synchronous:
//   core.setDecimalSeparator(sep)   "," or "."; core.decimalSeparator()
//   core.quadsum(kText)             { texts: [9], bits: [9], explanations: [9],
//       error }
//       fields Edit1, EditS1, Edit2, EditS2, Edit3, EditS3, Edit4, EditS4,
//       EditPi; "" where the run did not reach a field; bits "SSSS:MMMM..."
//       of the 80-bit value behind each text; explanations the exact value
//       behind each text (below), null where the run did not reach a field;
//       error "" or the message as the error box shows it (with its full
//       stop)
//   core.divergoOrder(nText)        { left, right, leftBits, rightBits,
//       leftExplanation, rightExplanation, error }
//       texts of EditZleva and EditZprava, the 16 hex digits of their
//       doubles, their explanations (each sum against the other; null after
//       an error)
//   core.stagnationStart()          starts the stagnation run afresh
//   core.stagnationStep()           { secteno, soucet, done,
//       sectenoExplanation, soucetExplanation }: the texts of EditSecteno
//       and EditSoucet at the next report (every 10000 terms), or the final
//       texts with done true; only the final texts are explained (null on
//       the way)
//   core.limitTable1(), core.limitTable2()
//                                   arrays of rows [nText, eText], row 0 the
//       header ["n", "e"] as in the window's grids, under the current separator
//   core.explainLimitCell(table, row, col)
//                                   the explanation of the cell of table 1
//       or 2 at grid row `row` (1 the first term row) and column `col` (0 n,
//       1 e); null for a header or outside the table
//   core.plot()                     { width, height, rgba: Uint8Array,
//       labels: [{ text, x, y, colour }] }: the bitmap after "Graf" without
//       the labels' glyphs and white cells; x, y the top-left corner of a
//       label's cell, colour "#rrggbb"; the page draws each label in the
//       order given, its cell filled white first, as the desktop canvas does
//   core.setKernel(name)            true if the fast-sum kernel of that name
//       (plain, portable, ...) is available and now used; core.kernelName()
//   core.opsDigest(seed, count)     16 hex digits: digest of `count` random
//       operations of the arithmetic layer from the generator seeded by
//       `seed` (a non-negative integer below 2^53)
//
// An explanation is { text, full, short }, the exact binary value behind a
// result's text as the desktop windows give it, under the separator they
// use for that result: `text` the tooltip and the panel "Přesná hodnota…",
// `full` the same with every digit (what the panel's "Kopírovat" copies),
// `short` one line for the accessible description.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "common/NumberText.h"
#include "common/fastsum/FastSum.h"
#include "eulerlim/LimitTables.h"
#include "web/core/WebCore.h"

using emscripten::val;

namespace {

val stringArray(const std::array<std::string, 9>& texts) {
    val array = val::array();
    for (const std::string& text : texts) array.call<void>("push", text);
    return array;
}

val explanation(const std::optional<webcore::ExplanationTexts>& texts) {
    if (!texts) return val::null();
    val out = val::object();
    out.set("text", texts->text);
    out.set("full", texts->full);
    out.set("short", texts->shortText);
    return out;
}

val quadsum(const std::string& kText) {
    const webcore::QuadsumResult r = webcore::Quadsum(kText);
    val out = val::object();
    out.set("texts", stringArray(r.texts));
    out.set("bits", stringArray(r.bits));
    val explanations = val::array();
    for (const auto& e : r.explanations) explanations.call<void>("push", explanation(e));
    out.set("explanations", explanations);
    out.set("error", r.error);
    return out;
}

val divergoOrder(const std::string& nText) {
    const webcore::DivergoResult r = webcore::DivergoOrder(nText);
    val out = val::object();
    out.set("left", r.left);
    out.set("right", r.right);
    out.set("leftBits", r.leftBits);
    out.set("rightBits", r.rightBits);
    out.set("leftExplanation", explanation(r.leftExplanation));
    out.set("rightExplanation", explanation(r.rightExplanation));
    out.set("error", r.error);
    return out;
}

webcore::Stagnation& stagnation() {
    static webcore::Stagnation run;
    return run;
}

void stagnationStart() { stagnation().Start(); }

val stagnationStep() {
    const webcore::StagnationReportTexts r = stagnation().Step();
    val out = val::object();
    out.set("secteno", r.secteno);
    out.set("soucet", r.soucet);
    out.set("done", r.done);
    out.set("sectenoExplanation", explanation(r.sectenoExplanation));
    out.set("soucetExplanation", explanation(r.soucetExplanation));
    return out;
}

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

val limitTable1() { return tableRows(eulerlim::LimitTable1()); }
val limitTable2() { return tableRows(eulerlim::LimitTable2()); }

val explainLimitCell(int table, int row, int col) {
    return explanation(webcore::LimitCellExplanation(table, row, col));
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

void setDecimalSeparator(const std::string& separator) {
    SetDecimalSeparator(separator.empty() ? '.' : separator[0]);
}

std::string decimalSeparator() { return std::string(1, GetDecimalSeparator()); }

bool setKernel(const std::string& name) { return fastsum::SetAutomaticKernel(name.c_str()); }

std::string kernelName() { return fastsum::KernelName(fastsum::ResolvedKernel(fastsum::Kernel::Automatic)); }

std::string opsDigest(double seed, double count) {
    return webcore::OpsDigest(static_cast<uint64_t>(seed), static_cast<uint32_t>(count));
}

}  // namespace

EMSCRIPTEN_BINDINGS(nlcore) {
    emscripten::function("setDecimalSeparator", &setDecimalSeparator);
    emscripten::function("decimalSeparator", &decimalSeparator);
    emscripten::function("quadsum", &quadsum);
    emscripten::function("divergoOrder", &divergoOrder);
    emscripten::function("stagnationStart", &stagnationStart);
    emscripten::function("stagnationStep", &stagnationStep);
    emscripten::function("limitTable1", &limitTable1);
    emscripten::function("limitTable2", &limitTable2);
    emscripten::function("explainLimitCell", &explainLimitCell);
    emscripten::function("plot", &plot);
    emscripten::function("setKernel", &setKernel);
    emscripten::function("kernelName", &kernelName);
    emscripten::function("opsDigest", &opsDigest);
}
