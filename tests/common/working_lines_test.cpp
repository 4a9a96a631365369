// Two tills on one number, for every document whose unsaved lines live in a
// shared table: till A holds unsaved lines under the number till B saves.
// B's document is B's lines alone (its header adds up to them, the reports
// count them only); A's lines stay A's and come back under A's next number.
#include "common/working_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "billing/sale_bill.h"
#include "billing/touch_bill.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "posting/stock_recompute.h"
#include "purchase/proforma_purchase.h"
#include "purchase/pur_return_voucher.h"
#include "purchase/purchase_bill.h"
#include "purchase/purchase_order.h"
#include "reports/report_sql.h"
#include "sales/proforma_invoice.h"
#include "sales/sale_line_entry.h"
#include "sales/sale_order.h"
#include "sales/sale_order_save.h"
#include "sales/sale_return.h"
#include "schema/staging_file.h"
#include "test_env.h"

namespace {

const QString kTillA = QStringLiteral("TILL-A");
const QString kTillB = QStringLiteral("TILL-B");
const QString kReader = QStringLiteral("TILL-C");

// The three items every document takes, each with one batch of 100.
const char* const kCodes[] = {"A001", "A002", "A003"};
const char* const kNames[] = {"BLUE SHIRT", "RED SHIRT", "GREEN SHIRT"};

struct Shop {
    Parameters params;
    QDateTime now{QDate(2026, 12, 13), QTime(15, 4, 5)};
};

// One till's screen of a document kind, as the table drives it.
struct Till {
    virtual ~Till() = default;
    // New: the number the screen shows.
    virtual QString newNumber() = 0;
    // Adds item (0..2) at quantity qty and rate 100.
    virtual void add(int item, double qty) = 0;
    // Saves; gives the number saved under.
    virtual QString save() = 0;
    // The lines the screen lists under the number it shows.
    virtual int listed() = 0;
    // The lines the screen lists with the saved document of that number opened.
    virtual int listedSaved(const QString& number) = 0;
};

// --- Sale documents on the shared line entry ---------------------------------------

struct EntryTill : Till {
    Shop& shop;
    SaleLineEntry e;
    EntryTill(Shop& s, const QString& computer, const SaleDocumentKind& kind, const QString& series,
              const QString& counter)
        : shop(s), e(gCompanyConn, computer, kind) {
        e.header.series = series;
        e.header.counter = counter;
        e.header.dateText = QStringLiteral("13/12/2026");
        e.header.acNo = QStringLiteral("CUST01");
        e.header.acName = QStringLiteral("RAVI TRADERS");
        e.billingRate = QStringLiteral("SRate");
    }
    void add(int item, double qty) override {
        e.line = SaleEntryLine{};
        e.line.icode = QString::fromLatin1(kCodes[item]);
        e.leaveCode();
        e.line.bhno = QStringLiteral("B1");
        e.line.qty = qty;
        e.line.rate = 100;
        if (!e.add().written) ADD_FAILURE() << "line refused";
    }
    int listed() override { return int(e.listDocumentLines().lines.size()); }
};

struct ReturnTill : EntryTill {
    ReturnTill(Shop& s, const QString& computer)
        : EntryTill(s, computer, SaleReturnKind(), QStringLiteral("L"), QString()) {}
    QString newNumber() override {
        e.opened = false;
        return e.header.billNo = NewSaleReturnNo(gCompanyConn, e.header.series, e.computer());
    }
    QString save() override {
        SaleReturnContext c;
        c.mainDb = gMainConn;
        c.params = &shop.params;
        c.userName = QStringLiteral("RAVI");
        c.now = shop.now;
        const SaleReturnOutcome o = SaveSaleReturn(e, {}, c);
        EXPECT_TRUE(o.done) << o.refusal.toStdString();
        return o.number;
    }
    // As the screen opens a stored return: through this till's copy of its lines.
    int listedSaved(const QString& number) override {
        e.header.billNo = number;
        e.opened = true;
        e.load([&] { return ReadSaleReturnHeader(gCompanyConn, number, e.header.series).has_value(); });
        const int n = listed();
        e.dropCopy();
        return n;
    }
};

struct OrderTill : EntryTill {
    OrderTill(Shop& s, const QString& computer)
        : EntryTill(s, computer, SaleOrderKind(), QStringLiteral("SO"), QStringLiteral("1")) {}
    QString newNumber() override {
        e.header.counter = QStringLiteral("1");
        return e.header.billNo = NewSaleOrderNo(gCompanyConn, e.header.series, e.computer());
    }
    QString save() override {
        SaleOrderBoxes b;
        b.poNo = QStringLiteral("WA-17");
        b.branch = QStringLiteral("MAIN");
        b.deliveryTime = QStringLiteral("MORNING");
        b.payKind = QStringLiteral("Credit");
        b.userName = QStringLiteral("RAVI");
        SaleOrderSaveContext c;
        c.mainDb = gMainConn;
        c.now = shop.now;
        c.userName = QStringLiteral("RAVI");
        const SaleOrderSaveOutcome o = SaveSaleOrder(e, b, c);
        EXPECT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : std::string());
        return o.savedNo;
    }
    int listedSaved(const QString& number) override {
        e.header.billNo = number;
        e.load([&] { return ReadSaleOrder(gCompanyConn, e.header.series, number).has_value(); });
        e.header.counter = QStringLiteral("B");
        const int n = listed();
        e.dropCopy();
        return n;
    }
};

