// The guards of the purchase documents a workstation loads and saves again,
// each kind the same way: a saved document opened for change is changed on
// the workstation's working copy, so two workstations on one stored document
// never see each other's unsaved changes; the change stamp refuses the stale
// save with nothing written; leaving drops the copy and what it wrote; the
// save token tells a lost reply, of a save and of a delete; the lines of a
// refused screen are kept as a new document under a fresh number.
#include "purchase/purchase_document_guards.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <memory>

#include "posting/working_copy.h"
#include "purchase/proforma_purchase.h"
#include "purchase/pur_return_voucher.h"
#include "purchase/purchase_order.h"
#include "purchase_fixture.h"
#include "table_rows.h"

namespace {

// One document as a workstation's screen holds it: the header with its
// stamp and the calls its buttons make.
struct HeldDocument {
    virtual ~HeldDocument() = default;
    virtual QString number() const = 0;
    // A figure of the header the test marks a version with, as set or loaded.
    virtual void mark(double v) = 0;
    virtual double shownMark() const = 0;
    virtual void save() = 0;
    virtual void remove() = 0;
    // A line of an item not on the document yet.
    virtual void addLine() = 0;
    // The quantity of line srno changed, its item and batch kept.
    virtual void changeLine(int srno, double qty) = 0;
    virtual void removeLine(int srno) = 0;
    // Whether leaving would drop a change, and the leaving itself.
    virtual bool changed() = 0;
    virtual void leave() = 0;
    // The lines kept as a new document, which is then saved: its number.
    virtual QString keepAsNewAndSave() = 0;
    QString token;  // the save's (or delete's) token
};

// A kind: what its documents write, and how a stored one is made and opened.
struct GuardedPurchaseKind {
    virtual ~GuardedPurchaseKind() = default;
    virtual GuardedKind guard() const = 0;
    // The tables its save and delete write, the line table first.
    virtual QStringList tables() const = 0;
    virtual QString headerTable() const = 0;
    virtual QString markColumn() const = 0;
    // The kind's lines: "table WHERE kind".
    virtual QString lines() const = 0;
    // Whether its save posts to the ledger.
    virtual bool posts() const { return false; }
    // Whether a line's Add writes its batch.
    virtual bool writesBatches() const { return true; }
    // A new document of two lines entered on db (not saved).
    virtual std::unique_ptr<HeldDocument> startNew(const Db& db, const QString& computer) = 0;
    // A stored document opened for change, as its screen opens it.
    virtual std::unique_ptr<HeldDocument> open(const Db& db, const QString& computer,
                                               const QString& no) = 0;
};

Parameters* gParams = nullptr;

const QString kUser = QStringLiteral("ADMIN");

// --- Purchase order -----------------------------------------------------------------

OrderLineEntry orderEntry(const char* code, double qty) {
    OrderLineEntry e;
    e.icode = QString::fromUtf8(code);
    e.qty = qty;
    e.rate = 40;
    e.mrp = 60;
    e.srate = 60;
    e.tax = QStringLiteral("GST18");
    return e;
}

struct HeldOrder : HeldDocument {
    Db db;
    QString computer;
    OrderHeader h;
    QString number() const override { return h.billNo; }
    void mark(double v) override { h.other = v; }
    double shownMark() const override { return h.other; }
    void save() override {
        auto r = SavePurchaseOrder(db, gMainConn, h, *gParams, computer, kUser, h.saved, token);
        ASSERT_TRUE(std::holds_alternative<SavedOrder>(r))
            << std::get<OrderRefusal>(r).text.toStdString();
        h.billNo = std::get<SavedOrder>(r).billNo;
        h.stamp = std::get<SavedOrder>(r).stamp;
    }
    void remove() override {
        ASSERT_TRUE(std::holds_alternative<Warnings>(
            DeletePurchaseOrder(db, gMainConn, h, *gParams, computer, kUser, token)));
    }
    void addLine() override {
        ASSERT_TRUE(std::holds_alternative<AddedOrderLine>(
            AddOrderLine(db, h, *gParams, computer, orderEntry("OIL001", 1))));
    }
    void changeLine(int srno, double qty) override {
        const OrderListLine l = lineOf(srno);
        OrderLineEntry e = orderEntry(l.icode.toUtf8().constData(), qty);
        e.edit = true;
        e.srno = srno;
        e.bhno = l.bhno;
        ASSERT_TRUE(
            std::holds_alternative<AddedOrderLine>(AddOrderLine(db, h, *gParams, computer, e)));
    }
    void removeLine(int srno) override {
        ASSERT_TRUE(
            std::holds_alternative<RemovedLine>(RemoveOrderLine(db, h, *gParams, computer, srno)));
    }
    bool changed() override { return OrderLinesChanged(db, h, computer); }
    void leave() override { DiscardOrderLines(db, h.sr, h.billNo, computer); }
    QString keepAsNewAndSave() override {
        h.billNo = KeepOrderLinesAsNew(db, gMainConn, h, computer).number;
        h.saved = false;
        h.stamp.reset();
        save();
        return h.billNo;
    }
    OrderListLine lineOf(int srno) const {
        for (const OrderListLine& l : LoadOrderLines(db, h.sr, h.billNo, computer).rows)
            if (l.srno == srno) return l;
        ADD_FAILURE() << "no line " << srno;
        return {};
    }
};

struct OrderKind : GuardedPurchaseKind {
    GuardedKind guard() const override { return guarded::purchaseOrder(); }
    QStringList tables() const override { return {"RSld", "PORD", "Batch", "Product", "DOCSTAMP"}; }
    QString headerTable() const override { return QStringLiteral("PORD"); }
    QString markColumn() const override { return QStringLiteral("Other"); }
    QString lines() const override { return QStringLiteral("RSld WHERE Rec_Type = 'P'"); }
    std::unique_ptr<HeldDocument> startNew(const Db& db, const QString& computer) override {
        auto d = std::make_unique<HeldOrder>();
        d->db = db;
        d->computer = computer;
        OrderHeader& h = d->h;
        h.sr = QStringLiteral("P");
        h.billNo = NewOrderNo(db, h.sr, computer);
        h.vdate = QDate(2026, 4, 5);
        h.vdateText = QStringLiteral("05/04/2026");
        h.pdate = QDate(2026, 4, 3);
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        h.pbillNo = QStringLiteral("REF-1");
        for (const char* code : {"RIC001", "SOAP01"})
            EXPECT_TRUE(std::holds_alternative<AddedOrderLine>(
                AddOrderLine(db, h, *gParams, computer, orderEntry(code, 2))));
        return d;
    }
    std::unique_ptr<HeldDocument> open(const Db& db, const QString& computer,
                                       const QString& no) override {
        auto d = std::make_unique<HeldOrder>();
        d->db = db;
        d->computer = computer;
        const auto rec = ReadPurchaseOrder(db, QStringLiteral("P"), no);
        EXPECT_TRUE(rec.has_value());
        if (rec) d->h = rec->header;
        d->h.saved = true;
        OpenOrderCopy(db, d->h, computer);
        return d;
    }
};

// --- Purchase return ----------------------------------------------------------------

purr::ReturnLineEntry returnEntry(const Db& db, const char* code, double qty) {
    purr::ReturnLineEntry e;
    e.icode = QString::fromUtf8(code);
    e.bhno = NullText(
        db.scalar(QStringLiteral("SELECT Bhno FROM Batch WHERE ICode = ? ORDER BY id"), {e.icode}));
    e.qty = qty;
    e.rate = 40;
    e.tax = QStringLiteral("GST18");
    return e;
}

struct HeldReturn : HeldDocument {
    Db db;
    QString computer;
    purr::ReturnHeader h;
    QString number() const override { return h.billNo; }
    // The other charges, and cash: a save would post the supplier's payment too.
    void mark(double v) override {
        h.other = v;
        h.cash = true;
    }
    double shownMark() const override { return h.other; }
    void save() override {
        auto r = purr::SaveReturn(db, gMainConn, *gParams, h, computer, kUser, token);
        ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(r))
            << std::get<purr::Refusal>(r).text.toStdString();
        h.billNo = std::get<purr::SavedReturn>(r).billNo;
        h.stamp = std::get<purr::SavedReturn>(r).stamp;
    }
    void remove() override {
        ASSERT_FALSE(purr::DeleteReturn(db, gMainConn, *gParams, h, kUser, computer, token));
    }
    void addLine() override {
        ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(
            purr::AddReturnLine(db, *gParams, h, computer, returnEntry(db, "OIL001", 1))));
    }
    void changeLine(int srno, double qty) override {
        for (const purr::ReturnLineRow& l : purr::LoadReturnLines(db, h, computer)) {
            if (l.srno != srno) continue;
            purr::ReturnLineEntry e = returnEntry(db, l.icode.toUtf8().constData(), qty);
            e.edit = true;
            e.srno = srno;
            e.bhno = l.bhno;
            ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(
                purr::AddReturnLine(db, *gParams, h, computer, e)));
            return;
        }
        ADD_FAILURE() << "no line " << srno;
    }
    void removeLine(int srno) override {
        ASSERT_TRUE(
            std::holds_alternative<RemovedLine>(purr::RemoveReturnLine(db, h, computer, srno)));
    }
    bool changed() override { return purr::ReturnLinesChanged(db, h, computer); }
    void leave() override { purr::DiscardReturnLines(db, h, computer); }
    QString keepAsNewAndSave() override {
        h.billNo = purr::KeepReturnLinesAsNew(db, h, computer);
        h.loaded = false;
        h.stamp.reset();
        save();
        return h.billNo;
    }
};

