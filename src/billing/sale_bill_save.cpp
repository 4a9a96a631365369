// The save, recall and delete of a bill of the standard billing screen.
#include <QSet>

#include "billing/bill_customer.h"
#include "billing/bill_taxes.h"
#include "billing/sale_bill.h"
#include "billing/vendor_purchase.h"
#include "common/card_number.h"
#include "common/dates.h"
#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/working_lines.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "db/dialect.h"
#include "db/series_locks.h"
#include "masters/customers.h"
#include "posting/document_gst.h"
#include "posting/ledger_posting.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"

namespace {

// The totals as the model formatted them for show ("#0.00", no grouping) and
// the loyalty programme's number.

// The line columns a bill's lines keep between tempSld and Sld, in order.
const QString kLineColumns = QStringLiteral(
    "SR, Billno, Vdate, Acno, Acname, SMan, ICode, Iname, Bhno, Colour, SSize, Qnty, Free, Rate, "
    "Total, Disc, LotDisc, Tax, Rec_Type, Srno, Extra1, Extra2, SldType, STKIN, STKOUT, COUNTERNO, "
    "NetSRate, NetSAmt, NetPRate, NetPAmt, IRATE, TaxValue, TaxAmt, ITotal, LotNo, ACTYPE, MRP, "
    "IDISC, REMARK, EXP, MFG, POID, PONO, ORDREFNO, ORDBY, SBILLNO, STYLE, COMPANY, FIT, UNIT, "
    "GODOWN, GODOWNID, SYNID, ICOMM, SCOMM, IGSTRATE, IGSTAMT, SGSTRATE, SGSTAMT, CGSTRATE, "
    "CGSTAMT");

const QString kBillChanged = QStringLiteral(
    "This bill was changed or deleted on another workstation after it was loaded. Nothing was "
    "saved; load it again !!");

DocumentNumbering saleNumbering(const QString& series) {
    DocumentNumbering n;
    n.table = QStringLiteral("Sale");
    n.series = series.trimmed().toUpper();
    n.width = 9;
    n.lineTables = {QStringLiteral("tempSld"), QStringLiteral("Sld")};
    return n;
}

using Batches = QList<QPair<QString, QString>>;

void addBatches(Batches& out, const QList<QVariantList>& rows) {
    for (const QVariantList& r : rows) out.append({NullText(r[0]), NullText(r[1])});
}

// Every batch and item named, once each.
void recomputeStock(const Db& db, const Batches& batches) { UpdateDocumentStock(db, batches); }

}  // namespace

QString ChangedElsewhereQuestion(const QString& billNo) {
    return ChangedElsewhereText(guarded::saleBill(), billNo);
}

QString BillDeletedElsewhereText(const QString& billNo) {
    return DeletedElsewhereText(guarded::saleBill(), billNo);
}

// --- Save -----------------------------------------------------------------------------

bool SaleBillModel::recalled() const {
    return savedBill() && loadedChangeNo.has_value() &&
           loadedBillNo.compare(header.series.trimmed() + QChar(1) + header.billNo.trimmed(),
                                Qt::CaseInsensitive) == 0;
}

