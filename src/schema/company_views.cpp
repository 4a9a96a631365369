#include "schema/company_views.h"

#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include "common/working_lines.h"
#include "schema/catalogue.h"

namespace schema {

namespace {

// The net value of a document line: its discount %, its amount discount, the
// item discount % and the bill's discount %, one after the other; a missing
// discount counts as 0.
QString netLineValue(const QString& billDiscRate) {
    const QString a = QStringLiteral("(Sld.Total - Sld.Total * COALESCE(Sld.Disc, 0) * 0.01)");
    const QString b = QStringLiteral("(%1 - COALESCE(Sld.LotDisc, 0))").arg(a);
    const QString c = QStringLiteral("(%1 - %1 * COALESCE(Sld.IDISC, 0) * 0.01)").arg(b);
    return QStringLiteral("(%1 - %1 * COALESCE(%2, 0) * 0.01)").arg(c, billDiscRate);
}

QString lineColumns() {
    return QStringLiteral(
        "Sld.SR AS SR, Sld.Billno AS Billno, Sld.Vdate AS Vdate, Sld.Acno AS Acno, "
        "Sld.Acname AS Acname, Sld.ICode AS ICODE, Sld.Iname AS Iname, Sld.Bhno AS Bhno, "
        "Sld.LotNo AS LotNo, Sld.Qnty AS Qnty, Sld.Free AS Free, Sld.Rate AS Rate, "
        "Sld.Total AS Total, Sld.Disc AS Disc, Sld.LotDisc AS LotDisc, Sld.IDISC AS IDISC");
}

}  // namespace

QString SaleLineNetValueSql() { return netLineValue(QStringLiteral("Sale.DiscRate")); }

std::vector<View> companyViews() {
    std::vector<View> out;
    // A workstation's working copy of a stored document's lines is not read:
    // the stored lines stand for the document until the copy is saved.
    const QString noCopy = NoWorkCopySql(QStringLiteral("Sld"));
    out.push_back(
        {QStringLiteral("vwsldforsale"),
         QStringLiteral("SELECT %1, Sale.DiscRate AS DiscRate, %2 AS NetSRate, Sld.Tax AS Tax "
                        "FROM Sld LEFT JOIN Sale ON Sale.Billno = Sld.Billno "
                        "WHERE Sld.Rec_Type = 'S' AND %3")
             .arg(lineColumns(), SaleLineNetValueSql(), noCopy)});
    // LIMIT 1: a database whose batches repeat an item and batch number (the
    // unique index could not be made) still answers.
    out.push_back(
        {QStringLiteral("vwsldforpur"),
         QStringLiteral("SELECT %1, Pur.DiscRate AS DiscRate, %2 AS NetPRate, Sld.Tax AS Tax, "
                        "(SELECT Batch.PRate FROM Batch WHERE Batch.ICode = Sld.ICode "
                        "AND Batch.Bhno = Sld.Bhno LIMIT 1) AS PRate "
                        "FROM Sld LEFT JOIN Pur ON Pur.Billno = Sld.Billno "
                        "WHERE Sld.Rec_Type = 'P' AND %3")
             .arg(lineColumns(), netLineValue(QStringLiteral("Pur.DiscRate")), noCopy)});
    // Nrate: the net purchase rate per unit from the batch's line on its
    // purchase bill; 0 when that line's net value is not above 0; the batch's
    // PRate when there is no such line or its quantity gives no quotient
    // (Null, or Qnty + Free of 0).
    out.push_back(
        {QStringLiteral("vwBatch"),
         QStringLiteral(
             "SELECT Batch.id AS ID, Batch.SR AS SR, Batch.Bhno AS Bhno, Batch.ICode AS ICode, "
             "Batch.IName AS IName, Batch.STax AS STax, Batch.Mrp AS Mrp, Batch.SRate AS SRate, "
             "Batch.PRate AS PRate, Batch.OpQty AS OpQty, Batch.CurQty AS CurQty, "
             "Batch.LotNo AS LotNo, Batch.Colour AS Colour, Batch.SSize AS SSize, "
             "Batch.PCode AS PCode, Batch.AVGRate AS AVGRate, Batch.OPRATE AS OPRATE, "
             "Batch.BILLNO AS BILLNO, Batch.EXP AS EXP, Batch.MFG AS MFG, Batch.SFROM AS SFROM, "
             "Batch.SUPTO AS SUPTO, Batch.SQTY AS SQTY, Batch.ONQTY AS ONQTY, "
             "Batch.ONQTY1 AS ONQTY1, Batch.DISC AS DISC, Batch.SCHM AS SCHM, "
             "Batch.STYLE AS STYLE, Batch.COMPANY AS COMPANY, Batch.FIT AS FIT, "
             "Batch.PURDATE AS PURDATE, Batch.REMARK AS REMARK, Batch.GODOWN AS GODOWN, "
             "Batch.SYNID AS SYNID, Batch.BRAND AS BRAND, Batch.ImportID AS ImportID, "
             "Batch.BRANDBARCODE AS BRANDBARCODE, "
             "COALESCE((SELECT CASE WHEN P.NetPRate > 0 "
             "THEN P.NetPRate / NULLIF(P.Qnty + P.Free, 0) ELSE 0 END "
             "FROM vwsldforpur P WHERE P.Billno = Batch.BILLNO AND P.ICODE = Batch.ICode "
             "AND P.Bhno = Batch.Bhno LIMIT 1), Batch.PRate) AS Nrate "
             "FROM Batch")});
    return out;
}

// --- vwDOB -------------------------------------------------------------------

namespace {

// ADD1 + ADD2 + ADD3 + CITY: no value when any part has none.
QVariant joinedAddress(const QSqlQuery& q, int first) {
    QString out;
    for (int i = first; i < first + 4; ++i) {
        if (q.value(i).isNull()) return QVariant();
        out += q.value(i).toString();
    }
    return out;
}

QString yearsText(const QDate& from, const QDate& today) {
    return QString::number(today.year() - from.year());
}

}  // namespace

std::vector<DobRow> vwDOB(const Db& companyDb, const QDate& today) {
    std::vector<DobRow> births, anniversaries, family;
    {
        QSqlQuery q =
            companyDb.exec(QStringLiteral("SELECT CNAME, DOB, DOA, MOBILE, EMAIL, ADD1, ADD2, "
                                          "ADD3, CITY FROM CUSTOMER ORDER BY id"));
        while (NextRow(q)) {
            const QVariant address = joinedAddress(q, 5);
            const QDate dob = DateFromText(q.value(1).toString());
            if (dob.isValid())
                births.push_back({q.value(0), dob,
                                  yearsText(dob, today) + QStringLiteral(" - Birthday"), q.value(3),
                                  q.value(4), address, QStringLiteral("Member")});
            const QDate doa = DateFromText(q.value(2).toString());
            if (doa.isValid())
                anniversaries.push_back(
                    {q.value(0), doa, yearsText(doa, today) + QStringLiteral(" - Anniversary"),
                     q.value(3), q.value(4), address, QStringLiteral("Member")});
        }
    }
    // One result open at a time: PostgreSQL reads rows as they come.
    {
        QSqlQuery q = companyDb.exec(QStringLiteral(
            "SELECT F.CNAME, F.DOB, C.MOBILE, C.EMAIL, C.ADD1, C.ADD2, C.ADD3, C.CITY "
            "FROM CUSTOMERFAMILY F LEFT JOIN CUSTOMER C ON C.MOBILE = F.MOBILE ORDER BY F.id, "
            "C.id"));
        while (NextRow(q)) {
            const QDate dob = DateFromText(q.value(1).toString());
            if (dob.isValid())
                family.push_back({q.value(0), dob,
                                  yearsText(dob, today) + QStringLiteral("- Birthday"), q.value(2),
                                  q.value(3), joinedAddress(q, 4), QStringLiteral("Family")});
        }
    }

    // A union: rows that are alike in every column are listed once.
    std::vector<DobRow> out;
    QSet<QString> seen;
    auto key = [](const DobRow& r) {
        auto part = [](const QVariant& v) {
            return v.isNull() ? QStringLiteral("\x01") : v.toString().toLower();
        };
        return QStringList{part(r.CNAME), r.WISHDATE.toString(Qt::ISODate),
                           r.Celebration, part(r.MOBILE),
                           part(r.EMAIL), part(r.Address),
                           r.CTYPE}
            .join(QChar(0));
    };
    for (const auto* part : {&births, &anniversaries, &family})
        for (const DobRow& r : *part)
            if (!seen.contains(key(r))) {
                seen.insert(key(r));
                out.push_back(r);
            }
    return out;
}

}  // namespace schema
