// The guards of the sale return, the sale order, the proforma invoice and
// the packing slip, one table over the four kinds: two workstations on two
// connections load the same stored document; the one that comes second with
// a save or a delete is refused with nothing written, loads the stored one or
// keeps its lines as a new document. The first three change a stored
// document through a working copy that nothing stored follows until the
// save; the packing slip writes its rows at once, so its line change is
// refused too. And the tokens: a save or delete whose reply was lost is found
// and not made twice; one that rolled back is told.
#include "sales/sale_document_guard.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <memory>

#include "common/document_guard.h"
#include "common/draft_batches.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "entry_figures.h"
#include "sales/packing_slip.h"
#include "sales/proforma_invoice.h"
#include "sales/sale_order.h"
#include "sales/sale_order_save.h"
#include "sales/sale_return.h"
#include "test_env.h"

namespace {

const QString kDate = QStringLiteral("10/06/2025");

// The rows of a query as text, one line per row: what "nothing written" compares.
QString dump(const Db& db, const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    for (const QVariantList& r : db.rows(sql, params)) {
        QStringList cells;
        for (const QVariant& v : r) cells << NullText(v);
        out << cells.join(u'|');
    }
    return out.join(u'\n');
}

// Leaving the document shown as the screens do when Refresh is answered Yes:
// a changed copy (or draft) is discarded, an unchanged copy just goes.
void LeaveEntry(SaleLineEntry& e) {
    if (e.hasDraft())
        e.discardDraft();
    else
        e.dropCopy();
}

// One workstation's object of a kind: what its screen does, without widgets.
struct Till {
    virtual ~Till() = default;
    // A new document, a line on it, saved: its number.
    virtual QString create() = 0;
    virtual void open(const QString& number) = 0;
    // A change the save writes (a header figure or box).
    virtual void edit() = 0;
    // A line change (of a stored document, on its working copy where the
    // kind keeps one); false when refused.
    virtual bool changeLine() = 0;
    virtual bool lineRefused() = 0;
    // Throw DocumentChangedElsewhere when refused.
    virtual void save(const QString& token = QString()) = 0;
    virtual void remove(const QString& token = QString()) = 0;
    virtual QString keepAsNew() = 0;
    // Leaves the document shown as the screen's Refresh answered Yes does.
    virtual void leave() = 0;
    // What the screen shows of the stored document after loading it.
    virtual QString shown() = 0;
    // The number a save made or changed last.
    virtual QString saved() = 0;
    virtual PendingSave& pending() = 0;
    virtual GuardedKind guarded() = 0;
};

struct Kind {
    const char* name;
    QString header;  // the stored document's own table and its key column
    QString key;
    // Statements whose rows make up the stored document and what it moved.
    QStringList state;
    // The stored document's lines, by number.
    QString lines;
    std::function<std::unique_ptr<Till>(const Db&, const QString& computer, const Parameters&)>
        till;
    // A stored document is changed through a working copy (else at once).
    bool copies = true;
    // Pairs of figures that agree in a stored document (header = lines =
    // ledger), each statement giving two, by number.
    QStringList agree;
};

// --- The sale return ---------------------------------------------------------

struct ReturnTill : Till {
    Db db;
    SaleLineEntry e;
    const Parameters& params;
    ReturnTill(const Db& d, const QString& computer, const Parameters& p)
        : db(d), e(d, computer, SaleReturnKind()), params(p) {
        e.header.series = QStringLiteral("L");
        e.header.dateText = kDate;
        e.header.acNo = QStringLiteral("C1");
        e.header.acName = QStringLiteral("RAM TRADERS");
        e.billingRate = QStringLiteral("SRate");
        e.settings.roundf = 1;
    }
    SaleReturnContext ctx() const {
        SaleReturnContext c;
        c.mainDb = gMainConn;
        c.params = &params;
        c.userName = QStringLiteral("RAVI");
        c.now = QDateTime(QDate(2025, 6, 10), QTime(11, 0));
        return c;
    }
    bool line(const char* code, const char* bhno, const char* qty) {
        e.line = SaleEntryLine{};
        e.line.icode = QString::fromLatin1(code);
        e.leaveCode();
        e.line.bhno = QString::fromLatin1(bhno);
        e.line.qty = TypedFigure(QString::fromLatin1(qty));
        e.line.rate = 100;
        return e.add().written;
    }
    QString create() override {
        e.header.counter.clear();
        e.header.billNo = NewSaleReturnNo(db, e.header.series, e.computer());
        e.documentLoaded(false);
        EXPECT_TRUE(line("A001", "B1", "2"));
        EXPECT_TRUE(line("A002", "C1", "1"));
        save(QString());
        return saved();
    }
    // As the screen loads: the stamp, the header, the working copy.
    void open(const QString& number) override {
        e.header.billNo = number;
        e.header.counter = QStringLiteral("B");
        e.load([&] {
            const auto h = ReadSaleReturnHeader(db, number, e.header.series);
            if (h) e.header.discRate = h->discRate;
            return h.has_value();
        });
    }
    void edit() override { e.header.discRate = 10; }
    bool changeLine() override { return line("A002", "C1", "4"); }
    bool lineRefused() override { return e.changedElsewhere; }
    QString number;
    void save(const QString& token) override {
        SaleReturnSaveInput in;
        // Cash: the ledger holds the refund too.
        in.payType = QStringLiteral("Cash");
        in.token = token;
        const SaleReturnOutcome o = SaveSaleReturn(e, in, ctx());
        ASSERT_TRUE(o.done) << o.refusal.toStdString();
        number = o.number;
    }
    void remove(const QString& token) override {
        ScriptedPrompts& p = static_cast<ScriptedPrompts&>(prompts());
        p.answers.push_back(Answer::Yes);
        const SaleReturnOutcome o = DeleteSaleReturn(e, ctx(), token);
        ASSERT_TRUE(o.done) << o.refusal.toStdString();
    }
    QString keepAsNew() override {
        return e.keepAsNew(SaleReturnNumbering(QStringLiteral("L")), QStringLiteral("L"), QString())
            .number;
    }
    void leave() override { LeaveEntry(e); }
    QString shown() override {
        return QStringLiteral("%1 %2")
            .arg(e.header.discRate)
            .arg(e.listDocumentLines().lines.size());
    }
    QString saved() override { return number; }
    PendingSave& pending() override { return e.pending; }
    GuardedKind guarded() override { return e.guardedKind(); }
};

// --- The sale order ----------------------------------------------------------

struct OrderTill : Till {
    Db db;
    SaleLineEntry e;
    QString readKey, number;
    OrderTill(const Db& d, const QString& computer) : db(d), e(d, computer, SaleOrderKind()) {
        e.header.series = QStringLiteral("SO");
        e.header.dateText = kDate;
        e.header.acNo = QStringLiteral("C1");
        e.header.acName = QStringLiteral("RAM TRADERS");
        e.billingRate = QStringLiteral("SRate");
        e.settings.roundf = 1;
    }
    bool line(const char* code, const char* bhno, const char* qty) {
        e.line = SaleEntryLine{};
        e.line.icode = QString::fromLatin1(code);
        e.leaveCode();
        e.line.bhno = QString::fromLatin1(bhno);
        e.line.qty = TypedFigure(QString::fromLatin1(qty));
        e.line.rate = 100;
        return e.add().written;
    }
    QString create() override {
        e.header.counter = QStringLiteral("1");
        e.header.billNo = NewSaleOrderNo(db, e.header.series, e.computer());
        e.documentLoaded(false);
        readKey.clear();
        EXPECT_TRUE(line("A001", "B1", "2"));
        EXPECT_TRUE(line("A002", "C1", "1"));
        save(QString());
        return saved();
    }
    // As the screen loads: the stamp, the header, the working copy.
    void open(const QString& number) override {
        e.header.billNo = number;
        std::optional<SaleOrderRecord> r;
        e.load([&] {
            r = ReadSaleOrder(db, e.header.series, number);
            return r.has_value();
        });
        e.header.counter = r ? r->counter : QStringLiteral("1");
        e.header.discRate = r ? LeadingNumber(r->discRate) : 0;
        readKey = r ? SaleOrderKey(e.header.series, number) : QString();
    }
    void edit() override { e.header.discRate = 10; }
    bool changeLine() override { return line("A002", "C1", "4"); }
    bool lineRefused() override { return e.changedElsewhere; }
    SaleOrderSaveContext ctx(const QString& token = QString()) const {
        SaleOrderSaveContext c;
        c.mainDb = gMainConn;
        c.now = QDateTime(QDate(2025, 6, 10), QTime(11, 0));
        c.userName = QStringLiteral("RAVI");
        c.readKey = readKey;
        c.token = token;
        return c;
    }
    void save(const QString& token) override {
        SaleOrderBoxes b;
        b.poNo = QStringLiteral("WA-17");
        b.branch = QStringLiteral("MAIN");
        b.deliveryTime = QStringLiteral("MORNING");
        b.payKind = QStringLiteral("Credit");
        b.userName = QStringLiteral("RAVI");
        const SaleOrderSaveOutcome o = SaveSaleOrder(e, b, ctx(token));
        ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : std::string());
        number = o.savedNo;
    }
    void remove(const QString& token) override {
        DeleteSaleOrder(e, ctx(token), 0, e.header.acName, QString());
    }
    QString keepAsNew() override {
        readKey.clear();
        return e
            .keepAsNew(SaleOrderNumbering(QStringLiteral("SO")), QStringLiteral("SO"), QString())
            .number;
    }
    void leave() override { LeaveEntry(e); }
    QString shown() override {
        return QStringLiteral("%1 %2")
            .arg(e.header.discRate)
            .arg(e.listDocumentLines().lines.size());
    }
    QString saved() override { return number; }
    PendingSave& pending() override { return e.pending; }
    GuardedKind guarded() override { return e.guardedKind(); }
};