SaveOutcome SaleBillModel::save(const SaveContext& ctx) {
    SaveOutcome out;
    BillHeader& h = header;
    const QString series = h.series.trimmed().toUpper();
    const QString shown = h.billNo.trimmed();
    const bool recalled = this->recalled();
    auto refuse = [&](const QString& text, BillMessage::Icon icon, SaveFocus focus) {
        out.refusal = BillMessage{text, icon};
        out.focus = focus;
        return out;
    };

    const QDate date = DateFromText(h.dateText);
    if (!date.isValid())
        return refuse(QStringLiteral("Invalid Date !!"), BillMessage::Plain, SaveFocus::Date);
    if (const QString card = CardNumberRefusal(h.cardNo, QStringLiteral("Card No."));
        !card.isEmpty())
        return refuse(card, BillMessage::Critical, SaveFocus::CardNo);
    if (auto f = billFigureRefusal()) {
        out.figureBox = f->box;
        return refuse(f->message.text, f->message.icon, SaveFocus::Figure);
    }

    // The totals from the lines as they now stand; a bill whose shown amount
    // no longer matches them is not saved.
    const QString shownAmount = Money(LeadingNumber(h.billAmt));
    const BillTotals t = calcBillTaxes(false);
    h.subTotal = t.anyLine ? Money(t.subTotal) : QString();
    h.discAmt = Money(t.discAmt);
    h.sgst = Money(t.sgst);
    h.cgst = Money(t.cgst);
    h.igst = Money(t.igst);
    h.cess = Money(t.cess);
    h.incDiscount = Money(t.included);
    h.taxAmt = Money(t.sgst + t.cgst + t.igst);
    h.billAmt = Money(t.billAmt);
    if (h.billAmt != shownAmount) {
        out.totalsChanged = true;
        if (h.billMode.toUpper() == QLatin1String("NEW")) {
            const double due = RoundHalfAway(t.due, 2);
            switch (tenderBox()) {
                case TenderBox::Card:
                    h.card = due;
                    h.cash = h.credit = 0;
                    break;
                case TenderBox::Credit:
                    h.credit = due;
                    h.cash = 0;
                    break;
                case TenderBox::Cash:
                    h.cash = due;
                    h.credit = 0;
                    break;
            }
        }
        return refuse(TenderRefusalText(t.billAmt - h.advance), BillMessage::Critical,
                      SaveFocus::Cash);
    }
    const double bamt = LeadingNumber(h.billAmt), advance = h.advance;

    // 1. Tender.
    if (!TenderMatches(bamt, advance, h.cash, h.credit, h.card, h.wallet))
        return refuse(TenderRefusalText(bamt - advance), BillMessage::Critical, SaveFocus::Cash);
    // 2. Account.
    const QString acno = h.acNo.trimmed();
    if (!db_.scalar(QStringLiteral("SELECT 1 FROM Head WHERE Acno = ? LIMIT 1"), {acno}).isValid())
        return refuse(QStringLiteral("Invalid Customer !!"), BillMessage::Critical,
                      SaveFocus::AcName);
    // 3. Credit limit, against the month's bills without this one.
    if (const QString c = CreditRefusal(db_, acno, date, settings.cLimit, bamt,
                                        recalled ? shown : QString(), series);
        !c.isEmpty())
        return refuse(c, BillMessage::Information, SaveFocus::Lines);
    // 4. Lines.
    if (!t.anyLine)
        return refuse(QStringLiteral("No Records For Save !! "), BillMessage::Information,
                      SaveFocus::None);
    // 5. Mobile, read the one way every screen reads it.
    QString mobile = h.mobile.trimmed();
    if (!mobile.isEmpty()) {
        const auto key = CustomerMobileKey(mobile);
        if (mobile.size() < 10 || !key)
            return refuse(kCustInvalidMobile, BillMessage::Critical, SaveFocus::Mobile);
        mobile = *key;
    }
    // 6. Wallet against the points.
    const int loyaltyId = int(LeadingNumber(h.loyaltyId));
    if (const QString w =
            WalletRefusal(db_, mobile, h.wallet, loyaltyId, recalled ? shown : QString(), series);
        !w.isEmpty())
        return refuse(w, BillMessage::Critical, SaveFocus::Wallet);
    // A saved bill is changed only where the installation allows it.
    if (recalled && settings.allowModify == 1)
        return refuse(kSaleBillLocked, BillMessage::Critical, SaveFocus::None);

    const QString counter = h.counter.trimmed();
    const QVariant vdate = SqlDateParam(date);
    const LoyaltyPoints points = ComputeLoyaltyPoints(db_, loyaltyId, bamt, h.wallet);
    Warnings warnings;
    QString nextNo;
    double oldAmount = 0;
    bool changedElsewhere = false;
    const bool vendorPurchase = settings.autoPurchase == 1 && !h.vendor.trimmed().isEmpty();
    VendorPurchaseResult purchase;

    try {
    RunAction(db_, [&](UnitOfWork& uow) {
        QList<LockKey> keys{locks::documentSeries(QStringLiteral("Sale"), series)};
        if (vendorPurchase)
            keys << locks::documentSeries(VendorPurchaseTable(), VendorPurchaseSeries());
        if (!mobile.isEmpty()) keys << CustomerMobileLock(mobile);
        if (vendorPurchase) keys << locks::lotNumber() << LedgerPostingLocks(kPurchaseStatus);
        keys << LedgerPostingLocks(kSaleStatus);
        uow.lock(keys);
        purchase = VendorPurchaseResult{};

        // The bill number: a recalled bill keeps its own, a new one takes it now.
        QString billNo = shown;
        const QString lineKey =
            QStringLiteral("Sr = ? AND COUNTERNO = ? AND ComputerName = ?");
        const QVariantList lineParams{series, counter, computer_};
        // The working lines stay under the shown number until they are
        // written under the bill's below, but for a vendor's purchase, which
        // reads them under the bill's.
        QString lineNo = shown;
        // Bills parked on the other counters under the shown number move on
        // to the next number, with their copies, once this one is saved.
        const QString parked = QStringLiteral(
            "Sr = ? AND ComputerName = ? AND COUNTERNO IN ('1', '2', '3', '4', '5')");
        const QString parkedSql =
            QStringLiteral("SELECT 1 FROM tempSld WHERE BillNo = ? AND ") + parked;
        // Where the number is taken with them in mind: the number after this
        // bill and whether such bills are parked (this counter's lines leave
        // with the bill).
        std::optional<std::pair<QString, bool>> following;
        if (!recalled && vendorPurchase) {
            lineNo = billNo = TakeDocumentNumber(db_, uow, saleNumbering(series), shown, lineKey,
                                                 lineParams);
        } else if (!recalled) {
            const TakenDocumentNumber t =
                TakeDocumentNumberAnd(db_, uow, saleNumbering(series), shown,
                                      parkedSql + QStringLiteral(" AND COUNTERNO <> ?"),
                                      {shown, series, computer_, counter});
            billNo = t.number;
            following = {t.following, t.also};
        }
        // A recalled bill changed or deleted elsewhere since it was loaded
        // is refused here, nothing written.
        ClaimDocument(db_, guarded::saleBill(), series, billNo,
                      recalled ? loadedChangeNo : std::nullopt, ctx.saveToken);
        const QVariantList bill{billNo, series};

        // The batches the bill named before and after: stock is recomputed for all.
        Batches batches;
        if (recalled)
            addBatches(batches, db_.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE Billno "
                                                        "= ? AND SR = ? AND (Rec_Type = 'S' OR "
                                                        "Rec_Type = 'L')"),
                                         bill));
        // The working lines' batches come back from their move to Sld below.
        if (recalled)
            oldAmount = NullVal(db_.scalar(
                QStringLiteral("SELECT Bamt FROM Sale WHERE Billno = ? AND SR = ?"), bill));

        // Customer.
        if (!mobile.isEmpty()) {
            using C = CustomerColumn;
            UpsertCustomerByMobile(db_, uow, mobile,
                                   {{C::Email, h.email},
                                    {C::Name, h.custName},
                                    {C::Add1, h.add1},
                                    {C::Add2, h.add2},
                                    {C::Add3, h.add3},
                                    {C::Area, h.area},
                                    {C::City, h.city}});
        }

        // The vendor's purchase of the same goods, from the working lines.
        if (vendorPurchase) {
            if (!ctx.params) throw AppError(QStringLiteral("The posting parameters are missing."));
            VendorPurchaseInput vp;
            vp.vendor = h.vendor;
            vp.saleBillNo = billNo;
            vp.series = series;
            vp.counter = counter;
            vp.computer = computer_;
            vp.date = date;
            vp.dateText = h.dateText;
            vp.billDiscRate = h.discRate;
            vp.lineDisc = line.disc;
            vp.icomm = line.icomm;
            vp.scomm = line.scomm;
            vp.userName = ctx.userName;
            vp.invTime = InvoiceTimeText(ctx.now);
            purchase = WriteVendorPurchase(db_, uow, *ctx.params, vp, warnings);
        }
        // Goods go out of, and come back into, batches the items have (the
        // vendor's purchase has just made those it buys): a batch deleted
        // since its line was added refuses the bill. Where the engine writes
        // in WITH, the move below asks it.
        const bool oneStatement = dialect::writesInWith(db_.engine());
        const QString ownLines = QStringLiteral("BillNo = ? AND ") + lineKey +
                                 QStringLiteral(" AND (REC_TYPE = 'S' OR REC_TYPE = 'L')");
        const QVariantList ownParams = QVariantList{lineNo} + lineParams;
        if (!oneStatement)
            RequireStoredBatchesOfLines(db_, QStringLiteral("tempSld"), ownLines, ownParams);

        // Working lines to Sld: this counter's copies go, the working lines
        // come in stamped "B" with the bill's party and date.
        QString copies = QStringLiteral(
            "DELETE FROM Sld WHERE Billno = ? AND SR = ? AND COUNTERNO = ? AND (Rec_Type = 'S' OR "
            "Rec_Type = 'L')");
        QVariantList copyParams{lineNo, series, counter};
        if (!recalled) {
            copies += QStringLiteral(" AND ComputerName = ?");
            copyParams << computer_;
        }
        // Written as saved lines at once: counter "B", the bill's party and
        // date; its return lines ("L") lose their workstation as every saved
        // "L" line does, so no return screen takes them for its working lines.
        // The sale lines take their taxes as the totals were just worked out,
        // each to the paisa as a saved line keeps it, on their way: no write
        // of the working lines first, no second write of the saved ones.
        const LineTaxValues taxes = LineTaxValuesOf(heldIn_, SettledSaleLineTaxes(heldOut_),
                                                    LineTaxColumns{true, true, true});
        QString cols = kLineColumns;
        cols.replace(QStringLiteral("SR, Billno, Vdate, Acno, Acname, "), QString());
        cols.replace(QStringLiteral(", COUNTERNO, "), QStringLiteral(", "));
        QStringList picked;
        for (const QString& c : cols.split(QStringLiteral(", "))) {
            qsizetype k = taxes.columns.size() - 1;
            while (k >= 0 && taxes.columns[k].compare(c, Qt::CaseInsensitive) != 0) --k;
            picked << (k < 0 ? c
                             : QStringLiteral("CASE WHEN v.column1 IS NULL THEN %1 ELSE v.column%2 END")
                                   .arg(c)
                                   .arg(k + 2));
        }
        const auto joined = [&](const QString& from) {
            if (taxes.values.isEmpty()) return QString();
            return QStringLiteral(" LEFT JOIN ") + taxes.values + QStringLiteral(" AS v ON v.column1 = ") +
                   from + (taxes.byId ? QStringLiteral(".id") : QStringLiteral(".SRNO")) +
                   QStringLiteral(" AND ") + from + QStringLiteral(".REC_TYPE = 'S'");
        };
        const QString insert =
            QStringLiteral("INSERT INTO Sld (SR, Billno, Vdate, Acno, Acname, COUNTERNO, ") + cols +
            QStringLiteral(", ComputerName) SELECT SR, ?, ?, ?, ?, 'B', ") +
            picked.join(QStringLiteral(", ")) + QStringLiteral(", ") +
            SavedSaleBillLineComputerSql() +
            QStringLiteral(" FROM %1%2 WHERE %3(REC_TYPE = 'S' OR REC_TYPE = 'L') ORDER BY id "
                           "RETURNING ICode, Bhno, ") +
            kSettleGstColumns;
        const QString removal = QStringLiteral("DELETE FROM tempSld WHERE BillNo = ? AND ") + lineKey;
        const QVariantList lines = QVariantList{lineNo} + lineParams;
        const QVariantList stamp{billNo, vdate, acno, h.acName};
        QList<QVariantList> moved;
        if (oneStatement) {
            // The working lines leave tempSld in the statement that writes them.
            // The copies and the working lines go, and the lines come in, in
            // one statement: the series is held until the commit. Each row
            // returned carries the first line whose batch is gone, if any
            // (read as the lines and batches stood before the statement).
            moved = db_.rows(
                QStringLiteral("WITH gone AS (") + copies + QStringLiteral("), moved AS (") +
                    removal + QStringLiteral(" RETURNING *), unknown AS (") +
                    UnknownBatchLinesSql(QStringLiteral("tempSld"), ownLines,
                                         QStringLiteral("tempSld.ICode, tempSld.Bhno")) +
                    QStringLiteral(") ") +
                    insert.arg(QStringLiteral("moved"), joined(QStringLiteral("moved")),
                               QString()) +
                    QStringLiteral(", (SELECT 1 FROM unknown), (SELECT ICode FROM unknown), "
                                   "(SELECT Bhno FROM unknown)"),
                copyParams + lines + ownParams + stamp + taxes.params);
            for (QVariantList& r : moved) {
                const QVariantList gone = r.mid(r.size() - 3);
                if (!gone[0].isNull()) throw UnknownBatch(NullText(gone[1]), NullText(gone[2]));
                r.resize(r.size() - 3);
            }
        } else {
            db_.execCount(copies, copyParams);
            moved = db_.rows(insert.arg(QStringLiteral("tempSld"),
                                        joined(QStringLiteral("tempSld")),
                                        QStringLiteral("BillNo = ? AND ") + lineKey +
                                            QStringLiteral(" AND ")),
                             stamp + taxes.params + lines);
            db_.execCount(removal, lines);
        }
        addBatches(batches, moved);
        // The bill's GST is its lines', each its rate on its taxable
        // value to the paisa.
        // So are the goods it took back, as the books and the returns read
        // them. The saved lines are the ones just written (this counter's
        // copies went above), settled as they came back: the sale lines came
        // settled, so only return lines may still change.
        for (QVariantList& r : moved) r.remove(0, 2);
        const QList<DocumentGst> kinds = SettleDocumentGstRows(
            db_, moved, {QStringLiteral("S"), QStringLiteral("L")}, LineGstRule::RateOfTaxable);
        SettledSaleGst settled{billNo, series, kinds[0], kinds[1], {}};
        const DocumentGst& gst = settled.sale;

        // The header.
        const QVariantList common{vdate,
                                  acno,
                                  h.acName,
                                  LeadingNumber(h.subTotal),
                                  LeadingNumber(h.discAmt),
                                  gst.tax(),
                                  gst.igst,
                                  gst.sgst,
                                  gst.cgst,
                                  bamt,
                                  ctx.userName,
                                  h.received,
                                  bamt - h.received,
                                  h.discRate,
                                  TenderPaymentKind(h.cash, h.card, 0, h.credit),
                                  MaskedCardNumber(h.cardNo),
                                  h.cardExpiry,
                                  QStringLiteral("B"),
                                  mobile,
                                  h.custName,
                                  h.add1,
                                  h.add2,
                                  RoundOffText(t.roundOff),
                                  h.salesman,
                                  LeadingNumber(h.incDiscount),
                                  h.addCharge,
                                  h.returnAmt,
                                  h.email,
                                  h.cash,
                                  h.card,
                                  0,
                                  h.credit,
                                  h.remark,
                                  h.vendor.trimmed(),
                                  loyaltyId,
                                  points.earned,
                                  points.redeemed,
                                  QStringLiteral("M"),
                                  h.creditNote.trimmed(),
                                  h.wallet,
                                  h.drAmt,
                                  h.drMode,
                                  h.deliveryStatus,
                                  LeadingNumber(h.cess),
                                  h.customerType,
                                  advance,
                                  h.bank.trimmed()};
        const QString set = QStringLiteral(
            "Vdate = ?, Acno = ?, Acname = ?, Samt = ?, Discount = ?, TAXAMT = ?, IGSTAMT = ?, "
            "SGSTAMT = ?, CGSTAMT = ?, Bamt = ?, InvUser = ?, RecAmt = ?, BalAmt = ?, DiscRate = "
            "?, Pamt_Type = ?, CardNo = ?, CardExpiry = ?, CounterNo = ?, Mobile = ?, CustName = "
            "?, Add1 = ?, Add2 = ?, Roundoff = ?, SMAN = ?, IDiscamt = ?, AddAmt = ?, Drcr = ?, "
            "email = ?, CASHAMT = ?, CARDAMT = ?, CHQAMT = ?, CREDTAMT = ?, Remark = ?, vACNO = ?, "
            "LoyaltyID = ?, POINTCR = ?, POINTDR = ?, VOUCHERTYPE = ?, DRCRNO = ?, Vdisc = ?, "
            "DrAmt = ?, DRTYPE = ?, DELIVERYSTATUS = ?, SCHARGE = ?, CUSTTYPE = ?, ADVAMT = ?, BANK = ?");
        // The edit log's row of the bill goes with it; where the engine
        // writes in WITH, in the header's own statement.
        ViewLogEntry logged;
        logged.billNo = billNo;
        logged.billDate = h.dateText;
        logged.billAmt = bamt;
        logged.action = recalled ? QStringLiteral("Modify") : QStringLiteral("Create");
        logged.type = QStringLiteral("Sale");
        logged.acName = h.acName;
        logged.remark = mobile;
        QString withLog;
        QVariantList logParams;
        if (ctx.mainDb.valid() && oneStatement) {
            const ViewLogOutboxInsert row = ViewLogOutboxRow(logged, ctx.now, ctx.userName);
            withLog = QStringLiteral("WITH logged AS (") + row.sql + QStringLiteral(") ");
            logParams = row.params;
        }
        if (recalled) {
            db_.execCount(withLog + QStringLiteral("UPDATE Sale SET ") + set +
                              QStringLiteral(" WHERE Billno = ? AND SR = ?"),
                          logParams + common + bill);
        } else {
            db_.execCount(withLog + QStringLiteral(
                         "INSERT INTO Sale (Billno, Sr, InvTime, DELIVERYTIME, ChangeNo, Vdate, "
                         "Acno, Acname, Samt, Discount, TAXAMT, IGSTAMT, SGSTAMT, CGSTAMT, Bamt, "
                         "InvUser, RecAmt, BalAmt, DiscRate, Pamt_Type, CardNo, CardExpiry, "
                         "CounterNo, Mobile, CustName, Add1, Add2, Roundoff, SMAN, IDiscamt, "
                         "AddAmt, Drcr, email, CASHAMT, CARDAMT, CHQAMT, CREDTAMT, Remark, vACNO, "
                         "LoyaltyID, POINTCR, POINTDR, VOUCHERTYPE, DRCRNO, Vdisc, DrAmt, DRTYPE, "
                         "DELIVERYSTATUS, SCHARGE, CUSTTYPE, ADVAMT, BANK) VALUES (?, ?, ?, ?, 0, "
                         "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                         "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     logParams + QVariantList{billNo, series, InvoiceTimeText(ctx.now),
                                              ViewLogEditDate(ctx.now)} +
                         common);
            // The posting takes the new row as written rather than reading it
            // back (a recalled bill keeps its number as stored).
            settled.header = {{QStringLiteral("Billno"), billNo},
                              {QStringLiteral("SR"), series},
                              {QStringLiteral("Vdate"), vdate},
                              {QStringLiteral("Acno"), acno},
                              {QStringLiteral("Acname"), h.acName},
                              {QStringLiteral("Bamt"), bamt},
                              {QStringLiteral("Samt"), LeadingNumber(h.subTotal)},
                              {QStringLiteral("Discount"), LeadingNumber(h.discAmt)},
                              {QStringLiteral("IDISCAMT"), LeadingNumber(h.incDiscount)},
                              {QStringLiteral("IGSTAMT"), gst.igst},
                              {QStringLiteral("SGSTAMT"), gst.sgst},
                              {QStringLiteral("CGSTAMT"), gst.cgst},
                              {QStringLiteral("SCHARGE"), LeadingNumber(h.cess)},
                              {QStringLiteral("RoundOff"), RoundOffText(t.roundOff)},
                              {QStringLiteral("CASHAMT"), h.cash},
                              {QStringLiteral("CARDAMT"), h.card},
                              {QStringLiteral("CHQAMT"), 0},
                              {QStringLiteral("VDISC"), h.wallet},
                              {QStringLiteral("AddAmt"), h.addCharge},
                              {QStringLiteral("DrCr"), h.returnAmt},
                              {QStringLiteral("DRCRNO"), h.creditNote.trimmed()}};
        }

        // Posting, then the stock of every batch and item the bill named.
        if (!ctx.params) throw AppError(QStringLiteral("The posting parameters are missing."));
        PostSaleLedger(db_, uow, *ctx.params, billNo, warnings, &settled);
        recomputeStock(db_, batches);

        // Copies in Sld exist only beside their working lines.
        const auto [next, anyParked] =
            following ? *following
                      : NextDocumentNumberAndWhether(db_, saleNumbering(series), parkedSql,
                                                     {shown, series, computer_});
        nextNo = next;
        if (anyParked && nextNo.compare(shown, Qt::CaseInsensitive) != 0)
            MoveDocumentLines(db_, saleNumbering(series), shown, nextNo, parked,
                              {series, computer_});
        out.savedNo = billNo;

        // The edit log's rows go with the bill (and its vendor purchase).
        if (ctx.mainDb.valid()) {
            ViewLogEntry e = logged;
            if (withLog.isEmpty()) QueueViewLog(db_, e, ctx.now, ctx.userName);
            if (purchase.written) {
                e.billNo = purchase.purBillNo;
                e.billAmt = purchase.billAmt;
                e.type = QStringLiteral("Purchase");
                e.action = purchase.action;
                QueueViewLog(db_, e, ctx.now, ctx.userName);
                if (purchase.relined) {
                    e.action = QStringLiteral("Modify");
                    QueueViewLog(db_, e, ctx.now, ctx.userName);
                }
            }
        }
    });
    } catch (const DocumentChangedElsewhere&) {
        changedElsewhere = true;
    } catch (const UnknownBatch& e) {
        // Nothing was written.
        return refuse(e.text(), BillMessage::Critical, SaveFocus::Lines);
    }
    if (changedElsewhere) {
        out.refusal = BillMessage{kBillChanged, BillMessage::Critical};
        out.changedElsewhere = true;
        return out;
    }

    out.saved = true;
    out.renumbered = out.savedNo.compare(shown, Qt::CaseInsensitive) != 0;
    out.action = recalled ? QStringLiteral("Modify") : QStringLiteral("Create");
    out.dayTotalAdd = recalled ? bamt - oldAmount : bamt;
    out.email = h.email;
    out.mobile = mobile;
    out.custName = h.custName;
    out.dateText = h.dateText;
    out.billAmt = h.billAmt;
    out.vendor = h.vendor.trimmed();
    for (const WorkLine& l : [&] {
             if (out.vendor.isEmpty()) return QList<WorkLine>();
             // The bill's sale lines as saved (counter "B"), for the vendor's
             // message: lines parked on other counters or typed at another
             // workstation under the number are not the bill's.
             QList<WorkLine> saved;
             for (const QVariantList& r : db_.rows(
                      QStringLiteral("SELECT ICode, Iname, Qnty FROM Sld WHERE Billno = ? AND SR "
                                     "= ? AND Rec_Type = 'S' AND COUNTERNO = 'B' "
                                     "ORDER BY Srno DESC"),
                      {out.savedNo, series})) {
                 WorkLine l;
                 l.icode = NullText(r[0]);
                 l.iname = NullText(r[1]);
                 l.qty = NullVal(r[2]);
                 saved.append(l);
             }
             return saved;
         }()) {
        out.vendorCodes += QStringLiteral(" ") + l.icode + QStringLiteral(" : ") +
                           PlainNumber(l.qty) + QStringLiteral(",");
        out.vendorItems += QStringLiteral(" ") + l.iname + QStringLiteral(" : ") +
                           PlainNumber(l.qty) + QStringLiteral(",");
    }
    for (const QString& w : warnings.texts()) out.warnings << w;
    out.vendorUnknown = purchase.unknownVendor;
    out.purBillNo = purchase.purBillNo;

    if (ctx.mainDb.valid()) ForwardViewLog(db_, ctx.mainDb);

    header.billNo = nextNo;
    header.billMode = QStringLiteral("NEW");
    loadedChangeNo.reset();
    loadedBillNo.clear();
    return out;
}

