// A bill's GST in the books and in the return agree to the paisa: the header
// holds the sums of its lines' halves, the ledger posts the header's tax and
// credits sales with the lines' taxable value, and the GSTR-1 return and the
// trial balance read the same figures.
#include <QDate>
#include <vector>

#include "accounts/ledger_figures.h"
#include "billing_fixture.h"
#include "common/entry_values.h"
#include "common/grid_export.h"
#include "common/text_format.h"
#include "gst/gstr1_layout.h"
#include "gst/gstr1_workbook.h"
#include "gst/gstr3b.h"
#include "reports/report_reader.h"
#include "sales/sale_line_entry.h"
#include "sales/sale_return.h"

namespace {

struct BillLine {
    const char* icode;
    double qty, rate, disc;
};

struct BillCase {
    const char* what;
    std::vector<BillLine> lines;
    double billDisc = 0;
    bool interstate = false;
    bool roundf = false;
    const char* party = nullptr;      // a local party of its own (Head's Acno)
    std::vector<BillLine> back = {};  // goods the bill takes back
};

// The sum of a sheet's column of that title over its data rows.
double sheetColumn(const gst::Gstr1Workbook& book, const char* sheet, const char* title) {
    const TypedSheet* s = book.sheet(QLatin1String(sheet));
    if (!s || s->rows.size() < gst::kGstr1TitleRow) return 0;
    const QList<SheetCell>& titles = s->rows[gst::kGstr1TitleRow - 1];
    qsizetype column = -1;
    for (qsizetype c = 0; c < titles.size(); ++c)
        if (titles[c].text == QLatin1String(title)) column = c;
    if (column < 0) return 0;
    double sum = 0;
    for (qsizetype r = gst::kGstr1TitleRow; r < s->rows.size(); ++r)
        if (s->rows[r].size() > column && s->rows[r][column].kind == SheetCell::Kind::Number)
            sum += s->rows[r][column].number;
    return sum;
}

// The sale sheets' sum of a column: every bill of the period is on one of them.
double gstr1Sales(const gst::Gstr1Workbook& book, const char* title) {
    return sheetColumn(book, "b2b", title) + sheetColumn(book, "b2cl", title) +
           sheetColumn(book, "b2cs", title);
}

struct BillBooks : BillSaveFixture {
    void SetUp() override {
        BillSaveFixture::SetUp();
        atTill();
        tax("S5%", 5);
        tax("S12%", 12);
        tax("S18%", 18);
        tax("S18I", 18, true, 15.254);
        for (const auto& [code, taxCode] :
             {std::pair{"A1", "S5%"}, {"B1", "S12%"}, {"C1", "S18%"}, {"D1", "S18I"}}) {
            item(code, code, taxCode, 100);
            batch(code, "X", QStringLiteral("L") + code, 1000);
        }
        db.exec("INSERT INTO Head (Acno, AcName, CType) VALUES ('OUT1', 'DELHI MART', 'Central')");
    }

    // The bill saved through the standard screen's model, as the screen
    // proposes its tender; its number.
    QString save(const BillCase& c, int n) {
        auto x = model(QStringLiteral("TILL-1"));
        x->header.billNo = QStringLiteral("S%1").arg(n, 9, 10, QLatin1Char('0'));
        x->settings.roundf = c.roundf ? 1 : 0;
        x->header.discRate = c.billDisc;
        if (c.interstate) {
            x->header.acNo = QStringLiteral("OUT1");
            x->header.acName = QStringLiteral("DELHI MART");
            x->header.customerType = QStringLiteral("Central");
        }
        if (c.party) {
            x->header.acNo = QLatin1String(c.party);
            x->header.acName =
                db.scalar("SELECT AcName FROM Head WHERE Acno = ?", {x->header.acNo}).toString();
            x->header.customerType = QStringLiteral("Local");
        }
        const auto add = [&](const BillLine& l) {
            x->line.icode = QLatin1String(l.icode);
            x->line.bhno = QStringLiteral("X");
            x->line.qty = l.qty;
            x->line.rate = l.rate;
            x->line.disc = l.disc;
            EXPECT_TRUE(x->add().written) << c.what;
        };
        for (const BillLine& l : c.back) {
            x->header.returnMode = true;
            add(l);
            x->header.returnMode = false;
        }
        if (!c.back.empty()) x->calcReturnTaxes();
        for (const BillLine& l : c.lines) add(l);
        const BillTotals t = x->calcBillTaxes();
        x->header.billAmt = Money(t.billAmt);
        x->header.cash = RoundHalfAway(t.due, 2);
        const SaveOutcome o = x->save(ctx());
        EXPECT_TRUE(o.saved) << c.what << ": "
                             << (o.refusal ? o.refusal->text.toStdString() : std::string());
        return o.savedNo;
    }

