#pragma once
// The bill being taken on the touch billing screen (frmTuch), without
// widgets. The screen keeps no bill in memory: every line is a row of Sld
// from its add, under the bill number, series "S" lines, the counter (1 to
// 5) and this workstation's ComputerName; every read, count, move and delete
// of counter lines keeps to this workstation's rows. Each add, count-up,
// cell change and delete is one transaction with the recompute of its
// batches and items.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "billing/bill_taxes.h"
#include "billing/sale_bill.h"
#include "db/database.h"

// --- Settings ---------------------------------------------------------------------

// The screen's PMeter settings; without a row every one stays empty or 0.
// Roundf is always 1 on this screen.
struct TouchSettings {
    QString saleBillFormat, rptSale;
    int negative = 0;
    int roundf = 1;
    double addCharge = 0;  // the added charge box; 0 without a row
    QString wPrefix;
    int wPrefixSize = 0, itemLength = 0, qtyLength = 0;
};
TouchSettings ReadTouchSettings(const Db& mainDb, const QString& instDir);

// --- Buttons ----------------------------------------------------------------------

// The category names, by name: one column each, one empty column after.
QStringList LoadGroupButtons(const Db& db);
// The names of a category's items, by code.
QStringList LoadItemButtons(const Db& db, const QString& group);
// The item names laid out four rows a column: cells[column][row].
QList<QStringList> ItemButtonColumns(const QStringList& names);
inline constexpr int kItemButtonRows = 4;

// A keypad key typed into a box: a box whose text is partly or wholly
// selected is emptied first, then the character is appended.
QString CLICKONTEXT(const QString& text, bool selected, QChar c);
// The box the tender pad's Enter moves to from the target ("C1".."C4"); the
// same target when it stays.
QString TenderPadNext(const QString& keyTarget);

// --- Lines ------------------------------------------------------------------------

// The batch data of the item about to be added.
struct PendingItem {
    QString bhno, lotNo, tax;
    double mrp = 0, nRate = 0;
    QString size, colour, mfg, exp;
    double qty = 1;
};

// One line as the lines grid shows it.
struct TouchLine {
    qint64 id = 0;
    QString icode, iname;
    double qty = 0, rate = 0, total = 0, disc = 0;
    QString remark, tax;
    QStringList cells() const;  // the 9 grid columns
};
QStringList TouchLineHeadings();

// One parked counter of the release list.
struct HeldCounter {
    QString counter;
    int count = 0;
    double amount = 0;
    QStringList cells() const;
};

struct TouchMessage {
    enum Icon { Plain, Information, Critical };
    QString text;
    Icon icon = Critical;
    bool companyTitle = false;  // titled by the company (else the program's title)
};

// The boxes whose figures the bill checks.
enum class TouchBox {
    None,
    Qty,
    Rate,
    DiscRate,
    DiscAmt,
    AddCharge,
    Cash,
    Card1,
    Card2,
    Card3,
    RecAmt
};

// A figure no shop means, with the box it came from.
struct TouchFigureRefused {
    TouchMessage message;
    TouchBox box = TouchBox::None;
};

// What a scan did.
struct TouchScan {
    bool added = false;
    bool showPad = false;        // an item code: the quantity-and-rate pad, quantity 1
    bool showBatchList = false;  // a lot number held by more than one batch
    std::optional<TouchMessage> message;
};

// The customer panel's boxes.
struct TouchCustomer {
    QString id;  // TXTCID
    QString mobile, fname, lname, flatNo, roadNo, landmark, area, city, email, mobile2;
    QString salesman;
};

// The customer list LV1: the customers the filter finds (first name, city,
// area, mobile and e-mail from their start; last name, road and flat number
// anywhere; every customer for a blank filter), by first name; rows with a
// blank mobile are left out. Each row: mobile, first name, last name, flat,
// road, area, landmark, e-mail.
QList<QStringList> SearchCustomers(const Db& db, const QString& filter);
QStringList TouchCustomerHeadings();
// The customer of the mobile into the boxes (empty for Null); false when
// there is none (the boxes keep what they hold).
bool LookupTouchCustomer(const Db& db, const QString& mobile, TouchCustomer* c);
// The panel's save checks, in order; the field to focus in focus.
enum class TouchCustomerField { None, Mobile, FName, LName, FlatNo };
std::optional<TouchMessage> TouchCustomerRefusal(const TouchCustomer& c,
                                                 TouchCustomerField* focus = nullptr);
// Inserts or updates the customer of the mobile with the panel's ten
// columns, in one action: "INSERT" or "UPDATE". AppError for a mobile that
// is no mobile number.
QString SaveTouchCustomer(const Db& db, const TouchCustomer& c);

