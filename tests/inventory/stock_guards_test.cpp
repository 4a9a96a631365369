// The document guards of the stock documents, one table over the kinds: two
// workstations holding one stored document, each changing it on its own
// screen; the first save wins, the other is refused with nothing written,
// and leaving or keeping its lines as a new document leaves the stored one
// as saved; delete against change both ways; a save whose reply was lost
// settled by its token. Every stock figure stays the sum of its lines.
#include <QSqlDatabase>
#include <functional>
#include <memory>

#include "common/text_format.h"
#include "db/app_error.h"
#include "inventory/stock_adjustment.h"
#include "inventory/stock_conversion.h"
#include "inventory/stock_entry.h"
#include "inventory/stock_transfer.h"
#include "inventory/store_master.h"
#include "inventory_fixture.h"
#include "posting/stock_recompute.h"
#include "posting/working_drafts.h"
#include "store_rows.h"

namespace {

// What a screen holds of one document between its load and its save.
struct Held {
    // Each kind derives its own state from this and the tests hold it through the base pointer, so
    // the destructor must be virtual.
    virtual ~Held() = default;
};

// One kind as its screen drives it.
struct GuardCase {
    virtual ~GuardCase() = default;
    virtual GuardedKind kind() const = 0;
    // A stored document; gives its number.
    virtual QString make(const Db& db) = 0;
    // The stored document opened for change on a workstation.
    virtual std::unique_ptr<Held> load(const Db& db, const QString& number,
                                       const QString& till) = 0;
    // A line changed on the screen; `variant` tells two screens' changes apart.
    virtual void edit(const Db& db, Held& h, int variant) = 0;
    // The screen's guarded save.
    virtual void save(const Db& db, Held& h, const QString& token = QString()) = 0;
    // Left unsaved (the discard question answered Yes, or nothing to ask).
    virtual void leave(const Db& db, Held& h) = 0;
    // The screen has a delete of the whole document.
    virtual bool deletes() const { return true; }
    // Like the save, it works from what the screen loaded, so a document changed since then must
    // be refused. The token lets a delete whose reply was lost be found again.
    virtual void remove(const Db& db, Held& h, const QString& token = QString()) = 0;
    // "No" after a refused save: the screen's lines kept and saved as a new
    // document; gives its number.
    virtual QString keepAsNew(const Db& db, Held& h) = 0;
    // What a stored document holds, as text; empty when it is gone.
    virtual QString stored(const Db& db, const QString& number) = 0;
    // What the screen shows of its document, in the same words.
    virtual QString shown(const Db& db, Held& h) = 0;
    // A new document typed on a screen, and its save with a token.
    virtual std::unique_ptr<Held> typed(const Db& db) = 0;
    // Counts stored documents, not drafts or their separate lines.
    virtual int documents(const Db& db) = 0;
    // The typed lines are still on the screen (a draft's still in its table).
    virtual bool linesKept(const Db& db, Held& h) = 0;
};

// The cast is unchecked: the object must come from load() or typed() of the same case, or the
// wrong type is read.
template <class H>
H& as(Held& h) {
    return static_cast<H&>(h);
}

// Turns rows into one comparable text, with colons between cells and spaces between rows: (B1, 8)
// and (B2, 9) give "B1:8 B2:9". No rows give an empty string, which the tests read as a document
// that is gone.
QString joined(const Db& db, const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    for (const QVariantList& r : db.rows(sql, params)) {
        QStringList cells;
        for (const QVariant& v : r) cells << NullText(v);
        out << cells.join(u':');
    }
    return out.join(u' ');
}

// --- Stock adjustment: a draft until "&Yes", a stored one on its working copy -------

struct AdjustmentCase : GuardCase {
    struct H : Held {
        AdjSession s;
    };
    GuardedKind kind() const override { return guarded::stockAdjustment(); }
    // Only the batch and the actual quantity vary. The batches are those of ABC001 that the
    // fixture's SetUp inserts.
    static AdjLineEntry line(const char* bhno, double actual) {
        AdjLineEntry e;
        e.iname = QStringLiteral("SHIRT");
        e.icode = QStringLiteral("ABC001");
        e.bhno = QString::fromLatin1(bhno);
        e.actual = actual;
        e.rate = 20;
        e.vdate = QDate(2026, 4, 5);
        return e;
    }
    // A refused line comes back as a text in the result. It is thrown here so that a failed step
    // stops the test and is not mistaken for a document without that line.
    static void add(const Db& db, AdjSession& s, const AdjLineEntry& e) {
        const AdjLineResult r = AddAdjLine(db, s, e);
        if (!r.error.isEmpty()) throw AppError(r.error);
    }
    // Serves both a new number and a stored one. The workstation name is set before opening,
    // because working lines are kept under it and two screens with one name would share them.
    static std::unique_ptr<H> opened(const Db& db, const QString& number, const QString& till) {
        auto h = std::make_unique<H>();
        h->s.computer = till;
        OpenAdjDocument(db, h->s, number);
        return h;
    }
    QString make(const Db& db) override {
        auto h = opened(db, NextAdjustmentNumber(db), QStringLiteral("TILL-M"));
        add(db, h->s, line("B1", 8));
        SaveAdjDocument(db, h->s);
        // Read from the session after the save, so it is the number the document was really stored
        // under.
        return h->s.billno;
    }
    std::unique_ptr<Held> load(const Db& db, const QString& number, const QString& till) override {
        return opened(db, number, till);
    }
    // Variant 1 adds batch B2 with an actual of 1, any other adds B3 with the variant as its
    // actual. Variants 1 and 2 therefore change different batches, and the stored text shows whose
    // save it was.
    void edit(const Db& db, Held& held, int variant) override {
        add(db, as<H>(held).s, line(variant == 1 ? "B2" : "B3", variant));
    }
    void save(const Db& db, Held& held, const QString& token) override {
        SaveAdjDocument(db, as<H>(held).s, token);
    }
    void leave(const Db& db, Held& held) override { LeaveAdjDocument(db, as<H>(held).s); }
    void remove(const Db& db, Held& held, const QString& token) override {
        const AdjSession& s = as<H>(held).s;
        // Passes the stamp taken at load, so that a change made since then is noticed.
        RemoveAdjDocument(db, s.billno, s.stamp, s.computer, token);
    }
    // The session is first turned into a new document and then saved. Saving without that step
    // would repeat the refused save.
    QString keepAsNew(const Db& db, Held& held) override {
        AdjSession& s = as<H>(held).s;
        KeepAdjAsNew(db, s);
        SaveAdjDocument(db, s);
        return s.billno;
    }
    // Drafts, working copies and saved lines share the Sld table, so the condition from
    // SavedLineSql is needed to leave out lines still being worked on. The text must keep the form
    // shown() builds, as the two are compared.
    QString stored(const Db& db, const QString& number) override {
        return joined(db,
                      QStringLiteral("SELECT Bhno, Qnty FROM Sld WHERE Billno = ? AND Rec_Type = "
                                     "'A' AND ") +
                          SavedLineSql() + QStringLiteral(" ORDER BY Srno"),
                      {number});
    }
    QString shown(const Db& db, Held& held) override {
        QStringList out;
        for (const AdjLine& l : AdjSessionLines(db, as<H>(held).s))
            out << l.bhno + u':' + NullText(l.qnty);
        return out.join(u' ');
    }
    // Left unsaved under a workstation name of its own, so its draft is not mixed with those of
    // the two main tills.
    std::unique_ptr<Held> typed(const Db& db) override {
        auto h = opened(db, NextAdjustmentNumber(db), QStringLiteral("TILL-T"));
        add(db, h->s, line("B2", 9));
        return h;
    }
    int documents(const Db& db) override {
        // A document has one row for each line, hence the count of distinct numbers.
        return db
            .scalar(QStringLiteral("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Rec_Type = 'A' "
                                   "AND ") +
                    SavedLineSql())
            .toInt();
    }
    // Asks the table, not the session, because typed lines are stored as a draft under the
    // workstation and the number.
    bool linesKept(const Db& db, Held& held) override {
        const AdjSession& s = as<H>(held).s;
        return HasWorkingDraft(db, AdjustmentWorkingLines(), QString(), s.computer, s.billno);
    }
};

// --- Stock conversion: the grid is the screen's own, saved whole ------------------

struct ConversionCase : GuardCase {
    struct H : Held {
        ConvDocument doc;
    };
    GuardedKind kind() const override { return guarded::stockConversion(); }
    // The header of a conversion that takes 10 from batch PACK1 of ONE001. It draws the next free
    // number, which load() then replaces with the number of the stored document.
    static ConvDocument packed(const Db& db) {
        ConvDocument d;
        d.srNo = NextConversionNumber(db);
        d.vdate = QDate(2026, 4, 5);
        d.ficode = QStringLiteral("ONE001");
        d.finame = QStringLiteral("ONE");
        d.fmrp = 30;
        d.fsrate = 28;
        d.fqty = 10;
        d.fbhno = QStringLiteral("PACK1");
        return d;
    }
    // The first call adds the single line and later calls change it. Totals and cost rate follow
    // from the lines, so both are worked out again after every change; otherwise the document
    // would be saved with old totals.
    static void setQty(ConvDocument& d, double q) {
        if (d.lines.isEmpty()) {
            ConvLine l;
            l.icode = QStringLiteral("RIC001");
            l.iname = QStringLiteral("RICE BAG");
            l.bhno = QStringLiteral("R1");
            l.rate = 40;
            d.lines << l;
        }
        d.lines[0].q = q;
        RecalcGridTotals(d);
        SumCostRate(d);
    }
    // Only a refusal given as a text is turned into an exception here. DocumentChangedElsewhere is
    // thrown by the save itself and passes through unchanged, as the tests need.
    static void saveDoc(const Db& db, ConvDocument& d, const QString& token = QString()) {
        const ConvSaveResult r = SaveConversion(db, d, token);
        if (!r.error.isEmpty()) throw AppError(r.error);
    }
    QString make(const Db& db) override {
        ConvDocument d = packed(db);
        setQty(d, 0.5);
        saveDoc(db, d);
        return d.srNo;
    }
    std::unique_ptr<Held> load(const Db& db, const QString& number, const QString&) override {
        auto h = std::make_unique<H>();
        h->doc = packed(db);
        h->doc.srNo = number;
        // Only the lines are loaded; the header comes from packed(). The number must be set before
        // this call, which finds the lines by it.
        LoadConversionLines(db, h->doc);
        return h;
    }
    // Gives 0.1, 0.2 or 0.3 for the variants in use, all different from the 0.5 of the stored
    // document, so an edit that is saved always shows.
    void edit(const Db&, Held& held, int variant) override {
        setQty(as<H>(held).doc, 0.1 * variant);
    }
    void save(const Db& db, Held& held, const QString& token) override {
        saveDoc(db, as<H>(held).doc, token);
    }
    // Nothing to undo: the grid lives in memory and writes nothing before its save.
    void leave(const Db&, Held&) override {}
    void remove(const Db& db, Held& held, const QString& token) override {
        ConvDocument& d = as<H>(held).doc;
        // The delete hands back a stamp, which replaces the one the document was loaded with.
        d.stamp = DeleteConversion(db, d.srNo, d.stamp, token);
    }
    QString keepAsNew(const Db& db, Held& held) override {
        ConvDocument& d = as<H>(held).doc;
        KeepConversionAsNew(db, d);
        saveDoc(db, d);
        return d.srNo;
    }
    // Reads the 'M' rows, the lines of the grid. The 'K' rows, one for each conversion, are what
    // documents() counts.
    QString stored(const Db& db, const QString& number) override {
        return joined(db,
                      QStringLiteral("SELECT Bhno, Extra1, Qnty FROM Sld WHERE Billno = ? AND "
                                     "Rec_Type = 'M' ORDER BY Srno"),
                      {number});
    }
    QString shown(const Db&, Held& held) override {
        QStringList out;
        // Batch, quantity and total in the order of the columns in stored(), with the number in
        // plain form so that both texts can be equal.
        for (const ConvLine& l : as<H>(held).doc.lines)
            out << l.bhno + u':' + PlainNumber(l.q) + u':' + l.totalQty;
        return out.join(u' ');
    }
    std::unique_ptr<Held> typed(const Db& db) override {
        auto h = std::make_unique<H>();
        h->doc = packed(db);
        setQty(h->doc, 0.3);
        return h;
    }
    int documents(const Db& db) override {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'K'")).toInt();
    }
    // No draft exists in the table, so the document in memory is asked: still not marked as
    // loaded, and with its one line.
    bool linesKept(const Db&, Held& held) override {
        const ConvDocument& d = as<H>(held).doc;
        return !d.loaded && d.lines.size() == 1;
    }
};

// --- Stock out and stock in: a draft until Save, a saved one on its working copy ----

struct TransferCase : GuardCase {
    // One class serves both directions; the kind given here picks the guard, the numbering and the
    // record type in every query.
    explicit TransferCase(TransferKind k) : k_(k) {}
    struct H : Held {
        TransferSession s;
    };
    TransferKind k_;
    GuardedKind kind() const override { return TransferGuard(k_); }
    // For a stored document the number stays empty, since OpenTransfer is given it. For a new one
    // it must be set before the first line is added.
    TransferSession session(const QString& till, const QString& number = QString()) const {
        TransferSession s;
        s.kind = k_;
        s.computer = till;
        s.number = number;
        return s;
    }
    static TransferEntry entry(const Db& db, double qty) {
        TransferEntry e;
        e.store = QStringLiteral("BR1");
        e.date = QDate(2026, 4, 5);
        // Finds the batch R1 that SetUp stores with this barcode. Without that row no transfer can
        // be made, so a failed lookup throws.
        const auto b = TransferBatchByLot(db, QStringLiteral("890001"));
        if (!b) throw AppError(QStringLiteral("no batch"));
        FillEntryFromBatch(e, *b);
        e.barcode = QStringLiteral("890001");
        e.qty = qty;
        // Worked out after the batch has filled the entry, because the rate comes from there.
        e.total = qty * e.rate;
        return e;
    }
    // A refused line is reported in the outcome and thrown here, so that a test does not go on
    // with a document that lacks it.
    static void add(const Db& db, TransferSession& s, double qty) {
        const TransferOutcome o = AddTransferLine(db, s, entry(db, qty));
        if (!o.ok) throw AppError(o.message);
    }
    static void saveSession(const Db& db, TransferSession& s, const QString& token = QString()) {
        const TransferOutcome o =
            SaveTransfer(db, s, QStringLiteral("BR1"), QDate(2026, 4, 6), token);
        if (!o.ok) throw AppError(o.message);
    }
    QString make(const Db& db) override {
        TransferSession s = session(QStringLiteral("TILL-M"), NextTransferNumber(db, k_));
        add(db, s, 3);
        saveSession(db, s);
        return s.number;
    }
    std::unique_ptr<Held> load(const Db& db, const QString& number, const QString& till) override {
        auto h = std::make_unique<H>();
        h->s = session(till);
        OpenTransfer(db, h->s, number);
        return h;
    }
    // The variant is the quantity of the added line, so two screens with different variants store
    // different texts.
    void edit(const Db& db, Held& held, int variant) override { add(db, as<H>(held).s, variant); }
    void save(const Db& db, Held& held, const QString& token) override {
        saveSession(db, as<H>(held).s, token);
    }
    void leave(const Db& db, Held& held) override { LeaveTransfer(db, as<H>(held).s); }
    // The screen deletes lines, never a whole transfer.
    bool deletes() const override { return false; }
    // Left empty because deletes() says no: the delete test is skipped for this kind and the token
    // test returns before its delete.
    void remove(const Db&, Held&, const QString&) override {}
    QString keepAsNew(const Db& db, Held& held) override {
        TransferSession& s = as<H>(held).s;
        KeepTransferAsNew(db, s);
        saveSession(db, s);
        return s.number;
    }
    QString stored(const Db& db, const QString& number) override {
        // Both stock columns are read beside the quantity, so a quantity stored in the wrong
        // direction shows up. The record type is part of the condition because stock in and stock
        // out share the table.
        return joined(db,
                      QStringLiteral("SELECT LotNo, Qnty, STKIN, STKOUT FROM Sld WHERE Billno = ? "
                                     "AND Rec_Type = ? AND ") +
                          SavedLineSql() + QStringLiteral(" ORDER BY Srno"),
                      {number, TransferKindCode(k_)});
    }
    QString shown(const Db& db, Held& held) override {
        QStringList out;
        const bool in = k_ == TransferKind::In;
        // The quantity is repeated in the column of its direction, with 0 in the other: a line of
        // 3 reads 890001:3:3:0 for stock in and 890001:3:0:3 for stock out.
        for (const TransferLine& l : TransferLines(db, as<H>(held).s))
            out << QStringList{l.lotNo, PlainNumber(l.qty), PlainNumber(in ? l.qty : 0),
                               PlainNumber(in ? 0 : l.qty)}
                       .join(u':');
        return out.join(u' ');
    }
    std::unique_ptr<Held> typed(const Db& db) override {
        auto h = std::make_unique<H>();
        h->s = session(QStringLiteral("TILL-T"), NextTransferNumber(db, k_));
        add(db, h->s, 2);
        return h;
    }
    int documents(const Db& db) override {
        return db
            .scalar(QStringLiteral("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Rec_Type = ? "
                                   "AND ") +
                        SavedLineSql(),
                    {TransferKindCode(k_)})
            .toInt();
    }
    // The draft is looked up by kind, workstation and number together.
    bool linesKept(const Db& db, Held& held) override {
        const TransferSession& s = as<H>(held).s;
        return HasWorkingDraft(db, TransferWorkingLines(k_), TransferKindCode(k_), s.computer,
                               s.number);
    }
};

// --- Opening stock: a batch taken back into the boxes and saved again -------------

struct OpeningStockCase : GuardCase {
    struct H : Held {
        OpeningStockBatch entry;
        // Holds the item, batch and stamp that were loaded, and the token of the save being sent.
        // Left empty, it stands for a new entry.
        OpeningStockGuard guard;
        qint64 id = 0;
    };
    GuardedKind kind() const override { return guarded::openingStock(); }
    // Only the opening quantity varies. The net rate is typed in here, not worked out: 700 plus 5
    // percent is 735.
    static OpeningStockBatch entry(double opQty) {
        OpeningStockBatch e;
        e.bargen = QStringLiteral("LOTNO");  // every new entry a batch of its own
        e.icode = QStringLiteral("JNS001");
        e.iname = QStringLiteral("JEANS");
        e.mrp = 999;
        e.srate = 900;
        e.prate = 700;
        e.nrate = 735;
        e.tax = QStringLiteral("GST5");
        e.today = QDate(2026, 4, 5);
        e.pcode = QStringLiteral("SUP1");
        e.style = QStringLiteral("SLIM");
        e.opQty = opQty;
        return e;
    }
    static SavedOpeningStock saveEntry(const Db& db, H& h) {
        const SavedOpeningStock s = SaveOpeningStock(db, h.entry, h.guard);
        // The stamp moves with each save, so the new one is kept; with the old one the screen's
        // next save would look stale.
        h.guard.stamp = s.stamp;
        return s;
    }
    QString make(const Db& db) override {
        H h;
        h.entry = entry(5);
        return saveEntry(db, h).bhno;
    }
    std::unique_ptr<Held> load(const Db& db, const QString& number, const QString&) override {
        auto h = std::make_unique<H>();
        const auto f = TakeBackOpeningBatch(db, QStringLiteral("JNS001"), number);
        if (!f) throw AppError(QStringLiteral("no batch"));
        h->entry = entry(NullVal(f->opQty));
        // The mode and the batch number together make the save change this batch. In the new mode
        // "LOTNO" would store another one.
        h->entry.mode = QStringLiteral("EDIT");
        h->entry.bhno = f->bhno;
        // Names the batch as loaded with its stamp, which the save compares with the stored one.
        // The token stays empty until a save sets it.
        h->guard = {f->icode, f->bhno, f->stamp, {}};
        h->id = f->id;
        return h;
    }
    // Gives 10, 20 or 30, all different from the 5 that make() stores.
    void edit(const Db&, Held& held, int variant) override {
        as<H>(held).entry.opQty = 10 * variant;
    }
    void save(const Db& db, Held& held, const QString& token) override {
        H& h = as<H>(held);
        // Here the token travels inside the guard. Setting it on every save also clears one left
        // from an earlier save.
        h.guard.token = token;
        saveEntry(db, h);
    }
    void leave(const Db&, Held&) override {}
    void remove(const Db& db, Held& held, const QString& token) override {
        H& h = as<H>(held);
        DeleteOpeningBatch(db, h.id, h.guard.stamp, token);
    }
    // Emptying the guard drops the stamp, so there is no loaded document left to compare with. The
    // new mode with "LOTNO" then gives the entry a batch number of its own, although the old one
    // is still in it.
    QString keepAsNew(const Db& db, Held& held) override {
        H& h = as<H>(held);
        h.entry.mode = kLineModeNew;
        h.guard = {};
        return saveEntry(db, h).bhno;
    }
    QString stored(const Db& db, const QString& number) override {
        return joined(db,
                      QStringLiteral("SELECT OpQty FROM Batch WHERE ICode = 'JNS001' AND Bhno = ?"),
                      {number});
    }
    // Reads the batch back from the table, as the screen does when it takes a batch into its
    // boxes, and not from the entry in memory.
    QString shown(const Db& db, Held& held) override {
        const auto f = TakeBackOpeningBatch(db, QStringLiteral("JNS001"), as<H>(held).entry.bhno);
        return f ? NullText(f->opQty) : QString();
    }
    std::unique_ptr<Held> typed(const Db&) override {
        auto h = std::make_unique<H>();
        h->entry = entry(4);
        return h;
    }
    // Counts every batch of this item, so no other setup may store one for JNS001.
    int documents(const Db& db) override {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch WHERE ICode = 'JNS001'"))
            .toInt();
    }
    // The entry is held in memory alone; 4 is the quantity typed() put there.
    bool linesKept(const Db&, Held& held) override { return as<H>(held).entry.opQty == 4; }
};

// A function and not a ready object, so that each test starts with a case of its own.
struct KindRow {
    const char* name;
    std::function<std::unique_ptr<GuardCase>()> make;
};

// GoogleTest finds this by its name and prints the kind in its messages instead of the raw bytes
// of the row.
void PrintTo(const KindRow& r, std::ostream* os) { *os << r.name; }

const KindRow kKinds[] = {
    {"Adjustment", [] { return std::make_unique<AdjustmentCase>(); }},
    {"Conversion", [] { return std::make_unique<ConversionCase>(); }},
    {"StockOut", [] { return std::make_unique<TransferCase>(TransferKind::Out); }},
    {"StockIn", [] { return std::make_unique<TransferCase>(TransferKind::In); }},
    {"OpeningStock", [] { return std::make_unique<OpeningStockCase>(); }},
};

// The names must differ, because working copies are kept by workstation.
const QString kTillA = QStringLiteral("TILL-A"), kTillB = QStringLiteral("TILL-B");

struct StockGuards : InventoryFixture, ::testing::WithParamInterface<KindRow> {
    // A second connection to the same database, playing the other workstation.
    Db other;
    std::unique_ptr<GuardCase> c;

