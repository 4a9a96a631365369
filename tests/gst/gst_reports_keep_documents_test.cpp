// A month of documents saved through their own screens' saves (bills with a
// line and a bill discount, credit notes, purchases, a debit note): every GST
// report, run as its screen runs it, leaves every saved row as the save left
// it; and lines that lack their figures get exactly what the save stored.
#include <QTemporaryDir>
#include <functional>

#include "../purchase/debit_note_fixture.h"
#include "billing/sale_bill.h"
#include "common/dates.h"
#include "common/text_format.h"
#include "gst/gst_final_summary.h"
#include "gst/gst_hsn_lists.h"
#include "gst/gst_line_lists.h"
#include "gst/gst_month_lines.h"
#include "gst/gst_monthly.h"
#include "gst/gst_registers.h"
#include "gst/gstr1_workbook.h"
#include "gst/gstr3b.h"
#include "gst/tax_recompute.h"
#include "masters/account_heads.h"
#include "posting/stock_recompute.h"
#include "reports/report_reader.h"
#include "sales/sale_line_entry.h"
#include "sales/sale_return.h"
#include "table_rows.h"

namespace {

// Saves a month of bills, credit notes, purchases and a debit note through the same saves the
// screens use, then checks that running the GST reports changes none of the saved rows. The test
// takes one text snapshot of the document tables right after the saves and compares the tables
// with it after each entry of a list of report runs. Last, it blanks the worked-out figures and
// expects the recalculation alone to bring the snapshot back. The fixture's helpers write to the
// shared company connection that the reports then read, so all the documents must be saved before
// the snapshot is taken.
const QDate kFrom(2026, 12, 1), kUpto(2026, 12, 31);
// Sld holds the lines of each kind of document, told apart by Rec_Type; the other four hold the
// headers. A table left out of this list could be changed by a report without the test noticing.
const QStringList kDocumentTables = {QStringLiteral("Sld"), QStringLiteral("Sale"),
                                     QStringLiteral("SalR"), QStringLiteral("Pur"),
                                     QStringLiteral("Purr")};

// What a bill or a credit note needs for one line; disc is the line's own discount in percent,
// apart from the discount on the whole document.
struct SoldLine {
    const char* icode;
    double qty, rate, disc;
};

struct GstReportsKeepDocuments : DebitNoteFixture {
    void SetUp() override {
        DebitNoteFixture::SetUp();
        // S12% is added on top of the rate, while S18I is contained in it. Its Stax is the share
        // of the price that is tax: 18 / 118 = 15.2542 %.
        exec(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, "
            "OnInclusive) VALUES ('S12%', 'GST 12', 'Sale', 12, 0, 0, '0', '0'), "
            "('S18I', 'GST 18 INC', 'Sale', 18, 15.2542, 0, '0', '1')");
        // One customer is Local and one Central, and the supplier here is Central, so the month
        // has tax split into CGST and SGST as well as IGST.
        exec(
            "INSERT INTO Head (AcNo, ACName, ACType, CType) VALUES ('SUP3', 'DELHI MILLS', 'S', "
            "'Central'), ('C1', 'RAM TRADERS', 'D', 'Local'), ('C2', 'DELHI MART', 'D', "
            "'Central')");
        for (const auto& [code, tax] : {std::pair{"A1", "S12%"}, {"D1", "S18I"}}) {
            exec(
                "INSERT INTO Product (ICode, IName, Stax, SRate, Packing) VALUES (?, ?, ?, 100, "
                "'PCS')",
                {QLatin1String(code), QLatin1String(code), QLatin1String(tax)});
            // An opening quantity of 1000 is far above the few pieces sold below, so stock gives
            // no reason for a bill to be refused.
            exec(
                "INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, Mrp, SRate) "
                "VALUES (?, ?, 'X', ?, 1000, 1000, 0, 100)",
                {QLatin1String(code), QLatin1String(code), QStringLiteral("L") + code});
            UpdateBatchStock(gCompanyConn, QLatin1String(code), QStringLiteral("X"));
        }
        // Bill 1 names no party and goes under COUNTER SALE, so this account is set up before the
        // first sale.
        EnsureCounterSaleAccount(gCompanyConn);
    }

    // Moves the fixture's header into December; vdate, pdate and the date text must name the same
    // day, or the purchase would fall outside the reported month or disagree with itself.
    void purchase(const QString& no, const char* supplier, double discRate,
                  std::initializer_list<PurchaseLineEntry> lines) {
        PurchaseHeader h = header(no, QLatin1String(supplier));
        h.vdate = h.pdate = QDate(2026, 12, 2);
        h.vdateText = QStringLiteral("02/12/2026");
        h.discRate = discRate;
        for (const PurchaseLineEntry& e : lines) add(h, e);
        save(h);
    }
    // The two discounts given here belong to the line. With the header's discRate a purchase line
    // can carry three: RIC001 has 10 and 20 of its own under a bill discount of 5.
    static PurchaseLineEntry bought(const char* code, double qty, double rate, const char* tax,
                                    double disc, double lotDisc) {
        PurchaseLineEntry e = line(code, qty, rate, 2 * rate, tax);
        e.disc = disc;
        e.lotDisc = lotDisc;
        return e;
    }