void SaleBillModel::clearAfterSave(const QDate& today) {
    BillHeader& h = header;
    for (QString* box :
         {&h.billAmt, &h.subTotal, &h.igst, &h.sgst, &h.cgst, &h.taxAmt, &h.discAmt, &h.cardNo,
          &h.cardExpiry, &h.bank, &h.custName, &h.add1, &h.add2, &h.add3, &h.area, &h.city,
          &h.mobile, &h.email, &h.remark, &h.loyaltyId, &h.creditNote, &h.cess})
        box->clear();
    for (double* box : {&h.discRate, &h.received, &h.returnAmt, &h.cash, &h.card, &h.credit,
                        &h.wallet, &h.drAmt, &h.advance})
        *box = 0;
    h.dateText = DateDMY(today);
    h.billMode = QStringLiteral("NEW");
    h.payKind = QStringLiteral("Cash");
    h.returnMode = false;
    h.deliveryStatus.clear();
    loadedChangeNo.reset();
}

// --- Recall -----------------------------------------------------------------------------

bool SaleBillModel::readSale() {
    const QString billNo = header.billNo.trimmed();
    const QString series = header.series.trimmed().toUpper();
    // The stamp before any row: a save committed between it and the rows is
    // then refused at this screen's save, never written over.
    const int stamp = ReadDocumentStamp(db_, guarded::saleBill(), series, billNo);
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral(
            "SELECT Vdate, Acno, Acname, SMAN, Mobile, CUSTNAME, Add1, ADD2, email, Samt, "
            "IGSTAMT, SGSTAMT, CGSTAMT, DiscRate, Discount, Bamt, CASHAMT, CARDAMT, CREDTAMT, "
            "DRAMT, DRTYPE, DELIVERYSTATUS, RecAmt, VDISC, DRCRNO, AddAmt, DrCr, ADVAMT, "
            "LoyaltyID, Remark, VACNO, Pamt_type, 0, CardNo, CardExpiry, "
            "BANK FROM Sale WHERE Billno = ? AND SR = ?"),
        {billNo, series});
    if (rows.isEmpty()) return false;
    const QVariantList& r = rows.first();
    // Nothing of the bill shown before lingers: a box the stored bill does
    // not set starts empty, the tender included.
    {
        BillHeader fresh;
        fresh.billNo = header.billNo;
        fresh.series = header.series;
        fresh.returnMode = header.returnMode;
        fresh.checkTotal = header.checkTotal;
        header = fresh;
    }
    header.counter = QStringLiteral("B");
    RunAction(db_, [&](UnitOfWork&) {
        db_.execCount(QStringLiteral("DELETE FROM tempSld WHERE BillNo = ? AND Sr = ? AND COUNTERNO = "
                                "'B' AND ComputerName = ? AND (REC_TYPE = 'S' OR REC_TYPE = 'L')"),
                 {billNo, series, computer_});
        db_.execCount(QStringLiteral("INSERT INTO tempSld (") + kLineColumns +
                     QStringLiteral(", ComputerName) SELECT ") + kLineColumns +
                     QStringLiteral(", ? FROM Sld WHERE Billno = ? AND SR = ? AND COUNTERNO = 'B' "
                                    "AND (Rec_Type = 'S' OR Rec_Type = 'L') ORDER BY id"),
                 {computer_, billNo, series});
    });
    // Every box takes its column; a Null column empties it.
    const QDate d = r[0].toDate();
    header.dateText = d.isValid() ? DateDMY(d) : QString();
    ReadFields(r, 1, header.acNo, header.acName, header.salesman, header.mobile, header.custName,
               header.add1, header.add2, header.email);
    auto money = [](const QVariant& v) { return v.isNull() ? QString() : Money(NullVal(v)); };
    header.subTotal = money(r[9]);
    header.igst = money(r[10]);
    header.sgst = money(r[11]);
    header.cgst = money(r[12]);
    header.discRate = NullVal(r[13]);
    header.discAmt = money(r[14]);
    header.billAmt = money(r[15]);
    ReadFields(r, 16, header.cash, header.card, header.credit, header.drAmt, header.drMode,
               header.deliveryStatus, header.received, header.wallet, header.creditNote,
               header.addCharge, header.returnAmt, header.advance);
    header.loyaltyId = PlainNumber(NullVal(r[28]));
    header.remark = NullText(r[29]);
    header.vendor = NullText(r[30]);
    const QString kind = NullText(r[31]).trimmed();
    header.payKind = kind.compare(QLatin1String("Credit"), Qt::CaseInsensitive) == 0
                         ? QStringLiteral("Credit")
                     : kind.compare(QLatin1String("CreditCard"), Qt::CaseInsensitive) == 0
                         ? QStringLiteral("CreditCard")
                         : QStringLiteral("Cash");
    loadedChangeNo = stamp;
    loadedBillNo = series + QChar(1) + billNo;
    header.cardNo = NullText(r[33]);
    header.cardExpiry = NullText(r[34]);
    header.bank = NullText(r[35]);
    header.billMode = QStringLiteral("EDIT");
    if (auto party = ReadBillParty(db_, header.acNo)) {
        header.customerType = party->customerType;
        header.payType = party->payType;
    }
    return true;
}

