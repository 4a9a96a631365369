#pragma once
// The bill being entered on the standard billing screen (frmSale2), without
// widgets: its header, the entry line and its look-ups, the working lines in
// tempSld (and their copies in Sld, which make the stock count them at
// once), the stock check, the scheme, and the GST pass. The screen copies its
// boxes into this model, calls one method per key or focus change, and shows
// what comes back.
//
// Working lines belong to a workstation: every read, count, move and delete
// of lines of a bill being entered is limited to the ComputerName given here.
// The saved lines of a bill (counter "B" in Sld) belong to the bill.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "billing/bill_customer.h"
#include "billing/bill_taxes.h"
#include "db/database.h"
#include "masters/item_list_model.h"

// --- Opening and settings --------------------------------------------------------

// The screen's PMeter settings (ReadBillSettings).
struct BillSettings {
    QString saleBillFormat;
    QString saleRate;  // the billing rate chosen at opening
    int changeSaleRate = 0, focusQty = 0, negative = 0, roundf = 0, allowModify = 0, extra = 0;
    int sms = 0, dayEnd = 0, autoPurchase = 0;
    QString rptSale;
    double cLimit = 0, addCharge = 0;
    QString sPrefix;
    int iCodeLength = 0, weightLength = 0;
    QStringList rateNames;  // RATE1..Rate5 as stored (empty names stay empty)
    int noOfCopy = 1;
};

// A weighing-scale barcode read: prefix, then the item code and the weight at
// the end. Nothing when the text lacks the prefix or names no item.
struct ScaleReading {
    QString icode, iname, tax, unit;
    double srate = 0;
    QString qty;  // the weight as text, in the item's unit
};
std::optional<ScaleReading> ReadScaleBarcode(const Db& db, const QString& text,
                                             const QString& prefix, int iCodeLength,
                                             int weightLength);

// Reads the installation's PMeter row over the values held: SaleBillFormat,
// Extra, CLimit, AddCharge and Negative left empty keep the held value; no
// row keeps every held value.
BillSettings ReadBillSettings(const Db& mainDb, const QString& instDir, const BillSettings& held);
// "MRP", "SRate", "NRate" and the five price-level names.
QStringList BillingRateEntries(const BillSettings& s);

// The workstation's bill series, "S" when it has no ComputerSr row.
QString BillSeriesOf(const Db& mainDb, const QString& computer);
// The series followed by nine digits, one past the largest bill of the series.
QString NextBillNo(const Db& company, const QString& series);
// Inserts the counter-sale account "CSALE" when it is missing; true when it
// was added.
bool EnsureCounterSaleAccount(const Db& company);
// The bill date: the user's open cash day's start when dayEnd is 1, else today.
QDate OpeningBillDate(const Db& company, int dayEnd, const QString& userName, const QDate& today);

// The party of the bill: its name, customer type (BillCustomerType) and
// payment type.
struct BillParty {
    QString name, customerType, payType;
};
std::optional<BillParty> ReadBillParty(const Db& company, const QString& acno);

// The item pick list: nine columns, the items whose name or code contains
// the text (every item when blank), by name, a hundred at a time.
ItemListSpec ItemPickSpec();
inline constexpr int kItemPickPage = 100;

// --- The bill --------------------------------------------------------------------

struct BillHeader {
    QString billNo, series = QStringLiteral("S"), counter = QStringLiteral("1");
    QString dateText;  // the date box, dd/MM/yyyy
    QString acNo = QStringLiteral("CSALE"), acName;
    QString customerType = QStringLiteral("Local");
    QString payType = QStringLiteral("P");
    QString salesman;
    // The boxes' figures as they parsed them (0 for an empty box).
    double discRate = 0, addCharge = 0, returnAmt = 0, advance = 0;
    QString creditNote;
    bool returnMode = false;  // "Sale Return" ticked
    bool checkTotal = false;  // "Check total" ticked
    QString billMode = QStringLiteral("NEW");

    // Totals as the model last showed them; the tender as typed.
    QString subTotal, discAmt, taxAmt, sgst, cgst, igst, cess, incDiscount, billAmt;
    double cash = 0, card = 0, credit = 0, wallet = 0, received = 0;
    QString payKind = QStringLiteral("Cash");  // "Cash", "Credit" or "CreditCard"
    QString bank, cardNo, cardExpiry;
    // The shop customer.
    QString mobile, custName, add1, add2, add3, area, city, email;
    // The rest of the header.
    QString remark, vendor, loyaltyId, drMode, deliveryStatus;
    double drAmt = 0;
};

