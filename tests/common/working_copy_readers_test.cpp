// A workstation holding a stored document open for change keeps a working
// copy of its lines beside the stored ones, under the same number. Every
// reader outside the document's own screen (views, stock lists, stock card,
// category lines) reads the stored document as if no copy were there,
// whatever the copy holds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "admin/category_delete.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "masters/item_stock_card.h"
#include "posting/stock_recompute.h"
#include "purchase/pur_return_voucher.h"
#include "purchase/purchase_bill.h"
#include "reports/expiry_lists.h"
#include "reports/report_reader.h"
#include "reports/stock_movement.h"
#include "reports/style_size_reports.h"
#include "sales/sale_line_entry.h"
#include "sales/sale_order.h"
#include "sales/sale_order_save.h"
#include "sales/sale_return.h"
#include "schema/staging_file.h"
#include "test_env.h"

namespace working_copy_readers {

const QString kSaver = QStringLiteral("TILL-A");
const QString kEditor = QStringLiteral("TILL-B");

const char* const kCodes[] = {"A001", "A002", "A003"};
const char* const kNames[] = {"BLUE SHIRT", "RED SHIRT", "GREEN SHIRT"};

struct WorkingCopyReaders : ::testing::Test {
    TestInstallation inst;
    Db db;
    Parameters params;
    const QDateTime now{QDate(2026, 12, 13), QTime(15, 4, 5)};
    const QDate from{2026, 12, 1}, upto{2026, 12, 31};
    QString purchaseNo, purReturnNo, saleReturnNo, orderNo;
    // A sale-side screen's entry, which holds its copy from open to leave.
    std::unique_ptr<SaleLineEntry> entry;
    const QString purchaseSr = PurchaseHeader{}.sr;
    const QString purReturnSr = purr::ReturnHeader{}.sr;