// --- The proforma invoice ----------------------------------------------------

struct ProformaTill : Till {
    Db db;
    ProformaInvoice p;
    ProformaTill(const Db& d, const QString& computer)
        : db(d), p(d, gMainConn, computer, QStringLiteral("ADMIN")) {
        ProformaSettings s;
        s.saleRate = QStringLiteral("SRate");
        s.focusQty = 1;
        p.applySettings(s);
    }
    void header() {
        p.entry.header.dateText = kDate;
        p.entry.header.acNo = QStringLiteral("C1");
        p.entry.header.acName = QStringLiteral("RAM TRADERS");
    }
    bool line(const char* code, const char* bhno, const char* qty) {
        p.entry.line.icode = QString::fromLatin1(code);
        p.leaveCode();
        p.entry.line.bhno = QString::fromLatin1(bhno);
        p.entry.line.qty = TypedFigure(QString::fromLatin1(qty));
        p.entry.line.rate = 100;
        return p.add().written;
    }
    QString create() override {
        header();
        p.startNew();
        EXPECT_TRUE(line("A001", "B1", "2"));
        EXPECT_TRUE(line("A002", "C1", "1"));
        save(QString());
        return saved();
    }
    void open(const QString& number) override {
        p.read(number);
        header();
    }
    void edit() override { p.entry.header.discRate = 10; }
    // A stored line changed: its quantity.
    bool changeLine() override {
        if (p.lines.isEmpty() || !p.modify(p.lines.first().id)) return false;
        p.entry.line.qty += 1;
        return p.add().written;
    }
    bool lineRefused() override { return p.entry.changedElsewhere; }
    void save(const QString& token) override {
        const auto r = p.save(token);
        ASSERT_TRUE(std::holds_alternative<SavedProforma>(r))
            << std::get<ProformaRefusal>(r).text.toStdString();
    }
    void remove(const QString& token) override {
        static_cast<ScriptedPrompts&>(prompts()).answers.push_back(Answer::Yes);
        Warnings w;
        const auto r = p.deleteDocument(w, token);
        ASSERT_TRUE(std::holds_alternative<bool>(r) && std::get<bool>(r));
    }
    QString keepAsNew() override { return p.keepAsNew(); }
    void leave() override {
        LeaveEntry(p.entry);
        p.refresh();
    }
    QString shown() override {
        return QStringLiteral("%1 %2").arg(p.entry.header.discRate).arg(p.lines.size());
    }
    QString saved() override { return p.savedBillNo; }
    PendingSave& pending() override { return p.entry.pending; }
    GuardedKind guarded() override { return p.entry.guardedKind(); }
};

