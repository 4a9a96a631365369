// The party of a bill on the standard and the alternate billing screens,
// chosen by keys every way staff choose it, is the party the saved bill
// carries; Enter on a name box that holds a party keeps it.
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include "alt_screen_keys.h"
#include "billing/frmSale1.h"
#include "billing/frmSale2.h"
#include "billing_fixture.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "party_keys.h"

using namespace form_keys;
using party_keys::Way;

namespace {

enum class BillScreenKind { Standard, Alternate };

struct BillPartyCase {
    BillScreenKind screen;
    Way way;
};

void PrintTo(const BillPartyCase& c, std::ostream* os) {
    *os << (c.screen == BillScreenKind::Standard ? "frmSale2" : "frmSale1") << "/"
        << party_keys::WayName(c.way);
}

struct BillPartyPick : BillingFixture, ::testing::WithParamInterface<BillPartyCase> {
    Db main;
    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        atTill();
        Parameters p;
        p.SaleRate = QStringLiteral("SRate");
        SaveParameters(main, gInstDir, p);
        EnsureCounterSaleAccount(db);
        tax("G5", 5);
        item("A1", "BLUE SHIRT", "G5", 100);
        batch("A1", "B1", "8901", 20, 120, 100);
        // The first name of every list, and the party chosen.
        db.exec(
            "INSERT INTO Head (Acno, AcName, GName, ACType) VALUES ('ANI001', 'ANIL JOSHI', "
            "'Sundry Debtors', 'C'), ('KUL001', 'KULKARNI', 'Sundry Debtors', 'C')");
    }
    void TearDown() override {
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    QStringList savedParties() {
        QStringList out;
        for (const QVariantList& r : db.rows("SELECT Acno, Acname FROM Sale"))
            out << r[0].toString() + "|" + r[1].toString();
        return out;
    }
};

// A line by keys on the standard screen, from the item code to Add.
void StandardLine(frmSale2& f) {
    into(f.txtICode);
    type("A1");
    ASSERT_TRUE(enterUntil(f.cmdAdd, {{"txtQty", "1"}}));
    press(Qt::Key_Return);
    settle();
}

TEST_P(BillPartyPick, ThePartyChosenIsThePartySaved) {
    const BillPartyCase c = GetParam();
    if (c.screen == BillScreenKind::Standard) {
        frmSale2 f;
        SHOW_OR_SKIP(f);
        ASSERT_EQ(f.txtAcNo->text(), "CSALE");
        ASSERT_TRUE(party_keys::Choose({f.txtAcName, f.ListofCustomer, f.txtAcNo}, c.way, "KULK",
                                       "KULKARNI", "KUL001"));
        EXPECT_EQ(f.txtAcNo->text(), "KUL001");
        EXPECT_EQ(f.txtAcName->text(), "KULKARNI");
        EXPECT_EQ(focus(), f.txtICode);
        // Enter on the filled box again keeps the party, whatever the list holds.
        into(f.txtAcName);
        press(Qt::Key_Return);
        EXPECT_EQ(f.txtAcNo->text(), "KUL001");
        StandardLine(f);
        press(Qt::Key_S, Qt::ControlModifier);
        settle();
    } else {
        frmSale1 f;
        SHOW_OR_SKIP(f);
        settle();
        KeyAltLine(f, "A1", "1");
        press(Qt::Key_F5);  // the tender panel, with the account boxes
        settle();
        ASSERT_TRUE(f.Frame9->isVisible());
        ASSERT_TRUE(party_keys::Choose({f.txtAcName, f.ListofCustomer, f.txtAcNo}, c.way, "KULK",
                                       "KULKARNI", "KUL001"));
        EXPECT_EQ(f.txtAcNo->text(), "KUL001");
        EXPECT_EQ(f.txtAcName->text(), "KULKARNI");
        into(f.txtAcName);
        press(Qt::Key_Return);
        EXPECT_EQ(f.txtAcNo->text(), "KUL001");
        into(f.cmdnew);
        press(Qt::Key_F5);
        settle();
    }
    EXPECT_EQ(savedParties(), QStringList{"KUL001|KULKARNI"})
        << inst.prompts.told.join(" / ").toStdString();
}

// The alternate screen's list is filled by F4 (or F2), not by typing.
INSTANTIATE_TEST_SUITE_P(EveryWay, BillPartyPick,
                         ::testing::Values(BillPartyCase{BillScreenKind::Standard, Way::ListRow},
                                           BillPartyCase{BillScreenKind::Standard,
                                                         Way::EnterOnPart},
                                           BillPartyCase{BillScreenKind::Standard, Way::FullName},
                                           BillPartyCase{BillScreenKind::Standard, Way::Code},
                                           BillPartyCase{BillScreenKind::Alternate, Way::ListRow},
                                           BillPartyCase{BillScreenKind::Alternate, Way::FullName},
                                           BillPartyCase{BillScreenKind::Alternate, Way::Code}));

// A partial name no row was taken for, and a code of no account, name no
// party: the bill is refused at the name, never saved under another party.
TEST_F(BillPartyPick, NoPartyChosenIsRefused) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    StandardLine(f);
    fill(f.txtAcName, "KULK");
    press(Qt::Key_Escape);  // the list hidden, no row taken
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtAcNo->text(), "");
    press(Qt::Key_S, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(inst.prompts.told.isEmpty())
        << "saved: " << savedParties().join(' ').toStdString();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Customer !!");
    EXPECT_EQ(focus(), f.txtAcName);

    fill(f.txtAcNo, "KULK");
    into(f.txtAcName);
    EXPECT_EQ(f.txtAcName->text(), "") << "no name passes for a code of no account";
    press(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Customer !!");
    EXPECT_EQ(savedParties(), QStringList());
}

}  // namespace