    // Paise of one figure read by a statement on the bill.
    qint64 paise(const QString& sql, const QString& bill) {
        return Paise(NullVal(db.scalar(sql, {bill})));
    }
    // An account's net credit of the bill's postings, in paise.
    qint64 posted(const char* acno, const QString& bill) {
        return Paise(NullVal(db.scalar(
            "SELECT SUM(COALESCE(CrAmt, 0) - COALESCE(DrAmt, 0)) FROM LedTbl WHERE Billno = ? "
            "AND Sts = 'S' AND Acno = ?",
            {bill, QLatin1String(acno)})));
    }

    // What the bill charged for its goods: its amount less its tax and
    // round-off, in paise.
    qint64 chargedForGoods(const QString& bill) {
        return paise("SELECT Bamt - TAXAMT - CAST(Roundoff AS DOUBLE PRECISION) FROM Sale WHERE "
                     "Billno = ?",
                     bill);
    }

    void expectOnePaisaRule(const BillCase& c, const QString& bill) {
        SCOPED_TRACE(c.what);
        const qint64 igst = paise("SELECT IGSTAMT FROM Sale WHERE Billno = ?", bill);
        const qint64 cgst = paise("SELECT CGSTAMT FROM Sale WHERE Billno = ?", bill);
        const qint64 sgst = paise("SELECT SGSTAMT FROM Sale WHERE Billno = ?", bill);
        // The header's tax is its halves', and they are the lines'.
        EXPECT_EQ(paise("SELECT TAXAMT FROM Sale WHERE Billno = ?", bill), igst + cgst + sgst);
        const QString lines =
            QStringLiteral(" FROM Sld WHERE Billno = ? AND Rec_Type = 'S' AND COUNTERNO = 'B'");
        EXPECT_EQ(paise("SELECT SUM(IGSTAMT)" + lines, bill), igst);
        EXPECT_EQ(paise("SELECT SUM(CGSTAMT)" + lines, bill), cgst);
        EXPECT_EQ(paise("SELECT SUM(SGSTAMT)" + lines, bill), sgst);
        // Each line holds its figures to the paisa, and its tax is its rate
        // on its taxable value.
        for (const QVariantList& r :
             db.rows("SELECT TaxValue, IGSTAMT, CGSTAMT, SGSTAMT" + lines, {bill}))
            for (const QVariant& v : r)
                EXPECT_EQ(NullVal(v), double(Paise(NullVal(v))) / 100) << NullVal(v);
        for (const QVariantList& r : db.rows(
                 "SELECT TaxValue, IGSTRATE, IGSTAMT, CGSTRATE, CGSTAMT, SGSTRATE, SGSTAMT" + lines,
                 {bill}))
            for (int k = 1; k < 7; k += 2)
                EXPECT_EQ(Paise(NullVal(r[k + 1])),
                          Paise(RoundHalfAway(NullVal(r[0]) * NullVal(r[k]) / 100, 2)))
                    << NullVal(r[0]) << " at " << NullVal(r[k]);
        // The ledger posts the header's tax and the lines' taxable value.
        EXPECT_EQ(posted("IGSTS", bill), igst);
        EXPECT_EQ(posted("CGSTS", bill), cgst);
        EXPECT_EQ(posted("SGSTS", bill), sgst);
        EXPECT_EQ(posted("SALE", bill), paise("SELECT SUM(TaxValue)" + lines, bill));
        // Sales are what the bill charged for its goods, discounts and all,
        // but for a paisa or so a line of rounding.
        EXPECT_LE(std::llabs(posted("SALE", bill) - chargedForGoods(bill)),
                  qint64(c.lines.size()) + 1)
            << posted("SALE", bill) << " " << chargedForGoods(bill);
        // Whatever the rounding left is the round-off's, and the bill balances.
        EXPECT_LE(std::llabs(posted("ROFS", bill)), 99);
        EXPECT_EQ(paise("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl WHERE Billno = ? AND Sts = 'S'",
                        bill),
                  0);
    }

