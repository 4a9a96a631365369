#pragma once
// The save and delete of a bill of the alternate billing screen (frmSale1):
// checks first, then one company transaction over the bill save's numbering,
// posting and stock recompute; the edit log and day total after the commit.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "billing/alternate_bill.h"
#include "billing/alternate_payment.h"
#include "billing/coupon_client.h"
#include "billing/sale_bill.h"
#include "db/database.h"

// What the save reads from the payment panel besides the model.
struct AltSaveInput {
    VoucherKind voucherKind = VoucherKind::Non;
    QString salesman, cardNo, cardExpiry;
    QString cashAcName, cardAcName, chequeAcName;  // the panel's account boxes
    bool singleCoupon = false;                      // "Single Quopn" chosen
    bool wallet = false;                            // "Quopn wallet" chosen
    CouponService* coupons = nullptr;               // told "success" for a new wallet bill
    QString techTrId, walletId, redemptionData;
    double techDiscount = 0;  // the coupon service's discount, as its box reads it
    // The print staging file (StagingConnection()), emptied by every save;
    // without one nothing is staged.
    Db staging;
};

enum class AltSaveFocus { None, Cash, AcName, Lines, Figure };

struct AltSaveOutcome {
    bool saved = false;
    std::optional<AltMessage> refusal;
    AltSaveFocus focus = AltSaveFocus::None;
    AltBox figureBox = AltBox::None;  // the box of a refused figure (AltSaveFocus::Figure)
    QString savedNo;          // SavedBillNo
    bool renumbered = false;  // the shown number was taken meanwhile
    QString action;           // "Create" or "Modify"
    double dayTotalAdd = 0;   // the difference on a re-save
    QStringList warnings;     // posting and staging messages, shown after the save
    QString logError;         // the ViewLog row could not be written
    bool couponCancelled = false;  // confirmed, then the save failed: "cancel" was posted
    // The party's place of supply moved the bill's tax and its amount: the
    // totals shown are stale, the model holds them anew.
    bool totalsChanged = false;
    // The loaded bill was changed or deleted on another workstation: nothing
    // was saved, and the grids hold a stale copy.
    bool changedElsewhere = false;
};

// One Sld row as the save writes it.
struct SldLine {
    QString billNo;
    QVariant vdate;
    QString acNo, acName, icode, iname, bhno;
    double qnty = 0, free = 0, rate = 0, disc = 0, total = 0;
    QString tax, recType;
    int srno = 0;
    QString extra1;
    double stkIn = 0, stkOut = 0;
    QString sr, counterNo;
    double netSRate = 0, netPRate = 0, netSAmt = 0, netPAmt = 0, iRate = 0, iTotal = 0;
    QString lotNo, acType, sman;
    double idisc = 0, mrp = 0;
    QString size, colour, mfg, exp, computer;
};
// Writes one line. The only writer of the save's lines, with the STORED
// setting at 0 or 1 alike.
void WRITESLD(const Db& db, const SldLine& line);

// The Sale row of a bill: its key and the two columns only a new bill
// writes, then every other column in the table's order.
struct SaleHeaderRow {
    QString billNo, series, invTime, techRemark;
    QList<std::pair<QString, QVariant>> columns;  // our own column names
};
// "I" inserts the row; "U" updates the columns of the row of that number and
// series, leaving its number, series, InvTime and TECHREMARK. The only
// writer of the save's header, with the STORED setting at 0 or 1 alike.
void WRITESALE_IU(const Db& db, const SaleHeaderRow& row, const QString& stype);

// The lines of the two grids as Sld rows of the bill, under counter "B":
// rows with an item code and a quantity other than 0, "S" from the sale
// grid, "L" from the return grid, Srno the grid row. Run inside the save.
void WriteSaleLines(const Db& db, const AlternateBillModel& m, const QString& billNo,
                    const QString& salesman);

// The save of the bill on the screen. A refusal or a failure writes nothing
// and leaves the model as it was; on success the header is ready for the
// next bill (the screen runs Refresh).
AltSaveOutcome SaveAlternateBill(AlternateBillModel& m, const AltSaveInput& in,
                                 const SaveContext& ctx);

// The saved bill of the number and series shown: its header, customer and
// payment (a Null column empties its box), counter "B", EntryMode "EDIT",
// both grids and the coupon rows (m.coupons). A number without a Sale row
// empties the grids and gives nothing.
struct AltLoadedBill {
    double billAmt = 0;  // LoadedBillAmt
    // The panel's boxes as stored: the coupon way ("Single" or the wallet),
    // its discount, transaction, wallet and redemption data among them.
    AltSaveInput input;
};
std::optional<AltLoadedBill> ReadAlternateBill(AlternateBillModel& m);

// Delete of the bill on the screen in one transaction: its lines, Sale row,
// vouchers, coupon rows and ledger rows; every batch and item recomputed.
// "Remove" is logged only when a Sale row went. ctx.saveToken is kept with
// the delete; a lost connection throws its DbError (RunGuardedDelete's).
DeleteOutcome DeleteAlternateBill(AlternateBillModel& m, const SaveContext& ctx);
