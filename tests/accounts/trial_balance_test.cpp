// The trial balance's three text reports of the test company, byte for byte,
// read through a report's snapshot as the screen reads them.
#include "accounts/trial_balance.h"

#include <QFile>
#include <atomic>

#include "accounts/account_balance.h"
#include "common/text_format.h"
#include "ledger_fixture.h"
#include "printing/report_stream.h"
#include "printing/text_document_frame.h"
#include "workstations.h"

namespace {

using acc::TrialFigures;
using acc::TrialKind;

// Between the two days only the 400.00 electricity bill moves the expected figures: cash goes from
// 11890.00 at the end of April to 11490.00, and indirect expenses from 1500.00 to 1900.00.
const QDate kTbYearEnd(2025, 3, 31);
const QDate kTbAprilEnd(2024, 4, 30);

// The figures leave through the captured f, because the grid the callback must return is empty and
// is thrown away. This relies on RunReportNow having run the callback by the time it returns. Pass
// db to read on another connection, as the workstation test does.
TrialFigures tbRead(TrialKind kind, const QDate& asOn, const QString& group = QString(),
                    const Db& db = gCompanyConn) {
    TrialFigures f;
    RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            f = acc::ReadTrialFigures(read, kind, asOn, group);
            return ReportGrid();
        },
        {}, db);
    return f;
}

// The layout follows f.kind alone, so a test can render one set of figures in several layouts by
// changing the kind between calls.
QByteArray tbRender(const TrialFigures& f) {
    return RenderTextDocument([&] {
        switch (f.kind) {
            case TrialKind::OneGroup:
                acc::Group_trial_bal(f);
                break;
            case TrialKind::Summary:
                acc::Group_Trial_Summary(f);
                break;
            case TrialKind::AllGroups:
                acc::Group_Trial(f);
                break;
        }
    });
}

// Splitting after the final CR LF leaves one empty piece, which is checked and dropped, so the
// last element is the form feed line. An empty document gives an empty list, so callers check the
// size before indexing from the end.
QStringList tbLines(const QByteArray& doc) {
    QStringList l = QString::fromLatin1(doc).split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.takeLast(), "") << "the last line ends CR LF too";
    return l;
}

QString tbSp(int n) { return QString(n, u' '); }
QString tbEq(int n) { return QString(n, u'='); }
// A field: the text left or right in a width.
QString tbL(const QString& t, int w) { return t.leftJustified(w, u' '); }
// Neither justification cuts a longer text: it would push the rest of the line to the right and
// the comparison would fail. "74,660.00" in 15 gets six blanks before it.
QString tbR(const QString& t, int w) { return t.rightJustified(w, u' '); }

// Gives seven lines, so a report's body starts at index 7. The halves are whole-number divisions:
// at width 79 the name gets 33 blanks on each side and its line is 78 long, while the address gets
// 32 and fills 79. The title's blanks are passed in, since they do not follow one formula.
QStringList tbHeading(const QString& title, int titleLead, int titleTrail, int width,
                      const QString& columns, const QString& rule) {
    const int c = (width - 12) / 2, a = (width - 15) / 2;
    return {QString(),
            tbSp(c) + "ANAND STORES" + tbSp(c),
            tbSp(a) + "12 STATION ROAD" + tbSp(a),
            tbSp(titleLead) + title + tbSp(titleTrail),
            rule,
            columns,
            rule};
}

const QString kTbOneGroupRule = tbSp(1) + tbEq(78);
// Debit ends at column 62 and Credit at column 77, the same columns where tbDebitLine and
// tbCreditLine end their amounts.
const QString kTbOneGroupColumns =
    " A/c No." + tbSp(3) + "A/c Name" + tbSp(38) + "Debit" + tbSp(9) + "Credit";