    // The accounts' figures and GSTR-3B's summary as on a day.
    struct DayFigures {
        QList<acc::AccountFigure> accounts;
        ReportGrid summary;
        // An account's credit balance in paise.
        qint64 credit(const char* acno) const {
            for (const acc::AccountFigure& a : accounts)
                if (a.acno == QLatin1String(acno)) return Paise(-a.balance());
            return 0;
        }
    };
    DayFigures figuresOn(const QDate& day) {
        DayFigures f;
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                f.accounts = acc::AccountFiguresAsOn(read, day);
                f.summary = gst::FillGstr3bSummary(read, day, day);
                return ReportGrid();
            },
            {}, db);
        return f;
    }
};

}  // namespace

TEST_F(BillBooks, TheBooksAndTheReturnAgreeToThePaisa) {
    const std::vector<BillCase> cases = {
        // 610 less 10 % is 549 taxable; its 2.5 % halves are 13.725 each.
        {"one line at 10 % discount", {{"A1", 1, 610, 10}}},
        {"three such lines", {{"A1", 1, 610, 10}, {"A1", 2, 305, 10}, {"A1", 3, 203.3333, 10}}},
        {"several rates and odd prices",
         {{"A1", 3, 99.95, 10}, {"B1", 7, 13.35, 2.5}, {"C1", 1, 1234.56, 7}}},
        {"an inclusive price", {{"D1", 1, 1180, 0}, {"C1", 2, 45.45, 0}}},
        {"a bill discount", {{"B1", 3, 33.33, 0}, {"C1", 1, 77.77, 0}}, 12.5},
        {"another state", {{"C1", 3, 99.99, 10}, {"A1", 1, 610, 10}}, 0, true},
        {"rounded to the rupee", {{"A1", 1, 610, 10}, {"C1", 1, 12.34, 0}}, 0, false, true},
        {"a line discount and a bill discount",
         {{"A1", 3, 99.95, 10}, {"B1", 7, 13.35, 0}, {"C1", 1, 1234.56, 7}},
         5},
        {"both discounts, another state, rounded",
         {{"C1", 2, 499.5, 12.5}, {"D1", 1, 1180, 10}},
         7.5,
         true,
         true},
        {"twenty towels at both discounts", {{"B1", 20, 500, 10}}, 5},
        {"odd figures at both discounts",
         {{"C1", 3, 117.29, 3.5}, {"D1", 2, 333.33, 12.5}, {"A1", 7, 9.99, 0}},
         2.75},
    };
    int n = 0;
    for (const BillCase& c : cases) {
        const QString bill = save(c, ++n);
        ASSERT_FALSE(bill.isEmpty()) << c.what;
        expectOnePaisaRule(c, bill);
    }

    // The first bill as the shop saw it: 549.00 taxable, 13.73 of each half,
    // 27.46 of tax, 576.45 to pay, so the round-off takes a paisa.
    EXPECT_EQ(paise("SELECT TAXAMT FROM Sale WHERE Billno = ?", "S000000001"), 2746);
    EXPECT_EQ(paise("SELECT Bamt FROM Sale WHERE Billno = ?", "S000000001"), 57645);
    EXPECT_EQ(posted("SALE", "S000000001"), 54900);
    EXPECT_EQ(posted("ROFS", "S000000001"), -1);

    // The trial balance's sales and GST are the return's figures.
    const QDate day(2026, 12, 13);
    const gst::Gstr1Workbook book = gst::BuildGstr1Workbook(db, day, day, QStringLiteral("27-Maharashtra"));
    const DayFigures books = figuresOn(day);
    const auto credit = [&](const char* acno) { return books.credit(acno); };
    EXPECT_EQ(credit("SALE"), Paise(gstr1Sales(book, "Taxable Value")));
    EXPECT_EQ(credit("IGSTS"), Paise(gstr1Sales(book, "Integrated Tax Amount")));
    EXPECT_EQ(credit("CGSTS"), Paise(gstr1Sales(book, "Central Tax Amount")));
    EXPECT_EQ(credit("SGSTS"), Paise(gstr1Sales(book, "State/UT Tax Amount")));
    EXPECT_GT(credit("SALE"), 0);
}

