/*
 * Saves, reads and deletes sale orders and sends the messages that follow a save. SaveSaleOrder
 * first checks the boxes and returns a refusal with the field to focus; when the checks pass it
 * does its writing in one transaction: number, customer, lines, header, advance receipt, parked
 * lines and log. The SaleLineEntry passed in holds the header, the lines and the claim on the
 * document, and it has to be brought back in step by hand when a transaction fails. The outcome of
 * a save supplies the texts of the SMS functions.
 */
#include "sales/sale_order_save.h"

#include <QSqlQuery>

#include "billing/bill_customer.h"
#include "billing/bill_taxes.h"
#include "common/card_number.h"
#include "common/dates.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/sms_gateway.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "db/series_locks.h"
#include "masters/customers.h"
#include "posting/ledger_posting.h"
#include "sales/sale_order.h"
#include "sales/sale_order_copy.h"
#include "shell/main_window_load.h"

// Describes order numbers for the shared numbering functions: kept in SORD, 8 digits after the
// series, with lines in Sld. The width has to agree with NextSaleOrderNo, which pads to 8 as well.
DocumentNumbering SaleOrderNumbering(const QString& series) {
    DocumentNumbering n;
    n.table = QStringLiteral("SORD");
    n.series = series.trimmed().toUpper();
    n.width = 8;
    n.lineTables = {QStringLiteral("Sld")};
    return n;
}

namespace {

DocumentNumbering orderNumbering(const QString& series) { return SaleOrderNumbering(series); }

// The saved order's lines as reading it lists them: " <code> : <qty>," per
// line, and the same with names.
QPair<QString, QString> savedLineSummaries(const Db& db, const QString& series,
                                           const QString& billNo) {
    // Lines come with the highest serial first. An item A1 with quantity 2 on serial 2 and B7 with
    // quantity 1 on serial 1 give " A1 : 2, B7 : 1,".
    QPair<QString, QString> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ICode, Iname, Qnty FROM Sld WHERE Billno = ? AND "
                                "Rec_Type = 'O' AND SR = ? AND COUNTERNO = 'B' ORDER BY Srno "
                                "DESC, id DESC"),
                 {billNo.trimmed(), series})) {
        const QString qty = PlainNumber(NullVal(r.at(2)));
        out.first += QStringLiteral(" ") + NullText(r.at(0)) + QStringLiteral(" : ") + qty +
                     QStringLiteral(",");
        out.second += QStringLiteral(" ") + NullText(r.at(1)) + QStringLiteral(" : ") + qty +
                      QStringLiteral(",");
    }
    return out;
}

// A date box's text as "dd/MM/yyyy"; a text that is no date stays as typed.
QString dayText(const QString& text) {
    const QDate d = DateFromText(text);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : text.trimmed();
}

// The queries passed here select the constant 1, so a valid value means a row was found and a Null
// column cannot be mistaken for none.
bool exists(const Db& db, const QString& sql, const QVariantList& p) {
    return db.scalar(sql, p).isValid();
}

// This workstation's order lines parked on the counters under a number.
const QString kParked = QStringLiteral(
    "Rec_Type = 'O' AND SR = ? AND ComputerName = ? AND COUNTERNO IN ('1', '2', '3', '4', '5')");

}  // namespace

// The control character between the parts keeps different pairs apart: series "A" with "B1" and
// series "AB" with "1" would otherwise give the same key.
QString SaleOrderKey(const QString& series, const QString& billNo) {
    return series.trimmed().toUpper() + QChar(1) + billNo.trimmed().toUpper();
}

// An empty text means the order may be changed; SaveSaleOrder and DeleteSaleOrder both test for
// that. The lock needs allowModify to be 1, the counter to be "B" and the entry to hold a saved
// document.
QString SaleOrderLockedText(const SaleLineEntry& entry, int allowModify) {
    // Only the saved order's own lines (counter "B"): a new order whose
    // proposed number another workstation took meanwhile stays open.
    if (allowModify != 1 ||
        entry.header.counter.trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) != 0 ||
        !entry.savedDocument())
        return {};
    return QStringLiteral("Saved orders cannot be changed or deleted (Allow Modify is set) !!");
}