// --- Delete -----------------------------------------------------------------------------

DeleteOutcome SaleBillModel::deleteBill(const SaveContext& ctx) {
    DeleteOutcome out;
    const QString billNo = header.billNo.trimmed();
    const QString series = header.series.trimmed().toUpper();
    const QString counter = header.counter.trimmed();
    const bool recalled = this->recalled();
    if (recalled && settings.allowModify == 1) {
        out.refusal = BillMessage{kSaleBillLocked, BillMessage::Critical};
        return out;
    }
    double billAmt = 0;
    bool changedElsewhere = false;
    Warnings warnings;
    try {
    RunAction(db_, [&](UnitOfWork& uow) {
        QList<LockKey> keys{locks::documentSeries(QStringLiteral("Sale"), series)};
        keys << LedgerPostingLocks(kSaleStatus);
        uow.lock(keys);
        const QVariantList bill{billNo, series};
        if (recalled)
            ClaimDocument(db_, guarded::saleBill(), series, billNo, loadedChangeNo, ctx.saveToken,
                          GuardedAction::Delete);
        // A recalled bill is the saved bill itself; anything else only this
        // workstation's working lines and their copies.
        const QString own = recalled ? QString() : QStringLiteral(" AND ComputerName = ?");
        const QVariantList key = recalled ? QVariantList{billNo, series, counter}
                                          : QVariantList{billNo, series, counter, computer_};
        Batches batches;
        addBatches(batches, db_.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE Billno = ? "
                                                    "AND SR = ? AND COUNTERNO = ? AND (Rec_Type = "
                                                    "'S' OR Rec_Type = 'L')") + own,
                                     key));
        addBatches(batches, db_.rows(QStringLiteral("SELECT ICODE, BHNO FROM tempSld WHERE BillNo "
                                                    "= ? AND Sr = ? AND COUNTERNO = ? AND "
                                                    "ComputerName = ? AND (REC_TYPE = 'S' OR "
                                                    "REC_TYPE = 'L')"),
                                     {billNo, series, counter, computer_}));
        db_.execCount(QStringLiteral("DELETE FROM tempSld WHERE BillNo = ? AND Sr = ? AND COUNTERNO = ? "
                                "AND ComputerName = ? AND (REC_TYPE = 'S' OR REC_TYPE = 'L')"),
                 {billNo, series, counter, computer_});
        db_.execCount(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND SR = ? AND COUNTERNO = ? AND "
                                "(Rec_Type = 'S' OR Rec_Type = 'L')") +
                     own,
                 key);
        if (recalled) {
            billAmt = NullVal(db_.scalar(
                QStringLiteral("SELECT Bamt FROM Sale WHERE Billno = ? AND SR = ?"), bill));
            out.deleted =
                db_.execCount(QStringLiteral("DELETE FROM Sale WHERE Billno = ? AND SR = ? AND "
                                             "CounterNo = 'B'"),
                              bill) > 0;
            if (out.deleted) {
                if (!ctx.params)
                    throw AppError(QStringLiteral("The posting parameters are missing."));
                PostSaleLedger(db_, uow, *ctx.params, billNo, warnings);
                if (ctx.mainDb.valid()) {
                    QueueViewLog(
                        db_,
                        ViewLogEntry{billNo, header.dateText, billAmt, QStringLiteral("Remove"),
                                     QStringLiteral("Sale"), header.acName, header.mobile},
                        ctx.now, ctx.userName);
                }
            }
        }
        recomputeStock(db_, batches);
    });
    } catch (const DocumentChangedElsewhere&) {
        changedElsewhere = true;
    }
    if (changedElsewhere) {
        out.refusal = BillMessage{kBillChanged, BillMessage::Critical};
        out.changedElsewhere = true;
        return out;
    }
    if (ctx.mainDb.valid()) ForwardViewLog(db_, ctx.mainDb);
    loadedChangeNo.reset();
    return out;
}