    void SetUp() override {
        InventoryFixture::SetUp();
        exec(
            "INSERT INTO Batch (ICode, Bhno, IName, OpQty, CurQty, PRate, SRate, MRP, LotNo) "
            "VALUES ('ABC001', 'B1', 'SHIRT', 10, 10, 20, 30, 35, NULL), "
            "('ABC001', 'B2', 'SHIRT', 5, 5, 20, 30, 35, NULL), "
            "('ABC001', 'B3', 'SHIRT', 4, 4, 20, 30, 35, NULL), "
            "('RIC001', 'R1', 'RICE BAG', 100, 100, 40, 50, 45, '890001')");
        // The batches were inserted by plain SQL, so the item totals do not include them yet.
        // Without this call stockOff() would report a difference before any document was saved.
        ReUpdateStock(gCompanyConn);
        EnsureMainStore(gCompanyConn);
        // The branch that the transfers name; it has to exist before a line is added.
        SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH ONE")));
        other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(), "guards_other");
        c = GetParam().make();
    }
    void TearDown() override {
        other.close();
        // Assigning an empty object drops the last handle to the connection. Qt complains when a
        // connection is removed while still in use, so this comes before the removal.
        other = Db();
        QSqlDatabase::removeDatabase(QStringLiteral("guards_other"));
        InventoryFixture::TearDown();
    }
    // Every column of the saved lines, the batches and the items, as stored.
    static QStringList storedState() {
        // Lines still being worked on are left out, so this text must not change while a document
        // is merely open or edited. Ordering by id keeps two readings comparable.
        return {joined(gCompanyConn, QStringLiteral("SELECT * FROM Sld WHERE ") + SavedLineSql() +
                                         QStringLiteral(" ORDER BY id")),
                joined(gCompanyConn, QStringLiteral("SELECT * FROM Batch ORDER BY id")),
                joined(gCompanyConn, QStringLiteral("SELECT * FROM Product ORDER BY id"))};
    }
    // Every row a stock document writes, to show that a refusal wrote none.
    static QStringList dump() {
        // Adds what storedState() leaves out: working lines and the change stamps. Equality before
        // and after a refusal therefore shows that the refused screen's own draft is untouched as
        // well.
        QStringList out = storedState();
        out << joined(gCompanyConn, QStringLiteral("SELECT * FROM Sld ORDER BY id"))
            << joined(gCompanyConn, QStringLiteral("SELECT Kind, SR, DocNo, ChangeNo FROM DOCSTAMP "
                                                   "ORDER BY Kind, SR, DocNo"));
        return out;
    }
    // Counts over all workstations, so a working copy left behind by either screen is found.
    static int workingLines() {
        return count(
            "SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL AND ComputerName <> ''");
    }
    // Batches and items whose stock is not the sum of their lines.
    static QStringList stockOff() {
        // The expression gives each line's effect on stock, so a batch must hold its opening
        // quantity plus the sum of its lines: 10 and lines worth -2 make 8. Each item must then
        // hold the sum of its batches. The small tolerance allows for rounding of fractions, and
        // an empty list means that all agree.
        const QString line = StockLineQtySql(gCompanyConn.engine());
        QStringList off;
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT b.ICode, b.Bhno, b.CurQty, COALESCE(b.OpQty, 0) + "
                                "COALESCE((SELECT SUM(%1) FROM Sld WHERE Sld.ICode = b.ICode AND "
                                "Sld.Bhno = b.Bhno), 0) FROM Batch b ORDER BY b.id")
                     .arg(line)))
            if (qAbs(NullVal(r[2]) - NullVal(r[3])) > 1e-6)
                off << NullText(r[0]) + u'/' + NullText(r[1]) + u'=' + NullText(r[2]);
        for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
                 "SELECT p.ICode, p.CurQty, COALESCE((SELECT SUM(CurQty) FROM Batch WHERE "
                 "Batch.ICode = p.ICode), 0) FROM Product p ORDER BY p.id")))
            if (qAbs(NullVal(r[1]) - NullVal(r[2])) > 1e-6)
                off << NullText(r[0]) + u'=' + NullText(r[1]);
        return off;
    }
};

}  // namespace

