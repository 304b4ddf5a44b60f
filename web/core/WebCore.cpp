// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/core/WebCore.h"

#include "quadsum/SeriesSums.h"

namespace webcore {

namespace {

CommandTexts RenderRun(const exact::RecordRun& run) {
    CommandTexts texts;
    for (const exact::ResultRecord& record : run.records) texts.records.push_back(Render(record));
    texts.error = run.error;
    return texts;
}

}  // namespace

RecordTexts Render(const exact::ResultRecord& record) {
    return {record.field, record.text, exact::StoredBits(record.value), exact::ExplainRecord(record)};
}

CommandTexts Quadsum(const std::string& kText) {
    return RenderRun(exact::CollectRecords([&kText](const exact::RecordSink& sink) {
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
    step.done = stepper_.Advance().done;
    divergo::StagnationRecords(stepper_.State(), step.done,
                               [&step](const exact::ResultRecord& record) { step.records.push_back(Render(record)); });
    return step;
}

namespace {

// The values behind the tables, computed once: they do not depend on the
// separator.
const eulerlim::LimitRows& Rows1() {
    static const eulerlim::LimitRows rows = eulerlim::LimitValues1();
    return rows;
}
const eulerlim::LimitRows& Rows2() {
    static const eulerlim::LimitRows rows = eulerlim::LimitValues2();
    return rows;
}

}  // namespace

LimitTablesTexts LimitTables(char separator) {
    return {eulerlim::LimitTableTexts(Rows1(), separator), eulerlim::LimitTableTexts(Rows2(), separator)};
}

std::optional<exact::ExplanationTexts> ExplainCell(const std::string& grid, int row, int col, char separator) {
    const eulerlim::LimitRows* rows = grid == eulerlim::kGrid1 ? &Rows1() : grid == eulerlim::kGrid2 ? &Rows2() : nullptr;
    if (!rows || row < 1 || row > static_cast<int>(rows->size()) || col < 0 || col > 1) return std::nullopt;
    return exact::ExplainRecord(eulerlim::CellRecord(grid.c_str(), *rows, row, col, separator));
}

PlotResult Plot() {
    eulerlim::MemoryPlot plot;
    eulerlim::DrawEulerGraphs(plot);
    PlotResult result;
    result.width = plot.Width();
    result.height = plot.Height();
    const std::vector<uint8_t>& bgr = plot.Pixels();
    result.rgba.resize(size_t(4) * result.width * result.height);
    for (size_t p = 0, n = size_t(result.width) * result.height; p < n; ++p) {
        result.rgba[4 * p] = bgr[3 * p + 2];
        result.rgba[4 * p + 1] = bgr[3 * p + 1];
        result.rgba[4 * p + 2] = bgr[3 * p];
        result.rgba[4 * p + 3] = 255;
    }
    result.labels = plot.Labels;
    return result;
}

}  // namespace webcore
