/*
 * Checks the captions kept in the main store: label captions saved per page and label, and rate
 * captions read from saved parameters. The fixture opens a scratch main store into the global
 * gMainConn before each test, and the tests pass that connection on.
 */
#include "masters/item_captions.h"

#include <gtest/gtest.h>

#include "common/parameters.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {
struct ItemCaptionsFixture : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        gMainConn = OpenScratchStore(inst, QStringLiteral("Main"), kMainConnName, schema::Store::Main);
    }
};
}  // namespace

TEST_F(ItemCaptionsFixture, CaptionIsStoredOncePerPageAndLabel) {
    SaveLabelCaption(gMainConn, kProductCaptionPage, QStringLiteral("Label24"),
                     QStringLiteral("Colour"));
    SaveLabelCaption(gMainConn, kProductCaptionPage, QStringLiteral("Label25"),
                     QStringLiteral("Size"));
    // The second save for Label24 replaces "Colour" with "Shade"; the same label on another page
    // is a separate entry.
    SaveLabelCaption(gMainConn, kProductCaptionPage, QStringLiteral("Label24"),
                     QStringLiteral("Shade"));
    SaveLabelCaption(gMainConn, QStringLiteral("OTHER"), QStringLiteral("Label24"),
                     QStringLiteral("Elsewhere"));
    using Row = QPair<QString, QString>;
    EXPECT_EQ(LabelCaptions(gMainConn, kProductCaptionPage),
              (QList<Row>{{"Label24", "Shade"}, {"Label25", "Size"}}));
}

TEST_F(ItemCaptionsFixture, RateCaptionsComeFromTheInstallationsParameters) {
    // Before any parameters are saved under this key the list is empty, not filled with defaults.
    EXPECT_TRUE(RateCaptions(gMainConn, QStringLiteral("R26001")).isEmpty());
    Parameters p;
    p.Rate2 = QStringLiteral("Wholesale");
    SaveParameters(gMainConn, QStringLiteral("R26001"), p);
    const QStringList captions = RateCaptions(gMainConn, QStringLiteral("R26001"));
    // Rate2 lands at index 1; index 0 shows the default that Parameters carries, since the test
    // sets only Rate2.
    ASSERT_EQ(captions.size(), 5);
    EXPECT_EQ(captions[1], "Wholesale");
    EXPECT_EQ(captions[0], "Zomato");
    EXPECT_TRUE(RateCaptions(gMainConn, QStringLiteral("X26001")).isEmpty());
}
