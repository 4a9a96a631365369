// A shop's first month by keys, as a new user would run it: a company with a
// GSTIN of Maharashtra, its parties, items and documents typed into the
// screens, and every report read back against figures worked out here by
// hand from what was typed.
#include <array>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "accounts/cash_voucher_screen_ui.h"
#include "accounts/journal_voucher_screen_ui.h"
#include "accounts/note_screen_ui.h"
#include "accounts/bill_by_bill_frame_ui.h"
#include "accounts/balance_sheet.h"
#include "accounts/day_book.h"
#include "accounts/final_accounts.h"
#include "accounts/ledger_figures.h"
#include "accounts/outstanding.h"
#include "accounts/profit_loss.h"
#include "accounts/trial_balance.h"
#include "billing/frmSale2.h"
#include "gst/gst_hsn_lists.h"
#include "gst/gstr1_layout.h"
#include "gst/gstr1_workbook.h"
#include "gst/gstr3b.h"
#include "reports/date_wise_sale.h"
#include "reports/item_wise_stock.h"
#include "reports/report_reader.h"
#include "reports/stock_in_hand.h"
#include "common/clock.h"
#include "common/nulls.h"
#include "first_run_support.h"
#include "ledger_rows.h"
#include "masters/frmAccount.h"
#include "masters/frmCategories.h"
#include "masters/frmProduct.h"
#include "masters/frmTexMaster.h"
#include "purchase/frmPurchase.h"
#include "purchase/frmpurreturn.h"
#include "sales/frmSaleReturn.h"
#include "ui/entry_boxes_ui.h"

// Texts in the failure messages as they read.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace form_keys;

// Paise of a stored figure, so that sums compare exactly.
qint64 PaiseOf(const QVariant& v) { return qRound64(NullVal(v) * 100); }

// Lists and maps as lines, so that a failure shows them as they read.
std::string Lines(const QStringList& l) { return l.join('\n').toStdString(); }
std::string Lines(const QMap<QString, QString>& m) {
    QStringList out;
    for (auto i = m.cbegin(); i != m.cend(); ++i) out << i.key() + " = " + i.value();
    return Lines(out);
}

// A figure as the reports are compared here: two places.
QString Fig(double v) { return QString::number(v, 'f', 2); }

// A grid's rows, cells joined by '|', for the failure messages.
QString GridText(const ReportGrid& g) {
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.colCount(); ++c) cells << g.text(r, c).trimmed();
        out << cells.join('|');
    }
    return out.join('\n');
}

// The rows of a grid whose column key holds text, by that text: the cells
// of the given columns as figures of two places.
QMap<QString, QString> GridFigures(const ReportGrid& g, int key, const QList<int>& columns,
                                   int firstRow = 1) {
    QMap<QString, QString> out;
    for (int r = firstRow; r < g.rowCount(); ++r) {
        const QString k = g.text(r, key).trimmed();
        if (k.isEmpty()) continue;
        QStringList cells;
        for (int c : columns) cells << Fig(g.value(r, c).value_or(0));
        out.insert(k, cells.join('|'));
    }
    return out;
}

// The data rows of a GSTR-1 sheet: the titled columns' cells joined by '|',
// numbers of two places.
QStringList Gstr1Rows(const gst::Gstr1Workbook& book, const char* name,
                      const QStringList& titles) {
    const TypedSheet* s = book.sheet(QLatin1String(name));
    if (!s || s->rows.size() < gst::kGstr1TitleRow) return {QStringLiteral("no sheet")};
    const QList<SheetCell>& head = s->rows[gst::kGstr1TitleRow - 1];
    QList<int> columns;
    for (const QString& t : titles) {
        int at = -1;
        for (int c = 0; c < head.size(); ++c)
            if (head[c].text == t) at = c;
        columns << at;
    }
    QStringList out;
    for (qsizetype r = gst::kGstr1TitleRow; r < s->rows.size(); ++r) {
        QStringList cells;
        for (int c : columns) {
            const SheetCell cell = c >= 0 ? s->rows[r].value(c) : SheetCell{};
            cells << (cell.kind == SheetCell::Kind::Number ? Fig(cell.number) : cell.text);
        }
        out << cells.join('|');
    }
    out.sort();
    return out;
}

struct Item {
    const char* code;
    const char* name;
    const char* category;
    int gst;  // per cent
    const char* hsn;
    int cost, sale;
    const char* batch;
};
// Two categories, each rate of GST the shop sells at.
const Item kItems[] = {
    {"SH01", "COTTON SHIRT", "SHIRTS", 5, "6205", 400, 500, "C1"},
    {"SH02", "LINEN SHIRT", "SHIRTS", 12, "6206", 1000, 1250, "L1"},
    {"SH03", "KIDS SHIRT", "SHIRTS", 5, "6209", 200, 250, "K1"},
    {"BG01", "SCHOOL BAG", "BAGS", 18, "4202", 600, 800, "S1"},
    {"BG02", "TRAVEL BAG", "BAGS", 18, "4203", 1500, 2000, "T1"},
    {"BG03", "LAPTOP BAG", "BAGS", 12, "4205", 900, 1200, "P1"},
};

struct FirstMonth : first_run::FirstRunFixture {
    ScopedClock clock{QDateTime(QDate(2024, 4, 1), QTime(10, 0))};

    template <typename Form>
    Form* opened(const char* name) {
        auto* f = qobject_cast<Form*>(FormManager::instance().open(QLatin1String(name)));
        if (f) {
            first_run::activate(f);
            settle();
        }
        return f;
    }
    void closeForm(const char* name) {
        FormManager::instance().close(QLatin1String(name));
        waitUntil([&] { return FormManager::instance().find(QLatin1String(name)) == nullptr; });
    }
    static void on(int day) { SetClock(QDateTime(QDate(2024, 4, day), QTime(11, 0))); }
    QString told() const {
        return (inst.prompts.told + inst.prompts.asked).join('|');
    }
    static QString acno(const char* name) {
        return gCompanyConn
            .scalar(QStringLiteral("SELECT Acno FROM Head WHERE AcName = ?"),
                    {QLatin1String(name)})
            .toString();
    }
    static qint64 paise(const QString& sql, const QVariantList& v = {}) {
        return PaiseOf(gCompanyConn.scalar(sql, v));
    }