// --- The packing slip --------------------------------------------------------

struct SlipTill : Till {
    Db db;
    PackingSlipState s;
    SlipHeader h;
    QString computer;
    SlipTill(const Db& d, const QString& c) : db(d), computer(c) {
        h.acno = QStringLiteral("C1");
        h.acname = QStringLiteral("RAM TRADERS");
        h.x = 30;
        h.y = 20;
        h.z = 15;
        h.wt = 2.5;
        h.airway = QStringLiteral("AWB1");
        h.cod = QStringLiteral("COD");
    }
    bool refusedLine = false;
    // The next sold line not packed yet.
    bool pack() {
        const QList<UnpackedLine> open = UnpackedLines(db, QStringLiteral("C1"));
        if (open.isEmpty()) return false;
        return PackLine(db, s, h, QDate(2025, 6, 10), open.first().id).kind == PackOutcome::Packed;
    }
    QString create() override {
        s = PackingSlipState{};
        s.slipNo = ProposedSlipNo(db);
        EXPECT_TRUE(pack());
        EXPECT_TRUE(pack());
        save(QString());
        return saved();
    }
    void open(const QString& number) override {
        if (const auto e = ReadStoredSlip(db, number.toInt())) h = e->header;
        OpenSlip(db, s, number.toInt());
    }
    void edit() override { h.airway = QStringLiteral("AWB-") + computer; }
    bool changeLine() override {
        refusedLine = false;
        try {
            return pack();
        } catch (const DocumentChangedElsewhere&) {
            refusedLine = true;
            return false;
        }
    }
    bool lineRefused() override { return refusedLine; }
    void save(const QString& token) override { SaveSlip(db, s, h, token); }
    void remove(const QString&) override { DeleteSlip(db, s, s.slipNo, 0); }
    void leave() override {}
    QString keepAsNew() override {
        KeepSlipAsNew(db, s);
        return QString::number(s.slipNo);
    }
    QString shown() override { return h.airway; }
    QString saved() override { return QString::number(s.savedSlipNo); }
    PendingSave& pending() override { return s.pending; }
    GuardedKind guarded() override { return guarded::packingSlip(); }
};

