// SPDX-License-Identifier: GPL-3.0-or-later
// Records: the bits of each format, the explanation made from a record in
// its own separator, and a command's records collected up to its error.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/Exceptions.h"
#include "common/ExplanationTexts.h"
#include "common/NumberText.h"
#include "common/ResultRecord.h"

namespace {

// Checks the hexadecimal form of sample values in several storage formats, the explanations made
// from records, and the collecting of records from callbacks that may throw. One helper builds the
// records with e as the fixed target, so they differ only in value, separator and explained flag.
// The second test changes the process-wide decimal separator and leaves it at a point for whatever
// runs after it.
TEST(StoredBits, EachFormatInHexadecimal) {
    const struct {
        exact::Stored value;
        const char* bits;
    } cases[] = {
        {exact::FromExtended(ext::kPi), "4000:C90FDAA22168C235"},
        {exact::FromExtended(ext::Extended(-1)), "BFFF:8000000000000000"},
        {exact::FromDouble(1.0), "3FF0000000000000"},
        {exact::FromDouble(-0.0), "8000000000000000"},
        {exact::FromDouble(0x1p-1074), "0000000000000001"},
        {exact::FromSingle(1.5f), "3FC00000"},
        {exact::FromSingle(-2.0f), "C0000000"},
        {exact::FromInt32(2097152), "00200000"},
        {exact::FromInt32(-1), "FFFFFFFF"},
        {exact::FromReal48({0x81, 0, 0, 0, 0, 0}), "000000000081"},
        {exact::FromReal48({0x82, 0, 0, 0, 0, 0xC0}), "C00000000082"},
    };
    // An extended value prints its sign and exponent word, a colon and the significand: -1 has the
    // exponent 3FFF plus the sign bit 8000, hence BFFF. Real48 bytes print from last to first, so
    // {82, 0, 0, 0, 0, C0} gives C00000000082.
    for (const auto& c : cases) EXPECT_EQ(exact::StoredBits(c.value), c.bits);
}

exact::ResultRecord record(double value, char separator, bool explained = true) {
    exact::ResultRecord r;
    r.field = "EditZleva";
    r.value = exact::FromDouble(value);
    r.target = exact::Target::E();
    r.text = "text";
    r.separator = separator;
    r.explained = explained;
    return r;
}

// The separator is the record's, whatever the process-wide one says.
TEST(ExplainRecord, InTheRecordsSeparatorAndOnlyWhereExplained) {
    // The global is set to the opposite of each record's separator, so an explanation that read
    // the global would show 1,5 for the first record and fail.
    SetDecimalSeparator(',');
    const auto point = exact::ExplainRecord(record(1.5, '.'));
    SetDecimalSeparator('.');
    const auto comma = exact::ExplainRecord(record(1.5, ','));
    ASSERT_TRUE(point && comma);
    EXPECT_NE(point->text.find("\nPřesná hodnota: 1.5\n"), std::string::npos) << point->text;
    EXPECT_NE(comma->text.find("\nPřesná hodnota: 1,5\n"), std::string::npos) << comma->text;
    // 1.5 - 2.71828... = -1.21828..., shown as -1,22; this checks the comma in a computed number
    // too.
    EXPECT_NE(comma->text.find("\nChyba proti e: -1,22, tj. "), std::string::npos) << comma->text;
    // A backward search from position 0 can match only at the start, so the result 0 means the
    // text begins with this phrase.
    EXPECT_EQ(comma->shortText.rfind("přesná hodnota 1,5, chyba proti e ", 0), 0u) << comma->shortText;
    EXPECT_NE(comma->full.find("Přesná hodnota: 1,5\n"), std::string::npos);
    // The tooltip's text has no last line break; the copied text keeps it.
    EXPECT_NE(comma->text.back(), '\n');
    EXPECT_EQ(comma->full.back(), '\n');
    // The same value, target and separator rendered directly must give the same three texts, so a
    // record's explanation has no wording of its own.
    const exact::ExplanationTexts rendered =
        exact::RenderExplanation(exact::Explain(exact::FromDouble(1.5), exact::Target::E()), ',');
    EXPECT_EQ(comma->text, rendered.text);
    EXPECT_EQ(comma->full, rendered.full);
    EXPECT_EQ(comma->shortText, rendered.shortText);

    EXPECT_FALSE(exact::ExplainRecord(record(1.5, '.', false)));
}

TEST(CollectRecords, KeepsTheRecordsFormedBeforeTheErrorAndItsMessage) {
    const exact::RecordRun complete = exact::CollectRecords([](const exact::RecordSink& sink) {
        sink(record(1, '.'));
        sink(record(2, '.'));
    });
    EXPECT_EQ(complete.records.size(), 2u);
    EXPECT_EQ(complete.error, "");

    const exact::RecordRun failed = exact::CollectRecords([](const exact::RecordSink& sink) {
        sink(record(1, '.'));
        throw EOverflow();
    });
    ASSERT_EQ(failed.records.size(), 1u);
    // 3FF0000000000000 is 1.0, the value passed to the sink before the throw.
    EXPECT_EQ(exact::StoredBits(failed.records[0].value), "3FF0000000000000");
    EXPECT_EQ(failed.error, "Floating point overflow.");

    // This callback throws without calling the sink, so the run has a message and no records.
    const exact::RecordRun refused = exact::CollectRecords(
        [](const exact::RecordSink&) { (void)ParseIntStrict("12x"); });
    EXPECT_TRUE(refused.records.empty());
    EXPECT_EQ(refused.error, "'12x' is not a valid integer value.");
}

}  // namespace