// The entry line of the sale documents (sales/sale_line_entry.h): boxes as
// text, and the values held for the line.
struct EntryLine {
    QString icode, iname, bhno, qty, free, rate, disc, total, remark, extra, icomm, scomm;
    QString pnRate;  // hidden: NRATE of the last batch read
    QString id;      // the ID of a line loaded back
    QString lotNo, size, colour, exp, mfg, style, taxCode;
    double mrp = 0;
    QString lastLoadedName;
};

// The entry line of the standard bill: the figures as the boxes parsed them
// (0 for an empty box), the texts, and the values held for the line.
struct BillEntryLine {
    QString icode, iname, bhno, remark, extra;
    double qty = 0, free = 0, rate = 0, disc = 0, total = 0, icomm = 0, scomm = 0;
    double pnRate = 0;  // hidden: NRATE of the last batch read
    QString id;         // the ID of a line loaded back
    QString lotNo, size, colour, exp, mfg, style, taxCode;
    double mrp = 0;
    QString lastLoadedName;
};

// A figure as a number box shows it: empty for 0, else its shortest form.
QString FigureText(double v);

// One working line as the lists show it.
struct WorkLine {
    qint64 id = 0;
    int srno = 0;
    QString kind, icode, iname, bhno, style, colour, size, lotNo, extra1, exp, sman, taxCode;
    double mrp = 0, qty = 0, free = 0, rate = 0, disc = 0, total = 0;
    TaxCodeTerms tax;
};

// One batch of the batch list (13 columns).
struct BatchRow {
    QString icode, iname, bhno;
    double curQty = 0, sRate = 0, mrp = 0;
    QString size, colour, mfg, exp, lotNo;
    double pRate = 0, nRate = 0;
    QString company, style;
};
QStringList BatchListHeadings();
// The Batch columns a BatchRow is read from, in order, and the reader.
extern const QString kBatchRowColumns;
BatchRow ReadBatchRow(const QVariantList& r);

// The boxes a refusal puts the cursor back in; the bill's own from DiscRate on.
enum class BillBox {
    None,
    Date,
    ICode,
    IName,
    Qty,
    Free,
    Rate,
    Disc,
    Total,
    IComm,
    SComm,
    Remark,
    Batch,
    BatchList,
    DiscRate,
    AddCharge,
    Advance,
    ReturnAmt,
    Cash,
    Card,
    Credit,
    Wallet,
    Received,
    DrAmt
};

struct BillMessage {
    enum Icon { Plain, Information, Critical };
    QString text;
    Icon icon = Plain;
};

// What the screen does after a look-up.
struct LookupOutcome {
    bool showBatchList = false;
    bool runAdd = false;  // add the line at once
    bool focusQty = false;
    bool hideExtra = false;
};

// A figure no shop means, with the box it came from.
struct FigureRefused {
    BillMessage message;
    BillBox box = BillBox::None;
};

struct AddOutcome {
    bool written = false;
    std::optional<BillMessage> refusal;
    QList<BillMessage> warnings;  // shown after the line is written
    BillBox focus = BillBox::ICode;
};

struct StockCheck {
    bool refused = false;
    double available = 0;
    double asked = 0;  // the line's pieces, sold and free
    QString batch;
};

// The lines under each counter 1..5 of the bill on this workstation (sale lines).
struct CounterCounts {
    int count[5] = {0, 0, 0, 0, 0};
};

struct Parameters;

// What a save, a recall and a delete need besides the bill.
struct SaveContext {
    Db mainDb;                           // ViewLog
    const Parameters* params = nullptr;  // posting accounts
    QString userName;
    QDateTime now;
    QString saveToken;  // stored with the bill (see document_guard.h)
};

enum class SaveFocus { None, Date, Cash, AcName, Lines, Mobile, Wallet, Figure, CardNo };

