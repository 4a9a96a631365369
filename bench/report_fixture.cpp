// The report fixture: the fixture's document lines given what a saved
// document's lines carry, and one header per bill of each kind, all by
// set-based statements. A bill's traits (series, payment, account, mobile)
// follow a scrambled copy of its number, r, since the kinds of the lines
// repeat every twenty bills and a plain remainder would tie them to a kind.
#include "report_fixture.h"

#include <QElapsedTimer>

#include "billing/sale_bill.h"
#include "db/database.h"
#include "schema/catalogue.h"

namespace {

QString fxRound2(bool pg, const QString& e) {
    return pg ? QStringLiteral("ROUND(CAST((%1) AS NUMERIC), 2)").arg(e)
              : QStringLiteral("ROUND((%1), 2)").arg(e);
}

QString fxDaysBefore(bool pg, const QString& date, const QString& days) {
    return pg ? QStringLiteral("(%1 - CAST((%2) AS INTEGER))").arg(date, days)
              : QStringLiteral("date(%1, '-' || (%2) || ' days')").arg(date, days);
}

// Zero-padded to `digits`.
QString fxPad(const QString& e, int digits) {
    return QStringLiteral("substr(CAST(1%1 + (%2) AS TEXT), 2, %3)")
        .arg(QString(digits, QLatin1Char('0')), e)
        .arg(digits);
}

// A text column as plain text on PostgreSQL, where comparing or grouping
// citext lowers both sides each time.
QString fxPlain(bool pg, const QString& column) {
    return pg ? QStringLiteral("CAST(%1 AS TEXT)").arg(column) : column;
}

// The line's kind, compared as plain text (no citext comparison a row).
QString fxKindIs(bool pg) {
    return pg ? QStringLiteral("CAST(Rec_Type AS TEXT) = ?") : QStringLiteral("Rec_Type = ?");
}

const QString kFxBill = QStringLiteral("CAST(Billno AS BIGINT)");
QString fxScrambled(const QString& b) { return QStringLiteral("(((%1) * 7919) % 10007)").arg(b); }

// Sale side: a customer head on two bills in ten (credit bills among them),
// else the counter sale account.
QString fxHeadBill(const QString& r) { return QStringLiteral("(%1 % 10 IN (0, 7))").arg(r); }
QString fxCustomerAcno(const QString& r) {
    return QStringLiteral("'CU' || ") + fxPad(QStringLiteral("(%1 / 10) % 200 + 1").arg(r), 3);
}
QString fxCustomerName(const QString& r) {
    return QStringLiteral("'RETAIL CUSTOMER ' || ") +
           fxPad(QStringLiteral("(%1 / 10) % 200 + 1").arg(r), 3);
}
QString fxSaleAcno(const QString& r) {
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE 'CSALE' END")
        .arg(fxHeadBill(r), fxCustomerAcno(r));
}
QString fxSaleAcname(const QString& r) {
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE 'COUNTER SALE' END")
        .arg(fxHeadBill(r), fxCustomerName(r));
}
QString fxSalesman(const QString& r) {
    return QStringLiteral("'SM' || ") + fxPad(QStringLiteral("(%1 / 7) % 10 + 1").arg(r), 2);
}
// Purchase side: 50 suppliers, by the bills' cycle so every one gets bills.
QString fxSupplierAcno(const QString& b) {
    return QStringLiteral("'SU' || ") + fxPad(QStringLiteral("(%1 / 20) % 50 + 1").arg(b), 2);
}
QString fxSupplierName(const QString& b) {
    return QStringLiteral("'SUPPLIER ' || ") +
           fxPad(QStringLiteral("(%1 / 20) % 50 + 1").arg(b), 2) + QStringLiteral(" || ' TRADERS'");
}
// A mobile on three bills in five, of 20,000 customers.
QString fxHasMobile(const QString& r) { return QStringLiteral("((%1 / 10) % 5 < 3)").arg(r); }
QString fxMobileNo(const QString& n) { return QStringLiteral("'98' || ") + fxPad(n, 8); }
QString fxBillMobile(const QString& b) {
    return fxMobileNo(QStringLiteral("(%1 * 7 + %1 / 20) % 20000").arg(b));
}
QString fxCustomerOfMobile(const QString& b) {
    return QStringLiteral("'CUSTOMER ' || ") +
           fxPad(QStringLiteral("(%1 * 7 + %1 / 20) % 20000").arg(b), 5);
}

// The line's discount % (missing on a few, as old lines have it) and item
// discount %, by a scrambled copy of the line's place in the fixture (its
// bill and line number: the same line on both engines, whatever its id).
const QString kFxLineNo = QStringLiteral("((CAST(Billno AS BIGINT) * 5 + Srno) * 7919 % 10007)");
const QString kFxDisc = QStringLiteral(
                            "CASE WHEN %1 % 50 = 7 THEN NULL WHEN %1 % 10 = 0 THEN 5 "
                            "WHEN %1 % 10 = 1 THEN 2.5 ELSE 0 END")
                            .arg(kFxLineNo);
const QString kFxIdisc = QStringLiteral("CASE WHEN %1 % 25 = 3 THEN 1 ELSE 0 END").arg(kFxLineNo);
QString fxTaxRate(bool pg) {
    return QStringLiteral(
               "CASE WHEN %1 IN ('S5%', 'P5%') THEN 5 WHEN %1 IN ('S12%', 'P12%') THEN 12 "
               "WHEN %1 IN ('S18%', 'P18%') THEN 18 ELSE 0 END")
        .arg(fxPlain(pg, QStringLiteral("Tax")));
}

// A header's figures per saved bill of one kind: d (the first line's date),
// gross, net, tax, ldisc and idisc (discount amounts), b (the number), r,
// then dr (the bill's discount %, on a tenth of the bills) and bamt.
QString fxBills(bool pg, bool withDiscRate) {
    const QString bill = fxPlain(pg, QStringLiteral("Billno")),
                  sr = fxPlain(pg, QStringLiteral("SR"));
    const QString grouped =
        QStringLiteral(
            "SELECT %1 AS Billno, %2 AS SR, MIN(Vdate) AS d, SUM(Total) AS gross, "
            "SUM(NetSAmt) AS net, SUM(NetSAmt * %3) / 100 AS tax, "
            "SUM(Total * COALESCE(Disc, 0) / 100) AS ldisc, "
            "SUM(Total * (100 - COALESCE(Disc, 0)) / 100 * COALESCE(IDISC, 0) / 100) AS idisc "
            "FROM Sld WHERE %4 AND ComputerName IS NULL GROUP BY %1, %2")
            .arg(bill, sr, fxTaxRate(pg), fxKindIs(pg));
    const QString withR =
        QStringLiteral("SELECT g0.*, CAST(g0.Billno AS BIGINT) AS b, %1 AS r FROM (%2) g0")
            .arg(fxScrambled(QStringLiteral("CAST(g0.Billno AS BIGINT)")), grouped);
    const QString withDr =
        QStringLiteral("SELECT g1.*, %1 AS dr FROM (%2) g1")
            .arg(withDiscRate ? QStringLiteral("CASE WHEN g1.r % 10 = 4 THEN 5 ELSE 0 END")
                              : QStringLiteral("0"),
                 withR);
    return QStringLiteral("SELECT g2.*, %1 AS bamt FROM (%2) g2")
        .arg(fxRound2(pg, QStringLiteral("(g2.net + g2.tax) * (100 - g2.dr) / 100")), withDr);
}

}  // namespace