// Gives the seven closing lines. The balance comes as one text such as "7620.00 Dr": its last
// three characters are the side, and the rest is set right in 20, so the amount ends at column 51
// whatever its length.
QStringList tbOneGroupEnd(const QString& dr, const QString& cr, const QString& balance) {
    return {kTbOneGroupRule,
            tbSp(11) + tbL("Total :", 36) + tbR(dr, 15) + tbR(cr, 15),
            kTbOneGroupRule,
            tbSp(11) + tbL("Balance", 20) + tbR(balance.left(balance.size() - 3), 20) +
                balance.right(3),
            kTbOneGroupRule,
            QString(),
            QString(QChar(12))};
}

// The line stops at the end of the Debit column, 1 + 10 + 36 + 15 = 62 characters, with no blanks
// for the empty Credit column. ReportsAgreeWithTheAccountBalances tells the sides apart by this
// length.
QString tbDebitLine(const QString& acno, const QString& name, const QString& amount) {
    return tbSp(1) + tbL(acno, 10) + tbL(name, 36) + tbR(amount, 15);
}
QString tbCreditLine(const QString& acno, const QString& name, const QString& amount) {
    return tbSp(1) + tbL(acno, 10) + tbL(name, 36) + tbR(amount, 30);
}

const QString kTbSummaryRule = tbSp(1) + tbEq(80);

// Both columns are printed here, a nil side as 0.00, unlike the account lines, which leave the
// other side out.
QString tbSummaryLine(const QString& group, const QString& dr, const QString& cr) {
    return tbSp(4) + tbL(group, 36) + tbR(dr, 15) + tbR(cr, 15);
}

using TrialBalanceTest = LedgerFixture;

// The account and closing lines are spelled out blank by blank instead of through tbDebitLine and
// tbOneGroupEnd, so a wrong width in those helpers cannot hide a wrong width in the report.
TEST_F(TrialBalanceTest, OneGroupOfDebtorsOnTheLastDay) {
    const TrialFigures f = tbRead(TrialKind::OneGroup, kTbYearEnd, "Sundry Debtors");
    QStringList want =
        tbHeading("Balances As On 31/03/2025", 27, 26, 79, kTbOneGroupColumns, kTbOneGroupRule);
    want << " C001" + tbSp(6) + "RAVI TRADERS" + tbSp(32) + "8720.00"
         << " C002" + tbSp(6) + "MEHTA & SONS" + tbSp(47) + "1100.00";
    want << QStringList{
        kTbOneGroupRule,   tbSp(11) + "Total :" + tbSp(37) + "8720.00" + tbSp(8) + "1100.00",
        kTbOneGroupRule,   tbSp(11) + "Balance" + tbSp(26) + "7620.00 Dr",
        kTbOneGroupRule,   QString(),
        QString(QChar(12))};
    EXPECT_EQ(tbLines(tbRender(f)), want);
    EXPECT_FALSE(acc::TrialHasNoEntry(f));
}

