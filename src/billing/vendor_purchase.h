#pragma once
// The purchase a sale bill raises from its assigned vendor (AutoPurchase 1):
// one Pur header found by the sale bill (SBillno), a "P" line per sale line
// with its GST figures (split by the vendor's place as the header's), posted
// to the ledger; run inside the bill's save.
#include <QDate>
#include <QString>

#include "billing/bill_taxes.h"
#include "db/database.h"

struct Parameters;
class Warnings;

struct VendorPurchaseTotals {
    double gross = 0, discount = 0, gst = 0, inclusiveGst = 0, billAmt = 0;
};
// One purchase line's figures, the bill's totals adding them up: its line and
// lot discount, the tax inside an inclusive amount, the value its GST is
// taken on (quantity x MRP for a code taxed on MRP; after the discounts and,
// inclusive, less the tax inside otherwise) and the GST (0 without a Tax row).
struct VendorPurchaseLineTax {
    double discount = 0, inclusiveGst = 0, taxValue = 0, gst = 0;
};
VendorPurchaseLineTax VendorPurchaseLineFigures(double total, double discPercent, double lotDisc,
                                                double qty, double mrp, const TaxCodeTerms& tax,
                                                double billDiscRate);
// Totals of the purchase's saved "P" lines less the bill discount (a
// workstation's working lines under the number are not the purchase's); the
// bill amount in whole rupees (halves to even).
VendorPurchaseTotals CalcVendorPurchaseTotals(const Db& db, const QString& purBillNo,
                                              double billDiscRate);

struct VendorPurchaseInput {
    QString vendor;                          // txtPAcNo
    QString saleBillNo, series, counter, computer;
    QDate date;
    QString dateText;                        // the date box as shown
    double billDiscRate = 0;                 // txtDiscRate
    double lineDisc = 0, icomm = 0, scomm = 0;  // the entry line's boxes
    QString userName;
    QString invTime;                         // "HH:MM:SS AM/PM"
};

struct VendorPurchaseResult {
    bool written = false;
    bool unknownVendor = false;  // "Invalid Supplier !!": the sale goes on
    QString purBillNo;
    QString action;      // "Create" or "Modify"
    bool relined = false;  // lines were written (a second "Modify" row)
    double billAmt = 0;
};

// The purchase's number series ("P" and five digits) and lock, for the save's
// lock list.
QString VendorPurchaseTable();
QString VendorPurchaseSeries();
// "P00001" for the first, passing over numbers that hold a workstation's
// purchase not saved yet; after "P99999" the series is full and this throws.
QString NextVendorPurchaseNo(const Db& db);

// Inside the save's unit of work, before the working lines leave tempSld;
// the caller holds the Pur series, lot number and purchase posting locks.
VendorPurchaseResult WriteVendorPurchase(const Db& db, UnitOfWork& uow, const Parameters& params,
                                         const VendorPurchaseInput& in, Warnings& warnings);