struct ReturnKind : GuardedPurchaseKind {
    GuardedKind guard() const override { return guarded::purchaseReturn(); }
    QStringList tables() const override {
        return {"Sld", "Purr", "LedTbl", "Paym", "Batch", "Product", "DOCSTAMP"};
    }
    QString headerTable() const override { return QStringLiteral("Purr"); }
    QString markColumn() const override { return QStringLiteral("Other"); }
    QString lines() const override { return QStringLiteral("Sld WHERE Rec_Type = 'R'"); }
    bool posts() const override { return true; }
    bool writesBatches() const override { return false; }
    std::unique_ptr<HeldDocument> startNew(const Db& db, const QString& computer) override {
        auto d = std::make_unique<HeldReturn>();
        d->db = db;
        d->computer = computer;
        purr::ReturnHeader& h = d->h;
        h.sr = QStringLiteral("R");
        h.billNo = purr::NewReturnNumber(db, h.sr, computer);
        h.vdate = QDate(2026, 4, 5);
        h.vdateText = QStringLiteral("05/04/2026");
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        h.custType = QStringLiteral("Local");
        h.refNo = QStringLiteral("P00001");
        h.refDate = QDate(2026, 4, 1);
        for (const char* code : {"RIC001", "SOAP01"})
            EXPECT_TRUE(std::holds_alternative<purr::AddedReturnLine>(
                purr::AddReturnLine(db, *gParams, h, computer, returnEntry(db, code, 2))));
        return d;
    }
    std::unique_ptr<HeldDocument> open(const Db& db, const QString& computer,
                                       const QString& no) override {
        auto d = std::make_unique<HeldReturn>();
        d->db = db;
        d->computer = computer;
        const auto r = purr::ReadPurReturn(db, no);
        EXPECT_TRUE(std::holds_alternative<purr::ReadReturn>(r));
        if (const auto* read = std::get_if<purr::ReadReturn>(&r)) d->h = read->header;
        purr::OpenReturnCopy(db, d->h, computer);
        return d;
    }
};

