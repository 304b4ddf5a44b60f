// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the history of one result field as its panel's tab "Průběh chyby"
// shows it: the picture's description on the first line, then the rows
// (with the headings first) as the panel's "Kopírovat" copies them, tab
// separated. The accessibility test compares what a screen reader reads
// from the panel with these.
// Usage: a11y_expected_history quadsum FIELD K        (FIELD: Edit1 .. EditPi)
//        a11y_expected_history divergo EditZleva|EditZprava N SEPARATOR
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/HistoryPlot.h"
#include "common/NumberText.h"
#include "divergo/HarmonicHistory.h"
#include "quadsum/SeriesHistory.h"
#include "quadsum/SeriesSums.h"

namespace {

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s quadsum FIELD K\n"
                 "       %s divergo EditZleva|EditZprava N SEPARATOR\n",
                 program, program);
    return 2;
}

void print(const history::HistoryTable& table) {
    std::printf("%s\n%s", history::PlotDescription(table).c_str(), history::TableTsv(table).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage(argv[0]);
    const std::string program = argv[1];
    const std::string field = argv[2];
    const int n = std::atoi(argv[3]);
    if (program == "quadsum" && argc == 4) {
        const auto name = std::find(quadsum::kFieldNames.begin(), quadsum::kFieldNames.end(), field);
        if (name == quadsum::kFieldNames.end()) return usage(argv[0]);
        print(quadsum::FieldHistory(static_cast<quadsum::Field>(name - quadsum::kFieldNames.begin()), n));
        return 0;
    }
    if (program == "divergo" && argc == 5 && (field == "EditZleva" || field == "EditZprava") &&
        std::strlen(argv[4]) == 1) {
        // The separator of the texts, as the window's locale gives it.
        SetDecimalSeparator(argv[4][0]);
        print(divergo::OrderFieldHistory(field == "EditZprava", n, argv[4][0]));
        return 0;
    }
    return usage(argv[0]);
}