// A changes a line, B saves first: A's save is refused and writes nothing;
// A leaving, or keeping its lines as a new document, leaves B's save exactly
// as stored.
TEST_P(StockGuards, TheFirstSaveWinsAndTheOtherLeavesItAsSaved) {
    const QString number = c->make(gCompanyConn);
    const QStringList made = storedState();
    auto a = c->load(gCompanyConn, number, kTillA);
    // Both screens load before either saves, so they hold the same stamp and the later save must
    // be the stale one.
    auto b = c->load(other, number, kTillB);
    c->edit(gCompanyConn, *a, 1);
    c->edit(other, *b, 2);
    // Lines changed on a screen change nothing stored.
    EXPECT_EQ(storedState(), made);

    // Moves the stamp of the stored document on, which makes what A holds out of date.
    c->save(other, *b);
    const QStringList saved = storedState();
    const QString theirs = c->stored(gCompanyConn, number);
    EXPECT_NE(saved, made);
    EXPECT_EQ(stockOff(), QStringList());

    // Taken after B's save and with A's edits in place, so the comparison below covers the failed
    // save alone.
    QStringList before = dump();
    // Caught by hand because the kind and number carried by the exception are checked too;
    // EXPECT_THROW would show only its type.
    try {
        c->save(gCompanyConn, *a);
        ADD_FAILURE() << "a save from a stale load went through";
    } catch (const DocumentChangedElsewhere& e) {
        EXPECT_EQ(e.kind().kind, c->kind().kind);
        EXPECT_EQ(e.number(), number);
    }
    EXPECT_EQ(dump(), before);
    c->leave(gCompanyConn, *a);
    EXPECT_EQ(storedState(), saved);
    EXPECT_EQ(workingLines(), 0);
    EXPECT_EQ(stockOff(), QStringList());

    // Yes: the stored document shows B's save.
    auto reloaded = c->load(gCompanyConn, number, kTillA);
    EXPECT_EQ(c->shown(gCompanyConn, *reloaded), theirs);
    // The reloaded document may have a working copy, which must go before the same till opens the
    // document again.
    c->leave(gCompanyConn, *reloaded);
    EXPECT_EQ(storedState(), saved);

    // No: A's lines kept as a new document under a number of its own.
    a = c->load(gCompanyConn, number, kTillA);
    // A second round needs fresh loads on both sides, since the stamps from the first are out of
    // date.
    b = c->load(other, number, kTillB);
    c->edit(gCompanyConn, *a, 3);
    // B used variant 2 in the first round and uses 1 now, so its second save stores a different
    // text, which the check against the first one at the end relies on.
    c->edit(other, *b, 1);
    c->save(other, *b);
    const QString second = c->stored(gCompanyConn, number);
    before = dump();
    EXPECT_THROW(c->save(gCompanyConn, *a), DocumentChangedElsewhere);
    EXPECT_EQ(dump(), before);
    // Goes on from the very lines whose save was just refused, without loading again.
    const QString kept = c->keepAsNew(gCompanyConn, *a);
    // Compared in upper case, so that a number differing only in its letters' case does not pass
    // as a new one.
    EXPECT_NE(kept.toUpper(), number.toUpper());
    EXPECT_FALSE(c->stored(gCompanyConn, kept).isEmpty());
    EXPECT_EQ(c->stored(gCompanyConn, number), second);
    EXPECT_NE(second, theirs);
    EXPECT_EQ(workingLines(), 0);
    EXPECT_EQ(stockOff(), QStringList());
}

