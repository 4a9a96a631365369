// The save and delete of a bill of the alternate billing screen.
#include "billing/alternate_bill_save.h"

#include "billing/bill_customer.h"
#include "billing/bill_taxes.h"
#include "common/account_lookup.h"
#include "common/amount_words.h"
#include "common/card_number.h"
#include "common/dates.h"
#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "common/working_lines.h"
#include "db/app_context.h"
#include "db/series_locks.h"
#include "masters/master_checks.h"
#include "posting/document_gst.h"
#include "posting/ledger_posting.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "printing/report_staging.h"

namespace {

// The grids' cells and the totals as the model wrote them (no grouping).

AltMessage critical(const QString& text) { return AltMessage{text, AltMessage::Critical, false}; }

// Shown when an edit finds no Sale row under its number and series once the locks are asked for.
// The action returns at that point, before it has deleted or written a line, so the closing words
// of the text hold.
const QString kBillGone = QStringLiteral(
    "This bill was deleted on another workstation after it was loaded. Nothing was saved !!");
// Shared by the save and the delete: both show it when ClaimDocument throws
// DocumentChangedElsewhere because the bill's change counter is no longer the one read at loading.
const QString kAltBillChanged = QStringLiteral(
    "This bill was changed on another workstation after it was loaded. Nothing was saved !!");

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
// The condition that picks which voucher rows move to a new number; its one placeholder is bound
// to this computer's name in the save. Vouchers already saved have a NULL ComputerName, which
// never equals a bound value in SQL, so they keep their number.
const QString kOwnUnsavedVoucher = QStringLiteral("ComputerName = ?");

using Batches = QList<QPair<QString, QString>>;

// Removes the bill's own saved lines (counter "B"), nothing else of the
// number, and names their batches for the recompute.
void removeSavedLines(const Db& db, const QString& billNo, const QString& series, Batches& out) {
    // The SELECT and the DELETE share this tail, so the batches named are those of the very rows
    // that go. Change the condition here and both follow. The SELECT has to come first, as the
    // rows are gone afterwards. Two lines of one batch name it twice.
    const QString own = QStringLiteral(
        " FROM Sld WHERE Billno = ? AND SR = ? AND CounterNo = 'B' AND (Rec_Type = 'S' OR "
        "Rec_Type = 'L')");
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ICode, Bhno") + own, {billNo, series}))
        out.append({NullText(r[0]), NullText(r[1])});
    db.exec(QStringLiteral("DELETE") + own, {billNo, series});
}

// Takes every row with an item, even one with quantity 0 that lineToWrite skips. The result only
// feeds the stock recompute, where a batch too many changes no figure but a missing one would keep
// an old stock.
void gridBatches(const LinesGrid& g, Batches& out) {
    for (int r = 1; r <= g.lineCount(); ++r)
        if (!g.cell(r, ColICode).isEmpty())
            out.append({g.cell(r, ColICode), g.cell(r, ColBHNo)});
}

// A grid row is written when it has an item and a quantity other than 0.
bool lineToWrite(const LinesGrid& g, int row) {
    // The line writer, the batch check and the print staging all ask this, so they agree on which
    // rows make up the bill. The quantity is compared with 0 and not tested for being positive, so
    // a negative one passes.
    return !g.cell(row, ColICode).isEmpty() && LeadingNumber(g.cell(row, ColQty)) != 0;
}

// The item and batch of every line the save writes, of both grids.
Batches writtenBatches(const AlternateBillModel& m) {
    Batches out;
    for (const LinesGrid* g : {&m.sale, &m.ret})
        for (int r = 1; r <= g->lineCount(); ++r)
            if (lineToWrite(*g, r)) out.append({g->cell(r, ColICode), g->cell(r, ColBHNo)});
    return out;
}

// A text cut to the width of the column it is written to.
QString fitted(const QString& text, ColumnRef column) {
    // A width of 0 or less counts as unknown and leaves the text whole. With a width of 10, a text
    // of 14 characters loses its last 4, and one of 10 stays as it is.
    const int width = ColumnWidth({column});
    return width > 0 ? text.left(width) : text;
}

// Case and surrounding blanks do not matter. Any mode other than EDIT, an empty one included,
// makes the save treat the bill as new and take a number for it.
bool editing(const AlternateBillModel& m) {
    return m.header.entryMode.trimmed().toUpper() == QLatin1String("EDIT");
}

// --- Print staging ----------------------------------------------------------------------


// The print staging of a saved bill. Emptied on every save; with the STORED
// setting at 1 and the report format the print reads the bill from here
// without staging it again: one row per sale line, the bill's row and a
// closing row of this bill with the next page number. The company's texts
// are those of the company loaded.
void stageBill(const Db& staging, const AlternateBillModel& m,
               const AltSaveInput& in, const QString& billNo, const QString& userName,
               const QDateTime& now) {
    const AltHeader& h = m.header;
    StagedDocument doc;
    if (m.settings.stored == 1 &&
        m.settings.saleBillFormat.trimmed() == QLatin1String("RPTFormat")) {
        // Counts only the rows that are staged, so the numbers run without gaps: with rows 1 and 3
        // written and row 2 at quantity 0, the lines get 1 and 2 and the closing row gets 3. The
        // Srno of the stored lines differs here, as it keeps the grid's row.
        int page = 0;
        for (int r = 1; r <= m.sale.lineCount(); ++r) {
            if (!lineToWrite(m.sale, r)) continue;
            auto cell = [&](int col) { return m.sale.cell(r, col); };
            const QString n = QString::number(++page);
            doc.lines << StagedRow()
                             .set("Billno", billNo)
                             .set("Vdate", h.dateText)
                             .set("Iname", cell(ColIName))
                             .set("Icode", cell(ColICode))
                             .set("Rate", Money(LeadingNumber(cell(ColRate))))
                             .set("Qnty", PlainNumber(LeadingNumber(cell(ColQty))))
                             .set("Total", Money(LeadingNumber(cell(ColTotal))))
                             .set("Disc", PlainNumber(LeadingNumber(cell(ColDisc))))
                             .set("Tax", cell(ColTax))
                             .set("BHNO", cell(ColBHNo))
                             .set("Colour", cell(ColColour))
                             .set("SSize", cell(ColSize))
                             .set("srno", n)
                             .set("MRP", PlainNumber(LeadingNumber(cell(ColMRP))))
                             .set("PAGENO", n)
                             .set("REC_TYPE", QStringLiteral("S"))
                             .set("Lotno", cell(ColLotNo))
                             .set("CHNO", QStringLiteral("PCS"));
        }
        const double bamt = LeadingNumber(h.billAmt);
        doc.headers << StagedRow()
                           .set("Company", gCompanyName)
                           .set("Add1", gCompanyAdd1)
                           .set("Add2", gCompanyAdd2)
                           .set("City", QString())
                           .set("Phone1", gCompanyPhones)
                           .set("Phone2", gCompanyPhones)
                           .set("Fax", QString())
                           .set("VatNo", gCompanyVatNo)
                           .set("CstNo", gCompanyCstNo)
                           .set("TinNo", gCompanyTinNo)
                           .set("Billno", billNo)
                           .set("VDate", h.dateText)
                           .set("AcName", h.acName)
                           .set("SAmt", Money(LeadingNumber(h.subTotal)))
                           .set("Discount", Money(LeadingNumber(h.discAmt)))
                           .set("TaxAmt", Money(LeadingNumber(h.taxAmt)))
                           .set("Bamt", Money(bamt))
                           .set("InWord", AmountInWordsToPaisa(bamt))
                           .set("SAdd1", m.customer.add1)
                           .set("SAdd2", m.customer.add2)
                           .set("SPhone", h.mobile.trimmed())
                           .set("DrCr", QStringLiteral("0"))
                           .set("InvTime", ViewLogEditDate(now))
                           .set("InvUser", userName)
                           .set("Mobile", h.mobile.trimmed())
                           .set("CustName", m.customer.name)
                           .set("CustAdd1", m.customer.add1)
                           .set("CustAdd2", m.customer.add2)
                           .set("MCompany", QStringLiteral("For  ") + gCompanyName)
                           .set("Roundoff", RoundOffText(m.billRoundOff))
                           .set("QPara1", in.salesman)
                           .set("Other", Money(h.addCharge))
                           .set("RecAmt", FigureText(h.received));
        // The closing row, as the sale bill's own staging ends.
        doc.lines << StagingClosingRow(billNo, now.date()).set("PAGENO", QString::number(page + 1));
    }
    // Outside the condition on purpose: when the settings do not ask for staging, the document
    // written is an empty one, and that is what clears the rows of the bill before.
    WriteStagedDocument(staging, doc);
}

}  // namespace