struct ProformaInvoiceTill : Till {
    ProformaInvoice p;
    ProformaInvoiceTill(Shop&, const QString& computer)
        : p(gCompanyConn, gMainConn, computer, QStringLiteral("ADMIN")) {
        ProformaSettings s;
        s.saleRate = QStringLiteral("SRate");
        s.focusQty = 1;
        p.applySettings(s);
        p.entry.header.dateText = QStringLiteral("13/12/2026");
    }
    QString newNumber() override {
        const QString n = p.startNew();
        p.entry.header.acNo = QStringLiteral("CUST01");
        p.entry.header.acName = QStringLiteral("RAVI TRADERS");
        return n;
    }
    void add(int item, double qty) override {
        p.entry.line = SaleEntryLine{};
        p.entry.line.icode = QString::fromLatin1(kCodes[item]);
        p.leaveCode();
        p.entry.line.bhno = QStringLiteral("B1");
        p.entry.line.qty = qty;
        p.entry.line.rate = 100;
        if (!p.add().written) ADD_FAILURE() << "line refused";
    }
    QString save() override {
        const auto r = p.save();
        if (const auto* no = std::get_if<ProformaRefusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::get<SavedProforma>(r).billNo;
    }
    int listed() override {
        p.showLines();
        return int(p.lines.size());
    }
    int listedSaved(const QString& number) override {
        p.read(number);
        return int(p.lines.size());
    }
};

// --- Sale bills -------------------------------------------------------------------

struct BillTill : Till {
    Shop& shop;
    SaleBillModel m;
    BillTill(Shop& s, const QString& computer) : shop(s), m(gCompanyConn, computer) {
        m.header.series = QStringLiteral("S");
        m.header.counter = QStringLiteral("1");
        m.header.dateText = QStringLiteral("13/12/2026");
        m.header.acName = QStringLiteral("COUNTER SALE");
        m.billingRate = 1;  // SRate
    }
    QString newNumber() override {
        m.header.counter = QStringLiteral("1");
        m.nextBillNo();
        return m.header.billNo;
    }
    void add(int item, double qty) override {
        m.line.icode = QString::fromLatin1(kCodes[item]);
        m.line.qty = qty;
        m.line.rate = 100;
        m.line.bhno = QStringLiteral("B1");
        if (!m.add().written) ADD_FAILURE() << "line refused";
    }
    QString save() override {
        const BillTotals t = m.calcBillTaxes();
        m.header.billAmt = QString::number(t.billAmt, 'f', 2);
        m.header.cash = t.billAmt;
        SaveContext c;
        c.mainDb = gMainConn;
        c.params = &shop.params;
        c.userName = QStringLiteral("RAVI");
        c.now = shop.now;
        const SaveOutcome o = m.save(c);
        EXPECT_TRUE(o.saved);
        return o.savedNo;
    }
    int listed() override { return int(m.lines(QStringLiteral("S")).size()); }
    int listedSaved(const QString& number) override {
        m.header.billNo = number;
        if (!m.readSale()) return -1;
        return listed();
    }
};

struct TouchTill : Till {
    Shop& shop;
    TouchBillModel t;
    TouchTill(Shop& s, const QString& computer) : shop(s), t(gCompanyConn, computer) {
        t.dateText = QStringLiteral("13/12/2026");
    }
    QString newNumber() override {
        t.nextBillNo();
        return t.billNo;
    }
    void add(int item, double qty) override {
        for (int i = 0; i < int(qty); ++i)
            if (t.PickItemButton(QString::fromLatin1(kNames[item]))) ADD_FAILURE() << "refused";
    }
    QString save() override {
        t.RecalcTouchBill();
        t.cash = LeadingNumber(t.totalBill);
        SaveContext c;
        c.mainDb = gMainConn;
        c.params = &shop.params;
        c.userName = QStringLiteral("RAVI");
        c.now = shop.now;
        const TouchSaveOutcome o = t.save(c);
        EXPECT_TRUE(o.saved) << o.error.toStdString();
        return o.savedNo;
    }
    int listed() override { return int(t.LOADSLD().size()); }
    // The touch screen opens no saved bill: its saved lines are those stamped "B".
    int listedSaved(const QString& number) override {
        return gCompanyConn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND Rec_Type = 'S' "
                                   "AND COUNTERNO = 'B'"),
                    {number})
            .toInt();
    }
};

