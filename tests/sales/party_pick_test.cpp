// The customer of a sale order, a sale return and a proforma invoice, chosen
// by keys every way staff choose it, is the customer the saved document
// carries.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/clock.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "party_keys.h"
#include "proforma_invoice_fixture.h"
#include "sales/frmPerformaInv.h"
#include "sales/frmSaleOrder.h"
#include "sales/frmSaleReturn.h"

namespace {

using namespace form_keys;
using party_keys::EnterOnTo;
using party_keys::EnterText;
using party_keys::Way;

// Decides which form the test opens, which table it reads and how the form is saved, so a new
// value needs a branch in each of those places.
enum class CustomerScreen { Order, Return, Proforma };

struct CustomerPartyCase {
    CustomerScreen screen;
    Way way;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type. A failing case is then reported by form and way instead of as raw bytes.
void PrintTo(const CustomerPartyCase& c, std::ostream* os) {
    *os << (c.screen == CustomerScreen::Order    ? "frmSaleOrder"
            : c.screen == CustomerScreen::Return ? "frmSaleReturn"
                                                 : "frmPerformaInv")
        << "/" << party_keys::WayName(c.way);
}

// Prepares a company in which KULKARNI is one of several accounts, so a form that keeps its
// default party, or takes the first of the list, saves a different code and fails.
struct CustomerPartyPick : ProformaFixture, ::testing::WithParamInterface<CustomerPartyCase> {
    ScopedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 30))};

    void SetUp() override {
        ProformaFixture::SetUp();
        // The same R1 keys the MComp row and the saved parameters below, so it has to be set
        // before SaveParameters is called.
        gInstDir = QStringLiteral("R1");
        gComputerName = QStringLiteral("TILL-1");
        gUserName = QStringLiteral("RAVI");
        gMainConn.exec(QStringLiteral(
            "INSERT INTO MComp (INSTDIR, Company, Add1) VALUES ('R1', 'RAJ STORES', 'MG ROAD')"));
        OpenTempConnection();
        Parameters p;
        p.SaleRate = QStringLiteral("SRate");
        p.FocusQty = QStringLiteral("1");
        p.Roundf = QStringLiteral("1");
        p.ChangeSaleRate = QStringLiteral("1");
        SaveParameters(gMainConn, gInstDir, p);
        // The screens' own first parties, the first name of every list, and
        // the customer chosen.
        db.exec(
            "INSERT INTO Head (Acno, AcName, CType, ACType) VALUES ('CSALE', 'COUNTER SALE', "
            "'Local', 'C'), ('CASH', 'CASH IN HAND', 'Local', ''), ('ANI001', 'ANIL JOSHI', "
            "'Local', 'C'), ('KUL001', 'KULKARNI', 'Local', 'C')");
        db.exec("INSERT INTO GND (CODE, NAME, MOBILE) VALUES ('MAIN', 'MAIN STORE', '')");
        db.exec("INSERT INTO DELIVERYSCH (SCHNAME, SCHINDEX) VALUES ('MORNING', 0)");
        // Drops whatever was told during setup, so the messages printed with a failure come from
        // the form under test.
        inst.prompts.told.clear();
    }
    void TearDown() override {
        gTempConn.close();
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    // Returns the party codes in the order the documents were written, so a new document appears
    // at the end. The table name goes straight into the SQL, so pass only the fixed names used in
    // the test.
    static QStringList parties(const char* table) {
        QStringList out;
        for (const QVariantList& r :
             gCompanyConn.rows(QStringLiteral("SELECT Acno FROM %1 ORDER BY id").arg(table)))
            out << r[0].toString();
        return out;
    }
    // The short text, the full name and the code are all handed over, and `way` decides which is
    // used. An ASSERT in a helper leaves only the helper, so the test itself carries on after a
    // failure here.
    static void choose(QLineEdit* name, QAbstractItemView* list, QLineEdit* code, Way way) {
        ASSERT_TRUE(party_keys::Choose({name, list, code}, way, "KULK", "KULKARNI", "KUL001"));
        EXPECT_EQ(code->text(), "KUL001");
        EXPECT_EQ(name->text(), "KULKARNI");
        // Enter on the filled box again keeps the customer.
        into(name);
        press(Qt::Key_Return);
        EXPECT_EQ(code->text(), "KUL001");
    }
    // The line of 2 x A001 from the code box to Add; B1 from the batch list.
    static void line(QLineEdit* code, QWidget* add, const QString& batch) {
        into(code);
        type("A001");
        press(Qt::Key_Return);
        // Enter moves from box to box, and the bound of 40 ends the walk on a form whose focus
        // never reaches Add. The check after the loop then names the box where it stuck.
        for (int i = 0; i < 40 && focus() != add; ++i) {
            if (auto* list = qobject_cast<QAbstractItemView*>(focus())) {
                // The batch list: down to the batch, then Enter.
                for (int r = 0; r < 5 && !party_keys::CurrentRowShows(list, batch); ++r)
                    press(Qt::Key_Down);
                press(Qt::Key_Return);
                settle();
                continue;
            }
            // Only the quantity and the batch get a value; every other box on the way is passed
            // with an empty text.
            EnterText(focusName() == "txtQty"    ? QStringLiteral("2")
                      : focusName() == "txtBHNo" ? batch
                                                 : QString());
            settle();
        }
        ASSERT_EQ(focus(), add) << focusName().toStdString();
        enterOnButton();
        settle();
    }
};

