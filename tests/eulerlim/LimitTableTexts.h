// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts that the two limit tables must hold, with "." as the decimal
// separator: every row of table 1, and the telling rows of table 2 (every
// row from 616 on holds "1").

namespace limit_texts {

struct Row {
    int row;
    const char* n;
    const char* value;
};

inline constexpr Row kTable1[] = {
    {1, "10", "2.5937424601"},
    {2, "10000", "2.71814592682523"},
    {3, "10000000", "2.71828169254356"},
    {4, "10000000000", "2.71828182925008"},
    {5, "10000000000000", "2.71828122816384"},
    {6, "1E16", "2.71728821450559"},
    {7, "1E19", "2.95707963785842"},
    {8, "1E22", "1"},
    {9, "1E25", "1"},
    {10, "1E28", "1"},
    {11, "1E31", "1"},
    {12, "1E34", "1"},
    {13, "1E37", "1"},
    {14, "1E40", "1"},
};

inline constexpr Row kTable2[] = {
    {1, "1E16", "2.71728821450559"},
    {2, "4E16", "2.72318678701034"},
    {3, "7E16", "2.72318678701034"},
    {4, "1E17", "2.71140241863363"},
    {5, "1.3E17", "2.72023590194684"},
    {8, "2.2E17", "2.72318678701034"},
    {10, "2.8E17", "2.72318678701034"},
    {614, "1.84E19", "7.3517030757723"},
    {615, "1.843E19", "7.3756542037927"},
    {616, "1.846E19", "1"},
    {799, "2.395E19", "1"},
};

}  // namespace limit_texts
