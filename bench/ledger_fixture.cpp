// The ledger fixture: every statement set-based. The postings' rows are
// written as PostSaleLedger and its siblings write them (one voucher number
// and serial number a document, the same books, kinds, sides, narrations and
// contra accounts); the report fixture's headers carry no GST split, round-off
// text, additional charge or note set-off, so those rows never arise. The
// vouchers follow the screens' row layout: two rows a cash or bank line, one
// row a journal line, five lines a voucher, a journal voucher a pair of lines.
#include "ledger_fixture.h"

#include <QElapsedTimer>
#include <cmath>

#include "billing/sale_bill.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "db/dialect.h"
#include "posting/ledger_posting.h"
#include "posting/posting_accounts.h"
#include "schema/catalogue.h"

namespace {

// PostgreSQL's two-argument ROUND takes NUMERIC and not a float, hence the cast there; SQLite
// rounds the expression as it is. The inner brackets keep a sum or a CASE passed as `e` in one
// piece.
QString lfRound2(bool pg, const QString& e) {
    return pg ? QStringLiteral("ROUND(CAST((%1) AS NUMERIC), 2)").arg(e)
              : QStringLiteral("ROUND((%1), 2)").arg(e);
}

// Zero-padded to `digits`.
QString lfPad(const QString& e, int digits) {
    // A 1 followed by `digits` zeros is added and the leading 1 cut off again: 37 with four digits
    // gives 10037 and then '0037'. The value must be from 0 to below 10^digits, since 12345 with
    // four digits would become 22345 and come out as '2345'.
    return QStringLiteral("substr(CAST(1%1 + (%2) AS TEXT), 2, %3)")
        .arg(QString(digits, QLatin1Char('0')), e)
        .arg(digits);
}

// The days of the report fixture's two years, and the opening bills before them.
QString lfDaysAfter(bool pg, const QString& days) {
    // Day 0 is 2024-04-01 and day 729 is 2026-03-31, so callers keep the number within 0 to 729.
    // The SQLite branch writes the sign into the modifier text, so a negative number does not
    // belong here.
    return pg ? QStringLiteral("(CAST('2024-04-01' AS date) + CAST((%1) AS INTEGER))").arg(days)
              : QStringLiteral("date('2024-04-01', '+' || (%1) || ' days')").arg(days);
}
// Counts back from 2024-03-31, the day before lfDaysAfter begins, so the two ranges never meet.
// The callers pass n % 300, which reaches back to 2023-06-06 at 299.
QString lfDaysBefore(bool pg, const QString& days) {
    return pg ? QStringLiteral("(CAST('2024-03-31' AS date) - CAST((%1) AS INTEGER))").arg(days)
              : QStringLiteral("date('2024-03-31', '-' || (%1) || ' days')").arg(days);
}

// Spreads consecutive n over 0 to 10006 without a random source, so each run makes the same data:
// 1 gives 7919, 2 gives 5831, 3 gives 3743. The two numbers share no factor, so 10007 consecutive
// n give 10007 different values. The BIGINT cast matters because the product leaves 32 bits from n
// = 271182 on. The blank after the % sign keeps QString::arg from taking it for a place marker.
QString lfScrambled(const QString& n) {
    return QStringLiteral("((CAST(%1 AS BIGINT) * 7919) % 10007)").arg(n);
}

// A stored text as plain text (no citext comparison a row on PostgreSQL).
QString lfPlain(const QString& column) { return QStringLiteral("CAST(%1 AS TEXT)").arg(column); }
// Trimmed and lowered, for the postings' "Cash"/"Credit" tests.
QString lfLowTrim(const QString& column) {
    // A NULL column stays NULL here, so a CASE test on it is not true and falls to the ELSE
    // branch.
    return QStringLiteral("LOWER(TRIM(CAST(%1 AS TEXT)))").arg(column);
}

// An account's name as it stands, read once per statement.
QString lfHeadName(const char* code) {
    // LIMIT 1 keeps this a scalar subquery even if a code stood twice in Head, and a missing code
    // gives NULL. The code goes into the quotes as it stands, so it must hold no apostrophe.
    return QStringLiteral("(SELECT CAST(Acname AS TEXT) FROM Head WHERE Acno = '%1' LIMIT 1)")
        .arg(QLatin1String(code));
}
// Makes an SQL literal of a fixed text. Nothing is escaped, so it suits the constant account codes
// and names passed here and not text from the data.
QString lfText(const char* s) { return QStringLiteral("'%1'").arg(QLatin1String(s)); }

// One row a posted document may write: SQL over the header h (and the
// document's number d); a row whose amount rounds to 0.00 is not written.
struct LfPostRow {
    // Each field is an SQL expression and not a value, so constants bring their own quotes. The
    // rows are filled by position in brace lists, so the order of the fields is part of every list
    // below.
    QString book, acno, name, side, amount, contra, contraName, vtype, narration;
};

// Writes the rows of every header of one kind (Sts = status) in one statement:
// the header crossed with the row positions, each column a CASE on the position.
void lfPostKind(const Db& co, const QString& table, const QString& status,
                const QList<LfPostRow>& rows) {
    const bool pg = co.isPg();
    // The member pointer lets one lambda build any column of the insert. For two rows with sides D
    // and C it returns CASE p.p WHEN 1 THEN 'D' WHEN 2 THEN 'C' END. No ELSE is needed, since the
    // positions made below are the same numbers 1 to rows.size().
    const auto pick = [&](QString LfPostRow::*field) {
        QString out = QStringLiteral("CASE p.p");
        for (int i = 0; i < rows.size(); ++i)
            out += QStringLiteral(" WHEN %1 THEN %2").arg(i + 1).arg(rows[i].*field);
        return out + QStringLiteral(" END");
    };
    // The first SELECT names the column p for the whole union. An empty list would leave nothing
    // to cross join with, so a caller passes at least one row.
    QString positions;
    for (int i = 0; i < rows.size(); ++i)
        positions += (i ? QStringLiteral(" UNION ALL SELECT %1").arg(i + 1)
                        : QStringLiteral("SELECT 1 AS p"));
    // The inner query rounds the amount first and the outer one filters on it, so 0.004 counts as
    // zero and writes no row. The side then puts the amount into CrAmt or DrAmt and a 0 into the
    // other. Both parameters are the status: the first fills Sts, the second picks the documents
    // of bx_doc. The second arg() fills %10 and %11, so the expressions put in by the first must
    // hold no place marker of their own.
    co.exec(QStringLiteral(
                "INSERT INTO LedTbl (BCode, Vdate, Acno, Vmode, CrAmt, DrAmt, Narr1, Vtype, Name, "
                "Sacno, Billno, Sts, SAcName, Srno, VNO, SYN) "
                "SELECT z.bk, z.Vdate, z.ac, z.sd, CASE WHEN z.sd = 'C' THEN z.amt ELSE 0 END, "
                "CASE WHEN z.sd = 'D' THEN z.amt ELSE 0 END, z.nr, z.vt, z.nm, z.ca, z.bill, ?, "
                "z.cn, z.srno, z.vno, 0 FROM ("
                "SELECT h.Vdate, d.billno AS bill, d.srno, d.vno, p.p, %1 AS bk, %2 AS ac, "
                "%3 AS nm, %4 AS sd, %5 AS amt, %6 AS ca, %7 AS cn, %8 AS vt, %9 AS nr "
                "FROM %10 h JOIN bx_doc d ON d.kind = ? AND d.billno = CAST(h.Billno AS TEXT) "
                "CROSS JOIN (%11) p) z WHERE z.amt <> 0 ORDER BY z.vno, z.p")
                .arg(pick(&LfPostRow::book), pick(&LfPostRow::acno), pick(&LfPostRow::name),
                     pick(&LfPostRow::side), lfRound2(pg, pick(&LfPostRow::amount)),
                     pick(&LfPostRow::contra), pick(&LfPostRow::contraName),
                     pick(&LfPostRow::vtype), pick(&LfPostRow::narration))
                .arg(table, positions),
            {status, status});
}

// A document's ledger rows as comparable texts (all but the serial number
// and the row identity), sorted.
QStringList lfDocumentRows(const Db& co, const QString& billNo, const QString& status) {
    QStringList out;
    // The voucher number is among the cells, so the program's posting has to arrive at the same
    // VNO as the fixture for a document to pass. The cells below are told apart by their position
    // in this column list.
    for (const QVariantList& r : co.rows(
             QStringLiteral("SELECT BCode, Vdate, Acno, Vmode, CrAmt, DrAmt, Narr1, Vtype, Name, "
                            "Sacno, Billno, Sts, SAcName, VNO, SYN FROM LedTbl WHERE Billno = ? "
                            "AND Sts = ?"),
             {billNo, status})) {
        QStringList cells;
        // Cells 4 and 5 are the two amounts, written with two decimals so that 118 and 118.0
        // agree. Cell 1 is the date, cut to its ten characters so that a time part makes no
        // difference. A NULL becomes an empty text and so equals one.
        for (int i = 0; i < r.size(); ++i)
            cells << (i == 4 || i == 5 ? QString::number(r[i].toDouble(), 'f', 2)
                      : i == 1         ? r[i].toString().left(10)
                                       : r[i].toString());
        out << cells.join(QLatin1Char('|'));
    }
    // The query names no order, so sorting makes the two lists comparable. A row written twice
    // stays twice in the list and shows up as a difference.
    out.sort();
    return out;
}

// Posts each document again through the program's posting, in a unit of
// work rolled back, and compares its rows with the fixture's.
int lfCheckPostings(const Db& co, const QList<QVariantList>& documents) {
    // The parameters are built in memory rather than read from a row, and marked as found. They
    // name the starting accounts, which the fixture's purchase rows use as constants.
    Parameters params;
    params.rowFound = true;
    NameStartingAccounts(params);
    for (const QVariantList& d : documents) {
        const QString kind = d[0].toString(), bill = d[1].toString();
        // Read before the document is posted again. The comparison also depends on the posting
        // replacing the earlier rows: if it added to them, the second list would hold each row
        // twice and differ.
        const QStringList fixture = lfDocumentRows(co, bill, kind);
        QStringList posted;
        {
            // Opened inside the caller's unit of work, which is still uncommitted at this point.
            // This one has no commit, so leaving the block undoes the posting and brings the
            // fixture's own rows back for the next document.
            UnitOfWork check(co);
            Warnings warnings;
            if (kind == kSaleStatus)
                PostSaleLedger(co, check, params, bill, warnings);
            else if (kind == kSaleReturnStatus)
                PostSaleReturnLedger(co, check, params, bill, warnings);
            else if (kind == kPurchaseStatus)
                PostPurchaseLedger(co, check, params, bill, warnings);
            else
                PostPurReturnLedger(co, check, params, bill, warnings);
            // Has to be read inside the block, because the posted rows are gone once the unit of
            // work ends.
            posted = lfDocumentRows(co, bill, kind);
        }  // rolled back
        // Thrown before the caller commits, so a single differing document keeps the whole fixture
        // from being saved. The message lists both sets of rows in full for comparison.
        if (posted != fixture)
            throw AppError(
                QStringLiteral("document %1 %2: the fixture wrote\n  %3\nthe posting\n  %4")
                    .arg(kind, bill, fixture.join(QStringLiteral("\n  ")),
                         posted.join(QStringLiteral("\n  "))));
    }
    return int(documents.size());
}

// Credit notes as the note screen writes them: the discount account debited
// and a debtor or supplier credited, two rows under one line number from
// `firstVno` + 1 on, "CC" numbers, spread over the two years. pool: the
// parties' pool sizes by pool letter.
void lfCreditNotes(const Db& co, const QString& series, qint64 notes, qint64 firstVno,
                   const QHash<QString, qint64>& pool) {
    const bool pg = co.isPg();
    // The parameter list starts with `notes` because the series prefix has the first place holder.
    // Odd notes go to a debtor and even ones to a creditor; the account debited is the first
    // expense account by code. Note 1, with 4000 debtors, takes number 7919 % 4000 + 1 = 3920, the
    // amount 7919 * 0.1 + 10 = 801.90 and the day 2024-04-02. Both rows of a note take their
    // amount from the same x.amt, so they balance. It reads bx_acct and must run before that table
    // is dropped.
    co.exec(series +
                QStringLiteral(
                    "INSERT INTO LedTbl (VNO, Vdate, Acno, Name, Vmode, BCode, Sts, DrAmt, CrAmt, "
                    "Narr1, Refno, RefDate, Vtype, SAcName, Sacno, Billno, Reco, VARIFYED, VID, "
                    "CHRETNO) "
                    "SELECT 'V' || %1, x.d, CASE WHEN p.p = 1 THEN e.acno ELSE a.acno END, "
                    "CASE WHEN p.p = 1 THEN e.acname ELSE a.acname END, "
                    "CASE WHEN p.p = 1 THEN 'D' ELSE 'C' END, 'JOUR', 'C', "
                    "CASE WHEN p.p = 1 THEN x.amt ELSE 0 END, CASE WHEN p.p = 2 THEN x.amt ELSE 0 "
                    "END, 'RATE DIFFERENCE ON BILL', 'RATE DIFF', x.d, 'Jounral', "
                    "CASE WHEN p.p = 1 THEN a.acname ELSE e.acname END, "
                    "CASE WHEN p.p = 1 THEN a.acno ELSE e.acno END, 'CC' || %2, 'Y', 'N', 0, '' "
                    "FROM (SELECT n, pool, CAST(n AS BIGINT) * 7919 % CASE pool WHEN 'D' THEN "
                    "CAST(? AS BIGINT) ELSE CAST(? AS BIGINT) END + 1 AS k, %3 AS amt, %4 AS d "
                    "FROM (SELECT n, CASE WHEN n % 2 = 0 THEN 'S' ELSE 'D' END AS pool FROM s) y) x "
                    "JOIN bx_acct a ON a.pool = x.pool AND a.k = x.k "
                    "JOIN bx_acct e ON e.pool = 'E' AND e.k = 1 "
                    "CROSS JOIN (SELECT 1 AS p UNION ALL SELECT 2) p ORDER BY x.n, p.p")
                    .arg(lfPad(QStringLiteral("CAST(? AS BIGINT) + x.n"), 7),
                         lfPad(QStringLiteral("x.n"), 6),
                         lfRound2(pg, lfScrambled(QStringLiteral("n")) +
                                          QStringLiteral(" * 0.1 + 10")),
                         lfDaysAfter(pg, QStringLiteral("n % 730"))),
            {notes, firstVno, pool.value(QStringLiteral("D")), pool.value(QStringLiteral("S"))});
}

}  // namespace