// A group's balance stands on its own side: a debit balance is Dr, a credit
// balance Cr, each under its total's column.
TEST_F(TrialBalanceTest, OneGroupsBalanceOnItsOwnSide) {
    // The balance is the difference of the two totals: for the debtors 8720.00 - 1100.00 = 7620.00
    // Dr. Current Liabilities adds up two tax accounts of 405.00 each.
    const struct {
        const char* group;
        const char *dr, *cr, *balance;
    } cases[] = {
        {"Bank Accounts", "38500.00", "0.00", "38500.00 Dr"},
        {"Sundry Debtors", "8720.00", "1100.00", "7620.00 Dr"},
        {"Sundry Creditors", "0.00", "8350.00", "8350.00 Cr"},
        {"Current Liabilities", "0.00", "810.00", "810.00 Cr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        const QStringList got = tbLines(tbRender(tbRead(TrialKind::OneGroup, kTbYearEnd, c.group)));
        // Stops here on a short document, since the start position size - 7 would be negative.
        ASSERT_GE(got.size(), 7);
        EXPECT_EQ(got.mid(got.size() - 7), tbOneGroupEnd(c.dr, c.cr, c.balance));
    }
}

TEST_F(TrialBalanceTest, SummaryOnTheLastDayAndAtTheEndOfApril) {
    const QString columns =
        tbSp(4) + tbL("Ledger Group", 36) + tbR("Debit", 15) + tbR("Credit", 15);
    // The tail is the same for both days, because the 400.00 only moves from cash to expenses. On
    // the last day the debit lines add up to 62460.00, and the opening difference of 12200.00
    // brings them to the credit total of 74660.00. Only this report's totals carry a thousands
    // comma.
    const QStringList tail{
        QString(),         tbSp(4) + "Deff. In Opening Balance" + tbSp(19) + "12200.00",
        kTbSummaryRule,    tbSp(4) + "Total :" + tbSp(35) + "74,660.00" + tbSp(6) + "74,660.00",
        kTbSummaryRule,    QString(),
        QString(QChar(12))};
    struct Case {
        QDate asOn;
        const char *cash, *indirect;
    };
    for (const Case& c :
         {Case{kTbYearEnd, "11490.00", "1900.00"}, Case{kTbAprilEnd, "11890.00", "1500.00"}}) {
        SCOPED_TRACE(c.asOn.toString().toStdString());
        QStringList want = tbHeading("Group Trial Balance", 30, 30, 80, columns, kTbSummaryRule);
        // Groups are ordered without regard to case: "Indirect Expenses" comes before "InDirect
        // Incomes", where a comparison of character codes would put the capital D first. The
        // debtors show 8720.00 and 1100.00 side by side, so a group's debit and credit balances
        // are not netted in its line.
        want << tbSummaryLine("Bank Accounts", "38500.00", "0.00")
             << tbSummaryLine("Capital Account", "0.00", "60000.00")
             << tbSummaryLine("Cash-in-Hand", c.cash, "0.00")
             << tbSummaryLine("Current Liabilities", "0.00", "810.00")
             << tbSummaryLine("Direct Expenses", "150.00", "0.00")
             << tbSummaryLine("Indirect Expenses", c.indirect, "0.00")
             << tbSummaryLine("InDirect Incomes", "0.00", "100.00")
             << tbSummaryLine("Purchase Accounts", "1700.00", "0.00")
             << tbSummaryLine("Sales Accounts", "0.00", "4300.00")
             << tbSummaryLine("Sundry Creditors", "0.00", "8350.00")
             << tbSp(4) + "Sundry Debtors" + tbSp(30) + "8720.00" + tbSp(8) + "1100.00";
        want << tail;
        EXPECT_EQ(tbLines(tbRender(tbRead(TrialKind::Summary, c.asOn))), want);
    }
}

TEST_F(TrialBalanceTest, AllGroupsPassOverTheEmptyOnes) {
    const TrialFigures f = tbRead(TrialKind::AllGroups, kTbYearEnd);
    // The figures hold all 28 groups, empty ones too; it is the layout that passes over those
    // without accounts, leaving the 11 listed below.
    ASSERT_EQ(f.groups.size(), 28) << "the standard groups";
    const QString rule = tbSp(1) + tbEq(79);
    const QString columns =
        tbSp(4) + tbL("A/c Code", 10) + tbL("A/c Name", 36) + tbR("Debit", 15) + tbR("Credit", 15);
    QStringList want =
        tbHeading("Group Trial Balances As On 31/03/2025", 21, 21, 79, columns, rule);
    struct Acc {
        const char *acno, *name, *amount;
        bool credit;
    };
    struct Group {
        const char* name;
        QList<Acc> accounts;
    };
    // Accounts within a group are not sorted by code or name: SGSTS stands before CGSTS, and RENT
    // before ELEC.
    const QList<Group> groups{
        {"Bank Accounts", {{"BANK", "BANK ACCOUNT", "38500.00", false}}},
        {"Capital Account", {{"CAP", "PROPRIETOR CAPITAL", "60000.00", true}}},
        {"Cash-in-Hand", {{"CASH", "CASH IN HAND", "11490.00", false}}},
        {"Current Liabilities",
         {{"SGSTS", "SGST SALE  A/C", "405.00", true},
          {"CGSTS", "CGST SALE  A/C", "405.00", true}}},
        {"Direct Expenses", {{"FRT", "FREIGHT INWARD", "150.00", false}}},
        {"Indirect Expenses",
         {{"RENT", "SHOP RENT", "1500.00", false}, {"ELEC", "ELECTRICITY", "400.00", false}}},
        {"InDirect Incomes", {{"COMM", "COMMISSION RECEIVED", "100.00", true}}},
        {"Purchase Accounts", {{"PUR", "PURCHASE A/C", "1700.00", false}}},
        {"Sales Accounts", {{"SALE", "SALE ACCOUNT", "4300.00", true}}},
        {"Sundry Creditors", {{"S001", "KISAN AGENCIES", "8350.00", true}}},
        {"Sundry Debtors",
         {{"C001", "RAVI TRADERS", "8720.00", false}, {"C002", "MEHTA & SONS", "1100.00", true}}}};
    for (const Group& g : groups) {
        // Each printed group opens with an empty line, its name filled to 30 characters and a row
        // of asterisks. The filling counts in the comparison.
        want << QString() << tbSp(4) + tbL(g.name, 30) << tbSp(2) + QString(30, u'*');
        for (const Acc& a : g.accounts)
            want << tbSp(4) + tbL(a.acno, 10) + tbL(a.name, 36) + tbR(a.amount, a.credit ? 30 : 15);
    }
    // The difference stands in the Debit column, ending at column 65 like the debit amounts above
    // it. The totals here have no thousands comma, unlike the summary's.
    want << QString() << tbSp(4) + "Deff. In Opening Balance" + tbSp(29) + "12200.00" << rule
         << tbSp(14) + "Total :" + tbSp(36) + "74660.00" + tbSp(7) + "74660.00" << rule << QString()
         << QString(QChar(12));
    const QStringList got = tbLines(tbRender(f));
    EXPECT_EQ(got, want);
    EXPECT_TRUE(got.contains(tbSp(4) + "Sundry Debtors" + tbSp(16)));
    // The name is searched for with its filling to 30, as a printed group would have it; the bare
    // name would not match a whole line and the check would pass for nothing.
    EXPECT_FALSE(got.contains(tbSp(4) + tbL("Bank OD A/c", 30)))
        << "an empty group has no tbHeading";
}

TEST_F(TrialBalanceTest, AGroupWithoutAccountsHasNoEntry) {
    const TrialFigures f = tbRead(TrialKind::OneGroup, kTbYearEnd, "Bank OD A/c");
    EXPECT_TRUE(f.accounts.isEmpty());
    EXPECT_TRUE(acc::TrialHasNoEntry(f));
    EXPECT_FALSE(acc::TrialHasNoEntry(tbRead(TrialKind::Summary, kTbYearEnd)));
}

// One rule for every report: whatever Vmode says, DrAmt - CrAmt counts, and
// sides and nil are decided on the paisa.
TEST_F(TrialBalanceTest, BalancesByTheOneRuleDecidedOnThePaisa) {
    // Each case adds its rows to the same company and names the lines then expected for C001 and
    // C003; C002 stays at 1100.00 credit throughout.
    struct Case {
        const char* what;
        std::function<void()> rows;
        QString c001Line;  // "" when C001 has no line
        QString c003Line;
    };
    const QDate d(2024, 6, 1);
    // In order: a credit of -100 raises the debit balance from 8720 to 8820; a NULL CrAmt counts
    // as 0, so 50 gives 8770; 0.10 + 0.20 - 0.30 leaves a tiny remainder in doubles but no line;
    // 0.005 rounds up to 0.01 on the credit side; and a credit dated 01/04/2025, which would bring
    // C001 to nil, is past the report's day.
    const QList<Case> cases{
        {"a note row of a negative credit",
         [&] { post(d, "V0000012", "AAJ3", "A", "Jounral", "C001", 'C', -100); },
         tbDebitLine("C001", "RAVI TRADERS", "8820.00"), ""},
        {"a row of another Vmode",
         [&] {
             exec(
                 "INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt) VALUES ('V0000012', "
                 "?, "
                 "'C001', 'X', 50, NULL)",
                 {SqlDateParam(d)});
         },
         tbDebitLine("C001", "RAVI TRADERS", "8770.00"), ""},
        {"a residue of doubles",
         [&] {
             exec(
                 "INSERT INTO Head (Acno, AcName, GName) VALUES ('C003', 'JOSHI BROS', 'Sundry "
                 "Debtors')");
             post(d, "V0000012", "AAJ3", "A", "Jounral", "C003", 'D', 0.10);
             post(d, "V0000013", "AAJ4", "A", "Jounral", "C003", 'D', 0.20);
             post(d, "V0000014", "AAJ5", "A", "Jounral", "C003", 'C', 0.30);
         },
         tbDebitLine("C001", "RAVI TRADERS", "8720.00"), ""},
        {"a credit of half a paisa and more",
         [&] {
             exec(
                 "INSERT INTO Head (Acno, AcName, GName, Cr) VALUES ('C003', 'JOSHI BROS', "
                 "'Sundry Debtors', 0.005)");
         },
         tbDebitLine("C001", "RAVI TRADERS", "8720.00"),
         tbCreditLine("C003", "JOSHI BROS", "0.01")},
        {"a row after the day",
         [&] { post(QDate(2025, 4, 1), "V0000012", "AAJ3", "A", "Jounral", "C001", 'C', 8720); },
         tbDebitLine("C001", "RAVI TRADERS", "8720.00"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away what the case before added, so that each starts from the fixture's own rows.
        // VNO is compared as text, which follows the number because the numbers are filled with
        // zeros to one length.
        exec("DELETE FROM LedTbl WHERE VNO > 'V0000011'");
        exec("DELETE FROM Head WHERE Acno = 'C003'");
        c.rows();
        const QStringList got =
            tbLines(tbRender(tbRead(TrialKind::OneGroup, kTbYearEnd, "Sundry Debtors")));
        // The heading has the same rule at indexes 4 and 6, so the search for the closing rule
        // starts at 7.
        const QStringList body = got.mid(7, got.indexOf(kTbOneGroupRule, 7) - 7);
        QStringList want{c.c001Line, tbCreditLine("C002", "MEHTA & SONS", "1100.00")};
        if (!c.c003Line.isEmpty()) want << c.c003Line;
        EXPECT_EQ(body, want);
    }
}

// Each account's line in its group's report is the balance the one-account
// rule gives, and each summary line sums its group's lines.
TEST_F(TrialBalanceTest, ReportsAgreeWithTheAccountBalances) {
    for (const QDate& day : {kTbAprilEnd, kTbYearEnd}) {
        SCOPED_TRACE(day.toString().toStdString());
        const QStringList summary = tbLines(tbRender(tbRead(TrialKind::Summary, day)));
        int groupsSeen = 0;
        // The loop runs over a member of a temporary; binding it to the range keeps the whole
        // TrialFigures alive until the loop ends.
        for (const QString& group : tbRead(TrialKind::Summary, day).groups) {
            const QStringList one = tbLines(tbRender(tbRead(TrialKind::OneGroup, day, group)));
            if (one.size() <= 7) continue;  // no accounts
            double dr = 0, cr = 0;
            for (int i = 7; one[i] != kTbOneGroupRule; ++i) {
                // The code fills the ten characters after the leading blank.
                const QString acno = one[i].mid(1, 10).trimmed();
                const bool credit = one[i].size() > 62;  // past the Debit column
                // Both kinds of line begin their amount field at 1 + 10 + 36 = 47, so one cut
                // serves debit and credit; trimming removes the blanks before the amount.
                const double amount = one[i].mid(47).trimmed().toDouble();
                (credit ? cr : dr) += amount;
                const std::optional<double> b = acc::AccountBalanceUpTo(gCompanyConn, acno, day);
                // An account that is printed but has no balance to read ends the test here, before
                // the optional is opened.
                ASSERT_TRUE(b) << acno.toStdString();
                EXPECT_EQ(Money(amount) + (credit ? " Cr" : " Dr"), acc::MoneyBalanceText(*b))
                    << acno.toStdString();
            }
            // A group whose accounts cancel out to the paisa has no summary line, so there is
            // nothing to look for.
            if (Paise(dr - cr) == 0) continue;
            ++groupsSeen;
            EXPECT_TRUE(summary.contains(tbSummaryLine(group, Money(dr), Money(cr))))
                << group.toStdString();
        }
        // Guards against an empty pass: if the groups were skipped or the bodies came out empty,
        // the checks inside the loop would not run at all.
        EXPECT_EQ(groupsSeen, 11);
    }
}

// Figures made up in memory for the layouts' edge cases.
acc::AccountFigure tbAccount(int id, const QString& acno, const QString& group, double balance,
                             double headDr = 0, double headCr = 0) {
    acc::AccountFigure a;
    a.id = id;
    a.acno = acno;
    a.name = "NAME " + acno;
    a.group = group;
    // The openings are part of the balance, not an addition to it. A balance of 50 with headDr 30
    // leaves rows of 20 on the debit side; -50 with headCr 20 leaves 30 on the credit side.
    a.headDr = headDr;
    a.headCr = headCr;
    // The rows make up the rest of the balance.
    const double rows = balance - (headDr - headCr);
    (rows >= 0 ? a.dr : a.cr) = std::abs(rows);
    return a;
}

TEST(TrialBalanceLayout, PageBreaksAfterTheFiftyEighthAccountLine) {
    // The kind is left at its default, and the expected lines are those of the one-group layout,
    // so the test depends on that default.
    TrialFigures f;
    f.asOn = kTbYearEnd;
    for (int i = 1; i <= 60; ++i)
        f.accounts << tbAccount(i, QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')), "Debtors",
                                i);
    const QStringList got = tbLines(tbRender(f));
    // The body runs from index 7 to 64, which is 58 account lines. With the seven heading lines
    // the first page holds 65 lines before its end mark.
    EXPECT_EQ(got[7].left(5), " D001");
    EXPECT_EQ(got[64].left(5), " D058");
    EXPECT_EQ(got[65], tbR("End of Page 1", 79));
    for (int i = 66; i <= 70; ++i) EXPECT_EQ(got[i], "") << i;
    EXPECT_EQ(got[71], tbR("Start of Page 2", 79));
    // The accounts go on directly after the start mark; the heading is not printed again on the
    // second page.
    EXPECT_EQ(got[72].left(5), " D059");
    EXPECT_EQ(got[73].left(5), " D060");
    EXPECT_EQ(got[74], kTbOneGroupRule);
    EXPECT_EQ(got.filter("of Page").size(), 2) << "the count starts again from 0";
    // Debits above credits by 1830: a debit balance.
    EXPECT_EQ(got.mid(74), tbOneGroupEnd("1830.00", "0.00", "1830.00 Dr"));
}

TEST(TrialBalanceLayout, GroupsNettingToNilAndTheOpeningDifference) {
    TrialFigures f;
    f.asOn = kTbYearEnd;
    // The group "debtors " of account B differs in case and has a trailing blank, yet it must
    // count as Debtors. The openings are 30 debit against 20 + 20 credit, which gives the
    // difference of 10.00 in the Debit column, Z's opening included.
    f.groups = {"Debtors", "Others"};
    // +50 and -50 in one group; the openings hold 10 more credit than debit,
    // one of them in an account whose group is not in Grp.
    f.accounts << tbAccount(1, "A", "Debtors", 50, 30, 0)
               << tbAccount(2, "B", "debtors ", -50, 0, 20) << tbAccount(3, "C", "Others", 70)
               << tbAccount(4, "Z", "Lost Group", 5, 0, 20);
    f.kind = TrialKind::Summary;
    const QStringList summary = tbLines(tbRender(f));
    const QStringList summaryBody = summary.mid(7, summary.indexOf(kTbSummaryRule, 7) - 7);
    EXPECT_EQ(summaryBody,
              (QStringList{tbSummaryLine("Others", "70.00", "0.00"), QString(),
                           tbSp(4) + tbL("Deff. In Opening Balance", 36) + tbR("10.00", 15)}));
    // Counted from the end: form feed, empty line, rule, total. The debit total is 70 + 10 = 80;
    // the 50 on each side of the nil group is left out of both totals, and so is Z's balance of 5.
    EXPECT_EQ(summary[summary.size() - 4],
              tbSp(4) + tbL("Total :", 36) + tbR("80.00", 15) + tbR("0.00", 15));

    f.kind = TrialKind::AllGroups;
    const QStringList all = tbLines(tbRender(f));
    const QString rule = tbSp(1) + tbEq(79);
    EXPECT_EQ(all.mid(7, all.indexOf(rule, 7) - 7),
              (QStringList{QString(), tbSp(4) + tbL("Debtors", 30), tbSp(2) + QString(30, u'*'),
                           tbSp(4) + tbL("A", 10) + tbL("NAME A", 36) + tbR("50.00", 15),
                           tbSp(4) + tbL("B", 10) + tbL("NAME B", 36) + tbR("50.00", 30), QString(),
                           tbSp(4) + tbL("Others", 30), tbSp(2) + QString(30, u'*'),
                           tbSp(4) + tbL("C", 10) + tbL("NAME C", 36) + tbR("70.00", 15), QString(),
                           tbSp(4) + tbL("Deff. In Opening Balance", 46) + tbR("10.00", 15)}));
    // This layout lists A and B although they cancel out, so their amounts count: 50 + 70 + 10 =
    // 130 debit and 50 credit.
    EXPECT_EQ(all[all.size() - 4],
              tbSp(14) + tbL("Total :", 36) + tbR("130.00", 15) + tbR("50.00", 15));

    f.kind = TrialKind::OneGroup;
    // With A and B left, both sides total 50.00, and a nil balance is written as "0.00 Dr".
    f.accounts = f.accounts.mid(0, 2);
    const QStringList one = tbLines(tbRender(f));
    EXPECT_EQ(one.mid(7), (QStringList{tbDebitLine("A", "NAME A", "50.00"),
                                       tbCreditLine("B", "NAME B", "50.00")} +
                           tbOneGroupEnd("50.00", "50.00", "0.00 Dr")));
}

// The 500 debit opening lowers the difference from 12200 to 11700, but the account has no line in
// either report. The debit total is therefore 62460 + 11700 = 74160, 500 below the credit total.
TEST_F(TrialBalanceTest, AccountsOutsideGrpCountOnlyInTheOpeningDifference) {
    exec(
        "INSERT INTO Head (Acno, AcName, GName, Dr) VALUES ('MISC', 'SUSPENSE', 'No Such Group', "
        "500)");
    const QStringList summary = tbLines(tbRender(tbRead(TrialKind::Summary, kTbYearEnd)));
    EXPECT_TRUE(
        summary.contains(tbSp(4) + tbL("Deff. In Opening Balance", 36) + tbR("11700.00", 15)));
    EXPECT_TRUE(summary.contains(tbSp(4) + tbL("Total :", 36) + tbR("74,160.00", 15) +
                                 tbR("74,660.00", 15)));
    const QStringList all = tbLines(tbRender(tbRead(TrialKind::AllGroups, kTbYearEnd)));
    EXPECT_TRUE(all.filter("SUSPENSE").isEmpty());
    EXPECT_TRUE(all.contains(tbSp(4) + tbL("Deff. In Opening Balance", 46) + tbR("11700.00", 15)));
}

TEST_F(TrialBalanceTest, ReplacingDevTxtIsWholeOrNothing) {
    const QString path = DevTxtPath();
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier report\r\n");
    old.close();
    // The fault is set for the whole process, so it is lifted right after the failing write;
    // otherwise the second write further down would fail too.
    SetReportWriteFaultAfterLines(5);
    const TrialFigures f = tbRead(TrialKind::Summary, kTbYearEnd);
    EXPECT_THROW(acc::WriteTrialBalance(f), AppError);
    SetReportWriteFaultAfterLines(-1);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("earlier report\r\n"));
    // Closed before the next write, so that the second open reads whatever file then stands under
    // the path.
    after.close();
    acc::WriteTrialBalance(f);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), tbRender(f));
}