const QList<Kind>& kinds() {
    static const QList<Kind> k = {
        {"SaleReturn",
         "SalR",
         "Billno",
         {"SELECT * FROM SalR WHERE Billno = ?",
          "SELECT * FROM Sld WHERE Billno = ? AND Rec_Type = 'L' AND ComputerName IS NULL "
          "ORDER BY id",
          "SELECT * FROM LedTbl WHERE Billno = ? ORDER BY id"},
         "SELECT COUNT(*) FROM Sld WHERE Billno = ? AND Rec_Type = 'L' AND ComputerName IS NULL",
         [](const Db& db, const QString& c, const Parameters& p) {
             return std::make_unique<ReturnTill>(db, c, p);
         },
         true,
         {"SELECT (SELECT Samt FROM SalR WHERE Billno = ?), (SELECT SUM(Total) FROM Sld WHERE "
          "Billno = ? AND Rec_Type = 'L' AND ComputerName IS NULL)",
          "SELECT (SELECT SGSTAMT FROM SalR WHERE Billno = ?), (SELECT SUM(SGSTAMT) FROM Sld "
          "WHERE Billno = ? AND Rec_Type = 'L' AND ComputerName IS NULL)",
          "SELECT (SELECT Bamt FROM SalR WHERE Billno = ?), (SELECT SUM(CrAmt) FROM LedTbl WHERE "
          "Billno = ? AND Acno = 'C1')",
          "SELECT (SELECT SUM(DrAmt) FROM LedTbl WHERE Billno = ?), (SELECT SUM(CrAmt) FROM "
          "LedTbl WHERE Billno = ?)"}},
        {"SaleOrder",
         "SORD",
         "Billno",
         {"SELECT * FROM SORD WHERE Billno = ?",
          "SELECT * FROM Sld WHERE Billno = ? AND Rec_Type = 'O' AND COUNTERNO = 'B' ORDER BY id",
          "SELECT * FROM LedTbl WHERE Billno = ? ORDER BY id"},
         "SELECT COUNT(*) FROM Sld WHERE Billno = ? AND Rec_Type = 'O' AND COUNTERNO = 'B'",
         [](const Db& db, const QString& c, const Parameters&) {
             return std::make_unique<OrderTill>(db, c);
         },
         true,
         {"SELECT (SELECT SAmt FROM SORD WHERE Billno = ?), (SELECT SUM(Total) FROM Sld WHERE "
          "Billno = ? AND Rec_Type = 'O' AND COUNTERNO = 'B')",
          "SELECT (SELECT TaxAmt FROM SORD WHERE Billno = ?), (SELECT SUM(TaxAmt) FROM Sld WHERE "
          "Billno = ? AND Rec_Type = 'O' AND COUNTERNO = 'B')"}},
        {"ProformaInvoice",
         "PerForma",
         "Billno",
         {"SELECT * FROM PerForma WHERE Billno = ?",
          "SELECT * FROM Sld WHERE Billno = ? AND Rec_Type = 'M' AND ComputerName IS NULL "
          "ORDER BY id"},
         "SELECT COUNT(*) FROM Sld WHERE Billno = ? AND Rec_Type = 'M' AND ComputerName IS NULL",
         [](const Db& db, const QString& c, const Parameters&) {
             return std::make_unique<ProformaTill>(db, c);
         },
         true,
         {"SELECT (SELECT Samt FROM PerForma WHERE Billno = ?), (SELECT SUM(Total) FROM Sld "
          "WHERE Billno = ? AND Rec_Type = 'M' AND ComputerName IS NULL)"}},
        {"PackingSlip",
         "PSLIP",
         "SLIPNO",
         {"SELECT * FROM PSLIP WHERE SLIPNO = ? ORDER BY id"},
         "SELECT COUNT(*) FROM PSLIP WHERE SLIPNO = ?",
         [](const Db& db, const QString& c, const Parameters&) {
             return std::make_unique<SlipTill>(db, c);
         },
         false,
         {}},
    };
    return k;
}