// --- Lines ------------------------------------------------------------------------------

void WRITESLD(const Db& db, const SldLine& l) {
    // Prepared once per connection, not once per line.
    db.execCount(QStringLiteral(
                "INSERT INTO Sld (Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, Free, "
                "Rate, Disc, Total, Tax, Rec_type, Srno, Extra1, STKIn, STKOut, Sr, CounterNo, "
                "NetSRate, NetPRate, NetSAmt, NetPAmt, IRate, ITotal, LotNo, AcType, Sman, IDISC, "
                "MRP, SSize, Colour, Mfg, Exp, ComputerName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.billNo,   l.vdate,    l.acNo,     l.acName,  l.icode,   l.iname,  l.bhno,
             l.qnty,     l.free,     l.rate,     l.disc,    l.total,   l.tax,    l.recType,
             l.srno,     l.extra1,   l.stkIn,    l.stkOut,  l.sr,      l.counterNo,
             l.netSRate, l.netPRate, l.netSAmt,  l.netPAmt, l.iRate,   l.iTotal, l.lotNo,
             l.acType,   l.sman,     l.idisc,    l.mrp,     l.size,    l.colour, l.mfg,
             l.exp,      l.computer});
}

// Only inserts, so on an edit the bill's stored lines must be removed first or they would stand
// beside the new ones. The number passed in must be the final one, not the one shown on the
// screen, because the tax and ledger steps look the lines up by it.
void WriteSaleLines(const Db& db, const AlternateBillModel& m, const QString& billNo,
                    const QString& salesman) {
    const AltHeader& h = m.header;
    const QVariant vdate = SqlDateParam(DateFromText(h.dateText));
    // The same trimmed, upper-case form the save uses as its key. The lines must carry it exactly,
    // since the tax step, the removal and the header all go by this series.
    const QString series = h.series.trimmed().toUpper();
    auto write = [&](const LinesGrid& g, const QString& recType) {
        for (int r = 1; r <= g.lineCount(); ++r) {
            if (!lineToWrite(g, r)) continue;
            auto c = [&](int col) { return g.cell(r, col); };
            SldLine l;
            l.billNo = billNo;
            l.vdate = vdate;
            l.acNo = h.acNo.trimmed();
            l.acName = h.acName;
            l.icode = c(ColICode);
            l.iname = c(ColIName);
            l.bhno = c(ColBHNo);
            l.qnty = LeadingNumber(c(ColQty));
            l.free = LeadingNumber(c(ColFree));
            l.rate = LeadingNumber(c(ColRate));
            l.disc = LeadingNumber(c(ColDisc));
            l.total = LeadingNumber(c(ColTotal));
            l.tax = c(ColTax);
            l.recType = recType;
            // The grid's own row number, so a skipped row leaves a gap: rows 1 and 3 are stored as
            // 1 and 3. Both grids start from 1, which means a sale line and a return line can
            // share a number and only Rec_type tells them apart.
            l.srno = r;
            l.extra1 = PlainNumber(LeadingNumber(c(ColExtra)));
            // The record type decides the direction and the free pieces move with the paid ones: a
            // line of 10 with 2 free moves 12. Qnty and Free are still stored apart, as 10 and 2.
            const LineStockColumns stock = StockColumnsOf(recType, l.qnty + l.free);
            l.stkIn = stock.in;
            l.stkOut = stock.out;
            l.sr = series;
            // The mark of a saved line. removeSavedLines deletes by it, writeLineTaxes finds its
            // lines by it, and loading sets the header's counter to it before reading the grids. A
            // line written under another counter would be missed by all three.
            l.counterNo = QStringLiteral("B");
            l.netSRate = LeadingNumber(c(ColNetSRate));
            l.netPRate = LeadingNumber(c(ColNetPRate));
            l.netSAmt = LeadingNumber(c(ColNetSAmt));
            l.netPAmt = LeadingNumber(c(ColNetPAmt));
            l.iRate = LeadingNumber(c(ColIRate));
            l.iTotal = LeadingNumber(c(ColITotal));
            l.lotNo = c(ColLotNo);
            l.sman = salesman;
            l.idisc = LeadingNumber(c(ColIDisc));
            l.mrp = LeadingNumber(c(ColMRP));
            l.size = c(ColSize);
            l.colour = c(ColColour);
            l.mfg = c(ColMfg);
            l.exp = c(ColExp);
            l.computer = m.computer();
            WRITESLD(db, l);
        }
    };
    write(m.ret, QStringLiteral("L"));
    write(m.sale, QStringLiteral("S"));
}