// --- Proforma purchase ----------------------------------------------------------------

ProformaLineEntry proformaEntry(const char* code, double qty) {
    ProformaLineEntry e;
    e.icode = QString::fromUtf8(code);
    e.bhno = QStringLiteral("K-") + e.icode;
    e.qty = qty;
    e.rate = 40;
    e.mrp = 120;
    e.srate = 100;
    e.tax = QStringLiteral("GST18");
    return e;
}

struct HeldProforma : HeldDocument {
    Db db;
    QString computer;
    ProformaHeader h;
    QString number() const override { return h.billNo; }
    void mark(double v) override { h.recAmt = v; }
    double shownMark() const override { return h.recAmt; }
    void save() override {
        auto r = SaveProformaPurchase(db, gMainConn, h, *gParams, computer, kUser, token);
        ASSERT_TRUE(std::holds_alternative<SavedProforma>(r))
            << std::get<ProformaRefusal>(r).text.toStdString();
        h.billNo = std::get<SavedProforma>(r).billNo;
        h.stamp = std::get<SavedProforma>(r).stamp;
    }
    void remove() override {
        ASSERT_TRUE(std::holds_alternative<Warnings>(
            DeleteProformaPurchase(db, gMainConn, h, *gParams, computer, kUser, token)));
    }
    void addLine() override {
        ASSERT_TRUE(std::holds_alternative<ProformaAddedLine>(
            AddProformaLine(db, h, *gParams, computer, proformaEntry("OIL001", 1))));
    }
    void changeLine(int srno, double qty) override {
        for (const ProformaListLine& l : ListProformaLines(db, h.billNo, computer)) {
            if (l.srno != srno) continue;
            ProformaLineEntry e = proformaEntry(l.icode.toUtf8().constData(), qty);
            e.edit = true;
            e.srno = srno;
            ASSERT_TRUE(std::holds_alternative<ProformaAddedLine>(
                AddProformaLine(db, h, *gParams, computer, e)));
            return;
        }
        ADD_FAILURE() << "no line " << srno;
    }
    void removeLine(int srno) override {
        ASSERT_TRUE(std::holds_alternative<RemovedLine>(
            RemoveProformaLine(db, h, *gParams, computer, srno)));
    }
    bool changed() override { return ProformaLinesChanged(db, h, computer); }
    void leave() override { DiscardProformaLines(db, h.billNo, computer); }
    QString keepAsNewAndSave() override {
        h.billNo = KeepProformaLinesAsNew(db, h, computer);
        h.loaded = false;
        h.stamp.reset();
        save();
        return h.billNo;
    }
};