struct GuardedKinds : ::testing::TestWithParam<int> {
    TestInstallation inst;
    Db db, other;
    Parameters params;
    const Kind& kind = kinds()[GetParam()];

    void SetUp() override {
        OpenScratchCompany(inst);
        db = gCompanyConn;
        other = OpenDatabase(inst.settings(), db.recordedName(), QStringLiteral("guard_till2"));
        params.rowFound = true;
        db.exec(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnInclusive, "
            "OnMRP) VALUES ('G18', 'G18', 'Sale', 18, 0, 0, '0', '0')");
        db.exec(
            "INSERT INTO Product (ICode, IName, Stax, SRate, Packing) VALUES "
            "('A001', 'BLUE SHIRT', 'G18', 100, 'PCS'), ('A002', 'RED SHIRT', 'G18', 100, "
            "'PCS'), ('P001', 'SOAP', 'G18', 50, 'PCS')");
        db.exec(
            "INSERT INTO Batch (ICode, IName, Bhno, OpQty, CurQty, Mrp, SRate, PRate, NRate, "
            "BILLNO) VALUES ('A001', 'BLUE SHIRT', 'B1', 20, 20, 120, 100, 80, 90, 'P1'), "
            "('A002', 'RED SHIRT', 'C1', 20, 20, 120, 100, 80, 90, 'P2')");
        db.exec("UPDATE Product SET CurQty = 20 WHERE ICode IN ('A001', 'A002')");
        db.exec(
            "INSERT INTO Head (Acno, ACName, CType, ACType) VALUES "
            "('CASH', 'CASH IN HAND', '', ''), ('C1', 'RAM TRADERS', 'Local', 'C')");
        db.exec("INSERT INTO GND (CODE, NAME) VALUES ('MAIN', 'MAIN STORE')");
        db.exec("INSERT INTO DELIVERYSCH (SCHNAME, SCHINDEX) VALUES ('MORNING', 0)");
        // A saved sale bill of C1 whose six lines the slips pack.
        db.exec(
            "INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, COUNTERNO) VALUES ('S', "
            "'S000000005', '2025-06-09', 'C1', 'RAM TRADERS', 'B')");
        for (int i = 1; i <= 6; ++i)
            db.exec(
                "INSERT INTO Sld (SR, Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, "
                "Free, Rate, Total, Rec_Type, COUNTERNO) VALUES ('S', 'S000000005', "
                "'2025-06-09', 'C1', 'RAM TRADERS', 'P001', 'SOAP', '', ?, 0, 50, ?, 'S', "
                "'B')",
                {i, i * 50});
    }
    void TearDown() override { Db::setStatementObserver(nullptr); }
    int count(const char* sql) { return db.scalar(QString::fromLatin1(sql)).toInt(); }

    std::unique_ptr<Till> till(const Db& d, const char* computer) {
        return kind.till(d, QString::fromLatin1(computer), params);
    }
    // The stored document: its header, lines and ledger.
    QString document(const QString& number) {
        QStringList out;
        for (const QString& sql : kind.state) out << dump(db, sql, {number});
        return out.join(QStringLiteral("\n--\n"));
    }
    // The document, every batch and item (each column), every stamp.
    QString state(const QString& number) {
        QStringList out{document(number)};
        out << dump(db, "SELECT * FROM Batch ORDER BY id")
            << dump(db, "SELECT * FROM Product ORDER BY id")
            << dump(db, "SELECT Kind, SR, DocNo, ChangeNo FROM DOCSTAMP ORDER BY Kind, DocNo");
        return out.join(QStringLiteral("\n--\n"));
    }
    // The stored document's header, lines and ledger agree.
    void agrees(const QString& number) {
        for (const QString& sql : kind.agree) {
            const QList<QVariantList> r = db.rows(sql, {number, number});
            ASSERT_EQ(r.size(), 1);
            EXPECT_NEAR(NullVal(r[0][0]), NullVal(r[0][1]), 0.005)
                << sql.toStdString() << " of " << number.toStdString();
        }
    }
    // What a workstation holds of its own under any number.
    int own(const char* computer) {
        return db
            .scalar(
                "SELECT COUNT(*) FROM Sld WHERE ComputerName = ? AND (COALESCE(WorkCopy, 0) "
                "= 1 OR COUNTERNO <> 'B' OR COUNTERNO IS NULL)",
                {QString::fromLatin1(computer)})
            .toInt();
    }
    int stored(const QString& number) {
        return db
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(kind.header, kind.key),
                {number})
            .toInt();
    }
    int lines(const QString& number) { return db.scalar(kind.lines, {number}).toInt(); }
    bool refused(const std::function<void()>& f) {
        try {
            f();
        } catch (const DocumentChangedElsewhere&) {
            return true;
        }
        return false;
    }
};

}  // namespace