struct SaveOutcome {
    bool saved = false;
    std::optional<BillMessage> refusal;
    SaveFocus focus = SaveFocus::None;
    // The box of a refused figure (SaveFocus::Figure).
    BillBox figureBox = BillBox::None;
    bool totalsChanged = false;  // the recomputed totals differ from those shown
    QString savedNo;             // the number the bill was saved under
    bool renumbered = false;     // another workstation had taken the shown number
    // The loaded bill was changed or deleted on another workstation: nothing
    // was saved, and the working copy is stale.
    bool changedElsewhere = false;
    QString action;          // "Create" or "Modify"
    double dayTotalAdd = 0;  // what the day's sale total grows by
    QString email;           // the e-mail box at the save, for the mail
    QStringList warnings;    // posting messages, shown after the save
    // ViewLog rows not written, a line each (a vendor purchase's named).
    QString logError;
    QStringList smsErrors;
    // For the SMS after the commit.
    QString mobile, custName, dateText, billAmt, vendor;
    QString vendorItems, vendorCodes;
    // The vendor purchase (AutoPurchase 1 and a vendor chosen).
    bool vendorUnknown = false;  // "Invalid Supplier !!": the sale is saved all the same
    QString purBillNo;
};

// The refusal of a re-save or delete of a saved bill where the installation
// allows no change (AllowModify 1), on every billing screen.
inline const QString kSaleBillLocked =
    QStringLiteral("Saved bills cannot be changed or deleted (Allow Modify is set) !!");

// The question after a save refused because another workstation changed or
// deleted the loaded bill (Yes loads the stored bill, No keeps the lines as a
// new bill), and what is told when Yes finds it deleted.
QString ChangedElsewhereQuestion(const QString& billNo);
QString BillDeletedElsewhereText(const QString& billNo);

struct DeleteOutcome {
    bool deleted = false;  // a Sale row was removed
    std::optional<BillMessage> refusal;
    bool changedElsewhere = false;  // as a save's
    QString logError;
};

// A new working line of a bill. It goes to tempSld and, for a bill being
// entered, also to Sld under its counter, so the stock counts it at once.
struct WorkingSaleLine {
    QString billNo;
    QVariant vdate;
    QString acNo, acName, icode, iname, bhno;
    double qty = 0, free = 0, rate = 0, disc = 0, total = 0;
    QString tax, recType;
    int srno = 0;
    QString extra1, series, counter;
    double netSRate = 0, netPRate = 0, netSAmt = 0, netPAmt = 0, irate = 0, itotal = 0;
    QString lotNo, acType, sman;
    double idisc = 0;
    QString size, colour, mfg, exp, style, remark;
    QVariant icomm, scomm, poid, poNo;  // Null when the line has none
    QVariant mrp;                       // the batch's MRP; Null when unknown
    QString computer;
};
void InsertWorkingSaleLine(const Db& db, const WorkingSaleLine& w, bool copyToSld);

class SaleBillModel {
public:
    SaleBillModel(const Db& company, const QString& computer);

    const Db& db() const { return db_; }
    const QString& computer() const { return computer_; }

    BillSettings settings;
    BillHeader header;
    BillEntryLine line;
    QString lineMode = QStringLiteral("New");
    int lineSrno = 0;
    QString schemeText;
    int billingRate = 0;  // index into BillingRateEntries, -1 none
    QList<BatchRow> batchList;
    BillTotals totals;  // of the last CalcBillTaxes
    bool totalsShown = false;

    // Picks the entry of the billing-rate list whose text is the setting.
    void chooseBillingRate();

    // Opening: series, the counter-sale account, settings, date, number.
    void open(const Db& mainDb, const QString& instDir, const QString& userName,
              const QDate& today);
    void refreshSettings(const Db& mainDb, const QString& instDir);
    void nextBillNo();

    // Look-ups of the entry line.
    LookupOutcome leaveCode();
    LookupOutcome leaveName();
    LookupOutcome readLotNo();
    // A row of the finder of sold lines taken as a return line: by its barcode
    // (quantity 1), else by its code or name with the row's quantities and
    // rate; the discount is the row's line and bill discounts together.
    LookupOutcome takeFinderRow(const QStringList& row);
    void loadBatchList(const QString& filter = QString());
    LookupOutcome chooseBatch(const QString& bhno);
    void readBatchRate();
    void readLotRate();
    void leaveQty();
    void applyScheme();
    QString qtyPrompt() const { return QStringLiteral("Entre Qnty ") + schemeText; }
    // Entering the free box: the batch list to show, or a stock refusal.
    LookupOutcome enterFree(std::optional<BillMessage>* refusal);
    // Picks an item of the pick list.
    void pickItem(const QString& icode, const QString& iname);

