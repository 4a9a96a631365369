// The save and delete of a bill of the alternate billing screen.
#include "billing/alternate_bill_save.h"

#include <cmath>

#include "billing/bill_customer.h"
#include "common/account_lookup.h"
#include "common/dates.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "db/series_locks.h"
#include "posting/ledger_posting.h"
#include "posting/stock_recompute.h"

namespace {

double val(const QString& text) { return LeadingNumber(text); }
qint64 paise(double v) { return std::llround(v * 100); }

AltMessage critical(const QString& text) { return AltMessage{text, AltMessage::Critical, false}; }

const QString kModifyLocked =
    QStringLiteral("Saved bills cannot be changed or deleted (Allow Modify is set) !!");
const QString kBillGone = QStringLiteral(
    "This bill was deleted on another workstation after it was loaded. Nothing was saved !!");

// The bill's number is taken inside the save; this workstation's unsaved
// paper vouchers under the shown number move with it.
DocumentNumbering altNumbering(const QString& series) {
    DocumentNumbering n;
    n.table = QStringLiteral("Sale");
    n.series = series;
    n.width = 9;
    n.lineTables = {QStringLiteral("VOUCHERS")};
    return n;
}
const QString kOwnUnsavedVoucher = QStringLiteral("ComputerName = ?");

using Batches = QList<QPair<QString, QString>>;

void savedBatches(const Db& db, const QString& billNo, const QString& series, Batches& out) {
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE Billno = ? AND SR = ? AND "
                            "CounterNo = 'B' AND (Rec_Type = 'S' OR Rec_Type = 'L')"),
             {billNo, series}))
        out.append({NullText(r[0]), NullText(r[1])});
}

void gridBatches(const LinesGrid& g, Batches& out) {
    for (int r = 1; r <= g.lineCount(); ++r)
        if (!g.cell(r, ColICode).isEmpty())
            out.append({g.cell(r, ColICode), g.cell(r, ColBHNo)});
}

bool editing(const AlternateBillModel& m) {
    return m.header.entryMode.trimmed().toUpper() == QLatin1String("EDIT");
}

}  // namespace

// --- Lines ------------------------------------------------------------------------------

void WriteSaleLines(const Db& db, const AlternateBillModel& m, const QString& billNo,
                    const QString& salesman) {
    const AltHeader& h = m.header;
    const QVariant vdate = SqlDateParam(DateFromText(h.dateText));
    const QString series = h.series.trimmed().toUpper();
    const QString sql = QStringLiteral(
        "INSERT INTO Sld (Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, Free, Rate, "
        "Disc, Total, Tax, Rec_type, Srno, Extra1, STKIn, STKOut, Sr, CounterNo, NetSRate, "
        "NetPRate, NetSAmt, NetPAmt, IRate, ITotal, LotNo, AcType, Sman, IDISC, MRP, SSize, "
        "Colour, Mfg, Exp, ComputerName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, 'B', ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?)");
    auto write = [&](const LinesGrid& g, const QString& recType) {
        for (int r = 1; r <= g.lineCount(); ++r) {
            auto c = [&](int col) { return g.cell(r, col); };
            if (c(ColICode).isEmpty() || val(c(ColQty)) == 0) continue;
            // Prepared once per connection, not once per line.
            db.execCount(sql, {billNo,
                               vdate,
                               h.acNo.trimmed(),
                               h.acName,
                               c(ColICode),
                               c(ColIName),
                               c(ColBHNo),
                               val(c(ColQty)),
                               val(c(ColFree)),
                               val(c(ColRate)),
                               val(c(ColDisc)),
                               val(c(ColTotal)),
                               c(ColTax),
                               recType,
                               r,
                               PlainNumber(val(c(ColExtra))),
                               0,
                               val(c(ColQty)) + val(c(ColFree)),
                               series,
                               val(c(ColNetSRate)),
                               val(c(ColNetPRate)),
                               val(c(ColNetSAmt)),
                               val(c(ColNetPAmt)),
                               val(c(ColIRate)),
                               val(c(ColITotal)),
                               c(ColLotNo),
                               salesman,
                               val(c(ColIDisc)),
                               val(c(ColMRP)),
                               c(ColSize),
                               c(ColColour),
                               c(ColMfg),
                               c(ColExp),
                               m.computer()});
        }
    };
    write(m.ret, QStringLiteral("L"));
    write(m.sale, QStringLiteral("S"));
}