// A document opened and left without a change leaves nothing behind.
TEST_P(StockGuards, ADocumentOpenedAndLeftLeavesNothing) {
    const QString number = c->make(gCompanyConn);
    // Includes the change stamps, so opening a document may not leave even a stamp behind.
    const QStringList before = dump();
    auto a = c->load(gCompanyConn, number, kTillA);
    c->leave(gCompanyConn, *a);
    EXPECT_EQ(dump(), before);
    // Changed and left: the same.
    a = c->load(gCompanyConn, number, kTillA);
    // An edit may write to the working copy, and leaving has to remove that too.
    c->edit(gCompanyConn, *a, 2);
    c->leave(gCompanyConn, *a);
    EXPECT_EQ(dump(), before);
}

TEST_P(StockGuards, DeleteAndChangeRefuseEachOther) {
    if (!c->deletes()) GTEST_SKIP() << "no delete of a whole document on this screen";
    // Deleted on one workstation: the other's save is refused and the
    // document does not come back.
    const QString gone = c->make(gCompanyConn);
    auto mine = c->load(gCompanyConn, gone, kTillA);
    auto theirs = c->load(other, gone, kTillB);
    // The other screen has already loaded the document and keeps its lines, which is what makes
    // its later save a risk.
    c->remove(gCompanyConn, *mine);
    EXPECT_TRUE(c->stored(gCompanyConn, gone).isEmpty());
    c->edit(other, *theirs, 2);
    QStringList before = dump();
    // A document that is gone counts as changed elsewhere. If the save took it for a new one, the
    // deleted document would come back.
    EXPECT_THROW(c->save(other, *theirs), DocumentChangedElsewhere);
    EXPECT_EQ(dump(), before);
    c->leave(other, *theirs);
    EXPECT_TRUE(c->stored(gCompanyConn, gone).isEmpty());
    EXPECT_EQ(workingLines(), 0);
    EXPECT_EQ(stockOff(), QStringList());

    // Changed on one workstation: the other's delete is refused.
    const QString kept = c->make(gCompanyConn);
    mine = c->load(gCompanyConn, kept, kTillA);
    theirs = c->load(other, kept, kTillB);
    c->edit(gCompanyConn, *mine, 1);
    c->save(gCompanyConn, *mine);
    const QStringList changed = storedState();
    before = dump();
    // The stamp held here is from before the other's save, so the delete is refused and the change
    // it never saw is kept.
    EXPECT_THROW(c->remove(other, *theirs), DocumentChangedElsewhere);
    EXPECT_EQ(dump(), before);
    c->leave(other, *theirs);
    EXPECT_EQ(storedState(), changed);
    EXPECT_EQ(stockOff(), QStringList());
}