    // The time is fixed, so what the save stamps does not depend on the day the test runs. The
    // context points at the fixture's params, which must outlive the save.
    SaveContext saleContext() const {
        SaveContext c;
        c.mainDb = gMainConn;
        c.params = &params;
        c.userName = QStringLiteral("RAVI");
        c.now = QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5));
        return c;
    }
    // A bill of the standard screen; party: none for the counter sale.
    void sale(int n, const char* party, double billDisc, const std::vector<SoldLine>& lines,
              const std::vector<SoldLine>& back = {}) {
        SaleBillModel x(gCompanyConn, QStringLiteral("TILL-1"));
        // Bill 1 becomes S000000001, nine digits after the series letter; its day is n + 3, so
        // bills 1 to 3 fall on 4, 5 and 6 December.
        x.header.billNo = QStringLiteral("S%1").arg(n, 9, 10, QLatin1Char('0'));
        x.header.series = QStringLiteral("S");
        x.header.counter = QStringLiteral("1");
        x.header.dateText = QStringLiteral("%1/12/2026").arg(n + 3, 2, 10, QLatin1Char('0'));
        x.header.acName = QStringLiteral("COUNTER SALE");
        x.billingRate = 1;
        x.header.discRate = billDisc;
        if (party) {
            x.header.acNo = QLatin1String(party);
            // Name and customer type are read back from the account rather than typed again, so
            // the bill's Local or Central always agrees with Head.
            x.header.acName =
                NullText(value("SELECT AcName FROM Head WHERE Acno = ?", {x.header.acNo}));
            x.header.customerType =
                NullText(value("SELECT CType FROM Head WHERE Acno = ?", {x.header.acNo}));
        }
        // Starts from an empty line each time, so nothing of the line before carries over. A
        // refused line is reported but does not stop the bill.
        const auto put = [&](const SoldLine& l) {
            x.line = BillEntryLine{};
            x.line.icode = QLatin1String(l.icode);
            x.line.bhno = QStringLiteral("X");
            x.line.qty = l.qty;
            x.line.rate = l.rate;
            x.line.disc = l.disc;
            EXPECT_TRUE(x.add().written) << l.icode;
        };
        // Goods taken back go in first, with returnMode on only while each is added; they are
        // stored as L lines under the bill's own number.
        for (const SoldLine& l : back) {
            x.header.returnMode = true;
            put(l);
            x.header.returnMode = false;
        }
        // The returns are totalled before calcBillTaxes, so that the amount due below already
        // takes them into account.
        if (!back.empty()) x.calcReturnTaxes();
        for (const SoldLine& l : lines) put(l);
        const BillTotals t = x.calcBillTaxes();
        x.header.billAmt = Money(t.billAmt);
        // Cash is what is due, not the bill amount, because goods taken back may stand between the
        // two.
        x.header.cash = RoundHalfAway(t.due, 2);
        const SaveOutcome o = x.save(saleContext());
        // An ASSERT in a helper leaves only the helper; the test itself goes on until it asks
        // HasFailure.
        ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : std::string());
    }
    // A credit note of the sale return screen.
    void creditNote(const char* party, double discRate, const std::vector<SoldLine>& lines) {
        SaleLineEntry e(gCompanyConn, QStringLiteral("TILL-1"), SaleReturnKind());
        e.header.series = QStringLiteral("L");
        // The next number depends on the series, so the series must be set first.
        e.header.billNo = NextSaleReturnNo(gCompanyConn, e.header.series);
        e.header.dateText = QStringLiteral("20/12/2026");
        e.header.acNo = QLatin1String(party);
        e.header.acName =
            NullText(value("SELECT AcName FROM Head WHERE Acno = ?", {e.header.acNo}));
        e.header.customerType =
            NullText(value("SELECT CType FROM Head WHERE Acno = ?", {e.header.acNo}));
        e.billingRate = QStringLiteral("SRate");
        for (const SoldLine& l : lines) {
            e.line.icode = QLatin1String(l.icode);
            // leaveCode runs as it would when the user leaves the code field; quantity, rate,
            // batch and discount are set after it, so the test's own figures are the ones added.
            e.leaveCode();
            e.line.qty = l.qty;
            e.line.rate = l.rate;
            e.line.bhno = QStringLiteral("X");
            e.line.disc = l.disc;
            EXPECT_TRUE(e.add().written) << l.icode;
        }
        e.header.discRate = discRate;
        SaleReturnContext c;
        c.mainDb = gMainConn;
        c.params = &params;
        c.userName = QStringLiteral("RAVI");
        c.now = QDateTime(QDate(2026, 12, 20), QTime(16, 0));
        const SaleReturnOutcome o = SaveSaleReturn(e, SaleReturnSaveInput{}, c);
        ASSERT_TRUE(o.done) << o.refusal.toStdString();
    }
    void debitNoteWithDiscounts() {
        // Sends back 7 of the 100 RIC001 bought on P00001, at the same rate of 43.25, with a line
        // discount of 10 and a note discount of 5. The purchases must therefore be saved first.
        purr::ReturnHeader h = debitNote(QStringLiteral("R00001"));
        h.vdate = QDate(2026, 12, 22);
        h.vdateText = QStringLiteral("22/12/2026");
        h.discRate = 5;
        purr::ReturnLineEntry e;
        e.icode = QStringLiteral("RIC001");
        e.bhno = ricBatch();
        e.qty = 7;
        e.rate = 43.25;
        e.disc = 10;
        e.tax = QStringLiteral("GST5");
        auto added = purr::AddReturnLine(gCompanyConn, params, h, me, e);
        // The refusal is read only when the assertion fails; on success the variant holds the
        // other type and std::get would throw.
        ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(added))
            << std::get<purr::Refusal>(added).text.toStdString();
        // The save is given the header and the workstation but no lines; it finds the line that
        // AddReturnLine stored under the same two.
        auto saved = purr::SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName);
        ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(saved))
            << std::get<purr::Refusal>(saved).text.toStdString();
    }

    // One string for the five tables, so a single comparison covers each row and column, and a
    // failure prints the lines that differ.
    static QString rows() {
        return TableRows(gCompanyConn, kDocumentTables).join(QLatin1Char('\n'));
    }
};