// There are two ways to fail: a refused check comes back in the outcome with saved not set, while
// an error in the transaction is thrown to the caller after the entry has been restored.
SaleOrderSaveOutcome SaveSaleOrder(SaleLineEntry& entry, const SaleOrderBoxes& b,
                                   const SaleOrderSaveContext& ctx) {
    SaleOrderSaveOutcome out;
    const Db& db = entry.db();
    // This is a reference, so h.billNo changes when the transaction sets entry.header.billNo. The
    // copy in shown keeps the number the screen started with, for the failure path and for telling
    // whether the order was renumbered.
    const SaleDocHeader& h = entry.header;
    const QString series = h.series.trimmed().toUpper();
    const QString shown = h.billNo.trimmed();
    const QString counter = h.counter.trimmed();
    out.shownNo = shown;
    auto refuse = [&](const QString& title, const QString& text, bool critical, OrderFocus f) {
        out.refusal = OrderMessage{title, text, critical};
        out.focus = f;
        return out;
    };

    // Counts as a change of a stored order only if the key read earlier still matches the series
    // and number on screen and the counter is "B". In other cases the save creates a new order
    // under a number of its own.
    const bool readOrder =
        !ctx.readKey.isEmpty() && ctx.readKey == SaleOrderKey(series, shown) && counter == "B";
    // Runs before the box checks, so the user is not sent to correct fields of an order that can
    // no longer be saved as it was read.
    if (readOrder) entry.refuseChangedElsewhere();
    // The checks, in their order; none writes.
    if (b.poNo.trimmed().isEmpty())
        return refuse(CompanyTitle(), QStringLiteral("INVALID P.O. NO.!!"), true, OrderFocus::PoNo);
    if (!exists(db, QStringLiteral("SELECT 1 FROM GND WHERE Code = ? LIMIT 1"),
                {b.branch.trimmed()})) {
        QString text = QStringLiteral("INVALID ASSIGN TO.!!");
        // A new shop has nothing to assign to yet: say where it is made.
        if (!exists(db, QStringLiteral("SELECT 1 FROM GND LIMIT 1"), {}))
            text += QStringLiteral("\nNo store or branch has been made yet: make one in %1, "
                                   "then choose it in \"Assign to:\".")
                        .arg(kStoreMasterMenuPath);
        return refuse(CompanyTitle(), text, true, OrderFocus::Branch);
    }
    if (!exists(db, QStringLiteral("SELECT 1 FROM DELIVERYSCH WHERE SCHNAME = ? LIMIT 1"),
                {b.deliveryTime.trimmed()}))
        return refuse(CompanyTitle(), QStringLiteral("INVALID DELIVERY SCHEDULE !!"), true,
                      OrderFocus::Time);
    const QString acno = h.acNo.trimmed();
    if (!exists(db, QStringLiteral("SELECT 1 FROM Head WHERE Acno = ? LIMIT 1"), {acno}))
        return refuse(kAppTitle, QStringLiteral("Invalid Customer !!"), true, OrderFocus::AcName);
    const QDate date = DateFromText(h.dateText);
    BillTotals t = entry.computeTotals().bill;
    double bamt = t.billAmt;
    // A limit of 0 or less switches the credit check off. An unreadable date falls back to today
    // here, because the date itself is refused only further down.
    if (ctx.cLimit > 0) {
        // Against the account's bills of the month; an order is no bill.
        const CreditInfo c =
            ReadCreditInfo(db, acno, date.isValid() ? date : ctx.now.date(), ctx.cLimit);
        // An amount equal to the balance passes: with 500 left, an order of 500 is accepted and
        // one of 620 is refused.
        if (bamt > c.balance)
            return refuse(kAppTitle,
                          QStringLiteral("Bill Can't Accept !! Your Credit Balance Only  ") +
                              PlainNumber(c.balance),
                          false, OrderFocus::Lines);
    }
    if (!entry.hasLinesOnCounter())
        return refuse(kAppTitle, QStringLiteral("No Records For Save !! "), false,
                      OrderFocus::None);
    // A blank mobile is allowed and means no shop customer is written. Otherwise the number is
    // replaced by its key form, and that form is used for the lock, the customer row and the order
    // header.
    QString mobile = b.mobile.trimmed();
    if (!mobile.isEmpty()) {
        const auto key = CustomerMobileKey(mobile);
        if (!key)
            return refuse(kAppTitle, QStringLiteral("Invalid Mobile No "), true,
                          OrderFocus::Mobile);
        mobile = *key;
    }
    if (const QString card = CardNumberRefusal(b.cardNo, QStringLiteral("Card No."));
        !card.isEmpty())
        return refuse(kAppTitle, card, true, OrderFocus::CardNo);
    // The lock on saved orders is tested here as well as on delete, ahead of the transaction.
    if (const QString locked = SaleOrderLockedText(entry, ctx.allowModify); !locked.isEmpty())
        return refuse(kAppTitle, locked, true, OrderFocus::None);
    if (!date.isValid())
        return refuse(kAppTitle, QStringLiteral("Invalid Date !!"), true, OrderFocus::None);
    // The header figures are checked first and the totals only when those pass, so a wrong rate is
    // reported at its own box and not through the total it produces.
    std::optional<EntryFigureRefused> figure = entry.checkHeaderFigures();
    if (!figure) figure = entry.checkTotals(t);
    if (figure) {
        // Sends the focus to the box at fault; a figure that belongs to none of the three named
        // boxes points to the lines.
        const OrderFocus f = figure->box == EntryBox::DiscRate    ? OrderFocus::DiscRate
                             : figure->box == EntryBox::AddCharge ? OrderFocus::AddCharge
                             : figure->box == EntryBox::Advance   ? OrderFocus::Advance
                                                                  : OrderFocus::Lines;
        return refuse(kAppTitle, figure->text, true, f);
    }

    const double advance = h.advance;
    const QString kind = b.payKind;
    double oldAmount = 0;
    bool modify = false;
    QString billNo;
    const QString computer = entry.computer();

    try {
        RunAction(db, [&](UnitOfWork& uow) {
            // The locks for the series, the customer and the ledger posting are gathered first and
            // taken in one call, before the number is chosen or a row is read.
            QList<LockKey> keys{locks::documentSeries(QStringLiteral("SORD"), series)};
            if (!mobile.isEmpty()) keys << CustomerMobileLock(mobile);
            keys << LedgerPostingLocks(kSaleOrderAdvanceStatus);
            uow.lock(keys);
            // These live outside the action because the outcome needs them after it, so they are
            // set again at its start in case an earlier run left values behind.
            modify = false;
            oldAmount = 0;

            // The number: the order read keeps its own (saved again only as it
            // was loaded: one deleted meanwhile does not come back); a new one
            // takes it now.
            billNo = shown;
            if (readOrder) {
                if (!exists(
                        db,
                        QStringLiteral("SELECT 1 FROM SORD WHERE Billno = ? AND Sr = ? LIMIT 1"),
                        {shown, series}))
                    throw DocumentChangedElsewhere(guarded::saleOrder(), shown);
                // The claim carries the token from when the order was loaded and comes before the
                // first write, so an order changed since then is not written over.
                entry.claimDocument(true, ctx.token);
                modify = true;
                // The old amount has to be read before the header update below replaces it; it is
                // needed for the difference reported in dayTotalAdd.
                oldAmount = NullVal(
                    db.scalar(QStringLiteral("SELECT Bamt FROM SORD WHERE Billno = ? AND Sr = ?"),
                              {shown, series}));
            } else {
                // The condition and its values single out this workstation's lines on the current
                // counter, so that lines of another workstation under the same number are not
                // touched.
                billNo = TakeDocumentNumber(
                    db, uow, orderNumbering(series), shown,
                    QStringLiteral(
                        "Rec_Type = 'O' AND SR = ? AND COUNTERNO = ? AND ComputerName = ?"),
                    {series, counter, computer});
                // The header gets the number before the claim, because claimDocument is given no
                // number and has to go by the entry.
                entry.header.billNo = billNo;
                entry.claimDocument(false, ctx.token);
            }
            entry.header.billNo = billNo;
            // The lines' taxes and the totals, of the lines under the number taken.
            t = entry.calcDocumentTaxes().bill;
            // Replaces the amount worked out for the checks. From here the header, the log and the
            // outcome use the figure calculated inside the transaction.
            bamt = t.billAmt;

            // The shop customer: a new one starts without discount and points.
            if (!mobile.isEmpty()) {
                using C = CustomerColumn;
                CustomerValues v{{C::Email, b.email}, {C::Name, b.custName}, {C::Add1, b.add1},
                                 {C::Add2, b.add2},   {C::Add3, b.add3},     {C::Area, b.area},
                                 {C::City, b.city},   {C::Pin, b.pin}};
                // Discount and opening points are added to the values for a new customer only; for
                // an existing one they are left out, so saving an order does not reset them to 0.
                if (!LoadCustomer(db, mobile))
                    v << CustomerValue{C::Disc, 0} << CustomerValue{C::OpPoint, 0};
                UpsertCustomerByMobile(db, uow, mobile, v);
            }

            // A read order's working copy takes its stored lines' place.
            if (readOrder) entry.putCopyInPlace();
            // The current counter's lines become the order's (a read order's
            // counter is "B" already).
            QString lines = QStringLiteral(
                "UPDATE Sld SET COUNTERNO = 'B', PONO = ?, ORDREFNO = ?, ORDBY = ? WHERE Billno = "
                "? "
                "AND Rec_Type = 'O' AND SR = ? AND COUNTERNO = ?");
            // The P.O. number is bound twice, for PONO and ORDREFNO. For a read order this update
            // relies on putCopyInPlace having run just before: until then the edited lines are on
            // the copy's counter and would not match "B".
            QVariantList lp{b.poNo.trimmed(), b.poNo.trimmed(), b.poBy, billNo, series, counter};
            // Lines on a working counter belong to one workstation, so its name must narrow the
            // update; without it, lines another workstation has under the same number and counter
            // would join this order. Lines on "B" are the order's own, whichever workstation saves
            // it.
            if (counter != QLatin1String("B")) {
                lines += QStringLiteral(" AND ComputerName = ?");
                lp << computer;
            }
            db.execCount(lines, lp);

            const QString payKind = kind;
            // The whole amount goes under the chosen way of paying: a "Cash" order of 650 stores
            // 650, 0 and 0. A kind that matches none of the three leaves them at 0.
            const double cash = payKind == QLatin1String("Cash") ? bamt : 0;
            const double card = payKind == QLatin1String("CreditCard") ? bamt : 0;
            const double credit = payKind == QLatin1String("Credit") ? bamt : 0;
            // These values pair with the columns in cols by position, for both the update and the
            // insert, so a field must be added at the same place in both. The balance is the
            // amount less the advance, for example 650 - 200 = 450, and the card number is stored
            // masked.
            const QVariantList common{SqlDateParam(date),
                                      acno,
                                      h.acName,
                                      t.anyLine ? t.subTotal : 0.0,
                                      t.discAmt,
                                      t.taxAmt,
                                      bamt,
                                      b.userName,
                                      advance,
                                      bamt - advance,
                                      h.discRate,
                                      payKind,
                                      MaskedCardNumber(b.cardNo),
                                      b.cardExpiry,
                                      QStringLiteral("B"),
                                      mobile,
                                      b.custName,
                                      b.add1,
                                      b.add2,
                                      RoundOffText(t.roundOff),
                                      h.salesman,
                                      t.included,
                                      h.addCharge,
                                      b.returnAmt,
                                      b.email,
                                      cash,
                                      card,
                                      0,
                                      credit,
                                      b.remark,
                                      b.poNo.trimmed(),
                                      dayText(b.poDate),
                                      b.poBy,
                                      dayText(b.dDate),
                                      b.branch.trimmed(),
                                      b.deliveryTime.trimmed(),
                                      t.igst,
                                      t.cgst,
                                      t.sgst};
            const QString cols = QStringLiteral(
                "Vdate, Acno, Acname, Samt, Discount, TaxAmt, Bamt, InvUser, RecAmt, BalAmt, "
                "DiscRate, "
                "Pamt_Type, CardNo, CardExpiry, CounterNo, Mobile, CustName, Add1, Add2, Roundoff, "
                "SMAN, IDiscamt, AddAmt, Drcr, email, CASHAMT, CARDAMT, CHQAMT, CREDTAMT, Remark, "
                "PONO, PODATE, POBY, DDATE, GODOWN, DELIVERYTIME, IGSTAMT, CGSTAMT, SGSTAMT");
            if (modify) {
                QString set = cols;
                // Builds the SET list from the column list: "Vdate, Acno" becomes "Vdate = ?,
                // Acno", and the last column gets its mark from the text that follows. This works
                // only while the names are separated by exactly a comma and one space.
                set.replace(QStringLiteral(", "), QStringLiteral(" = ?, "));
                db.execCount(QStringLiteral("UPDATE SORD SET ") + set +
                                 QStringLiteral(" = ? WHERE Billno = ? AND Sr = ?"),
                             common + QVariantList{billNo, series});
            } else {
                // Four marks for the columns written at creation only, then one for each common
                // value. A later change leaves the invoice time and the delivery status as they
                // are.
                QString marks = QStringLiteral("?, ?, ?, ?");
                for (int i = 0; i < common.size(); ++i) marks += QStringLiteral(", ?");
                db.execCount(
                    QStringLiteral("INSERT INTO SORD (Billno, Sr, InvTime, DELIVERYSTATUS, ") +
                        cols + QStringLiteral(") VALUES (") + marks + u')',
                    QVariantList{billNo, series, InvoiceTimeText(ctx.now),
                                 QStringLiteral("Pending")} +
                        common);
            }
            // The advance is money received: a receipt of its own.
            PostSaleOrderAdvance(db, uow, billNo);

            // This workstation's lines parked under the saved number (and under
            // the number shown, when another workstation saved that one) move on.
            const QString next = NextDocumentNumber(db, orderNumbering(series));
            // The next number is read after the header was written, so it lies past this order. If
            // SO00000007 was shown but SO00000008 was saved, lines parked under either move to
            // SO00000009. The order's own lines are on counter "B" by now and kParked does not
            // match them.
            QStringList from{billNo};
            if (billNo.compare(shown, Qt::CaseInsensitive) != 0 && !shown.isEmpty()) from << shown;
            for (const QString& f : from)
                MoveDocumentLines(db, orderNumbering(series), f, next, kParked, {series, computer});

            // The edit log's row goes with the order.
            if (ctx.mainDb.valid()) {
                // The log row is queued through the company database inside this transaction, so a
                // save that fails leaves no entry. It is forwarded to the main database after the
                // commit.
                QueueViewLog(
                    db,
                    ViewLogEntry{
                        billNo, h.dateText, bamt,
                        modify ? QStringLiteral("Modify") : QStringLiteral("Create"),
                        modify ? QStringLiteral("Sale Order:") : QStringLiteral("Sale Order"),
                        h.acName, mobile},
                    ctx.now, ctx.userName);
            }
        });
    } catch (...) {
        // The rollback undoes the database but not the entry in memory. The number on screen is
        // put back and the claim is dropped, so that the user can save again from the same state.
        entry.header.billNo = shown;
        entry.dropClaim();
        throw;
    }
    // Reached only after the commit; the claim then stays with the entry. The copy's bookkeeping
    // is cleared just after, since its lines are now the stored ones.
    entry.keepClaim();
    if (readOrder) entry.forgetCopy();

    out.saved = true;
    out.savedNo = billNo;
    out.renumbered = billNo.compare(shown, Qt::CaseInsensitive) != 0;
    out.action = modify ? QStringLiteral("Modify") : QStringLiteral("Create");
    // What the day's total must change by: a new order of 650 adds 650, while an order changed
    // from 500 to 650 adds 150. A reduced order gives a negative figure.
    out.dayTotalAdd = modify ? bamt - oldAmount : bamt;
    out.email = b.email.trimmed();
    out.mobile = mobile;
    out.custName = b.custName;
    out.dateText = h.dateText;
    out.amountText = PlainNumber(bamt);
    out.branch = b.branch.trimmed();
    // The saved order's lines, as reading it (counter "B") lists them.
    try {
        // The order is already committed at this point, so an AppError while reading the summaries
        // leaves the item texts empty and the save still counts as done.
        const auto saved = savedLineSummaries(db, series, billNo);
        out.itemCodes = saved.first;
        out.itemNames = saved.second;
    } catch (const AppError&) {
    }

    if (ctx.mainDb.valid()) ForwardViewLog(db, ctx.mainDb);
    return out;
}

