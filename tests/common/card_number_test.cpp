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
