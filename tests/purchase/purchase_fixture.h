/*
 * Prepares the state a purchase bill test runs in and wraps the calls such a test repeats. SetUp
 * opens the databases, seeds master rows and fills params; a test then builds a header with
 * header() and entries with line(), passes them to add() and save(), and reads the result back
 * through value(), count() or num(). The helpers work on the global connections, so they are
 * usable only after SetUp has run.
 */
#pragma once
// A company ready for purchase bills: main database (log, company row),
// company database with suppliers, items and purchase tax types, the staging
// file, and the parameters the screen reads.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "common/clock.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "masters/products.h"
#include "purchase/purchase_bill.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "test_env.h"

// An item name as long as the item master takes, in words a shop would use.
inline QString LongestItemName() {
    // The phrase is 31 characters with its trailing space, so ten copies give 310 to cut from. A
    // width of 100 keeps three whole phrases (93) and "STAINLE"; a width above 310 would yield
    // only 310.
    return QStringLiteral("STAINLESS STEEL TUMBLER 300 ML ")
        .repeated(10)
        .left(ProductTextWidth(ProductField::Name));
}

struct PurchaseFixture : ::testing::Test {
    TestInstallation inst;
    // The same day as the vdate set in header(); move both together.
    ScopedClock clock{QDateTime(QDate(2026, 4, 5), QTime(10, 30))};
    Parameters params;
    const QString me = QStringLiteral("TILL-1");

    void SetUp() override {
        OpenScratchCompany(inst);
        // Matches the INSTDIR of the MComp row inserted below.
        gInstDir = QStringLiteral("A26001");
        gUserName = QStringLiteral("ADMIN");
        gComputerName = me;
        gSqlTxtRead = QStringLiteral("YES");
        gMainConn.exec(
            QStringLiteral("INSERT INTO MComp (Company, Add1, INSTDIR) VALUES "
                           "('ARVIND STORES', 'MAIN ROAD', 'A26001')"));
        OpenTempConnection();
        exec("DELETE FROM Tax");
        // GST18I carries the share of tax inside an inclusive price: 18 / 118 * 100 = 15.2542, so
        // 118 contains 18 of tax.
        exec(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, OnInclusive, "
            "OnDiscount) VALUES ('GST18', 'GST 18', 'Purchase', 18, 0, 0, '0', '0', '0'), "
            "('GST18I', 'GST 18 INC', 'Purchase', 18, 15.2542, 0, '0', '1', '0'), "
            "('GST5', 'GST 5', 'Purchase', 5, 0, 0, '0', '0', '0')");
        // SUP1 has a CType and SUP2 an empty one, which header() copies into custType.
        exec(
            "INSERT INTO Head (AcNo, ACName, ACType, CType) VALUES ('SUP1', 'LOCAL TRADERS', 'S', "
            "'Local'), ('SUP2', 'DELHI MILLS', 'S', ''), ('PUR', 'PURCHASE', 'P', ''), "
            "('CASH', 'CASH', 'C', '')");
        exec(
            "INSERT INTO Product (ICode, IName, PTax, SRate, MRP, Prate, Lotno, Company, IGroup) "
            "VALUES ('RIC001', 'RICE BAG', 'GST5', 50, 60, 40, '', 'INDIA GATE', 'RICE'), "
            "('SOAP01', 'SOAP', 'GST18', 30, 0, 20, 'AB', 'LUX', 'SOAP'), "
            "('OIL001', 'OIL', 'GST18', 100, 120, 80, 'X', 'FORTUNE', 'OIL')");
        params.rowFound = true;
        // Batch numbers join item code and MRP: RIC001 at 60 gives RIC00160.00, which tests spell
        // out in their queries.
        params.BARGEN = QStringLiteral("ICODE+MRP");
        params.PDiscAcNo = QStringLiteral("PDISC");
        params.PDiscAcName = QStringLiteral("PURCHASE DISCOUNT");
        params.PROffAcNo = QStringLiteral("PROFF");
        params.PROffAcName = QStringLiteral("PURCHASE ROUND OFF");
        params.POtherAcNo = QStringLiteral("POTH");
        params.POtherAcName = QStringLiteral("PURCHASE OTHER");
        params.TaxAcNo = QStringLiteral("PTAX");
        params.TaxAcName = QStringLiteral("GST INPUT");
    }
    // A derived fixture that overrides this must still call it, after releasing its own resources.
    void TearDown() override { gTempConn.close(); }

