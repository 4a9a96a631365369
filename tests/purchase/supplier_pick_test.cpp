// The supplier of a purchase bill, purchase order, purchase return and
// proforma purchase, chosen by keys every way staff choose it, is the
// supplier the saved document carries.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "form_keys.h"
#include "party_keys.h"
#include "purchase/frmPerformaPurchase.h"
#include "purchase/frmPurchase.h"
#include "purchase/frmPurchaseOrderEntry.h"
#include "purchase/frmpurreturn.h"
#include "purchase_fixture.h"

namespace {

using namespace form_keys;
using party_keys::Way;

// Opens one of four purchase entry screens, picks the supplier KULKARNI from the keyboard, saves a
// single document and compares the party codes in that document's table before and after.
// EverySupplierScreenAndWay pairs the screens with the ways of choosing, and each pair becomes one
// run of the test. SupplierPartyPick prepares stock, parameters and suppliers before a form is
// built. Its choose helper makes the pick and checks both boxes, while the test's switch fills in
// an item row and saves as that screen expects.
enum class SupplierScreen { Bill, Order, Return, Proforma };

struct SupplierPartyCase {
    SupplierScreen screen;
    Way way;
};

const char* ScreenName(SupplierScreen s) {
    switch (s) {
        case SupplierScreen::Bill:
            return "frmPurchase";
        case SupplierScreen::Order:
            return "frmPurchaseOrderEntry";
        case SupplierScreen::Return:
            return "frmpurreturn";
        case SupplierScreen::Proforma:
            return "frmPerformaPurchase";
    }
    // Reached just by a value outside the four enumerators, so that each path still returns a
    // valid string.
    return "";
}

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter, so a failed run names the screen and the way instead of dumping bytes.
void PrintTo(const SupplierPartyCase& c, std::ostream* os) {
    *os << ScreenName(c.screen) << "/" << party_keys::WayName(c.way);
}

using party_keys::EnterOnTo;
using party_keys::EnterText;

// TEST_P needs a Test base, which comes through PurchaseFixture, and WithParamInterface, which
// supplies GetParam().
struct SupplierPartyPick : PurchaseFixture, ::testing::WithParamInterface<SupplierPartyCase> {
    void SetUp() override {
        PurchaseFixture::SetUp();
        // Soap in stock, for the return.
        const PurchaseHeader earlier = header(QStringLiteral("P00001"));
        add(earlier, line("SOAP01", 10, 20, 30));
        save(earlier);
        params.ChangePurRate = QStringLiteral("1");
        params.ChangeSaleRate = QStringLiteral("1");
        params.FocusQty = QStringLiteral("1");
        params.PurBillFormat = QStringLiteral("PFormat1");
        SaveParameters(gMainConn, gInstDir, params);
        // The first name of every list, and the supplier chosen.
        exec(
            "INSERT INTO Head (AcNo, ACName, ACType, CType) VALUES ('ANI001', 'ANIL JOSHI', 'S', "
            "'Local'), ('KUL001', 'KULKARNI', 'S', 'Local')");
        // Messages raised by the setup are dropped, so the text attached to a failure at the end
        // of the test comes from the screen under test.
        inst.prompts.told.clear();
    }
    // Rows come back in id order, so a newly saved document is expected last. The table name is
    // pasted into the SQL and must be a fixed name from the caller.
    static QStringList parties(const char* table) {
        QStringList out;
        for (const QVariantList& r :
             gCompanyConn.rows(QStringLiteral("SELECT Acno FROM %1 ORDER BY id").arg(table)))
            out << r[0].toString();
        return out;
    }
    // Returns void because the ASSERT macros require it. A failed ASSERT leaves this function
    // alone, and the caller then goes on to its own focus check.
    static void choose(QLineEdit* name, QAbstractItemView* list, QLineEdit* code, Way way) {
        ASSERT_EQ(focus(), name);
        // ANIL JOSHI sorts ahead of KULKARNI, so a pick that merely took the first row would give
        // ANI001 and fail the code check below.
        ASSERT_TRUE(party_keys::Choose({name, list, code}, way, "KULK", "KULKARNI", "KUL001"));
        EXPECT_EQ(code->text(), "KUL001");
        EXPECT_EQ(name->text(), "KULKARNI");
    }
};

TEST_P(SupplierPartyPick, TheSupplierChosenIsTheSupplierSaved) {
    const SupplierPartyCase c = GetParam();
    const char* table = c.screen == SupplierScreen::Bill     ? "Pur"
                        : c.screen == SupplierScreen::Order  ? "PORD"
                        : c.screen == SupplierScreen::Return ? "Purr"
                                                             : "PerForma";
    // Read before the form opens, because the table may already hold rows such as the bill saved
    // in SetUp.
    const QStringList before = parties(table);
    switch (c.screen) {
        case SupplierScreen::Bill: {
            // The form lives inside the case's braces, so it is destroyed before the table is read
            // again.
            frmPurchase f;
            SHOW_OR_SKIP(f);
            into(f.cmdnew);
            enterOnButton();
            choose(f.txtAcName, f.ListofSupp, f.txtAcNo, c.way);
            ASSERT_EQ(focus(), f.txtBillno);
            ASSERT_TRUE(EnterOnTo(f.cmdAdd, {{"txtBillno", "INV-1"},
                                             {"txtICode", "RIC001"},
                                             {"txtQty", "10"},
                                             {"txtMRP", "60"},
                                             {"txtRate", "40"}}));
            altKey(&f, Qt::Key_S);
            break;
        }
        case SupplierScreen::Order: {
            frmPurchaseOrderEntry f;
            SHOW_OR_SKIP(f);
            into(f.cmdnew);
            enterOnButton();
            choose(f.txtAcName, f.ListofSupp, f.txtAcNo, c.way);
            ASSERT_EQ(focus(), f.txtBillno);
            ASSERT_TRUE(EnterOnTo(f.cmdAdd, {{"txtBillno", "REF-1"},
                                             {"txtICode", "RIC001"},
                                             {"txtQty", "10"},
                                             {"txtMRP", "60"},
                                             {"txtRate", "40"}}));
            altKey(&f, Qt::Key_S);
            break;
        }
        case SupplierScreen::Return: {
            frmpurreturn f;
            SHOW_OR_SKIP(f);
            into(f.cmdnew);
            press(Qt::Key_Return);
            EnterText();  // the date
            choose(f.txtAcName, f.ListofSupp, f.txtAcNo, c.way);
            ASSERT_EQ(focus(), f.txtRefNo);
            // The tax is set directly on the combo box, while the boxes that follow are filled by
            // keys.
            f.txtTax->setCurrentText(QStringLiteral("GST18"));
            // SOAP01 is the item SetUp billed, so there is stock to return; the other screens
            // enter RIC001.
            ASSERT_TRUE(EnterOnTo(f.cmdAdd, {{"txtRefNo", "R-1"},
                                             {"txtICode", "SOAP01"},
                                             {"txtQty", "3"},
                                             {"txtRate", "100"}}));
            // The return is saved from the same button that started it, where the other three
            // screens save with Alt+S.
            into(f.cmdnew);
            press(Qt::Key_Return);
            break;
        }
        case SupplierScreen::Proforma: {
            frmPerformaPurchase f;
            SHOW_OR_SKIP(f);
            into(f.cmdnew);
            enterOnButton();
            // The proforma keeps its supplier list in a widget called ListofCustomer, and focus
            // then moves to txtAdd, not to a bill number.
            choose(f.txtAcName, f.ListofCustomer, f.txtAcNo, c.way);
            ASSERT_EQ(focus(), f.txtAdd);
            ASSERT_TRUE(EnterOnTo(f.cmdAdd, {{"txtICode", "RIC001"},
                                             {"txtQty", "10"},
                                             {"txtBHNo", "B1"},
                                             {"txtMRP", "60"},
                                             {"txtRate", "40"},
                                             {"txtSRate", "50"}}));
            altKey(&f, Qt::Key_S);
            break;
        }
    }
    // Comparing whole lists catches a missing save, a double save and a wrong supplier alike: the
    // old codes must be unchanged and followed by exactly one KUL001.
    EXPECT_EQ(parties(table), before + QStringList{"KUL001"})
        << inst.prompts.told.join(" / ").toStdString();
}

// Four screens times four ways gives 16 pairs; leaving out the proforma with EnterOnPart makes 15.
std::vector<SupplierPartyCase> EverySupplierScreenAndWay() {
    std::vector<SupplierPartyCase> out;
    for (SupplierScreen s : {SupplierScreen::Bill, SupplierScreen::Order, SupplierScreen::Return,
                             SupplierScreen::Proforma})
        for (Way w : {Way::ListRow, Way::EnterOnPart, Way::FullName, Way::Code})
            // The proforma's list opens by F4 only, not as a name is typed.
            if (s != SupplierScreen::Proforma || w != Way::EnterOnPart) out.push_back({s, w});
    return out;
}

// The cases are generated while tests are being registered, before any SetUp runs, so the function
// may not depend on fixture state or a database.
INSTANTIATE_TEST_SUITE_P(EveryWay, SupplierPartyPick,
                         ::testing::ValuesIn(EverySupplierScreenAndWay()));

}  // namespace