// --- Save -------------------------------------------------------------------------------

AltSaveOutcome SaveAlternateBill(AlternateBillModel& m, const AltSaveInput& in,
                                 const SaveContext& ctx) {
    AltSaveOutcome out;
    AltHeader& h = m.header;
    const Db& db = m.db();
    const QString series = h.series.trimmed().toUpper();
    const QString shown = h.billNo.trimmed();
    const bool edit = editing(m);
    auto refuse = [&](AltMessage msg, AltSaveFocus focus) {
        out.refusal = msg;
        out.focus = focus;
        return out;
    };

    const QDate date = DateFromText(h.dateText);
    if (!date.isValid()) return refuse(critical(QStringLiteral("Invalid Date !!")), AltSaveFocus::None);
    if (edit && m.settings.allowModify == 1)
        return refuse(critical(kModifyLocked), AltSaveFocus::None);

    // Voucher cap: a voucher above the bill pays the bill.
    const double bamt = val(h.billAmt);
    QString voucher = h.voucher, techDiscount = in.techDiscount;
    if (bamt < val(voucher)) voucher = techDiscount = h.billAmt;
    // Tender, in paise.
    if (paise(bamt) != paise(val(h.cash)) + paise(val(h.credit)) + paise(val(h.cheque)) +
                           paise(val(h.card)) + paise(val(voucher)))
        return refuse(critical(QStringLiteral("Please Check , Invalid Recived Amount !!")),
                      AltSaveFocus::Cash);
    // Account.
    const QString acno = h.acNo.trimmed();
    const QVariant acName =
        db.scalar(QStringLiteral("SELECT AcName FROM Head WHERE Acno = ? LIMIT 1"), {acno});
    if (!acName.isValid())
        return refuse(critical(QStringLiteral("Invalid Customer !!")), AltSaveFocus::AcName);
    // Credit, worked out now against the month's bills but the one re-saved.
    if (m.settings.cLimit > 0) {
        const CreditInfo c = ReadCreditInfo(db, acno, date, m.settings.cLimit,
                                            edit ? shown : QString(), series);
        if (paise(bamt) > paise(c.balance))
            return refuse(AltMessage{QStringLiteral("Bill Can't Accept !! Your Credit Balance "
                                                    "Only  ") +
                                         c.balanceCaption(),
                                     AltMessage::Information, false},
                          AltSaveFocus::Lines);
    }
    // Points: the voucher is redeemed only with "My Quopns".
    const int loyaltyId = int(val(h.loyaltyId));
    const double redeem = in.voucherKind == VoucherKind::MyQuopns ? val(voucher) : 0;
    const QString mobile = h.mobile.trimmed();
    if (const QString w = WalletRefusal(db, mobile, redeem, loyaltyId, edit ? shown : QString(),
                                        series);
        !w.isEmpty())
        return refuse(critical(w), AltSaveFocus::None);
    const LoyaltyPoints points =
        bamt > 0 ? ComputeLoyaltyPoints(db, loyaltyId, bamt, redeem) : LoyaltyPoints{};
    if (!ctx.params) throw AppError(QStringLiteral("The posting parameters are missing."));

    // TECHREMARK: the redemption data less its closing two characters, empty
    // when it would not fit the column.
    QString remark = in.redemptionData;
    if (!remark.trimmed().isEmpty()) remark.chop(2);
    if (remark.size() > 250) remark.clear();

    // A new wallet bill is confirmed to the coupon service only once every
    // check has passed; a refusal there writes nothing.
    const bool walletBill = in.wallet && !edit && in.voucherKind == VoucherKind::Quopn;
    if (walletBill) {
        if (!in.coupons) throw AppError(QStringLiteral("The coupon service is missing."));
        const CouponStatusResult r =
            in.coupons->PostStatus(in.walletId, in.techTrId, QStringLiteral("success"));
        if (!r.confirmed) return refuse(AltMessage{r.text, AltMessage::Critical, true}, AltSaveFocus::None);
    }

    Warnings warnings;
    double oldAmount = 0;
    bool gone = false;
    QString billNo;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            gone = false;
            uow.lock(QList<LockKey>{locks::documentSeries(QStringLiteral("Sale"), series)} +
                     LedgerPostingLocks(kSaleStatus));
            Batches batches;
            const QVariantList bill{shown, series};
            if (edit) {
                billNo = shown;
                const QVariant stored = db.scalar(
                    QStringLiteral("SELECT Bamt FROM Sale WHERE Billno = ? AND SR = ?"), bill);
                if (!stored.isValid()) {
                    gone = true;
                    return;
                }
                oldAmount = NullVal(stored);
                // Its own saved lines are replaced; nothing else of the number.
                savedBatches(db, billNo, series, batches);
                db.exec(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND SR = ? AND CounterNo "
                                       "= 'B' AND (Rec_Type = 'S' OR Rec_Type = 'L')"),
                        bill);
            } else {
                billNo = TakeDocumentNumber(db, uow, altNumbering(series), shown,
                                            kOwnUnsavedVoucher, {m.computer()});
            }
            gridBatches(m.sale, batches);
            gridBatches(m.ret, batches);

            if (walletBill) {
                WriteVoucher(db, uow, QStringLiteral("Quopn"), QStringLiteral("Quopn"), h.dateText,
                             in.techTrId, billNo, voucher, billNo.right(8), m.computer());
                db.exec(QStringLiteral("DELETE FROM QPN WHERE BILLNO = ?"), {billNo});
                for (const Coupon& c : m.coupons)
                    if (c.amount > 0)
                        db.exec(QStringLiteral("INSERT INTO QPN (BILLNO, ENCODE, DAMT) VALUES (?, "
                                               "?, ?)"),
                                {billNo, c.name, c.amount});
            }

            WriteSaleLines(db, m, billNo, in.salesman);

            const QVariantList cols{SqlDateParam(date),
                                    acno,
                                    acName.toString(),
                                    val(h.subTotal),
                                    val(h.discAmt),
                                    val(h.taxAmt),
                                    bamt,
                                    ctx.userName,
                                    val(h.received),
                                    bamt - val(h.received),
                                    val(h.discRate),
                                    QStringLiteral("Cash"),
                                    in.cardNo,
                                    in.cardExpiry,
                                    QStringLiteral("B"),
                                    mobile,
                                    m.customer.name,
                                    m.customer.add1,
                                    m.customer.add2,
                                    PlainNumber(m.billRoundOff),
                                    in.salesman,
                                    val(h.incDiscount),
                                    val(h.addCharge),
                                    m.customer.email,
                                    val(h.cash),
                                    val(h.card),
                                    val(h.cheque),
                                    val(h.credit),
                                    val(techDiscount),
                                    in.techTrId,
                                    in.walletId,
                                    val(voucher),
                                    in.singleCoupon ? QStringLiteral("Single")
                                                    : QStringLiteral("Quopn"),
                                    val(h.returnAmt),
                                    loyaltyId,
                                    points.earned,
                                    points.redeemed,
                                    VoucherKindLetter(in.voucherKind),
                                    h.creditNote.trimmed(),
                                    GetAcNo(db, in.cashAcName),
                                    GetAcNo(db, in.cardAcName),
                                    GetAcNo(db, in.chequeAcName),
                                    GetAcNo(db, acName.toString()),
                                    val(h.drAmt),
                                    h.drMode,
                                    val(h.sgst),
                                    val(h.cgst)};
            const QString names = QStringLiteral(
                "Vdate, Acno, Acname, Samt, Discount, TaxAmt, Bamt, InvUser, RecAmt, BalAmt, "
                "DiscRate, Pamt_Type, CardNo, CardExpiry, CounterNo, Mobile, CustName, Add1, "
                "Add2, Roundoff, SMAN, IDiscamt, AddAmt, Email, CASHAMT, CARDAMT, CHQAMT, "
                "CREDTAMT, TECHDISC, TECHID, WID, VDISC, QTYPE, DRCR, LoyaltyID, POINTCR, "
                "POINTDR, VOUCHERTYPE, DRCRNO, CASHACNO, CARDACNO, CHQACNO, CREDITACNO, DrAmt, "
                "DRTYPE, SGSTAMT, CGSTAMT");
            if (edit) {
                QStringList set;
                for (const QString& n : names.split(QStringLiteral(", ")))
                    set << n + QStringLiteral(" = ?");
                db.exec(QStringLiteral("UPDATE Sale SET ") + set.join(QStringLiteral(", ")) +
                            QStringLiteral(", ChangeNo = COALESCE(ChangeNo, 0) + 1 WHERE Billno "
                                           "= ? AND SR = ?"),
                        cols + QVariantList{billNo, series});
            } else {
                QStringList marks;
                for (qsizetype i = 0; i < cols.size() + 4; ++i) marks << QStringLiteral("?");
                db.exec(QStringLiteral("INSERT INTO Sale (Billno, Sr, InvTime, TECHREMARK, ") +
                            names + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                            QStringLiteral(")"),
                        QVariantList{billNo, series, InvoiceTimeText(ctx.now), remark} + cols);
            }
            // This workstation's vouchers of the bill are saved with it.
            db.exec(QStringLiteral("UPDATE VOUCHERS SET ComputerName = NULL WHERE BILLNO = ? AND "
                                   "ComputerName = ?"),
                    {billNo, m.computer()});
            PostSaleLedger(db, uow, *ctx.params, billNo, warnings);
            UpdateDocumentStock(db, batches);
        });
    } catch (const AppError& e) {
        QString text = QStringLiteral("Error :") + e.text();
        if (walletBill) {
            // The coupons were confirmed: they go back to the customer.
            try {
                in.coupons->PostStatus(in.walletId, in.techTrId, QStringLiteral("cancel"));
                out.couponCancelled = true;
                text += QStringLiteral("\rThe coupons were cancelled.");
            } catch (const AppError& c) {
                text += QStringLiteral("\rThe coupons could not be cancelled: ") + c.text();
            }
        }
        return refuse(critical(text), AltSaveFocus::None);
    }
    if (gone) return refuse(critical(kBillGone), AltSaveFocus::None);  // edits only: no wallet

    out.saved = true;
    out.savedNo = billNo;
    out.renumbered = billNo.compare(shown, Qt::CaseInsensitive) != 0;
    out.action = edit ? QStringLiteral("Modify") : QStringLiteral("Create");
    out.dayTotalAdd = edit ? bamt - oldAmount : bamt;
    out.warnings = warnings.texts();
    h.voucher = voucher;
    h.acName = acName.toString();

    // The edit log lives in the main database: written after the commit.
    if (ctx.mainDb.valid()) try {
            ViewLogEntry e;
            e.billNo = billNo;
            e.billDate = h.dateText;
            e.billAmt = bamt;
            e.action = out.action;
            e.type = QStringLiteral("Sale");
            e.acName = h.acName;
            e.remark = mobile;
            e.fullForm = !edit;
            WriteViewLog(ctx.mainDb, e, ctx.now, ctx.userName);
        } catch (const AppError& e) {
            out.logError = e.text();
        }
    h.entryMode = QStringLiteral("NEW");
    return out;
}

