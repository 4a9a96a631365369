#pragma once
// The bill being keyed in on the alternate billing screen (frmSale1), without
// widgets. Unlike the standard screen its lines stay in two grids (sale and
// return) until the save; nothing is written while lines are added, changed
// or removed. The screen copies its boxes into this model, calls one method
// per key, click or focus change, and shows what comes back.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "billing/bill_customer.h"
#include "billing/bill_taxes.h"
#include "billing/order_import_request.h"
#include "billing/sale_bill.h"
#include "db/database.h"
#include "masters/item_list_model.h"

// The customer boxes of the payment panel, in the columns it writes; the
// discount and opening points as their boxes parsed them.
struct ShopCustomer {
    QString mobile, email, name, add1, add2, area, city, add3;
    QString fmobile1, fname1, fmobile2, fname2;
    double disc = 0, opPoint = 0;
    QString gstNo, regType;
};

// --- Settings ---------------------------------------------------------------------

// The screen's PMeter settings: without a row every one stays empty or 0.
struct SaleSettings {
    QString saleBillFormat, saleRate, rptSale;
    int changeSaleRate = 0, focusQty = 0, negative = 0, roundf = 0, allowModify = 0;
    int stored = 0, extra = 0, sms = 0, dayEnd = 0;
    QString api[4];
    double cLimit = 0, addCharge = 0;
    QString sPrefix;
    int iCodeLength = 0, weightLength = 0;
    int noOfCopy = 1;  // the column when above 1, else 1
};
SaleSettings ReadSaleSettings(const Db& mainDb, const QString& instDir);

// The billing-rate texts of the rate basis box.
QStringList AltBillingRateTexts();

// The counter buttons: the number at the start of the counter ("B" counts 0)
// one up (step 1) while below 5, one down (step -1) while above 1; else the
// counter as it stands.
QString StepCounter(const QString& counter, int step);

// --- Grids ------------------------------------------------------------------------

enum AltCol {
    ColSr = 0,
    ColICode,
    ColIName,
    ColBHNo,
    ColRate,
    ColQty,
    ColFree,
    ColMRP,
    ColDisc,
    ColTotal,
    ColTax,
    ColExtra,
    ColNetSRate,
    ColNetPRate,
    ColNetSAmt,
    ColNetPAmt,
    ColIRate,
    ColITotal,
    ColLotNo,
    ColIDisc,
    ColBatch,
    ColSize,
    ColColour,
    ColMfg,
    ColExp,
    kAltColumns = 30
};
struct AltGridColumn {
    QString heading;
    int width = 0;              // twips, 0 the grid's default
    Qt::Alignment alignment{};  // empty: the grid's default
};
QList<AltGridColumn> GridHeader();

// A lines grid: rows 1.. of the screen as rows[0..], always one empty row
// (the next line's) after the last line.
struct LinesGrid {
    QList<QStringList> rows{QStringList(kAltColumns)};
    int lineCount() const { return int(rows.size()) - 1; }
    QString cell(int row, int col) const;  // 1-based row
    void reset();
    void renumber();
};

// The coupon grid of a loaded bill.
struct Coupon {
    QString name;
    double amount = 0;
};

// --- Look-ups ---------------------------------------------------------------------

// One batch as the look-ups read it (the columns of the batch statements).
struct BatchPick {
    QString icode, iname, bhno, lotNo, size, colour, mfg, exp, sTax, sr;
    double mrp = 0, sRate = 0, pRate = 0, nRate = 0, itemRate = 0;  // itemRate: PSRate/SRate1
};
// The batch routines the screen calls with STORED 1 ("B" the given batch, "I"
// the item's first batch in stock).
QList<BatchPick> ReadBatch(const Db& db, const QString& stype, const QString& icode,
                           const QString& bhno);
QList<BatchPick> Readlotno(const Db& db, int id, const QString& lotNo);
QList<BatchPick> ReadLotnoBatch(const Db& db, const QString& icode, const QString& bhno);

// One row of the 11-column batch list.
// A batch as the billing entry reads it, shown in this screen's 11 columns.
struct AltBatchRow : BatchRow {
    QStringList cells() const;
};
QStringList AltBatchListHeadings();

// The item pick list: six columns, items whose name, code, category or
// company begin with the text, by name, the first 100.
ItemListSpec AltItemListSpec();
inline constexpr int kAltItemPage = 100;

// --- The bill ---------------------------------------------------------------------