// --- Leaving a bill ---------------------------------------------------------------------

namespace {

const QString kOwnBillLines = QStringLiteral(
    "BillNo = ? AND Sr = ? AND COUNTERNO = ? AND ComputerName = ? AND (REC_TYPE = 'S' OR "
    "REC_TYPE = 'L')");

}  // namespace

void SaleBillModel::discardLines() {
    const QString billNo = header.billNo.trimmed();
    const QString series = header.series.trimmed().toUpper();
    const QVariantList key{billNo, series, header.counter.trimmed(), computer_};
    if (!billNo.isEmpty()) {
        RunAction(db_, [&](UnitOfWork& uow) {
            uow.lock({locks::documentSeries(QStringLiteral("Sale"), series)});
            Batches batches;
            addBatches(batches,
                       db_.rows(QStringLiteral("SELECT ICODE, BHNO FROM tempSld WHERE ") +
                                    kOwnBillLines,
                                key));
            db_.execCount(QStringLiteral("DELETE FROM tempSld WHERE ") + kOwnBillLines, key);
            // The copies that let the stock count the lines; a saved bill's
            // lines are the bill's own and stay.
            db_.execCount(QStringLiteral("DELETE FROM Sld WHERE ") + kOwnBillLines +
                              QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Sale WHERE "
                                             "Sale.Billno = Sld.Billno AND Sale.SR = Sld.SR)"),
                          key);
            recomputeStock(db_, batches);
        });
    }
    loadedChangeNo.reset();
    loadedBillNo.clear();
}

