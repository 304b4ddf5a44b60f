// SPDX-License-Identifier: GPL-3.0-or-later
// Prints, one JSON object a line, what the web module returns for a fixed
// list of inputs, computed here by the same C++ (web/core/WebCore) in the
// native build. web/tests/exactness.test.mjs asks the WebAssembly module the
// same questions and compares the answers byte for byte.
//
//   exactness_dump [--long]
//
// Each line has "kind" and "input" and the fields the module's function of
// that kind returns. The explanations of the records (the exact values
// behind them) are printed for a few inputs under both separators, in lines
// of their own kinds ("quadsumExplained", ...); the records of the plain
// kinds (under ".") leave them out. The 200 random k and the 200 random N are spread evenly
// over the decades up to 10^8, so that every size has its share (with the
// fast sums the module takes about 0.4 s at 10^8); --long adds ten drawn
// evenly between 10^6 and 10^8, and k, N = 2147483647.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "eulerlim/LimitTables.h"
#include "tests/web/OpsDigest.h"
#include "web/core/WebCore.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <class Container>
std::string stringList(const Container& texts) {
    std::string out = "[";
    for (const std::string& text : texts) out += (out.size() > 1 ? "," : "") + quoted(text);
    return out + "]";
}

// The inputs' generator: SplitMix64, as the test repeats nothing of it.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

std::string explanation(const std::optional<exact::ExplanationTexts>& e) {
    if (!e) return "null";
    return "{\"text\":" + quoted(e->text) + ",\"full\":" + quoted(e->full) + ",\"short\":" + quoted(e->shortText) + "}";
}

// The records as the module gives them; without their explanations in the
// lines of the plain kinds.
std::string recordList(const std::vector<webcore::RecordTexts>& records, bool explained) {
    std::string out = "[";
    for (const webcore::RecordTexts& r : records) {
        out += (out.size() > 1 ? "," : "") + std::string("{\"field\":") + quoted(r.field) + ",\"text\":" +
               quoted(r.text) + ",\"bits\":" + quoted(r.bits) +
               (explained ? ",\"explanation\":" + explanation(r.explanation) : "") + "}";
    }
    return out + "]";
}

void commandLine(const char* kind, const std::string& input, const webcore::CommandTexts& r, bool explained) {
    std::printf("{\"kind\":\"%s\",\"input\":%s,\"records\":%s,\"error\":%s}\n", kind, quoted(input).c_str(),
                recordList(r.records, explained).c_str(), quoted(r.error).c_str());
}

// The input of an explained line: the separator, a space, the text.
std::string explainedInput(char separator, const std::string& text) {
    return std::string(1, separator) + " " + text;
}

void quadsumLine(const std::string& input) { commandLine("quadsum", input, webcore::Quadsum(input), false); }

void divergoLine(const std::string& input) {
    commandLine("divergo", input, webcore::DivergoOrder(input, '.'), false);
}

void quadsumExplainedLine(char separator, const std::string& k) {
    commandLine("quadsumExplained", explainedInput(separator, k), webcore::Quadsum(k), true);
}

void divergoExplainedLine(char separator, const std::string& n) {
    commandLine("divergoExplained", explainedInput(separator, n), webcore::DivergoOrder(n, separator), true);
}

// input "S G R C": separator, grid, row, column.
void cellExplainedLine(char separator, const std::string& grid, int row, int col) {
    const std::string cell = grid + " " + std::to_string(row) + " " + std::to_string(col);
    std::printf("{\"kind\":\"cellExplained\",\"input\":%s,\"explanation\":%s}\n",
                quoted(explainedInput(separator, cell)).c_str(),
                explanation(webcore::ExplainCell(grid, row, col, separator)).c_str());
}

std::string tableRows(const eulerlim::Table& table) {
    std::string rows = "[";
    for (const eulerlim::TableRow& row : table) rows += (rows.size() > 1 ? "," : "") + stringList(row);
    return rows + "]";
}

void tablesLine(char separator) {
    const webcore::LimitTablesTexts tables = webcore::LimitTables(separator);
    std::printf("{\"kind\":\"tables\",\"input\":%s,\"StringGrid1\":%s,\"StringGrid2\":%s}\n",
                quoted(std::string(1, separator)).c_str(), tableRows(tables.grid1).c_str(),
                tableRows(tables.grid2).c_str());
}