    // The company typed into the creation form, with its GSTIN; the first
    // user made and logged in.
    void createCompany() {
        FormManager& forms = FormManager::instance();
        inst.prompts.answers = {Answer::Yes};
        const FirstWindow first = RunStartup(inst.folder());
        ASSERT_EQ(first, FirstWindow::ComputerForm);
        auto* computer = qobject_cast<frmGetComputerSR*>(ShowFirstWindow(first));
        ASSERT_NE(computer, nullptr);
        first_run::activate(computer);
        first_run::pressButton(computer, "Command1");
        first_run::typeInBox(computer, "txtSr", "a");
        altKey(computer, Qt::Key_A);
        auto* company = qobject_cast<frmCompanyCreation*>(forms.find("frmCompanyCreation"));
        ASSERT_NE(company, nullptr);
        first_run::activate(company);
        first_run::typeInBox(company, "RegName", "S DESAI");
        first_run::typeInBox(company, "acompany", "shree textiles");
        first_run::typeInBox(company, "acity", "PUNE");
        first_run::typeInBox(company, "acountry", "INDIA");
        first_run::typeInBox(company, "avat", "27AAACS1234A1Z2");
        company->txtOrg->setFocus();
        QTest::keyClick(company->txtOrg, Qt::Key_Down);
        inst.prompts.told.clear();
        inst.prompts.answers = {Answer::Yes};
        first_run::pressButton(company, "Command2");
        ASSERT_EQ(inst.prompts.told, QStringList());
        frmLoging* login = nullptr;
        ASSERT_NO_FATAL_FAILURE(openLogin(login));
        ASSERT_NO_FATAL_FAILURE(
            createUserFromLogin(login, QStringLiteral("desai"), QStringLiteral("Secret1")));
        ASSERT_NO_FATAL_FAILURE(logIn(login, QStringLiteral("Secret1")));
        ASSERT_NE(mainWindow(), nullptr);
        mainWindow()->resize(1366, 768);
        inst.prompts.told.clear();
        inst.prompts.asked.clear();
    }

