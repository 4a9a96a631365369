// The guards of the purchase documents a workstation loads and saves again,
// each kind the same way: two workstations on one stored document, the
// change stamp refusing the stale one with nothing written; the save token
// telling a lost reply; the lines of a refused screen kept as a new document.
#include "purchase/purchase_document_guards.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <memory>

#include "purchase/proforma_purchase.h"
#include "purchase/pur_return_voucher.h"
#include "purchase/purchase_order.h"
#include "purchase_fixture.h"
#include "table_rows.h"

namespace {

// One document as a workstation's screen holds it: the header with its
// stamp, the lines as listed, and the calls its buttons make.
struct HeldDocument {
    virtual ~HeldDocument() = default;
    virtual QString number() const = 0;
    // A figure of the header the test marks a version with, as set or loaded.
    virtual void mark(double v) = 0;
    virtual double shownMark() const = 0;
    virtual void save() = 0;
    virtual void remove() = 0;
    virtual void addLine() = 0;
    virtual void removeLine() = 0;
    // The lines kept as a new document, which is then saved: its number.
    virtual QString keepAsNewAndSave() = 0;
    QString token;  // the save's token
};

// A kind: what its documents write, and how a stored one is made and opened.
struct GuardedPurchaseKind {
    virtual ~GuardedPurchaseKind() = default;
    virtual GuardedKind guard() const = 0;
    virtual QStringList tables() const = 0;
    virtual QString headerTable() const = 0;
    virtual QString markColumn() const = 0;
    // The kind's lines: "table WHERE kind".
    virtual QString lines() const = 0;
    // A new document of two lines entered on db (not saved).
    virtual std::unique_ptr<HeldDocument> startNew(const Db& db, const QString& computer) = 0;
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
    ListedLines listed;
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
            DeletePurchaseOrder(db, gMainConn, h, *gParams, computer, kUser)));
    }
    void addLine() override {
        auto r = AddOrderLine(db, h, *gParams, computer, orderEntry("OIL001", 1));
        ASSERT_TRUE(std::holds_alternative<AddedOrderLine>(r));
        if (const auto& s = std::get<AddedOrderLine>(r).stamp) h.stamp = s;
    }
    void removeLine() override {
        auto r = RemoveOrderLine(db, h, *gParams, computer, 1);
        ASSERT_TRUE(std::holds_alternative<RemovedLine>(r));
        if (const auto& s = std::get<RemovedLine>(r).stamp) h.stamp = s;
    }
    QString keepAsNewAndSave() override {
        h.billNo = KeepOrderLinesAsNew(db, h, computer, listed);
        h.saved = false;
        h.stamp.reset();
        save();
        return h.billNo;
    }
};

struct OrderKind : GuardedPurchaseKind {
    GuardedKind guard() const override { return guarded::purchaseOrder(); }
    QStringList tables() const override { return {"PORD", "RSld", "Batch", "DOCSTAMP"}; }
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
        d->listed = OrderLinesForCopy(db, d->h, computer);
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
    ListedLines listed;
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
    void remove() override { ASSERT_FALSE(purr::DeleteReturn(db, gMainConn, *gParams, h, kUser)); }
    void addLine() override {
        auto r = purr::AddReturnLine(db, *gParams, h, computer, returnEntry(db, "OIL001", 1));
        ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(r));
        if (const auto& s = std::get<purr::AddedReturnLine>(r).stamp) h.stamp = s;
    }
    void removeLine() override {
        auto r = purr::RemoveReturnLine(db, h, computer, 1);
        ASSERT_TRUE(std::holds_alternative<RemovedLine>(r));
        if (const auto& s = std::get<RemovedLine>(r).stamp) h.stamp = s;
    }
    QString keepAsNewAndSave() override {
        h.billNo = purr::KeepReturnLinesAsNew(db, h, computer, listed);
        h.loaded = false;
        h.stamp.reset();
        save();
        return h.billNo;
    }
};

struct ReturnKind : GuardedPurchaseKind {
    GuardedKind guard() const override { return guarded::purchaseReturn(); }
    QStringList tables() const override {
        return {"Purr", "Sld", "LedTbl", "Paym", "Batch", "Product", "DOCSTAMP"};
    }
    QString headerTable() const override { return QStringLiteral("Purr"); }
    QString markColumn() const override { return QStringLiteral("Other"); }
    QString lines() const override { return QStringLiteral("Sld WHERE Rec_Type = 'R'"); }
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
        d->listed = purr::ReturnLinesForCopy(db, d->h, computer);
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
    ListedLines listed;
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
            DeleteProformaPurchase(db, gMainConn, h, *gParams, computer, kUser)));
    }
    void addLine() override {
        auto r = AddProformaLine(db, h, *gParams, computer, proformaEntry("OIL001", 1));
        ASSERT_TRUE(std::holds_alternative<ProformaAddedLine>(r));
        if (const auto& s = std::get<ProformaAddedLine>(r).stamp) h.stamp = s;
    }
    void removeLine() override {
        auto r = RemoveProformaLine(db, h, *gParams, computer, 1);
        ASSERT_TRUE(std::holds_alternative<RemovedLine>(r));
        if (const auto& s = std::get<RemovedLine>(r).stamp) h.stamp = s;
    }
    QString keepAsNewAndSave() override {
        h.billNo = KeepProformaLinesAsNew(db, h, computer, listed);
        h.loaded = false;
        h.stamp.reset();
        save();
        return h.billNo;
    }
};