// The line boxes: the figures as the boxes parsed them (0 for an empty box)
// and the texts.
struct AltLine {
    QString icode, iname, bhno, tax, extra;
    double qty = 0, free = 0, rate = 0, disc = 0, total = 0, mrp = 0, nRate = 0, pnRate = 0;
};

struct AltHeader {
    QString billNo, series = QStringLiteral("S"), counter = QStringLiteral("1");
    QString dateText;  // dd/MM/yyyy
    QString acNo = QStringLiteral("CSALE"), acName = QStringLiteral("COUNTER SALE");
    // The party's customer type the totals were worked out by (CUSTTYPE).
    QString customerType = QStringLiteral("Local");
    QString billingRate;
    double discRate = 0, addCharge = 0, returnAmt = 0;
    bool returnMode = false;  // "Sale Return" ticked
    QString entryMode = QStringLiteral("NEW");
    // Total boxes, as the model formats them.
    QString subTotal, discAmt, taxAmt, sgst, cgst, igst, incDiscount, billAmt, items;
    QString mobile, loyaltyId;
    // The payment panel's figures.
    double cash = 0, voucher = 0, card = 0, cheque = 0, credit = 0, discRs = 0, received = 0,
           drAmt = 0;
    QString refund, creditNote;
    QString drMode = QStringLiteral("Cash");
};

// The boxes a refusal puts the cursor back in; the bill's own from DiscRate on.
enum class AltBox {
    None,
    Date,
    ICode,
    IName,
    Qty,
    Free,
    Rate,
    Disc,
    Tax,
    Batch,
    BatchList,
    DiscRate,
    AddCharge,
    Cash,
    Card,
    Cheque,
    Credit,
    Voucher,
    DiscRs,
    Received,
    DrAmt
};

struct AltMessage {
    enum Icon { Plain, Information, Critical };
    QString text;
    Icon icon = Critical;
    bool companyTitle = false;  // titled by the company (else the screen's title)
};

// A figure no shop means, with the box it came from.
struct AltFigureRefused {
    AltMessage message;
    AltBox box = AltBox::None;
};

struct AltLookup {
    bool showBatchList = false;
    bool runAdd = false;
    bool focusQty = false;
    std::optional<AltMessage> message;
};

struct AltAdd {
    bool written = false;
    std::optional<AltMessage> refusal;  // nothing added
    std::optional<AltMessage> warning;  // shown, and the line is added
    AltBox focus = AltBox::ICode;
};

struct AltStock {
    bool shortage = false;
    double compared = 0;  // the stock compared with
};

class AlternateBillModel {
public:
    AlternateBillModel(const Db& company, const QString& computer);
    const Db& db() const { return db_; }
    const QString& computer() const { return computer_; }

    SaleSettings settings;
    AltHeader header;
    AltLine line;
    QString lineMode = QStringLiteral("NEW");
    int editSaleRow = 0, editReturnRow = 0;
    // The quantity and free pieces of the row taken by Modify on a loaded
    // bill: its stock is already out.
    double editOldQty = 0, editOldFree = 0;
    QString editOldName;
    double lineTaxableRate = 0, lineTaxableAmt = 0, lineSTax = 0;
    QString lineLotNo, lineSize, lineColour, lineMfg, lineExp;
    QString schemeText;
    LinesGrid sale, ret;
    QList<Coupon> coupons;
    QList<AltBatchRow> batchList;
    double lineDiscTotal = 0;
    double billRoundOff = 0;
    BillTotals totals;
    // Refreshes the offers within reach after the totals (the loyalty screen fills it).
    std::function<void()> showOffersInReach;

    int nextSaleRow() const { return sale.lineCount() + 1; }

    // Loading and a new bill.
    void open(const Db& mainDb, const QString& instDir, const QString& userName,
              const QDate& today);
    void nextBillNo();
    // Refresh; vouchersStored tells the screen to ask before deleteVouchers.
    void refresh(const Db& mainDb, const QString& userName, const QDate& today,
                 bool* vouchersStored);
    void deleteVouchers();
    // The change counter of the bill loaded for change (none for a new bill).
    std::optional<int> loadedChangeNo;
    // The close guard: the message that refuses the close, or nothing.
    std::optional<AltMessage> closeRefusal() const;
    // A bill not stored with lines in the grids, or with lines or vouchers
    // held under its number on this workstation.
    bool holdsUnsavedBill() const;
    // Leaving such a bill: the grids are emptied and what this workstation
    // held under the number goes, with the lines' hold on the stock.
    void discardUnsavedBill();
    // "Import From Order": the request, or "Invalid Customer !!".
    std::optional<SaleOrderImportRequest> importRequest(std::optional<AltMessage>* refusal) const;