// --- Header -----------------------------------------------------------------------------

void WRITESALE_IU(const Db& db, const SaleHeaderRow& row, const QString& stype) {
    // Names and values are built from the same list of pairs, so they cannot fall out of step. The
    // names go straight into the SQL text and must therefore be column names fixed in the code;
    // the values are bound.
    QStringList names;
    QVariantList values;
    for (const auto& [name, value] : row.columns) {
        names << name;
        values << value;
    }
    if (stype == QLatin1String("U")) {
        QStringList set;
        for (const QString& n : names) set << n + QStringLiteral(" = ?");
        // The placeholders are filled in order: first the new values in the order of the SET list,
        // then the number and the series for the WHERE.
        db.exec(QStringLiteral("UPDATE Sale SET ") + set.join(QStringLiteral(", ")) +
                    QStringLiteral(" WHERE Billno = ? AND SR = ?"),
                values + QVariantList{row.billNo, row.series});
        // An update ends here without touching InvTime or TECHREMARK, so a re-saved bill keeps the
        // invoice time and the coupon remark of its first save. Any stype other than "U" goes on
        // to the insert.
        return;
    }
    QStringList marks;
    // The 4 stands for the columns named ahead of the list: number, series, invoice time and
    // remark. With 3 pairs in the list, 7 marks are needed. Adding a fixed column means changing
    // the 4, the column text and the value list together.
    for (qsizetype i = 0; i < values.size() + 4; ++i) marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, Sr, InvTime, TECHREMARK, ") +
                names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
            QVariantList{row.billNo, row.series, row.invTime, row.techRemark} + values);
}

// --- Save -------------------------------------------------------------------------------