// --- Load -------------------------------------------------------------------------------

std::optional<AltLoadedBill> ReadAlternateBill(AlternateBillModel& m) {
    AltHeader& h = m.header;
    const QList<QVariantList> rows = m.db().rows(
        QStringLiteral("SELECT Vdate, Acno, Acname, DiscRate, AddAmt, DRCR, CASHAMT, CARDAMT, "
                       "CHQAMT, CREDTAMT, RecAmt, Mobile, VDISC, LoyaltyID, DRCRNO, DrAmt, "
                       "DRTYPE, CustName, Add1, Add2, Email, SMAN, CardNo, CardExpiry, "
                       "VOUCHERTYPE, QTYPE, TECHID, TECHDISC, WID, Bamt FROM Sale WHERE Billno "
                       "= ? AND SR = ? ORDER BY id LIMIT 1"),
        {h.billNo.trimmed(), h.series.trimmed().toUpper()});
    if (rows.isEmpty()) {
        // Unsaved lines live only in the grids: nothing is pulled in.
        m.sale.reset();
        m.ret.reset();
        m.coupons.clear();
        return std::nullopt;
    }
    const QVariantList& r = rows[0];
    auto text = [&](int i) { return NullText(r[i]); };
    auto number = [&](int i) { return r[i].isNull() ? QString() : PlainNumber(NullVal(r[i])); };
    h.counter = QStringLiteral("B");
    h.entryMode = QStringLiteral("EDIT");
    const QDate d = r[0].toDate();
    h.dateText = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    h.acNo = text(1);
    h.acName = text(2);
    h.discRate = number(3);
    h.addCharge = number(4);
    h.returnAmt = number(5);
    m.loadReturnGrid();
    m.loadSaleGrid();
    h.cash = number(6);
    h.card = number(7);
    h.cheque = number(8);
    h.credit = number(9);
    h.received = number(10);
    h.mobile = text(11);
    h.voucher = number(12);
    h.loyaltyId = number(13);
    h.creditNote = text(14);
    h.drAmt = number(15);
    h.drMode = text(16);
    m.customer.name = text(17);
    m.customer.add1 = text(18);
    m.customer.add2 = text(19);
    m.customer.email = text(20);
    m.customer.mobile = h.mobile;
    AltLoadedBill out;
    out.input.salesman = text(21);
    out.input.cardNo = text(22);
    out.input.cardExpiry = text(23);
    out.input.voucherKind = VoucherKindOfLetter(text(24));
    out.input.singleCoupon = text(25).compare(QLatin1String("Single"), Qt::CaseInsensitive) == 0;
    out.input.techTrId = text(26);
    out.input.techDiscount = number(27);
    out.input.walletId = text(28);
    out.billAmt = NullVal(r[29]);
    return out;
}