// Both load the stored document and change a line; the first saves; the
// second's save is refused with nothing written (where lines are written at
// once, its line change is refused too). Loading shows the first one's
// version; keeping the lines as new saves them under a number no document
// had before.
TEST_P(GuardedKinds, TheSecondSaveOfOneLoadIsRefused) {
    auto t1 = till(db, "TILL-1");
    auto t2 = till(other, "TILL-2");
    const QString n = t1->create();
    const int storedLines = lines(n);
    t1->open(n);
    t2->open(n);
    const QString before2 = t2->shown();
    const QString loaded = state(n);
    if (kind.copies) {
        // The second's change goes to its working copy: nothing stored moves,
        // and a third till loads the stored document.
        ASSERT_TRUE(t2->changeLine());
        EXPECT_EQ(state(n), loaded);
        auto t3 = till(db, "TILL-3");
        t3->open(n);
        EXPECT_EQ(t3->shown(), before2);
        t3->leave();
    }
    // The first: a changed line and a changed figure, saved.
    ASSERT_TRUE(t1->changeLine());
    t1->edit();
    t1->save();
    const QString after1 = state(n);

    if (!kind.copies) {
        // Written at once: the second's line change is refused, nothing written.
        EXPECT_FALSE(t2->changeLine());
        EXPECT_TRUE(t2->lineRefused());
        EXPECT_EQ(state(n), after1);
    }
    t2->edit();
    EXPECT_TRUE(refused([&] { t2->save(); }));
    EXPECT_EQ(state(n), after1);

    // Kept as new: a new number, its own lines; the stored one stays.
    const QString stored1 = document(n);
    const int mine = kind.copies ? own("TILL-2") : storedLines;
    const QString kept = t2->keepAsNew();
    EXPECT_NE(kept, n);
    t2->save();
    EXPECT_EQ(document(n), stored1);
    if (kind.header != "PSLIP") {
        // A sale line is packed once: the slip's rows stay with the stored slip.
        EXPECT_EQ(t2->saved(), kept);
        EXPECT_EQ(stored(kept), 1);
        EXPECT_EQ(lines(kept), mine);
    }
    // Loaded again: the first one's version, and its save goes through.
    t2->open(n);
    EXPECT_NE(t2->shown(), before2);
    auto t3 = till(db, "TILL-3");
    t3->open(n);
    EXPECT_EQ(t2->shown(), t3->shown());
    t3->leave();
    t2->edit();
    t2->save();
}

// A changes a line of the stored document, B changes and saves it first, A's
// save is refused: the stored document is B's save exactly (header, lines,
// ledger, every column of every batch and item), and stays so once A leaves;
// A keeps nothing; the header, lines and ledger agree.
TEST_P(GuardedKinds, ARefusedCopyLeavesTheOthersSaveExactly) {
    if (!kind.copies) GTEST_SKIP() << "its rows are written at once";
    auto a = till(other, "TILL-2");
    auto b = till(db, "TILL-1");
    const QString n = b->create();
    a->open(n);
    b->open(n);
    ASSERT_TRUE(a->changeLine());
    ASSERT_TRUE(a->changeLine());
    ASSERT_TRUE(b->changeLine());
    b->edit();
    b->save();
    const QString saved = state(n);
    agrees(n);
    EXPECT_TRUE(refused([&] { a->save(); }));
    EXPECT_EQ(state(n), saved);
    a->leave();
    EXPECT_EQ(state(n), saved);
    EXPECT_EQ(own("TILL-2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    agrees(n);

    // A loaded document left without a change leaves nothing behind either.
    a->open(n);
    EXPECT_GT(own("TILL-2"), 0) << "the copy";
    EXPECT_EQ(state(n), saved);
    a->leave();
    EXPECT_EQ(own("TILL-2"), 0);
    EXPECT_EQ(state(n), saved);
}

// The stamp is read before the rows: a save committed by another till while
// a load reads the header is refused at this till's save, never written over.
TEST_P(GuardedKinds, ASaveCommittedWhileALoadReadsTheHeaderIsNotOverwritten) {
    if (!kind.copies) GTEST_SKIP() << "its load is another's";
    auto a = till(other, "TILL-2");
    auto b = till(db, "TILL-1");
    const QString n = b->create();
    b->open(n);
    bool armed = true;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (!armed || !sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) ||
            !sql.contains(QStringLiteral("FROM ") + kind.header + QStringLiteral(" WHERE"),
                          Qt::CaseInsensitive))
            return;
        armed = false;
        ASSERT_TRUE(b->changeLine());
        b->edit();
        b->save();
    });
    a->open(n);
    Db::setStatementObserver(nullptr);
    ASSERT_FALSE(armed);
    const QString saved = state(n);
    a->edit();
    EXPECT_TRUE(refused([&] { a->save(); }));
    EXPECT_EQ(state(n), saved);
    a->leave();
    EXPECT_EQ(state(n), saved);
}