// Fields are taken by their position in the select list, so a column put in the middle shifts the
// numbers after it. No row gives nullopt.
std::optional<SaleOrderRecord> ReadSaleOrder(const Db& company, const QString& series,
                                             const QString& billNo) {
    QSqlQuery q = company.exec(
        QStringLiteral(
            "SELECT Vdate, ACNO, MOBILE, CUSTNAME, ADD1, ADD2, COUNTERNO, ACNAME, EMAIL, "
            "SAmt, TaxAmt, DiscRate, Discount, Bamt, RecAmt, DDATE, DELIVERYTIME, "
            "AddAmt, Remark, PONO, PODATE, POBY, GODOWN, Pamt_Type, SMAN, CardNo, "
            "CardExpiry FROM SORD WHERE Billno = ? AND Sr = ? LIMIT 1"),
        {billNo.trimmed(), series.trimmed().toUpper()});
    if (!NextRow(q)) return std::nullopt;
    auto text = [&](int i) { return NullText(q.value(i)); };
    // A Null amount gives an empty text, which keeps it apart from a stored 0.
    auto number = [&](int i) {
        return q.value(i).isNull() ? QString() : PlainNumber(NullVal(q.value(i)));
    };
    SaleOrderRecord r;
    r.dateText = OrderDateText(q.value(0));
    r.acNo = text(1);
    r.mobile = text(2);
    r.custName = text(3);
    r.add1 = text(4);
    r.add2 = text(5);
    r.counter = text(6);
    r.acName = text(7);
    r.email = text(8);
    r.sAmt = number(9);
    r.taxAmt = number(10);
    r.discRate = number(11);
    r.discAmt = number(12);
    r.bAmt = number(13);
    r.recAmt = number(14);
    r.dDate = text(15);
    r.deliveryTime = text(16);
    // Unlike the amounts above, the added charge is turned into a number text even when the column
    // is Null.
    r.addCharge = PlainNumber(NullVal(q.value(17)));
    r.remark = text(18);
    r.poNo = text(19);
    r.poDate = text(20);
    r.poBy = text(21);
    r.branch = text(22);
    r.payKind = text(23);
    r.salesman = text(24);
    r.cardNo = text(25);
    r.cardExpiry = text(26);
    return r;
}

