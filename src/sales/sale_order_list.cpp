/*
 * Finds order lines with a quantity still to be billed and turns chosen ones into working lines of
 * a sale bill. The two listing functions share one query builder and differ in whether an account
 * is given. The rows they return are what ImportOrderLines takes back: it uses the row's id to
 * read the order line again and the row's customer fields for the result. The id is stored in the
 * new line as POID, and that is what lowers the balance here once the bill's lines are saved.
 */
#include "sales/sale_order_list.h"

#include <QSqlQuery>

#include "billing/sale_bill.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/like.h"
#include "posting/stock_recompute.h"
#include "sales/sale_order.h"

namespace {

// Saved sale lines made from the order line.
const QString kBalance = QStringLiteral(
    "(COALESCE(Sld.Qnty, 0) - COALESCE((SELECT SUM(V.QNTY) FROM Sld V WHERE V.POID = Sld.id AND "
    "V.COUNTERNO = 'B'), 0))");

// A null acNo means every account, and it selects both the form of the balance and the joins.
// Values are collected in the order their question marks appear in the finished text: workstation,
// then account, then filter patterns.
QList<PendingOrderLine> pending(const Db& db, const QString& computer, const QString* acNo,
                                const QString& filter) {
    // The balance is worked out once per line, in the inner select: for one
    // account line by line, for every account from the sale lines summed once.
    QString sql =
        QStringLiteral(
            "SELECT Sld.id, Sld.Vdate, SORD.PONO, SORD.PODATE, SORD.CUSTNAME, SORD.Mobile, "
            "SORD.EMAIL, "
            "Sld.ICode, Sld.Iname, ") +
        (acNo ? kBalance : QStringLiteral("COALESCE(Sld.Qnty, 0) - COALESCE(V.Q, 0)")) +
        QStringLiteral(
            " AS BQTY, Sld.Rate, Sld.Total, SORD.Add1, SORD.Add2, SORD.DDATE, SORD.RecAmt FROM Sld "
            "LEFT JOIN SORD ON SORD.Billno = Sld.Billno AND SORD.Sr = Sld.SR ") +
        (acNo ? QString()
              : QStringLiteral("LEFT JOIN (SELECT POID, SUM(QNTY) AS Q FROM Sld WHERE POID IS NOT "
                               "NULL AND COUNTERNO = 'B' GROUP BY POID) V ON V.POID = Sld.id ")) +
        QStringLiteral(
            "WHERE Sld.Rec_Type = "
            "'O' AND ((SORD.id IS NOT NULL AND Sld.COUNTERNO = 'B') OR (SORD.id IS NULL AND "
            "Sld.ComputerName = ? AND ") +
        NoWorkCopySql(QStringLiteral("Sld")) + QStringLiteral("))");
    // The workstation's placeholder comes first, in the part that admits lines whose order has no
    // SORD row yet.
    QVariantList p{computer};
    if (acNo) {
        sql += QStringLiteral(" AND Sld.Acno = ?");
        p << acNo->trimmed();
    }
    const QString f = filter.trimmed();
    if (!f.isEmpty()) {
        const Engine e = db.engine();
        // The brackets hold the three OR conditions together; without them a match on e-mail or
        // name would bypass the account and record type conditions.
        sql += QStringLiteral(" AND (") + LikeSql(e, QStringLiteral("SORD.Mobile")) +
               QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("SORD.EMAIL")) +
               QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("SORD.CUSTNAME")) + u')';
        const QString pattern = LikePattern(f, LikeMatch::StartsWith);
        p << pattern << pattern << pattern;
    }
    // The outer select is needed because a WHERE cannot use the alias BQTY of its own select. An
    // order line of 10 with saved sale lines of 4 and 3 is listed with 3; once 10 are billed the
    // balance is 0 and the line is left out.
    sql =
        QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") x WHERE BQTY > 0 ORDER BY id");
    QList<PendingOrderLine> out;
    for (const QVariantList& r : db.rows(sql, p)) {
        PendingOrderLine l;
        l.id = r[0].toLongLong();
        l.vdate = OrderDateText(r[1]);
        // Reads from column 2 onwards in the order of the select list, so the two must be changed
        // together. Columns 0 and 1 are taken above because the id and date need their own
        // conversion.
        ReadFields(r, 2, l.poNo, l.poDate, l.custName, l.mobile, l.email, l.icode, l.iname,
                   l.balance, l.rate, l.total, l.add1, l.add2, l.dDate, l.advance);
        out << l;
    }
    return out;
}

}  // namespace

// The order matches PendingOrderCells position by position; a column added to one has to be added
// to the other at the same place.
QStringList PendingOrderHeadings(bool allAccounts) {
    return {QStringLiteral("ID"),
            QStringLiteral("DATE"),
            QStringLiteral("PO NO."),
            QStringLiteral("DATE"),
            QStringLiteral("CUSTOMER"),
            QStringLiteral("MOBILE"),
            QStringLiteral("EMAIL"),
            QStringLiteral("CODE"),
            QStringLiteral("NAME"),
            QStringLiteral("BAL QTY"),
            QStringLiteral("RATE"),
            QStringLiteral("TOTAL"),
            QStringLiteral("ADD1"),
            QStringLiteral("ADD2"),
            QStringLiteral("Ship date"),
            allAccounts ? QStringLiteral("Advance") : QStringLiteral("Advance amt")};
}

