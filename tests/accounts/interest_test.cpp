// The interest statement of one account: the opening line, the rows up to the
// as-on date with their days and interest, the totals and the balance.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "accounts/account_balance.h"
#include "accounts/interest.h"
#include "accounts/ledger_figures.h"
#include "accounts/ledger_print.h"
#include "common/text_format.h"
#include "ledger_fixture.h"
#include "printing/report_template.h"
#include "schema/staging_file.h"
#include "workstations.h"

namespace {

using InterestTest = LedgerFixture;

// Leaves out hidden column 0. The list therefore starts at VNo., mid(4) starts at DR AMT and
// mid(6) at DAYS.
QStringList interestRow(const ReportGrid& g, int row) {
    QStringList out;
    for (int c = acc::kIntVno; c <= acc::kIntPayable; ++c) out << g.text(row, c);
    return out;
}

// The year start is fixed at 1 April 2024; rows dated earlier go into the opening.
ReportGrid interestOn(const char* acno, QDate asOn, double rate = 18, double basis = 365) {
    return acc::InterestStatement(gCompanyConn, QString::fromLatin1(acno), QDate(2024, 4, 1), asOn,
                                  rate, basis);
}

// Interest is amount x rate / 100 x days / basis. The opening gives 5000 x 0.18 x 30 / 365 =
// 73.97, and the sale of 5 April, running 26 days to the 30th, gives 4720 x 0.18 x 26 / 365 =
// 60.52.
TEST_F(InterestTest, DebtorAtEighteenOnTheYearOf365) {
    const ReportGrid g = interestOn("C001", QDate(2024, 4, 30));
    ASSERT_EQ(g.colCount(), 10);
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_EQ(interestRow(g, 0), QStringList({"VNo.", "DATE", "TYPE", "ACCOUNT", "DR AMT", "CR AMT",
                                              "DAYS", "RECEIVABLE", "PAYABLE"}));
    // Starts at column 1, hence the c - 1 below.
    const int widths[] = {1200, 1100, 1100, 3500, 1650, 1650, 1650, 1650, 1650};
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(g.column(c).width, widths[c - 1]) << c;
    EXPECT_EQ(g.column(acc::kIntVno).align, CellAlign::Left);

    // A debit opening is positive; CreditOpeningWithoutRows shows the negative side.
    EXPECT_DOUBLE_EQ(acc::InterestGridOpening(g), 5000);
    const QList<QStringList> rows{
        {"OPENING", "01-Apr-2024", "OPN", "LAST YEAR OPENING BALANCE", "5000.00", "", "30", "73.97",
         "0.00"},
        {"V0000001", "05-Apr-2024", "Sale", "SALE ACCOUNT", "4720.00", "0.00", "26", "60.52",
         "0.00"},
        {"V0000004", "15-Apr-2024", "Sale", "SALE ACCOUNT", "0.00", "200.00", "16", "0.00", "1.58"},
        {"V0000008", "25-Apr-2024", "Received", "CASH IN HAND", "0.00", "800.00", "6", "0.00",
         "2.37"},
        {"", "", "", "", "9720.00", "1000.00", "", "134.49", "3.95"},
        {"BALANCE", "", "", "", "", "8720.00 DR", "", "INTEREST PAYABLE", "-130.54"},
    };
    // Two more than the list: the heading in row 0 and the empty spare row at the end. The last
    // line nets payable less receivable, 3.95 - 134.49 = -130.54.
    ASSERT_EQ(g.rowCount(), int(rows.size()) + 2) << "the rows and the spare row";
    for (int r = 0; r < rows.size(); ++r) EXPECT_EQ(interestRow(g, r + 1), rows[r]) << r + 1;
    EXPECT_TRUE(interestRow(g, g.spareRow()).join(QString()).isEmpty());
    // Rows 5 and 6 are the totals and the balance; row 4, the last ledger line, must stay plain.
    for (int r : {5, 6})
        for (int c = acc::kIntVno; c <= acc::kIntPayable; ++c) {
            const ReportCell& cell = g.cell(r, c);
            EXPECT_TRUE(cell.bold) << r << "," << c;
            EXPECT_EQ(cell.fontSize, 9);
            EXPECT_EQ(cell.back, (CellColour{100, 100, 200}));
        }
    EXPECT_FALSE(g.cell(4, acc::kIntDr).bold);
    // The balance equals the ledger's on the same day.
    EXPECT_EQ(acc::MoneyBalanceText(acc::LedgerGridClosing(acc::LedgerGrid(
                  gCompanyConn, "C001", QDate(2024, 4, 1), QDate(2024, 4, 30),
                  acc::LedgerLayout::Screen))),
              "8720.00 Dr");
}

// Both ends of a line's days count; a row after the as-on date is neither
// listed nor counted; a day's rows come in the order entered whatever their
// numbers; a row before the year start is part of the opening only.
TEST_F(InterestTest, DaysRowsAfterTheDateAndRowsBeforeTheYear) {
    // The voucher numbers fall while the entry order rises, so sorting by number would turn these
    // lines round. At 10 percent, the 1000 of 29 April runs two days: 1000 x 0.10 x 2 / 365 =
    // 0.55.
    post(QDate(2024, 4, 29), "V0000099", "B1", "A", "Jounral", "C001", 'D', 1000);
    post(QDate(2024, 4, 30), "V0000098", "B2", "A", "Jounral", "C001", 'D', 365);
    post(QDate(2024, 4, 30), "V0000097", "B3", "A", "Jounral", "C001", 'C', 100);
    post(QDate(2024, 5, 1), "V0000096", "B4", "A", "Jounral", "C001", 'D', 99999);
    post(QDate(2024, 3, 31), "V0000095", "B5", "A", "Jounral", "C001", 'C', 2000);
    const ReportGrid g = interestOn("C001", QDate(2024, 4, 30), 10, 365);
    // The credit of 31 March lowers the opening from 5000 to 3000, and 3000 x 0.10 x 30 / 365 =
    // 24.66.
    EXPECT_EQ(interestRow(g, 1).mid(4), QStringList({"3000.00", "", "30", "24.66", "0.00"}));
    EXPECT_EQ(interestRow(g, 5), QStringList({"V0000099", "29-Apr-2024", "Jounral", " ", "1000.00",
                                              "0.00", "2", "0.55", "0.00"}));
    EXPECT_EQ(interestRow(g, 6).mid(0, 1) + interestRow(g, 6).mid(6),
              QStringList({"V0000098", "1", "0.10", "0.00"}));
    EXPECT_EQ(interestRow(g, 7).mid(0, 1) + interestRow(g, 7).mid(6),
              QStringList({"V0000097", "1", "0.00", "0.03"}));
    // 3000 + 4720 + 1000 + 365 = 9085 on the debit side and 200 + 800 + 100 = 1100 on the credit
    // side. The 99999 of 1 May is in neither.
    EXPECT_EQ(g.text(8, acc::kIntDr), "9085.00");
    EXPECT_EQ(g.text(8, acc::kIntCr), "1100.00");
    EXPECT_EQ(g.text(9, acc::kIntCr), "7985.00 DR");
    EXPECT_EQ(g.spareRow(), 10);
}

TEST_F(InterestTest, CreditOpeningWithoutRows) {
    exec("INSERT INTO Head (Acno, AcName, GName, Cr) VALUES ('S009', 'NEW SUPPLIER', "
         "'Sundry Creditors', 500)");
    // On a basis of 360, 500 x 0.12 x 30 / 360 is exactly 5.00.
    const ReportGrid g = interestOn("S009", QDate(2024, 4, 30), 12, 360);
    EXPECT_DOUBLE_EQ(acc::InterestGridOpening(g), -500);
    // A credit opening fills the credit column and earns payable interest. With no ledger rows,
    // the totals follow in row 2 and the balance in row 3.
    EXPECT_EQ(interestRow(g, 1).mid(4), QStringList({"", "500.00", "30", "0.00", "5.00"}));
    EXPECT_EQ(interestRow(g, 2), QStringList({"", "", "", "", "0.00", "500.00", "", "0.00", "5.00"}));
    EXPECT_EQ(interestRow(g, 3),
              QStringList({"BALANCE", "", "", "", "", "500.00 CR", "", "INTEREST PAYABLE", "5.00"}));
    // No Head row: an opening of 0 on the debit side.
    const ReportGrid none = interestOn("ZZZ", QDate(2024, 4, 30));
    EXPECT_EQ(interestRow(none, 1).mid(4), QStringList({"0.00", "", "30", "0.00", "0.00"}));
    EXPECT_EQ(none.text(3, acc::kIntCr), "0.00 DR");
}

// The totals count every row whatever its Vmode, so the balance is the ledger's.
TEST_F(InterestTest, BalanceIsTheLedgersForEveryAccount) {
    // One row loses its Vmode and another gets a value that is neither D nor C. Totals picked by
    // Vmode would drop both credits and drift from the ledger.
    exec("UPDATE LedTbl SET Vmode = NULL WHERE VNO = 'V0000004'");
    exec("UPDATE LedTbl SET Vmode = 'X' WHERE VNO = 'V0000008'");
    const QDate asOn(2025, 3, 31);
    for (const Account& a : accounts()) {
        const ReportGrid g = interestOn(a.acno, asOn);
        const double ledger = acc::LedgerGridClosing(
            acc::LedgerGrid(gCompanyConn, a.acno, QDate(2024, 4, 1), asOn, acc::LedgerLayout::Screen));
        // The balance is the last filled row, just above the spare one.
        const int balance = g.spareRow() - 1;
        // The amount is printed without its sign; CR or DR carries the side.
        EXPECT_EQ(g.text(balance, acc::kIntCr),
                  Money(std::fabs(ledger)) + (acc::IsCreditBalance(ledger) ? " CR" : " DR"))
            << a.acno;
    }
}

// Interest is divided by the basis, so zero can't be let through. Spaces around the number are
// accepted, but trailing letters refuse the whole text instead of reading its leading digits.
TEST_F(InterestTest, DayBasisMustBeANumberAboveNought) {
    struct Case {
        const char* text;
        std::optional<double> basis;
    };
    for (const Case& c : {Case{"360", 360}, Case{" 365 ", 365}, Case{"366.5", 366.5},
                          Case{"", std::nullopt}, Case{"0", std::nullopt},
                          Case{"abc", std::nullopt}, Case{"-365", std::nullopt},
                          Case{"365abc", std::nullopt}})
        EXPECT_EQ(acc::InterestDayBasis(QString::fromLatin1(c.text)), c.basis) << c.text;
}

TEST_F(InterestTest, StatementsDoNotGrowWithTheRows) {
    int statements = 0;
    const auto count = [&] {
        statements = 0;
        // The observer is in place just while the statement is built, so the inserts made between
        // the two counts are left out.
        Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
        const ReportGrid g = interestOn("C001", QDate(2025, 3, 31));
        Db::setStatementObserver(nullptr);
        return std::make_pair(statements, g.rowCount());
    };
    const auto few = count();
    // Each pass copies the account's rows onto themselves, doubling them, so six passes make 64
    // times as many. Three April rows alone become 192, well over the 100 demanded below.
    for (int i = 0; i < 6; ++i)
        exec("INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt) "
             "SELECT 'V0000099', Vdate, Acno, 'D', 1, 0 FROM LedTbl WHERE Acno = 'C001'");
    const auto many = count();
    EXPECT_GT(many.second, few.second + 100);
    // An equal count shows that no query is run per row, for instance to look up an account name.
    EXPECT_EQ(many.first, few.first);
}

// Workstations printing the statements of different accounts at once, each
// into its own staging file: each file holds its own account's rows only.
TEST_F(InterestTest, WorkstationsPrintTheirOwnAccountsAtOnce) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 2;
    // Opening the temporary connection provides a staging file to copy. It's closed before the
    // copying starts so that the file isn't in use.
    OpenTempConnection();
    const QString blank = StagingFilePath();
    gTempConn.close();
    QStringList codes, files;
    for (int w = 0; w < workers; ++w) {
        const QString acno = QStringLiteral("W%1").arg(w);
        exec("INSERT INTO Head (Acno, AcName, GName, Dr) VALUES (?, ?, 'Sundry Debtors', ?)",
             {acno, QStringLiteral("DEBTOR %1").arg(w), 100.0 * (w + 1)});
        // Openings and row counts differ from one account to the next, so rows landing in the
        // wrong file would upset the counts as well as the codes.
        for (int d = 1; d <= 5 + w; ++d)
            exec("INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt) VALUES (?, ?, ?, 'D', ?, 0)",
                 {QStringLiteral("X%1-%2").arg(w).arg(d), SqlDateParam(QDate(2024, 4, d)), acno,
                  10.0 * d});
        const QString file = QDir(inst.folder()).filePath(QStringLiteral("ws%1.mdb").arg(w));
        // QFile::copy doesn't overwrite, so a leftover file would make it fail.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(blank, file));
        codes << acno;
        files << file;
    }
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers,
        [&](int w, const Db& c, const Db&) {
            const ReportGrid g =
                RunReportNow(acc::InterestLoader(QDate(2024, 4, 30), 18, 365),
                             NamedPeriodCriteria(codes[w], QDate(2024, 4, 1), QDate(2024, 4, 30)), c);
            // Qt keeps connection names for the whole process, so each workstation needs its own.
            const QString name = QStringLiteral("ws_staging_%1").arg(w);
            {
                // The inner block ends the Db before removeDatabase is called; Qt expects no copy
                // of a connection to be in use when its name is removed.
                Db staging = OpenSqliteFile(files[w], name, false);
                WriteStagedDocument(staging,
                                    acc::LedgerPrintDocument(c, {codes[w], QString(), "01/04/2024",
                                                                 "30/04/2024", "100"},
                                                             g));
                staging.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Read back after the workstations have finished, under other connection names than the
    // writing used.
    for (int w = 0; w < workers; ++w) {
        const QString name = QStringLiteral("ws_read_%1").arg(w);
        {
            Db staging = OpenSqliteFile(files[w], name, false);
            const QList<StagingRow> sld = ReadStagingRows(staging, QStringLiteral("LOCALSLD"), {});
            // The opening, its rows, the totals, the balance and the account's row.
            EXPECT_EQ(sld.size(), 5 + w + 4) << w;
            for (const StagingRow& r : sld) EXPECT_EQ(r.value("ACNO"), codes[w]) << w;
            const QList<StagingRow> sale = ReadStagingRows(staging, QStringLiteral("LOCALSALE"), {});
            ASSERT_EQ(sale.size(), 1);
            EXPECT_EQ(sale[0].value("ACNO"), codes[w]);
            staging.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

}  // namespace
