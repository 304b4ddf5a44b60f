// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a result's history, without any toolkit: its error in units
// of the last place along n, on logarithmic axes (a linear error axis where
// an error changes sign within a few decades), the bound that mathematics
// gives dashed, and a mark where rounding takes over from the mathematics.
// The pixels are a 24-bit bitmap (per pixel the bytes blue, green, red)
// drawn by the canvas's line (common/CanvasLine.h); the texts are cells the
// front end draws with the bundled sans-serif face, so the desktop and the
// web page draw the same picture. Everything is drawn at the screen's
// resolution: sizes are given in logical pixels and a device pixel ratio.
//
// The history itself comes as a table (HistoryTable), which also gives the
// rows the view lists, the tab-separated text it copies and the sentence
// that describes the picture to a screen reader.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace history {

// One quantity along n: its name and its error in ulps at each sample.
struct Quantity {
    std::string name;
    std::vector<double> values;
};

struct HistoryTable {
    std::string valueHeading = "hodnota";   // the column of texts
    std::vector<double> n;                  // the samples, ascending, each >= 1
    std::vector<std::string> nTexts;        // n as the program writes it; empty: n as an integer
    std::vector<std::string> texts;         // the value at each sample as its field shows it
    std::vector<Quantity> errors;           // one or more, in ulps
    std::vector<double> bound;              // the bound of errors[0] in ulps; empty when there is none
    std::string boundName = "odhad chyby";  // what the bound is
    std::string note;                       // said below the picture ("" for nothing)
};

// The sample from which rounding takes over: the first index i from which
// on |error| stays above factor * bound at every sample, provided some
// earlier sample kept within it (else the error never followed the bound).
// A NaN counts as not above. Nothing when the error keeps within the bound
// to the end, or the spans differ in length.
std::optional<size_t> RoundingTakesOver(std::span<const double> error, std::span<const double> bound,
                                        double factor = 2);

// The turning point of a table's first error against its bound.
std::optional<size_t> TurningPointOf(const HistoryTable& table);
// Whether that error lies above factor * bound at every sample: rounding
// has taken over before the first one.
bool RoundingFromTheStart(const HistoryTable& table, double factor = 2);

// A number of ulps with 3 significant digits, as the explanations write
// them: "0", "-7", "1.5", "4.09E9", "-2.5E-12"; "–" for a NaN.
std::string UlpText(double ulps);

// n as a power of ten in superscript ("10⁵") or a digit times one
// ("3·10⁵"), rounded to one significant digit; below 10 the digit itself.
std::string PowerOfTenText(double n);

// "od n ≈ 3·10⁵ převládá zaokrouhlení" for the turning point,
// "zaokrouhlení převládá od prvního n" where it has taken over before the
// first sample, else "".
std::string TurningCaption(const HistoryTable& table);

// The table as tab-separated text: a heading line (n, the value, each
// error, the bound), then one line per sample; "\n" after every line.
std::string TableTsv(const HistoryTable& table);

// What the picture shows, in one or two sentences for a screen reader.
std::string PlotDescription(const HistoryTable& table);

// ---- The picture ------------------------------------------------------------

inline constexpr uint32_t kAxisColour = 0x000000;   // 0xRRGGBB
inline constexpr uint32_t kGridColour = 0xE0E0E0;
inline constexpr uint32_t kBoundColour = 0x606060;
inline constexpr uint32_t kMarkColour = 0xC81E1E;
inline constexpr uint32_t kCurveColours[4] = {0x1C4FC0, 0x1E8C3A, 0x8E3CAD, 0xB07A00};

// A text to draw: the anchor point in device pixels, and whether the text
// begins there, is centred on it or ends there (horizontally); it hangs
// from the point, or is centred on it vertically (Middle*).
struct TextCell {
    enum class Anchor { TopLeft, TopCentre, TopRight, MiddleRight };
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
    Anchor anchor = Anchor::TopLeft;
    uint32_t colour = 0;  // 0xRRGGBB
    int pixelSize = 11;   // the font's height in device pixels
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct HistoryPicture {
    int width = 0;   // device pixels
    int height = 0;
    double pixelRatio = 1;
    std::vector<uint8_t> pixels;  // rows of 3 * width bytes: blue, green, red
    std::vector<TextCell> cells;

    // The plot's rectangle (device pixels, right and bottom inclusive) and
    // its axes: log10 n from xFrom to xTo; the error from yFrom to yTo, as
    // log10 |error| when logY.
    int left = 0, top = 0, right = 0, bottom = 0;
    double xFrom = 0, xTo = 1, yFrom = 0, yTo = 1;
    bool logY = true;
    std::optional<int> markColumn;  // the turning point's column

    int Column(double n) const;        // the column of n
    int Row(double error) const;       // the row of an error (|error| when logY)
    uint32_t Pixel(int x, int y) const;  // 0xRRGGBB
};

// The picture of `table`, width x height logical pixels at `pixelRatio`
// device pixels each.
HistoryPicture DrawHistory(const HistoryTable& table, int width, int height, double pixelRatio);

}  // namespace history