// Handles stored orders and orders still on a working counter with the same statements; the
// counter decides which rows they reach. A lock refusal comes back in the outcome, and errors from
// the transaction are thrown on.
SaleOrderDeleteOutcome DeleteSaleOrder(SaleLineEntry& entry, const SaleOrderSaveContext& ctx,
                                       double amount, const QString& acName,
                                       const QString& mobile) {
    const bool copy = entry.copyOpen();
    SaleOrderDeleteOutcome out;
    if (const QString locked = SaleOrderLockedText(entry, ctx.allowModify); !locked.isEmpty()) {
        out.refusal = OrderMessage{kAppTitle, locked, true};
        return out;
    }
    const Db& db = entry.db();
    const SaleDocHeader& h = entry.header;
    const QString series = h.series.trimmed().toUpper();
    const QString billNo = h.billNo.trimmed();
    const QString counter = h.counter.trimmed();
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            uow.lock({locks::documentSeries(QStringLiteral("SORD"), series)});
            // The series lock comes first and the ledger locks second, the same order in which
            // SaveSaleOrder lists them.
            uow.lock(LedgerPostingLocks(kSaleOrderAdvanceStatus));
            // A stored order (counter "B") is deleted only as it was loaded.
            if (counter == QLatin1String("B"))
                entry.claimDocument(true, ctx.token, GuardedAction::Delete);
            QString lines = QStringLiteral(
                "DELETE FROM Sld WHERE Billno = ? AND Rec_Type = 'O' AND SR = ? AND COUNTERNO = ?");
            QVariantList lp{billNo, series, counter};
            // As in the save, lines on a working counter are narrowed to this workstation, so
            // another one's unsaved lines under the same number survive.
            if (counter != QLatin1String("B")) {
                lines += QStringLiteral(" AND ComputerName = ?");
                lp << entry.computer();
            }
            out.linesDeleted = db.execCount(lines, lp);
            // The working copy of a stored order goes with it.
            if (copy) DropOrderCopyLines(db, series, billNo, entry.computer());
            // Saved headers carry counter "B". Deleting an unsaved order on counter "2" therefore
            // matches no header, even if another workstation has meanwhile saved an order under
            // that number.
            out.headerDeleted =
                db.execCount(QStringLiteral(
                                 "DELETE FROM SORD WHERE Billno = ? AND Sr = ? AND CounterNo = ?"),
                             {billNo, series, counter}) > 0;
            // Called after the header is gone, so the advance is posted from the state without the
            // order. When no header was deleted there is no receipt to bring up to date and
            // nothing is logged.
            if (out.headerDeleted) PostSaleOrderAdvance(db, uow, billNo);
            if (out.headerDeleted && ctx.mainDb.valid()) {
                QueueViewLog(db,
                             ViewLogEntry{billNo, h.dateText, amount, QStringLiteral("Remove"),
                                          QStringLiteral("Sale Order"), acName, mobile},
                             ctx.now, ctx.userName);
            }
        });
    } catch (...) {
        entry.dropClaim();
        throw;
    }
    // The order no longer exists, so the claim is dropped here where a save would keep it.
    entry.dropClaim();
    if (copy) entry.forgetCopy();
    if (ctx.mainDb.valid()) ForwardViewLog(db, ctx.mainDb);
    return out;
}

