/*
 * Pins down text padding, rounding, number patterns and amounts in words, all free functions
 * called with fixed values. Rounding runs through most of it: a half is recognised on the decimal
 * digits as shown and not on the binary double beneath. Which way it then goes depends on the
 * function, either to the even neighbour or away from zero. The words for an amount with paise
 * have to agree with the figure that the pattern formatter gives.
 */
#include "common/text_format.h"

#include <gtest/gtest.h>

#include "common/amount_words.h"
#include "db/app_error.h"

TEST(TextLayout, PaddingLeavesTheTextInTheArgumentAndNeverCuts) {
    // A named string is needed because the padded text is also written back into the argument.
    QString a = "12";
    EXPECT_EQ(PadLeft(a, 5), "   12");
    EXPECT_EQ(a, "   12");
    QString b = "AB";
    EXPECT_EQ(PadRight(b, 4), "AB  ");
    EXPECT_EQ(b, "AB  ");
    QString c = "ABCDE";
    EXPECT_EQ(PadRight(c, 4), "ABCDE");
    EXPECT_EQ(PadLeft(c, 4), "ABCDE");
    EXPECT_EQ(c, "ABCDE");
    QString e;
    EXPECT_EQ(PadLeft(e, 0), "");
}

TEST(TextLayout, SpacesCountsOneExtraAndReplicateRepeats) {
    // From 1 upwards there is one blank more than asked for, so 4 gives 5. Zero and negative
    // counts give none at all, not one.
    const struct {
        int n;
        int blanks;
    } spaces[] = {{1, 2}, {4, 5}, {0, 0}, {-3, 0}};
    for (const auto& c : spaces) EXPECT_EQ(Spaces(c.n), QString(c.blanks, ' ')) << c.n;
    EXPECT_EQ(Replicate("=", 0), "");
    EXPECT_EQ(Replicate("=", -2), "");
    EXPECT_EQ(Replicate("ab", 3), "ababab");
    EXPECT_EQ(Replicate("-", 10), "----------");
}

TEST(TextLayout, ZeroPadDropsLeadingBlanksAndRefusesAFullSeries) {
    EXPECT_EQ(ZeroPad("45", 3), "045");
    // Leading blanks are dropped before the zeros go in, while a trailing blank counts as a
    // character: a 7 with a blank behind it is two wide and gets a single zero.
    EXPECT_EQ(ZeroPad("  7", 3), "007");
    EXPECT_EQ(ZeroPad("7 ", 3), "07 ");
    EXPECT_EQ(ZeroPad("123", 3), "123");
    EXPECT_EQ(ZeroPad("", 2), "00");
    // Written as try and catch because the message is checked as well: it must name the number
    // that has eight digits where seven are allowed.
    try {
        ZeroPad("10000000", 7);
        FAIL() << "a number wider than its width was accepted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("10000000"));
    }
}

TEST(Rounding, RoundOffGoesToTheEvenRupeeOnTheDecimalValue) {
    // The second figure is what must be added to reach the whole rupee. 10.50 goes down to the
    // even 10, hence -0.50, and 11.50 goes up to 12, hence 0.50. Away from a half the nearest
    // rupee wins: 2.675 goes to 3, hence 0.325.
    const struct {
        double x, off;
    } cases[] = {
        {10.50, -0.50},       {11.50, 0.50},  {10.49, -0.49}, {10.51, 0.49},
        {99.5, 0.5},          {100.5, -0.5},  {250, 0},       {0.5, -0.5},
        {1.5, 0.5},           {-10.5, 0.5},   {-10.49, 0.49}, {-11.5, -0.5},
        {12345678.49, -0.49}, {2.675, 0.325}, {0, 0},         {0.004, -0.004},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundOff(c.x), c.off) << c.x;
    // x + RoundOff(x) is the whole rupee.
    EXPECT_DOUBLE_EQ(10.49 + RoundOff(10.49), 10.0);
}

TEST(Rounding, WholeAndDecimalRoundingDecideOnTheShownDigits) {
    // The two results part only on a half: 2.665 gives 2.66 to even and 2.67 away from zero. The
    // double for 1.005 lies slightly below that value, yet it must count as a half, so rounding
    // away gives 1.01.
    const struct {
        double x;
        int decimals;
        double even, away;
    } cases[] = {
        {2.5, 0, 2, 3},           {3.5, 0, 4, 4},          {-2.5, 0, -2, -3},
        {2.675, 2, 2.68, 2.68},   {2.665, 2, 2.66, 2.67},  {1.005, 2, 1.0, 1.01},
        {0.125, 2, 0.12, 0.13},   {1234.5, 0, 1234, 1235}, {0.49999999, 0, 0, 0},
        {999.995, 2, 1000, 1000}, {0.0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundHalfEven(c.x, c.decimals), c.even) << c.x;
        EXPECT_DOUBLE_EQ(RoundHalfAway(c.x, c.decimals), c.away) << c.x;
    }
}