void plotLine() {
    const webcore::PlotResult r = webcore::Plot();
    // The RGBA bytes in base64.
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string pixels;
    const std::vector<uint8_t>& b = r.rgba;
    for (size_t i = 0; i < b.size(); i += 3) {
        const uint32_t v = (uint32_t{b[i]} << 16) | (i + 1 < b.size() ? uint32_t{b[i + 1]} << 8 : 0) |
                           (i + 2 < b.size() ? uint32_t{b[i + 2]} : 0);
        pixels += kDigits[(v >> 18) & 63];
        pixels += kDigits[(v >> 12) & 63];
        pixels += i + 1 < b.size() ? kDigits[(v >> 6) & 63] : '=';
        pixels += i + 2 < b.size() ? kDigits[v & 63] : '=';
    }
    std::string labels = "[";
    for (const eulerlim::PlotLabel& l : r.labels) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", l.Colour & 0xFF, (l.Colour >> 8) & 0xFF,
                      (l.Colour >> 16) & 0xFF);
        labels += (labels.size() > 1 ? "," : "") + std::string("{\"text\":") + quoted(l.Text) +
                  ",\"x\":" + std::to_string(l.X) + ",\"y\":" + std::to_string(l.Y) + ",\"colour\":" + quoted(colour) +
                  "}";
    }
    labels += "]";
    std::printf("{\"kind\":\"plot\",\"input\":\"\",\"width\":%d,\"height\":%d,\"rgba\":\"%s\",\"labels\":%s}\n",
                r.width, r.height, pixels.c_str(), labels.c_str());
}

// The tab "Průběh chyby" of a field's panel: the picture's size, an FNV-1a
// hash of its RGBA bytes (the module must give them bit for bit), its text
// cells, the rows and the texts. Input: "separator ratio field text".
void historyLine(char separator, const std::string& ratio, const std::string& field, const std::string& input) {
    const std::string line = std::string(1, separator) + " " + ratio + " " + field + " " + input;
    const std::optional<webcore::HistoryTexts> r =
        webcore::History(field, input, separator, std::stod(ratio), 560, 320);
    if (!r) {
        std::printf("{\"kind\":\"history\",\"input\":%s,\"history\":null}\n", quoted(line).c_str());
        return;
    }
    uint32_t hash = 2166136261u;
    for (const uint8_t byte : r->rgba) hash = (hash ^ byte) * 16777619u;
    char hashText[9];
    std::snprintf(hashText, sizeof hashText, "%08x", hash);
    std::string cells = "[";
    for (const history::TextCell& c : r->cells) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(c.colour & 0xFFFFFF));
        cells += (cells.size() > 1 ? "," : "") + std::string("{\"text\":") + quoted(c.text) +
                 ",\"x\":" + std::to_string(c.x) + ",\"y\":" + std::to_string(c.y) +
                 ",\"anchor\":" + quoted(webcore::AnchorName(c.anchor)) + ",\"colour\":" + quoted(colour) +
                 ",\"pixelSize\":" + std::to_string(c.pixelSize) + "}";
    }
    cells += "]";
    std::string rows = "[";
    for (const std::vector<std::string>& row : r->rows) rows += (rows.size() > 1 ? "," : "") + stringList(row);
    rows += "]";
    std::printf("{\"kind\":\"history\",\"input\":%s,\"history\":{\"width\":%d,\"height\":%d,\"hash\":\"%s\","
                "\"cells\":%s,\"headings\":%s,\"rows\":%s,\"tsv\":%s,\"description\":%s,\"caption\":%s,"
                "\"note\":%s}}\n",
                quoted(line).c_str(), r->width, r->height, hashText, cells.c_str(), stringList(r->headings).c_str(),
                rows.c_str(), quoted(r->tsv).c_str(), quoted(r->description).c_str(), quoted(r->caption).c_str(),
                quoted(r->note).c_str());
}

// Every report as "secteno soucet" and the records of the end.
void stagnationLine() {
    webcore::StagnationRun run;
    std::vector<std::string> reports;
    for (;;) {
        const webcore::StagnationRun::Step step = run.Advance();
        reports.push_back(step.records[0].text + " " + step.records[1].text);
        if (step.done) {
            std::printf("{\"kind\":\"stagnation\",\"input\":\"\",\"reports\":%s,\"records\":%s}\n",
                        stringList(reports).c_str(), recordList(step.records, true).c_str());
            return;
        }
    }
}