    void SetUp() override {
        OpenScratchCompany(inst);
        db = gCompanyConn;
        gInstDir = QStringLiteral("A26001");
        gUserName = QStringLiteral("ADMIN");
        gMainConn.exec(
            QStringLiteral("INSERT INTO MComp (Company, Add1, INSTDIR) VALUES "
                           "('ARVIND STORES', 'MAIN ROAD', 'A26001')"));
        OpenTempConnection();
        db.exec(QStringLiteral(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, OnInclusive, "
            "OnDiscount) VALUES ('G18', 'GST 18', 'Sale', 18, 0, 0, '0', '0', '0'), "
            "('GST18', 'GST 18', 'Purchase', 18, 0, 0, '0', '0', '0')"));
        db.exec(QStringLiteral(
            "INSERT INTO Head (Acno, ACName, ACType, CType) VALUES ('CUST01', 'RAVI TRADERS', "
            "'C', 'Local'), ('CASH', 'CASH IN HAND', 'C', ''), ('SUP1', 'LOCAL TRADERS', 'S', "
            "'Local'), ('PUR', 'PURCHASE', 'P', '')"));
        db.exec(QStringLiteral("INSERT INTO GND (CODE, NAME) VALUES ('MAIN', 'MAIN STORE')"));
        db.exec(
            QStringLiteral("INSERT INTO DELIVERYSCH (SCHNAME, SCHINDEX) VALUES ('MORNING', 0)"));
        for (int i = 0; i < 3; ++i) {
            const QString code = QString::fromLatin1(kCodes[i]);
            db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Stax, PTax, SRate, "
                                   "MRP, Prate, Packing, ICOMM) VALUES (?, ?, 'SHIRTS', 'G18', "
                                   "'GST18', 100, 120, 80, 'PCS', 0)"),
                    {code, QString::fromLatin1(kNames[i])});
            db.exec(QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, "
                                   "Mrp, SRate, PRate, NRate, BILLNO) VALUES (?, ?, 'B1', ?, 100, "
                                   "100, 120, 100, 80, 80, 'P00000')"),
                    {code, QString::fromLatin1(kNames[i]), QStringLiteral("90%1").arg(i)});
            UpdateBatchStock(db, code, QStringLiteral("B1"));
        }
        params.rowFound = true;
        params.BARGEN = QStringLiteral("ICODE+MRP");
        params.PDiscAcNo = QStringLiteral("PDISC");
        params.PDiscAcName = QStringLiteral("PURCHASE DISCOUNT");
        params.PROffAcNo = QStringLiteral("PROFF");
        params.PROffAcName = QStringLiteral("PURCHASE ROUND OFF");
        params.POtherAcNo = QStringLiteral("POTH");
        params.POtherAcName = QStringLiteral("PURCHASE OTHER");
        params.TaxAcNo = QStringLiteral("PTAX");
        params.TaxAcName = QStringLiteral("GST INPUT");

        purchaseNo = savePurchase();
        purReturnNo = savePurReturn();
        saleReturnNo = saveSaleReturn();
        orderNo = saveOrder();
    }
    void TearDown() override { gTempConn.close(); }

    // --- The stored documents, each saved by its own routines -----------------------

    QString savePurchase() {
        PurchaseHeader h;
        h.vdate = h.pdate = QDate(2026, 12, 13);
        h.vdateText = QStringLiteral("13/12/2026");
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        h.pbillNo = QStringLiteral("INV-9");
        h.custType = QStringLiteral("Local");
        h.billNo = NewPurchaseBillNo(db, h.sr, kSaver);
        for (int item : {0, 1}) {
            PurchaseLineEntry e;
            e.icode = QString::fromLatin1(kCodes[item]);
            e.iname = QString::fromLatin1(kNames[item]);
            e.qty = 10 + item;
            e.rate = 100;
            e.mrp = 120;
            e.srate = 110;
            e.tax = QStringLiteral("GST18");
            const auto r = AddPurchaseLine(db, h, params, kSaver, e, {});
            if (const auto* no = std::get_if<PurchaseRefusal>(&r))
                ADD_FAILURE() << no->text.toStdString();
        }
        const auto r =
            SavePurchase(db, gMainConn, h, params, kSaver, QStringLiteral("ADMIN"), false);
        if (const auto* no = std::get_if<PurchaseRefusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::get<SavedPurchase>(r).billNo;
    }

    purr::ReturnHeader purReturnHeader() const {
        purr::ReturnHeader h;
        h.vdate = QDate(2026, 12, 13);
        h.vdateText = QStringLiteral("13/12/2026");
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        h.custType = QStringLiteral("Local");
        h.refNo = QStringLiteral("INV-9");
        return h;
    }
    QString savePurReturn() {
        purr::ReturnHeader h = purReturnHeader();
        h.billNo = purr::NewReturnNumber(db, h.sr, kSaver);
        purr::ReturnLineEntry e;
        e.icode = QString::fromLatin1(kCodes[2]);
        e.iname = QString::fromLatin1(kNames[2]);
        e.bhno = QStringLiteral("B1");
        e.qty = 4;
        e.rate = 100;
        e.tax = QStringLiteral("GST18");
        const auto added = purr::AddReturnLine(db, params, h, kSaver, e);
        if (const auto* no = std::get_if<purr::Refusal>(&added))
            ADD_FAILURE() << no->text.toStdString();
        const auto r = purr::SaveReturn(db, gMainConn, params, h, kSaver, QStringLiteral("ADMIN"));
        if (const auto* no = std::get_if<purr::Refusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::get<purr::SavedReturn>(r).billNo;
    }

    void entryHeader(SaleLineEntry& e, const QString& series, const QString& counter) const {
        e.header.series = series;
        e.header.counter = counter;
        e.header.dateText = QStringLiteral("13/12/2026");
        e.header.acNo = QStringLiteral("CUST01");
        e.header.acName = QStringLiteral("RAVI TRADERS");
        e.billingRate = QStringLiteral("SRate");
    }
    void addEntryLine(SaleLineEntry& e, int item, double qty) const {
        e.line = SaleEntryLine{};
        e.line.icode = QString::fromLatin1(kCodes[item]);
        e.leaveCode();
        e.line.bhno = QStringLiteral("B1");
        e.line.qty = qty;
        e.line.rate = 100;
        if (!e.add().written) ADD_FAILURE() << "line refused";
    }
    QString saveSaleReturn() {
        SaleLineEntry e(db, kSaver, SaleReturnKind());
        entryHeader(e, QStringLiteral("L"), QString());
        e.header.billNo = NewSaleReturnNo(db, e.header.series, kSaver);
        addEntryLine(e, 1, 3);
        SaleReturnContext c;
        c.mainDb = gMainConn;
        c.params = &params;
        c.userName = QStringLiteral("RAVI");
        c.now = now;
        const SaleReturnOutcome o = SaveSaleReturn(e, {}, c);
        EXPECT_TRUE(o.done) << o.refusal.toStdString();
        return o.number;
    }
    QString saveOrder() {
        SaleLineEntry e(db, kSaver, SaleOrderKind());
        entryHeader(e, QStringLiteral("SO"), QStringLiteral("1"));
        e.header.billNo = NewSaleOrderNo(db, e.header.series, kSaver);
        addEntryLine(e, 0, 2);
        addEntryLine(e, 2, 5);
        SaleOrderBoxes b;
        b.poNo = QStringLiteral("WA-17");
        b.branch = QStringLiteral("MAIN");
        b.deliveryTime = QStringLiteral("MORNING");
        b.payKind = QStringLiteral("Credit");
        b.userName = QStringLiteral("RAVI");
        SaleOrderSaveContext c;
        c.mainDb = gMainConn;
        c.now = now;
        c.userName = QStringLiteral("RAVI");
        const SaleOrderSaveOutcome o = SaveSaleOrder(e, b, c);
        EXPECT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : std::string());
        return o.savedNo;
    }

    // --- What the readers give ------------------------------------------------------

    QStringList rowsOf(const QString& label, const QString& sql) {
        QStringList out;
        for (const QVariantList& r : db.rows(sql)) {
            QStringList cells;
            for (const QVariant& v : r) cells << NullText(v).trimmed();
            out << label + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList gridOf(const QString& label, const ReportGrid& g) {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.colCount(); ++c) cells << g.text(r, c);
            out << label + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QString n(double v) { return QString::number(v, 'f', 4); }

    // The views and what reads them: every purchase and sale line once, each
    // batch's net rate from its purchase line.
    QStringList views() {
        return rowsOf(QStringLiteral("vwsldforpur"),
                      QStringLiteral("SELECT Billno, ICODE, Bhno, Qnty, NetPRate FROM vwsldforpur "
                                     "ORDER BY Billno, ICODE, Bhno, Qnty")) +
               rowsOf(QStringLiteral("vwsldforsale"),
                      QStringLiteral("SELECT COUNT(*), SUM(Qnty) FROM vwsldforsale")) +
               rowsOf(
                   QStringLiteral("vwBatch"),
                   QStringLiteral("SELECT ICode, Bhno, Nrate FROM vwBatch ORDER BY ICode, Bhno"));
    }
    // The stock detail's movement of each item over the month.
    QStringList stockMovement() {
        DirectReportRead read(db);
        QStringList out;
        for (const StockMovementItem& i : ReadStockMovement(read, from, upto, QString()).items)
            out << QStringLiteral("movement ") + i.icode + u' ' +
                       QStringList{n(i.opening),     n(i.saleReturn),   n(i.purchase),
                                   n(i.proformaPur), n(i.godownIn),     n(i.sale),
                                   n(i.purReturn),   n(i.proformaSale), n(i.godownOut),
                                   n(i.adjust),      n(i.avgPRate),     n(i.avgSRate)}
                           .join(u'|');
        return out;
    }
    // The batch lists that value stock at the batch's purchase lines.
    QStringList batchLists() {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        DirectReportRead read(db);
        return gridOf(QStringLiteral("batch stock"), LoadBatchStock(c, read)) +
               gridOf(QStringLiteral("style stock"), LoadStyleSizeStock(c, read));
    }
    QStringList stockCards() {
        QStringList out;
        for (const char* code : kCodes) {
            const StockCard card =
                LoadItemWiseStock(db, QString::fromLatin1(code), QString(), QString());
            for (const StockCardLine& l : card.lines)
                out << QStringLiteral("card ") + QString::fromLatin1(code) + u' ' +
                           l.cells().join(u'|');
            out << QStringLiteral("card ") + QString::fromLatin1(code) + u' ' +
                       card.totalCells().join(u'|');
        }
        return out;
    }
    QStringList categoryLines() {
        QStringList out;
        for (const CategoryLine& l :
             LoadCategoryLines(db, CategoryBy::Category, QStringLiteral("SHIRTS"), from, upto,
                               CategoryLineKinds::All))
            out << QStringLiteral("category ") + l.billno.trimmed() + u' ' + l.recType + u' ' +
                       l.icode + u' ' + n(l.qnty);
        return out;
    }
    int copyLines() {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE WorkCopy = 1")).toInt();
    }
};

struct Reader {
    const char* name;
    QStringList (WorkingCopyReaders::*read)();
};
const Reader kReaders[] = {
    {"views", &WorkingCopyReaders::views},
    {"stock movement", &WorkingCopyReaders::stockMovement},
    {"batch lists", &WorkingCopyReaders::batchLists},
    {"stock cards", &WorkingCopyReaders::stockCards},
    {"category lines", &WorkingCopyReaders::categoryLines},
};

// How a kind's screen opens its stored document for change, and leaves it.
struct KindCase {
    const char* name;
    std::function<void(WorkingCopyReaders&)> open;
    std::function<void(WorkingCopyReaders&)> leave;
};

const KindCase kKinds[] = {
    {"purchase",
     [](WorkingCopyReaders& t) { OpenPurchaseCopy(t.db, t.purchaseSr, t.purchaseNo, kEditor); },
     [](WorkingCopyReaders& t) { DropPurchaseCopy(t.db, t.purchaseSr, t.purchaseNo, kEditor); }},
    {"purchase return",
     [](WorkingCopyReaders& t) {
         purr::ReturnHeader h = t.purReturnHeader();
         h.billNo = t.purReturnNo;
         h.loaded = true;
         purr::OpenReturnCopy(t.db, h, kEditor);
     },
     [](WorkingCopyReaders& t) {
         purr::ReturnHeader h = t.purReturnHeader();
         h.billNo = t.purReturnNo;
         h.loaded = true;
         purr::DiscardReturnLines(t.db, h, kEditor);
     }},
    {"sale return",
     [](WorkingCopyReaders& t) {
         t.entry = std::make_unique<SaleLineEntry>(t.db, kEditor, SaleReturnKind());
         SaleLineEntry& e = *t.entry;
         t.entryHeader(e, QStringLiteral("L"), QString());
         e.header.billNo = t.saleReturnNo;
         e.opened = true;
         ASSERT_TRUE(e.load([&] {
             return ReadSaleReturnHeader(t.db, t.saleReturnNo, e.header.series).has_value();
         }));
     },
     [](WorkingCopyReaders& t) {
         t.entry->dropCopy();
         t.entry.reset();
     }},
    {"sale order",
     [](WorkingCopyReaders& t) {
         t.entry = std::make_unique<SaleLineEntry>(t.db, kEditor, SaleOrderKind());
         SaleLineEntry& e = *t.entry;
         t.entryHeader(e, QStringLiteral("SO"), QStringLiteral("1"));
         e.header.billNo = t.orderNo;
         ASSERT_TRUE(
             e.load([&] { return ReadSaleOrder(t.db, e.header.series, t.orderNo).has_value(); }));
     },
     [](WorkingCopyReaders& t) {
         t.entry->dropCopy();
         t.entry.reset();
     }},
};

TEST_F(WorkingCopyReaders, AStoredDocumentOpenForChangeReadsAsStored) {
    ASSERT_FALSE(purchaseNo.isEmpty());
    ASSERT_FALSE(purReturnNo.isEmpty());
    ASSERT_FALSE(saleReturnNo.isEmpty());
    ASSERT_FALSE(orderNo.isEmpty());
    QList<QStringList> stored;
    for (const Reader& r : kReaders) stored << (this->*r.read)();
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        k.open(*this);
        // The copy differs from the stored lines: each line's quantity raised
        // (its amount kept, so a rate worked out from the two changes too).
        ASSERT_GT(copyLines(), 0);
        db.exec(QStringLiteral("UPDATE Sld SET Qnty = Qnty + 7 WHERE WorkCopy = 1"));
        for (size_t i = 0; i < std::size(kReaders); ++i)
            EXPECT_EQ((this->*kReaders[i].read)(), stored[int(i)]) << kReaders[i].name;
        k.leave(*this);
        EXPECT_EQ(copyLines(), 0);
    }
}

}  // namespace working_copy_readers
