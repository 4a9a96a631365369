/*
 * Extends the sale-order company with the stock, items and accounts the proforma tests count on,
 * and gives them shortcuts for working a ProformaInvoice as an operator would. SetUp runs the base
 * setup first, because its first statements update rows of A001 that must already exist. A test
 * then gets an object from proforma(), puts lines on it with addLine(), and checks the outcome
 * through the small queries that read the tables directly.
 */
#pragma once
// The sale-document lines' company with B1 holding 8 pieces, the tax code
// "G5", an item without sale rate, and the customer "CUST01"; proforma
// invoices entered by the workstations "TILL-1" and "TILL-2".
#include <memory>

#include "common/parameters.h"
#include "entry_figures.h"
#include "sale_order_fixture.h"
#include "sales/proforma_invoice.h"

struct ProformaFixture : SaleOrderFixture {
    void SetUp() override {
        SaleOrderFixture::SetUp();
        // A stock recompute starts from OpQty, so both figures are set: were OpQty left alone, the
        // first line taken out would bring the old opening stock back.
        db.exec(
            QStringLiteral("UPDATE Batch SET OpQty = 8, CurQty = 8 WHERE ICode = 'A001' AND "
                           "Bhno = 'B1'"));
        // The item total is kept apart from the batches and has to agree with them: B1's 8 plus
        // nothing in B0.
        db.exec(QStringLiteral("UPDATE Product SET CurQty = 8 WHERE ICode = 'A001'"));
        tax("G5", 5);
        item("G001", "SUGAR", "G5", 100);
        batch("G001", "G1", "9001", 100, 110, 100, 90, 95, "P00006");
        batch("I001", "S1", "9002", 10, 1180, 1180, 900, 950, "P00007");
        item("Z001", "SAMPLE PACK", "G18", 0);
        // The purchase rate leaveName() falls back on when the sale rate is 0.
        db.exec(QStringLiteral("UPDATE Product SET PRate = 30 WHERE ICode = 'Z001'"));
        batch("Z001", "Z1", "9003", 5, 60, 0, 30, 30, "P00008");
        db.exec(
            QStringLiteral("INSERT INTO Head (Acno, Acname, Add1, ACType) VALUES ('CUST01', "
                           "'GOOD CUSTOMER', 'SHOP LANE', 'C')"));
        db.exec(
            QStringLiteral("INSERT INTO Head (Acno, Acname, ACType) VALUES ('SUP9', "
                           "'SOME SUPPLIER', 'S')"));
        db.exec(
            QStringLiteral("INSERT INTO SMan (SCode, SName) VALUES ('S2', 'SECOND'), "
                           "('S1', 'FIRST')"));
    }

    // A screen's object on a fresh number with the customer typed.
    std::unique_ptr<ProformaInvoice> proforma(const QString& computer = QStringLiteral("TILL-1"),
                                              const ProformaSettings& s = defaults()) {
        // startNew() also loads lines this workstation left unsaved under the number, so a second
        // object for the same computer may not start empty.
        auto p =
            std::make_unique<ProformaInvoice>(db, gMainConn, computer, QStringLiteral("ADMIN"));
        p->applySettings(s);
        p->entry.header.dateText = QStringLiteral("13/12/2026");
        p->startNew();
        p->entry.header.acNo = QStringLiteral("CUST01");
        p->entry.header.acName = QStringLiteral("GOOD CUSTOMER");
        return p;
    }
    static ProformaSettings defaults() {
        ProformaSettings s;
        s.saleRate = QStringLiteral("SRate");
        s.focusQty = 1;
        return s;
    }
    // A negative of 1 turns the stock check on, a focusQty of 0 lets a lot scan add its line at
    // once, and an allowModify of 1 locks saved proformas.
    static ProformaSettings with(int negative, int focusQty = 1, int allowModify = 0) {
        ProformaSettings s = defaults();
        s.negative = negative;
        s.focusQty = focusQty;
        s.allowModify = allowModify;
        return s;
    }

    // Fills the entry row as the operator does and presses Add.
    static ProformaStep addLine(ProformaInvoice& p, const QString& code, const QString& qty,
                                const QString& rate, const QString& bhno,
                                const QString& free = QString(), const QString& disc = QString()) {
        // leaveCode() fills the row from the item, so it must run before the other boxes are set
        // or it could overwrite them.
        p.entry.line.icode = code;
        p.leaveCode();
        p.entry.line.bhno = bhno;
        p.entry.line.qty = TypedFigure(qty);
        p.entry.line.free = TypedFigure(free);
        p.entry.line.rate = TypedFigure(rate);
        p.entry.line.disc = TypedFigure(disc);
        return p.add();
    }
    double curQty(const QString& icode, const QString& bhno) {
        return NullVal(
            value(QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?"),
                  {icode, bhno}));
    }
    double itemQty(const QString& icode) {
        return NullVal(
            value(QStringLiteral("SELECT CurQty FROM Product WHERE ICode = ?"), {icode}));
    }
    // The lines under the number, but a working copy's of a stored proforma.
    int lines(const QString& billNo) {
        // COALESCE keeps rows whose WorkCopy is NULL, as NULL <> 1 would drop them. Lines of every
        // workstation count.
        return count(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND Rec_Type = 'M' "
                                    "AND COALESCE(WorkCopy, 0) <> 1"),
                     {billNo});
    }
    // The log lies in the main database, not in db. Type must be spelled as stored: "PerForma" for
    // a creation, "Performa" for a change or removal.
    int logRows(const QString& billNo, const QString& action, const QString& type) {
        return gMainConn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Billno = ? AND Disc = ? AND "
                                   "Type = ?"),
                    {billNo, action, type})
            .toInt();
    }
};
