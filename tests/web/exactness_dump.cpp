// SPDX-License-Identifier: GPL-3.0-or-later
// Prints, one JSON object a line, what the web module returns for a fixed
// list of inputs, computed here by the same C++ (web/core/WebCore) in the
// native build. web/tests/exactness.test.mjs asks the WebAssembly module the
// same questions and compares the answers byte for byte.
//
//   exactness_dump [--long]
//
// Each line has "kind" and "input" and the fields the module's function of
// that kind returns. The explanations of the results (the exact values
// behind them) are printed for a few inputs under both separators, in lines
// of their own kinds ("quadsumExplained", ...); the lines of the plain kinds
// leave them out. The 200 random k and the 200 random N are spread evenly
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

#include "common/NumberText.h"
#include "eulerlim/LimitTables.h"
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

std::string explanation(const std::optional<webcore::ExplanationTexts>& e) {
    if (!e) return "null";
    return "{\"text\":" + quoted(e->text) + ",\"full\":" + quoted(e->full) + ",\"short\":" + quoted(e->shortText) + "}";
}

// The input of an explained line: the separator, a space, the text.
std::string explainedInput(char separator, const std::string& text) {
    return quoted(std::string(1, separator) + " " + text);
}

void quadsumExplainedLine(char separator, const std::string& k) {
    SetDecimalSeparator(separator);
    const webcore::QuadsumResult r = webcore::Quadsum(k);
    std::string list = "[";
    for (const auto& e : r.explanations) list += (list.size() > 1 ? "," : "") + explanation(e);
    list += "]";
    std::printf("{\"kind\":\"quadsumExplained\",\"input\":%s,\"explanations\":%s}\n",
                explainedInput(separator, k).c_str(), list.c_str());
    SetDecimalSeparator('.');
}

void divergoExplainedLine(char separator, const std::string& n) {
    SetDecimalSeparator(separator);
    const webcore::DivergoResult r = webcore::DivergoOrder(n);
    std::printf("{\"kind\":\"divergoExplained\",\"input\":%s,\"leftExplanation\":%s,\"rightExplanation\":%s}\n",
                explainedInput(separator, n).c_str(), explanation(r.leftExplanation).c_str(),
                explanation(r.rightExplanation).c_str());
    SetDecimalSeparator('.');
}

// input "S T R C": separator, table, grid row, column.
void cellExplainedLine(char separator, int table, int row, int col) {
    SetDecimalSeparator(separator);
    const std::string cell = std::to_string(table) + " " + std::to_string(row) + " " + std::to_string(col);
    std::printf("{\"kind\":\"cellExplained\",\"input\":%s,\"explanation\":%s}\n",
                explainedInput(separator, cell).c_str(), explanation(webcore::LimitCellExplanation(table, row, col)).c_str());
    SetDecimalSeparator('.');
}

void quadsumLine(const std::string& input) {
    const webcore::QuadsumResult r = webcore::Quadsum(input);
    std::printf("{\"kind\":\"quadsum\",\"input\":%s,\"texts\":%s,\"bits\":%s,\"error\":%s}\n", quoted(input).c_str(),
                stringList(r.texts).c_str(), stringList(r.bits).c_str(), quoted(r.error).c_str());
}

void divergoLine(const std::string& input) {
    const webcore::DivergoResult r = webcore::DivergoOrder(input);
    std::printf("{\"kind\":\"divergo\",\"input\":%s,\"left\":%s,\"right\":%s,\"leftBits\":%s,\"rightBits\":%s,"
                "\"error\":%s}\n",
                quoted(input).c_str(), quoted(r.left).c_str(), quoted(r.right).c_str(), quoted(r.leftBits).c_str(),
                quoted(r.rightBits).c_str(), quoted(r.error).c_str());
}

void tableLine(int which, char separator) {
    SetDecimalSeparator(separator);
    const eulerlim::Table table = which == 1 ? eulerlim::LimitTable1() : eulerlim::LimitTable2();
    std::string rows = "[";
    for (const eulerlim::TableRow& row : table) rows += (rows.size() > 1 ? "," : "") + stringList(row);
    rows += "]";
    std::printf("{\"kind\":\"table%d\",\"input\":%s,\"rows\":%s}\n", which, quoted(std::string(1, separator)).c_str(),
                rows.c_str());
    SetDecimalSeparator('.');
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

void stagnationLine() {
    webcore::Stagnation run;
    run.Start();
    std::vector<std::string> reports;
    webcore::StagnationReportTexts final;
    for (;;) {
        const webcore::StagnationReportTexts t = run.Step();
        reports.push_back(t.secteno + " " + t.soucet);
        if (t.done) {
            final = t;
            break;
        }
    }
    std::printf("{\"kind\":\"stagnation\",\"input\":\"\",\"reports\":%s,\"sectenoExplanation\":%s,"
                "\"soucetExplanation\":%s}\n",
                stringList(reports).c_str(), explanation(final.sectenoExplanation).c_str(),
                explanation(final.soucetExplanation).c_str());
}

void digestLine(uint64_t seed, uint32_t count) {
    std::printf("{\"kind\":\"ops\",\"input\":\"%llu %u\",\"digest\":%s}\n", static_cast<unsigned long long>(seed), count,
                quoted(webcore::OpsDigest(seed, count)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const bool longRun = argc > 1 && std::strcmp(argv[1], "--long") == 0;
    SetDecimalSeparator('.');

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

    for (const char separator : {'.', ','}) {
        tableLine(1, separator);
        tableLine(2, separator);
    }
    // The explanations: quadsum's complete runs, one that ends in an error
    // after five fields and one after six; both orders of divergo and a
    // refused N; cells of both tables (table 2's rows 615 and 616 hold the
    // last term below 1 and the first 1), the headers and beyond the tables.
    for (const char separator : {'.', ','}) {
        for (const char* k : {"1", "10", "1000", "0", "1038"}) quadsumExplainedLine(separator, k);
        for (const char* n : {"1", "22", "1000000", "x"}) divergoExplainedLine(separator, n);
        for (const auto& [table, row, col] : std::vector<std::array<int, 3>>{
                 {1, 1, 0}, {1, 1, 1}, {1, 14, 0}, {1, 14, 1}, {2, 1, 0}, {2, 615, 1}, {2, 616, 1}, {2, 799, 0},
                 {2, 799, 1}, {1, 0, 1}, {2, 800, 1}, {1, 1, 2}, {3, 1, 1}})
            cellExplainedLine(separator, table, row, col);
    }
    plotLine();
    stagnationLine();
    for (const uint64_t seed : {1ull, 2ull, 20261215ull}) digestLine(seed, 100000);
    return 0;
}
