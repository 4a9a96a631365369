// The party of a cash, bank or journal voucher line and of a credit or debit
// note, chosen by keys every way staff choose it, is the account its stored
// rows carry; Enter on a name box that holds an account keeps it (a cash
// receipt with KUL001 typed took the first account of the list).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "party_keys.h"
#include "schema/staging_file.h"
#include "shell/note_forms_ui.h"
#include "voucher_fixture.h"
#include "voucher_screen_keys.h"

namespace {

using namespace form_keys;
using party_keys::Way;

struct VoucherPartyCase {
    const char* form;
    const char *name, *list, *code, *add;  // the controls' object names
    bool bankFirst;                        // the bank chosen before the party
    Way way;
};

void PrintTo(const VoucherPartyCase& c, std::ostream* os) {
    *os << c.form << "/" << party_keys::WayName(c.way);
}

struct VoucherPartyPick : VoucherFixture, ::testing::WithParamInterface<VoucherPartyCase> {
    void SetUp() override {
        VoucherFixture::SetUp();
        addBanksAndExpenses();
        // The first name of every list, and the account chosen.
        exec(
            "INSERT INTO Head (Acno, AcName, GName, ACType) VALUES ('ANI001', 'ANIL JOSHI', "
            "'Sundry Debtors', 'C'), ('KUL001', 'KULKARNI', 'Sundry Debtors', 'C')");
        OpenTempConnection();
        RegisterVoucherForms();
        RegisterNoteForms();
        inst.prompts.told.clear();
    }
    void TearDown() override {
        FormManager& forms = FormManager::instance();
        for (const QString& name : forms.openForms()) {
            // A voucher screen holding lines not saved asks before dropping them.
            inst.prompts.answers = {Answer::Yes, Answer::Yes};
            QPointer<QWidget> w = forms.find(name);
            forms.close(name);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete w.data();
        }
        gTempConn.close();
    }
    // The parties written: a note's ledger rows, a voucher line's working rows
    // (which the voucher's save writes into the ledger as they stand).
    static QStringList parties() {
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
                 "SELECT Acno FROM LedTbl WHERE Acno IN ('KUL001', 'ANI001') UNION SELECT Acno "
                 "FROM LedWork WHERE Acno IN ('KUL001', 'ANI001') ORDER BY 1")))
            out << r[0].toString();
        return out;
    }
};

TEST_P(VoucherPartyPick, ThePartyChosenIsThePartyStored) {
    const VoucherPartyCase c = GetParam();
    QWidget* f = FormManager::instance().open(QString::fromLatin1(c.form));
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    settle();
    const auto child = [f](const char* name) {
        return f->findChild<QWidget*>(QString::fromLatin1(name));
    };
    auto* name = qobject_cast<QLineEdit*>(child(c.name));
    auto* list = qobject_cast<QAbstractItemView*>(child(c.list));
    auto* code = qobject_cast<QLineEdit*>(child(c.code));
    QWidget* add = child(c.add);
    ASSERT_TRUE(name && list && code && add);
    if (c.bankFirst) {
        fill(child("txtBankName"), "STATE BANK");
        press(Qt::Key_Return);
    }
    ASSERT_TRUE(party_keys::Choose({name, list, code->isReadOnly() ? nullptr : code}, c.way, "KULK",
                                   "KULKARNI", "KUL001"));
    EXPECT_EQ(code->text(), "KUL001");
    EXPECT_EQ(name->text(), "KULKARNI");
    // Enter on the filled box again keeps the account.
    into(name);
    press(Qt::Key_Return);
    EXPECT_EQ(code->text(), "KUL001");
    EXPECT_EQ(name->text(), "KULKARNI");

    ASSERT_TRUE(party_keys::EnterOnTo(add, {{"txtAmount", "500"},
                                            {"txtDrAmt", "500"},
                                            {"txtCrAmt", "500"},
                                            {"txtRefno", "123456"},
                                            {"txtCreditACName", "DISCOUNT ALLOWED"}}));
    settle();
    EXPECT_EQ(parties(), QStringList{"KUL001"}) << inst.prompts.told.join(" / ").toStdString();
}

std::vector<VoucherPartyCase> EveryVoucherScreenAndWay() {
    const VoucherPartyCase screens[] = {
        {"frmCashPayment", "txtAccountName", "LVHEAD", "txtAccountCode", "cmdAdd", false, {}},
        {"frmCashReceived", "txtAccountName", "LVHEAD", "txtAccountCode", "cmdAdd", false, {}},
        {"frmBankRecive", "txtAccountName", "LVHEAD", "txtAccountcode", "CmdAdd", true, {}},
        {"frmBankPayment", "txtAccountName", "LVHEAD", "txtAccountcode", "CmdAdd", true, {}},
        {"frmjounral", "txtAccountName", "LVHEADDR", "txtAccountcode", "cmdAdd", false, {}},
        {"frmCreditnote", "txtCustomer", "ListofCustomer", "txtAcNo", "cmdYes", false, {}},
        {"frmDrCrNotes", "txtCustomer", "ListofCustomer", "txtAcNo", "cmdYes", false, {}},
    };
    std::vector<VoucherPartyCase> out;
    for (VoucherPartyCase s : screens)
        for (Way w : {Way::ListRow, Way::EnterOnPart, Way::FullName, Way::Code}) {
            // The notes show the code without taking it.
            if (w == Way::Code && QLatin1String(s.code) == QLatin1String("txtAcNo")) continue;
            s.way = w;
            out.push_back(s);
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWay, VoucherPartyPick,
                         ::testing::ValuesIn(EveryVoucherScreenAndWay()));

}  // namespace