// A line at 10 % discount and one without, under a bill discount of 5 %: the
// bill takes 5 % of the gross 1500.00 (175.00 of discount in all), so it
// charges 1325.00 for its goods, 850.00 of them the discounted line's. Its
// GST is each line's rate on that value: 5 % of 850.00 and 12 % of 475.00.
// The ledger, the trial balance, GSTR-1 (b2cs and hsn) and GSTR-3B all give
// those figures.
TEST_F(BillBooks, BothDiscountsGiveWhatTheBillCharged) {
    const BillCase c{"both discounts", {{"A1", 1, 1000, 10}, {"B1", 1, 500, 0}}, 5};
    const QString bill = save(c, 1);
    ASSERT_FALSE(bill.isEmpty());
    expectOnePaisaRule(c, bill);

    EXPECT_EQ(paise("SELECT Samt FROM Sale WHERE Billno = ?", bill), 150000);
    EXPECT_EQ(paise("SELECT Discount FROM Sale WHERE Billno = ?", bill), 17500);
    EXPECT_EQ(paise("SELECT Bamt FROM Sale WHERE Billno = ?", bill), 142450);
    // 21.25 + 28.50 for each half.
    EXPECT_EQ(paise("SELECT CGSTAMT FROM Sale WHERE Billno = ?", bill), 4975);
    EXPECT_EQ(paise("SELECT SGSTAMT FROM Sale WHERE Billno = ?", bill), 4975);
    EXPECT_EQ(paise("SELECT CGSTAMT FROM Sld WHERE Billno = ? AND ICode = 'A1'", bill), 2125);
    EXPECT_EQ(paise("SELECT TaxValue FROM Sld WHERE Billno = ? AND ICode = 'A1'", bill), 85000);
    EXPECT_EQ(paise("SELECT TaxValue FROM Sld WHERE Billno = ? AND ICode = 'B1'", bill), 47500);

    // The ledger: sales 1325.00, the GST as charged, nothing left to round.
    EXPECT_EQ(posted("SALE", bill), 132500);
    EXPECT_EQ(posted("CGSTS", bill), 4975);
    EXPECT_EQ(posted("SGSTS", bill), 4975);
    EXPECT_EQ(posted("ROFS", bill), 0);

    const QDate day(2026, 12, 13);
    const DayFigures books = figuresOn(day);
    const ReportGrid& summary = books.summary;
    const auto credit = [&](const char* acno) { return books.credit(acno); };
    EXPECT_EQ(credit("SALE"), 132500);
    EXPECT_EQ(credit("CGSTS"), 4975);
    EXPECT_EQ(credit("SGSTS"), 4975);

    const gst::Gstr1Workbook book =
        gst::BuildGstr1Workbook(db, day, day, QStringLiteral("27-Maharashtra"));
    EXPECT_EQ(Paise(sheetColumn(book, "b2cs", "Taxable Value")), 132500);
    EXPECT_EQ(Paise(sheetColumn(book, "b2cs", "Central Tax Amount")), 4975);
    EXPECT_EQ(Paise(sheetColumn(book, "b2cs", "State/UT Tax Amount")), 4975);
    EXPECT_EQ(Paise(sheetColumn(book, "hsn", "Taxable Value")), 132500);
    EXPECT_EQ(Paise(sheetColumn(book, "hsn", "Central Tax Amount")), 4975);
    EXPECT_EQ(Paise(sheetColumn(book, "hsn", "State/UT Tax Amount")), 4975);

    // GSTR-3B's outward supplies: taxable value, IGST, CGST, SGST.
    const int row = gst::kGstr3bOutTotalRow;
    EXPECT_EQ(summary.text(row, 2), "1325.00");
    EXPECT_EQ(summary.text(row, 4), "49.75");
    EXPECT_EQ(summary.text(row, 5), "49.75");

    // Saved again after a recall, the lines give the bill discount's share once.
    auto x = model(QStringLiteral("TILL-1"));
    x->header.billNo = bill;
    ASSERT_TRUE(x->readSale());
    x->header.cash = ParseNumberEntry(x->header.billAmt).value_or(0);
    ASSERT_TRUE(x->save(ctx()).saved);
    EXPECT_EQ(paise("SELECT TaxValue FROM Sld WHERE Billno = ? AND ICode = 'A1'", bill), 85000);
    EXPECT_EQ(posted("SALE", bill), 132500);
}