    // A party typed into the account screen: its group, name, the state
    // moved from the company's own by ups (0: at home), cash or credit.
    void party(frmAccount* f, const char* group, const char* name, int statesUp, bool credit) {
        into(f->cmdNew);
        press(Qt::Key_Space);
        ASSERT_EQ(focus(), f->txtGroup);
        type(QLatin1String(group));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f->txtName);
        type(QLatin1String(name));
        press(Qt::Key_Return);
        into(f->txtCategory);
        for (int i = 0; i < statesUp; ++i) press(Qt::Key_Up);
        into(credit ? f->OpCredit : f->OpCash);
        press(Qt::Key_Space);
        into(f->cmdAdd);
        press(Qt::Key_Space);
        ASSERT_EQ(told().toStdString(), "");
    }

    void category(frmCategories* f, const char* name) {
        into(f->txtCategoryName);
        type(QLatin1String(name));
        into(f->cmdAdd);
        enterOnButton();
        ASSERT_TRUE(enterUntil(f->cmdAdd, {})) << focusName().toStdString();
        enterOnButton();
        ASSERT_EQ(inst.prompts.told.value(0), "New category has been added.");
        inst.prompts.told.clear();
    }

    void item(frmProduct* f, const Item& i) {
        into(f->cmdNew);
        enterOnButton();
        ASSERT_EQ(focus(), f->txtName);
        type(QLatin1String(i.name));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f->txtCode);
        type(QLatin1String(i.code));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f->txtCategry) << focusName().toStdString();
        type(QLatin1String(i.category));
        press(Qt::Key_Return);
        const QString rate = QString::number(i.gst) + QLatin1Char('%');
        ASSERT_TRUE(
            enterUntil(f->txtSRate, {{"txtStax", "S" + rate}, {"txtPTax", "P" + rate}}))
            << focusName().toStdString();
        type(QString::number(i.sale));
        into(f->txtHSNCode);
        type(QLatin1String(i.hsn));
        into(f->cmdSave);
        enterOnButton();
        ASSERT_EQ(told().toStdString(), "");
    }

    // A credit purchase of lines (item, quantity) at the item's cost, each
    // into the item's batch.
    void purchase(frmPurchase* f, const char* supplier, const char* bill,
                  const QList<std::pair<int, int>>& lines) {
        into(f->cmdnew);
        enterOnButton();
        ASSERT_EQ(focus(), f->txtAcName);
        type(QLatin1String(supplier));
        press(Qt::Key_Return);
        ASSERT_EQ(f->txtAcName->text(), QLatin1String(supplier));
        ASSERT_EQ(focusName(), "txtBillno");
        type(QLatin1String(bill));
        into(f->OptionCredit);
        press(Qt::Key_Space);
        ASSERT_TRUE(f->OptionCredit->isChecked());
        for (const auto& [index, qty] : lines) {
            const Item& i = kItems[index];
            into(f->txtICode);
            type(QLatin1String(i.code));
            press(Qt::Key_Return);
            ASSERT_TRUE(enterUntil(f->cmdAdd, {{"txtQty", QString::number(qty)},
                                               {"txtBHNo", QLatin1String(i.batch)},
                                               {"txtMRP", QString::number(i.sale)},
                                               {"txtSRate", QString::number(i.sale)},
                                               {"txtRate", QString::number(i.cost)}}))
                << focusName().toStdString() << told().toStdString();
            enterOnButton();
        }
        ASSERT_EQ(f->LV1->topLevelItemCount(), lines.size());
        const QString before = f->lastSavedPurchaseNo();
        into(f->cmdnew);
        enterOnButton();
        ASSERT_NE(f->lastSavedPurchaseNo(), before) << told().toStdString();
    }

    // One line on the sale screen: the item's only batch, the quantity and
    // a discount per cent.
    void saleLine(frmSale2* f, const Item& i, int qty, int discount = 0) {
        into(f->txtICode);
        type(QLatin1String(i.code));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f->txtIName) << told().toStdString();
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f->txtQty) << focusName().toStdString();
        ASSERT_EQ(f->txtBHNo->currentText(), QLatin1String(i.batch));
        type(QString::number(qty));
        press(Qt::Key_Return);  // free
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f->txtDisc);
        if (discount) type(QString::number(discount));
        press(Qt::Key_Return);  // remark
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f->cmdAdd) << focusName().toStdString();
        press(Qt::Key_Return);
        settle();
    }
    // The account picked from a voucher's look-up by the start of its name.
    static void pickAccount(QLineEdit* box, QTreeWidget* list, const QString& typed) {
        into(box);
        type(typed);
        ASSERT_TRUE(list->isVisible()) << typed.toStdString();
        press(Qt::Key_Down);
        ASSERT_EQ(focus(), list);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), box);
        press(Qt::Key_Return);
    }
    // A cash voucher line: the party, the amount, on account or against
    // the party's first pending bill, Add, then Save.
    void cashVoucher(const char* form, const QString& party, const QString& amount,
                     bool billByBill) {
        auto* f = opened<CashVoucherScreen>(form);
        ASSERT_TRUE(f);
        ASSERT_EQ(focus(), f->aVdate);
        press(Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(pickAccount(f->txtAccountName, f->LVHEAD, party));
        ASSERT_EQ(focus(), f->txtAmount);
        type(amount);
        press(Qt::Key_Return);
        ASSERT_TRUE(f->F3->isVisible());
        ASSERT_EQ(focus(), f->F3->txtRefby);
        if (billByBill) {
            BillByBillFrame& b = *f->F3;
            press(Qt::Key_Down);
            ASSERT_TRUE(b.Frame3->isVisible()) << b.txtRefby->currentText().toStdString();
            press(Qt::Key_Return);
            ASSERT_EQ(focus(), b.txtBillno) << focusName().toStdString();
            press(Qt::Key_Return);
            ASSERT_TRUE(b.LV2->isVisible());
            press(Qt::Key_Down);
            ASSERT_EQ(focus(), b.LV2);
            press(Qt::Key_Return);
            ASSERT_EQ(focus(), b.txtBillno);
            press(Qt::Key_Return);
            ASSERT_EQ(focus(), b.txtRecAmt);
            press(Qt::Key_Return);
            ASSERT_EQ(focus(), b.Command1);
            press(Qt::Key_Return);
            for (int i = 0; i < 15 && focus() != f->txtNarr; ++i) press(Qt::Key_Tab);
        } else {
            press(Qt::Key_Return);
        }
        ASSERT_EQ(focus(), f->txtNarr);
        type(QStringLiteral("FIRST MONTH"));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f->cmdAdd);
        press(Qt::Key_Return);
        into(f->cmdSave);
        press(Qt::Key_Return);
        ASSERT_EQ(told().toStdString(), "");
        closeForm(form);
    }
    // F5 shows the totals and the tender, F5 again saves: the bill's number.
    QString saveSale(frmSale2* f) {
        const auto bills = [] {
            return gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt();
        };
        const int before = bills();
        for (int i = 0; i < 3 && bills() == before; ++i) {
            into(f->txtICode);
            press(Qt::Key_F5);
        }
        if (bills() == before) return QString();
        return gCompanyConn.scalar(QStringLiteral("SELECT MAX(Billno) FROM Sale")).toString();
    }
};

}  // namespace

