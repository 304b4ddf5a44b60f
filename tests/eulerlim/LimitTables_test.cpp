// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence (1+1/n)^n and the two limit tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LimitTableTexts.h"
#include "common/NumberText.h"
#include "eulerlim/LimitTables.h"
#include "tests/ExtendedTesting.h"

namespace {

using eulerlim::EulerTerm;

// n, the term stored as a double (shortest decimal that identifies it).
struct TermCase {
    double n;
    double value;
};

TEST(EulerTerm, StoredDoublesOfBothTables) {
    const TermCase cases[] = {
        {10, 2.5937424601},           // 1.1^10 rounded to double
        {1e4, 2.718145926825226},
        {1e7, 2.7182816925435587},
        {1e10, 2.718281829250081},
        {1e13, 2.718281228163845},
        {1e16, 2.717288214505591},    // 1 + 1e-16 is 1 in double, not in extended
        {1e19, 2.957079637858424},    // 1 + 1e-19 rounds up to 1 + 2^-63
        {1e22, 1},
        {4e16, 2.7231867870103414},   // n*k = 9.24e18 for these four
        {7e16, 2.7231867870103414},
        {2.2e17, 2.7231867870103414},
        {2.8e17, 2.7231867870103414},
        {1e17, 2.7114024186336296},
        {1.3e17, 2.720235901946842},
        {1.84e19, 7.351703075772296},
        {1.843e19, 7.3756542037927},  // the largest of table 2
        {1.846e19, 1},                // above 2^64: s = 1
        {2.395e19, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ext::toDouble(EulerTerm(c.n)), c.value) << c.n;
    }
}

TEST(EulerTerm, IsExactlyOneOnceTheIncrementVanishes) {
    EXPECT_EQ(EulerTerm(ext::scale(1, 65)), ext::Extended(1));
    EXPECT_EQ(EulerTerm(ext::fromBits(0x4083, 0xEB194F8E1AE525FDull)), ext::Extended(1));  // 10^40
    EXPECT_EQ(EulerTerm(1), ext::Extended(2));
}

// The doubles behind the cells: n as the running double holds it (beyond
// 10^22 no longer the power of ten its text shows) and the stored term.
TEST(LimitValues, HoldTheDoublesTheTextsAreMadeFrom) {
    const eulerlim::LimitRows one = eulerlim::LimitValues1();
    const eulerlim::LimitRows two = eulerlim::LimitValues2();
    ASSERT_EQ(one.size(), 14u);
    ASSERT_EQ(two.size(), 799u);
    const struct { const eulerlim::LimitRows& rows; int row; double n; double value; } cases[] = {
        {one, 1, 10, 2.5937424601},
        {one, 8, 1e22, 1},
        {one, 9, 10000000000000000905969664.0, 1},
        {one, 10, 10000000000000001782142992384.0, 1},
        {two, 1, 1e16, 2.717288214505591},
        {two, 615, 1.843e19, 7.3756542037927},
        {two, 799, 2.395e19, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rows[c.row - 1].n, c.n) << "row " << c.row;
        EXPECT_EQ(c.rows[c.row - 1].value, c.value) << "row " << c.row;
    }
    EXPECT_EQ(eulerlim::LimitTableTexts(two), eulerlim::LimitTable2());
}

class LimitTables : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override { SetDecimalSeparator(GetParam()); }
    void TearDown() override { SetDecimalSeparator('.'); }
    // The expected text with "." read as the separator under test.
    std::string text(std::string s) const {
        for (char& c : s) if (c == '.') c = GetParam();
        return s;
    }
};

TEST_P(LimitTables, Table1HoldsEveryRow) {
    const eulerlim::Table table = eulerlim::LimitTable1();
    ASSERT_EQ(table.size(), 15u);
    EXPECT_EQ(table[0], (eulerlim::TableRow{"n", "e"}));
    for (const auto& e : limit_texts::kTable1) {
        EXPECT_EQ(table[e.row][0], text(e.n)) << "row " << e.row;
        EXPECT_EQ(table[e.row][1], text(e.value)) << "row " << e.row;
    }
}

TEST_P(LimitTables, Table2HoldsTheSawtoothAndEndsAtOne) {
    const eulerlim::Table table = eulerlim::LimitTable2();
    ASSERT_EQ(table.size(), 800u);
    EXPECT_EQ(table[0], (eulerlim::TableRow{"n", "e"}));
    for (const auto& e : limit_texts::kTable2) {
        EXPECT_EQ(table[e.row][0], text(e.n)) << "row " << e.row;
        EXPECT_EQ(table[e.row][1], text(e.value)) << "row " << e.row;
    }
    for (int r = 616; r < 800; ++r) EXPECT_EQ(table[r][1], "1") << "row " << r;
}

TEST_P(LimitTables, EveryRunGivesTheSameTexts) {
    EXPECT_EQ(eulerlim::LimitTable1(), eulerlim::LimitTable1());
    EXPECT_EQ(eulerlim::LimitTable2(), eulerlim::LimitTable2());
}

INSTANTIATE_TEST_SUITE_P(Separators, LimitTables, ::testing::Values('.', ','));

}  // namespace

namespace {

// The cells' records, row by row and n before the term, in the separator
// given whatever the process-wide one; the table texts are theirs.
TEST(LimitTableRecords, EveryCellRowByRowInTheSeparatorGiven) {
    const eulerlim::LimitRows rows = eulerlim::LimitValues1();
    SetDecimalSeparator('.');
    std::vector<exact::ResultRecord> records;
    eulerlim::LimitTableRecords(eulerlim::kGrid1, rows, ',',
                                [&records](const exact::ResultRecord& r) { records.push_back(r); });
    ASSERT_EQ(records.size(), 2 * rows.size());
    const eulerlim::Table texts = eulerlim::LimitTableTexts(rows, ',');
    ASSERT_EQ(texts.size(), rows.size() + 1);
    EXPECT_EQ(texts[0], eulerlim::kTableHeader);
    for (size_t i = 0; i < records.size(); ++i) {
        const exact::ResultRecord& r = records[i];
        const int row = static_cast<int>(i / 2) + 1;
        const int col = static_cast<int>(i % 2);
        EXPECT_EQ(r.field, "StringGrid1");
        EXPECT_EQ(r.row, row);
        EXPECT_EQ(r.col, col);
        const double value = col == 0 ? rows[row - 1].n : rows[row - 1].value;
        EXPECT_EQ(exact::StoredBits(r.value), exact::StoredBits(exact::FromDouble(value)));
        EXPECT_EQ(r.target.kind, col == 0 ? exact::Target::Kind::None : exact::Target::Kind::E);
        EXPECT_EQ(r.text, FormatGeneral(value, ','));
        EXPECT_EQ(r.text, texts[row][col]);
        EXPECT_EQ(r.separator, ',');
    }
    EXPECT_EQ(records[1].text, "2,5937424601");
    EXPECT_EQ(eulerlim::LimitTableTexts(rows), eulerlim::LimitTableTexts(rows, '.'));
    EXPECT_EQ(GetDecimalSeparator(), '.');
    const exact::ResultRecord cell = eulerlim::CellRecord(eulerlim::kGrid2, eulerlim::LimitValues2(), 615, 1, ',');
    EXPECT_EQ(cell.field, "StringGrid2");
    EXPECT_EQ(cell.text, "7,3756542037927");
}

}  // namespace
