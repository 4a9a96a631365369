#pragma once
// The stock truth's batches with rates, suppliers and expiry texts, and a
// small garment shop whose batches carry a style, a colour and a size.
#include <QDate>
#include <QString>
#include <ostream>

#include "db/database.h"

// Lists of texts print as texts when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// T1 expires in March, T2 at the end of March, G1 in April; S1 has no date
// and R1 "NA". P00001 and P00002 get their rates and totals.
inline void SeedBatchListExtras(const Db& db) {
    const struct {
        const char* bhno;
        double mrp, nrate;
        QVariant avg;
        const char *pcode, *company, *exp;
    } batches[] = {{"T1", 130, 95, 86.36, "RAM01", "", "15/03/2025"},
                   {"T2", 135, 104, QVariant(), "RAM01", "", "31/03/2025"},
                   {"G1", 100, 80, QVariant(), "BR02", "LIPTON", "10/04/2025"},
                   {"S1", 30, 19, QVariant(), "HUL01", "", ""},
                   {"R1", 120, 88, QVariant(), "RAM01", "", "NA"}};
    for (const auto& b : batches)
        db.exec(
            QStringLiteral("UPDATE Batch SET Mrp = ?, NRate = ?, AVGRate = ?, PCode = ?, "
                           "COMPANY = ?, EXP = ? WHERE Bhno = ?"),
            {b.mrp, b.nrate, b.avg, b.pcode,
             *b.company ? QVariant(QString::fromLatin1(b.company)) : QVariant(), b.exp, b.bhno});
    db.exec(
        QStringLiteral("UPDATE Batch SET LotNo = '9000001', MFG = '01/01/2025', "
                       "BILLNO = 'P00001' WHERE Bhno = 'T1'"));
    db.exec(QStringLiteral("UPDATE Sld SET Rate = 95, Total = 1900 WHERE Billno = 'P00001'"));
    db.exec(QStringLiteral("UPDATE Sld SET Rate = 88, Total = 880 WHERE Billno = 'P00002'"));
    db.exec(
        QStringLiteral("UPDATE Product SET MinQty = 20, MaxQty = 40, SRate = 95, "
                       "Lotno = '8901000000028' WHERE ICode = 'TEA002'"));
}

// One shirt, two batches (B01 styled, B02 of its own brand), a purchase of
// each, a sale and a sale return of B01, and a sale of a batch that does not
// exist; the documents are saved (headers, sale lines of the bill).
inline void SeedStyleSizeShop(const Db& db) {
    db.exec(
        QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Company, Prate) "
                       "VALUES ('SHT001', 'COTTON SHIRT', 'GARMENTS', 'RAYMOND', 400)"));
    db.exec(QStringLiteral("INSERT INTO Company (CompName) VALUES ('RAYMOND'), ('ZODIAC')"));
    db.exec(QStringLiteral(
        "INSERT INTO Batch (ICode, Bhno, IName, OpQty, PRate, STYLE, Colour, SSize, LotNo, "
        "COMPANY, PCode, BILLNO, MFG, EXP, Mrp, BRAND) VALUES "
        "('SHT001', 'B01', 'COTTON SHIRT', 2, 400, 'ST-11', 'RED', 'M', '7000001', NULL, "
        "'SUP01', 'P00020', '01/2025', '12/2027', 799, 'RAYMOND'), "
        "('SHT001', 'B02', 'COTTON SHIRT', 0, 420, '', 'BLUE', 'L', '7000002', 'ZODIAC', "
        "'SUP01', 'P00021', NULL, NULL, 849.5, NULL)"));
    const struct {
        const char *kind, *bill;
        int day;
        const char *bhno, *colour, *size;
        double qnty;
        QVariant rate, total;
        const char* lot;
    } lines[] = {{"P", "P00020", 2, "B01", "RED", "M", 10, 450, 4500, "7000001"},
                 {"P", "P00021", 5, "B02", "BLUE", "L", 5, 420, 2100, "7000002"},
                 {"S", "S000000020", 10, "B01", "RED", "M", 3, 799, 2397, "7000001"},
                 {"L", "L00020", 11, "B01", "", "", 1, QVariant(), QVariant(), ""},
                 {"S", "S000000021", 12, "B09", "RED", "XL", 1, 799, 799, ""}};
    for (const auto& l : lines) {
        const bool sale = QLatin1String(l.kind) == QLatin1String("S");
        db.exec(QStringLiteral(
                    "INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, ICode, Iname, Bhno, Colour, "
                    "SSize, Qnty, Rate, Total, LotNo, Acname, COUNTERNO) "
                    "VALUES (?, ?, 'A', ?, 'SHT001', 'COTTON SHIRT', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {l.kind, l.bill, SqlDateParam(QDate(2025, 3, l.day)), l.bhno, l.colour, l.size,
                 l.qnty, l.rate, l.total, l.lot,
                 sale ? QStringLiteral("RAHUL TEXTILES") : QStringLiteral("SUPPLIER ONE"),
                 sale ? QVariant(QStringLiteral("B")) : QVariant()});
        const QString header = sale ? QStringLiteral("Sale")
                               : QLatin1String(l.kind) == QLatin1String("P")
                                   ? QStringLiteral("Pur")
                                   : QStringLiteral("SalR");
        db.exec(QStringLiteral("INSERT INTO %1 (Billno, SR, Vdate) VALUES (?, 'A', ?)").arg(header),
                {l.bill, SqlDateParam(QDate(2025, 3, l.day))});
    }
}