struct ProformaKind : GuardedPurchaseKind {
    GuardedKind guard() const override { return guarded::proformaPurchase(); }
    QStringList tables() const override {
        return {"Sld", "PerForma", "Batch", "Product", "DOCSTAMP"};
    }
    QString headerTable() const override { return QStringLiteral("PerForma"); }
    QString markColumn() const override { return QStringLiteral("RecAmt"); }
    QString lines() const override { return QStringLiteral("Sld WHERE Rec_Type = 'K'"); }
    std::unique_ptr<HeldDocument> startNew(const Db& db, const QString& computer) override {
        auto d = std::make_unique<HeldProforma>();
        d->db = db;
        d->computer = computer;
        ProformaHeader& h = d->h;
        h.billNo = NewProformaPurchaseNo(db, computer);
        h.vdate = QDate(2026, 4, 5);
        h.vdateText = QStringLiteral("05/04/2026");
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        for (const char* code : {"RIC001", "SOAP01"})
            EXPECT_TRUE(std::holds_alternative<ProformaAddedLine>(
                AddProformaLine(db, h, *gParams, computer, proformaEntry(code, 2))));
        return d;
    }
    std::unique_ptr<HeldDocument> open(const Db& db, const QString& computer,
                                       const QString& no) override {
        auto d = std::make_unique<HeldProforma>();
        d->db = db;
        d->computer = computer;
        const auto rec = ReadPerformaPurchase(db, no);
        EXPECT_TRUE(rec.has_value());
        if (rec) d->h = rec->header;
        OpenProformaCopy(db, d->h, computer);
        return d;
    }
};

std::unique_ptr<GuardedPurchaseKind> kindNamed(const std::string& name) {
    if (name == "order") return std::make_unique<OrderKind>();
    if (name == "return") return std::make_unique<ReturnKind>();
    return std::make_unique<ProformaKind>();
}

struct PurchaseDocumentGuards : PurchaseFixture, ::testing::WithParamInterface<std::string> {
    std::unique_ptr<GuardedPurchaseKind> kind;
    Db other;  // the second workstation's connection to the company
    const QString two = QStringLiteral("TILL-2");