// --- Purchase documents ----------------------------------------------------------

template <typename Header>
void supplierHeader(Header& h) {
    h.vdate = QDate(2026, 12, 13);
    h.vdateText = QStringLiteral("13/12/2026");
    h.pdate = h.vdate;
    h.acno = QStringLiteral("SUP1");
    h.acname = QStringLiteral("LOCAL TRADERS");
    h.pbillNo = QStringLiteral("INV-9");
    h.cash = false;
}

template <typename Entry>
Entry purchaseEntry(int item, double qty) {
    Entry e;
    e.icode = QString::fromLatin1(kCodes[item]);
    e.iname = QString::fromLatin1(kNames[item]);
    e.qty = qty;
    e.rate = 100;
    e.mrp = 120;
    e.srate = 110;
    e.tax = QStringLiteral("GST18");
    return e;
}

struct PurchaseTill : Till {
    Shop& shop;
    QString computer;
    PurchaseHeader h;
    PurchaseTill(Shop& s, const QString& c) : shop(s), computer(c) {
        supplierHeader(h);
        h.custType = QStringLiteral("Local");
    }
    QString newNumber() override {
        h.saved = false;
        return h.billNo = NewPurchaseBillNo(gCompanyConn, h.sr, computer);
    }
    void add(int item, double qty) override {
        const auto r = AddPurchaseLine(gCompanyConn, h, shop.params, computer,
                                       purchaseEntry<PurchaseLineEntry>(item, qty), {});
        if (const auto* no = std::get_if<PurchaseRefusal>(&r))
            ADD_FAILURE() << no->text.toStdString();
    }
    QString save() override {
        const auto r = SavePurchase(gCompanyConn, gMainConn, h, shop.params, computer,
                                    QStringLiteral("ADMIN"), false);
        if (const auto* no = std::get_if<PurchaseRefusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::get<SavedPurchase>(r).billNo;
    }
    int listed() override {
        return int(ListPurchaseLines(gCompanyConn, h.sr, h.billNo, computer, false).size());
    }
    int listedSaved(const QString& number) override {
        // As its screen opens a stored bill: through this till's copy of its lines.
        OpenPurchaseCopy(gCompanyConn, h.sr, number, computer);
        const int n = int(ListPurchaseLines(gCompanyConn, h.sr, number, computer, true).size());
        DropPurchaseCopy(gCompanyConn, h.sr, number, computer);
        return n;
    }
};

struct PurReturnTill : Till {
    Shop& shop;
    QString computer;
    purr::ReturnHeader h;
    PurReturnTill(Shop& s, const QString& c) : shop(s), computer(c) {
        h.vdate = QDate(2026, 12, 13);
        h.vdateText = QStringLiteral("13/12/2026");
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        h.custType = QStringLiteral("Local");
        h.refNo = QStringLiteral("INV-9");
    }
    QString newNumber() override {
        h.loaded = false;
        return h.billNo = purr::NewReturnNumber(gCompanyConn, h.sr, computer);
    }
    void add(int item, double qty) override {
        purr::ReturnLineEntry e;
        e.icode = QString::fromLatin1(kCodes[item]);
        e.iname = QString::fromLatin1(kNames[item]);
        e.bhno = QStringLiteral("B1");
        e.qty = qty;
        e.rate = 100;
        e.tax = QStringLiteral("GST18");
        const auto r = purr::AddReturnLine(gCompanyConn, shop.params, h, computer, e);
        if (const auto* no = std::get_if<purr::Refusal>(&r))
            ADD_FAILURE() << no->text.toStdString();
    }
    QString save() override {
        const auto r = purr::SaveReturn(gCompanyConn, gMainConn, shop.params, h, computer,
                                        QStringLiteral("ADMIN"));
        if (const auto* no = std::get_if<purr::Refusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::get<purr::SavedReturn>(r).billNo;
    }
    int listed() override { return int(purr::LoadReturnLines(gCompanyConn, h, computer).size()); }
    // The saved return opened for change lists its working copy.
    int listedSaved(const QString& number) override {
        purr::ReturnHeader saved = h;
        saved.billNo = number;
        saved.loaded = true;
        purr::OpenReturnCopy(gCompanyConn, saved, computer);
        const int n = int(purr::LoadReturnLines(gCompanyConn, saved, computer).size());
        purr::DiscardReturnLines(gCompanyConn, saved, computer);
        return n;
    }
};

struct PurchaseOrderTill : Till {
    Shop& shop;
    QString computer;
    OrderHeader h;
    PurchaseOrderTill(Shop& s, const QString& c) : shop(s), computer(c) { supplierHeader(h); }
    QString newNumber() override {
        h.saved = false;
        return h.billNo = NewOrderNo(gCompanyConn, h.sr, computer);
    }
    void add(int item, double qty) override {
        const auto r = AddOrderLine(gCompanyConn, h, shop.params, computer,
                                    purchaseEntry<OrderLineEntry>(item, qty));
        if (const auto* no = std::get_if<OrderRefusal>(&r)) ADD_FAILURE() << no->text.toStdString();
    }
    QString save() override {
        const auto r = SavePurchaseOrder(gCompanyConn, gMainConn, h, shop.params, computer,
                                         QStringLiteral("ADMIN"), false);
        if (const auto* no = std::get_if<OrderRefusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::get<SavedOrder>(r).billNo;
    }
    int listed() override {
        return int(LoadOrderLines(gCompanyConn, h.sr, h.billNo, computer).rows.size());
    }
    int listedSaved(const QString& number) override {
        OrderHeader saved = h;
        saved.billNo = number;
        saved.saved = true;
        OpenOrderCopy(gCompanyConn, saved, computer);
        const int n = int(LoadOrderLines(gCompanyConn, h.sr, number, computer).rows.size());
        DiscardOrderLines(gCompanyConn, h.sr, number, computer);
        return n;
    }
};

struct ProformaPurchaseTill : Till {
    Shop& shop;
    QString computer;
    ProformaHeader h;
    ProformaPurchaseTill(Shop& s, const QString& c) : shop(s), computer(c) {
        h.vdate = QDate(2026, 12, 13);
        h.vdateText = QStringLiteral("13/12/2026");
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
    }
    QString newNumber() override {
        h.loaded = false;
        return h.billNo = NewProformaPurchaseNo(gCompanyConn, computer);
    }
    void add(int item, double qty) override {
        ProformaLineEntry e = purchaseEntry<ProformaLineEntry>(item, qty);
        e.bhno = QStringLiteral("B1");
        const auto r = AddProformaLine(gCompanyConn, h, shop.params, computer, e);
        if (const auto* no = std::get_if<ProformaRefusal>(&r))
            ADD_FAILURE() << no->text.toStdString();
    }
    QString save() override {
        const auto r = SaveProformaPurchase(gCompanyConn, gMainConn, h, shop.params, computer,
                                            QStringLiteral("ADMIN"));
        if (const auto* no = std::get_if<ProformaRefusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::get<SavedProforma>(r).billNo;
    }
    int listed() override {
        return int(ListProformaLines(gCompanyConn, h.billNo, computer).size());
    }
    int listedSaved(const QString& number) override {
        ProformaHeader saved = h;
        saved.billNo = number;
        saved.loaded = true;
        OpenProformaCopy(gCompanyConn, saved, computer);
        const int n = int(ListProformaLines(gCompanyConn, number, computer).size());
        DiscardProformaLines(gCompanyConn, number, computer);
        return n;
    }
};

// --- The table --------------------------------------------------------------------

struct KindCase {
    const char* name;
    std::function<std::unique_ptr<Till>(Shop&, const QString&)> till;
    const char* workTable;  // where the till's unsaved lines are
    const char* recType;
    const char* header;
    std::optional<LineKind> counted;  // the reports' counted-lines rule, where it reads the kind
};

template <typename T>
std::function<std::unique_ptr<Till>(Shop&, const QString&)> make() {
    return [](Shop& s, const QString& computer) { return std::make_unique<T>(s, computer); };
}

const KindCase kKinds[] = {
    {"sale bill", make<BillTill>(), "tempSld", "S", "Sale", LineKind::Sale},
    {"touch bill", make<TouchTill>(), "Sld", "S", "Sale", LineKind::Sale},
    {"sale return", make<ReturnTill>(), "Sld", "L", "SalR", LineKind::SaleReturn},
    {"sale order", make<OrderTill>(), "Sld", "O", "SORD", std::nullopt},
    {"proforma invoice", make<ProformaInvoiceTill>(), "Sld", "M", "PerForma", std::nullopt},
    {"purchase", make<PurchaseTill>(), "Sld", "P", "Pur", LineKind::Purchase},
    {"purchase return", make<PurReturnTill>(), "Sld", "R", "Purr", LineKind::PurchaseReturn},
    {"purchase order", make<PurchaseOrderTill>(), "RSld", "P", "PORD", std::nullopt},
    {"proforma purchase", make<ProformaPurchaseTill>(), "Sld", "K", "PerForma", std::nullopt},
};

struct WorkingLines : ::testing::Test {
    TestInstallation inst;
    Shop shop;
    Db db;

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
            "'C', 'Local'), ('CSALE', 'COUNTER SALE', 'C', 'Local'), ('CASH', 'CASH IN HAND', "
            "'C', ''), ('SUP1', 'LOCAL TRADERS', 'S', 'Local'), ('PUR', 'PURCHASE', 'P', '')"));
        db.exec(QStringLiteral("INSERT INTO GND (CODE, NAME) VALUES ('MAIN', 'MAIN STORE')"));
        db.exec(
            QStringLiteral("INSERT INTO DELIVERYSCH (SCHNAME, SCHINDEX) VALUES ('MORNING', 0)"));
        for (int i = 0; i < 3; ++i) {
            const QString code = QString::fromLatin1(kCodes[i]);
            db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Stax, PTax, SRate, MRP, "
                                   "Prate, Packing, ICOMM) VALUES (?, ?, 'G18', 'GST18', 100, 120, "
                                   "80, 'PCS', 0)"),
                    {code, QString::fromLatin1(kNames[i])});
            db.exec(QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, "
                                   "Mrp, SRate, PRate, NRate, BILLNO) VALUES (?, ?, 'B1', ?, 100, "
                                   "100, 120, 100, 80, 80, 'P00000')"),
                    {code, QString::fromLatin1(kNames[i]), QStringLiteral("90%1").arg(i)});
            UpdateBatchStock(db, code, QStringLiteral("B1"));
        }
        Parameters& p = shop.params;
        p.rowFound = true;
        p.BARGEN = QStringLiteral("ICODE+MRP");
        p.PDiscAcNo = QStringLiteral("PDISC");
        p.PDiscAcName = QStringLiteral("PURCHASE DISCOUNT");
        p.PROffAcNo = QStringLiteral("PROFF");
        p.PROffAcName = QStringLiteral("PURCHASE ROUND OFF");
        p.POtherAcNo = QStringLiteral("POTH");
        p.POtherAcName = QStringLiteral("PURCHASE OTHER");
        p.TaxAcNo = QStringLiteral("PTAX");
        p.TaxAcName = QStringLiteral("GST INPUT");
    }
    void TearDown() override { gTempConn.close(); }

    int count(const QString& sql, const QVariantList& p = {}) { return db.scalar(sql, p).toInt(); }
    double number(const QString& sql, const QVariantList& p = {}) {
        return NullVal(db.scalar(sql, p));
    }

    // The till's unsaved lines under a number.
    int unsaved(const KindCase& k, const QString& computer, const QString& no) {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Billno = ? AND Rec_Type = ? AND "
                                    "ComputerName = ? AND COALESCE(COUNTERNO, '') <> 'B'")
                         .arg(QLatin1String(k.workTable)),
                     {no, QString::fromLatin1(k.recType), computer});
    }
    double headerAmount(const KindCase& k, const QString& no) {
        return number(
            QStringLiteral("SELECT Samt FROM %1 WHERE Billno = ?").arg(QLatin1String(k.header)),
            {no});
    }
    // What the reports count of the number's lines.
    double counted(const KindCase& k, const QString& no) {
        const SqlPart c = CountedLinesSql(*k.counted, QStringLiteral("l"));
        return number(
            QStringLiteral("SELECT SUM(l.Total) FROM Sld l WHERE l.Billno = ? AND ") + c.sql,
            QVariantList{no} + c.params);
    }
};