ReportFixtureCounts MakeReportFixture(const Db& co, const QString& series,
                                      const std::function<void(const QString&)>& say) {
    const bool pg = co.isPg();
    QElapsedTimer step;
    step.start();
    const auto done = [&](const char* what) {
        say(QStringLiteral("  report fixture: %1 in %2 ms")
                .arg(QLatin1String(what))
                .arg(step.restart()));
    };
    const QString b = kFxBill, r = fxScrambled(kFxBill);
    const QString saved = QStringLiteral("(%1 % 1000 <> 1)").arg(r);
    UnitOfWork uow(co);

    // The lines: series, discounts, net values, accounts; sale-side lines of
    // a saved bill on counter "B", working lines owned by a workstation.
    // Every line is rewritten: on PostgreSQL its indexes go first and are
    // built again after (a quarter less time than keeping them; on SQLite
    // keeping them is quicker).
    QList<dialect::IndexStatement> lineIndexes;
    for (const schema::Index& ix : schema::indexesOf(schema::Store::Company))
        if (pg && ix.table.compare(QLatin1String("Sld"), Qt::CaseInsensitive) == 0)
            lineIndexes += schema::indexStatements(ix, co.engine());
    for (const dialect::IndexStatement& ix : lineIndexes)
        co.execDdl(QStringLiteral("DROP INDEX ") + ix.name);
    const QString net =
        fxRound2(pg, QStringLiteral("Total * (100 - COALESCE(%1, 0)) / 100 * (100 - %2) / 100")
                         .arg(kFxDisc, kFxIdisc));
    // One statement a kind, so no row compares its kind more than once
    // (a citext comparison on PostgreSQL costs).
    struct FxKind {
        const char* kind;
        const char* series;  // nullptr: "A", or "B" on a third of the bills
        bool saleSide;
    };
    for (const FxKind& k :
         {FxKind{"S", nullptr, true}, FxKind{"L", "L", true}, FxKind{"M", "S", true},
          FxKind{"P", "P", false}, FxKind{"R", "R", false}, FxKind{"K", "P", false}}) {
        const QString sr =
            k.series ? QStringLiteral("'%1'").arg(QLatin1String(k.series))
                     : QStringLiteral("CASE WHEN %1 % 3 = 0 THEN 'B' ELSE 'A' END").arg(r);
        co.exec(
            QStringLiteral("UPDATE Sld SET SR = %1, Disc = %2, IDISC = %3, NetSAmt = %4, "
                           "NetSRate = CASE WHEN Qnty <> 0 THEN %5 END, COUNTERNO = %6, "
                           "ComputerName = CASE WHEN %7 THEN NULL ELSE 'TILL-1' END, Acno = %8, "
                           "Acname = %9, SMan = %10 WHERE %11")
                .arg(sr, kFxDisc, kFxIdisc, net, fxRound2(pg, net + QStringLiteral(" / Qnty")),
                     k.saleSide
                         ? QStringLiteral("CASE WHEN %1 THEN 'B' ELSE COUNTERNO END").arg(saved)
                         : QStringLiteral("COUNTERNO"),
                     saved, k.saleSide ? fxSaleAcno(r) : fxSupplierAcno(b),
                     k.saleSide ? fxSaleAcname(r) : fxSupplierName(b))
                .arg(k.saleSide ? fxSalesman(r) : QStringLiteral("NULL"), fxKindIs(pg)),
            {QLatin1String(k.kind)});
    }
    // The rebuild's sorts in memory rather than on disk (this transaction only).
    if (pg) co.execDdl(QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"));
    const auto rebuildStart = step.elapsed();
    for (const dialect::IndexStatement& ix : lineIndexes) co.execDdl(ix.sql);
    if (pg)
        say(QStringLiteral("  report fixture: (line indexes rebuilt in %1 ms)")
                .arg(step.elapsed() - rebuildStart));
    done("the lines");

    // Masters the headers name.
    EnsureCounterSaleAccount(co);
    co.exec(
        series + QStringLiteral(
                     "INSERT INTO Head (Acno, Acname, Add1, Add2, MNo, GName, ACType, CType, CITY) "
                     "SELECT 'CU' || %1, 'RETAIL CUSTOMER ' || %1, 'MG ROAD', 'PUNE', '97' || %2, "
                     "'Sundry Debtors', 'C', 'Local', 'PUNE' FROM s")
                     .arg(fxPad(QStringLiteral("n"), 3), fxPad(QStringLiteral("n"), 8)),
        {200});
    co.exec(series +
                QStringLiteral(
                    "INSERT INTO Head (Acno, Acname, Add1, Add2, Phno, GName, ACType, CType, CITY) "
                    "SELECT 'SU' || %1, 'SUPPLIER ' || %1 || ' TRADERS', 'MARKET YARD', 'PUNE', "
                    "'020' || %2, 'Sundry Creditors', 'S', 'Local', 'PUNE' FROM s")
                    .arg(fxPad(QStringLiteral("n"), 2), fxPad(QStringLiteral("n"), 8)),
            {50});
    co.exec(
        series + QStringLiteral(
                     "INSERT INTO CUSTOMER (MOBILE, CNAME, ADD1, CITY, OPPOINT, CUSTOMERTYPE) "
                     "SELECT %1, 'CUSTOMER ' || %2, 'KOTHRUD', 'PUNE', (n * 37) % 500, 0 FROM s")
                     .arg(fxMobileNo(QStringLiteral("n - 1")), fxPad(QStringLiteral("n - 1"), 5)),
        {20000});
    co.exec(
        series + QStringLiteral("INSERT INTO SMan (SCode, SName, COMMISSION) SELECT 'SM' || %1, "
                                "'SALESMAN ' || %1, 1 FROM s")
                     .arg(fxPad(QStringLiteral("n"), 2)),
        {10});
    done("the masters");

    // Sale bills: cash, card, cash with card, credit on a tenth (a
    // customer head's), a mobile with points on three in five.
    const QString zr = QStringLiteral("z.r"), zb = QStringLiteral("z.b");
    const QString mobile = fxHasMobile(zr);
    co.exec(
        QStringLiteral(
            "INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, SMan, Pamt_type, Samt, DiscRate, "
            "Discount, IDISCAMT, TaxAmt, Bamt, RecAmt, BalAmt, InvUser, CUSTNAME, COUNTERNO, "
            "Mobile, CASHAMT, CARDAMT, CHQAMT, CREDTAMT, CardNo, POINTCR, POINTDR, CUSTTYPE, "
            "ChangeNo) "
            "SELECT z.SR, z.Billno, z.d, %1, %2, %3, "
            "CASE z.r % 10 WHEN 0 THEN 'Credit' WHEN 1 THEN 'Card' WHEN 2 THEN 'Card' "
            "WHEN 3 THEN 'Card' ELSE 'Cash' END, %4, z.dr, %5, %6, %7, z.bamt, "
            "CASE WHEN z.r % 10 = 0 THEN 0 ELSE z.bamt END, "
            "CASE WHEN z.r % 10 = 0 THEN z.bamt ELSE 0 END, "
            "'USER' || CAST((z.r / 3) % 5 + 1 AS TEXT), CASE WHEN %8 THEN %9 END, 'B', "
            "CASE WHEN %8 THEN %10 END, "
            "CASE WHEN z.r % 10 IN (0, 1, 2) THEN 0 WHEN z.r % 10 = 3 THEN %11 ELSE z.bamt END, "
            "CASE WHEN z.r % 10 IN (1, 2) THEN z.bamt WHEN z.r % 10 = 3 THEN z.bamt - %11 ELSE 0 "
            "END, "
            "0, CASE WHEN z.r % 10 = 0 THEN z.bamt ELSE 0 END, "
            "CASE WHEN z.r % 10 IN (1, 2, 3) THEN 'XXXX' || %12 END, "
            "CASE WHEN %8 THEN CAST(z.bamt / 100 AS INTEGER) ELSE 0 END, "
            "CASE WHEN %8 AND z.r % 50 = 5 THEN 10 ELSE 0 END, 'Local', 0 "
            "FROM (%13) z ORDER BY z.d, z.b")
            .arg(fxSaleAcno(zr), fxSaleAcname(zr), fxSalesman(zr),
                 fxRound2(pg, QStringLiteral("z.gross")),
                 fxRound2(pg, QStringLiteral("z.ldisc + z.idisc + z.net * z.dr / 100")),
                 fxRound2(pg, QStringLiteral("z.idisc")),
                 fxRound2(pg, QStringLiteral("z.tax * (100 - z.dr) / 100")), mobile,
                 fxCustomerOfMobile(zb))
            .arg(fxBillMobile(zb), fxRound2(pg, QStringLiteral("z.bamt / 2")),
                 fxPad(QStringLiteral("z.r % 10000"), 4), fxBills(pg, true)),
        {QStringLiteral("S")});
    done("the sale bills");

    // Purchase bills: the supplier's bill a few days before, a third on credit.
    const QString credit = QStringLiteral("((z.b / 20) % 3 = 0)");
    co.exec(
        QStringLiteral(
            "INSERT INTO Pur (SR, Billno, Vdate, Acno, Acname, Samt, DiscRate, DiscAmt, TaxAmt, "
            "Other, Bamt, RecAmt, BalAmt, Pamt_Type, InvUser, PBillno, PDate, IDISCAMT, CUSTTYPE) "
            "SELECT z.SR, z.Billno, z.d, %1, %2, %3, 0, %4, %5, 0, z.bamt, "
            "CASE WHEN %6 THEN 0 ELSE z.bamt END, CASE WHEN %6 THEN z.bamt ELSE 0 END, "
            "CASE WHEN %6 THEN 'Credit' ELSE 'Cash' END, 'USER' || CAST((z.r / 3) % 5 + 1 AS "
            "TEXT), "
            "'INV-' || CAST(z.b AS TEXT), %7, %8, 'Local' FROM (%9) z ORDER BY z.d, z.b")
            .arg(fxSupplierAcno(zb), fxSupplierName(zb), fxRound2(pg, QStringLiteral("z.gross")),
                 fxRound2(pg, QStringLiteral("z.ldisc + z.idisc")),
                 fxRound2(pg, QStringLiteral("z.tax")), credit,
                 fxDaysBefore(pg, QStringLiteral("z.d"), QStringLiteral("z.b % 5 + 1")),
                 fxRound2(pg, QStringLiteral("z.idisc")), fxBills(pg, false)),
        {QStringLiteral("P")});
    done("the purchase bills");

    // Sale returns (credit notes) and purchase returns (debit notes).
    co.exec(
        QStringLiteral(
            "INSERT INTO SalR (SR, Billno, Vdate, Acno, Acname, SMan, Pamt_type, Samt, DiscRate, "
            "Discount, TaxAmt, Bamt, RecAmt, BalAmt, InvUser, CUSTNAME, COUNTERNO, Mobile, "
            "IDISCAMT, CUSTTYPE) "
            "SELECT z.SR, z.Billno, z.d, %1, %2, %3, CASE WHEN %4 THEN 'Credit' ELSE 'Cash' END, "
            "%5, 0, %6, %7, z.bamt, CASE WHEN %4 THEN 0 ELSE z.bamt END, "
            "CASE WHEN %4 THEN z.bamt ELSE 0 END, 'USER' || CAST((z.r / 3) % 5 + 1 AS TEXT), "
            "CASE WHEN %8 THEN %9 END, 'B', CASE WHEN %8 THEN %10 END, %11, 'Local' "
            "FROM (%12) z ORDER BY z.d, z.b")
            .arg(fxSaleAcno(zr), fxSaleAcname(zr), fxSalesman(zr), fxHeadBill(zr),
                 fxRound2(pg, QStringLiteral("z.gross")),
                 fxRound2(pg, QStringLiteral("z.ldisc + z.idisc")),
                 fxRound2(pg, QStringLiteral("z.tax")), mobile, fxCustomerOfMobile(zb))
            .arg(fxBillMobile(zb), fxRound2(pg, QStringLiteral("z.idisc")), fxBills(pg, false)),
        {QStringLiteral("L")});
    co.exec(
        QStringLiteral(
            "INSERT INTO Purr (SR, Billno, Vdate, Acno, Acname, Samt, DiscAmt, TaxAmt, Bamt, "
            "Pamt_type, InvUser, Refno, RefDate, Other, RecAmt, BalAmt, DiscRate) "
            "SELECT z.SR, z.Billno, z.d, %1, %2, %3, %4, %5, z.bamt, "
            "CASE WHEN %6 THEN 'Credit' ELSE 'Cash' END, 'USER' || CAST((z.r / 3) % 5 + 1 AS "
            "TEXT), "
            "'INV-' || CAST(z.b AS TEXT), NULL, 0, CASE WHEN %6 THEN 0 ELSE z.bamt END, "
            "CASE WHEN %6 THEN z.bamt ELSE 0 END, 0 FROM (%7) z ORDER BY z.d, z.b")
            .arg(fxSupplierAcno(zb), fxSupplierName(zb), fxRound2(pg, QStringLiteral("z.gross")),
                 fxRound2(pg, QStringLiteral("z.ldisc + z.idisc")),
                 fxRound2(pg, QStringLiteral("z.tax")), credit, fxBills(pg, false)),
        {QStringLiteral("R")});

    // Proformas: sale ("M", series "S") and purchase ("K", series "P").
    for (const bool sale : {true, false})
        co.exec(QStringLiteral(
                    "INSERT INTO PerForma (SR, Billno, Vdate, Acno, Acname, Samt, DiscRate, "
                    "Discount, TaxAmt, Bamt, RecAmt, BalAmt, InvUser, SMAN) "
                    "SELECT z.SR, z.Billno, z.d, %1, %2, %3, 0, %4, %5, z.bamt, 0, z.bamt, "
                    "'USER' || CAST((z.r / 3) % 5 + 1 AS TEXT), %6 FROM (%7) z ORDER BY z.d, z.b")
                    .arg(sale ? fxSaleAcno(zr) : fxSupplierAcno(zb),
                         sale ? fxSaleAcname(zr) : fxSupplierName(zb),
                         fxRound2(pg, QStringLiteral("z.gross")),
                         fxRound2(pg, QStringLiteral("z.ldisc + z.idisc")),
                         fxRound2(pg, QStringLiteral("z.tax")),
                         sale ? fxSalesman(zr) : QStringLiteral("NULL"), fxBills(pg, false)),
                {sale ? QStringLiteral("M") : QStringLiteral("K")});
    done("the returns and proformas");
    uow.commit();
    done("the commit");

    ReportFixtureCounts c;
    const auto count = [&](const char* sql) { return co.scalar(QLatin1String(sql)).toInt(); };
    c.sales = count("SELECT COUNT(*) FROM Sale");
    c.purchases = count("SELECT COUNT(*) FROM Pur");
    c.saleReturns = count("SELECT COUNT(*) FROM SalR");
    c.purchaseReturns = count("SELECT COUNT(*) FROM Purr");
    c.proformas = count("SELECT COUNT(*) FROM PerForma");
    c.customers = count("SELECT COUNT(*) FROM CUSTOMER");
    c.heads = count("SELECT COUNT(*) FROM Head");
    c.workingLines = count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL");
    const QList<QVariantList> span =
        co.rows(QStringLiteral("SELECT MIN(Vdate), MAX(Vdate) FROM Sale"));
    if (!span.isEmpty()) {
        c.firstDate = span[0][0].toString().left(10);
        c.lastDate = span[0][1].toString().left(10);
    }
    return c;
}