    // Line boxes and look-ups.
    void clearLineBoxes();
    AltLookup leaveCode();
    AltLookup leaveName();
    void fillBatchList();
    AltLookup resolveLotNo();
    AltLookup chooseBatch(const QString& bhno);
    void readBatchDetails();
    void applyScheme();
    QString qtyPrompt() const { return QStringLiteral("Entre Qnty ") + schemeText; }
    void leaveQty();
    // Entering the free box: the shortage message, when the stock is short.
    std::optional<AltMessage> enterFree();
    void pickItem(const QString& icode, const QString& iname);

    // The lines.
    // The first figure of the line boxes or of the bill's boxes that no shop
    // means, naming its box; nothing when all can be meant. Without the
    // tender: the figures the totals are worked out from.
    std::optional<AltFigureRefused> lineFigureRefusal() const;
    std::optional<AltFigureRefused> billFigureRefusal(bool tender = true) const;
    AltAdd add();
    // The line's quantity and free pieces with what the grid holds of the
    // batch, against its stock (SaleLineStock).
    AltStock checkStk(const QString& icode, const QString& bhno, double qty, double free) const;
    bool modify(int row);  // 1-based row of the grid in use
    void remove(int row);
    void addNew();
    void setReturnMode(bool ticked);
    void loadSaleGrid();
    void loadReturnGrid();
    // The stored lines of the kind ("S" sale, "L" return) under the number,
    // series and counter shown, each as its columns' text.
    QList<QStringList> ReadSLD(const QString& recType) const;

    // Totals.
    void calcBillTotals();
    void calcReturnTotals();
    // The party's place of supply: its customer type from its account. When
    // that moves the bill between CGST and SGST and IGST, the totals and the
    // return amount are worked out again; a new bill's cash then balances the
    // other tenders, or every tender stays as it is (keepTender). True when
    // the totals were worked out again.
    bool followPartyState(bool keepTender = false);
    // The GST figures of both grids' lines onto the bill's saved lines
    // (counter "B" of the number and series), as the totals work them out.
    // Run inside the save, after the lines are written.
    void writeLineTaxes(const QString& billNo) const;
    // The pick of a loyalty offer: the row's ID and EARNPOINT.
    void pickOffer(const QString& id, const QString& earnPoint);

    // The payment panel (alternate_payment.cpp).
    ShopCustomer customer;
    QString pointsCaption;
    CustomerBills history;
    QDate historyFrom, historyUpto;
    CreditInfo credit;
    double creditBalance = 0;
    // Tender: false (nothing done) when the first sale row has no item.
    bool tender(const QDate& today);
    // Cash as what the card, voucher, cheque and credit leave of the bill.
    void balanceCash();
    // A new bill's tender: the whole bill in cash, or on card (cash emptied)
    // when a bank account is its party (ProposedTenderBox).
    void proposeTender();
    void discountRsToRate();
    void leaveReceived();
    void showCreditSummary();
    // "by Credit Note" ticked: the notes to list; unticked: none, both boxes emptied.
    QList<CreditNote> tickCreditNote(bool ticked);
    void chooseCreditNote(const QString& number);
    // Leaving the mobile box: the customer's boxes (only the mobile when it has
    // no row), the points, the discount and the sales history.
    void loadShopCustomer();
    void fillCustomerSales();

private:
    LinesGrid& grid() { return header.returnMode ? ret : sale; }
    void takeBatch(const BatchPick& b, bool datesOnlyValid);
    void rateByText(const BatchPick& b, bool firstInStock);
    void writeRow(LinesGrid& g, bool isSale);
    double val(const QString& t) const;
    // The sale grid's quantity of the batch, counted with a new line.
    double keyedQty(const QString& icode, const QString& bhno) const;
    // Its free pieces that stay when a new line is added: the row the line
    // merges into takes the line's free pieces in place of its own.
    double keyedFree(const QString& icode, const QString& bhno) const;
    QList<TaxLineIn> taxLines(const LinesGrid& g) const;
    // The bill figures the sale grid's and the return grid's taxes are worked
    // out with.
    TaxBillIn saleTaxBill() const;
    TaxBillIn returnTaxBill() const;

    Db db_;
    QString computer_;
};