void SaleBillModel::keepLinesAsNewBill(const QString& preferred) {
    const QString old = header.billNo.trimmed();
    const QString series = header.series.trimmed().toUpper();
    const QVariantList key{old, series, header.counter.trimmed(), computer_};
    nextBillNo();
    const QString next = header.billNo.trimmed();
    QString counter = preferred.trimmed();
    RunAction(db_, [&](UnitOfWork& uow) {
        uow.lock({locks::documentSeries(QStringLiteral("Sale"), series)});
        auto linesOn = [&](const QString& c) {
            return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tempSld WHERE ") + kOwnBillLines,
                              {next, series, c, computer_})
                .toInt();
        };
        counter = preferred.trimmed();
        if (linesOn(counter) > 0)
            for (int c = 1; c <= 5; ++c)
                if (linesOn(QString::number(c)) == 0) {
                    counter = QString::number(c);
                    break;
                }
        const QList<QVariantList> own = db_.rows(
            QStringLiteral("SELECT id, ICODE, BHNO FROM tempSld WHERE ") + kOwnBillLines, key);
        if (own.isEmpty()) return;
        Batches batches;
        QStringList marks;
        QVariantList ids;
        for (const QVariantList& r : own) {
            ids << r[0];
            marks << QStringLiteral("?");
            batches.append({NullText(r[1]), NullText(r[2])});
        }
        const QString inIds = QStringLiteral(" WHERE id IN (") + marks.join(QLatin1Char(',')) +
                              QLatin1Char(')');
        // After the lines already there, so no two lines share a serial.
        const int after = int(NullVal(db_.scalar(
            QStringLiteral("SELECT MAX(Srno) FROM tempSld WHERE ") + kOwnBillLines,
            {next, series, counter, computer_})));
        db_.execCount(QStringLiteral("UPDATE tempSld SET BillNo = ?, COUNTERNO = ?, Srno = Srno + ?") +
                          inIds,
                      QVariantList{next, counter, after} + ids);
        // A bill being entered keeps a copy of each line in Sld, so the stock
        // counts it at once.
        db_.execCount(QStringLiteral("INSERT INTO Sld (") + kLineColumns +
                          QStringLiteral(", ComputerName) SELECT ") + kLineColumns +
                          QStringLiteral(", ComputerName FROM tempSld") + inIds,
                      ids);
        recomputeStock(db_, batches);
    });
    header.counter = counter;
    header.billMode = QStringLiteral("NEW");
    loadedChangeNo.reset();
    loadedBillNo.clear();
}