    void SetUp() override {
        PurchaseFixture::SetUp();
        gParams = &params;
        // Stock for the returns to send back.
        const PurchaseHeader earlier = header(QStringLiteral("P00001"));
        for (const char* code : {"RIC001", "SOAP01", "OIL001"})
            add(earlier, line(code, 50, 40, 60));
        save(earlier);
        kind = kindNamed(GetParam());
        other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(),
                             QStringLiteral("guards_two"));
    }
    void TearDown() override {
        other.close();
        other = Db();
        QSqlDatabase::removeDatabase(QStringLiteral("guards_two"));
        gParams = nullptr;
        PurchaseFixture::TearDown();
    }
    // A stored document of two lines, saved by this workstation.
    QString stored() {
        auto d = kind->startNew(gCompanyConn, me);
        d->save();
        return d->number();
    }
    // What is stored: every row of the kind's tables but workstations' lines
    // not saved (working copies and new documents' lines). A line's Add
    // writes its batch at once (journalled, put back when the line is
    // dropped): rows of batches of the item named are left out when given.
    std::string storedRows(const QString& butBatchOf = QString()) const {
        return text(storedList(), butBatchOf);
    }
    // Rows as one text in a set order, the item's batches left out (or, when
    // given, taken from other rows).
    static std::string text(QStringList rows, const QString& butBatchOf = QString(),
                            const QStringList& batchesFrom = {}) {
        if (!butBatchOf.isEmpty()) {
            const auto ofItem = [&](const QString& row) {
                return row.startsWith(QLatin1String("Batch: ")) &&
                       row.contains(u'|' + butBatchOf + u'|');
            };
            rows.removeIf(ofItem);
            for (const QString& row : batchesFrom)
                if (ofItem(row)) rows << row;
        }
        rows.sort();
        return rows.join('\n').toStdString();
    }
    QStringList storedList() const {
        QStringList tables = kind->tables();
        const QString lineTable = tables.takeFirst();
        QStringList out;
        for (const QVariantList& r :
             gCompanyConn.rows(QStringLiteral("SELECT * FROM %1 WHERE COALESCE(ComputerName, '') "
                                              "= '' ORDER BY id")
                                   .arg(lineTable))) {
            QStringList cells;
            for (const QVariant& v : r) cells << (v.isNull() ? "<null>" : v.toString());
            out << lineTable + ": " + cells.join('|');
        }
        return out + TableRows(gCompanyConn, tables);
    }
    int working() const {
        return count((QStringLiteral("SELECT COUNT(*) FROM ") + kind->lines() +
                      QStringLiteral(" AND ComputerName IS NOT NULL"))
                         .toUtf8()
                         .constData());
    }
    int journalled() const { return count("SELECT COUNT(*) FROM DRAFTBATCH"); }
    static int logRows() {
        return gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog")).toInt();
    }
    double markOf(const QString& no) const {
        return num(QStringLiteral("SELECT %1 FROM %2 WHERE Billno = ?")
                       .arg(kind->markColumn(), kind->headerTable())
                       .toUtf8()
                       .constData(),
                   {no});
    }
    int headers(const QString& no) const {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Billno = ?")
                         .arg(kind->headerTable())
                         .toUtf8()
                         .constData(),
                     {no});
    }
    // The saved lines' quantities in serial order: "item x qty".
    std::string savedLines(const QString& no) const {
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT ICode, Qnty FROM ") + kind->lines() +
                     QStringLiteral(" AND Billno = ? AND ComputerName IS NULL ORDER BY id"),
                 {no}))
            out << r.at(0).toString() + " x " + QString::number(r.at(1).toDouble());
        return out.join(", ").toStdString();
    }
    // The lines a workstation holds under the number (its working copy).
    std::string linesOf(const QString& no, const QString& computer) const {
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT ICode, Qnty FROM ") + kind->lines() +
                     QStringLiteral(" AND Billno = ? AND ComputerName = ? ORDER BY id"),
                 {no, computer}))
            out << r.at(0).toString() + " x " + QString::number(r.at(1).toDouble());
        return out.join(", ").toStdString();
    }
    // The header's gross amount is its saved lines' and, where the kind
    // posts, its ledger balances at the header's amount.
    void expectOneFigure(const QString& no) const {
        const double lines = num((QStringLiteral("SELECT COALESCE(SUM(Total), 0) FROM ") +
                                  kind->lines() + QStringLiteral(" AND Billno = ?"))
                                     .toUtf8()
                                     .constData(),
                                 {no});
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT Samt FROM %1 WHERE Billno = ?")
                                 .arg(kind->headerTable())
                                 .toUtf8()
                                 .constData(),
                             {no}),
                         lines);
        if (!kind->posts()) return;
        EXPECT_NEAR(num("SELECT COALESCE(SUM(DrAmt), 0) - COALESCE(SUM(CrAmt), 0) FROM LedTbl "
                        "WHERE Billno = ? AND Sts = 'U'",
                        {no}),
                    0, 0.005);
        EXPECT_NEAR(num("SELECT COALESCE(SUM(DrAmt), 0) FROM LedTbl WHERE Billno = ? AND Sts = "
                        "'U' AND Acno = 'SUP1'",
                        {no}),
                    num("SELECT Bamt FROM Purr WHERE Billno = ?", {no}), 0.005);
    }
};