struct ProformaKind : GuardedPurchaseKind {
    GuardedKind guard() const override { return guarded::proformaPurchase(); }
    QStringList tables() const override {
        return {"PerForma", "Sld", "Batch", "Product", "DOCSTAMP"};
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
        const auto rec = ReadPerformaPurchase(db, no, computer);
        EXPECT_TRUE(rec.has_value());
        if (rec) d->h = rec->header;
        d->listed = ProformaLinesForCopy(db, d->h, computer);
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
    QStringList rows() const { return TableRows(gCompanyConn, kind->tables()); }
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
};

// Both workstations load the stored document; the first saves a change (and
// then another, from the stamp its save left); every change of the second
// is refused and writes nothing. Loading again shows the first one's
// version; the second's lines kept as a new document get the next number.
TEST_P(PurchaseDocumentGuards, AStaleSaveOrLineChangeIsRefusedAndTheLinesCanBeKeptAsNew) {
    const QString no = stored();
    auto mine = kind->open(gCompanyConn, me, no);
    auto theirs = kind->open(other, two, no);
    mine->mark(11);
    mine->save();
    mine->mark(12);
    mine->save();
    EXPECT_EQ(markOf(no), 12);

    const QStringList before = rows();
    const int logs = logRows();
    theirs->mark(22);
    EXPECT_THROW(theirs->save(), DocumentChangedElsewhere);
    EXPECT_THROW(theirs->addLine(), DocumentChangedElsewhere);
    EXPECT_THROW(theirs->removeLine(), DocumentChangedElsewhere);
    EXPECT_THROW(theirs->remove(), DocumentChangedElsewhere);
    EXPECT_EQ(rows(), before) << "nothing the refused workstation would have written";
    EXPECT_EQ(logRows(), logs);

    // Yes: the stored document as the first workstation left it.
    EXPECT_EQ(kind->open(other, two, no)->shownMark(), 12);

    // No: the second's lines (two) become a new document of the next number.
    const QString kept = theirs->keepAsNewAndSave();
    EXPECT_NE(kept, no);
    EXPECT_EQ(headers(kept), 1);
    EXPECT_EQ(markOf(kept), 22);
    EXPECT_EQ(markOf(no), 12);
    const auto lines = [&](const char* more, const QVariantList& v = {}) {
        return count((QStringLiteral("SELECT COUNT(*) FROM ") + kind->lines() +
                      QStringLiteral(" AND ") + QLatin1String(more))
                         .toUtf8()
                         .constData(),
                     v);
    };
    EXPECT_EQ(lines("Billno = ? AND ComputerName IS NULL", {kept}), 2);
    EXPECT_EQ(lines("ComputerName IS NOT NULL"), 0);

    // The one that saved still holds a good stamp: its line changes go in.
    mine->addLine();
    mine->removeLine();
    mine->save();
}

// A delete against a save, both ways: the deleted document does not come
// back, and a stale delete leaves the changed document as it is.
TEST_P(PurchaseDocumentGuards, ADeleteAndASaveRefuseEachOtherWhenStale) {
    const QString gone = stored();
    auto mine = kind->open(gCompanyConn, me, gone);
    auto theirs = kind->open(other, two, gone);
    mine->remove();
    EXPECT_EQ(headers(gone), 0);
    QStringList before = rows();
    theirs->mark(22);
    EXPECT_THROW(theirs->save(), DocumentChangedElsewhere);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(headers(gone), 0) << "the deleted document does not come back";

    const QString kept = stored();
    mine = kind->open(gCompanyConn, me, kept);
    theirs = kind->open(other, two, kept);
    mine->mark(33);
    mine->save();
    before = rows();
    EXPECT_THROW(theirs->remove(), DocumentChangedElsewhere);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(markOf(kept), 33);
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
    const QStringList before = rows();
    g = RunGuardedSave(gCompanyConn, kind->guard(), pending,
                       [&](const QString& token) { throw lost(token); });
    EXPECT_EQ(g.kind, GuardedSave::NotSaved);
    EXPECT_FALSE(pending.unknown());
    EXPECT_EQ(rows(), before);
    g = RunGuardedSave(gCompanyConn, kind->guard(), pending, [&](const QString& token) {
        third->token = token;
        third->save();
    });
    EXPECT_EQ(g.kind, GuardedSave::Done);
    EXPECT_EQ(headers(third->number()), 1);
    EXPECT_EQ(FindSaveToken(gCompanyConn, third->token)->number, third->number());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PurchaseDocumentGuards,
                         ::testing::Values("order", "return", "proforma"),
                         [](const auto& info) { return info.param; });

}  // namespace