namespace {

// A credit note saved through the sale return's rules at the same counter
// and day: its number.
QString saveCreditNote(const Db& db, const Parameters& params, const char* acno,
                       const std::vector<BillLine>& lines, double discRate) {
    SaleLineEntry e(db, QStringLiteral("TILL-1"), SaleReturnKind());
    e.header.series = QStringLiteral("L");
    e.header.billNo = NextSaleReturnNo(db, e.header.series);
    e.header.dateText = QStringLiteral("13/12/2026");
    e.header.acNo = QLatin1String(acno);
    e.header.acName =
        db.scalar("SELECT AcName FROM Head WHERE Acno = ?", {e.header.acNo}).toString();
    e.header.customerType = QStringLiteral("Local");
    e.billingRate = QStringLiteral("SRate");
    for (const BillLine& l : lines) {
        e.line.icode = QLatin1String(l.icode);
        e.leaveCode();
        e.line.qty = l.qty;
        e.line.rate = l.rate;
        e.line.bhno = QStringLiteral("X");
        e.line.disc = l.disc;
        EXPECT_TRUE(e.add().written) << l.icode;
    }
    e.header.discRate = discRate;
    SaleReturnContext ctx;
    ctx.mainDb = gMainConn;
    ctx.params = &params;
    ctx.userName = QStringLiteral("RAVI");
    ctx.now = QDateTime(QDate(2026, 12, 13), QTime(16, 0));
    const SaleReturnOutcome o = SaveSaleReturn(e, SaleReturnSaveInput{}, ctx);
    EXPECT_TRUE(o.done) << o.refusal.toStdString();
    return o.number;
}

}  // namespace