// Both workstations open the stored document. A changes a line and takes
// another off: nothing stored moves, and B still sees the stored lines. B
// saves first; A's save is refused and writes nothing; A leaves and the
// stored document is B's save exactly, one figure in header, lines and
// ledger. A loaded document left without a change asks nothing and leaves
// nothing behind.
TEST_P(PurchaseDocumentGuards, AStaleCopysSaveIsRefusedAndTheStoredDocumentIsTheOtherSave) {
    const QString no = stored();
    auto a = kind->open(other, two, no);
    auto b = kind->open(gCompanyConn, me, no);
    const QStringList atLoad = storedList();
    EXPECT_FALSE(a->changed()) << "opened only";
    a->changeLine(1, 5);
    a->removeLine(2);
    a->mark(22);
    EXPECT_TRUE(a->changed());
    // A's changes are its copy's alone, but for what its line's Add wrote
    // into the line's batch (put back when A leaves).
    EXPECT_EQ(storedRows("RIC001"), text(atLoad, "RIC001"));
    {
        // Another workstation loading the stored document sees it as stored.
        auto third = kind->open(other, QStringLiteral("TILL-3"), no);
        EXPECT_EQ(third->shownMark(), 0);
        EXPECT_EQ(linesOf(no, "TILL-3"), "RIC001 x 2, SOAP01 x 2");
        EXPECT_FALSE(third->changed());
        third->leave();
    }
    EXPECT_EQ(linesOf(no, two), "RIC001 x 5");
    EXPECT_EQ(savedLines(no), "RIC001 x 2, SOAP01 x 2");

    b->changeLine(2, 3);
    b->mark(11);
    b->save();
    const std::string bSaved = storedRows();
    // B's save with A's batch write put back: what B's save alone leaves.
    const std::string bAlone = text(storedList(), "RIC001", atLoad);
    EXPECT_EQ(savedLines(no), "RIC001 x 2, SOAP01 x 3");
    const int logs = logRows();
    EXPECT_THROW(a->save(), DocumentChangedElsewhere);
    EXPECT_EQ(storedRows(), bSaved) << "nothing the refused workstation would have written";
    EXPECT_EQ(logRows(), logs);
    a->leave();
    EXPECT_EQ(storedRows(), bAlone) << "B's save exactly, A's batch write put back";
    EXPECT_EQ(markOf(no), 11);
    expectOneFigure(no);

    // Opened and left without a change: nothing asked, nothing left.
    auto c = kind->open(gCompanyConn, me, no);
    EXPECT_FALSE(c->changed());
    c->leave();
    EXPECT_EQ(storedRows(), bAlone);
    auto d = kind->open(other, two, no);
    d->leave();
    EXPECT_EQ(working(), 0);
    EXPECT_EQ(journalled(), 0);
}

// A refused workstation keeps its own lines (as its copy held them, a line
// added included) as a new document under a fresh number; the stored
// document stays the other's.
TEST_P(PurchaseDocumentGuards, RefusedLinesAreKeptAsANewDocumentOfAFreshNumber) {
    const QString no = stored();
    auto a = kind->open(other, two, no);
    auto b = kind->open(gCompanyConn, me, no);
    a->changeLine(1, 4);
    a->addLine();
    a->mark(22);
    b->mark(11);
    b->save();
    EXPECT_THROW(a->save(), DocumentChangedElsewhere);
    const QString kept = a->keepAsNewAndSave();
    EXPECT_NE(kept, no);
    EXPECT_EQ(headers(kept), 1);
    EXPECT_EQ(markOf(kept), 22);
    EXPECT_EQ(markOf(no), 11);
    EXPECT_EQ(savedLines(kept), "RIC001 x 4, SOAP01 x 2, OIL001 x 1");
    EXPECT_EQ(savedLines(no), "RIC001 x 2, SOAP01 x 2");
    EXPECT_EQ(working(), 0);
    EXPECT_EQ(journalled(), 0);
    expectOneFigure(kept);
    expectOneFigure(no);
    // The stored one opened again takes the next change.
    b = kind->open(gCompanyConn, me, no);
    b->changeLine(1, 6);
    b->save();
    EXPECT_EQ(savedLines(no), "RIC001 x 6, SOAP01 x 2");
}