TEST_P(StockGuards, ASaveWhoseReplyWasLostIsFoundByItsToken) {
    // Thrown by the steps below in place of a real broken connection; the guarded calls take this
    // error as a lost reply and look for the token.
    const DbError lost(kServerUnreachableText);
    // Carries the token of a save whose outcome is unknown. The same object is used by all the
    // steps, so each must leave it settled for the next.
    PendingSave pending;

    // Lost before anything was written: not saved, the lines kept.
    auto typed = c->typed(gCompanyConn);
    // The step throws before it writes anything, so no stored token can be found and the answer is
    // that nothing was saved.
    GuardedSave o =
        RunGuardedSave(gCompanyConn, c->kind(), pending, [&](const QString&) { throw lost; });
    EXPECT_EQ(o.kind, GuardedSave::NotSaved);
    EXPECT_EQ(o.message, NotSavedLinesKeptText());
    EXPECT_FALSE(pending.unknown());
    EXPECT_EQ(c->documents(gCompanyConn), 0);
    EXPECT_TRUE(c->linesKept(gCompanyConn, *typed));

    // Committed, the reply lost: found by the token, told as saved.
    QString sent;
    o = RunGuardedSave(gCompanyConn, c->kind(), pending, [&](const QString& token) {
        sent = token;
        // The save completes under the token before the error is thrown, so the database holds the
        // document although the caller sees a failure.
        c->save(gCompanyConn, *typed, token);
        throw lost;
    });
    EXPECT_EQ(o.kind, GuardedSave::SavedBefore);
    ASSERT_TRUE(o.saved.has_value());
    EXPECT_EQ(o.saved->kind, c->kind().kind);
    // The number in the message comes from the record found by the token, not from the screen.
    EXPECT_EQ(o.message, SavedAfterAllText(c->kind(), o.saved->number));
    EXPECT_EQ(c->documents(gCompanyConn), 1);
    EXPECT_FALSE(sent.isEmpty());

    // The outcome still unknown when the next save is sent: that save asks
    // first and sends nothing again.
    auto second = c->typed(gCompanyConn);
    // Starting a token by hand and saving with it outside the guarded call leaves the state of a
    // program that never heard back.
    const QString token = pending.begin();
    c->save(gCompanyConn, *second, token);
    ASSERT_TRUE(pending.unknown());
    bool sentAgain = false;
    // The earlier token is looked up first and found, so the function passed in is not run.
    // Running it would store the lines twice.
    o = RunGuardedSave(gCompanyConn, c->kind(), pending, [&](const QString&) { sentAgain = true; });
    EXPECT_EQ(o.kind, GuardedSave::SavedBefore);
    EXPECT_FALSE(sentAgain);
    // One document from the first save and one from the second, with no duplicate.
    EXPECT_EQ(c->documents(gCompanyConn), 2);
    EXPECT_FALSE(pending.unknown());

    // A delete whose reply was lost is told as done, never as another's change.
    if (!c->deletes()) return;
    const QString number = c->make(gCompanyConn);
    auto shown = c->load(gCompanyConn, number, kTillA);
    // The delete goes through and then the reply is lost. By then the document is gone, so without
    // the token it could look like a change made by someone else.
    o = RunGuardedDelete(gCompanyConn, c->kind(), pending, [&](const QString& t) {
        c->remove(gCompanyConn, *shown, t);
        throw lost;
    });
    EXPECT_EQ(o.kind, GuardedSave::SavedBefore);
    ASSERT_TRUE(o.saved.has_value());
    EXPECT_EQ(o.saved->action, GuardedAction::Delete);
    EXPECT_EQ(o.message, DeletedAfterAllText(c->kind(), o.saved->number));
    EXPECT_TRUE(c->stored(gCompanyConn, number).isEmpty());
}

// Runs every test above once for each kind. The last argument names the instances after the kind;
// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, StockGuards, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindRow>& i) {
                             return std::string(i.param.name);
                         });