TEST_F(FirstMonth, EveryReportAgreesWithTheMonthTypedByKeys) {
    ASSERT_NO_FATAL_FAILURE(createCompany());

    // The tax master: the standard GST codes are there, sale and purchase.
    auto* taxes = opened<frmTexMaster>("frmTexMaster");
    ASSERT_TRUE(taxes);
    for (const char* code :
         {"S0%", "S5%", "S12%", "S18%", "S28%", "P0%", "P5%", "P12%", "P18%", "P28%"})
        EXPECT_EQ(taxes->lv1->findItems(QLatin1String(code), Qt::MatchExactly).size(), 1)
            << code;
    for (const auto& [code, rate] :
         {std::pair{"S5%", 5}, {"S12%", 12}, {"S18%", 18}, {"S28%", 28}, {"P18%", 18}})
        EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT taxRate FROM Tax WHERE TaxCode = ?"),
                                      {QLatin1String(code)})
                      .toDouble(),
                  rate);
    closeForm("frmTexMaster");

    // Parties: a local and a Gujarat supplier, a credit and a cash customer.
    auto* accounts = opened<frmAccount>("frmAccount");
    ASSERT_TRUE(accounts);
    ASSERT_NO_FATAL_FAILURE(party(accounts, "Sundry Creditors", "kamal traders", 0, true));
    ASSERT_NO_FATAL_FAILURE(party(accounts, "Sundry Creditors", "surat fabrics", 3, true));
    ASSERT_NO_FATAL_FAILURE(party(accounts, "Sundry Debtors", "raj stores", 0, true));
    ASSERT_NO_FATAL_FAILURE(party(accounts, "Sundry Debtors", "mehta and sons", 0, false));
    closeForm("frmAccount");
    EXPECT_EQ(gCompanyConn
                  .rows(QStringLiteral("SELECT Fax, CType FROM Head WHERE AcName = ?"),
                        {QStringLiteral("SURAT FABRICS")})
                  .value(0),
              (QVariantList{"24-Gujarat", "Out of State"}));
    EXPECT_EQ(gCompanyConn
                  .rows(QStringLiteral("SELECT Fax, CType FROM Head WHERE AcName = ?"),
                        {QStringLiteral("RAJ STORES")})
                  .value(0),
              (QVariantList{"27-Maharashtra", "Local"}));

    // Items in two categories.
    auto* categories = opened<frmCategories>("frmCategories");
    ASSERT_TRUE(categories);
    ASSERT_NO_FATAL_FAILURE(category(categories, "shirts"));
    ASSERT_NO_FATAL_FAILURE(category(categories, "bags"));
    closeForm("frmCategories");
    auto* products = opened<frmProduct>("frmProduct");
    ASSERT_TRUE(products);
    for (const Item& i : kItems) ASSERT_NO_FATAL_FAILURE(item(products, i)) << i.code;
    closeForm("frmProduct");
    for (const Item& i : kItems) {
        SCOPED_TRACE(i.code);
        const QVariantList r =
            gCompanyConn
                .rows(QStringLiteral("SELECT IGroup, Stax, PTax, HSNCODE, SRate FROM Product "
                                     "WHERE ICode = ?"),
                      {QLatin1String(i.code)})
                .value(0);
        ASSERT_EQ(r.size(), 5);
        EXPECT_EQ(QStringList({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()}),
                  QStringList({i.category, QStringLiteral("S%1%").arg(i.gst),
                               QStringLiteral("P%1%").arg(i.gst), i.hsn}));
        EXPECT_EQ(PaiseOf(r[4]), i.sale * 100);
    }

    // Two credit purchases: the shirts from Pune, the bags from Gujarat.
    on(2);
    auto* purchases = opened<frmPurchase>("frmPurchase");
    ASSERT_TRUE(purchases);
    ASSERT_NO_FATAL_FAILURE(purchase(purchases, "KAMAL TRADERS", "KT-101", {{0, 20}, {1, 10}, {2, 30}}));
    const QString localPurchase = purchases->lastSavedPurchaseNo();
    closeForm("frmPurchase");
    on(3);
    purchases = opened<frmPurchase>("frmPurchase");
    ASSERT_TRUE(purchases);
    ASSERT_NO_FATAL_FAILURE(purchase(purchases, "SURAT FABRICS", "SF-7", {{3, 10}, {4, 5}, {5, 8}}));
    const QString outPurchase = purchases->lastSavedPurchaseNo();
    closeForm("frmPurchase");
    // 8000 at 5 %, 10000 at 12 %, 6000 at 5 %: 24000 and 400 + 1200 + 300 of
    // input tax, halved; 6000 and 7500 at 18 %, 7200 at 12 %: 20700 and
    // 1080 + 1350 + 864 of IGST.
    EXPECT_EQ(LedgerRows(localPurchase, QStringLiteral("P")),
              QStringList({"GSTP D 950.00", "GSTP D 950.00", acno("KAMAL TRADERS") + " C 25900.00",
                           "PUR D 24000.00"}));
    EXPECT_EQ(LedgerRows(outPurchase, QStringLiteral("P")),
              QStringList({"GSTP D 3294.00", acno("SURAT FABRICS") + " C 23994.00",
                           "PUR D 20700.00"}));

    // Six bills: cash, card, credit to Raj Stores, a line at 10 % off, cash
    // again, and one taking back a shirt of the first bill.
    // The screen is opened each day, as the shop starts the program.
    frmSale2* sale = nullptr;
    const auto saleOn = [&](int day) {
        if (sale) closeForm("frmSale2");
        on(day);
        sale = opened<frmSale2>("frmSale2");
        return sale != nullptr;
    };
    QStringList bills;
    ASSERT_TRUE(saleOn(5));
    ASSERT_NO_FATAL_FAILURE(saleLine(sale, kItems[0], 2));
    bills << saveSale(sale);
    ASSERT_TRUE(saleOn(6));
    ASSERT_NO_FATAL_FAILURE(saleLine(sale, kItems[3], 1));
    into(sale->OpCreditCard);
    press(Qt::Key_Space);
    EXPECT_EQ(sale->txtCardAmt->text().toDouble(), 944);
    bills << saveSale(sale);
    ASSERT_TRUE(saleOn(8));
    ASSERT_NO_FATAL_FAILURE(saleLine(sale, kItems[1], 2));
    ASSERT_NO_FATAL_FAILURE(saleLine(sale, kItems[4], 1));
    into(sale->OpCredit);
    press(Qt::Key_Space);
    fill(sale->txtAcName, QStringLiteral("RAJ STORES"));
    press(Qt::Key_Return);
    EXPECT_EQ(sale->txtAcNo->text(), acno("RAJ STORES"));
    // The credit party takes the tender to credit.
    EXPECT_EQ(sale->txtCreditAmt->text().toDouble(), 5160);
    EXPECT_EQ(sale->txtCashAmt->text().toDouble(), 0);
    bills << saveSale(sale);
    ASSERT_TRUE(saleOn(10));
    ASSERT_NO_FATAL_FAILURE(saleLine(sale, kItems[0], 3, 10));
    ASSERT_NO_FATAL_FAILURE(saleLine(sale, kItems[2], 1));
    bills << saveSale(sale);
    ASSERT_TRUE(saleOn(12));
    ASSERT_NO_FATAL_FAILURE(saleLine(sale, kItems[5], 2));
    bills << saveSale(sale);
    ASSERT_TRUE(saleOn(14));
    into(sale->ChkReturn);
    press(Qt::Key_Space);
    ASSERT_TRUE(sale->ChkReturn->isChecked());
    ASSERT_NO_FATAL_FAILURE(saleLine(sale, kItems[0], 1));
    into(sale->ChkReturn);
    press(Qt::Key_Space);
    ASSERT_FALSE(sale->ChkReturn->isChecked());
    ASSERT_NO_FATAL_FAILURE(saleLine(sale, kItems[2], 4));
    bills << saveSale(sale);
    // A school bag brought back for cash, on the return screen, the day
    // after the bill with a return line.
    closeForm("frmSale2");
    sale = nullptr;
    on(15);
    auto* back = opened<frmSaleReturn>("frmSaleReturn");
    ASSERT_TRUE(back);
    into(back->txtICode);
    type(QStringLiteral("BG01"));
    for (int i = 0; i < 4 && focus() != back->txtQty; ++i) press(Qt::Key_Return);
    ASSERT_EQ(focus(), back->txtQty) << focusName().toStdString();
    type(QStringLiteral("1"));
    ASSERT_TRUE(enterUntil(back->cmdAdd)) << focusName().toStdString();
    enterOnButton();
    EXPECT_EQ(back->txtBamt->text(), "944");
    into(back->cmdNew);
    enterOnButton();
    ASSERT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM SalR")).toInt(), 1)
        << told().toStdString();
    const QString saleReturn =
        gCompanyConn.scalar(QStringLiteral("SELECT Billno FROM SalR")).toString();
    closeForm("frmSaleReturn");
    // The screen's own number series.
    EXPECT_EQ(saleReturn, "A0000001");

    inst.prompts.told.clear();
    // The workstation's series "A".
    ASSERT_EQ(bills.join(' ').toStdString(),
              "A000000001 A000000002 A000000003 A000000004 A000000005 A000000006");
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT Acno FROM Sale WHERE Billno = ?"),
                                  {bills[2]})
                  .toString(),
              acno("RAJ STORES"));
    EXPECT_EQ(paise(QStringLiteral("SELECT CREDTAMT FROM Sale WHERE Billno = ?"), {bills[2]}),
              516000);
    // The bill kept its return line.
    EXPECT_EQ(gCompanyConn
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND "
                                         "Rec_Type = 'L'"),
                          {bills[5]})
                  .toInt(),
              1);

    // Two linen shirts sent back to Kamal Traders against its bill.
    on(20);
    auto* pr = opened<frmpurreturn>("frmpurreturn");
    ASSERT_TRUE(pr);
    into(pr->cmdnew);
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "aVdate");
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "txtAcName");
    type(QStringLiteral("KAMAL TRADERS"));
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "txtRefNo");
    type(QStringLiteral("KT-101"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);  // ref. date
    press(Qt::Key_Return);  // bill discount
    ASSERT_EQ(focusName(), "optCredit");
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "txtICode");
    type(QStringLiteral("SH02"));
    press(Qt::Key_Return);
    if (focus() == pr->LVBatch) press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "txtQty");
    type(QStringLiteral("2"));
    ASSERT_TRUE(enterUntil(pr->cmdAdd, {{"txtRate", "1000"}})) << focusName().toStdString();
    enterOnButton();
    EXPECT_EQ(pr->txtBamt->text(), "2,240.00");
    into(pr->cmdnew);
    press(Qt::Key_Return);
    const QString purReturn = pr->lastSavedReturnNo();
    ASSERT_FALSE(purReturn.isEmpty()) << told().toStdString();
    closeForm("frmpurreturn");

    // Raj Stores pays 3000 against its bill; Kamal Traders is paid 5000.
    on(22);
    ASSERT_NO_FATAL_FAILURE(cashVoucher("frmCashReceived", "RAJ", "3000", true));
    on(25);
    ASSERT_NO_FATAL_FAILURE(cashVoucher("frmCashPayment", "KAMAL", "5000", false));

    // A journal: Kamal Traders allows a discount of 100.
    on(28);
    auto* journal = opened<frmjounral>("frmjounral");
    ASSERT_TRUE(journal);
    ASSERT_EQ(focus(), journal->aVdate);
    press(Qt::Key_Return);
    for (const auto& [account, amount] :
         {std::pair{"KAMAL", "100"}, std::pair{"DISCOUNT ON PURCHASE", ""}}) {
        ASSERT_NO_FATAL_FAILURE(pickAccount(journal->txtAccountName, journal->LVHEADDR,
                                            QLatin1String(account)));
        ASSERT_EQ(focus(), journal->txtMode);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), journal->txtAmount);
        type(QLatin1String(amount));
        press(Qt::Key_Return);
        if (journal->F3->isVisible()) press(Qt::Key_Return);
        ASSERT_EQ(focus(), journal->txtnarr);
        type(QStringLiteral("DISCOUNT ALLOWED BY SUPPLIER"));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), journal->cmdAdd);
        press(Qt::Key_Return);
    }
    EXPECT_EQ(journal->txtDR->text(), "100.00");
    EXPECT_EQ(journal->txtCr->text(), "100.00");
    into(journal->cmdSave);
    press(Qt::Key_Return);
    ASSERT_EQ(told().toStdString(), "");
    closeForm("frmjounral");

    // A credit note of 200 to Raj Stores, taken off its sales.
    on(29);
    auto* note = opened<NoteScreen>("frmCreditnote");
    ASSERT_TRUE(note);
    fill(note->txtCustomer, QStringLiteral("RAJ STORES"));
    ASSERT_TRUE(note->ListofCustomer->isVisible());
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), note->txtAmount);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("200"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), note->txtNarration);
    type(QStringLiteral("RATE DIFF"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), note->txtRemark);
    type(QStringLiteral("ON BILL 3"));
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "txtCreditACName");
    type(QStringLiteral("SALE ACCOUNT"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), note->cmdYes);
    enterOnButton();
    ASSERT_EQ(told().toStdString(), "");
    const QString creditNote = gCompanyConn
                                   .scalar(QStringLiteral("SELECT MAX(Billno) FROM LedTbl WHERE "
                                                          "Vtype = 'Jounral' AND Sts = 'C'"))
                                   .toString();
    EXPECT_FALSE(creditNote.isEmpty());
    closeForm("frmCreditnote");

    // The reports of April, as their screens load them.
    const QDate from(2024, 4, 1), upto(2024, 4, 30);
    const QString raj = acno("RAJ STORES"), kamal = acno("KAMAL TRADERS"),
                  surat = acno("SURAT FABRICS");
    DirectReportRead read(gCompanyConn);

    // Day book of the cash book: every cash bill, the return paid out, the
    // receipt and the payment, each naming its account.
    {
        const acc::DayBookDays book = acc::DayBook(read, QStringLiteral("CASH"), from, upto);
        QStringList days;
        for (const acc::DayBookDay& d : book.days) {
            days << d.day.toString(QStringLiteral("dd")) + ' ' + Fig(d.receipts) + ' ' +
                        Fig(d.payments) + ' ' + Fig(d.receipts - d.payments) + ' ' +
                        Fig(d.closing());
            for (const acc::DayBookEntry& e : d.entries)
                EXPECT_FALSE(e.sacName.trimmed().isEmpty()) << d.day.toString().toStdString();
        }
        // 2 x 500 + 5 %; 1350 + 250 + 80; 2400 + 12 %; the bag's 944 back;
        // 1000 - 500 + 25; 3000 in; 5000 out. Each once: receipts, payments,
        // the day's net, the closing.
        EXPECT_EQ(Lines(days), Lines({"05 1050.00 0.00 1050.00 1050.00",
                                      "10 1680.00 0.00 1680.00 2730.00",
                                      "12 2688.00 0.00 2688.00 5418.00",
                                      "14 525.00 0.00 525.00 5943.00",
                                      "15 0.00 944.00 -944.00 4999.00",
                                      "22 3000.00 0.00 3000.00 7999.00",
                                      "25 0.00 5000.00 -5000.00 2999.00"}));
    }

    // Day book of the bank: the card bill once, received into the bank.
    {
        const acc::DayBookDays book = acc::DayBook(read, QStringLiteral("BANK"), from, upto);
        QStringList days;
        for (const acc::DayBookDay& d : book.days)
            days << d.day.toString(QStringLiteral("dd")) + ' ' + QString::number(d.entries.size()) +
                        ' ' + Fig(d.receipts) + ' ' + Fig(d.payments) + ' ' + Fig(d.closing());
        EXPECT_EQ(Lines(days), Lines({"06 1 944.00 0.00 944.00"}));
    }

    // The bill's return line (a shirt of 500 at 5 %) comes off sales with its
    // taxable value and off output tax with its 25, in the books and in the
    // returns alike.
    const double returnLine = 500;
    const double outputTax = 1247 - 144;  // the bills', the bag's back

    // Trial balance: debits equal credits, each account as worked out.
    {
        const acc::TrialFigures t = acc::ReadTrialFigures(read, acc::TrialKind::AllGroups, upto);
        const acc::TrialSummary sum = acc::SummarizeTrial(t);
        EXPECT_EQ(Fig(sum.drTotal), Fig(sum.crTotal));
        QMap<QString, QString> balance;
        for (const acc::AccountFigure& a : t.accounts)
            if (!acc::IsNilBalance(a.balance())) balance.insert(a.acno.trimmed(), Fig(a.balance()));
        const QMap<QString, QString> expected{
            {"CASH", "2999.00"},
            {"BANK", "944.00"},
            {raj, "1960.00"},          // 5160 - 3000 - 200
            {kamal, "-18560.00"},      // 25900 - 2240 - 5000 - 100
            {surat, "-23994.00"},
            {"GSTP", "4954.00"},       // 1900 + 3294 - 240
            {"SGSTS", Fig(-outputTax / 2)},
            {"CGSTS", Fig(-outputTax / 2)},
            {"PDISC", "-100.00"},
        };
        for (auto e = expected.cbegin(); e != expected.cend(); ++e)
            EXPECT_EQ(balance.value(e.key()), e.value()) << e.key().toStdString();
        // Sales 10800 less the return 800 and the note's 200, purchases 44700
        // less the 2000 sent back: the rest of the balances.
        double trading = 0;
        for (const acc::AccountFigure& a : t.accounts)
            if (!expected.contains(a.acno.trimmed())) trading += a.balance();
        EXPECT_EQ(Fig(trading), Fig(-10800 + 800 + 200 + 44700 - 2000));
        // The debit balances: cash, bank, Raj Stores, input tax, purchases
        // less the return.
        EXPECT_EQ(Fig(sum.drTotal), Fig(2999 + 944 + 1960 + 4954 + (44700 - 2000)));
    }

    // Profit and loss: closing stock at cost, the net profit.
    const double closingStock = 16 * 400 + 6 * 1000 + 25 * 200 + 10 * 600 + 4 * 1500 + 6 * 900;
    const double sales = 10800;
    const double profit = (sales - 800 - 200) - (44700 - 2000) + closingStock + 100;
    {
        const acc::StockValues stock = acc::ReadStockValues(read, 0, 0);
        EXPECT_EQ(Fig(stock.closing), Fig(closingStock));
        const acc::TradingFigures f = acc::ReadTradingFigures(read, upto);
        EXPECT_EQ(Fig(f.sales), Fig(sales));
        EXPECT_EQ(Fig(f.saleReturns), Fig(800));
        EXPECT_EQ(Fig(f.purchases), Fig(44700));
        EXPECT_EQ(Fig(f.purchaseReturns), Fig(2000));
        EXPECT_EQ(Fig(f.netProfit(stock)), Fig(profit));
        const ReportGrid pl = acc::LoadProfitAndLoss(read, 0, 0);
        bool shown = false;
        for (int r = 0; r < pl.rowCount(); ++r)
            for (int c : {acc::kPlLeftName, acc::kPlRightName})
                if (pl.text(r, c).trimmed() == acc::kNetProfitCaption) {
                    shown = true;
                    EXPECT_EQ(Fig(pl.value(r, c + 1).value_or(0)), Fig(profit));
                }
        EXPECT_TRUE(shown) << GridText(pl).toStdString();
    }

    // Balance sheet: the groups, the stock and the profit balance.
    {
        const acc::BalanceSheetFigures b = acc::ReadBalanceSheetFigures(read, upto, 0, 0);
        EXPECT_EQ(Fig(b.profit), Fig(profit));
        EXPECT_EQ(Fig(b.closingStock), Fig(closingStock));
        double groups = 0;
        for (const acc::SheetGroup& g : b.groups) groups += g.balance;
        EXPECT_EQ(Fig(groups + b.closingStock - b.profit), Fig(0));
        const ReportGrid sheet = acc::BalanceSheetGrid(b);
        for (int r = 0; r < sheet.rowCount(); ++r)
            if (sheet.text(r, 1).trimmed() == acc::kSheetTotalLabel.trimmed()) {
                EXPECT_EQ(Fig(sheet.value(r, 2).value_or(0)), Fig(sheet.value(r, 4).value_or(0)))
                    << GridText(sheet).toStdString();
                // Kamal, Surat, the output tax and the profit.
                EXPECT_EQ(Fig(sheet.value(r, 2).value_or(0)),
                          Fig(18560 + 23994 + outputTax + profit));
            }
    }

    // The credit customer's ledger closes on what it owes.
    {
        const ReportGrid led = RunReportNow(
            acc::LoadLedgerGrid, acc::LedgerCriteria(raj, from, upto, acc::LedgerLayout::Party),
            gCompanyConn);
        EXPECT_EQ(Fig(acc::LedgerGridClosing(led)), Fig(5160 - 3000 - 200))
            << GridText(led).toStdString();
        double owed = 0;
        for (const acc::CustomerOutstanding& c : acc::ReadCustomerOutstanding(read))
            if (c.acno.trimmed() == raj) owed = c.balance();
        EXPECT_EQ(Fig(owed), Fig(5160 - 3000 - 200));
        EXPECT_EQ(gCompanyConn
                      .rows(QStringLiteral("SELECT Billno, RECAMT FROM Recv WHERE ACNO = ?"), {raj})
                      .size(),
                  1);
        EXPECT_EQ(paise(QStringLiteral("SELECT SUM(RECAMT) FROM Recv WHERE ACNO = ? AND Billno = ?"),
                        {raj, bills[2]}),
                  300000);
    }

    // Stock: purchased less sold plus returned, per batch.
    const QMap<QString, QString> stockQty{
        {"SH01", "16.00"},  // 20 - 2 - 3 + 1
        {"SH02", "6.00"},   // 10 - 2 - 2 sent back
        {"SH03", "25.00"},  // 30 - 1 - 4
        {"BG01", "10.00"},  // 10 - 1 + 1 brought back
        {"BG02", "4.00"},   // 5 - 1
        {"BG03", "6.00"},   // 8 - 2
    };
    {
        ReportCriteria c;
        c.upto = upto;
        const ReportGrid inHand = RunReportNow(LoadStockInHand, c, gCompanyConn);
        EXPECT_EQ(Lines(GridFigures(inHand, 2, {6})), Lines(stockQty)) << GridText(inHand).toStdString();
        QMap<QString, QString> batches;
        for (const Item& i : kItems) batches.insert(QLatin1String(i.batch), stockQty[i.code]);
        EXPECT_EQ(Lines(GridFigures(inHand, 1, {6})), Lines(batches));
        const ReportGrid perItem = RunReportNow(
            LoadItemWiseStocks, StockAsOnCriteria(upto, QString(), false), gCompanyConn);
        QMap<QString, QString> both;
        for (auto q = stockQty.cbegin(); q != stockQty.cend(); ++q)
            both.insert(q.key(), q.value() + '|' + q.value());
        EXPECT_EQ(Lines(GridFigures(perItem, 1, {4, 5})), Lines(both)) << GridText(perItem).toStdString();
        const ReportGrid perBatch = RunReportNow(
            LoadBatchWiseStocks, StockAsOnCriteria(upto, QString(), false), gCompanyConn);
        QMap<QString, QString> batchBoth;
        for (const Item& i : kItems)
            batchBoth.insert(QLatin1String(i.batch), both[i.code]);
        EXPECT_EQ(Lines(GridFigures(perBatch, 3, {5, 6})), Lines(batchBoth)) << GridText(perBatch).toStdString();
    }

    // Date-wise sale: each day's bill.
    {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        c.fromText = from.toString(QStringLiteral("dd/MM/yyyy"));
        c.uptoText = upto.toString(QStringLiteral("dd/MM/yyyy"));
        const ReportGrid days = RunReportNow(LoadDateWise, c, gCompanyConn);
        const QMap<QString, QString> expected{
            {"05-Apr-2024", "1050.00"}, {"06-Apr-2024", "944.00"},  {"08-Apr-2024", "5160.00"},
            {"10-Apr-2024", "1680.00"}, {"12-Apr-2024", "2688.00"}, {"14-Apr-2024", "525.00"},
            {"Total", "12047.00"}};
        EXPECT_EQ(Lines(GridFigures(days, 1, {2})), Lines(expected)) << GridText(days).toStdString();
    }

    // GSTR-1: every bill is to a buyer without GSTIN in the shop's own state.
    const gst::Gstr1Workbook book =
        gst::BuildGstr1Workbook(read, from, upto, QStringLiteral("27-Maharashtra"));
    EXPECT_EQ(Lines(Gstr1Rows(book, "b2cs",
                              {"Place Of Supply", "Rate", "Taxable Value", "Integrated Tax Amount",
                               "Central Tax Amount", "State/UT Tax Amount"})),
              Lines({// 2500 + 2400 at 12 %
                     "27-Maharashtra|12.00|4900.00|0.00|294.00|294.00",
                     // 800 + 2000 at 18 %, less the bag brought back
                     "27-Maharashtra|18.00|2000.00|0.00|180.00|180.00",
                     // 1000 + 1350 + 250 + 1000 at 5 %, less the shirt taken back
                     "27-Maharashtra|5.00|" + Fig(3600 - returnLine) + "|0.00|" +
                         Fig((3600 - returnLine) * 0.025) + '|' +
                         Fig((3600 - returnLine) * 0.025)}));
    // The sales by HSN; GSTR-1's hsn sheet is net of the bag brought back.
    const QStringList hsnSales{
        "4202|1.00|800.00|0.00|72.00|72.00",
        "4203|1.00|2000.00|0.00|180.00|180.00",
        "4205|2.00|2400.00|0.00|144.00|144.00",
        // 2 + 3 shirts: 1000 + 1350, less the one taken back.
        "6205|4.00|1850.00|0.00|46.25|46.25",
        "6206|2.00|2500.00|0.00|150.00|150.00",
        "6209|5.00|1250.00|0.00|31.25|31.25",
    };
    const QStringList hsnExpected = hsnSales.mid(1);
    EXPECT_EQ(Lines(Gstr1Rows(book, "hsn",
                              {"HSN", "Total Quantity", "Taxable Value", "Integrated Tax Amount",
                               "Central Tax Amount", "State/UT Tax Amount"})),
              Lines(hsnExpected));

    // GSTR-3B: the outward tax of GSTR-1 less the bag brought back; the
    // purchases' input tax less what went back to Kamal Traders.
    {
        const ReportGrid g = gst::FillGstr3bSummary(read, from, upto);
        const auto row = [&](int r) {
            QStringList cells;
            for (int c = 2; c <= 5; ++c) cells << Fig(g.value(r, c).value_or(0));
            return cells.join('|');
        };
        EXPECT_EQ(row(gst::kGstr3bOutLocalRow),
                  Fig(10800 - 800) + "|0.00|" + Fig(outputTax / 2) + '|' +
                      Fig(outputTax / 2))
            << GridText(g).toStdString();
        EXPECT_EQ(row(gst::kGstr3bOutInterRow), "0.00|0.00|0.00|0.00");
        EXPECT_EQ(row(gst::kGstr3bInLocalRow), "22000.00|0.00|830.00|830.00");
        EXPECT_EQ(row(gst::kGstr3bInInterRow), "20700.00|3294.00|0.00|0.00");
    }

    // The HSN list of sales: per HSN the same as GSTR-1's hsn sheet.
    {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        const ReportGrid list = RunReportNow(gst::LoadHsnSaleList, c, gCompanyConn);
        // Columns: 5 HSN, 6 taxable, 8 IGST, 10 SGST, 12 CGST; per bill.
        QMap<QString, std::array<double, 4>> perHsn;
        for (int r = 1; r < list.rowCount(); ++r) {
            const QString hsn = list.text(r, 5).trimmed();
            if (hsn.isEmpty()) continue;
            std::array<double, 4>& sums = perHsn[hsn];
            int k = 0;
            for (int col : {6, 8, 12, 10}) sums[k++] += list.value(r, col).value_or(0);
        }
        QStringList listed;
        for (auto h = perHsn.cbegin(); h != perHsn.cend(); ++h)
            listed << h.key() + '|' + Fig(h.value()[0]) + '|' + Fig(h.value()[1]) + '|' +
                          Fig(h.value()[2]) + '|' + Fig(h.value()[3]);
        QStringList fromReturn;
        for (const QString& h : hsnSales) {
            QStringList cells = h.split('|');
            cells.removeAt(1);  // the quantity
            fromReturn << cells.join('|');
        }
        EXPECT_EQ(Lines(listed), Lines(fromReturn)) << GridText(list).toStdString();
        // Per bill: the taxable value and tax of its lines as typed.
        QMap<QString, std::array<double, 3>> perBill;
        for (int r = 1; r < list.rowCount(); ++r) {
            const QString bill = list.text(r, 3).trimmed();
            if (bill.isEmpty()) continue;
            std::array<double, 3>& sums = perBill[bill];
            int k = 0;
            for (int col : {6, 10, 12}) sums[k++] += list.value(r, col).value_or(0);
        }
        QStringList byBill;
        for (auto b = perBill.cbegin(); b != perBill.cend(); ++b)
            byBill << b.key() + '|' + Fig(b.value()[0]) + '|' + Fig(b.value()[1]) + '|' +
                          Fig(b.value()[2]);
        const auto half = [](double taxable, int rate) { return Fig(taxable * rate / 200.0); };
        const auto bill = [&](int n, double taxable, const QString& sgst) {
            return bills[n] + '|' + Fig(taxable) + '|' + sgst + '|' + sgst;
        };
        EXPECT_EQ(Lines(byBill),
                  Lines({bill(0, 2 * 500, half(1000, 5)),
                         bill(1, 800, half(800, 18)),
                         bill(2, 2 * 1250 + 2000, Fig(2500 * 0.06 + 2000 * 0.09)),
                         bill(3, 3 * 500 * 0.9 + 250, Fig(1350 * 0.025 + 250 * 0.025)),
                         bill(4, 2 * 1200, half(2400, 12)),
                         // less the shirt taken back on it
                         bill(5, 4 * 250 - returnLine, half(1000 - returnLine, 5))}))
            << GridText(list).toStdString();
    }
}