// Enters one line and picks the customer in the order each screen is worked: line first on the
// order and the return, customer first on the proforma. Success is judged from the table, not from
// what the form shows.
TEST_P(CustomerPartyPick, TheCustomerChosenIsTheCustomerSaved) {
    const CustomerPartyCase c = GetParam();
    const char* table = c.screen == CustomerScreen::Order    ? "SORD"
                        : c.screen == CustomerScreen::Return ? "SalR"
                                                             : "PerForma";
    const QStringList before = parties(table);
    switch (c.screen) {
        case CustomerScreen::Order: {
            frmSaleOrder f;
            // The form lives on the stack, so Qt must not delete it when it closes; that would
            // destroy it twice.
            f.setAttribute(Qt::WA_DeleteOnClose, false);
            SHOW_OR_SKIP(f);
            settle();
            line(f.txtICode, f.cmdAdd, "B1");
            choose(f.txtAcName, f.ListofCustomer, f.txtAcNo, c.way);
            fill(f.txtPONO, "WA-17");
            f.txtPOBy->setCurrentText("Phone");
            // MAIN and MORNING match the store and the delivery slot inserted in SetUp.
            f.txtBranch->setCurrentText("MAIN");
            f.txtTime->setCurrentText("MORNING");
            press(Qt::Key_F5);
            settle();
            break;
        }
        case CustomerScreen::Return: {
            frmSaleReturn f;
            f.setAttribute(Qt::WA_DeleteOnClose, false);
            SHOW_OR_SKIP(f);
            settle();
            line(f.txtICode, f.cmdAdd, "B1");
            choose(f.txtAcName, f.ListofCustomer, f.txtAcNo, c.way);
            // Here the New button is what writes the return, so it is pressed after the customer
            // is chosen.
            into(f.cmdNew);
            enterOnButton();
            settle();
            break;
        }
        case CustomerScreen::Proforma: {
            frmPerformaInv f;
            f.setAttribute(Qt::WA_DeleteOnClose, false);
            SHOW_OR_SKIP(f);
            // New is pressed twice on this form: now to begin the invoice, and again after the
            // line to have it written.
            into(f.cmdnew);
            enterOnButton();
            choose(f.txtAcName, f.ListofCustomer, f.txtAcNo, c.way);
            line(f.txtICode, f.cmdAdd, "B1");
            into(f.cmdnew);
            enterOnButton();
            settle();
            break;
        }
    }
    // Comparing the whole list proves that exactly one document was added, with this customer, and
    // that the earlier ones kept theirs.
    EXPECT_EQ(parties(table), before + QStringList{"KUL001"})
        << inst.prompts.told.join(" / ").toStdString();
}

// Three screens by three ways give nine cases.
std::vector<CustomerPartyCase> EveryCustomerScreenAndWay() {
    std::vector<CustomerPartyCase> out;
    for (CustomerScreen s :
         {CustomerScreen::Order, CustomerScreen::Return, CustomerScreen::Proforma})
        for (Way w : {Way::ListRow, Way::FullName, Way::Code}) out.push_back({s, w});
    return out;
}

// The lists of these screens open by F4 (or F2), not as a name is typed.
INSTANTIATE_TEST_SUITE_P(EveryWay, CustomerPartyPick,
                         ::testing::ValuesIn(EveryCustomerScreenAndWay()));

}  // namespace
