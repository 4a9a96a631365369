// The document guards of the stock documents, one table over the kinds: two
// workstations holding one stored document, a change refused with nothing
// written, the stored one loaded or the lines kept as a new document, delete
// against change both ways, and a save whose reply was lost settled by its
// token.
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
#include "posting/working_drafts.h"
#include "store_rows.h"

namespace {

// What a screen holds of one document between its load and its save.
struct Held {
    virtual ~Held() = default;
};

// One kind as its screen drives it.
struct GuardCase {
    virtual ~GuardCase() = default;
    virtual GuardedKind kind() const = 0;
    // A stored document; gives its number.
    virtual QString make(const Db& db) = 0;
    // The stored document as a screen loads it.
    virtual std::unique_ptr<Held> load(const Db& db, const QString& number) = 0;
    // The screen's change saved; `variant` tells two screens' changes apart.
    virtual void change(const Db& db, Held& h, int variant) = 0;
    virtual void remove(const Db& db, Held& h) = 0;
    // "No" after a refusal: the screen's lines kept and saved as a new
    // document; gives its number.
    virtual QString keepAsNew(const Db& db, Held& h) = 0;
    // What a stored document holds, as text; empty when it is gone.
    virtual QString stored(const Db& db, const QString& number) = 0;
    // What the screen shows of its document, in the same words.
    virtual QString shown(const Db& db, Held& h) = 0;
    // A new document typed on a screen, and its save with a token.
    virtual std::unique_ptr<Held> typed(const Db& db) = 0;
    virtual void saveNew(const Db& db, Held& h, const QString& token) = 0;
    virtual int documents(const Db& db) = 0;
    // The typed lines are still on the screen (a draft's still in its table).
    virtual bool linesKept(const Db& db, Held& h) = 0;
};

template <class H>
H& as(Held& h) {
    return static_cast<H&>(h);
}

QString joined(const Db& db, const QString& sql, const QVariantList& params) {
    QStringList out;
    for (const QVariantList& r : db.rows(sql, params)) {
        QStringList cells;
        for (const QVariant& v : r) cells << NullText(v);
        out << cells.join(u':');
    }
    return out.join(u' ');
}

// --- Stock adjustment: every line stored into its document at once ---------------

struct AdjustmentCase : GuardCase {
    struct H : Held {
        QString number;
        bool taken = false;
        std::optional<int> stamp;
        AdjLineEntry entry;  // the line in the boxes
    };
    GuardedKind kind() const override { return guarded::stockAdjustment(); }
    static AdjLineEntry line(const QString& billno, const char* bhno, double actual) {
        AdjLineEntry e;
        e.billno = billno;
        e.iname = QStringLiteral("SHIRT");
        e.icode = QStringLiteral("ABC001");
        e.bhno = QString::fromLatin1(bhno);
        e.actual = actual;
        e.rate = 20;
        e.vdate = QDate(2026, 4, 5);
        return e;
    }
    static AdjLineResult store(const Db& db, H& h, const AdjLineEntry& e) {
        AdjLineEntry sent = e;
        sent.billno = h.number;
        sent.numberTaken = h.taken;
        sent.stamp = h.stamp;
        const AdjLineResult r = SaveAdjLine(db, sent);
        if (!r.error.isEmpty()) throw AppError(r.error);
        h.number = r.billno;
        h.taken = true;
        h.stamp = r.stamp;
        return r;
    }
    QString make(const Db& db) override {
        H h;
        h.number = NextAdjustmentNumber(db);
        return store(db, h, line(h.number, "B1", 8)).billno;
    }
    std::unique_ptr<Held> load(const Db& db, const QString& number) override {
        auto h = std::make_unique<H>();
        h->number = number;
        const AdjShown s = ShowAdjDocument(db, number);
        h->taken = !s.lines.isEmpty();
        h->stamp = s.stamp;
        return h;
    }
    void change(const Db& db, Held& held, int variant) override {
        H& h = as<H>(held);
        h.entry = line(h.number, variant == 1 ? "B2" : "B3", variant);
        store(db, h, h.entry);
    }
    void remove(const Db& db, Held& held) override {
        H& h = as<H>(held);
        h.stamp = RemoveAdjDocument(db, h.number, h.stamp).stamp;
    }
    QString keepAsNew(const Db& db, Held& held) override {
        // The line in the boxes goes to a new document, its difference taken anew.
        H& h = as<H>(held);
        h.number = NextAdjustmentNumber(db);
        h.taken = false;
        h.stamp.reset();
        return store(db, h, h.entry).billno;
    }
    QString stored(const Db& db, const QString& number) override {
        return joined(db,
                      QStringLiteral("SELECT Bhno, Qnty FROM Sld WHERE Billno = ? AND Rec_Type = "
                                     "'A' ORDER BY Srno"),
                      {number});
    }
    QString shown(const Db& db, Held& held) override {
        QStringList out;
        for (const AdjLine& l : ShowAdjDocument(db, as<H>(held).number).lines)
            out << l.bhno + u':' + NullText(l.qnty);
        return out.join(u' ');
    }
    std::unique_ptr<Held> typed(const Db& db) override {
        auto h = std::make_unique<H>();
        h->number = NextAdjustmentNumber(db);
        h->entry = line(h->number, "B2", 9);
        return h;
    }
    void saveNew(const Db& db, Held& held, const QString& token) override {
        H& h = as<H>(held);
        AdjLineEntry e = h.entry;
        e.token = token;
        store(db, h, e);
    }
    int documents(const Db& db) override {
        return db
            .scalar(QStringLiteral("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Rec_Type = 'A'"))
            .toInt();
    }
    bool linesKept(const Db&, Held& held) override { return as<H>(held).entry.actual.has_value(); }
};

// --- Stock conversion: the grid saved whole ------------------------------------

struct ConversionCase : GuardCase {
    struct H : Held {
        ConvDocument doc;
    };
    GuardedKind kind() const override { return guarded::stockConversion(); }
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
    static void save(const Db& db, ConvDocument& d, const QString& token = QString()) {
        const ConvSaveResult r = SaveConversion(db, d, token);
        if (!r.error.isEmpty()) throw AppError(r.error);
    }
    QString make(const Db& db) override {
        ConvDocument d = packed(db);
        setQty(d, 0.5);
        save(db, d);
        return d.srNo;
    }
    std::unique_ptr<Held> load(const Db& db, const QString& number) override {
        auto h = std::make_unique<H>();
        h->doc = packed(db);
        h->doc.srNo = number;
        LoadConversionLines(db, h->doc);
        return h;
    }
    void change(const Db& db, Held& held, int variant) override {
        ConvDocument& d = as<H>(held).doc;
        setQty(d, 0.1 * variant);
        save(db, d);
    }
    void remove(const Db& db, Held& held) override {
        ConvDocument& d = as<H>(held).doc;
        d.stamp = DeleteConversion(db, d.srNo, d.stamp);
    }
    QString keepAsNew(const Db& db, Held& held) override {
        ConvDocument& d = as<H>(held).doc;
        KeepConversionAsNew(db, d);
        save(db, d);
        return d.srNo;
    }
    QString stored(const Db& db, const QString& number) override {
        return joined(db,
                      QStringLiteral("SELECT Bhno, Extra1, Qnty FROM Sld WHERE Billno = ? AND "
                                     "Rec_Type = 'M' ORDER BY Srno"),
                      {number});
    }
    QString shown(const Db&, Held& held) override {
        QStringList out;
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
    void saveNew(const Db& db, Held& held, const QString& token) override {
        save(db, as<H>(held).doc, token);
    }
    int documents(const Db& db) override {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'K'")).toInt();
    }
    bool linesKept(const Db&, Held& held) override {
        const ConvDocument& d = as<H>(held).doc;
        return !d.loaded && d.lines.size() == 1;
    }
};

// --- Stock out and stock in: a draft until Save, then changed line by line ---------

struct TransferCase : GuardCase {
    explicit TransferCase(TransferKind k) : k_(k) {}
    struct H : Held {
        TransferSession s;
        QList<TransferLine> shown;
    };
    TransferKind k_;
    int till_ = 0;
    GuardedKind kind() const override { return TransferGuard(k_); }
    TransferSession session(const QString& number = QString()) {
        TransferSession s;
        s.kind = k_;
        s.computer = QStringLiteral("TILL-%1").arg(++till_);
        s.number = number;
        return s;
    }
    static TransferEntry entry(const Db& db, double qty) {
        TransferEntry e;
        e.store = QStringLiteral("BR1");
        e.date = QDate(2026, 4, 5);
        const auto b = TransferBatchByLot(db, QStringLiteral("890001"));
        if (!b) throw AppError(QStringLiteral("no batch"));
        FillEntryFromBatch(e, *b);
        e.barcode = QStringLiteral("890001");
        e.qty = qty;
        e.total = qty * e.rate;
        return e;
    }
    static void add(const Db& db, TransferSession& s, double qty) {
        const TransferOutcome o = AddTransferLine(db, s, entry(db, qty));
        if (!o.ok) throw AppError(o.message);
    }
    static void save(const Db& db, TransferSession& s, const QString& token = QString()) {
        const TransferOutcome o =
            SaveTransfer(db, s, QStringLiteral("BR1"), QDate(2026, 4, 6), token);
        if (!o.ok) throw AppError(o.message);
    }
    QString make(const Db& db) override {
        TransferSession s = session(NextTransferNumber(db, k_));
        add(db, s, 3);
        save(db, s);
        return s.number;
    }
    std::unique_ptr<Held> load(const Db& db, const QString& number) override {
        auto h = std::make_unique<H>();
        h->s = session();
        OpenTransfer(db, h->s, number);
        h->shown = TransferLines(db, h->s);
        return h;
    }
    void change(const Db& db, Held& held, int variant) override {
        TransferSession& s = as<H>(held).s;
        add(db, s, variant);
        save(db, s);
    }
    void remove(const Db& db, Held& held) override {
        H& h = as<H>(held);
        DeleteTransferLine(db, h.s, h.shown.value(0).id);
    }
    QString keepAsNew(const Db& db, Held& held) override {
        H& h = as<H>(held);
        KeepTransferAsNew(db, h.s, h.shown);
        save(db, h.s);
        return h.s.number;
    }
    QString stored(const Db& db, const QString& number) override {
        return joined(db,
                      QStringLiteral("SELECT LotNo, Qnty, STKIN, STKOUT FROM Sld WHERE Billno = ? "
                                     "AND Rec_Type = ? AND ") +
                          SavedLineSql() + QStringLiteral(" ORDER BY Srno"),
                      {number, TransferKindCode(k_)});
    }
    QString shown(const Db& db, Held& held) override {
        QStringList out;
        const bool in = k_ == TransferKind::In;
        for (const TransferLine& l : TransferLines(db, as<H>(held).s))
            out << QStringList{l.lotNo, PlainNumber(l.qty), PlainNumber(in ? l.qty : 0),
                               PlainNumber(in ? 0 : l.qty)}
                       .join(u':');
        return out.join(u' ');
    }
    std::unique_ptr<Held> typed(const Db& db) override {
        auto h = std::make_unique<H>();
        h->s = session(NextTransferNumber(db, k_));
        add(db, h->s, 2);
        return h;
    }
    void saveNew(const Db& db, Held& held, const QString& token) override {
        save(db, as<H>(held).s, token);
    }
    int documents(const Db& db) override {
        return db
            .scalar(QStringLiteral("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Rec_Type = ? "
                                   "AND ") +
                        SavedLineSql(),
                    {TransferKindCode(k_)})
            .toInt();
    }
    bool linesKept(const Db& db, Held& held) override {
        const TransferSession& s = as<H>(held).s;
        return HasWorkingDraft(db, TransferWorkingLines(k_), TransferKindCode(k_), s.computer,
                               s.number);
    }
};

// --- Opening stock: a batch taken back and saved again ----------------------------

struct OpeningStockCase : GuardCase {
    struct H : Held {
        OpeningStockBatch entry;
        OpeningStockGuard guard;
        qint64 id = 0;
    };
    GuardedKind kind() const override { return guarded::openingStock(); }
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
    static SavedOpeningStock save(const Db& db, H& h) {
        const SavedOpeningStock s = SaveOpeningStock(db, h.entry, h.guard);
        h.guard.stamp = s.stamp;
        return s;
    }
    QString make(const Db& db) override {
        H h;
        h.entry = entry(5);
        return save(db, h).bhno;
    }
    std::unique_ptr<Held> load(const Db& db, const QString& number) override {
        auto h = std::make_unique<H>();
        const auto f = TakeBackOpeningBatch(db, QStringLiteral("JNS001"), number);
        if (!f) throw AppError(QStringLiteral("no batch"));
        h->entry = entry(NullVal(f->opQty));
        h->entry.mode = QStringLiteral("EDIT");
        h->entry.bhno = f->bhno;
        h->guard = {f->icode, f->bhno, f->stamp, {}};
        h->id = f->id;
        return h;
    }
    void change(const Db& db, Held& held, int variant) override {
        H& h = as<H>(held);
        h.entry.opQty = 10 * variant;
        save(db, h);
    }
    void remove(const Db& db, Held& held) override {
        H& h = as<H>(held);
        DeleteOpeningBatch(db, h.id, h.guard.stamp);
    }
    QString keepAsNew(const Db& db, Held& held) override {
        H& h = as<H>(held);
        h.entry.mode = kLineModeNew;
        h.guard = {};
        return save(db, h).bhno;
    }
    QString stored(const Db& db, const QString& number) override {
        return joined(db,
                      QStringLiteral("SELECT OpQty FROM Batch WHERE ICode = 'JNS001' AND Bhno = ?"),
                      {number});
    }
    QString shown(const Db& db, Held& held) override {
        const auto f = TakeBackOpeningBatch(db, QStringLiteral("JNS001"), as<H>(held).entry.bhno);
        return f ? NullText(f->opQty) : QString();
    }
    std::unique_ptr<Held> typed(const Db&) override {
        auto h = std::make_unique<H>();
        h->entry = entry(4);
        return h;
    }
    void saveNew(const Db& db, Held& held, const QString& token) override {
        H& h = as<H>(held);
        h.guard.token = token;
        save(db, h);
    }
    int documents(const Db& db) override {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch WHERE ICode = 'JNS001'"))
            .toInt();
    }
    bool linesKept(const Db&, Held& held) override { return as<H>(held).entry.opQty == 4; }
};

struct KindRow {
    const char* name;
    std::function<std::unique_ptr<GuardCase>()> make;
};

void PrintTo(const KindRow& r, std::ostream* os) { *os << r.name; }

const KindRow kKinds[] = {
    {"Adjustment", [] { return std::make_unique<AdjustmentCase>(); }},
    {"Conversion", [] { return std::make_unique<ConversionCase>(); }},
    {"StockOut", [] { return std::make_unique<TransferCase>(TransferKind::Out); }},
    {"StockIn", [] { return std::make_unique<TransferCase>(TransferKind::In); }},
    {"OpeningStock", [] { return std::make_unique<OpeningStockCase>(); }},
};

struct StockGuards : InventoryFixture, ::testing::WithParamInterface<KindRow> {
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
        EnsureMainStore(gCompanyConn);
        SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH ONE")));
        other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(), "guards_other");
        c = GetParam().make();
    }
    void TearDown() override {
        other.close();
        other = Db();
        QSqlDatabase::removeDatabase(QStringLiteral("guards_other"));
        InventoryFixture::TearDown();
    }
    // Every row a stock document writes, to show that a refusal wrote none.
    static QStringList dump() {
        QStringList out;
        for (const char* sql :
             {"SELECT * FROM Sld ORDER BY id", "SELECT * FROM Batch ORDER BY id",
              "SELECT ICode, CurQty FROM Product ORDER BY ICode",
              "SELECT Kind, SR, DocNo, ChangeNo, SaveToken FROM DOCSTAMP ORDER BY Kind, SR, DocNo"})
            out << joined(gCompanyConn, QString::fromLatin1(sql), {});
        return out;
    }
};

}  // namespace