// The total is shown with two decimals, while balance, rate and advance go through PlainNumber.
QStringList PendingOrderCells(const PendingOrderLine& l) {
    return {QString::number(l.id),
            l.vdate,
            l.poNo,
            l.poDate,
            l.custName,
            l.mobile,
            l.email,
            l.icode,
            l.iname,
            PlainNumber(l.balance),
            PlainNumber(l.rate),
            FormatNumber(l.total, QStringLiteral("#0.00")),
            l.add1,
            l.add2,
            l.dDate,
            PlainNumber(l.advance)};
}

QList<PendingOrderLine> ListCustomerPendingLines(const Db& company, const QString& computer,
                                                 const QString& acNo, const QString& filter) {
    return pending(company, computer, &acNo, filter);
}

QList<PendingOrderLine> ListAllPendingLines(const Db& company, const QString& computer,
                                            const QString& filter) {
    return pending(company, computer, nullptr, filter);
}

// Each checked row is looked up again in Sld, so the values billed are those stored now and not
// those the list was showing. The whole import is one transaction: a failure on a later row also
// takes back the lines inserted before it.
OrderImportResult ImportOrderLines(const Db& db, const QString& computer,
                                   const OrderImportTarget& target,
                                   const QList<PendingOrderLine>& checked) {
    OrderImportResult out;
    const QString billNo = target.billNo.trimmed();
    const QString series = target.series.trimmed();
    const QString counter = target.counter.trimmed();
    const QDate date = DateFromText(target.dateText);
    // A date text that cannot be read leaves the lines' date Null; the import goes on.
    const QVariant vdate = date.isValid() ? SqlDateParam(date) : QVariant();
    // A bill being entered keeps a copy of each working line in Sld, so the
    // stock counts it at once; a recalled bill's lines change at its save.
    const bool copy = counter.compare(QLatin1String("B"), Qt::CaseInsensitive) != 0;
    RunAction(db, [&](UnitOfWork&) {
        // Starts the result afresh inside the action, so a repeated run would not count the same
        // lines twice.
        out = OrderImportResult{};
        QList<QPair<QString, QString>> batches;
        for (const PendingOrderLine& row : checked) {
            const QList<QVariantList> found = db.rows(
                QStringLiteral("SELECT Acno, ACNAME, ICode, Iname, Bhno, Qnty, Free, Rate, Disc, "
                               "Total, Tax, Extra1, NetSRate, NetPRate, NetSAmt, NetPAmt, IRate, "
                               "ITotal, LotNo, ACType, Sman, IDISC, SSize, Colour, Mfg, Exp FROM "
                               "Sld WHERE id = ? AND Rec_Type = 'O'"),
                {row.id});
            if (!found.isEmpty()) {
                const QVariantList& o = found.first();
                // Serials are counted within the bill, series, counter and workstation, and are
                // read again for each row because the insert before has raised the maximum. After
                // serials 1 to 3, two imported rows get 4 and 5.
                const int srno =
                    int(NullVal(db.scalar(QStringLiteral("SELECT MAX(SRNO) FROM tempSld WHERE "
                                                         "BillNo = ? AND Sr = ? AND COUNTERNO = ? "
                                                         "AND ComputerName = ? AND REC_TYPE = 'S'"),
                                          {billNo, series, counter, computer}))) +
                    1;
                WorkingSaleLine w;
                w.billNo = billNo;
                w.vdate = vdate;
                // Takes columns 0 to 10 by position; Extra1 is column 11, and the second
                // ReadFields goes on from 12 to 25. A change to the select list shifts these
                // numbers.
                ReadFields(o, 0, w.acNo, w.acName, w.icode, w.iname, w.bhno, w.qty, w.free, w.rate,
                           w.disc, w.total, w.tax);
                w.recType = QStringLiteral("S");
                w.srno = srno;
                w.extra1 = NullText(o[11]);
                w.series = series;
                w.counter = counter;
                ReadFields(o, 12, w.netSRate, w.netPRate, w.netSAmt, w.netPAmt, w.irate, w.itotal,
                           w.lotNo, w.acType, w.sman, w.idisc, w.size, w.colour, w.mfg, w.exp);
                // The link back to the order line. The pending balance counts this line through
                // POID when its bill is saved under counter "B".
                w.poid = row.id;
                w.poNo = row.poNo;
                w.computer = computer;
                InsertWorkingSaleLine(db, w, copy);
                // Item code and batch number, the pair by which stock is recomputed below.
                batches.append({NullText(o[2]), NullText(o[4])});
                ++out.imported;
            }
            // The row's customer stays, even for a line gone meanwhile.
            out.custName = row.custName;
            out.mobile = row.mobile;
            out.email = row.email;
            out.add1 = row.add1;
            out.add2 = row.add2;
            out.advance = row.advance;
        }
        // The stock is worked out once after the loop, when the inserted copies are there to be
        // counted. Without copies in Sld this import has changed nothing the stock is summed from.
        if (copy && !batches.isEmpty()) UpdateDocumentStock(db, batches);
    });
    return out;
}
