/*
 * Checks how text typed into entry boxes becomes a number, a date or clean text. The parsers
 * return an optional that is empty when the text is refused, so a mistyped entry is told apart
 * from a real zero. The number and date tests run tables of typed text against the wanted result,
 * and each failure prints the text that caused it.
 */
#include "common/entry_values.h"

#include <gtest/gtest.h>

#include <cmath>

// Empty text is 0, not a refusal. With commas the last group must have three digits and the middle
// ones two or three, so 1,50,000 and 1,500,000.25 both pass while 12,50,00 fails. Blanks are
// dropped at the ends only, and exponents are refused.
TEST(EntryValues, NumbersAreReadAsTypedOrRefused) {
    const struct {
        const char* typed;
        bool negatives;
        std::optional<double> want;
    } cases[] = {
        {"1,299", false, 1299},      {"1,50,000", false, 150000}, {"12.50", false, 12.5},
        {" 15,000 ", false, 15000},  {"", false, 0},              {".5", false, 0.5},
        {"7.", false, 7},            {"-5", true, -5},            {"-5", false, std::nullopt},
        {"1O", false, std::nullopt}, {"abc", false, std::nullopt}, {"5o00", false, std::nullopt},
        {"1.2.3", false, std::nullopt}, {"1e20", false, std::nullopt}, {",5", false, std::nullopt},
        {"1,", false, std::nullopt}, {"12,34,5", false, std::nullopt}, {"1 000", false, std::nullopt},
        {"10%", false, std::nullopt}, {"12,34", false, std::nullopt}, {"1,2345", false, std::nullopt},
        {"1,00,00,000", false, 10000000}, {"150,000", false, 150000}, {"1,500,000.25", false, 1500000.25},
        {"12,50,00", false, std::nullopt}, {"-1,299", true, -1299}, {"99999999999999999999", false, std::nullopt}, {"-", true, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = ParseNumberEntry(QString::fromUtf8(c.typed), c.negatives);
        // Compared first, so a refusal on one side only is reported; the values are read only when
        // both exist.
        EXPECT_EQ(got.has_value(), c.want.has_value()) << c.typed;
        if (got && c.want) {
            EXPECT_DOUBLE_EQ(*got, *c.want) << c.typed;
        }
    }
}

TEST(EntryValues, WholeNumbersStayInTheColumnRange) {
    EXPECT_EQ(ParseWholeEntry("1,200"), 1200);
    EXPECT_EQ(ParseWholeEntry("2147483647"), 2147483647);
    EXPECT_FALSE(ParseWholeEntry("2147483648"));
    EXPECT_FALSE(ParseWholeEntry("1e20"));
    EXPECT_FALSE(ParseWholeEntry("2.5"));
    EXPECT_EQ(ParseWholeEntry("-3", true), -3);
}

TEST(EntryValues, DatesInTheUsualTypedForms) {
    // A fixed today keeps the century choice independent of the machine's clock. Under noFuture,
    // 5/6/90 would be 2090, later than this day, so it falls back to 1990, while 5/6/12 is already
    // past and stays 2012.
    const QDate today(2026, 12, 13);
    const struct {
        const char* typed;
        bool noFuture;
        QDate date;  // invalid: refused
    } cases[] = {
        {"1/4/26", false, QDate(2026, 4, 1)},
        {"01/04/2026", false, QDate(2026, 4, 1)},
        {"1-4-2026", false, QDate(2026, 4, 1)},
        {"29.02.2024", false, QDate(2024, 2, 29)},
        // Digits only: ddMMyyyy and ddMMyy.
        {"15122026", false, QDate(2026, 12, 15)},
        {"151226", false, QDate(2026, 12, 15)},
        {" 01042026 ", false, QDate(2026, 4, 1)},
        {"29022024", false, QDate(2024, 2, 29)},
        // A birth date with a two-digit year is never in the future.
        {"5/6/90", true, QDate(1990, 6, 5)},
        {"5/6/90", false, QDate(2090, 6, 5)},
        {"5/6/12", true, QDate(2012, 6, 5)},
        {"050690", true, QDate(1990, 6, 5)},
        {"31/02/2026", false, {}},
        {"abc", false, {}},
        {"1/4", false, {}},
        {"2026-04-01", false, {}},
        {"1/4-2026", false, {}},
        {"32/1/2026", false, {}},
        {"1/13/2026", false, {}},
        {"", false, {}},
        {"31022026", false, {}},
        {"15132026", false, {}},
        {"1512026", false, {}},
        {"1512202", false, {}},
        {"151220260", false, {}},
        {"15122O26", false, {}},
        {"1412", false, {}},
    };
    // Digits alone must number six or eight, since seven, as in 1512026, could be split in more
    // than one way. Impossible days such as 31/02 are refused, not rolled into the next month.
    for (const auto& c : cases) {
        const auto got = ParseDateEntry(QString::fromUtf8(c.typed), c.noFuture, today);
        if (c.date.isValid())
            EXPECT_EQ(got, c.date) << c.typed;
        else
            EXPECT_FALSE(got) << c.typed;
    }
}

TEST(EntryValues, ControlCharactersAreRemoved) {
    // The characters are taken out with no blank put in their place, so B, tab, C becomes BC.
    EXPECT_EQ(CleanTypedText(QStringLiteral("A") + QChar(0) + QStringLiteral("B\tC\r\n")), QStringLiteral("ABC"));
    // Joiners are part of Indian-script names and stay.
    EXPECT_EQ(CleanTypedText(QString::fromUtf16(u"\u0915\u094D\u200D\u0937")),
              QString::fromUtf16(u"\u0915\u094D\u200D\u0937"));
}
