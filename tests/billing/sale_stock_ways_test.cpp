// Every way the standard billing screen makes a line, driven by keys with
// negative stock not allowed: a line past its batch's stock (free pieces
// counted) is refused with the stock message and writes nothing, and a line
// within it keeps the free pieces typed.
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

#include "billing/frmSale2.h"
#include "billing_fixture.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "ui/entry_boxes_ui.h"

using namespace form_keys;

namespace {

struct StockWays : BillingFixture {
    Db main;
    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        atTill();
        Parameters p;
        p.SaleRate = QStringLiteral("SRate");
        p.Negative = QStringLiteral("1");
        SaveParameters(main, gInstDir, p);
        item("A1", "BLUE SHIRT", "", 250);
        batch("A1", "B1", "8901", 20, 300, 250, 200);
        // An item of two batches: its name shows the batch list.
        item("C3", "GHEE", "", 500);
        batch("C3", "K1", "8903", 20, 550, 500, 450);
        batch("C3", "K2", "8904", 5, 550, 500, 450);
    }
    void TearDown() override {
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    QString told() const {
        return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last();
    }
    // From the quantity box on: the quantity, Enter, the free pieces (kept as
    // they are when null), Enter on to Add and Enter on it. A refusal on
    // entering the free box puts the cursor back in the quantity.
    static void fromQty(frmSale2& f, const char* qty, const char* free) {
        ASSERT_EQ(focus(), f.txtQty);
        if (qty) fill(f.txtQty, QString::fromUtf8(qty));
        press(Qt::Key_Return);
        if (focus() != f.txtFree) return;
        if (free) fill(f.txtFree, QString::fromUtf8(free));
        for (int i = 0; i < 5 && focus() != f.cmdAdd; ++i) press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.cmdAdd);
        press(Qt::Key_Return);
        settle();
    }
    // A line typed: code, name, then the boxes.
    static void typed(frmSale2& f, const char* code, const char* qty, const char* free) {
        into(f.txtICode);
        type(QString::fromUtf8(code));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        fromQty(f, qty, free);
    }
    // The line of the list on top loaded back by Enter, then Enter through
    // the code and name boxes to the quantity.
    static void modify(frmSale2& f, const char* qty) {
        into(f.LV1);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtICode);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        fromQty(f, qty, nullptr);
    }
};

}  // namespace