TEST_P(StockGuards, AStaleChangeIsRefusedThenTheStoredOneOrTheLinesAsNew) {
    const QString number = c->make(gCompanyConn);
    auto mine = c->load(gCompanyConn, number);
    auto theirs = c->load(other, number);
    c->change(gCompanyConn, *mine, 1);
    const QString first = c->stored(gCompanyConn, number);
    ASSERT_FALSE(first.isEmpty());

    const QStringList before = dump();
    try {
        c->change(other, *theirs, 2);
        ADD_FAILURE() << "a change from a stale load went through";
    } catch (const DocumentChangedElsewhere& e) {
        EXPECT_EQ(e.kind().kind, c->kind().kind);
        EXPECT_EQ(e.number(), number);
    }
    EXPECT_EQ(dump(), before);

    // No: the screen's lines kept as a new document under a number of its own.
    const QString made = c->keepAsNew(other, *theirs);
    EXPECT_NE(made.toUpper(), number.toUpper());
    EXPECT_FALSE(c->stored(gCompanyConn, made).isEmpty());
    EXPECT_EQ(c->stored(gCompanyConn, number), first);

    // Yes: the stored document shows the first workstation's change, and a
    // change from it goes through.
    auto reloaded = c->load(other, number);
    EXPECT_EQ(c->shown(other, *reloaded), first);
    c->change(other, *reloaded, 3);
    EXPECT_NE(c->stored(gCompanyConn, number), first);
}