TEST(Rounding, FormatPatterns) {
    // Halves go away from zero, and a value that rounds to nothing loses its minus sign. A 0 in
    // the pattern forces a digit where # does not, so 0.5 under #.00 is .50 and 0 under # is
    // empty. A comma among the whole digits groups by threes wherever it stands, and text after
    // the digits is copied, as in 150/-.
    const struct {
        double v;
        const char* pattern;
        const char* text;
    } cases[] = {
        {2.675, "#0.00", "2.68"},
        {2.665, "#0.00", "2.67"},
        {1.005, "#0.00", "1.01"},
        {0, "#0.00", "0.00"},
        {-0.001, "#0.00", "0.00"},
        {-12.345, "#0.00", "-12.35"},
        {0.5, "#0", "1"},
        {1.5, "#0", "2"},
        {2.5, "#0", "3"},
        {-2.5, "#0", "-3"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.999, "#,##0.00", "1,000.00"},
        {12.5, "#,##0", "13"},
        {1234.5, "##,#0.00", "1,234.50"},
        {1.2345, "#0.000", "1.235"},
        {7, "000", "007"},
        {45, "0000", "0045"},
        {5, "0.00", "5.00"},
        {0.5, "#.00", ".50"},
        {5, "#.#0", "5.00"},
        {0, "#", ""},
        {150, "#0/-", "150/-"},
        {149.5, "#0/-", "150/-"},
        {1e9, "#0.00", "1000000000.00"},
        {100, "##0", "100"},
        // Figures and patterns wider than any a shop keys.
        {1e20, "#,##0", "100,000,000,000,000,000,000"},
        {-1.5e16, "#0.00", "-15000000000000000.00"},
        {0.25, "0.000000000000000000000000000000000000000000000000000000",
         "0.250000000000000000000000000000000000000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.v, c.pattern), c.text) << c.v << " " << c.pattern;
}

TEST(Rounding, PlainNumbersAndModReal) {
    EXPECT_EQ(PlainNumber(12.5), "12.5");
    // The sum is a little more than 0.3 as a double; that tail must not show. Very large and very
    // small values are written out without an exponent.
    EXPECT_EQ(PlainNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(PlainNumber(-7), "-7");
    EXPECT_EQ(PlainNumber(1e20), "100000000000000000000");
    EXPECT_EQ(PlainNumber(0.00001), "0.00001");
    EXPECT_DOUBLE_EQ(ModReal(7, 3), 1);
    // -7 is 3 times -3 plus 2, so the result is 2, where the remainder in C++ would be -1. A
    // divisor of zero throws.
    EXPECT_DOUBLE_EQ(ModReal(-7, 3), 2);
    EXPECT_DOUBLE_EQ(ModReal(7.5, 2), 1.5);
    EXPECT_THROW(ModReal(1, 0), AppError);
    EXPECT_EQ(DigitsOnly("A1-2 b3"), "123");
}

TEST(AmountWords, IndianNumberingWithThePrintedBlanks) {
    // Each word ends in a blank, and Hundred, Thousand and Lac bring one in front as well, hence
    // the two blanks after One in One  Hundred. Crore has none in front. The crores are worded
    // like a number of their own, so 2000000000 is 200 crore. Zero and negative amounts give an
    // empty text.
    const struct {
        qint64 amount;
        const char* words;
    } cases[] = {
        {0, ""},
        {-5, ""},
        {7, "Seven "},
        {20, "Twenty "},
        {45, "Fourty Five "},
        {99, "Ninty Nine "},
        {115, "One  Hundred Fifteen "},
        {1000, "One  Thousand "},
        {30000, "Thirty  Thousand "},
        {520000, "Five  Lac Twenty  Thousand "},
        {100000, "One  Lac "},
        {10000000, "One Crore "},
        {12345678, "One Crore Twenty Three  Lac Fourty Five  Thousand Six  Hundred Seventy Eight "},
        {99999999, "Nine Crore Ninty Nine  Lac Ninty Nine  Thousand Nine  Hundred Ninty Nine "},
        {2000000000, "Two  Hundred Crore "},
    };
    for (const auto& c : cases) EXPECT_EQ(AmountInWords(c.amount), c.words) << c.amount;
}

// The words of an amount as printed beside its "#0.00" figure: the paise said
// when it has them, a whole amount as before.
TEST(AmountWords, ToThePaisaAsTheFigureShowsIt) {
    // Rounding to two decimals comes before the split into rupees and paise, so 1.995 becomes 2.00
    // and reads Two, with no paise left. The word Rupees appears only when paise follow, and one
    // of either is said in the singular. Below one rupee only the paise are named.
    const struct {
        double amount;
        const char* words;
    } cases[] = {
        {151.94, "One  Hundred Fifty One Rupees and Ninty Four Paise "},
        {0.05, "Five Paise "},
        {0.01, "One Paisa "},
        {1.00, "One "},
        {1.01, "One Rupee and One Paisa "},
        {100000.50, "One  Lac Rupees and Fifty Paise "},
        {152, "One  Hundred Fifty Two "},
        // A third decimal goes as the figure takes it: halves away from zero.
        {151.945, "One  Hundred Fifty One Rupees and Ninty Five Paise "},
        {151.944, "One  Hundred Fifty One Rupees and Ninty Four Paise "},
        {1.995, "Two "},
        {0.004, ""},
        {0.005, "One Paisa "},
        // Nothing, or an amount below nothing (a bill its return outweighs),
        // has no words, as before.
        {0, ""},
        {-151.94, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AmountInWordsToPaisa(c.amount), c.words) << c.amount;
}
