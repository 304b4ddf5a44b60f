// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the texts of both limit tables of eulerlim, one cell pair a line:
// table number, row, n, value, separated by tabs; row 0 holds the headers.
// The accessibility test compares what a screen reader reads from the window
// with these. Usage: a11y_expected_tables SEPARATOR   (. or ,)
#include <cstdio>
#include <cstring>

#include "common/NumberText.h"
#include "eulerlim/LimitTables.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::strlen(argv[1]) != 1) {
        std::fprintf(stderr, "usage: %s SEPARATOR\n", argv[0]);
        return 2;
    }
    SetDecimalSeparator(argv[1][0]);
    const eulerlim::Table tables[] = {eulerlim::LimitTable1(), eulerlim::LimitTable2()};
    for (int t = 0; t < 2; ++t) {
        for (std::size_t row = 0; row < tables[t].size(); ++row) {
            std::printf("%d\t%zu\t%s\t%s\n", t + 1, row, tables[t][row][0].c_str(),
                        tables[t][row][1].c_str());
        }
    }
    return 0;
}