// A delete whose reply was lost after its commit is told as deleted, never
// made again nor taken for another's change, and the document does not come
// back; one lost before its commit deleted nothing.
TEST_P(GuardedKinds, ADeleteTokenSettlesALostReply) {
    if (!kind.copies) GTEST_SKIP() << "its delete carries no token of its own";
    struct Unhook {
        ~Unhook() { UnitOfWork::setCommitHook(nullptr); }
    } unhook;
    auto t = till(db, "TILL-1");
    const QString n = t->create();
    t->open(n);
    const QString before = state(n);
    // The connection goes just before the delete's commit: nothing deleted.
    auto lose = [&](bool afterCommit) {
        auto done = std::make_shared<bool>(false);
        UnitOfWork::setCommitHook([=, this](const Db&, bool committed) {
            if (*done || committed != afterCommit || stored(n) != 0) return;
            *done = true;
            throw DbError(kServerUnreachableText);
        });
    };
    lose(false);
    GuardedSave g =
        RunGuardedDelete(db, t->guarded(), t->pending(), [&](const QString& tk) { t->remove(tk); });
    EXPECT_EQ(g.kind, GuardedSave::NotSaved);
    EXPECT_EQ(g.message, "Nothing was deleted.");
    EXPECT_EQ(state(n), before);
    EXPECT_EQ(stored(n), 1);

    lose(true);
    g = RunGuardedDelete(db, t->guarded(), t->pending(), [&](const QString& tk) { t->remove(tk); });
    UnitOfWork::setCommitHook(nullptr);
    EXPECT_EQ(g.kind, GuardedSave::SavedBefore);
    EXPECT_EQ(g.message, t->guarded().caption + " " + n + " was deleted.");
    ASSERT_TRUE(g.saved.has_value());
    EXPECT_EQ(g.saved->action, GuardedAction::Delete);
    EXPECT_EQ(stored(n), 0);
    EXPECT_EQ(lines(n), 0);
    EXPECT_EQ(own("TILL-1"), 0) << "the copy went with the document";
    // A save of the screen's next action does not bring it back.
    const QString gone = state(n);
    t->edit();
    EXPECT_TRUE(refused([&] { t->save(); }));
    EXPECT_EQ(state(n), gone);
}

// One deletes what the other loaded: the other's save is refused and the
// document does not come back. One saves a change: the other's delete is refused.
TEST_P(GuardedKinds, DeleteAndEditRefuseEachOther) {
    auto t1 = till(db, "TILL-1");
    auto t2 = till(other, "TILL-2");
    const QString n = t1->create();
    t1->open(n);
    t2->open(n);
    t1->remove();
    ASSERT_EQ(stored(n), 0);
    const QString gone = state(n);
    t2->edit();
    EXPECT_TRUE(refused([&] { t2->save(); }));
    EXPECT_EQ(state(n), gone);
    EXPECT_EQ(stored(n), 0);
    EXPECT_EQ(lines(n), 0);
    if (kind.copies) {
        // Its lines kept as new: the deleted document's number, the largest
        // and so free again, is not taken; it never comes back.
        const QString kept = t2->keepAsNew();
        EXPECT_NE(kept, n);
        t2->save();
        EXPECT_EQ(stored(kept), 1);
        EXPECT_EQ(stored(n), 0);
        EXPECT_EQ(lines(n), 0);
    }

    const QString m = t1->create();
    t1->open(m);
    t2->open(m);
    t1->edit();
    t1->save();
    const QString edited = state(m);
    EXPECT_TRUE(refused([&] { t2->remove(); }));
    EXPECT_EQ(state(m), edited);
    EXPECT_GT(stored(m), 0);
}

