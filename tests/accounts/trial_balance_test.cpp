// The trial balance's three text reports of the test company, byte for byte,
// read through a report's snapshot as the screen reads them.
#include "accounts/trial_balance.h"

#include "accounts/account_balance.h"

#include <QFile>
#include <atomic>

#include "common/text_format.h"
#include "ledger_fixture.h"
#include "printing/report_stream.h"
#include "printing/text_document_frame.h"
#include "workstations.h"

namespace {

using acc::TrialFigures;
using acc::TrialKind;

const QDate kYearEnd(2025, 3, 31);
const QDate kAprilEnd(2024, 4, 30);

TrialFigures readTrial(TrialKind kind, const QDate& asOn, const QString& group = QString(),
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

QByteArray render(const TrialFigures& f) {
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

QStringList linesOf(const QByteArray& doc) {
    QStringList l = QString::fromLatin1(doc).split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.takeLast(), "") << "the last line ends CR LF too";
    return l;
}

QString sp(int n) { return QString(n, u' '); }
QString eq(int n) { return QString(n, u'='); }
// The text of the fields as the acceptance gives them: left or right in a width.
QString L(const QString& t, int w) { return t.leftJustified(w, u' '); }
QString R(const QString& t, int w) { return t.rightJustified(w, u' '); }

QStringList heading(const QString& title, int titleLead, int titleTrail, int width,
                    const QString& columns, const QString& rule) {
    const int c = (width - 12) / 2, a = (width - 15) / 2;
    return {QString(), sp(c) + "ANAND STORES" + sp(c), sp(a) + "12 STATION ROAD" + sp(a),
            sp(titleLead) + title + sp(titleTrail), rule, columns, rule};
}

const QString kOneGroupRule = sp(1) + eq(78);
const QString kOneGroupColumns = " A/c No." + sp(3) + "A/c Name" + sp(38) + "Debit" + sp(9) + "Credit";

QStringList oneGroupEnd(const QString& dr, const QString& cr, const QString& balance) {
    return {kOneGroupRule,
            sp(11) + L("Total :", 36) + R(dr, 15) + R(cr, 15),
            kOneGroupRule,
            sp(11) + L("Balance", 20) + R(balance.left(balance.size() - 3), 20) + balance.right(3),
            kOneGroupRule,
            QString(),
            QString(QChar(12))};
}

QString debitLine(const QString& acno, const QString& name, const QString& amount) {
    return sp(1) + L(acno, 10) + L(name, 36) + R(amount, 15);
}
QString creditLine(const QString& acno, const QString& name, const QString& amount) {
    return sp(1) + L(acno, 10) + L(name, 36) + R(amount, 30);
}

const QString kSummaryRule = sp(1) + eq(80);

QString summaryLine(const QString& group, const QString& dr, const QString& cr) {
    return sp(4) + L(group, 36) + R(dr, 15) + R(cr, 15);
}

using TrialBalanceTest = LedgerFixture;

TEST_F(TrialBalanceTest, OneGroupOfDebtorsOnTheLastDay) {
    const TrialFigures f = readTrial(TrialKind::OneGroup, kYearEnd, "Sundry Debtors");
    QStringList want = heading("Balances As On 31/03/2025", 27, 26, 79, kOneGroupColumns, kOneGroupRule);
    want << " C001" + sp(6) + "RAVI TRADERS" + sp(32) + "8720.00"
         << " C002" + sp(6) + "MEHTA & SONS" + sp(47) + "1100.00";
    want << QStringList{kOneGroupRule, sp(11) + "Total :" + sp(37) + "8720.00" + sp(8) + "1100.00",
                        kOneGroupRule, sp(11) + "Balance" + sp(26) + "7620.00 Cr", kOneGroupRule,
                        QString(), QString(QChar(12))};
    EXPECT_EQ(linesOf(render(f)), want);
    EXPECT_FALSE(acc::TrialHasNoEntry(f));
}

TEST_F(TrialBalanceTest, SummaryOnTheLastDayAndAtTheEndOfApril) {
    const QString columns = sp(4) + L("Ledger Group", 36) + R("Debit", 15) + R("Credit", 15);
    const QStringList tail{
        QString(),
        sp(4) + "Deff. In Opening Balance" + sp(19) + "12200.00",
        kSummaryRule,
        sp(4) + "Total :" + sp(35) + "74,660.00" + sp(6) + "74,660.00",
        kSummaryRule,
        QString(),
        QString(QChar(12))};
    struct Case {
        QDate asOn;
        const char *cash, *indirect;
    };
    for (const Case& c : {Case{kYearEnd, "11490.00", "1900.00"}, Case{kAprilEnd, "11890.00", "1500.00"}}) {
        SCOPED_TRACE(c.asOn.toString().toStdString());
        QStringList want = heading("Group Trial Balance", 30, 30, 80, columns, kSummaryRule);
        want << summaryLine("Bank Accounts", "38500.00", "0.00")
             << summaryLine("Capital Account", "0.00", "60000.00")
             << summaryLine("Cash-in-Hand", c.cash, "0.00")
             << summaryLine("Current Liabilities", "0.00", "810.00")
             << summaryLine("Direct Expenses", "150.00", "0.00")
             << summaryLine("Indirect Expenses", c.indirect, "0.00")
             << summaryLine("InDirect Incomes", "0.00", "100.00")
             << summaryLine("Purchase Accounts", "1700.00", "0.00")
             << summaryLine("Sales Accounts", "0.00", "4300.00")
             << summaryLine("Sundry Creditors", "0.00", "8350.00")
             << sp(4) + "Sundry Debtors" + sp(30) + "8720.00" + sp(8) + "1100.00";
        want << tail;
        EXPECT_EQ(linesOf(render(readTrial(TrialKind::Summary, c.asOn))), want);
    }
}

TEST_F(TrialBalanceTest, AllGroupsPassOverTheEmptyOnes) {
    const TrialFigures f = readTrial(TrialKind::AllGroups, kYearEnd);
    ASSERT_EQ(f.groups.size(), 28) << "the standard groups";
    const QString rule = sp(1) + eq(79);
    const QString columns = sp(4) + L("A/c Code", 10) + L("A/c Name", 36) + R("Debit", 15) + R("Credit", 15);
    QStringList want = heading("Group Trial Balances As On 31/03/2025", 21, 21, 79, columns, rule);
    struct Acc {
        const char *acno, *name, *amount;
        bool credit;
    };
    struct Group {
        const char* name;
        QList<Acc> accounts;
    };
    const QList<Group> groups{
        {"Bank Accounts", {{"BANK", "BANK ACCOUNT", "38500.00", false}}},
        {"Capital Account", {{"CAP", "PROPRIETOR CAPITAL", "60000.00", true}}},
        {"Cash-in-Hand", {{"CASH", "CASH IN HAND", "11490.00", false}}},
        {"Current Liabilities",
         {{"SGSTS", "SGST SALE  A/C", "405.00", true}, {"CGSTS", "CGST SALE  A/C", "405.00", true}}},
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
        want << QString() << sp(4) + L(g.name, 30) << sp(2) + QString(30, u'*');
        for (const Acc& a : g.accounts)
            want << sp(4) + L(a.acno, 10) + L(a.name, 36) + R(a.amount, a.credit ? 30 : 15);
    }
    want << QString() << sp(4) + "Deff. In Opening Balance" + sp(29) + "12200.00" << rule
         << sp(14) + "Total :" + sp(36) + "74660.00" + sp(7) + "74660.00" << rule << QString()
         << QString(QChar(12));
    const QStringList got = linesOf(render(f));
    EXPECT_EQ(got, want);
    EXPECT_TRUE(got.contains(sp(4) + "Sundry Debtors" + sp(16)));
    EXPECT_FALSE(got.contains(sp(4) + L("Bank OD A/c", 30))) << "an empty group has no heading";
}

TEST_F(TrialBalanceTest, AGroupWithoutAccountsHasNoEntry) {
    const TrialFigures f = readTrial(TrialKind::OneGroup, kYearEnd, "Bank OD A/c");
    EXPECT_TRUE(f.accounts.isEmpty());
    EXPECT_TRUE(acc::TrialHasNoEntry(f));
    EXPECT_FALSE(acc::TrialHasNoEntry(readTrial(TrialKind::Summary, kYearEnd)));
}

// One rule for every report: whatever Vmode says, DrAmt - CrAmt counts, and
// sides and nil are decided on the paisa.
TEST_F(TrialBalanceTest, BalancesByTheOneRuleDecidedOnThePaisa) {
    struct Case {
        const char* what;
        std::function<void()> rows;
        QString c001Line;  // "" when C001 has no line
        QString c003Line;
    };
    const QDate d(2024, 6, 1);
    const QList<Case> cases{
        {"a note row of a negative credit", [&] { post(d, "V0000012", "AAJ3", "A", "Jounral", "C001", 'C', -100); },
         debitLine("C001", "RAVI TRADERS", "8820.00"), ""},
        {"a row of another Vmode",
         [&] {
             exec("INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt) VALUES ('V0000012', ?, "
                  "'C001', 'X', 50, NULL)",
                  {SqlDateParam(d)});
         },
         debitLine("C001", "RAVI TRADERS", "8770.00"), ""},
        {"a residue of doubles",
         [&] {
             exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('C003', 'JOSHI BROS', 'Sundry Debtors')");
             post(d, "V0000012", "AAJ3", "A", "Jounral", "C003", 'D', 0.10);
             post(d, "V0000013", "AAJ4", "A", "Jounral", "C003", 'D', 0.20);
             post(d, "V0000014", "AAJ5", "A", "Jounral", "C003", 'C', 0.30);
         },
         debitLine("C001", "RAVI TRADERS", "8720.00"), ""},
        {"a credit of half a paisa and more",
         [&] {
             exec("INSERT INTO Head (Acno, AcName, GName, Cr) VALUES ('C003', 'JOSHI BROS', "
                  "'Sundry Debtors', 0.005)");
         },
         debitLine("C001", "RAVI TRADERS", "8720.00"), creditLine("C003", "JOSHI BROS", "0.01")},
        {"a row after the day", [&] { post(QDate(2025, 4, 1), "V0000012", "AAJ3", "A", "Jounral", "C001", 'C', 8720); },
         debitLine("C001", "RAVI TRADERS", "8720.00"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM LedTbl WHERE VNO > 'V0000011'");
        exec("DELETE FROM Head WHERE Acno = 'C003'");
        c.rows();
        const QStringList got = linesOf(render(readTrial(TrialKind::OneGroup, kYearEnd, "Sundry Debtors")));
        const QStringList body = got.mid(7, got.indexOf(kOneGroupRule, 7) - 7);
        QStringList want{c.c001Line, creditLine("C002", "MEHTA & SONS", "1100.00")};
        if (!c.c003Line.isEmpty()) want << c.c003Line;
        EXPECT_EQ(body, want);
    }
}

// Each account's line in its group's report is the balance the one-account
// rule gives, and each summary line sums its group's lines.
TEST_F(TrialBalanceTest, ReportsAgreeWithTheAccountBalances) {
    for (const QDate& day : {kAprilEnd, kYearEnd}) {
        SCOPED_TRACE(day.toString().toStdString());
        const QStringList summary = linesOf(render(readTrial(TrialKind::Summary, day)));
        int groupsSeen = 0;
        for (const QString& group : readTrial(TrialKind::Summary, day).groups) {
            const QStringList one = linesOf(render(readTrial(TrialKind::OneGroup, day, group)));
            if (one.size() <= 7) continue;  // no accounts
            double dr = 0, cr = 0;
            for (int i = 7; one[i] != kOneGroupRule; ++i) {
                const QString acno = one[i].mid(1, 10).trimmed();
                const bool credit = one[i].size() > 62;  // past the Debit column
                const double amount = one[i].mid(47).trimmed().toDouble();
                (credit ? cr : dr) += amount;
                const std::optional<double> b = acc::AccountBalanceUpTo(gCompanyConn, acno, day);
                ASSERT_TRUE(b) << acno.toStdString();
                EXPECT_EQ(Money(amount) + (credit ? " Cr" : " Dr"), acc::MoneyBalanceText(*b))
                    << acno.toStdString();
            }
            if (Paise(dr - cr) == 0) continue;
            ++groupsSeen;
            EXPECT_TRUE(summary.contains(summaryLine(group, Money(dr), Money(cr)))) << group.toStdString();
        }
        EXPECT_EQ(groupsSeen, 11);
    }
}

// Figures made up in memory for the layouts' edge cases.
acc::AccountFigure account(int id, const QString& acno, const QString& group, double balance,
                           double headDr = 0, double headCr = 0) {
    acc::AccountFigure a;
    a.id = id;
    a.acno = acno;
    a.name = "NAME " + acno;
    a.group = group;
    a.headDr = headDr;
    a.headCr = headCr;
    // The rows make up the rest of the balance.
    const double rows = balance - (headDr - headCr);
    (rows >= 0 ? a.dr : a.cr) = std::abs(rows);
    return a;
}

TEST(TrialBalanceLayout, PageBreaksAfterTheFiftyEighthAccountLine) {
    TrialFigures f;
    f.asOn = kYearEnd;
    for (int i = 1; i <= 60; ++i)
        f.accounts << account(i, QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')), "Debtors", i);
    const QStringList got = linesOf(render(f));
    EXPECT_EQ(got[7].left(5), " D001");
    EXPECT_EQ(got[64].left(5), " D058");
    EXPECT_EQ(got[65], R("End of Page 1", 79));
    for (int i = 66; i <= 70; ++i) EXPECT_EQ(got[i], "") << i;
    EXPECT_EQ(got[71], R("Start of Page 2", 79));
    EXPECT_EQ(got[72].left(5), " D059");
    EXPECT_EQ(got[73].left(5), " D060");
    EXPECT_EQ(got[74], kOneGroupRule);
    EXPECT_EQ(got.filter("of Page").size(), 2) << "the count starts again from 0";
    // Debits above credits by 1830: the balance line says Cr.
    EXPECT_EQ(got.mid(74), oneGroupEnd("1830.00", "0.00", "1830.00 Cr"));
}

TEST(TrialBalanceLayout, GroupsNettingToNilAndTheOpeningDifference) {
    TrialFigures f;
    f.asOn = kYearEnd;
    f.groups = {"Debtors", "Others"};
    // +50 and -50 in one group; the openings hold 10 more credit than debit,
    // one of them in an account whose group is not in Grp.
    f.accounts << account(1, "A", "Debtors", 50, 30, 0) << account(2, "B", "debtors ", -50, 0, 20)
               << account(3, "C", "Others", 70) << account(4, "Z", "Lost Group", 5, 0, 20);
    f.kind = TrialKind::Summary;
    const QStringList summary = linesOf(render(f));
    const QStringList summaryBody = summary.mid(7, summary.indexOf(kSummaryRule, 7) - 7);
    EXPECT_EQ(summaryBody, (QStringList{summaryLine("Others", "70.00", "0.00"), QString(),
                                        sp(4) + L("Deff. In Opening Balance", 36) + R("10.00", 15)}));
    EXPECT_EQ(summary[summary.size() - 4], sp(4) + L("Total :", 36) + R("80.00", 15) + R("0.00", 15));

    f.kind = TrialKind::AllGroups;
    const QStringList all = linesOf(render(f));
    const QString rule = sp(1) + eq(79);
    EXPECT_EQ(all.mid(7, all.indexOf(rule, 7) - 7),
              (QStringList{QString(), sp(4) + L("Debtors", 30), sp(2) + QString(30, u'*'),
                           sp(4) + L("A", 10) + L("NAME A", 36) + R("50.00", 15),
                           sp(4) + L("B", 10) + L("NAME B", 36) + R("50.00", 30), QString(),
                           sp(4) + L("Others", 30), sp(2) + QString(30, u'*'),
                           sp(4) + L("C", 10) + L("NAME C", 36) + R("70.00", 15), QString(),
                           sp(4) + L("Deff. In Opening Balance", 46) + R("10.00", 15)}));
    EXPECT_EQ(all[all.size() - 4], sp(14) + L("Total :", 36) + R("130.00", 15) + R("50.00", 15));

    f.kind = TrialKind::OneGroup;
    f.accounts = f.accounts.mid(0, 2);
    const QStringList one = linesOf(render(f));
    EXPECT_EQ(one.mid(7), (QStringList{debitLine("A", "NAME A", "50.00"), creditLine("B", "NAME B", "50.00")} +
                           oneGroupEnd("50.00", "50.00", "0.00 Dr")));
}

TEST_F(TrialBalanceTest, AccountsOutsideGrpCountOnlyInTheOpeningDifference) {
    exec("INSERT INTO Head (Acno, AcName, GName, Dr) VALUES ('MISC', 'SUSPENSE', 'No Such Group', 500)");
    const QStringList summary = linesOf(render(readTrial(TrialKind::Summary, kYearEnd)));
    EXPECT_TRUE(summary.contains(sp(4) + L("Deff. In Opening Balance", 36) + R("11700.00", 15)));
    EXPECT_TRUE(summary.contains(sp(4) + L("Total :", 36) + R("74,160.00", 15) + R("74,660.00", 15)));
    const QStringList all = linesOf(render(readTrial(TrialKind::AllGroups, kYearEnd)));
    EXPECT_TRUE(all.filter("SUSPENSE").isEmpty());
    EXPECT_TRUE(all.contains(sp(4) + L("Deff. In Opening Balance", 46) + R("11700.00", 15)));
}

TEST_F(TrialBalanceTest, ReplacingDevTxtIsWholeOrNothing) {
    const QString path = DevTxtPath();
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier report\r\n");
    old.close();
    SetReportWriteFaultAfterLines(5);
    const TrialFigures f = readTrial(TrialKind::Summary, kYearEnd);
    EXPECT_THROW(acc::WriteTrialBalance(f), AppError);
    SetReportWriteFaultAfterLines(-1);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("earlier report\r\n"));
    after.close();
    acc::WriteTrialBalance(f);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), render(f));
}

TEST_F(TrialBalanceTest, StatementsDoNotGrowWithTheAccounts) {
    auto statements = [](TrialKind kind) {
        std::atomic<int> n{0};
        Db::setStatementObserver([&n](const QString&, const QVariantList&) { ++n; });
        readTrial(kind, kYearEnd, "Sundry Debtors");
        Db::setStatementObserver({});
        return n.load();
    };
    const TrialKind kinds[] = {TrialKind::OneGroup, TrialKind::Summary, TrialKind::AllGroups};
    QList<int> before;
    for (TrialKind k : kinds) before << statements(k);
    for (int i = 1; i <= 300; ++i) {
        const QString acno = QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0'));
        exec("INSERT INTO Head (Acno, AcName, GName, Dr) VALUES (?, ?, 'Sundry Debtors', 10)",
             {acno, "DEBTOR " + acno});
        post(QDate(2024, 5, 10), "V0000100", "S9", "S", "Sale", acno.toLatin1().constData(), 'D', 5);
    }
    QList<int> after;
    for (TrialKind k : kinds) after << statements(k);
    EXPECT_EQ(after, before);
    EXPECT_LE(before[1], before[0] + 1 + 4) << "two reads and the snapshot's own statements";
}

// Workstations post balanced vouchers while another reads the summary again
// and again: every summary balances to the paisa.
TEST_F(TrialBalanceTest, SummariesBalanceWhileWorkstationsPost) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    const int posters = pg ? 8 : 3, vouchers = pg ? 50 : 10, reports = pg ? 20 : 5;
    const QString total = sp(4) + "Total :";
    QStringList totals;
    std::atomic<int> done{0};
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), posters + 1,
        [&](int w, const Db& c, const Db&) {
            if (w == posters) {
                // The reader goes on at least until every poster is done.
                for (int r = 0; r < reports || done.load() < posters; ++r) {
                    const QStringList lines = linesOf(render(readTrial(TrialKind::Summary, kYearEnd, {}, c)));
                    totals << lines.filter(total).join("|") + "#" +
                                  lines.filter("Deff. In Opening Balance").join("|");
                    if (r > 1000) throw AppError("the posters never finished");
                }
                return;
            }
            const char* accounts[] = {"CASH", "SALE", "RENT", "BANK", "C001", "S001"};
            for (int v = 0; v < vouchers; ++v) {
                const double amount = 10.01 * (v + 1) + w * 0.37;
                UnitOfWork uow(c);
                for (int side = 0; side < 2; ++side)
                    c.exec("INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt, Sts) VALUES (?, ?, ?, ?, ?, ?, 'A')",
                           {QStringLiteral("W%1-%2").arg(w).arg(v), SqlDateParam(QDate(2024, 7, 1 + v % 28)),
                            QString::fromLatin1(accounts[(w + v + side * 3) % 6]),
                            side == 0 ? "D" : "C", side == 0 ? amount : 0.0, side == 1 ? amount : 0.0});
                uow.commit();
            }
            ++done;
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_GE(totals.size(), reports);
    for (const QString& t : totals) {
        const QStringList parts = t.split('#');
        ASSERT_EQ(parts.size(), 2);
        const QStringList figures = parts[0].simplified().split(' ');
        ASSERT_EQ(figures.size(), 4) << t.toStdString();
        EXPECT_EQ(figures[2], figures[3]) << "debit and credit totals agree";
        EXPECT_TRUE(parts[1].endsWith("12200.00")) << t.toStdString();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM LedTbl WHERE VNO LIKE 'W%'").toInt(), 2 * posters * vouchers);
}

}  // namespace