// A line taken off a new document or a stored one's copy puts back the
// batch its Add wrote (a batch it made goes) once no other line of the
// document names it; while one does, what the lines wrote stands. The
// document saved afterwards leaves the batch as it stood.
TEST_P(PurchaseDocumentGuards, ALineTakenOffPutsBackItsBatchOnceNoOtherLineNamesIt) {
    if (!kind->writesBatches()) GTEST_SKIP() << "its lines write no batch";
    const QString no = stored();
    // The item's batches, every column but the stock its lines give.
    const auto oil = [] {
        QStringList columns = gCompanyConn.columns(QStringLiteral("Batch"));
        columns.removeIf([](const QString& c) {
            return c.compare(QLatin1String("CurQty"), Qt::CaseInsensitive) == 0;
        });
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT %1 FROM Batch WHERE ICode = 'OIL001' ORDER BY id")
                     .arg(columns.join(QStringLiteral(", ")))))
            out << QVariant(r).toStringList().join('|');
        return out;
    };
    const QStringList before = oil();
    struct Case {
        const char* name;
        std::function<std::unique_ptr<HeldDocument>()> open;
    };
    const QList<Case> cases{
        {"a new document", [&] { return kind->startNew(gCompanyConn, me); }},
        {"a stored one's copy", [&] { return kind->open(gCompanyConn, me, no); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = c.open();
        d->addLine();  // line 3
        d->addLine();  // line 4, the same batch
        const QStringList written = oil();
        ASSERT_NE(written, before);
        d->removeLine(3);
        EXPECT_EQ(oil(), written) << "line 4 names it";
        d->removeLine(4);
        EXPECT_EQ(oil(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH WHERE ICode = 'OIL001'"), 0);
        d->save();
        EXPECT_EQ(oil(), before);
        EXPECT_EQ(working(), 0);
        EXPECT_EQ(journalled(), 0);
    }
}

// A delete against a save, both ways: the deleted document does not come
// back, not even through the refused workstation's lines kept as new (a
// fresh number, never the deleted one's); a stale delete leaves the changed
// document as it is.
TEST_P(PurchaseDocumentGuards, ADeleteAndASaveRefuseEachOtherWhenStale) {
    const QString gone = stored();
    auto mine = kind->open(gCompanyConn, me, gone);
    auto theirs = kind->open(other, two, gone);
    mine->remove();
    EXPECT_EQ(headers(gone), 0);
    std::string before = storedRows("RIC001");
    theirs->changeLine(1, 7);
    theirs->mark(22);
    EXPECT_THROW(theirs->save(), DocumentChangedElsewhere);
    EXPECT_EQ(storedRows("RIC001"), before);
    EXPECT_EQ(headers(gone), 0) << "the deleted document does not come back";
    const QString kept = theirs->keepAsNewAndSave();
    EXPECT_NE(kept, gone) << "a fresh number, not the deleted one's";
    EXPECT_EQ(headers(gone), 0);
    EXPECT_EQ(savedLines(kept), "RIC001 x 7, SOAP01 x 2");

    const QString changed = stored();
    mine = kind->open(gCompanyConn, me, changed);
    theirs = kind->open(other, two, changed);
    mine->mark(33);
    mine->save();
    before = storedRows();
    EXPECT_THROW(theirs->remove(), DocumentChangedElsewhere);
    EXPECT_EQ(storedRows(), before);
    EXPECT_EQ(markOf(changed), 33);
}

// A save whose reply was lost: the token says it went through, and the next
// save does not make a second document. A save that never reached its
// commit is found nowhere: the lines stay, and the next save stores them.
TEST_P(PurchaseDocumentGuards, ALostReplyIsAskedAboutAndNeverSavedTwice) {
    PendingSave pending;
    auto doc = kind->startNew(gCompanyConn, me);
    const auto lost = [](const QString&) -> DbError {
        return DbError(QStringLiteral("server closed the connection unexpectedly"),
                       QStringLiteral("08006"));
    };
    // Committed, then the reply lost.
    GuardedSave g = RunGuardedSave(gCompanyConn, kind->guard(), pending, [&](const QString& token) {
        doc->token = token;
        doc->save();
        throw lost(token);
    });
    EXPECT_EQ(g.kind, GuardedSave::SavedBefore);
    ASSERT_TRUE(g.saved.has_value());
    EXPECT_EQ(g.saved->number, doc->number());
    EXPECT_EQ(g.message, SavedAfterAllText(kind->guard(), doc->number()));
    EXPECT_FALSE(pending.unknown());
    EXPECT_EQ(headers(doc->number()), 1);

    // The reply lost with the server away until the next save: that save
    // asks first and sends nothing.
    auto next = kind->startNew(gCompanyConn, me);
    next->token = pending.begin();
    next->save();
    ASSERT_TRUE(pending.unknown());
    int sent = 0;
    g = RunGuardedSave(gCompanyConn, kind->guard(), pending, [&](const QString&) { ++sent; });
    EXPECT_EQ(g.kind, GuardedSave::SavedBefore);
    ASSERT_TRUE(g.saved.has_value());
    EXPECT_EQ(g.saved->number, next->number());
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1")
                        .arg(kind->headerTable())
                        .toUtf8()
                        .constData()),
              2);

    // Lost before its commit: nothing found, the lines kept for the next save.
    auto third = kind->startNew(gCompanyConn, me);
    const QStringList before = TableRows(gCompanyConn, kind->tables());
    g = RunGuardedSave(gCompanyConn, kind->guard(), pending,
                       [&](const QString& token) { throw lost(token); });
    EXPECT_EQ(g.kind, GuardedSave::NotSaved);
    EXPECT_FALSE(pending.unknown());
    EXPECT_EQ(TableRows(gCompanyConn, kind->tables()), before);
    g = RunGuardedSave(gCompanyConn, kind->guard(), pending, [&](const QString& token) {
        third->token = token;
        third->save();
    });
    EXPECT_EQ(g.kind, GuardedSave::Done);
    EXPECT_EQ(headers(third->number()), 1);
    EXPECT_EQ(FindSaveToken(gCompanyConn, third->token)->number, third->number());
}

// A delete whose reply was lost is told as a delete: "deleted" when it went
// through (the copy gone with the document), "nothing was deleted" when it
// did not (the document and the screen's copy as they were) - never as
// another workstation's change.
TEST_P(PurchaseDocumentGuards, ALostDeleteReplyIsToldAsDeletedOrNotDeleted) {
    const auto lost = [](const QString&) -> DbError {
        return DbError(QStringLiteral("server closed the connection unexpectedly"),
                       QStringLiteral("08006"));
    };
    const QString no = stored();
    PendingSave pending;
    auto doc = kind->open(gCompanyConn, me, no);
    const QStringList before = TableRows(gCompanyConn, kind->tables());
    GuardedSave g = RunGuardedDelete(gCompanyConn, kind->guard(), pending,
                                     [&](const QString& token) { throw lost(token); });
    EXPECT_EQ(g.kind, GuardedSave::NotSaved);
    EXPECT_EQ(g.message, NotDeletedText());
    EXPECT_EQ(TableRows(gCompanyConn, kind->tables()), before) << "the copy still held";

    g = RunGuardedDelete(gCompanyConn, kind->guard(), pending, [&](const QString& token) {
        doc->token = token;
        doc->remove();
        throw lost(token);
    });
    EXPECT_EQ(g.kind, GuardedSave::SavedBefore);
    EXPECT_EQ(g.message, DeletedAfterAllText(kind->guard(), no));
    EXPECT_EQ(headers(no), 0);
    EXPECT_EQ(working(), 0);
    EXPECT_EQ(journalled(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PurchaseDocumentGuards,
                         ::testing::Values("order", "return", "proforma"),
                         [](const auto& info) { return info.param; });

}  // namespace