void digestLine(uint64_t seed, uint32_t count) {
    std::printf("{\"kind\":\"ops\",\"input\":\"%llu %u\",\"digest\":%s}\n", static_cast<unsigned long long>(seed),
                count, quoted(webtest::OpsDigest(seed, count)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const bool longRun = argc > 1 && std::strcmp(argv[1], "--long") == 0;

    // quadsum: every k from -5 to 1100 (both errors, the end of series 4),
    // texts the lenient reading turns into numbers, and random k up to 10^8.
    for (int k = -5; k <= 1100; ++k) quadsumLine(std::to_string(k));
    for (const char* text : {"", "abc", " 12", "+12", "$1F", "12x", "-2147483648"}) quadsumLine(text);
    Random random{20261215};
    // Up to 10^digits, evenly over the decades.
    const auto randomSize = [&random](int digits) {
        const double exponent = static_cast<double>(random.next() >> 11) * 0x1p-53 * digits;
        return std::to_string(static_cast<int64_t>(std::pow(10.0, exponent)));
    };
    for (int i = 0; i < 200; ++i) quadsumLine(randomSize(8));
    quadsumLine("10000000");
    if (longRun) {
        for (int i = 0; i < 10; ++i) quadsumLine(std::to_string(1000000 + random.next() % 99000000));
        // Three long series before the overflow of series 4 (the lenient
        // reading wraps -99999999999 round to a large positive k).
        quadsumLine("2147483647");
        quadsumLine("-99999999999");
    }

    // divergo: N from -3 to 400 (the orders part at 22), the refused texts,
    // and random N up to 10^8.
    for (int n = -3; n <= 400; ++n) divergoLine(std::to_string(n));
    for (const char* text : {"", "1e6", "1000000 ", "1 000 000", "1000000.0", " 1000000", "+1000000", "$F4240",
                             "-2147483648", "-2147483647", "2147483648"})
        divergoLine(text);
    for (int i = 0; i < 200; ++i) divergoLine(randomSize(8));
    divergoLine("10000000");
    if (longRun) {
        for (int i = 0; i < 10; ++i) divergoLine(std::to_string(1000000 + random.next() % 99000000));
        divergoLine("2147483647");
    }

    for (const char separator : {'.', ','}) tablesLine(separator);
    // The explanations: quadsum's complete runs, one that ends in an error
    // after five fields and one after six; both orders of divergo and a
    // refused N; cells of both tables (table 2's rows 615 and 616 hold the
    // last term below 1 and the first 1), the headers and beyond the tables.
    for (const char separator : {'.', ','}) {
        for (const char* k : {"1", "10", "1000", "0", "1038"}) quadsumExplainedLine(separator, k);
        for (const char* n : {"1", "22", "1000000", "x"}) divergoExplainedLine(separator, n);
        struct Cell {
            const char* grid;
            int row, col;
        };
        for (const Cell& c : std::vector<Cell>{{"StringGrid1", 1, 0},
                                                {"StringGrid1", 1, 1},
                                                {"StringGrid1", 14, 0},
                                                {"StringGrid1", 14, 1},
                                                {"StringGrid2", 1, 0},
                                                {"StringGrid2", 615, 1},
                                                {"StringGrid2", 616, 1},
                                                {"StringGrid2", 799, 0},
                                                {"StringGrid2", 799, 1},
                                                {"StringGrid1", 0, 1},
                                                {"StringGrid2", 800, 1},
                                                {"StringGrid1", 1, 2},
                                                {"StringGrid3", 1, 1}})
            cellExplainedLine(separator, c.grid, c.row, c.col);
    }
    plotLine();
    // Histories: quadsum's sums and estimates at 1x, 1.5x and 2x (series 4
    // up to its overflow, pi), divergo's two sums in both separators, and
    // inputs that give none (the stagnation run reads no input).
    historyLine('.', "1", "Edit1", "1000");
    historyLine('.', "2", "Edit3", "100000");
    historyLine(',', "1.5", "EditS2", "10");
    historyLine('.', "1", "EditS4", "1038");
    historyLine('.', "1.25", "EditPi", "10");
    historyLine(',', "1", "EditZleva", "1000");
    historyLine('.', "2", "EditZprava", "100000");
    historyLine('.', "1", "Edit2", "0");
    historyLine('.', "1", "EditZleva", "x");
    historyLine('.', "1", "EditSoucet", "10");
    // The stagnation run's sum (its texts use "." in any locale) and the
    // value columns of both tables in both separators; the column of n, a
    // header, a row beyond the table and an odd cell give none.
    historyLine(',', "1", "EditSoucet", "");
    historyLine('.', "2", "EditSoucet", "");
    historyLine(',', "1", "StringGrid1", "3 1");
    historyLine('.', "2", "StringGrid1", "14 1");
    historyLine(',', "1.5", "StringGrid2", "616 1");
    historyLine('.', "1", "StringGrid2", "1 1");
    historyLine('.', "1", "StringGrid1", "3 0");
    historyLine('.', "1", "StringGrid1", "0 1");
    historyLine('.', "1", "StringGrid2", "800 1");
    historyLine('.', "1", "StringGrid1", "3 1 1");
    historyLine('.', "1", "EditSecteno", "");
    stagnationLine();
    for (const uint64_t seed : {1ull, 2ull, 20261215ull}) digestLine(seed, 100000);
    return 0;
}
