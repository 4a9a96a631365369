// A bill line naming a batch its item does not have, on every bill screen's
// model (standard, alternate, touch; sale and return lines): refused at Add,
// and at the save when the batch went after the Add; the message names the
// item and the batch, and nothing is written.
#include <functional>

#include "billing/alternate_bill.h"
#include "billing/alternate_bill_save.h"
#include "billing/touch_bill.h"
#include "billing_fixture.h"
#include "common/text_format.h"

namespace {

// Lines, batches and stock, headers, ledger, vouchers, stamps and the batch journal.
const QStringList kWritten{"Sale",    "Sld",      "tempSld",  "LedTbl",   "Batch",
                           "Product", "DOCSTAMP", "DOCTOKEN", "VOUCHERS", "DRAFTBATCH"};

struct BillBatches : BillSaveFixture {
    void SetUp() override {
        BillSaveFixture::SetUp();
        tax("G0", 0);
        item("A1", "SHIRT", "G0", 100);
        batch("A1", "B1", "L1", 20);
    }
    // One bill screen: a new bill (with a sale line of B1 before a return
    // line, so that the bill is one the save takes), the Add of a line with
    // the batch typed (the refusal told, else empty), then the save of what
    // was added (its refusal, else empty).
    struct Kind {
        const char* name;
        std::function<void()> start;
        std::function<QString(const QString& bhno)> add;
        std::function<QString()> save;
    };
    std::unique_ptr<SaleBillModel> standard;
    std::unique_ptr<AlternateBillModel> alternate;
    std::unique_ptr<TouchBillModel> touch;

    QList<Kind> kinds() {
        const auto standardKind = [this](const char* name, bool returnLine) {
            return Kind{name,
                        [this, returnLine] {
                            standard = model(QStringLiteral("TILL-1"));
                            if (returnLine) {
                                ASSERT_TRUE(addLine(*standard, "A1", 2, 100, "B1").written);
                                standard->header.returnMode = true;
                            }
                        },
                        [this](const QString& bhno) {
                            const AddOutcome o = addLine(*standard, "A1", 1, 100, bhno);
                            if (o.written) return QString();
                            EXPECT_EQ(o.focus, BillBox::Batch);
                            return o.refusal ? o.refusal->text : QStringLiteral("?");
                        },
                        [this] {
                            standard->header.returnMode = false;
                            const BillTotals t = standard->calcBillTaxes();
                            standard->header.billAmt = FormatNumber(t.billAmt, "#0.00");
                            standard->header.cash = t.billAmt;
                            const SaveOutcome o = standard->save(ctx());
                            return o.refusal ? o.refusal->text : QString();
                        }};
        };
        const auto alternateKind = [this](const char* name, bool returnLine) {
            return Kind{name,
                        [this, returnLine] {
                            alternate =
                                std::make_unique<AlternateBillModel>(db, QStringLiteral("TILL-1"));
                            alternate->header.billNo = QStringLiteral("S000000001");
                            alternate->header.dateText = QStringLiteral("13/12/2026");
                            alternate->header.billingRate = QStringLiteral("SRate");
                            if (returnLine) {
                                alternate->line.icode = "A1";
                                alternate->line.bhno = "B1";
                                alternate->line.qty = 2;
                                alternate->line.rate = 100;
                                alternate->line.tax = "G0";
                                ASSERT_TRUE(alternate->add().written);
                                alternate->header.returnMode = true;
                            }
                        },
                        [this](const QString& bhno) {
                            alternate->line.icode = "A1";
                            alternate->line.bhno = bhno;
                            alternate->line.qty = 1;
                            alternate->line.rate = 100;
                            alternate->line.tax = "G0";
                            const AltAdd o = alternate->add();
                            alternate->header.returnMode = false;
                            if (o.written) return QString();
                            EXPECT_EQ(o.focus, AltBox::Batch);
                            return o.refusal ? o.refusal->text : QStringLiteral("?");
                        },
                        [this] {
                            alternate->calcBillTotals();
                            alternate->calcReturnTotals();
                            alternate->balanceCash();
                            const AltSaveOutcome o = SaveAlternateBill(*alternate, {}, ctx());
                            return o.refusal ? o.refusal->text : QString();
                        }};
        };
        return {standardKind("standard sale line", false),
                standardKind("standard return line", true),
                alternateKind("alternate sale line", false),
                alternateKind("alternate return line", true),
                Kind{"touch",
                     [this] {
                         touch = std::make_unique<TouchBillModel>(db, QStringLiteral("TILL-1"));
                         touch->billNo = QStringLiteral("S000000041");
                         touch->dateText = QStringLiteral("13/12/2026");
                     },
                     [this](const QString& bhno) {
                         // The pad names the batch of the button pressed.
                         touch->icode = "A1";
                         touch->pending.bhno = bhno;
                         touch->qty = 1;
                         const std::optional<TouchMessage> m = touch->add();
                         return m ? m->text : QString();
                     },
                     [this] {
                         touch->cash = 100;
                         const TouchSaveOutcome o = touch->save(ctx());
                         return o.refusal ? o.refusal->text : o.error;
                     }}};
    }
};

}  // namespace

TEST_F(BillBatches, ABatchTheItemDoesNotHaveIsRefusedAtAddAndNothingWritten) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        for (const char* typed : {"ZZ9", "2"}) {
            k.start();
            const QStringList before = TableRows(db, kWritten);
            EXPECT_EQ(k.add(typed),
                      QStringLiteral("Batch %1 of item A1 does not exist.").arg(typed));
            EXPECT_EQ(TableRows(db, kWritten), before) << typed;
        }
    }
}

TEST_F(BillBatches, ABatchGoneSinceItsAddRefusesTheSaveAndNothingWritten) {
    // The standard screen's save works its working lines' tax out before its
    // action: those stay the workstation's, the stored rows as they were.
    QStringList stored = kWritten;
    stored.removeAll(QStringLiteral("tempSld"));
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        batch("A1", "GONE", "L9", 5);
        k.start();
        ASSERT_EQ(k.add("GONE"), QString());
        // Another workstation removes the batch meanwhile.
        db.exec("DELETE FROM Batch WHERE ICode = 'A1' AND Bhno = 'GONE'");
        const QStringList before = TableRows(db, stored);
        const int working = count("SELECT COUNT(*) FROM tempSld");
        EXPECT_EQ(k.save(), "Batch GONE of item A1 does not exist.");
        EXPECT_EQ(TableRows(db, stored), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), working);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DOCSTAMP"), 0);
        // The workstation's lines go, as its Discard would take them.
        db.exec("DELETE FROM tempSld");
        db.exec("DELETE FROM Sld");
    }
}