// --- Delete -----------------------------------------------------------------------------

DeleteOutcome DeleteAlternateBill(AlternateBillModel& m, const SaveContext& ctx) {
    DeleteOutcome out;
    const AltHeader& h = m.header;
    const Db& db = m.db();
    const QString billNo = h.billNo.trimmed();
    const QString series = h.series.trimmed().toUpper();
    // A saved bill stays whichever way it reached the screen.
    if (m.settings.allowModify == 1 &&
        db.scalar(QStringLiteral("SELECT 1 FROM Sale WHERE Billno = ? AND SR = ? LIMIT 1"),
                  {billNo, series})
            .isValid()) {
        out.refusal = BillMessage{kModifyLocked, BillMessage::Critical};
        return out;
    }
    double billAmt = 0;
    Warnings warnings;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            uow.lock(QList<LockKey>{locks::documentSeries(QStringLiteral("Sale"), series)} +
                     LedgerPostingLocks(kSaleStatus));
            const QVariantList bill{billNo, series};
            const QVariant stored = db.scalar(
                QStringLiteral("SELECT Bamt FROM Sale WHERE Billno = ? AND SR = ?"), bill);
            if (!stored.isValid()) return;  // an unsaved number: nothing of another bill goes
            billAmt = NullVal(stored);
            Batches batches;
            savedBatches(db, billNo, series, batches);
            db.exec(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND SR = ? AND CounterNo = "
                                   "'B' AND (Rec_Type = 'S' OR Rec_Type = 'L')"),
                    bill);
            out.deleted = db.execCount(QStringLiteral("DELETE FROM Sale WHERE Billno = ? AND SR = ?"),
                                       bill) > 0;
            db.exec(QStringLiteral("DELETE FROM VOUCHERS WHERE BILLNO = ? AND (ComputerName IS "
                                   "NULL OR ComputerName = '')"),
                    {billNo});
            db.exec(QStringLiteral("DELETE FROM QPN WHERE BILLNO = ?"), {billNo});
            if (!ctx.params) throw AppError(QStringLiteral("The posting parameters are missing."));
            // Posting a bill without its Sale row removes its ledger rows.
            PostSaleLedger(db, uow, *ctx.params, billNo, warnings);
            UpdateDocumentStock(db, batches);
        });
    } catch (const AppError& e) {
        out.deleted = false;
        out.refusal = BillMessage{QStringLiteral("Error :") + e.text(), BillMessage::Critical};
        return out;
    }
    if (out.deleted && ctx.mainDb.valid()) try {
            ViewLogEntry e;
            e.billNo = billNo;
            e.billDate = h.dateText;
            e.billAmt = billAmt;
            e.action = QStringLiteral("Remove");
            e.type = QStringLiteral("Sale");
            e.acName = h.acName;
            e.remark = h.mobile;
            WriteViewLog(ctx.mainDb, e, ctx.now, ctx.userName);
        } catch (const AppError& e) {
            out.logError = e.text();
        }
    return out;
}