// Fills an empty ledger around the sales, purchases and returns already in the company. The
// accounts and bills come first, since the postings and vouchers draw on them; then the postings,
// the voucher lines up to the target sizes, the credit notes and the allocations. `series` is an
// SQL prefix that supplies the numbers 1 to its one parameter as s(n), so that parameter comes
// first in each list. Throws if the ledger holds rows, a pool of accounts is empty or a sampled
// document differs from the program's posting.
LedgerFixtureCounts MakeLedgerFixture(const Db& co, const QString& series, double scale,
                                      const std::function<void(const QString&)>& say) {
    const bool pg = co.isPg();
    QElapsedTimer step;
    step.start();
    // restart() returns the time since the last call and starts again, so each message covers its
    // own step and not the total.
    const auto done = [&](const QString& what) {
        say(QStringLiteral("  ledger fixture: %1 in %2 ms").arg(what).arg(step.restart()));
    };
    // Never below 1, so a small scale still makes one of everything: 500 at 0.0001 is 0.05, rounds
    // to 0 and becomes 1. The bills made from these sizes are later used as a divisor.
    const auto scaled = [&](double n) { return qint64(std::max(1.0, std::round(n * scale))); };
    // A NULL result reads as 0, which the MAX over an empty purchase table further down relies on.
    const auto count = [&](const QString& sql, const QVariantList& params = {}) {
        return co.scalar(sql, params).toLongLong();
    };
    // The voucher numbers start at V0000001, and the posted rows are later counted as the whole
    // table, so rows from before would upset both.
    if (count(QStringLiteral("SELECT COUNT(*) FROM LedTbl")) != 0)
        throw AppError(QStringLiteral("the ledger fixture starts from an empty ledger"));

    // This account is expected in Head already; its name is looked up there further down.
    const QString supplier = QStringLiteral("SU01");
    const QString bank = QString::fromLatin1(kBankAc.code);
    // The two targets count ledger rows, the other three count lines or notes. At scale 1 the
    // allocations give 2 * 100,000 rows within the two million, while the credit notes add 2 *
    // 50,000 rows on top of it.
    const qint64 ledgerTarget = scaled(2000000), bankTarget = scaled(200000),
                 paidAllocations = scaled(50000), receivedAllocations = scaled(50000),
                 creditNotes = scaled(50000);
    // The payment vouchers allocate four bills each: enough at the smallest size too.
    const qint64 supplierBills = std::max<qint64>(scaled(5000), 64);

    // The accounts a new company starts with (an action of its own), the ones
    // the sale posting makes, and the counter sale account.
    CreateStartingAccounts(co);
    EnsureCounterSaleAccount(co);
    // From here to the commit at the end everything is one unit of work, the dropping of the
    // indexes included. Both engines undo DDL with the transaction, so a throw on the way leaves
    // the tables and their indexes as they were.
    UnitOfWork uow(co);
    for (const FixedAccount& a : {kSaleAc, kCashAc, kBankAc, kVoucherAc, kPurAc})
        EnsurePostingAccount(co, uow, a);

    // Indexes of the tables written go while they fill and are built again
    // at the end (a sort each rather than a tree kept through two million
    // inserts in no order).
    QList<dialect::IndexStatement> indexes;
    // The statements are taken from the schema and not from the database, and the same list serves
    // the dropping and the rebuilding. An index the schema does not know therefore stays in place
    // during the fill.
    for (const schema::Index& ix : schema::indexesOf(schema::Store::Company))
        for (const char* t : {"LedTbl", "Paym", "Recv", "LBill"})
            if (ix.table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
                indexes += schema::indexStatements(ix, co.engine());
    // There is no IF EXISTS, so an index named by the schema but absent from the database stops
    // the run here.
    for (const dialect::IndexStatement& ix : indexes)
        co.execDdl(QStringLiteral("DROP INDEX ") + ix.name);

    const QString text = QStringLiteral("TEXT"), num = dialect::floatType(co.engine()),
                  date = dialect::dateType(co.engine()), integer = QStringLiteral("BIGINT");
    // The names to drop at the end. A work table added below must be added here too, or it would
    // outlive the run on this connection.
    const QStringList tempTables{QStringLiteral("bx_doc"), QStringLiteral("bx_acct"),
                                 QStringLiteral("bx_bill"), QStringLiteral("bx_line"),
                                 QStringLiteral("bx_num")};
    // One row a document, with the voucher number and serial number that lfPostKind writes on its
    // ledger rows.
    co.execDdl(QStringLiteral("CREATE TEMP TABLE bx_doc (kind %1, billno %1, vno %1, srno %2)")
                   .arg(text, integer));
    // k runs from 1 without gaps within each pool, so a number taken modulo the pool's size, plus
    // 1, finds exactly one account.
    co.execDdl(QStringLiteral("CREATE TEMP TABLE bx_acct (pool %1, k %2, acno %1, acname %1)")
                   .arg(text, integer));
    // Bills that allocations may be set against: side 'P' for those to pay, 'S' for those to
    // receive. k numbers them from 1 within the side.
    co.execDdl(QStringLiteral("CREATE TEMP TABLE bx_bill (side %1, k %2, billno %1, vdate %3, "
                              "acno %1, acname %1, bamt %4)")
                   .arg(text, integer, date, num));
    // One row a voucher line, before it becomes ledger rows. grp and side are filled for journals,
    // and aside to recamt for lines with an allocation; elsewhere they stay NULL, which is how the
    // allocation inserts pick their lines. The ids run on through all kinds by way of nextId.
    co.execDdl(QStringLiteral("CREATE TEMP TABLE bx_line (id %2, kind %1, grp %2, party %1, "
                              "pname %1, side %1, amount %4, aside %1, bill %1, bdate %3, "
                              "bamt %4, adjamt %4, recamt %4)")
                   .arg(text, integer, date, num));
    // The numbers and day of each line of bx_line under the same id. They are worked out in one
    // statement after the last line is in, since the ranking needs all lines at once.
    co.execDdl(QStringLiteral("CREATE TEMP TABLE bx_num (id %2, billno %1, vno %1, vdate %3)")
                   .arg(text, integer, date));

    // --- Accounts -----------------------------------------------------------------
    const auto heads = [&](const QString& group) {
        return count(QStringLiteral("SELECT COUNT(*) FROM Head WHERE GName = ?"), {group});
    };
    const QString debtors = QStringLiteral("Sundry Debtors"),
                  creditors = QStringLiteral("Sundry Creditors");
    // Tops the group up to 4000 accounts whatever the scale: with 1,500 there already, 2,500 are
    // added. The creditors go up to 800 in the same way.
    const qint64 moreDebtors = std::max<qint64>(0, 4000 - heads(debtors));
    const qint64 moreCreditors = std::max<qint64>(0, 800 - heads(creditors));
    // The widths fit the counts below: at most 4000 debtors in four digits, 800 creditors and 150
    // expenses in three, 50 incomes in two.
    const QString n4 = lfPad(QStringLiteral("n"), 4), n3 = lfPad(QStringLiteral("n"), 3),
                  n2 = lfPad(QStringLiteral("n"), 2);
    // Every fourth debtor opens with a debit from 100 to 5099: number 4 has 4 * 37 + 100 = 248,
    // and number 136 wraps to 5032 % 5000 + 100 = 132.
    if (moreDebtors > 0)
        co.exec(series + QStringLiteral(
                             "INSERT INTO Head (Acno, Acname, Add1, Add2, MNo, GName, ACType, "
                             "CType, CITY, Dr, Cr) "
                             "SELECT 'DB' || %1, 'DEBTOR ' || %1, 'STATION ROAD', 'PUNE', "
                             "'96' || %2, ?, 'C', 'Local', 'PUNE', "
                             "CASE WHEN n % 4 = 0 THEN (n * 37) % 5000 + 100 ELSE 0 END, 0 FROM s")
                             .arg(n4, lfPad(QStringLiteral("n"), 8)),
                {moreDebtors, debtors});
    // Every third creditor opens with a credit from 500 to 20499; number 3 has 3 * 53 + 500 = 659.
    if (moreCreditors > 0)
        co.exec(series + QStringLiteral(
                             "INSERT INTO Head (Acno, Acname, Add1, Add2, Phno, GName, ACType, "
                             "CType, CITY, Dr, Cr) "
                             "SELECT 'CR' || %1, 'CREDITOR ' || %1 || ' AGENCIES', 'MARKET YARD', "
                             "'PUNE', '020' || %2, ?, 'S', 'Local', 'PUNE', 0, "
                             "CASE WHEN n % 3 = 0 THEN (n * 53) % 20000 + 500 ELSE 0 END FROM s")
                             .arg(n3, lfPad(QStringLiteral("n"), 8)),
                {moreCreditors, creditors});
    co.exec(series + QStringLiteral("INSERT INTO Head (Acno, Acname, GName, CType, Dr, Cr) "
                                    "SELECT 'EX' || %1, 'EXPENSE ' || %1, 'Indirect Expenses', "
                                    "'Local', 0, 0 FROM s")
                         .arg(n3),
            {150});
    // The group's spelling is compared letter by letter when the pools are made below, so
    // 'InDirect Incomes' has to be the same in both places.
    co.exec(series + QStringLiteral("INSERT INTO Head (Acno, Acname, GName, CType, Dr, Cr) "
                                    "SELECT 'IN' || %1, 'INCOME ' || %1, 'InDirect Incomes', "
                                    "'Local', 0, 0 FROM s")
                         .arg(n2),
            {50});
    co.exec(
        QStringLiteral("INSERT INTO Head (Acno, Acname, GName, CType, Dr, Cr) VALUES "
                       "('CAPITAL', 'CAPITAL ACCOUNT', 'Capital Account', 'Local', 0, 500000)"));
    // The parties of the vouchers, numbered within their pool: D debtors,
    // S creditors, E expenses, I incomes, C the capital account.
    co.exec(QStringLiteral(
        "INSERT INTO bx_acct (pool, k, acno, acname) "
        "SELECT pool, ROW_NUMBER() OVER (PARTITION BY pool ORDER BY acno), acno, acname FROM ("
        "SELECT CASE CAST(GName AS TEXT) WHEN 'Sundry Debtors' THEN 'D' "
        "WHEN 'Sundry Creditors' THEN 'S' WHEN 'Indirect Expenses' THEN 'E' "
        "WHEN 'InDirect Incomes' THEN 'I' WHEN 'Capital Account' THEN 'C' END AS pool, "
        "CAST(Acno AS TEXT) AS acno, CAST(Acname AS TEXT) AS acname FROM Head) a "
        "WHERE pool IS NOT NULL"));
    // Each line and note made below finds its account by pool and number.
    co.execDdl(QStringLiteral("CREATE INDEX bx_acct_pool ON bx_acct (pool, k)"));
    // The sizes serve as the divisors that turn a line's number into an account's number.
    QHash<QString, qint64> pool;
    for (const QVariantList& r :
         co.rows(QStringLiteral("SELECT pool, COUNT(*) FROM bx_acct GROUP BY pool")))
        pool.insert(r[0].toString(), r[1].toLongLong());
    // A missing letter reads as 0. A remainder by 0 is an error on PostgreSQL and NULL on SQLite,
    // where the lines of that pool would quietly drop out of the join.
    for (const char* p : {"D", "S", "E", "I", "C"})
        if (pool.value(QLatin1String(p)) == 0)
            throw AppError(QStringLiteral("no account of pool %1").arg(QLatin1String(p)));
    done(QStringLiteral("the accounts"));

    // --- Opening bills and the supplier's credit bills --------------------------------
    const auto openingBills = [&](const QString& prefix, const QString& entryType,
                                  const QString& accounts, qint64 bills) {
        // The parameters follow their places in the text: the count for the series, the number's
        // prefix, the entry type, the pool's size and its letter. Amounts lie between 200 and
        // 5203, bill 1 having 7919 / 2.0 + 200 = 4159.50. RecAmt is 0 and the balance the full
        // amount, so each bill starts wholly open.
        co.exec(series + QStringLiteral(
                             "INSERT INTO LBill (Billno, Vdate, Acno, Acname, Pamt_type, Samt, "
                             "Bamt, RecAmt, BalAmt, EntryType, PBILLNO, InvUser) "
                             "SELECT ? || %1, %2, a.acno, a.acname, 'Credit', x.amt, x.amt, 0, "
                             "x.amt, ?, 'OP-' || %1, 'USER1' FROM ("
                             "SELECT n, CAST(n AS BIGINT) * 7919 % ? + 1 AS k, %3 AS amt FROM s) x "
                             "JOIN bx_acct a ON a.pool = ? AND a.k = x.k ORDER BY x.n")
                             .arg(lfPad(QStringLiteral("x.n"), 6),
                                  lfDaysBefore(pg, QStringLiteral("x.n % 300")),
                                  lfRound2(pg, lfScrambled(QStringLiteral("n")) +
                                                   QStringLiteral(" / 2.0 + 200"))),
                {bills, prefix, entryType, pool.value(accounts), accounts});
    };
    // The letters mean different things in the two places: as an entry type 'P' is a bill to pay
    // and 'S' one to receive, while as a pool 'S' holds the creditors and 'D' the debtors.
    openingBills(QStringLiteral("OBP"), QStringLiteral("P"), QStringLiteral("S"), scaled(1600));
    openingBills(QStringLiteral("OBS"), QStringLiteral("S"), QStringLiteral("D"), scaled(8000));
    const QString supplierName =
        co.scalar(QStringLiteral("SELECT Acname FROM Head WHERE Acno = ?"), {supplier}).toString();
    const qint64 supplierOpening = scaled(500);
    // The same amount goes into Samt, Bamt and BalAmt because %3 is one expression used three
    // times; bill 1 has 7919 / 3.0 + 150 = 2789.67. The prefix OBA keeps these numbers apart from
    // the OBP and OBS bills above.
    co.exec(
        series +
            QStringLiteral("INSERT INTO LBill (Billno, Vdate, Acno, Acname, Pamt_type, Samt, Bamt, "
                           "RecAmt, BalAmt, EntryType, PBILLNO, InvUser) "
                           "SELECT 'OBA' || %1, %2, ?, ?, 'Credit', %3, %3, 0, %3, 'P', "
                           "'OP-A' || %1, 'USER1' FROM s")
                .arg(lfPad(QStringLiteral("n"), 6), lfDaysBefore(pg, QStringLiteral("n % 300")),
                     lfRound2(pg,
                              lfScrambled(QStringLiteral("n")) + QStringLiteral(" / 3.0 + 150"))),
        {supplierOpening, supplier, supplierName});
    // One test for what counts as a purchase still to be paid, shared by the count here, the bills
    // open to allocation and the final counts, so that they agree. It takes in the vendor
    // purchases marked 'C'.
    const QString creditPur =
        QStringLiteral("%1 IN ('credit', 'c')").arg(lfLowTrim(QStringLiteral("Pamt_Type")));
    const qint64 supplierCredit =
        count(QStringLiteral("SELECT COUNT(*) FROM Pur WHERE Acno = ? AND %1").arg(creditPur),
              {supplier});
    // Its opening bills: its own and those it drew among the creditors'.
    const qint64 supplierOpen =
        count(QStringLiteral("SELECT COUNT(*) FROM LBill WHERE Acno = ? AND EntryType = 'P'"),
              {supplier});
    // Makes up the difference to the number wanted: with 5,000 wanted, 300 credit purchases and
    // 520 opening bills there, 4,180 are added. Nothing is removed if there are more already.
    const qint64 newPurchases = supplierBills - supplierCredit - supplierOpen;
    // The days come from integer division by the count plus 1, so they stay below 730: with 4,180
    // purchases the first falls on day 0 and the last on day 729. That expression stands twice in
    // the statement, for Vdate and PDate, and brings its own place holder each time, so the count
    // appears again in the parameter list.
    if (newPurchases > 0) {
        // The numbers are text in the table and compared as integers here, since as text '9' would
        // rank above '10'. With no purchases the result is 0 and the numbering starts at 1.
        const qint64 lastBill =
            count(QStringLiteral("SELECT MAX(CAST(Billno AS BIGINT)) FROM Pur"));
        // A tenth as vendor purchases ('C'), the rest on credit; no lines.
        co.exec(
            series + QStringLiteral(
                         "INSERT INTO Pur (SR, Billno, Vdate, Acno, Acname, Samt, DiscRate, "
                         "DiscAmt, TaxAmt, Other, Bamt, RecAmt, BalAmt, Pamt_Type, InvUser, "
                         "PBillno, PDate, IDISCAMT, CUSTTYPE) "
                         "SELECT 'P', CAST(? + n AS TEXT), %1, ?, ?, %2, 0, 0, 0, 0, %2, 0, %2, "
                         "CASE WHEN n % 10 = 0 THEN 'C' ELSE 'Credit' END, 'USER1', "
                         "'SINV-' || %3, %1, 0, 'Local' FROM s ORDER BY n")
                         .arg(lfDaysAfter(pg, QStringLiteral("(n * 730) / (? + 1)")),
                              lfRound2(pg, lfScrambled(QStringLiteral("n")) +
                                               QStringLiteral(" / 2.0 + 300")),
                              lfPad(QStringLiteral("n"), 5)),
            {newPurchases, lastBill, newPurchases, supplier, supplierName, newPurchases});
    }
    done(QStringLiteral("the opening bills and the supplier's bills"));

    // --- The postings -------------------------------------------------------------------
    // A voucher number a document in the order of saving (by date), a serial
    // number a document in its series (sales and sale returns, purchases and
    // purchase returns).
    co.exec(QStringLiteral(
                "INSERT INTO bx_doc (kind, billno, vno, srno) "
                "SELECT kind, billno, 'V' || %1, "
                "ROW_NUMBER() OVER (PARTITION BY serial ORDER BY d, ko, id) FROM ("
                "SELECT 'S' AS kind, 1 AS ko, 'SALE' AS serial, %2 AS billno, Vdate AS d, id "
                "FROM Sale UNION ALL "
                "SELECT 'X', 2, 'SALE', %2, Vdate, id FROM SalR UNION ALL "
                "SELECT 'P', 3, 'PURCHASE', %2, Vdate, id FROM Pur UNION ALL "
                "SELECT 'U', 4, 'PURCHASE', %2, Vdate, id FROM Purr) x")
                .arg(lfPad(QStringLiteral("ROW_NUMBER() OVER (ORDER BY d, ko, id)"), 7),
                     lfPlain(QStringLiteral("Billno"))));
    // lfPostKind joins every header to its document by these two columns.
    co.execDdl(QStringLiteral("CREATE INDEX bx_doc_bill ON bx_doc (kind, billno)"));
    // Also the last voucher number given out so far, from which the voucher lines continue.
    const qint64 documents = count(QStringLiteral("SELECT COUNT(*) FROM bx_doc"));
    // Checked against the postings at the end: the first documents of each
    // kind, and the supplier's vendor purchases.
    QList<QVariantList> sample = co.rows(QStringLiteral(
        "SELECT kind, billno FROM (SELECT kind, billno, ROW_NUMBER() OVER (PARTITION BY kind "
        "ORDER BY vno) AS r FROM bx_doc) x WHERE r <= 20 ORDER BY kind, r"));
    // A vendor purchase takes the cash payment rows of a bill not on credit, which the first
    // documents of the kind need not include. One that is among them already is simply checked
    // twice.
    for (const QVariantList& r :
         co.rows(QStringLiteral("SELECT Billno FROM Pur WHERE Acno = ? AND Pamt_Type = 'C' "
                                "ORDER BY id LIMIT 3"),
                 {supplier}))
        sample << QVariantList{kPurchaseStatus, r[0]};

    // h and d in these pieces are the aliases lfPostKind gives the header and its document. The
    // party's name is the one on the bill, not the one in Head.
    const QString party = QStringLiteral("TRIM(CAST(h.Acno AS TEXT))"),
                  partyName = QStringLiteral("CAST(h.Acname AS TEXT)");
    const QString saleAc = lfText(kSaleAc.code), saleName = lfHeadName(kSaleAc.code),
                  cashAc = lfText(kCashAc.code), cashName = lfHeadName(kCashAc.code),
                  bankAc = lfText(kBankAc.code), bankName = lfHeadName(kBankAc.code),
                  purAc = lfText(kPurAc.code), purName = lfHeadName(kPurAc.code);
    const QString D = QStringLiteral("'D'"), C = QStringLiteral("'C'");
    // The two blanks before the number belong to the narration. Narr1 is one of the cells
    // lfCheckPostings compares, so a changed blank would fail the check.
    const QString toBill = QStringLiteral("'To Bill No  ' || d.billno"),
                  byBill = QStringLiteral("'By Bill No  ' || d.billno");
    // Without the COALESCE a single empty column would turn the sums of the purchase balance below
    // into NULL, and the balancing row would be filtered out.
    const auto amt = [](const char* column) {
        return QStringLiteral("COALESCE(h.%1, 0)").arg(QLatin1String(column));
    };
    // The 0 of the ELSE branch makes lfPostKind leave the row out, so a condition on the amount is
    // enough to switch a row off.
    const auto when = [](const QString& test, const QString& amount) {
        return QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(test, amount);
    };
    const QString SALE = QStringLiteral("'SALE'"), PUR = QStringLiteral("'PUR'"),
                  CASH = QStringLiteral("'CASH'"), BANK = QStringLiteral("'BANK'");
    {
        // Sale: party debit, sales credit (the balancing row), then the cash
        // and card receipts as pairs.
        const QString V = QStringLiteral("'Sale'");
        // A bill of 1000 with 400 in cash and 600 by card gives six rows: party debit and sales
        // credit 1000, party credit and cash debit 400, party credit and bank debit 600. The
        // cheque pair is 0 and is not written. Each pair balances in itself, and each row names
        // the other's account as its contra.
        lfPostKind(co, QStringLiteral("Sale"), QStringLiteral("S"),
                   {{SALE, party, partyName, D, amt("Bamt"), saleAc, saleName, V, toBill},
                    {SALE, saleAc, saleName, C, amt("Bamt"), party, partyName, V, toBill},
                    {CASH, party, partyName, C, amt("CASHAMT"), cashAc, cashName,
                     QStringLiteral("'Received'"), toBill},
                    {CASH, cashAc, cashName, D, amt("CASHAMT"), party, partyName,
                     QStringLiteral("'Received'"), toBill},
                    {BANK, party, partyName, C, amt("CARDAMT"), bankAc, bankName,
                     QStringLiteral("'Deposit'"), toBill},
                    {BANK, bankAc, bankName, D, amt("CARDAMT"), party, partyName,
                     QStringLiteral("'Deposit'"), toBill},
                    {BANK, party, partyName, C, amt("CHQAMT"), bankAc, bankName,
                     QStringLiteral("'Deposit'"), toBill},
                    {BANK, bankAc, bankName, D, amt("CHQAMT"), party, partyName,
                     QStringLiteral("'Deposit'"), toBill}});
        // Sale return: the reverse, and the cash paid back.
        const QString cash =
            QStringLiteral("%1 = 'cash'").arg(lfLowTrim(QStringLiteral("h.Pamt_type")));
        // The cash pair is written for a return paid in cash and takes the whole bill. A cash
        // return of 250 credits and then debits the party with 250, so nothing stays open on its
        // account.
        lfPostKind(co, QStringLiteral("SalR"), QStringLiteral("X"),
                   {{SALE, party, partyName, C, amt("Bamt"), saleAc, saleName, V, byBill},
                    {SALE, saleAc, saleName, D, amt("Bamt"), party, partyName, V, toBill},
                    {CASH, party, partyName, D, when(cash, amt("Bamt")), cashAc, cashName,
                     QStringLiteral("'PAYMENT'"), toBill},
                    {CASH, cashAc, cashName, C, when(cash, amt("Bamt")), party, partyName,
                     QStringLiteral("'PAYMENT'"), toBill}});
    }
    {
        // Purchase: the parameters' accounts (discount, round-off up to half
        // a rupee, other charges), the party's credit, purchases taking the
        // balance, and the cash paid on a bill not on credit.
        const QString V = QStringLiteral("'Purchase'");
        // Purchases are narrated with the supplier's own bill number and not the program's. An
        // empty one leaves the narration ending in the two blanks, where a NULL would have emptied
        // the whole text.
        const QString to = QStringLiteral(
                          "'To Bill No  ' || COALESCE(TRIM(CAST(h.PBillno AS TEXT)), '')"),
                      by = QStringLiteral(
                          "'By Bill No  ' || COALESCE(TRIM(CAST(h.PBillno AS TEXT)), '')");
        // What the bill's total has beyond its parts: goods, taxes and charges less the discounts
        // and DRCR. With Bamt 1000, Samt 1049.60 and DiscAmt 50 it is 1000 - 999.60 = 0.40. The
        // first arg() fills nine markers, the second the three deductions.
        const QString roundOff = lfRound2(
            pg, QStringLiteral("%1 - (%2 + %3 + %4 + %5 + %6 + %7 + %8 + %9 - %10 - %11 - %12)")
                    .arg(amt("Bamt"), amt("Samt"), amt("IGSTAMT"), amt("SGSTAMT"), amt("CGSTAMT"),
                         amt("CESSAMT"), amt("Other"), amt("Fright"), amt("Packingcharge"))
                    .arg(amt("DiscAmt"), amt("IDISCAMT"), amt("DRCR")));
        // The difference is rounded to two decimals before the comparison, so an exact half rupee
        // is kept despite float noise. A larger difference gives 0 and no row, and its amount
        // stays in the purchases' balance.
        const QString roundRow =
            QStringLiteral("CASE WHEN ABS(%1) <= 0.5 THEN %1 ELSE 0 END").arg(roundOff);
        // Debits less credits of the other rows; purchases take the other side.
        const QString balance = QStringLiteral("(%1) + %2 - %3 - %4")
                                    .arg(roundRow, lfRound2(pg, amt("Other")),
                                         lfRound2(pg, amt("DiscAmt")), lfRound2(pg, amt("Bamt")));
        // Tests for the full word, so a vendor purchase marked 'C' gets the cash payment rows here
        // although creditPur counts it among the bills to pay.
        const QString notCredit =
            QStringLiteral("%1 <> 'credit'").arg(lfLowTrim(QStringLiteral("h.Pamt_Type")));
        // With the figures above, the discount is credited 50, the round-off debited 0.40 and the
        // party credited 1000. The balance is 0.40 - 50 - 1000 = -1049.60, so purchases are
        // debited 1049.60 and both sides come to 1050. The discount, round-off and other-charges
        // rows take their names from the constants, the purchase and cash rows from Head.
        lfPostKind(co, QStringLiteral("Pur"), QStringLiteral("P"),
                   {{PUR, lfText(kPurDiscountAc.code), lfText(kPurDiscountAc.name), C,
                     amt("DiscAmt"), party, partyName, V, to},
                    {PUR, lfText(kPurRoundAc.code), lfText(kPurRoundAc.name),
                     QStringLiteral("CASE WHEN %1 < 0 THEN 'C' ELSE 'D' END").arg(roundRow),
                     QStringLiteral("ABS(%1)").arg(roundRow), party, partyName, V, to},
                    {PUR, lfText(kPurOtherAc.code), lfText(kPurOtherAc.name), D, amt("Other"),
                     party, partyName, V, to},
                    {PUR, party, partyName, C, amt("Bamt"), purAc, purName, V, by},
                    {PUR, purAc, purName,
                     QStringLiteral("CASE WHEN %1 > 0 THEN 'C' ELSE 'D' END").arg(balance),
                     QStringLiteral("ABS(%1)").arg(balance), party, partyName, V, to},
                    {CASH, party, partyName, D, when(notCredit, amt("Bamt")), cashAc, cashName,
                     QStringLiteral("'PAYMENT'"), to},
                    {CASH, cashAc, cashName, C, when(notCredit, amt("Bamt")), party, partyName,
                     QStringLiteral("'PAYMENT'"), to}});
        // Purchase return: the tax back to the tax account, the party's
        // debit, purchases taking the balance, the cash received back.
        const QString cash =
            QStringLiteral("%1 = 'cash'").arg(lfLowTrim(QStringLiteral("h.Pamt_type")));
        const QString R = QStringLiteral("'PurReturn'");
        // A return of 118 with 18 tax credits the tax account with 18, debits the party with 118
        // and credits purchases with the remaining 100. Were the tax above the total, the sign
        // would turn the purchases row to a debit. The tax row carries the voucher type
        // 'Purchase', the party and purchases rows 'PurReturn'.
        lfPostKind(co, QStringLiteral("Purr"), QStringLiteral("U"),
                   {{PUR, lfText(kInputGstAc.code), lfText(kInputGstAc.name), C, amt("TaxAmt"),
                     party, partyName, V, toBill},
                    {PUR, party, partyName, D, amt("Bamt"), purAc, purName, R, byBill},
                    {PUR, purAc, purName,
                     QStringLiteral("CASE WHEN %1 - %2 > 0 THEN 'C' ELSE 'D' END")
                         .arg(lfRound2(pg, amt("Bamt")), lfRound2(pg, amt("TaxAmt"))),
                     QStringLiteral("ABS(%1 - %2)")
                         .arg(lfRound2(pg, amt("Bamt")), lfRound2(pg, amt("TaxAmt"))),
                     party, partyName, R, toBill},
                    {CASH, party, partyName, C, when(cash, amt("Bamt")), cashAc, cashName,
                     QStringLiteral("'Received'"), toBill},
                    {CASH, cashAc, cashName, D, when(cash, amt("Bamt")), party, partyName,
                     QStringLiteral("'Received'"), toBill}});
    }
    // The postings are the only rows so far, so the plain count is theirs; it is taken before the
    // voucher rows follow.
    const qint64 posted = count(QStringLiteral("SELECT COUNT(*) FROM LedTbl"));
    const qint64 postedBank =
        count(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE Acno = ?"), {bank});
    done(QStringLiteral("the postings (%1 documents, %2 rows)").arg(documents).arg(posted));

    // --- Bills open to allocation, numbered in a scrambled order ------------------------
    co.exec(QStringLiteral(
                "INSERT INTO bx_bill (side, k, billno, vdate, acno, acname, bamt) "
                "SELECT side, ROW_NUMBER() OVER (PARTITION BY side ORDER BY scr, billno), billno, "
                "vdate, acno, acname, bamt FROM ("
                "SELECT 'P' AS side, %1 AS billno, Vdate AS vdate, %2 AS acno, %3 AS acname, "
                "Bamt AS bamt, %4 AS scr FROM LBill WHERE %5 = 'p' UNION ALL "
                "SELECT 'P', %1, Vdate, %2, %3, Bamt, %4 FROM Pur WHERE %6 UNION ALL "
                "SELECT 'S', %1, Vdate, %2, %3, Bamt, %4 FROM LBill WHERE %5 = 's' UNION ALL "
                "SELECT 'S', %1, Vdate, %2, %3, CREDTAMT, %4 FROM Sale WHERE CREDTAMT > 0) b")
                .arg(lfPlain(QStringLiteral("Billno")), lfPlain(QStringLiteral("Acno")),
                     lfPlain(QStringLiteral("Acname")), lfScrambled(QStringLiteral("id")),
                     lfLowTrim(QStringLiteral("EntryType")), creditPur));
    // The allocations look up a bill by its side and number. For a sale the amount stored is the
    // part on credit, not the bill's total.
    co.execDdl(QStringLiteral("CREATE INDEX bx_bill_k ON bx_bill (side, k)"));
    // Neither count can be 0, since at least one opening bill of each entry type was written
    // above; both are divisors in what follows.
    const qint64 paidBills = count(QStringLiteral("SELECT COUNT(*) FROM bx_bill WHERE side = 'P'"));
    const qint64 receivedBills =
        count(QStringLiteral("SELECT COUNT(*) FROM bx_bill WHERE side = 'S'"));

    // --- Voucher lines -----------------------------------------------------------------
    // Lines with one allocation each: bill k takes allocation k, k + bills, ...,
    // each a share of the bill (the last share the rest), so a few bills are
    // paid off and the rest keep a part open. Odd lines cash, even lines bank.
    qint64 nextId = 0;
    // Adds `lines` voucher lines for one side, going round the bills in turn. The account and the
    // name come from the bill, so a payment goes to the party that is owed.
    const auto allocated = [&](const QString& side, qint64 lines, qint64 bills,
                               const QString& cashKind, const QString& bankKind) {
        // The number of rounds, rounded up: 50,000 lines over 6,600 bills need 8. The last round
        // reaches 50,000 - 7 * 6,600 = 3,800 bills, which are paid off; the others have 7 of their
        // 8 shares.
        const qint64 passes = (lines + bills - 1) / bills;
        // This text holds a place holder of its own and is used twice below, which is why `passes`
        // stands four times in the parameter list.
        const QString share = lfRound2(pg, QStringLiteral("b.bamt / CAST(? AS BIGINT)"));
        // A bill of 100.00 in three rounds is paid 33.33, 33.33 and 33.34, the last share being
        // the bill less the others, so rounding leaves nothing over. adjamt is what was open
        // before the allocation: 100.00, 66.67 and 33.34, the running sum less the line's own
        // share. Every fourth line is 100 above its allocation, so part of its money belongs to no
        // bill.
        co.exec(
            series +
                QStringLiteral(
                    "INSERT INTO bx_line (id, kind, party, pname, amount, aside, bill, "
                    "bdate, bamt, adjamt, recamt) "
                    "SELECT CAST(? AS BIGINT) + z.a, CASE WHEN z.a % 2 = 1 THEN ? ELSE ? END, "
                    "z.acno, z.acname, z.rec + CASE WHEN z.a % 4 = 0 THEN 100 ELSE 0 END, "
                    "z.side, z.billno, z.vdate, z.bamt, %1, z.rec FROM ("
                    "SELECT y.a, y.k, b.side, b.billno, b.vdate, b.acno, b.acname, b.bamt, "
                    "CASE WHEN y.pass = CAST(? AS BIGINT) - 1 THEN %2 ELSE %3 END AS rec "
                    "FROM (SELECT n AS a, (n - 1) % CAST(? AS BIGINT) + 1 AS k, "
                    "(n - 1) / CAST(? AS BIGINT) AS pass FROM s) y "
                    "JOIN bx_bill b ON b.side = ? AND b.k = y.k) z")
                    .arg(
                        lfRound2(pg, QStringLiteral("z.bamt - (SUM(z.rec) OVER "
                                                    "(PARTITION BY z.k ORDER BY z.a) - z.rec)")),
                        lfRound2(pg, QStringLiteral("b.bamt - (CAST(? AS BIGINT) - 1) * ") + share),
                        share),
            {lines, nextId, cashKind, bankKind, passes, passes, passes, passes, bills, bills,
             side});
        // The next call's ids start after these. A repeated id would multiply rows in the joins
        // with bx_num.
        nextId += lines;
    };
    allocated(QStringLiteral("P"), paidAllocations, paidBills, QStringLiteral("Payment"),
              QStringLiteral("Withdrawal"));
    allocated(QStringLiteral("S"), receivedAllocations, receivedBills, QStringLiteral("Received"),
              QStringLiteral("Deposit"));

    // Lines without allocations: the bank account's rows up to its count,
    // then cash lines and journal pairs up to the ledger's count.
    const qint64 bankLines = std::max<qint64>(
        0, bankTarget - postedBank - paidAllocations / 2 - receivedAllocations / 2);
    // Each allocation and bank line becomes two ledger rows. With 300,000 rows posted and 140,000
    // bank lines at scale 1, 2,000,000 - 300,000 - 200,000 - 280,000 = 1,220,000 rows are left.
    qint64 rest =
        ledgerTarget - posted - 2 * (paidAllocations + receivedAllocations) - 2 * bankLines;
    // At a small scale the postings alone may pass the target; no filling lines are made then.
    if (rest < 0) rest = 0;
    // A tenth goes to journals, which write one row a line, and the rest to cash lines, which
    // write two. The steps below give the journals the odd row.
    qint64 journalRows = rest / 10;
    // With 1,005 rows left the tenth is 100 and 905 would remain, which cash lines cannot make up;
    // 101 journal rows and 452 cash lines can.
    if ((rest - journalRows) % 2) ++journalRows;
    // One journal row alone could not balance. With 11 rows left the tenth is 1, so 3 journal rows
    // and 4 cash lines are made.
    if (journalRows == 1) journalRows = 3;  // a voucher of three rows carries the odd one
    // With a single row left even the journal of three is too many, and the ledger ends one row
    // short of its target.
    if (journalRows > rest) journalRows = 0;
    const qint64 cashLines = (rest - journalRows) / 2;

    // pool: which accounts by n; size: the amounts' scale.
    const auto freeLines = [&](const QString& kind, qint64 lines, const QString& poolOf,
                               double size) {
        // With nothing to make, nextId stays as it is.
        if (lines <= 0) return;
        // The line's number picks first a pool and then an account within it. Pool C divides by 1,
        // so it gives its first account. Amounts run from 50 up to 20062 at size 2 and up to
        // 2551.50 at size 0.25. The bill columns are not filled, which keeps these lines out of
        // Paym and Recv.
        co.exec(
            series + QStringLiteral(
                         "INSERT INTO bx_line (id, kind, party, pname, amount) "
                         "SELECT CAST(? AS BIGINT) + x.n, ?, a.acno, a.acname, x.amt FROM ("
                         "SELECT n, pool, CAST(n AS BIGINT) * 7919 % CASE pool WHEN 'D' THEN "
                         "CAST(? AS BIGINT) WHEN 'S' THEN CAST(? AS BIGINT) WHEN 'E' THEN "
                         "CAST(? AS BIGINT) WHEN 'I' THEN CAST(? AS BIGINT) ELSE 1 END + 1 AS k, "
                         "amt FROM (SELECT n, %1 AS pool, %2 AS amt FROM s) y) x "
                         "JOIN bx_acct a ON a.pool = x.pool AND a.k = x.k")
                         .arg(poolOf, lfRound2(pg, lfScrambled(QStringLiteral("n")) +
                                                       QStringLiteral(" * %1 + 50").arg(size))),
            {lines, nextId, kind, pool.value(QStringLiteral("D")), pool.value(QStringLiteral("S")),
             pool.value(QStringLiteral("E")), pool.value(QStringLiteral("I"))});
        nextId += lines;
    };
    // The half rounded up goes to deposits and the half rounded down to withdrawals, so 7 lines
    // become 4 and 3 and none is lost.
    freeLines(QStringLiteral("Deposit"), (bankLines + 1) / 2, QStringLiteral("'D'"), 2.0);
    freeLines(QStringLiteral("Withdrawal"), bankLines / 2,
              QStringLiteral("CASE WHEN n % 2 = 0 THEN 'S' ELSE 'E' END"), 2.0);
    // Three payments in five go to creditors, the others to expenses. The receipts after this take
    // the odd cash line, so there is a receipt whenever there is a cash line at all.
    freeLines(QStringLiteral("Payment"), cashLines / 2,
              QStringLiteral("CASE WHEN n % 5 < 3 THEN 'S' ELSE 'E' END"), 0.25);
    // The capital brought in is the first receipt.
    freeLines(QStringLiteral("Received"), cashLines - cashLines / 2,
              QStringLiteral("CASE WHEN n = 1 THEN 'C' WHEN n % 5 < 4 THEN 'D' ELSE 'I' END"),
              0.25);
    if (journalRows > 0) {
        // Vouchers of two rows (expense to a creditor, a debtor to income);
        // with an odd count the first has three, its debit twice the amount.
        const QString odd = QStringLiteral("y.o = 1 AND y.n <= 3");
        // With 5 rows, o is 1: rows 1 to 3 form voucher 0, rows 4 and 5 voucher 1. Voucher 0
        // debits an expense 200 and credits two creditors 100 each; voucher 1 debits a debtor and
        // credits an income 4059.50. The amount depends on the voucher number and not on the row,
        // which makes the sides balance. The account's number is taken from v * 3 + pos, so the
        // positions of a voucher start from different numbers.
        co.exec(
            series +
                QStringLiteral(
                    "INSERT INTO bx_line (id, kind, grp, party, pname, side, amount) "
                    "SELECT CAST(? AS BIGINT) + x.n, 'Jounral', x.v, a.acno, a.acname, "
                    "CASE WHEN x.pos = 0 THEN 'D' ELSE 'C' END, "
                    "CASE WHEN x.n = 1 AND x.o = 1 THEN 2 * x.amt ELSE x.amt END FROM ("
                    "SELECT w.*, CAST(w.v * 3 + w.pos AS BIGINT) * 7919 % CASE w.pool "
                    "WHEN 'D' THEN CAST(? AS BIGINT) WHEN 'S' THEN CAST(? AS BIGINT) "
                    "WHEN 'E' THEN CAST(? AS BIGINT) ELSE CAST(? AS BIGINT) END + 1 AS k, "
                    "%1 AS amt FROM ("
                    "SELECT u.*, CASE WHEN u.v % 2 = 0 THEN CASE WHEN u.pos = 0 THEN 'E' "
                    "ELSE 'S' END ELSE CASE WHEN u.pos = 0 THEN 'D' ELSE 'I' END END AS pool "
                    "FROM (SELECT y.n, y.o, CASE WHEN %2 THEN 0 ELSE (y.n - 1 - y.o) / 2 END AS v, "
                    "CASE WHEN %2 THEN y.n - 1 ELSE (y.n - 1 - y.o) % 2 END AS pos "
                    "FROM (SELECT n, CAST(? AS BIGINT) AS o FROM s) y) u) w) x "
                    "JOIN bx_acct a ON a.pool = x.pool AND a.k = x.k")
                    .arg(lfRound2(pg, lfScrambled(QStringLiteral("w.v")) +
                                          QStringLiteral(" * 0.5 + 100")),
                         odd),
            {journalRows, nextId, pool.value(QStringLiteral("D")), pool.value(QStringLiteral("S")),
             pool.value(QStringLiteral("E")), pool.value(QStringLiteral("I")), journalRows % 2});
        nextId += journalRows;
    }
    // Serves the joins with bx_num by id, in the ledger rows and in both allocation inserts.
    co.execDdl(QStringLiteral("CREATE INDEX bx_line_id ON bx_line (id)"));

    // Numbers: five lines a voucher in each kind's own series (deposits and
    // withdrawals apart), a voucher's lines on one day, the days spread over
    // the two years; line numbers continue the postings' series by date.
    const QString unit = QStringLiteral(
        "CASE WHEN kind = 'Jounral' THEN grp ELSE (ROW_NUMBER() OVER (PARTITION BY kind ORDER BY "
        "id) - 1) / 5 END");
    // The number of vouchers in the line's kind, counted up: 12 lines make (12 + 4) / 5 = 3.
    // Journal groups start at 0, hence the largest plus 1.
    const QString units = QStringLiteral(
        "CASE WHEN kind = 'Jounral' THEN MAX(grp) OVER (PARTITION BY kind) + 1 "
        "ELSE (COUNT(*) OVER (PARTITION BY kind) + 4) / 5 END");
    // The day is voucher * 730 / vouchers in whole numbers: three vouchers fall on days 0, 243 and
    // 486, and no voucher reaches day 730. DENSE_RANK gives each cash or bank line a number of its
    // own, while the 0 in place of the id makes the rows of a journal share one. After 3,000
    // documents the first is V0003001.
    co.exec(QStringLiteral(
                "INSERT INTO bx_num (id, billno, vno, vdate) "
                "SELECT w.id, CASE w.kind WHEN 'Payment' THEN 'AAP' WHEN 'Received' THEN 'AAR' "
                "WHEN 'Jounral' THEN 'AAJ' ELSE 'AAD' END || %1, "
                "'V' || %2, %3 FROM ("
                "SELECT v.*, v.vch * 730 / v.vchs AS day FROM ("
                "SELECT id, kind, CASE kind WHEN 'Payment' THEN 1 WHEN 'Received' THEN 2 "
                "WHEN 'Deposit' THEN 3 WHEN 'Withdrawal' THEN 4 ELSE 5 END AS ko, "
                "%4 AS vch, %5 AS vchs FROM bx_line) v) w")
                .arg(lfPad(QStringLiteral("w.vch + 1"), 7),
                     lfPad(QStringLiteral("CAST(? AS BIGINT) + DENSE_RANK() OVER (ORDER BY w.day, "
                                          "w.ko, w.vch, CASE WHEN w.kind = 'Jounral' THEN 0 ELSE "
                                          "w.id END)"),
                           7),
                     lfDaysAfter(pg, QStringLiteral("w.day")), unit, units),
            {documents});
    co.execDdl(QStringLiteral("CREATE INDEX bx_num_id ON bx_num (id)"));
    // A journal counts here once for each of its rows, a cash or bank line once for its two.
    const qint64 lines = count(QStringLiteral("SELECT COUNT(*) FROM bx_num"));
    done(QStringLiteral("the voucher lines (%1)").arg(lines));

    // The rows: the book's and the party's on a cash or bank line (the
    // screens' first row first), the line's own on a journal.
    const QString bankKind = QStringLiteral("l.kind IN ('Deposit', 'Withdrawal')");
    // True for the row of the cash or bank account itself: the first of a cash line's two rows and
    // the second of a bank line's. It is never true for a journal.
    const QString bookRow =
        QStringLiteral("((l.kind IN ('Payment', 'Received') AND p.p = 1) OR (%1 AND p.p = 2))")
            .arg(bankKind);
    // Money going out credits the book, money coming in debits it.
    const QString bookSide =
        QStringLiteral("CASE WHEN l.kind IN ('Payment', 'Withdrawal') THEN 'C' ELSE 'D' END");
    // The party's row takes the side opposite to the book's, so the two rows of a line cancel. A
    // payment of 500 credits cash and then debits the party; a deposit of 500 credits the party
    // and then debits the bank.
    const QString side = QStringLiteral(
                             "CASE WHEN l.kind = 'Jounral' THEN l.side WHEN %1 THEN %2 "
                             "WHEN %2 = 'C' THEN 'D' ELSE 'C' END")
                             .arg(bookRow, bookSide);
    const QString bookCode =
        QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(bankKind, bankAc, cashAc);
    const QString bookName =
        QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(bankKind, bankName, cashName);
    // The closing WHERE leaves a journal line its first row and gives the other kinds both. The
    // account and its contra swap places between the two rows, while a journal has an empty
    // contra. Bank rows also carry a six-digit reference made from the line's id and a TallyIndex
    // of 1 for a debit or 2 for a credit; on the others it is NULL. Status 'A' is what the final
    // count of voucher rows goes by.
    co.exec(QStringLiteral(
                "INSERT INTO LedTbl (VNO, Vdate, Acno, Name, Vmode, BCode, Sts, DrAmt, CrAmt, "
                "Narr1, Refno, RefDate, Vtype, SAcName, Sacno, Billno, Reco, VARIFYED, VID, "
                "TallyIndex) "
                "SELECT z.vno, z.vdate, z.ac, z.nm, z.sd, z.bc, 'A', "
                "CASE WHEN z.sd = 'D' THEN z.amount ELSE 0 END, "
                "CASE WHEN z.sd = 'C' THEN z.amount ELSE 0 END, z.nr, z.ref, z.vdate, z.kind, "
                "z.cn, z.ca, z.billno, 'N', 'N', 0, "
                "CASE WHEN z.bank = 1 THEN CASE WHEN z.sd = 'D' THEN 1 ELSE 2 END END FROM ("
                "SELECT n.vno, n.vdate, n.billno, l.id, p.p, l.kind, l.amount, "
                "CASE WHEN %1 THEN 1 ELSE 0 END AS bank, %2 AS sd, "
                "CASE WHEN %3 THEN %4 ELSE l.party END AS ac, "
                "CASE WHEN %3 THEN %5 ELSE l.pname END AS nm, "
                "CASE WHEN l.kind = 'Jounral' THEN '' WHEN %3 THEN l.party ELSE %4 END AS ca, "
                "CASE WHEN l.kind = 'Jounral' THEN '' WHEN %3 THEN l.pname ELSE %5 END AS cn, "
                "CASE l.kind WHEN 'Jounral' THEN 'JOUR' WHEN 'Payment' THEN 'CASH' "
                "WHEN 'Received' THEN 'CASH' ELSE 'BANK' END AS bc, "
                "CASE l.kind WHEN 'Payment' THEN 'CASH PAID' WHEN 'Received' THEN 'CASH RECEIVED' "
                "WHEN 'Deposit' THEN 'CHEQUE DEPOSITED' WHEN 'Withdrawal' THEN 'CHEQUE ISSUED' "
                "ELSE 'JOURNAL ENTRY' END AS nr, "
                "CASE WHEN %1 THEN %6 ELSE '' END AS ref "
                "FROM bx_line l JOIN bx_num n ON n.id = l.id "
                "CROSS JOIN (SELECT 1 AS p UNION ALL SELECT 2) p "
                "WHERE p.p = 1 OR l.kind <> 'Jounral') z ORDER BY z.vno, z.id, z.p")
                .arg(bankKind, side, bookRow, bookCode, bookName,
                     lfPad(QStringLiteral("l.id % 1000000"), 6)));
    done(QStringLiteral("the voucher rows"));

    // The largest text is also the largest number, because the numbers made above are padded to
    // seven digits. mid(1) takes off the leading V.
    const qint64 lastVno =
        NullText(co.scalar(QStringLiteral("SELECT MAX(VNO) FROM LedTbl"))).mid(1).toLongLong();
    lfCreditNotes(co, series, creditNotes, lastVno, pool);
    done(QStringLiteral("the credit notes (%1)").arg(creditNotes));

    // The allocations, under their line's voucher and line number.
    co.exec(QStringLiteral(
        "INSERT INTO Paym (SRNo, Rdate, Billno, VDate, BAMT, ADJAMT, RECAMT, ACNO, ACNAME, "
        "Refno) SELECT n.billno, CAST(n.vdate AS TEXT), l.bill, l.bdate, l.bamt, l.adjamt, "
        "l.recamt, l.party, l.pname, n.vno FROM bx_line l JOIN bx_num n ON n.id = l.id "
        "WHERE l.aside = 'P' ORDER BY l.id"));
    // Carries the same columns as the payments' insert, but stores the voucher date as a date
    // where Paym takes it as text.
    co.exec(QStringLiteral(
        "INSERT INTO Recv (SrNo, RDate, Billno, VDate, BAMT, ADJAMT, RECAMT, ACNO, ACNAME, RefNo) "
        "SELECT n.billno, n.vdate, l.bill, l.bdate, l.bamt, l.adjamt, l.recamt, l.party, l.pname, "
        "n.vno FROM bx_line l JOIN bx_num n ON n.id = l.id WHERE l.aside = 'S' ORDER BY l.id"));
    done(QStringLiteral("the allocations"));

    // Dropping a table takes its index with it. Temporary tables last as long as the connection,
    // so those left behind would make the next run's CREATE fail.
    for (const QString& t : tempTables) co.execDdl(QStringLiteral("DROP TABLE ") + t);
    // The rebuild's sorts in memory rather than on disk (this transaction only).
    if (pg) co.execDdl(QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"));
    // A unique index among them would fail here if the fixture had written a duplicate key.
    for (const dialect::IndexStatement& ix : indexes) co.execDdl(ix.sql);
    done(QStringLiteral("the indexes (%1)").arg(indexes.size()));
    // Runs after the rebuild, since the program's posting and the row lookups would otherwise go
    // over the whole ledger without these indexes, and before the commit, so that a difference
    // still undoes everything.
    const int checked = lfCheckPostings(co, sample);
    done(QStringLiteral("%1 documents posted again by the program, the same rows").arg(checked));
    uow.commit();
    done(QStringLiteral("the commit"));

    // The counts are read from the finished tables after the commit where the steps above did not
    // already give them.
    LedgerFixtureCounts c;
    c.bank = bank;
    c.supplier = supplier;
    // Takes in the credit notes, which the postings' and the vouchers' own counts leave out.
    c.ledgerRows = count(QStringLiteral("SELECT COUNT(*) FROM LedTbl"));
    c.postedRows = posted;
    c.voucherRows = count(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'A'"));
    // Counts notes and not rows; each note has two rows in the ledger.
    c.creditNotes = int(creditNotes);
    c.postedDocuments = int(documents);
    c.voucherLines = int(lines);
    c.accounts = int(count(QStringLiteral("SELECT COUNT(*) FROM Head")));
    c.accountsWithRows =
        int(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Acno FROM LedTbl) a")));
    c.allocationsPaid = int(count(QStringLiteral("SELECT COUNT(*) FROM Paym")));
    c.allocationsReceived = int(count(QStringLiteral("SELECT COUNT(*) FROM Recv")));
    c.bankRows = int(count(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE Acno = ?"), {bank}));
    // Purchases and opening bills together, by the same tests as the top-up above. Where bills
    // were added, the sum is the number wanted, such as 5,000 at scale 1.
    c.supplierCreditBills =
        int(count(QStringLiteral("SELECT COUNT(*) FROM Pur WHERE Acno = ? AND %1").arg(creditPur),
                  {supplier}) +
            count(QStringLiteral("SELECT COUNT(*) FROM LBill WHERE Acno = ? AND EntryType = 'P'"),
                  {supplier}));
    done(QStringLiteral("the counts"));
    return c;
}