// The replacements work on a copy because replace changes the string in place. A placeholder the
// template lacks is simply passed over.
QString SaleOrderCustomerSms(const QString& tmpl, const SaleOrderSaveOutcome& o) {
    QString text = tmpl;
    return text.replace(QStringLiteral("<CUSTOMER>"), o.custName)
        .replace(QStringLiteral("<BILLNO>"), o.savedNo)
        .replace(QStringLiteral("<DATE>"), o.dateText)
        .replace(QStringLiteral("<AMOUNT>"), o.amountText);
}

// Fills the item names and codes in place of the amount; <AMOUNT> is not replaced in this text.
QString SaleOrderBranchSms(const QString& tmpl, const SaleOrderSaveOutcome& o) {
    QString text = tmpl;
    // The store is told whose order it is.
    return text.replace(QStringLiteral("<CUSTOMER>"), o.custName)
        .replace(QStringLiteral("<BILLNO>"), o.savedNo)
        .replace(QStringLiteral("<DATE>"), o.dateText)
        .replace(QStringLiteral("<INAME>"), o.itemNames)
        .replace(QStringLiteral("<ICODE>"), o.itemCodes);
}

// The two messages are independent: a failure of the customer's does not hold back the store's.
// Error texts are collected and returned, and an empty list also results when nothing was due to
// be sent.
QStringList SendSaleOrderSms(const Db& company, const SaleOrderSaveOutcome& o,
                             const SaleOrderSmsSwitches& on, const OrderSmsSender& send) {
    QStringList errors;
    auto deliver = [&](const QString& to, const QString& text, const QString& id) {
        const QString e = send(to, text, id);
        if (!e.isEmpty()) errors << e;
    };
    // Needs the switch on, a mobile on the order and a template that is not blank; if one is
    // missing the message is skipped without an error.
    if (on.customer && !o.mobile.trimmed().isEmpty() && !gSmsSaleOrd.trimmed().isEmpty())
        deliver(o.mobile.trimmed(), SaleOrderCustomerSms(gSmsSaleOrd, o), gSmsSaleOrdTemplateId);
    if (on.branch && !gSmsSaleOrdBranch.trimmed().isEmpty()) {
        // The store's number is looked up by the branch code saved with the order; a store without
        // a mobile is skipped in the same silent way.
        const QString storeMobile = NullText(company.scalar(
            QStringLiteral("SELECT MOBILE FROM GND WHERE CODE = ? LIMIT 1"), {o.branch}));
        if (!storeMobile.trimmed().isEmpty())
            deliver(storeMobile.trimmed(), SaleOrderBranchSms(gSmsSaleOrdBranch, o),
                    gSmsSaleOrdBranchTemplateId);
    }
    return errors;
}

// Adapts the gateway to the sender that SendSaleOrderSms expects, where an empty text means
// success. A failure that brings no text of its own is therefore given one, or it would pass as
// sent.
OrderSmsSender GatewaySmsSender() {
    return [](const QString& mobile, const QString& text, const QString& id) {
        QString to = mobile;
        const SmsResult r = SubmitSMSToGateway(to, text, id);
        return r.ok ? QString() : (r.error.isEmpty() ? QStringLiteral("SMS not sent") : r.error);
    };
}

// The number is trimmed first: " SO00000012 " gives "order_SO00000012.pdf".
QString SaleOrderPdfName(const QString& billNo) {
    return QStringLiteral("order_%1.pdf").arg(billNo.trimmed());
}