TEST_F(TrialBalanceTest, StatementsDoNotGrowWithTheAccounts) {
    // Counts the statements of a single read. The observer holds a reference to the local n, so it
    // must be taken off before the lambda returns.
    auto statements = [](TrialKind kind) {
        std::atomic<int> n{0};
        Db::setStatementObserver([&n](const QString&, const QVariantList&) { ++n; });
        tbRead(kind, kTbYearEnd, "Sundry Debtors");
        Db::setStatementObserver({});
        return n.load();
    };
    const TrialKind kinds[] = {TrialKind::OneGroup, TrialKind::Summary, TrialKind::AllGroups};
    QList<int> before;
    for (TrialKind k : kinds) before << statements(k);
    // Each new account has an opening and a ledger row, so a query per account would add some 300
    // statements to a report. The rows have no counter entries, which does not matter because only
    // statements are counted.
    for (int i = 1; i <= 300; ++i) {
        const QString acno = QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0'));
        exec("INSERT INTO Head (Acno, AcName, GName, Dr) VALUES (?, ?, 'Sundry Debtors', 10)",
             {acno, "DEBTOR " + acno});
        post(QDate(2024, 5, 10), "V0000100", "S9", "S", "Sale", acno.toLatin1().constData(), 'D',
             5);
    }
    QList<int> after;
    for (TrialKind k : kinds) after << statements(k);
    EXPECT_EQ(after, before);
}