AltSaveOutcome SaveAlternateBill(AlternateBillModel& m, const AltSaveInput& in,
                                 const SaveContext& ctx) {
    // Runs in three stages. The checks come first and write no part of the bill; then the coupon
    // service is asked, for a new wallet bill only; then one action writes lines, taxes, header,
    // ledger and stock. The model's entry mode, voucher and account name change only after that
    // action has succeeded, so a refused bill can be corrected and saved again.
    AltSaveOutcome out;
    AltHeader& h = m.header;
    const Db& db = m.db();
    const QString series = h.series.trimmed().toUpper();
    const QString shown = h.billNo.trimmed();
    const bool edit = editing(m);
    // Returns the outcome by value, together with whatever was set on it before the call. Extra
    // fields such as figureBox, totalsChanged or couponCancelled must therefore be filled before
    // refuse is called.
    auto refuse = [&](AltMessage msg, AltSaveFocus focus) {
        out.refusal = msg;
        out.focus = focus;
        return out;
    };

    const QDate date = DateFromText(h.dateText);
    if (!date.isValid()) return refuse(critical(QStringLiteral("Invalid Date !!")), AltSaveFocus::None);
    // Only stops a change to a stored bill; new bills are still saved under this setting. The
    // delete goes by the stored row instead of the entry mode.
    if (edit && m.settings.allowModify == 1)
        return refuse(critical(kSaleBillLocked), AltSaveFocus::None);
    if (auto f = m.billFigureRefusal()) {
        out.figureBox = f->box;
        return refuse(f->message, AltSaveFocus::Figure);
    }
    // The tax follows the party's place of supply, whenever the party was
    // chosen; a bill whose amount that moves is not saved on the amount shown.
    const QString shownAmount = Money(LeadingNumber(h.billAmt));
    // The call may rewrite h.billAmt, which is why the shown amount is taken beforehand. The
    // tenders are kept as keyed. Both amounts are compared as Money text, so a tax that merely
    // moves between CGST with SGST and IGST, leaving the amount alone, does not stop the save.
    if (m.followPartyState(true) && Money(LeadingNumber(h.billAmt)) != shownAmount) {
        out.totalsChanged = true;
        return refuse(critical(TenderRefusalText(LeadingNumber(h.billAmt))), AltSaveFocus::Cash);
    }

    // Voucher cap: a voucher above the bill pays the bill.
    const double bamt = LeadingNumber(h.billAmt);
    // Worked on copies: for a bill of 450 and a voucher of 500, both figures become 450 and the
    // tender check below counts 450. With a voucher of 450 or less neither changes. The header's
    // voucher takes the capped figure only after the save, so a refusal leaves the box as keyed.
    double voucher = h.voucher, techDiscount = in.techDiscount;
    if (bamt < voucher) voucher = techDiscount = bamt;
    // Tender, in paise.
    if (!TenderMatches(bamt, {h.cash, h.credit, h.cheque, h.card, voucher}))
        return refuse(critical(TenderRefusalText(bamt)), AltSaveFocus::Cash);
    // Account.
    const QString acno = h.acNo.trimmed();
    // The name comes from the account itself and not from the box. It goes to the Sale row and the
    // view log, and back into the header once the bill is saved. Without an account row the scalar
    // is invalid and the bill is refused.
    const QVariant acName =
        db.scalar(QStringLiteral("SELECT AcName FROM Head WHERE Acno = ? LIMIT 1"), {acno});
    if (!acName.isValid())
        return refuse(critical(QStringLiteral("Invalid Customer !!")), AltSaveFocus::AcName);
    // Credit, worked out now against the month's bills but the one re-saved.
    if (const QString c = CreditRefusal(db, acno, date, m.settings.cLimit, bamt,
                                        edit ? shown : QString(), series);
        !c.isEmpty())
        return refuse(AltMessage{c, AltMessage::Information, false}, AltSaveFocus::Lines);
    // Points: the voucher is redeemed only with "My Quopns", never beyond the
    // balance without this bill.
    const int loyaltyId = int(LeadingNumber(h.loyaltyId));
    const double redeem = in.voucherKind == VoucherKind::MyQuopns ? voucher : 0;
    const QString mobile = h.mobile.trimmed();
    if (const QString w = WalletRefusal(db, mobile, redeem, loyaltyId, edit ? shown : QString(),
                                        series);
        !w.isEmpty())
        return refuse(critical(w), AltSaveFocus::None);
    // Worked out from the capped voucher, and only when the voucher kind redeems points; for other
    // kinds the redeemed figure passed in is 0. The result becomes POINTCR and POINTDR of the
    // header.
    const LoyaltyPoints points =
        ComputeLoyaltyPoints(db, loyaltyId, bamt, redeem, PointsColumn::Alternate);
    // Tested here, before the coupon service is asked, because the ledger posting inside the
    // action dereferences the pointer. It is thrown and not refused: nothing the user keys can put
    // it right.
    if (!ctx.params) throw AppError(QStringLiteral("The posting parameters are missing."));

    // The coupon service's texts: TECHREMARK is the redemption data less its
    // closing two characters, empty when it would not fit the column; the
    // others are cut to their columns, so a long reply never fails the save.
    QString remark = in.redemptionData;
    // The width is compared after the cut: for a column of 50, a text of 52 is stored as 50
    // characters, while one of 53 leaves 51 and is dropped whole. A blank text is not cut.
    if (!remark.trimmed().isEmpty()) remark.chop(2);
    if (const int w = ColumnWidth({{"Sale", "TECHREMARK"}}); w > 0 && remark.size() > w)
        remark.clear();
    // The cut form is for the TECHID column only. The coupon service is given the whole ID, and
    // the voucher row cuts it afresh to its own column.
    const QString techId = fitted(in.techTrId, {"Sale", "TECHID"});

    // Goods go out of, and come back into, batches the items have.
    try {
        // The same check runs again inside the action. This early pass finds an unknown batch
        // before any coupon is confirmed, so such a refusal needs no cancelling.
        RequireStoredBatches(db, writtenBatches(m));
    } catch (const UnknownBatch& e) {
        return refuse(critical(e.text()), AltSaveFocus::Lines);
    }

    // A new wallet bill is confirmed to the coupon service only once every
    // check has passed; a refusal there writes nothing.
    const bool walletBill = in.wallet && !edit && in.voucherKind == VoucherKind::Quopn;
    // Edits are left out, so re-saving a loaded wallet bill neither confirms its coupons a second
    // time nor cancels them when the save fails.
    if (walletBill) {
        if (!in.coupons) throw AppError(QStringLiteral("The coupon service is missing."));
        // This step lies outside the database, so no rollback undoes it. From here on, a failure
        // that is known to have stopped the save has to send "cancel", which the AppError handler
        // below does.
        const CouponStatusResult r =
            in.coupons->PostStatus(in.walletId, in.techTrId, QStringLiteral("success"));
        if (!r.confirmed) return refuse(AltMessage{r.text, AltMessage::Critical, true}, AltSaveFocus::None);
    }

    Warnings warnings;
    double oldAmount = 0;
    bool gone = false, changed = false;
    QString billNo;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            // Set again at the start, so that if the action is run more than once, an answer from
            // an earlier run does not decide the outcome.
            gone = changed = false;
            uow.lock(QList<LockKey>{locks::documentSeries(QStringLiteral("Sale"), series)} +
                     LedgerPostingLocks(kSaleStatus));
            Batches batches;
            const QVariantList bill{shown, series};
            if (edit) {
                billNo = shown;
                const QList<QVariantList> stored = db.rows(
                    QStringLiteral("SELECT Bamt FROM Sale WHERE Billno = ? AND SR = ?"), bill);
                if (stored.isEmpty()) {
                    gone = true;
                    return;
                }
                // Kept for the day total, which for an edit moves only by the difference between
                // the new and the old amount.
                oldAmount = NullVal(stored[0][0]);
                // Its own saved lines are replaced.
                removeSavedLines(db, billNo, series, batches);
            } else {
                // The number taken may differ from the one shown, for example when another
                // workstation has saved under it. Every later step has to use billNo; shown serves
                // only to report the renumbering.
                billNo = TakeDocumentNumber(db, uow, altNumbering(series), shown,
                                            kOwnUnsavedVoucher, {m.computer()});
            }
            // Saved again elsewhere since it was loaded: not overwritten.
            ClaimDocument(db, guarded::saleBill(), series, billNo,
                          edit ? m.loadedChangeNo : std::nullopt, ctx.saveToken);
            // Added to the batches of the removed lines, not in place of them. If an edit moves a
            // line from batch A to batch B, A must be worked out again because its goods came
            // back, and B because its goods went out.
            gridBatches(m.sale, batches);
            gridBatches(m.ret, batches);
            // Again under the save: a batch deleted since is not written.
            RequireStoredBatches(db, writtenBatches(m));

            if (walletBill) {
                WriteVoucher(db, uow, QStringLiteral("Quopn"), QStringLiteral("Quopn"), h.dateText,
                             fitted(in.techTrId, {"VOUCHERS", "VOUCHERNO"}), billNo,
                             PlainNumber(voucher), billNo.right(8), m.computer());
                // Clears the number before the inserts, so it holds this bill's coupons and no
                // others. Coupons with an amount of 0 or less are not stored.
                db.exec(QStringLiteral("DELETE FROM QPN WHERE BILLNO = ?"), {billNo});
                for (const Coupon& c : m.coupons)
                    if (c.amount > 0)
                        db.exec(QStringLiteral("INSERT INTO QPN (BILLNO, ENCODE, DAMT) VALUES (?, "
                                               "?, ?)"),
                                {billNo, fitted(c.name, {"QPN", "ENCODE"}), c.amount});
            }

            // The order from here to the header is fixed: the lines must exist before
            // writeLineTaxes can put the GST figures on them, the document's GST is then settled
            // from those lines, and the header takes its tax amounts from that result and not from
            // the total boxes.
            WriteSaleLines(db, m, billNo, in.salesman);
            MarkSaleBillReturnLinesSaved(db, series, billNo);
            m.writeLineTaxes(billNo);
            // The bill's GST is its lines', each its rate on its taxable
            // value to the paisa.
            const DocumentGst gst = SettleDocumentGst(db, kSavedSaleLines, {billNo, series},
                                                      LineGstRule::RateOfTaxable);

            SaleHeaderRow row;
            row.billNo = billNo;
            row.series = series;
            row.invTime = InvoiceTimeText(ctx.now);
            row.techRemark = remark;
            // The order of the pairs does not matter, as each carries its own column name, and a
            // further column needs only one more pair. BalAmt is the bill less what was received,
            // so a bill of 450 with 500 received stores -50.
            row.columns = {{QStringLiteral("Vdate"), SqlDateParam(date)},
                           {QStringLiteral("Acno"), acno},
                           {QStringLiteral("Acname"), acName.toString()},
                           {QStringLiteral("Samt"), LeadingNumber(h.subTotal)},
                           {QStringLiteral("Discount"), LeadingNumber(h.discAmt)},
                           {QStringLiteral("TaxAmt"), gst.tax()},
                           {QStringLiteral("Bamt"), bamt},
                           {QStringLiteral("InvUser"), ctx.userName},
                           {QStringLiteral("RecAmt"), h.received},
                           {QStringLiteral("BalAmt"), bamt - h.received},
                           {QStringLiteral("DiscRate"), h.discRate},
                           {QStringLiteral("Pamt_Type"),
                            TenderPaymentKind(h.cash, h.card, h.cheque, h.credit)},
                           {QStringLiteral("CardNo"), MaskedCardNumber(in.cardNo)},
                           {QStringLiteral("CardExpiry"), in.cardExpiry},
                           {QStringLiteral("CounterNo"), QStringLiteral("B")},
                           {QStringLiteral("Mobile"), mobile},
                           {QStringLiteral("CustName"), m.customer.name},
                           {QStringLiteral("Add1"), m.customer.add1},
                           {QStringLiteral("Add2"), m.customer.add2},
                           {QStringLiteral("Roundoff"), RoundOffText(m.billRoundOff)},
                           {QStringLiteral("SMAN"), in.salesman},
                           {QStringLiteral("IDiscamt"), LeadingNumber(h.incDiscount)},
                           {QStringLiteral("AddAmt"), h.addCharge},
                           {QStringLiteral("Email"), m.customer.email},
                           {QStringLiteral("CASHAMT"), h.cash},
                           {QStringLiteral("CARDAMT"), h.card},
                           {QStringLiteral("CHQAMT"), h.cheque},
                           {QStringLiteral("CREDTAMT"), h.credit},
                           {QStringLiteral("TECHDISC"), techDiscount},
                           {QStringLiteral("TECHID"), techId},
                           {QStringLiteral("WID"), in.walletId},
                           {QStringLiteral("VDISC"), voucher},
                           {QStringLiteral("QTYPE"),
                            in.singleCoupon ? QStringLiteral("Single") : QStringLiteral("Quopn")},
                           {QStringLiteral("DRCR"), h.returnAmt},
                           {QStringLiteral("LoyaltyID"), loyaltyId},
                           {QStringLiteral("POINTCR"), points.earned},
                           {QStringLiteral("POINTDR"), points.redeemed},
                           {QStringLiteral("VOUCHERTYPE"), VoucherKindLetter(in.voucherKind)},
                           {QStringLiteral("DRCRNO"), h.creditNote.trimmed()},
                           {QStringLiteral("CASHACNO"), GetAcNo(db, in.cashAcName)},
                           {QStringLiteral("CARDACNO"), GetAcNo(db, in.cardAcName)},
                           {QStringLiteral("CHQACNO"), GetAcNo(db, in.chequeAcName)},
                           {QStringLiteral("CREDITACNO"), GetAcNo(db, acName.toString())},
                           {QStringLiteral("DrAmt"), h.drAmt},
                           {QStringLiteral("DRTYPE"), h.drMode},
                           {QStringLiteral("SGSTAMT"), gst.sgst},
                           {QStringLiteral("CGSTAMT"), gst.cgst},
                           {QStringLiteral("IGSTAMT"), gst.igst},
                           {QStringLiteral("CUSTTYPE"), h.customerType}};
            WRITESALE_IU(db, row, edit ? QStringLiteral("U") : QStringLiteral("I"));
            // This workstation's vouchers of the bill are saved with it.
            db.exec(QStringLiteral("UPDATE VOUCHERS SET ComputerName = NULL WHERE BILLNO = ? AND "
                                   "ComputerName = ?"),
                    {billNo, m.computer()});
            // Comes after the header because the posting goes by the stored Sale row: a bill
            // without one has its ledger rows removed, as the delete relies on.
            PostSaleLedger(db, uow, *ctx.params, billNo, warnings);
            // Comes after the old lines are removed and the new ones inserted, so the stock is
            // worked out from the lines as they now stand.
            UpdateDocumentStock(db, batches);
            if (ctx.mainDb.valid()) {
                ViewLogEntry e;
                e.billNo = billNo;
                e.billDate = h.dateText;
                e.billAmt = bamt;
                e.action = edit ? QStringLiteral("Modify") : QStringLiteral("Create");
                e.type = QStringLiteral("Sale");
                e.acName = acName.toString();
                e.remark = mobile;
                e.fullForm = !edit;
                // Queued through the company database as part of the action, so an entry is queued
                // only along with its bill. It is passed on to the main database after the action
                // has ended.
                QueueViewLog(db, e, ctx.now, ctx.userName);
            }
        });
    } catch (const DocumentChangedElsewhere&) {
        changed = true;
    } catch (const AppError& e) {
        // A lost connection may have lost only the commit's reply: the
        // screen finds out by the save's token (nor are coupons cancelled).
        if (e.text().startsWith(kServerUnreachableText)) throw;
        // A batch deleted between the early check and this one arrives here. Its text is shown as
        // it stands and the cursor goes to the lines; other errors get the "Error :" prefix and no
        // place to go.
        const bool batchRefused = dynamic_cast<const UnknownBatch*>(&e) != nullptr;
        QString text = batchRefused ? e.text() : QStringLiteral("Error :") + e.text();
        if (walletBill) {
            // The coupons were confirmed: they go back to the customer.
            try {
                in.coupons->PostStatus(in.walletId, in.techTrId, QStringLiteral("cancel"));
                out.couponCancelled = true;
                text += QStringLiteral("\rThe coupons were cancelled.");
            } catch (const AppError& c) {
                // A failed cancel is added to the message and not thrown, so the user still learns
                // why the save itself failed, and that the coupons remain to be dealt with.
                text += QStringLiteral("\rThe coupons could not be cancelled: ") + c.text();
            }
        }
        return refuse(critical(text), batchRefused ? AltSaveFocus::Lines : AltSaveFocus::None);
    }
    if (gone || changed) {  // edits only: no wallet
        out.changedElsewhere = true;
        return refuse(critical(gone ? kBillGone : kAltBillChanged), AltSaveFocus::None);
    }
    m.loadedChangeNo.reset();

    out.saved = true;
    out.savedNo = billNo;
    out.renumbered = billNo.compare(shown, Qt::CaseInsensitive) != 0;
    out.action = edit ? QStringLiteral("Modify") : QStringLiteral("Create");
    // What the bill adds to the day's total. A new bill of 450 adds 450; changing it to 500 adds
    // 50, and changing it to 400 adds -50.
    out.dayTotalAdd = edit ? bamt - oldAmount : bamt;
    out.warnings = warnings.texts();
    // Set before the staging, which prints the party's name from the header.
    h.voucher = voucher;
    h.acName = acName.toString();

    if (ctx.mainDb.valid()) ForwardViewLog(db, ctx.mainDb);
    // The staging is another file: a failure there leaves the bill saved and
    // the staging empty.
    if (in.staging.valid()) try {
            stageBill(in.staging, m, in, billNo, ctx.userName, ctx.now);
        } catch (const AppError& e) {
            out.warnings << QStringLiteral("The bill is saved, but it could not be staged for "
                                           "printing: ") +
                                e.text();
        }
    // Together with the cleared change counter this makes the model a new bill again. The edit
    // flag was taken at the start, so the outcome above still describes the save that was done.
    h.entryMode = QStringLiteral("NEW");
    return out;
}