    // The stock check (SaleLineStock): the quantity and free pieces against
    // the batch's stock plus what the line's own row already takes out of it.
    StockCheck checkStk(const QString& icode, const QString& bhno, double qty, double free = 0,
                        double own = 0) const;

    // The first figure of the entry line or of the bill's boxes that no shop
    // means, naming its box; nothing when all can be meant. Without the
    // tender: the figures the totals are worked out from.
    std::optional<FigureRefused> lineFigureRefusal() const;
    std::optional<FigureRefused> billFigureRefusal(bool tender = true) const;

    AddOutcome add();
    void clearItemLine();
    bool loadLine(qint64 id, const QString& kind);
    // Removes a working line (and this counter's copy); false when none.
    bool removeLine(qint64 id, const QString& kind);

    QList<WorkLine> lines(const QString& kind) const;  // newest first
    CounterCounts counterCounts() const;
    // The unload guard: false while the current counter holds sale lines.
    bool mayClose() const;

    // With writeLines false the lines' tax columns are held back for
    // writeHeldTaxes (the save writes them inside its transaction). A bill
    // figure that is refused writes nothing and keeps the last totals.
    BillTotals calcBillTaxes(bool writeLines = true);
    // The box a new bill's proposed tender goes to: card on a card bill (the
    // card option, or a bank account as the party), credit for a party that
    // pays on credit, else cash.
    TenderBox tenderBox() const;
    // The bill's payment kind changed (its option or its party): the tender
    // box takes what the advance, credit and wallet leave of the bill, and
    // the cash and card boxes that are not it are emptied (credit is kept
    // unless it is the tender box).
    void moveTender();
    void writeHeldTaxes();
    void calcReturnTaxes();

    // --- Saving, recalling and deleting (sale_bill_save.cpp) ---
    // The save of the bill on the screen: checks, then one transaction. On
    // success the model holds a new bill of the next number.
    SaveOutcome save(const SaveContext& ctx);
    // Loads the saved bill of the number and series under counter "B";
    // false (nothing changed but the lines listed) when there is none.
    bool readSale();
    // Deletes the bill on the screen (asked before), in one transaction that
    // keeps ctx.saveToken with the delete; a lost connection throws its
    // DbError (RunGuardedDelete's to settle).
    DeleteOutcome deleteBill(const SaveContext& ctx);
    // The bill date the screen opened with: a new bill's after a recall.
    QString openingDate;
    // The change counter of the bill loaded for change (none for a new bill),
    // and its number: another number on the screen is a new bill.
    std::optional<int> loadedChangeNo;
    QString loadedBillNo;
    // The bill on the screen is the saved bill last loaded.
    bool recalled() const;
    // Empties the header, customer and payment after a save.
    void clearAfterSave(const QDate& today);
    // Leaving the bill on the screen: this workstation's lines of it go with
    // their copies (a saved bill's own lines stay), and nothing is loaded.
    void discardLines();
    // A loaded bill that another workstation changed meanwhile: this
    // workstation's lines of it become a new bill of the next number, on
    // `preferred` when that counter holds no lines there, else on the first
    // free counter (the preferred one when none is free).
    void keepLinesAsNewBill(const QString& preferred);

    // The working-line key of the bill on this workstation.
    QString keyCondition() const;
    QVariantList keyParams() const;
    bool savedBill() const { return header.counter.trimmed().toUpper() == QLatin1String("B"); }

    // The shortage message of the standard and alternate billing screens;
    // qty: the line's quantity and free pieces.
    static QString stockMessage(double available, double qty);

private:
    struct OwnRow {
        qint64 id = 0;
        int srno = 0;
        double qty = 0, free = 0;
        QString icode, bhno;
    };
    // The line an Add of this kind and rate merges into: its statement
    // (OwnRow's columns), whose values go to params, and the row it read.
    QString mergeTargetSql(const QString& kind, double rate, QVariantList& params) const;
    static std::optional<OwnRow> ownRowOf(const QVariantList& r, int at = 0);
    std::optional<OwnRow> mergeTarget(const QString& kind, double rate) const;
    std::optional<OwnRow> editTarget(const QString& kind) const;
    double ownStock(const QString& kind, int srno) const;
    StockCheck lineStockCheck(const QString& kind, double rate);
    int nextSrno(const QString& kind) const;
    void fillFromBatch(const BatchRow& b);

    Db db_;
    QString computer_;
    QList<TaxLineIn> heldIn_;
    QList<TaxLineOut> heldOut_;
};