TEST_F(WorkingLines, ASaveTakesOnlyItsOwnTillsLinesAndTheOtherTillsComeBackOnItsNew) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        // Each kind on fresh documents of its own.
        const std::unique_ptr<Till> a = k.till(shop, kTillA), b = k.till(shop, kTillB);
        const QString shown = a->newNumber();
        ASSERT_EQ(b->newNumber(), shown);
        a->add(0, 1);
        a->add(1, 1);
        b->add(2, 3);
        ASSERT_EQ(a->listed(), 2);
        ASSERT_EQ(b->listed(), 1);

        // B saves the number both tills showed: B's line alone.
        ASSERT_EQ(b->save(), shown);
        EXPECT_DOUBLE_EQ(headerAmount(k, shown), 300);
        if (k.counted) {
            EXPECT_DOUBLE_EQ(counted(k, shown), 300);
        }
        EXPECT_EQ(k.till(shop, kReader)->listedSaved(shown), 1);
        // A's lines are still A's, unsaved, and no other till sees them.
        EXPECT_EQ(unsaved(k, kTillA, shown), 2);
        EXPECT_EQ(a->listed(), 2);

        // A's New lists them under its next number.
        const QString next = a->newNumber();
        EXPECT_NE(next, shown);
        EXPECT_EQ(a->listed(), 2);
        EXPECT_EQ(unsaved(k, kTillA, shown), 0);
        EXPECT_EQ(unsaved(k, kTillA, next), 2);
        EXPECT_EQ(b->newNumber(), next);
        EXPECT_EQ(b->listed(), 0);

        // A's save: its two lines; B's document is as B saved it.
        ASSERT_EQ(a->save(), next);
        EXPECT_DOUBLE_EQ(headerAmount(k, next), 200);
        EXPECT_EQ(k.till(shop, kReader)->listedSaved(next), 2);
        EXPECT_DOUBLE_EQ(headerAmount(k, shown), 300);
        EXPECT_EQ(k.till(shop, kReader)->listedSaved(shown), 1);
        if (k.counted) {
            EXPECT_DOUBLE_EQ(counted(k, shown), 300);
            EXPECT_DOUBLE_EQ(counted(k, next), 200);
        }
    }
}

}  // namespace