// A save whose reply was lost after its commit is found by its token and not
// made again; one that the lost connection rolled back is told, its lines
// kept, and made by the next save.
TEST_P(GuardedKinds, ASaveTokenSettlesALostReply) {
    auto t = till(db, "TILL-1");
    const QString n = t->create();
    t->open(n);
    t->edit();
    // Committed, its reply lost: the token stays pending.
    const QString token = t->pending().begin();
    t->save(token);
    const QString after = state(n);
    bool sent = false;
    GuardedSave g = RunGuardedSave(db, GuardedKind{}, t->pending(), [&](const QString&) { sent = true; });
    EXPECT_EQ(g.kind, GuardedSave::SavedBefore);
    ASSERT_TRUE(g.saved.has_value());
    EXPECT_EQ(g.saved->number, n);
    EXPECT_FALSE(sent) << "saved once only";
    EXPECT_EQ(state(n), after);
    EXPECT_FALSE(t->pending().unknown());

    // The connection lost inside the save: rolled back, found not saved, lines kept.
    const QString m = t->create();
    t->open(m);
    t->edit();
    ASSERT_TRUE(t->changeLine());
    const QString kept = state(m);
    const int linesKept = lines(m);
    // The connection goes as the save rewrites the stored header.
    bool armed = true;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (armed && sql.startsWith(QStringLiteral("UPDATE ") + kind.header, Qt::CaseInsensitive)) {
            armed = false;
            throw DbError(kServerUnreachableText);
        }
    });
    g = RunGuardedSave(db, GuardedKind{}, t->pending(), [&](const QString& tk) { t->save(tk); });
    Db::setStatementObserver(nullptr);
    EXPECT_FALSE(armed);
    EXPECT_EQ(g.kind, GuardedSave::NotSaved);
    EXPECT_FALSE(t->pending().unknown());
    EXPECT_EQ(state(m), kept);
    EXPECT_EQ(lines(m), linesKept);
    // Still away while the outcome is asked: unknown, asked again next time.
    t->pending().begin();
    Db::setStatementObserver(
        [](const QString&, const QVariantList&) { throw DbError(kServerUnreachableText); });
    g = RunGuardedSave(db, GuardedKind{}, t->pending(), [&](const QString&) { sent = true; });
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(g.kind, GuardedSave::Unknown);
    EXPECT_TRUE(t->pending().unknown());
    EXPECT_FALSE(sent);
    g = RunGuardedSave(db, GuardedKind{}, t->pending(), [&](const QString& tk) { t->save(tk); });
    EXPECT_EQ(g.kind, GuardedSave::Done);
    EXPECT_NE(state(m), kept);
}

// Lines kept as new go to the workstation's own series, whatever series the
// refused document was of, with what they wrote into batches.
TEST(SaleDocumentGuard, LinesKeptAsNewGoToTheWorkstationsOwnSeries) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    const Db db = gCompanyConn;
    db.exec("INSERT INTO Product (ICode, IName, Stax, SRate) VALUES ('A001', 'SHIRT', '', 100)");
    db.exec(
        "INSERT INTO Batch (ICode, IName, Bhno, OpQty, CurQty) VALUES ('A001', 'SHIRT', 'B1', "
        "5, 5)");
    db.exec("INSERT INTO SalR (Billno, SR) VALUES ('X0000007', 'X'), ('L0000004', 'L')");
    db.exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, ICode, Bhno, Qnty, Srno) VALUES "
        "('X0000007', 'X', 'L', 'A001', 'B1', 2, 1)");
    SaleLineEntry e(db, QStringLiteral("TILL-1"), SaleReturnKind());
    e.header.series = QStringLiteral("X");
    e.header.billNo = QStringLiteral("X0000007");
    e.documentLoaded(true);
    ASSERT_TRUE(e.copyOpen());
    db.exec(
        "INSERT INTO DRAFTBATCH (WComputer, WKind, WSR, WDocNo, WImage, WExisted, ICode, Bhno) "
        "VALUES ('TILL-1', ?, 'X', 'X0000007', 'B', 1, 'A001', 'B1')",
        {DraftKindKey(SaleReturnKind().workingLines)});
    const KeptAsNew kept =
        e.keepAsNew(SaleReturnNumbering(QStringLiteral("L")), QStringLiteral("L"), QString());
    EXPECT_EQ(kept.number, "L0000005");
    EXPECT_EQ(e.header.series, "L");
    EXPECT_FALSE(e.copyOpen());
    const QList<QVariantList> r =
        db.rows("SELECT SR, Billno, COALESCE(WorkCopy, 0) FROM Sld WHERE ComputerName = 'TILL-1'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), "L");
    EXPECT_EQ(r[0][1].toString(), "L0000005");
    EXPECT_EQ(r[0][2].toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT WSR || WDocNo FROM DRAFTBATCH").toString(), "LL0000005");
    // The stored return stays; the kept lines count in stock from now on.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Sld WHERE Billno = 'X0000007'").toInt(), 1);
    EXPECT_DOUBLE_EQ(db.scalar("SELECT CurQty FROM Batch").toDouble(), 9);
}

INSTANTIATE_TEST_SUITE_P(SaleDocuments, GuardedKinds, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(kinds()[i.param].name);
                         });