TEST_F(StockWays, EachWayInIsRefusedPastTheStockAndKeepsItsFreePieces) {
    enum class Way { Typed, Picked, Scanned, Merged, Modified, Recalled };
    const QString shortOf =
        QStringLiteral("Not sufficient stock for sale !!\rCurrent Qty :20\rSale Qty    :21");
    struct Case {
        const char* name;
        Way way;
        const char *firstQty, *firstFree;  // the line made before, where the way needs one
        const char *qty, *free;            // the last line's boxes
        bool refused;
        double qnty, freeStored;  // the line as stored when it is written
    } cases[] = {
        {"typed", Way::Typed, nullptr, nullptr, "3", "18", true, 0, 0},
        {"typed", Way::Typed, nullptr, nullptr, "3", "17", false, 3, 17},
        // The batch chosen from the list, then again by F6 from the quantity.
        {"picked from the list", Way::Picked, nullptr, nullptr, "3", "18", true, 0, 0},
        {"picked from the list", Way::Picked, nullptr, nullptr, "3", "17", false, 3, 17},
        // A barcode scanned onto the batch's line adds a piece to it.
        {"scanned", Way::Scanned, "10", "10", nullptr, nullptr, true, 0, 0},
        {"scanned", Way::Scanned, "10", "9", nullptr, nullptr, false, 11, 9},
        {"merged", Way::Merged, "5", "5", "6", "5", true, 0, 0},
        {"merged", Way::Merged, "5", "5", "5", "5", false, 10, 10},
        {"modified", Way::Modified, "5", "5", "16", nullptr, true, 0, 0},
        {"modified", Way::Modified, "5", "5", "15", nullptr, false, 15, 5},
        {"recalled", Way::Recalled, "5", "5", "16", nullptr, true, 0, 0},
        {"recalled", Way::Recalled, "5", "5", "15", nullptr, false, 15, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.refused ? ", past the stock" : ", within it"));
        frmSale2 f;
        SHOW_OR_SKIP(f);
        settle();
        if (c.firstQty) {
            typed(f, "A1", c.firstQty, c.firstFree);
            ASSERT_EQ(count("SELECT COUNT(*) FROM tempSld"), 1) << told().toStdString();
        }
        if (c.way == Way::Recalled) {
            press(Qt::Key_F5);
            settle();
            ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1) << told().toStdString();
            fill(f.txtBillno, QStringLiteral("S000000001"));
            press(Qt::Key_Return);
            settle();
            ASSERT_EQ(f.txtCounter->text(), "B");
        }
        const QStringList before = rowsOf({"tempSld", "Sld", "Batch", "Sale"});
        const qsizetype toldBefore = inst.prompts.told.size();
        switch (c.way) {
            case Way::Typed:
            case Way::Merged:
                typed(f, "A1", c.qty, c.free);
                break;
            case Way::Picked: {
                into(f.txtICode);
                type(QStringLiteral("C3"));
                press(Qt::Key_Return);
                press(Qt::Key_Return);
                ASSERT_EQ(focus(), f.lVBatch);
                press(Qt::Key_Return);
                // The pick stops at the quantity: nothing is added yet.
                ASSERT_EQ(focus(), f.txtQty);
                EXPECT_EQ(f.txtQty->text(), "1");
                EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
                fill(f.txtQty, QString::fromUtf8(c.qty));
                press(Qt::Key_Return);
                ASSERT_EQ(focus(), f.txtFree);
                fill(f.txtFree, QString::fromUtf8(c.free));
                // Back to the quantity and F6: the list again, and the pick
                // keeps what the boxes hold.
                into(f.txtQty);
                press(Qt::Key_F6);
                ASSERT_EQ(focus(), f.lVBatch);
                press(Qt::Key_Return);
                ASSERT_EQ(focus(), f.txtQty);
                EXPECT_EQ(f.txtQty->text(), QString::fromUtf8(c.qty));
                EXPECT_EQ(f.txtFree->text(), QString::fromUtf8(c.free));
                fromQty(f, nullptr, nullptr);
                break;
            }
            case Way::Scanned:
                into(f.txtICode);
                type(QStringLiteral("8901"));
                press(Qt::Key_Return);
                settle();
                break;
            case Way::Modified:
            case Way::Recalled:
                modify(f, c.qty);
                break;
        }
        if (c.refused) {
            ASSERT_GT(inst.prompts.told.size(), toldBefore);
            EXPECT_EQ(told(), shortOf);
            EXPECT_EQ(focus(), f.txtQty);
            EXPECT_EQ(rowsOf({"tempSld", "Sld", "Batch", "Sale"}), before);
        } else {
            EXPECT_EQ(inst.prompts.told.size(), toldBefore) << told().toStdString();
            const QList<QVariantList> line =
                db.rows("SELECT QNTY, FREE, BHNO FROM tempSld ORDER BY SRNO DESC");
            ASSERT_EQ(line.size(), 1);
            EXPECT_DOUBLE_EQ(NullVal(line[0][0]), c.qnty);
            EXPECT_DOUBLE_EQ(NullVal(line[0][1]), c.freeStored);
            EXPECT_EQ(line[0][2].toString(), c.way == Way::Picked ? "K1" : "B1");
        }
        // The next case starts afresh.
        for (const char* t : {"tempSld", "Sld", "Sale", "LedTbl"})
            db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const std::pair<const char*, const char*> batches[] = {{"A1", "B1"}, {"C3", "K1"},
                                                              {"C3", "K2"}};
        for (const auto& [code, bhno] : batches) UpdateBatchStock(db, code, bhno);
    }
}