    static void exec(const char* sql, const QVariantList& v = {}) {
        gCompanyConn.exec(QString::fromUtf8(sql), v);
    }
    static QVariant value(const char* sql, const QVariantList& v = {}) {
        return gCompanyConn.scalar(QString::fromUtf8(sql), v);
    }
    // A NULL result also reads as 0, since an invalid or null QVariant converts to 0.
    static int count(const char* sql, const QVariantList& v = {}) { return value(sql, v).toInt(); }
    static double num(const char* sql, const QVariantList& v = {}) {
        return NullVal(value(sql, v));
    }

    // Only fills a struct: no number is reserved and no row written. The series is P whatever the
    // bill number, so a test of another series sets sr itself.
    PurchaseHeader header(const QString& bill = QStringLiteral("P00001"),
                          const QString& acno = QStringLiteral("SUP1")) const {
        PurchaseHeader h;
        h.sr = QStringLiteral("P");
        h.billNo = bill;
        h.vdate = QDate(2026, 4, 5);
        h.vdateText = QStringLiteral("05/04/2026");
        h.pdate = QDate(2026, 4, 3);
        const auto s = SupplierByNo(gCompanyConn, acno);
        h.acno = acno;
        // An unknown account keeps its acno but gets an empty name and type.
        h.acname = s ? s->acname : QString();
        h.custType = s ? s->ctype : QString();
        h.pbillNo = QStringLiteral("INV-9");
        h.cash = false;
        return h;
    }
    static PurchaseLineEntry line(const char* code, double qty, double rate, double mrp,
                                  const char* tax = "GST18") {
        PurchaseLineEntry e;
        e.icode = QString::fromUtf8(code);
        e.iname = NullText(gCompanyConn.scalar(
            QStringLiteral("SELECT IName FROM Product WHERE ICode = ?"), {e.icode}));
        e.qty = qty;
        e.rate = rate;
        e.mrp = mrp;
        // The sale rate follows the mrp argument, not the item's SRate: RIC001 at 60 gets 60
        // although its row says 50. Likewise the tax is the argument, GST18 by default, even where
        // the item's PTax is GST5.
        e.srate = mrp;
        e.tax = QString::fromUtf8(tax);
        return e;
    }
    AddedLine add(const PurchaseHeader& h, const PurchaseLineEntry& e, LineAnswers a = {},
                  const QString& computer = QString()) {
        auto r = AddPurchaseLine(gCompanyConn, h, params, computer.isEmpty() ? me : computer, e, a);
        if (auto* refusal = std::get_if<PurchaseRefusal>(&r)) {
            // Marks the test failed but lets it run on with an empty result. A test that expects a
            // refusal calls AddPurchaseLine directly.
            ADD_FAILURE() << refusal->text.toStdString();
            return {};
        }
        return std::get<AddedLine>(r);
    }
    SavedPurchase save(const PurchaseHeader& h, bool loaded = false,
                       const QString& computer = QString()) {
        auto r = SavePurchase(gCompanyConn, gMainConn, h, params,
                              computer.isEmpty() ? me : computer, gUserName, loaded);
        if (auto* refusal = std::get_if<PurchaseRefusal>(&r)) {
            ADD_FAILURE() << refusal->text.toStdString();
            return {};
        }
        // The move is needed to avoid a copy, because std::get returns a reference into r rather
        // than a local.
        return std::move(std::get<SavedPurchase>(r));
    }
    // Debits less credits of a bill's ledger rows, in paise.
    static qint64 ledgerImbalance(const QString& bill) {
        // COALESCE makes a bill without ledger rows give 0, so a zero here does not show that
        // anything was posted.
        const double d = NullVal(gCompanyConn.scalar(
            QStringLiteral("SELECT COALESCE(SUM(DrAmt), 0) - COALESCE(SUM(CrAmt), 0) FROM LedTbl "
                           "WHERE Billno = ? AND Sts = 'P'"),
            {bill}));
        // Rounding drops floating-point residue: 0.004 becomes 0, while a difference of 0.01 still
        // shows as 1.
        return qRound64(d * 100);
    }
};
