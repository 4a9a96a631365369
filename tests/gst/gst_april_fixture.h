#pragma once
// A month of GST documents over a scratch company store: sale bills to
// registered, consumer and unregistered parties, a large inter-state bill, a
// credit note, purchases (one entered in April for a March bill), a purchase
// return, and a line still being typed at a counter that must never count.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariant>

#include "common/dates.h"
#include "db/app_context.h"
#include "db/database.h"
#include "test_env.h"

struct GstAprilLine {
    const char* icode;
    const char* unit;
    double qty;
    const char* tax;
    double taxable, igst, cgst, sgst;
};

struct GstAprilFixture : ::testing::Test {
    TestInstallation inst;
    Db db;

    static QDate april(int day) { return QDate(2024, 4, day); }
    static QDate aprilFrom() { return april(1); }
    static QDate aprilUpto() { return april(30); }

    // The store without its documents, for tests that bring their own.
    void clearDocuments() {
        for (const char* t : {"Sld", "Sale", "SalR", "Pur", "Purr"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("GstApril"), kCompanyConnName,
                              schema::Store::Company);
        db.exec(QStringLiteral("DELETE FROM Tax"));
        const struct {
            const char* code;
            double rate;
            const char* type;
        } taxes[] = {{"S0%", 0, "Sale"},      {"S5%", 5, "Sale"},         {"S12%", 12, "Sale"},
                     {"S18%", 18, "Sale"},    {"P0%", 0, "Purchase"},     {"P12%", 12, "Purchase"}};
        for (const auto& t : taxes)
            db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate) "
                                   "VALUES (?, ?, ?, ?)"),
                    {QLatin1String(t.code),
                     QStringLiteral("GST %1% %2").arg(t.rate).arg(QLatin1String(t.type)),
                     QLatin1String(t.type), t.rate});
        party("R01", "RAJ TRADERS", "Regular", "27AAACR1234A1Z1", "27-Maharashtra", "Local");
        party("R02", "KAVERI STORES", "Regular", "29AAACR5678B1Z2", "29-Karnataka",
              "Out of State");
        party("C01", "WALKIN LOCAL", "Consumer", "", "27-Maharashtra", "Local");
        party("C02", "GUJ BUYER", "Consumer", "", "24-Gujarat", "Out of State");
        party("U01", "NEW SHOP", "Unregistered", "", "27-Maharashtra", "Local");
        item("I1", "T-SHIRT", "6109");
        item("I2", "SHIRT", "6109");
        item("I3", "MILK", "0401");
        item("I4", "BAG", QString());

        saleBill("S000000001", 5, "R01", 1910,
                 {{"I1", "PCS", 10, "S12%", 1000, 0, 60, 60},
                  {"I2", "PCS", 2, "S18%", 500, 0, 45, 45},
                  {"I3", "LTR", 4, "S0%", 200, 0, 0, 0}});
        saleBill("S000000002", 10, "R02", 2240, {{"I1", "PCS", 20, "S12%", 2000, 240, 0, 0}});
        saleBill("S000000003", 12, "C02", 262500,
                 {{"I2", "PCS", 500, "S5%", 250000, 12500, 0, 0}});
        saleBill("S000000004", 15, "C01", 250000,
                 {{"I4", "NOS", 100, "S5%", 238095.24, 0, 5952.38, 5952.38}});
        saleBill("S000000005", 20, "C01", 420, {{"I1", "PCS", 1, "S5%", 400, 0, 10, 10}});
        saleBill("S000000006", 25, "U01", 205,
                 {{"I3", "LTR", 2, "S0%", 100, 0, 0, 0}, {"I1", "PCS", 1, "S5%", 100, 0, 2.5, 2.5}});
        saleBill("S000000007", 28, "C01", 294000,
                 {{"I2", "PCS", 560, "S5%", 280000, 0, 7000, 7000}});
        // Still being typed at counter 1: no header, a counter number.
        line("S", "S000000008", "S", april(29), "C01", {"I1", "PCS", 1, "S5%", 100, 0, 2.5, 2.5},
             QStringLiteral("1"), QVariant());

        header("SalR", "L0000001", "L", april(22), "R01", 112);
        line("L", "L0000001", "L", april(22), "R01", {"I1", "PCS", 1, "S12%", 100, 0, 6, 6},
             QStringLiteral("B"), QVariant());

        purchase("P00001", april(3), april(3), "INV-77", "R01", 0,
                 {{"I1", "PCS", 10, "P12%", 1000, 0, 60, 60}, {"I3", "LTR", 5, "P0%", 50, 0, 0, 0}});
        purchase("P00002", april(2), QDate(2024, 3, 28), "INV-70", "R01", 0,
                 {{"I2", "PCS", 7, "P12%", 700, 0, 42, 42}});
        purchase("P00003", april(8), april(8), "KA-1001", "R02", 120,
                 {{"I1", "PCS", 10, "P12%", 1000, 120, 0, 0}});
        header("Purr", "R00001", "R", april(9), "R01", 112);
        line("R", "R00001", "R", april(9), "R01", {"I1", "PCS", 1, "P12%", 100, 0, 6, 6},
             QVariant(), QVariant());
    }

    void party(const char* acno, const char* name, const char* type, const char* gstin,
               const char* state, const char* ctype) {
        db.exec(QStringLiteral("INSERT INTO Head (Acno, Acname, Registationtype, VATNo, Fax, "
                               "CType, GName) VALUES (?, ?, ?, ?, ?, ?, 'Sundry Debtors')"),
                {QLatin1String(acno), QLatin1String(name), QLatin1String(type),
                 QLatin1String(gstin), QLatin1String(state), QLatin1String(ctype)});
    }
    void item(const char* icode, const char* name, const QString& hsn) {
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, HSNCODE) VALUES (?, ?, ?)"),
                {QLatin1String(icode), QLatin1String(name),
                 hsn.isNull() ? QVariant() : QVariant(hsn)});
    }
    QString nameOf(const char* acno) const {
        return db.scalar(QStringLiteral("SELECT Acname FROM Head WHERE Acno = ?"),
                         {QLatin1String(acno)})
            .toString();
    }
    void header(const char* table, const char* billno, const char* sr, const QDate& day,
                const char* acno, double bamt) {
        db.exec(QStringLiteral("INSERT INTO %1 (Billno, SR, Vdate, Acno, Acname, Bamt) "
                               "VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(QLatin1String(table)),
                {QLatin1String(billno), QLatin1String(sr), SqlDateParam(day), QLatin1String(acno),
                 nameOf(acno), bamt});
    }
    // Rates follow the figures: IGST whole, or CGST and SGST halves.
    void line(const char* kind, const char* billno, const char* sr, const QDate& day,
              const char* acno, const GstAprilLine& l, const QVariant& counter,
              const QVariant& computer) {
        const double rate = db.scalar(QStringLiteral("SELECT taxRate FROM Tax WHERE TaxCode = ?"),
                                      {QLatin1String(l.tax)})
                                .toDouble();
        const bool inter = l.igst != 0;
        const QString iname =
            db.scalar(QStringLiteral("SELECT IName FROM Product WHERE ICode = ?"),
                      {QLatin1String(l.icode)})
                .toString();
        db.exec(QStringLiteral(
                    "INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, Acno, Acname, ICode, Iname, "
                    "Unit, Qnty, Rate, Total, Tax, TaxValue, TaxAmt, IGSTRATE, IGSTAMT, "
                    "CGSTRATE, CGSTAMT, SGSTRATE, SGSTAMT, COUNTERNO, ComputerName, Srno) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QLatin1String(kind), QLatin1String(billno), QLatin1String(sr), SqlDateParam(day),
                 QLatin1String(acno), nameOf(acno), QLatin1String(l.icode), iname,
                 QLatin1String(l.unit), l.qty, l.taxable / l.qty, l.taxable,
                 QLatin1String(l.tax), l.taxable, l.igst + l.cgst + l.sgst,
                 inter ? rate : 0.0, l.igst, inter ? 0.0 : rate / 2, l.cgst,
                 inter ? 0.0 : rate / 2, l.sgst, counter, computer, ++srno_});
    }
    void saleBill(const char* billno, int day, const char* acno, double bamt,
                  std::initializer_list<GstAprilLine> lines) {
        header("Sale", billno, "S", april(day), acno, bamt);
        for (const GstAprilLine& l : lines)
            line("S", billno, "S", april(day), acno, l, QStringLiteral("B"), QVariant());
    }
    void purchase(const char* billno, const QDate& entered, const QDate& billDate,
                  const char* supplierBill, const char* acno, double igst,
                  std::initializer_list<GstAprilLine> lines) {
        double bamt = 0;
        for (const GstAprilLine& l : lines) bamt += l.taxable + l.igst + l.cgst + l.sgst;
        header("Pur", billno, "P", entered, acno, bamt);
        db.exec(QStringLiteral("UPDATE Pur SET PBillno = ?, PDate = ?, IGSTAMT = ? WHERE Billno = ?"),
                {QLatin1String(supplierBill), SqlDateParam(billDate), igst,
                 QLatin1String(billno)});
        for (const GstAprilLine& l : lines)
            line("P", billno, "P", entered, acno, l, QVariant(), QVariant());
    }

private:
    int srno_ = 0;
};