// Workstations post balanced vouchers while another reads the summary again
// and again: every summary balances to the paisa.
TEST_F(TrialBalanceTest, SummariesBalanceWhileWorkstationsPost) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    // With PostgreSQL 8 posters of 50 vouchers make 400 vouchers, otherwise 3 of 10 make 30. The
    // final count expects two rows for each, 800 or 60.
    const int posters = pg ? 8 : 3, vouchers = pg ? 50 : 10, reports = pg ? 20 : 5;
    const QString total = tbSp(4) + "Total :";
    QStringList totals;
    std::atomic<int> done{0};
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), posters + 1,
        [&](int w, const Db& c, const Db&) {
            // The last workstation is the reader, and it alone appends to totals; the test reads
            // the list after RunWorkstations has returned.
            if (w == posters) {
                // The reader goes on at least until every poster is done.
                for (int r = 0; r < reports || done.load() < posters; ++r) {
                    // The figures come through the reader's own connection c, not the default one.
                    // A read that caught just one of a voucher's two rows would show up as unequal
                    // totals.
                    const QStringList lines =
                        tbLines(tbRender(tbRead(TrialKind::Summary, kTbYearEnd, {}, c)));
                    totals << lines.filter(total).join("|") + "#" +
                                  lines.filter("Deff. In Opening Balance").join("|");
                    // A poster that throws does not reach ++done, so without this limit the reader
                    // would wait for it forever.
                    if (r > 1000) throw AppError("the posters never finished");
                }
                return;
            }
            postBalancedVouchers(c, w, vouchers);
            ++done;
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_GE(totals.size(), reports);
    for (const QString& t : totals) {
        const QStringList parts = t.split('#');
        ASSERT_EQ(parts.size(), 2);
        // The total line falls into "Total", ":", the debit and the credit, so the amounts are at
        // 2 and 3. A second matching line would give more than four parts.
        const QStringList figures = parts[0].simplified().split(' ');
        ASSERT_EQ(figures.size(), 4) << t.toStdString();
        EXPECT_EQ(figures[2], figures[3]) << "debit and credit totals agree";
        // Vouchers add ledger rows and leave the openings alone, so the difference stays at the
        // fixture's 12200.00 in each report.
        EXPECT_TRUE(parts[1].endsWith("12200.00")) << t.toStdString();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM LedTbl WHERE VNO LIKE 'W%'").toInt(),
              2 * posters * vouchers);
}

}  // namespace
