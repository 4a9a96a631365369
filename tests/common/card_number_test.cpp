#include "common/card_number.h"

#include <gtest/gtest.h>

// What a shop keeps of a card number as typed or as an older row held it.
TEST(CardNumber, OnlyTheLastFourDigitsBehindAFixedMask) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"4111111111111234", "XXXXXXXXXXXX1234"},
        {"4111 1111 1111 1234", "XXXXXXXXXXXX1234"},    // grouped as printed on the card
        {" 5500-0000-0000-0004 ", "XXXXXXXXXXXX0004"},  // dashes and blanks
        {"378282246310005", "XXXXXXXXXXXX0005"},        // a shorter card: the same mask
        {"1234", "XXXXXXXXXXXX1234"},                   // the last four typed alone
        {"42", "XXXXXXXXXXXX42"},
        {"XXXXXXXXXXXX1234", "XXXXXXXXXXXX1234"},  // masked stays masked
        {"VISA", ""},                              // no digit, no number
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskedCardNumber(QString::fromLatin1(c.typed)), c.kept) << c.typed;
}

// A card box takes the card number only: text after it (an expiry, a CVV, a
// word) makes it no card number, refused naming the box, and none of its
// digits is kept, not even the number's own.
TEST(CardNumber, TextAfterTheNumberIsRefusedNotMinedForDigits) {
    const struct {
        const char* typed;
        const char* kept;  // nullptr: refused
    } cases[] = {
        {"4111111111111111 exp 12/29", nullptr},
        {"4111 1111 1111 1111 CVV 123", nullptr},
        {"4111111111111111 12/29", nullptr},
        {"4111111111111111-", nullptr},
        {"VISA 4111111111111111", nullptr},
        {"41111111111111111111", nullptr},  // 20 digits: more than any card has
        {"XXXXXXXXXXXX1234 exp", nullptr},
        {"4111111111111111", "XXXXXXXXXXXX1111"},
        {" 4111-1111-1111-1111 ", "XXXXXXXXXXXX1111"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        const auto kept = KeptCardNumber(typed);
        const QString refusal = CardNumberRefusal(typed, QStringLiteral("Card No."));
        if (c.kept) {
            ASSERT_TRUE(kept);
            EXPECT_EQ(*kept, c.kept);
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_FALSE(kept) << kept->toStdString();
            EXPECT_TRUE(refusal.startsWith("Invalid Card No. !!")) << refusal.toStdString();
            // What an older row or another database hands over keeps nothing of it.
            EXPECT_EQ(MaskedCardNumber(typed), "");
        }
    }
}