TEST_P(StockGuards, DeleteAndChangeRefuseEachOther) {
    // Deleted on one workstation: the other's change is refused and the
    // document does not come back.
    const QString gone = c->make(gCompanyConn);
    auto mine = c->load(gCompanyConn, gone);
    auto theirs = c->load(other, gone);
    c->remove(gCompanyConn, *mine);
    EXPECT_TRUE(c->stored(gCompanyConn, gone).isEmpty());
    QStringList before = dump();
    EXPECT_THROW(c->change(other, *theirs, 2), DocumentChangedElsewhere);
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(c->stored(gCompanyConn, gone).isEmpty());

    // Changed on one workstation: the other's delete is refused.
    const QString kept = c->make(gCompanyConn);
    mine = c->load(gCompanyConn, kept);
    theirs = c->load(other, kept);
    c->change(gCompanyConn, *mine, 1);
    const QString changed = c->stored(gCompanyConn, kept);
    before = dump();
    EXPECT_THROW(c->remove(other, *theirs), DocumentChangedElsewhere);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(c->stored(gCompanyConn, kept), changed);
}

TEST_P(StockGuards, ASaveWhoseReplyWasLostIsFoundByItsToken) {
    const DbError lost(kServerUnreachableText);
    PendingSave pending;

    // Lost before anything was written: not saved, the lines kept.
    auto typed = c->typed(gCompanyConn);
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
        c->saveNew(gCompanyConn, *typed, token);
        throw lost;
    });
    EXPECT_EQ(o.kind, GuardedSave::SavedBefore);
    ASSERT_TRUE(o.saved.has_value());
    EXPECT_EQ(o.saved->kind, c->kind().kind);
    EXPECT_EQ(o.message, SavedAfterAllText(c->kind(), o.saved->number));
    EXPECT_EQ(c->documents(gCompanyConn), 1);
    EXPECT_FALSE(sent.isEmpty());

    // The outcome still unknown when the next save is sent: that save asks
    // first and sends nothing again.
    auto second = c->typed(gCompanyConn);
    const QString token = pending.begin();
    c->saveNew(gCompanyConn, *second, token);
    ASSERT_TRUE(pending.unknown());
    bool sentAgain = false;
    o = RunGuardedSave(gCompanyConn, c->kind(), pending, [&](const QString&) { sentAgain = true; });
    EXPECT_EQ(o.kind, GuardedSave::SavedBefore);
    EXPECT_FALSE(sentAgain);
    EXPECT_EQ(c->documents(gCompanyConn), 2);
    EXPECT_FALSE(pending.unknown());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StockGuards, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindRow>& i) {
                             return std::string(i.param.name);
                         });