// --- Load -------------------------------------------------------------------------------

std::optional<AltLoadedBill> ReadAlternateBill(AlternateBillModel& m) {
    // Works from the number and series already in the header. What belongs to the model is filled
    // in place; the payment details that the model has no field for are returned in the form the
    // save takes them. An empty result means no such bill is stored.
    AltHeader& h = m.header;
    // The stamp before any row: a save committed between it and the rows is
    // then refused at this screen's save, never written over.
    const int stamp =
        ReadDocumentStamp(m.db(), guarded::saleBill(), h.series.trimmed(), h.billNo.trimmed());
    const QList<QVariantList> rows = m.db().rows(
        QStringLiteral("SELECT Vdate, Acno, Acname, DiscRate, AddAmt, DRCR, CASHAMT, CARDAMT, "
                       "CHQAMT, CREDTAMT, RecAmt, Mobile, VDISC, LoyaltyID, DRCRNO, DrAmt, "
                       "DRTYPE, CustName, Add1, Add2, Email, SMAN, CardNo, CardExpiry, "
                       "VOUCHERTYPE, QTYPE, TECHID, TECHDISC, WID, Bamt, TECHREMARK, "
                       "0 FROM Sale WHERE Billno = ? AND SR = ? ORDER BY id LIMIT 1"),
        {h.billNo.trimmed(), h.series.trimmed().toUpper()});
    if (rows.isEmpty()) {
        m.loadedChangeNo.reset();
        // Unsaved lines live only in the grids: nothing is pulled in.
        m.sale.reset();
        m.ret.reset();
        m.coupons.clear();
        return std::nullopt;
    }
    const QVariantList& r = rows[0];
    // Both helpers read by position in the SELECT, so a column put in the middle shifts every
    // index after it. A NULL number becomes an empty text and not "0", which leaves the loyalty ID
    // box empty.
    auto text = [&](int i) { return NullText(r[i]); };
    auto number = [&](int i) { return r[i].isNull() ? QString() : PlainNumber(NullVal(r[i])); };
    // Nothing of the bill shown before lingers where the stored one sets nothing.
    h.discRs = 0;
    h.refund.clear();
    m.customer = ShopCustomer{};
    // Must be set before the grids are loaded: they read the lines stored under the number, series
    // and counter in the header, and saved lines carry counter "B".
    h.counter = QStringLiteral("B");
    h.entryMode = QStringLiteral("EDIT");
    m.loadedChangeNo = stamp;
    const QDate d = r[0].toDate();
    h.dateText = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    h.acNo = text(1);
    h.acName = text(2);
    // Its tax split by its party's place of supply, as the save works it out.
    h.customerType = PartyCustomerType(m.db(), h.acNo);
    h.discRate = NullVal(r[3]);
    h.addCharge = NullVal(r[4]);
    h.returnAmt = NullVal(r[5]);
    m.loadReturnGrid();
    m.loadSaleGrid();
    // Fills the fields from consecutive columns starting at 6: cash 6, card 7, cheque 8, credit 9,
    // received 10. The arguments must keep the order of the SELECT.
    ReadFields(r, 6, h.cash, h.card, h.cheque, h.credit, h.received);
    h.mobile = text(11);
    h.voucher = NullVal(r[12]);
    h.loyaltyId = number(13);
    h.creditNote = text(14);
    h.drAmt = NullVal(r[15]);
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
    // Derived from the same column, so any stored type other than "Single", an empty one included,
    // loads as a wallet bill. As the bill is now an edit, this does not trigger the coupon
    // service.
    out.input.wallet = !out.input.singleCoupon;
    out.input.techTrId = text(26);
    out.input.techDiscount = NullVal(r[27]);
    out.input.walletId = text(28);
    out.billAmt = NullVal(r[29]);
    // The stored text has already lost its closing two characters. The save cuts it again, but an
    // update does not write TECHREMARK, so the stored remark stays whole.
    out.input.redemptionData = text(30);
    return out;
}

