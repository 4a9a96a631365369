// The day book of a book account on the ledger fixture, in both layouts.
#include "accounts/day_book.h"

#include <gtest/gtest.h>

#include <atomic>

#include "accounts/account_balance.h"
#include "accounts/cash_voucher.h"
#include "accounts/journal_voucher.h"
#include "accounts/ledger_figures.h"
#include "accounts/voucher_work.h"
#include "ledger_fixture.h"
#include "masters/account_heads.h"
#include "workstations.h"

namespace {

// Checks the grid a day book builds for one account and a span of dates, first against known
// figures and then against the account's ledger. Postings come from the ledger fixture, its
// post(), the voucher functions or raw inserts; book() then builds the grid and row() reads it.
// Under the headings in row 0, a day with postings forms a block of title, opening, entries, total
// and closing, and that closing becomes the next block's opening. In the single layout column 4 of
// the last row is thus the final balance, which the ledger comparisons read.
constexpr CellColour kDayBookWhite{255, 255, 255};
constexpr CellColour kDayBookYellow{255, 255, 100};

struct DayBookTest : LedgerFixture {
    static ReportGrid book(const char* code, QDate from, QDate upto,
                           acc::DayBookLayout layout = acc::DayBookLayout::Single) {
        return acc::DayBookGridNow(gCompanyConn, QString::fromLatin1(code), from, upto, layout);
    }
    // Leaves out column 0, so an index in the list is one less than the grid column: index 2 is
    // column 3, the receipts in the single layout.
    static QStringList row(const ReportGrid& g, int r) {
        QStringList out;
        for (int c = 1; c < g.colCount(); ++c) out << g.text(r, c);
        return out;
    }
};

TEST_F(DayBookTest, SingleLayoutOneBlockPerDayWithRows) {
    const ReportGrid g = book("CASH", QDate(2024, 4, 1), QDate(2024, 5, 31));
    ASSERT_EQ(g.rowCount(), 21) << "four blocks of five rows under the headings";
    EXPECT_EQ(row(g, 0), QStringList({"CODE", "ACCOUNT NAME", "RECEIPT", "PAYMENT", "NARRATION"}));
    const int widths[] = {1, 1200, 5200, 3000, 3000, 5000};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(g.column(c).width, widths[c]) << c;
    EXPECT_EQ(row(g, 1), QStringList({"", "", "10-Apr-2024 (CASH BOOK)", "", ""}));
    // The opening stands in the receipt column and the closing in the payment column: 12000 + 590
    // - 0 = 12590.
    EXPECT_EQ(row(g, 2),
              QStringList({"", "OPENING AS ON DATE 10-Apr-2024", "12000.00 Dr", "", ""}));
    EXPECT_EQ(row(g, 3), QStringList({"C002", "MEHTA & SONS", "590.00", "0.00", ""}));
    EXPECT_EQ(row(g, 4), QStringList({"", "Total:", "590.00", "0.00", ""}));
    EXPECT_EQ(row(g, 5), QStringList({"", "Closing Bal:", "", "12590.00 Dr", ""}));
    struct Block {
        const char* title;
        QStringList entry;
        const char* closing;
    };
    const Block later[] = {
        {"20-Apr-2024 (CASH BOOK)",
         {"S001", "KISAN AGENCIES", "0.00", "1500.00", ""},
         "11090.00 Dr"},
        {"25-Apr-2024 (CASH BOOK)", {"C001", "RAVI TRADERS", "800.00", "0.00", ""}, "11890.00 Dr"},
        {"03-May-2024 (CASH BOOK)", {"ELEC", "ELECTRICITY", "0.00", "400.00", ""}, "11490.00 Dr"}};
    QString opening = "12590.00 Dr";
    for (int b = 0; b < 3; ++b) {
        // Rows 1 to 5 are the first block, so these start at 6, 11 and 16. The closings run 12590
        // - 1500 = 11090, + 800 = 11890, - 400 = 11490.
        const int top = 6 + 5 * b;
        SCOPED_TRACE(later[b].title);
        EXPECT_EQ(g.text(top, 3), later[b].title);
        EXPECT_EQ(g.text(top + 1, 3), opening) << "each block opens with the one before's closing";
        EXPECT_EQ(row(g, top + 2), later[b].entry);
        EXPECT_EQ(g.text(top + 4, 4), later[b].closing);
        opening = later[b].closing;
    }
    // Styles: title and total bold 10 pt on white, closing on yellow, columns 1..5.
    for (int c = 1; c <= 5; ++c) {
        for (int r : {1, 4, 5}) {
            EXPECT_TRUE(g.cell(r, c).bold);
            EXPECT_EQ(g.cell(r, c).fontSize, 10);
        }
        EXPECT_EQ(g.cell(1, c).back, kDayBookWhite);
        EXPECT_EQ(g.cell(4, c).back, kDayBookWhite);
        EXPECT_EQ(g.cell(5, c).back, kDayBookYellow);
        EXPECT_FALSE(g.cell(3, c).bold);
    }
}

TEST_F(DayBookTest, DoubleLayoutSplitsReceiptsAndPayments) {
    // The fixture's period: the payment right under its opening, the total under it.
    const ReportGrid f =
        book("CASH", QDate(2024, 4, 1), QDate(2024, 5, 31), acc::DayBookLayout::Double);
    ASSERT_EQ(f.rowCount(), 21);
    EXPECT_EQ(f.text(6, 4), "20-Apr-2024 (CASH BOOK)");
    // Columns 1 to 4 are the receipt half and 5 to 8 the payment half. A lone payment leaves the
    // receipt half blank, while the total row still says 0.00 for it.
    EXPECT_EQ(row(f, 8), QStringList({"", "", "", "", "S001", "KISAN AGENCIES", "1500.00", ""}));
    EXPECT_EQ(row(f, 9), QStringList({"", "Total:", "0.00", "", "", "", "1500.00", ""}));

    // Two receipts, a payment and a row of nothing on one day: the payment
    // beside the first receipt, the nil row in the payment half under it.
    post(QDate(2024, 4, 20), "V0000012", "R9", "A", "Received", "CASH", 'D', 100, "C001");
    post(QDate(2024, 4, 20), "V0000013", "R9", "A", "Received", "CASH", 'D', 50, "C002");
    // Posted on the debit side like the receipts, but with an amount of 0 it has to land in the
    // payment half.
    post(QDate(2024, 4, 20), "V0000014", "R9", "A", "Received", "CASH", 'D', 0, "COMM");
    const ReportGrid g =
        book("CASH", QDate(2024, 4, 11), QDate(2024, 4, 24), acc::DayBookLayout::Double);
    ASSERT_EQ(g.colCount(), 9);
    EXPECT_EQ(row(g, 0), QStringList({"CODE", "ACCOUNT NAME", "RECEIPT", "NARRATION", "CODE",
                                      "ACCOUNT NAME", "PAYMENT", "NARRATION"}));
    // The span from 11 to 24 April takes in the 20th alone, so there is one block. Its four
    // postings fit in two rows, two to a half: headings, title, opening, 2 entry rows, total and
    // closing make 7.
    ASSERT_EQ(g.rowCount(), 7);
    EXPECT_EQ(g.text(1, 4), "20-Apr-2024 (CASH BOOK)");
    EXPECT_EQ(row(g, 2), QStringList({"", "OPENING AS ON DATE 20-Apr-2024", "12590.00 Dr", "", "",
                                      "", "", ""}));
    EXPECT_EQ(row(g, 3), QStringList({"C001", "RAVI TRADERS", "100.00", "", "S001",
                                      "KISAN AGENCIES", "1500.00", ""}));
    EXPECT_EQ(row(g, 4).mid(0, 3), QStringList({"C002", "MEHTA & SONS", "50.00"}));
    EXPECT_EQ(row(g, 4).mid(4), QStringList({"COMM", "COMMISSION RECEIVED", "0.00", ""}));
    EXPECT_EQ(row(g, 5), QStringList({"", "Total:", "150.00", "", "", "", "1500.00", ""}));
    // 12590 + 150 - 1500 = 11240.
    EXPECT_EQ(row(g, 6), QStringList({"", "", "", "Closing Bal:", "", "11240.00 Dr", "", ""}));
    EXPECT_EQ(g.cell(6, 8).back, kDayBookYellow);
}

TEST_F(DayBookTest, WithoutRowsTheOpeningOfUptoAlone) {
    struct Case {
        const char* code;
        QDate from, upto;
        acc::DayBookLayout layout;
        QStringList title, opening;
    };
    const auto S = acc::DayBookLayout::Single;
    const auto D = acc::DayBookLayout::Double;
    // PETTY gets a credit opening of 1000 and no postings, so its balance falls on the payment
    // side.
    exec(
        "INSERT INTO Head (Acno, AcName, GName, Dr, Cr) VALUES ('PETTY', 'PETTY CASH', "
        "'Cash-in-Hand', 0, 1000)");
    // With no postings in the span the block is dated upto, even when from lies after it: 10 May
    // to 5 May still gives the balance on 5 May, with the payment of 3 May in it. In the single
    // layout a debit stands in the receipt column and a credit in the payment column, and zero
    // counts as 0.00 Dr. The double layout writes the date of this opening as 30/04/2024.
    const Case cases[] = {
        {"CASH",
         QDate(2024, 6, 1),
         QDate(2024, 6, 30),
         S,
         {"", "", "30-Jun-2024 (CASH BOOK)", "", ""},
         {"", "OPENING AS ON DATE 30-Jun-2024", "11490.00 Dr", "", ""}},
        {"CASH",
         QDate(2024, 5, 10),
         QDate(2024, 5, 5),
         S,
         {"", "", "05-May-2024 (CASH BOOK)", "", ""},
         {"", "OPENING AS ON DATE 05-May-2024", "11490.00 Dr", "", ""}},
        {"PETTY",
         QDate(2024, 4, 1),
         QDate(2024, 4, 30),
         S,
         {"", "", "30-Apr-2024 (PETTY BOOK)", "", ""},
         {"", "OPENING AS ON DATE 30-Apr-2024", "", "1000.00 Cr", ""}},
        {"PETTY",
         QDate(2024, 4, 1),
         QDate(2024, 4, 30),
         D,
         {"", "", "", "30-Apr-2024 (PETTY BOOK)", "", "", "", ""},
         {"", "", "", "", "", "OPENING AS ON DATE 30/04/2024", "1000.00 Cr", ""}},
        {"JOUNRAL",
         QDate(2024, 4, 1),
         QDate(2024, 4, 30),
         S,
         {"", "", "30-Apr-2024 (JOUNRAL BOOK)", "", ""},
         {"", "OPENING AS ON DATE 30-Apr-2024", "0.00 Dr", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.upto.toString().toStdString());
        const ReportGrid g = book(c.code, c.from, c.upto, c.layout);
        // Headings, title and opening; no total or closing row follows.
        ASSERT_EQ(g.rowCount(), 3);
        EXPECT_EQ(row(g, 1), c.title);
        EXPECT_EQ(row(g, 2), c.opening);
    }
}

// A shop's rent paid in cash to a new expense account, and rent and power
// settled by a journal against cash: every line of the cash book names its
// other account, a journal's lines (which hold none) by the voucher's other
// side.
TEST_F(DayBookTest, EveryLineNamesItsAccountJournalsToo) {
    const QDate day(2024, 6, 3);
    AccountEntry rent;
    rent.code = "OFFRENT";
    rent.name = "OFFICE RENT";
    rent.group = "Indirect Expenses";
    ASSERT_FALSE(SaveAccount(gCompanyConn, rent));

    acc::VoucherLineEntry pay;
    pay.vdate = day;
    pay.bookCode = "CASH";
    pay.partyCode = "OFFRENT";
    pay.amount = 2500;
    pay.voucherNo = acc::NextVoucherNumber(gCompanyConn, acc::kCashPayment);
    ASSERT_TRUE(std::holds_alternative<acc::AddedLine>(
        acc::AddVoucherLine(gCompanyConn, acc::kCashPayment, pay, "WS1")));
    acc::DocumentHold payHold = acc::VoucherHold(acc::kCashPayment);
    acc::SaveWorkingVoucher(gCompanyConn, acc::kCashPayment, pay.voucherNo, "WS1", &payHold);

    // One journal: OFFICE RENT and ELECTRICITY debited, CASH credited; a
    // second one: CASH debited from COMMISSION RECEIVED.
    const auto journal = [&](const QList<std::tuple<const char*, char, double>>& lines) {
        // Carries the voucher from one line to the next. The first line finds it empty and asks
        // for a new number; the later ones reuse that number and vno, so the lines land in one
        // journal.
        acc::AddedLine last;
        for (const auto& [acno, side, amount] : lines) {
            acc::JournalLineEntry e;
            e.vdate = day;
            e.acno = acno;
            // The code goes in as the name too, yet OFFICE RENT is expected below, so the book
            // cannot be showing this text.
            e.acName = acno;
            e.side = side;
            e.amount = amount;
            e.voucherNo = last.voucherNo.isEmpty()
                              ? acc::NextVoucherNumber(gCompanyConn, acc::kJournal)
                              : last.voucherNo;
            e.vno = last.vno;
            const auto r = acc::AddJournalLine(gCompanyConn, e, "WS1");
            // A refused line is reported with its own text. The return leaves this lambda only,
            // with the journal unsaved, so the test runs on and later checks can fail too.
            if (!std::holds_alternative<acc::AddedLine>(r)) {
                ADD_FAILURE() << std::get<acc::VoucherRefusal>(r).text.toStdString();
                return;
            }
            last = std::get<acc::AddedLine>(r);
        }
        acc::DocumentHold hold = acc::VoucherHold(acc::kJournal);
        acc::SaveWorkingVoucher(gCompanyConn, acc::kJournal, last.voucherNo, "WS1", &hold);
    };
    // Debits of 1000 + 200 meet the credit of 1200. CASH has two accounts against it here, which
    // makes the joined name below.
    journal({{"OFFRENT", 'D', 1000}, {"ELEC", 'D', 200}, {"CASH", 'C', 1200}});
    journal({{"CASH", 'D', 75}, {"COMM", 'C', 75}});

    for (const auto layout : {acc::DayBookLayout::Single, acc::DayBookLayout::Double}) {
        const bool dbl = layout == acc::DayBookLayout::Double;
        SCOPED_TRACE(dbl ? "double" : "single");
        const ReportGrid g = book("CASH", day, day, layout);
        // Three entries: payments of 2500 and 1200 and a receipt of 75. Single gives each a row;
        // double sets the receipt beside a payment and needs two.
        ASSERT_EQ(g.rowCount(), dbl ? 7 : 8) << "title, opening, the entries, total, closing";
        QStringList names;
        for (int r = 3; r < g.rowCount() - 2; ++r) {
            if (!dbl) {
                EXPECT_FALSE(g.text(r, 1).isEmpty()) << r;
                names << g.text(r, 1) + " " + g.text(r, 2);
                continue;
            }
            // Half of a double row may be blank, as one receipt faces two payments. The amount two
            // columns on tells whether the half is in use.
            for (int c : {1, 5})
                if (!g.text(r, c + 2).isEmpty()) names << g.text(r, c) + " " + g.text(r, c + 1);
        }
        names.sort();
        EXPECT_EQ(names, QStringList({"COMM COMMISSION RECEIVED", "OFFRENT OFFICE RENT",
                                      "OFFRENT, ELEC OFFICE RENT, ELECTRICITY"}));
    }
    // The figures are the ledger's whatever the names.
    const ReportGrid g = book("CASH", day, day);
    EXPECT_EQ(g.text(g.rowCount() - 2, 3), "75.00");
    // 2500 paid by the voucher + 1200 by the first journal = 3700.
    EXPECT_EQ(g.text(g.rowCount() - 2, 4), "3700.00");
}

TEST_F(DayBookTest, LastClosingAgreesWithTheLedger) {
    for (const char* code : {"CASH", "BANK", "SALE", "PUR"}) {
        SCOPED_TRACE(code);
        // Both grids span the whole financial year and are compared as text, so the rounding and
        // the Dr or Cr mark must agree as well.
        const ReportGrid g = book(code, gFinYearFrom, gFinYearUpto);
        const ReportGrid led =
            acc::LedgerGrid(gCompanyConn, QString::fromLatin1(code), gFinYearFrom, gFinYearUpto,
                            acc::LedgerLayout::Screen);
        EXPECT_EQ(g.text(g.rowCount() - 1, 4),
                  led.text(acc::LedgerGridClosingRow(led), acc::kLedBalance));
    }
}

TEST_F(DayBookTest, StatementsDoNotGrowWithDaysOrRows) {
    int statements = 0;
    const auto count = [&](QDate upto) {
        statements = 0;
        // The observer is set on Db as a whole and refers to this test's locals, so it must come
        // off right after the grid is built: the posts below are not to be counted, and it must
        // not outlive the test.
        Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
        const ReportGrid g = book("CASH", QDate(2024, 4, 1), upto, acc::DayBookLayout::Double);
        Db::setStatementObserver(nullptr);
        return statements;
    };
    // CASH has no postings before 10 April, so this week yields the opening alone and still has to
    // cost as many statements as the year.
    const int week = count(QDate(2024, 4, 7));
    const int year = count(QDate(2025, 3, 31));
    // One posting a day from 1 June to 17 December, inside the year: 200 more days to show and not
    // a statement more.
    for (int d = 0; d < 200; ++d)
        post(QDate(2024, 6, 1).addDays(d), "V0000090", "R9", "A", "Received", "CASH", 'D', 1,
             "C001");
    EXPECT_EQ(count(QDate(2025, 3, 31)), year);
    EXPECT_EQ(week, year);
    EXPECT_LE(year, 6) << "the transaction and two reads";
}

// Workstations post receipts into CASH while another reads the day book:
// each day book's last closing is the CASH ledger's in the same snapshot.
TEST_F(DayBookTest, ClosingAgreesWithTheLedgerWhileWorkstationsPost) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    const int posters = pg ? 8 : 3, receipts = pg ? 40 : 10, reports = pg ? 20 : 5;
    const QDate from(2024, 4, 1), upto(2024, 7, 31);
    QStringList seen;
    std::atomic<int> done{0};
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), posters + 1,
        [&](int w, const Db& c, const Db&) {
            if (w == posters) {
                // The last worker is the reader. It makes at least the set number of reports and
                // does not stop before the posters have finished.
                for (int r = 0; r < reports || done.load() < posters; ++r) {
                    double ledger = 0;
                    const ReportGrid g = RunReportNow(
                        [&](const ReportCriteria& cr, ReportRead& read) {
                            // The grid and the balance go through the same read, and so see one
                            // snapshot. Two separate reports could have a commit between them and
                            // rightly differ.
                            ReportGrid out = acc::LoadDayBookGrid(cr, read);
                            // Brought forward to 1 August takes in the postings of 31 July, the
                            // book's last day.
                            ledger =
                                acc::BroughtForward(read, QStringLiteral("CASH"), upto.addDays(1));
                            return out;
                        },
                        acc::DayBookCriteria(QStringLiteral("CASH"), from, upto,
                                             acc::DayBookLayout::Single),
                        c);
                    seen << g.text(g.rowCount() - 1, 4) + "#" + acc::MoneyBalanceText(ledger);
                    // A poster that throws never raises done, and without this limit the reader
                    // would loop for ever.
                    if (r > 1000) throw AppError("the posters never finished");
                }
                return;
            }
            for (int v = 0; v < receipts; ++v) {
                // Amounts with paise, so that rounding matters: v = 2 and w = 1 give 1.01 x 3 + 1
                // = 4.03.
                const double amount = 1.01 * (v + 1) + w;
                UnitOfWork uow(c);
                // The second character tells the two legs apart: CASH has an A there and is
                // debited, C001 has a 0 and is credited, each with the other as Sacno. Taking v %
                // 28 keeps the dates within 1 to 28 July, inside the reported span.
                for (const char* acno : {"CASH", "C001"})
                    c.exec(QStringLiteral(
                               "INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt, Sacno, "
                               "Sts) VALUES (?, ?, ?, ?, ?, ?, ?, 'A')"),
                           {QStringLiteral("W%1-%2").arg(w).arg(v),
                            SqlDateParam(QDate(2024, 7, 1 + v % 28)), QString::fromLatin1(acno),
                            QString::fromLatin1(acno[1] == 'A' ? "D" : "C"),
                            acno[1] == 'A' ? amount : 0.0, acno[1] == 'A' ? 0.0 : amount,
                            QString::fromLatin1(acno[1] == 'A' ? "C001" : "CASH")});
                uow.commit();
            }
            ++done;
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_GE(seen.size(), reports);
    for (const QString& s : seen) {
        const QStringList parts = s.split('#');
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[0], parts[1]);
    }
    // 320 receipts on PostgreSQL, 30 otherwise: the agreement above would mean little if the posts
    // had not arrived.
    EXPECT_EQ(value("SELECT COUNT(*) FROM LedTbl WHERE VNO LIKE 'W%' AND Acno = 'CASH'").toInt(),
              posters * receipts);
}

}  // namespace