// A day of the counter as a month's return sees it: bills with a line and a
// bill discount (twenty towels at 500 less 10 % and 5 % at 12 %, and odd
// figures), a registered party's bill that takes goods back, and credit
// notes of a consumer and of the registered party, with both discounts.
// Every line's tax is its rate on its taxable value to the paisa; GSTR-1 (its
// invoice sheets less its note sheets), GSTR-3B's outward supplies and the
// books (sales and output tax, net of every return) give the same figures.
TEST_F(BillBooks, AMonthOfBothDiscountsAndReturnsAgreesEverywhere) {
    db.exec(
        "INSERT INTO Head (Acno, AcName, CType, VATNo, Registationtype, Fax) VALUES ('REG1', "
        "'SHAH AND SONS', 'Local', '27AAAPS1234A1Z5', 'Regular', '27-Maharashtra')");
    db.exec("INSERT INTO Head (Acno, AcName, CType) VALUES ('CUST1', 'ASHA', 'Local')");
    const QString towels = save({"towels", {{"B1", 20, 500, 10}}, 5}, 1);
    ASSERT_FALSE(towels.isEmpty());
    ASSERT_FALSE(
        save({"odd", {{"C1", 3, 117.29, 3.5}, {"D1", 2, 333.33, 12.5}, {"A1", 7, 9.99, 0}}, 2.75},
             2)
            .isEmpty());
    ASSERT_FALSE(save({"registered, goods back",
                       {{"B1", 4, 250, 5}, {"C1", 1, 99.5, 0}},
                       2.5,
                       false,
                       false,
                       "REG1",
                       {{"A1", 2, 9.99, 0}}},
                      3)
                     .isEmpty());
    const QString b2c = saveCreditNote(db, params, "CUST1", {{"B1", 1, 500, 10}}, 5);
    const QString b2b = saveCreditNote(db, params, "REG1", {{"C1", 1, 99.5, 0}}, 0);
    ASSERT_FALSE(b2c.isEmpty());
    ASSERT_FALSE(b2b.isEmpty());

    // 8500.00 taxable, 6 % of it each way, on the bill, its line and its print.
    EXPECT_EQ(paise("SELECT TaxValue FROM Sld WHERE Billno = ? AND Rec_Type = 'S'", towels),
              850000);
    EXPECT_EQ(paise("SELECT CGSTAMT FROM Sld WHERE Billno = ? AND Rec_Type = 'S'", towels), 51000);
    EXPECT_EQ(paise("SELECT SGSTAMT FROM Sale WHERE Billno = ?", towels), 51000);
    EXPECT_EQ(posted("SALE", towels), 850000);

    // Line by line, every document: tax = rate x taxable to the paisa.
    int lines = 0;
    for (const QVariantList& r :
         db.rows("SELECT Billno, TaxValue, IGSTRATE, IGSTAMT, CGSTRATE, CGSTAMT, SGSTRATE, "
                 "SGSTAMT FROM Sld WHERE COUNTERNO = 'B' OR ComputerName IS NULL")) {
        ++lines;
        for (int k = 2; k < 8; k += 2)
            EXPECT_EQ(Paise(NullVal(r[k + 1])),
                      Paise(RoundHalfAway(NullVal(r[1]) * NullVal(r[k]) / 100, 2)))
                << r[0].toString().toStdString() << ": " << NullVal(r[1]) << " at "
                << NullVal(r[k]);
    }
    EXPECT_GE(lines, 9);
    // A credit note stores its tax.
    for (const QString& note : {b2c, b2b})
        EXPECT_EQ(paise("SELECT TaxAmt FROM SalR WHERE Billno = ?", note),
                  paise("SELECT COALESCE(IGSTAMT, 0) + CGSTAMT + SGSTAMT FROM SalR WHERE "
                        "Billno = ?",
                        note))
            << note.toStdString();
    EXPECT_GT(paise("SELECT TaxAmt FROM SalR WHERE Billno = ?", b2c), 0);

    const QDate day(2026, 12, 13);
    const DayFigures books = figuresOn(day);
    const ReportGrid& summary = books.summary;
    const auto credit = [&](const char* acno) { return books.credit(acno); };
    const gst::Gstr1Workbook book = gst::BuildGstr1Workbook(
        db, QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("27-Maharashtra"));
    auto gstr1 = [&](const char* title) {
        return Paise(gstr1Sales(book, title) - sheetColumn(book, "cdnr", title) -
                     sheetColumn(book, "cdnur", title));
    };
    const int row = gst::kGstr3bOutTotalRow;
    const struct {
        const char* title;
        const char* account;
        int column;
    } figures[] = {{"Taxable Value", "SALE", 2},
                   {"Central Tax Amount", "CGSTS", 4},
                   {"State/UT Tax Amount", "SGSTS", 5}};
    for (const auto& f : figures) {
        SCOPED_TRACE(f.title);
        EXPECT_EQ(gstr1(f.title), credit(f.account));
        EXPECT_EQ(Paise(summary.text(row, f.column).toDouble()), credit(f.account));
        EXPECT_EQ(Paise(sheetColumn(book, "hsn", f.title)), credit(f.account));
    }
    // The registered party's note and the goods its bill took back are notes;
    // no invoice row is negative.
    const TypedSheet* b2bSheet = book.sheet(QStringLiteral("b2b"));
    ASSERT_TRUE(b2bSheet);
    for (qsizetype r = gst::kGstr1TitleRow; r < b2bSheet->rows.size(); ++r)
        for (const SheetCell& c : b2bSheet->rows[r])
            if (c.kind == SheetCell::Kind::Number) {
                EXPECT_GE(c.number, 0);
            }
    EXPECT_EQ(book.sheet(QStringLiteral("cdnr"))->rows.size(), gst::kGstr1TitleRow + 2);
}