ReportCriteria monthCriteria() {
    // Both forms of the period are filled, dates and their typed text, since a report may read
    // either.
    ReportCriteria c = NamedPeriodCriteria(QString(), kFrom, kUpto);
    c.fromText = DateDMY(kFrom);
    c.uptoText = DateDMY(kUpto);
    return c;
}

}  // namespace

TEST_F(GstReportsKeepDocuments, EveryReportLeavesTheSavedRowsAndWhatLacksGetsTheSavesFigures) {
    purchase(
        QStringLiteral("P00001"), "SUP1", 5,
        {bought("RIC001", 100, 43.25, "GST5", 10, 20), bought("SOAP01", 40, 21.5, "GST18", 0, 0)});
    purchase(QStringLiteral("P00002"), "SUP3", 7.5,
             {bought("OIL001", 12, 88.4, "GST18I", 5, 13.5)});
    // 4 x 200 less 5 % and 12.5 % at 12 %; odd figures; inclusive lines; a
    // party outside the state; goods taken back on a bill.
    sale(1, nullptr, 12.5, {{"A1", 4, 200, 5}, {"D1", 3, 117.99, 2.5}});
    sale(2, "C2", 7.5, {{"A1", 7, 133.33, 3}, {"D1", 1, 999.5, 0}});
    // The A1 line comes back on the bill. That makes 2 + 2 + 1 = 5 lines sold, and 4 returned with
    // the 2 + 1 on the credit notes.
    sale(3, "C1", 2.75, {{"D1", 2, 45.45, 12.5}}, {{"A1", 1, 200, 5}});
    creditNote("C1", 12.5, {{"A1", 1, 200, 5}, {"D1", 2, 117.99, 2.5}});
    creditNote("C2", 4, {{"A1", 3, 133.33, 3}});
    debitNoteWithDiscounts();
    // Stops here if a helper failed, since a month with a document missing would make the
    // comparisons below say little.
    ASSERT_FALSE(HasFailure());
    // Lines of every kind: sold, taken back on a bill and on credit notes,
    // bought and sent back.
    for (const auto& [kind, lines] : {std::pair{"S", 5}, {"L", 4}, {"P", 3}, {"R", 1}})
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = ?", {QLatin1String(kind)}),
                  lines)
            << kind;
    // Taken once and never renewed, so each report is held against what the saves wrote and not
    // against what an earlier report left.
    const QString saved = rows();

    const QDate yearStart = gst::GstYearStart(QDate(2026, 4, 1));
    const gst::GstMonthDays december = gst::GstMonthPeriod(12, yearStart);
    ReportCriteria year;
    year.from = yearStart;
    // The folder and the workbook written into it are removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Db& db = gCompanyConn;
    // Each report as its screen runs it: the monthly and final summary
    // screens fill what lacks figures first.
    const struct {
        const char* what;
        std::function<void()> run;
    } reports[] = {
        {"final GST summary",
         [&] {
             // Each line already has its figures, so this run must find nothing to fill; changing
             // a figure the save stored would show in the comparison.
             RecalcAllTax(db);
             RunReportNow(gst::LoadFinalVATReport, monthCriteria(), db);
         }},
        {"monthly sale GST",
         [&] {
             RecalcSaleTax(db);
             RunReportNow(gst::LoadMonthlySaleGST, year, db);
         }},
        {"monthly purchase GST",
         [&] {
             RecalcPurchaseTax(db);
             RunReportNow(gst::LoadMonthlyPurGST, year, db);
         }},
        {"a month by tax head",
         [&] {
             RunReportNow(
                 [&](const ReportCriteria&, ReportRead& r) {
                     // Two loads share one reader because the callback can return only one grid.
                     // The grids are dropped; only what the reading does to the tables matters
                     // here.
                     gst::LoadMonthlyPurVATReport(12, yearStart, r);
                     return gst::LoadMonthlySaleVATReport(12, yearStart, r);
                 },
                 {}, db);
         }},
        {"a month and code's lines",
         [&] {
             RunReportNow(
                 [&](const ReportCriteria&, ReportRead& r) {
                     gst::LoadDateWiseItemPurVAT(december, QStringLiteral("GST5"), r);
                     gst::LoadDateWiseDatePur(QStringLiteral("GST18I"), kFrom, kUpto, r);
                     gst::LoadDateWiseDateSale(QStringLiteral("S18I"), kFrom, kUpto, r);
                     return gst::LoadDateWiseItemSaleVAT(december, QStringLiteral("S12%"), r);
                 },
                 {}, db);
         }},
        {"HSN lists",
         [&] {
             RunReportNow(gst::LoadHsnSaleList, monthCriteria(), db);
             RunReportNow(gst::LoadHsnPurchaseList, monthCriteria(), db);
         }},
        {"GSTR-1 and GSTR-2 lists",
         [&] {
             for (const auto load : {gst::LoadGstr1List, gst::LoadGstr1AddressList,
                                     gst::LoadGstr2List, gst::LoadGstr2AddressList})
                 RunReportNow(load, monthCriteria(), db);
         }},
        {"registers by date and by bill",
         [&] {
             for (const auto load : {gst::LoadDateWiseSaleGST, gst::LoadDateWisePurGST,
                                     gst::LoadBillWiseSaleGST, gst::LoadBillWisePurGST})
                 RunReportNow(load, monthCriteria(), db);
         }},
        {"GSTR-3B",
         [&] {
             RunReportNow(
                 [&](const ReportCriteria&, ReportRead& r) {
                     gst::FillGstr3bMonthGrid(r, 2026, 12);
                     return gst::FillGstr3bSummary(r, kFrom, kUpto);
                 },
                 {}, db);
         }},
        {"GSTR-1 workbook",
         [&] {
             // The workbook is built straight from the connection, not through RunReportNow, and
             // must leave the rows alone just the same.
             gst::WriteGstr1Workbook(
                 dir.filePath(gst::Gstr1FileName(kFrom, kUpto)),
                 gst::BuildGstr1Workbook(db, kFrom, kUpto, QStringLiteral("27-Maharashtra")));
         }},
    };
    for (const auto& r : reports) {
        r.run();
        EXPECT_EQ(rows().toStdString(), saved.toStdString()) << r.what;
    }

    // The same documents as an import brings them: lines without the
    // figures their save works out, headers without their included tax.
    exec(
        "UPDATE Sld SET TaxValue = NULL, IGSTRATE = NULL, IGSTAMT = NULL, CGSTRATE = NULL, "
        "CGSTAMT = NULL, SGSTRATE = NULL, SGSTAMT = NULL");
    // Only these two kinds lose TaxAmt; sold and bought lines keep theirs, as the recalculation is
    // expected to fill a gap and not to rewrite what is there.
    exec("UPDATE Sld SET TaxAmt = NULL WHERE Rec_Type IN ('L', 'R')");
    exec("UPDATE Sld SET NetSRate = NULL, NetSAmt = NULL WHERE Rec_Type IN ('S', 'L', 'P')");
    for (const char* t : {"Sale", "SalR", "Pur"})
        gCompanyConn.exec(QStringLiteral("UPDATE %1 SET IDISCAMT = NULL").arg(QLatin1String(t)));
    // Makes sure the updates really blanked something; otherwise the last comparison would pass
    // with nothing recalculated.
    ASSERT_NE(rows(), saved);
    RecalcAllTax(db);
    // Equality is on the text of whole rows, so a figure refilled one paisa off, or a NULL left
    // behind, fails.
    EXPECT_EQ(rows().toStdString(), saved.toStdString());
}