struct TouchSaveOutcome {
    bool saved = false;
    std::optional<TouchMessage> refusal;  // nothing written
    TouchBox figureBox = TouchBox::None;  // the box of a refused figure
    QString error;                        // the save failed: nothing written
    QString savedNo;
    bool renumbered = false;
    QStringList warnings;  // posting messages, shown after the save
    QString logError;
};

class TouchBillModel {
public:
    TouchBillModel(const Db& company, const QString& computer);
    const Db& db() const { return db_; }
    const QString& computer() const { return computer_; }

    TouchSettings settings;
    // Top bar.
    QString series = QStringLiteral("S"), billNo, counter = QStringLiteral("1"), dateText;
    QString userName;
    // The quantity-and-rate pad and the item about to be added: the pad's
    // quantity as its box parsed it (nothing while the box is empty) and the
    // item's sale rate it shows.
    QString icode, iname, barcode;
    std::optional<double> qty;
    double rate = 0;
    PendingItem pending;
    QList<BatchRow> batchList;
    // Totals as the model formats them; the discount and the added charge as
    // their boxes parsed them (the discount amount is also worked out).
    QString subTotal, qtyTotal, taxAmt, incDiscount, totalBill;
    double discRate = 0, discAmt = 0, addCharge = 0;
    double lineDiscTotal = 0;
    BillTotals totals;
    // Tender.
    double cash = 0, card1 = 0, card2 = 0, card3 = 0, recAmt = 0;
    QString cardTid1, cardTid2, cardTid3, balance;
    QString acNo, acName;
    TouchCustomer customer;

    // Load: settings, the series of the workstation, the number, the lines.
    void open(const Db& mainDb, const QString& instDir, const QString& user, const QDate& today);
    void nextBillNo();

    // The current counter's lines, newest first (LOADSLD); the totals are
    // recomputed.
    QList<TouchLine> LOADSLD();
    QList<TouchLine> lines() const;
    int NextLineSrno() const;

    // The add of the item named in iname (by icode when it is set); a
    // quantity or total no shop means is refused naming its box.
    std::optional<TouchMessage> add();
    // An item button: batch look-up, add, batch list (true when it holds
    // more than one row).
    std::optional<TouchMessage> PickItemButton(const QString& name, bool* showBatchList = nullptr);
    void LoadItemBatch();
    void FillBatchList(const QString& code);
    // The line of a lot barcode; false when it is none or is refused (the
    // refusal given back).
    bool AddLotLine(const QString& code, std::optional<TouchMessage>* refusal = nullptr);
    TouchScan scan(const QString& code);

    // Cell edits and deletes (asked before). A quantity or rate no shop
    // means is refused naming its box, and nothing is written.
    std::optional<TouchFigureRefused> UpdateSLD(qint64 id, double qty, double rate);
    void deleteLine(qint64 id);
    void deleteLines(const QList<qint64>& ids);
    void cancelBill();

    // Parked counters.
    void hold();
    QList<HeldCounter> LoadHeldCounters() const;
    void release(const QString& counterNo);
    // The close guard: "Please Save Data !!" while this counter holds lines.
    std::optional<TouchMessage> closeRefusal() const;

    // Totals and tender. A discount or added charge no shop means writes
    // nothing and keeps the last totals.
    std::optional<TouchFigureRefused> billFigureRefusal(bool tender = true) const;
    // The totals from the lines; each line's net rate and GST figures are
    // written with them, or held for writeHeldTaxes when writeLines is false.
    BillTotals RecalcTouchBill(bool writeLines = true);
    void writeHeldTaxes();
    // The discount amount as a rate of the sub total; an amount that would be
    // a rate no shop means is refused and the rate stays.
    std::optional<TouchFigureRefused> discountAmountLeft();
    // The balance box: the change to give back, below 0 while the tenders
    // fall short of the total.
    void ShowTenderBalance();
    // The four tenders, in paise.
    double tendered() const;
    // What is given back of the cash: the tenders above the total.
    double change() const;
    // The tender check's message, when the tenders fall short of the total or
    // the cards alone pay more than it (in paise).
    std::optional<TouchMessage> tenderRefusal() const;

    // The save: checks, then one transaction; on success the screen is on
    // counter 1 of the next number.
    TouchSaveOutcome save(const SaveContext& ctx);
    // Empties the boxes after a save.
    void clearAfterSave();
    // Check1 hiding the customer panel: the mobile, e-mail, flat, area, road,
    // city, ID, the tender and the discount rate are emptied.
    void hideCustomerPanel();

    // The key of this counter's lines and its values.
    QString keyCondition() const;
    QVariantList keyParams() const;

private:
    void takeBatch(const QVariantList& r);
    void recomputeBatches(const QList<QPair<QString, QString>>& batches);
    double val(const QString& t) const;

    Db db_;
    QString computer_;
    QList<TaxLineIn> heldIn_;
    QList<TaxLineOut> heldOut_;
};