// --- Delete -----------------------------------------------------------------------------

DeleteOutcome DeleteAlternateBill(AlternateBillModel& m, const SaveContext& ctx) {
    // Removes lines, header, vouchers and coupons in one action, then has the ledger and stock
    // worked out again from what is left. A number with no Sale row ends the action early with no
    // refusal, and the outcome is not marked deleted.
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
        out.refusal = BillMessage{kSaleBillLocked, BillMessage::Critical};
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
            if (m.loadedChangeNo)
                ClaimDocument(db, guarded::saleBill(), series, billNo, m.loadedChangeNo,
                              ctx.saveToken, GuardedAction::Delete);
            // Read while the row still exists; the view log entry needs the amount after it is
            // gone.
            billAmt = NullVal(stored);
            Batches batches;
            removeSavedLines(db, billNo, series, batches);
            out.deleted = db.execCount(QStringLiteral("DELETE FROM Sale WHERE Billno = ? AND SR = ?"),
                                       bill) > 0;
            // Takes only saved vouchers, whose ComputerName was cleared by the save. Vouchers a
            // workstation still holds unsaved under the same number stay with it.
            db.exec(QStringLiteral("DELETE FROM VOUCHERS WHERE BILLNO = ? AND (ComputerName IS "
                                   "NULL OR ComputerName = '')"),
                    {billNo});
            db.exec(QStringLiteral("DELETE FROM QPN WHERE BILLNO = ?"), {billNo});
            if (!ctx.params) throw AppError(QStringLiteral("The posting parameters are missing."));
            // Posting a bill without its Sale row removes its ledger rows.
            PostSaleLedger(db, uow, *ctx.params, billNo, warnings);
            // The batches were collected as the lines were removed; with those lines gone, the
            // recompute gives their goods back to the stock.
            UpdateDocumentStock(db, batches);
            if (out.deleted && ctx.mainDb.valid()) {
                QueueViewLog(db,
                             ViewLogEntry{billNo, h.dateText, billAmt, QStringLiteral("Remove"),
                                          QStringLiteral("Sale"), h.acName, h.mobile},
                             ctx.now, ctx.userName);
            }
        });
    } catch (const DocumentChangedElsewhere&) {
        // The flag is set inside the action, so a later step that throws can leave it true. Both
        // handlers put it back, so a refused delete is not reported as done.
        out.deleted = false;
        out.changedElsewhere = true;
        out.refusal = BillMessage{kAltBillChanged, BillMessage::Critical};
        return out;
    } catch (const AppError& e) {
        // A lost connection is the delete token's to settle.
        if (const auto* lost = dynamic_cast<const DbError*>(&e); lost && lost->serverUnreachable())
            throw;
        out.deleted = false;
        out.refusal = BillMessage{QStringLiteral("Error :") + e.text(), BillMessage::Critical};
        return out;
    }
    if (ctx.mainDb.valid()) ForwardViewLog(db, ctx.mainDb);
    return out;
}
