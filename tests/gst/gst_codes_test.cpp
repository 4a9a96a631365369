// The portal's codes: a state as "NN-State name" and where a supply takes
// place, and a unit's quantity code.
#include "gst/gst_codes.h"

#include <gtest/gtest.h>

#include "db/app_context.h"

namespace {

TEST(GstCodes, StatesAndThePlaceOfSupply) {
    const struct {
        const char* state;
        const char* gstin;
        const char* home;
        const char* place;
    } cases[] = {
        {"27-Maharashtra", "", "24-Gujarat", "27-Maharashtra"},
        {" 29-karnataka ", "", "27-Maharashtra", "29-Karnataka"},  // the list's own spelling
        {"29", "", "27-Maharashtra", "29-Karnataka"},
        {"Gujarat", "", "27-Maharashtra", "24-Gujarat"},
        {"38-Ladakh", "", "27-Maharashtra", "38-Ladakh"},
        {"39-Somewhere New", "", "27-Maharashtra", "39-Somewhere New"},  // not in the list
        // The spelling the list once had, with or without its code.
        {"36-Telengana", "", "27-Maharashtra", "36-Telangana"},
        {"telengana", "", "27-Maharashtra", "36-Telangana"},
        {"96-Foreign Country", "", "27-Maharashtra", "96-Foreign Country"},
        // The cash-sale account, an account without a state: the company's.
        {"Consumer", "", "27-Maharashtra", "27-Maharashtra"},
        {"", "", "27-Maharashtra", "27-Maharashtra"},
        {"", "  ", "", ""},
        // A registered party without a state: the state of its GSTIN.
        {"", "33AAACT1234A1Z1", "27-Maharashtra", "33-Tamil Nadu"},
        {"Consumer", "99XXXXX", "27-Maharashtra", "27-Maharashtra"},
        {"07-Delhi", "33AAACT1234A1Z1", "27-Maharashtra", "07-Delhi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(gst::GstPlaceOfSupply(c.state, c.gstin, c.home), c.place);
    }
    EXPECT_EQ(gst::GstStateOfGstin("27AAPFU0939F1ZV"), "27-Maharashtra");
    EXPECT_EQ(gst::GstStateOfGstin("AB12"), "");

    const QString saved = gCompanyVatNo;
    gCompanyVatNo = QStringLiteral("24AAACG1234B1Z9");
    EXPECT_EQ(gst::CompanyGstState(), "24-Gujarat");
    gCompanyVatNo.clear();
    EXPECT_EQ(gst::CompanyGstState(), "");
    gCompanyVatNo = saved;
}

TEST(GstCodes, UnitQuantityCodes) {
    const struct {
        const char* unit;
        const char* uqc;
    } cases[] = {
        {"PCS", "PCS-PIECES"},    {"pc", "PCS-PIECES"},
        {"NOS", "NOS-NUMBERS"},   {"Kg", "KGS-KILOGRAMS"},
        {"KGS", "KGS-KILOGRAMS"}, {"gm", "GMS-GRAMMES"},
        {"GMS", "GMS-GRAMMES"},   {"Ltr", "LTR-LITRES"},
        {"ML", "MLT-MILILITRE"},  {"MTR", "MTR-METERS"},
        {"BOX", "BOX-BOX"},       {"Doz", "DOZ-DOZENS"},
        {"PKT", "PAC-PACKS"},     {"PAC", "PAC-PACKS"},
        {"SET", "SET-SETS"},      {"BTL", "BTL-BOTTLES"},
        {"Pair", "PRS-PAIRS"},    {"Sq. Ft", "SQF-SQUARE FEET"},
        {" pcs ", "PCS-PIECES"},  {"KGS-KILOGRAMS", "KGS-KILOGRAMS"},
        {"", "OTH-OTHERS"},       {"CASE", "OTH-OTHERS"},
        {"OTH", "OTH-OTHERS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(gst::GstUqc(c.unit), c.uqc);
    }
}

}  // namespace
