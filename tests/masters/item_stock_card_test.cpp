#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include "common/parameters.h"
#include "masters/item_stock_card.h"
#include "printing/report_stream.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

struct StockCardFixture : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
    }
    void TearDown() override { gLeftMargin = 0; }
    void batch(const QString& icode, const QString& bhno, const QVariant& opQty,
               const QString& style = QString(), const QString& company = QString()) {
        gCompanyConn.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, OpQty, STYLE, COMPANY) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {icode, bhno, opQty, style, company});
    }
    void line(const QString& icode, const QString& bhno, const QString& kind, const QVariant& qty,
              const QVariant& free, const QString& billno, int day,
              const QString& party = QStringLiteral("ABC TRADERS")) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty, Free, Billno, Vdate, "
                           "Acname, LotNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {icode, bhno, kind, qty, free, billno, SqlDateParam(QDate(2026, 4, day)), party,
             QStringLiteral("LOT-") + bhno});
    }
    static QStringList column(const StockCard& c, int col) {
        QStringList out;
        for (const StockCardLine& l : c.lines) out << l.cells().at(col);
        return out;
    }
};

}  // namespace

TEST_F(StockCardFixture, RunningClosingAndTotalRow) {
    batch("IT1", "B1", 10);
    line("IT1", "B1", "P", 5, QVariant(), "P0001", 5);
    line("IT1", "B1", "S", 3, QVariant(), "S0001", 6,
         QStringLiteral("A VERY LONG CUSTOMER NAME HERE"));
    const StockCard c = LoadItemWiseStock(gCompanyConn, "IT1", "", "");
    EXPECT_EQ(c.opening, 10);
    ASSERT_EQ(c.lines.size(), 2);
    EXPECT_EQ(c.lines[0].cells(),
              (QStringList{"P0001", "05-Apr-2026", "Purchase", "ABC TRADERS", "5", "", "15", "B1",
                           "LOT-B1", "", "", "", ""}));
    EXPECT_EQ(column(c, 6), (QStringList{"15", "12"}));
    EXPECT_EQ(c.closing, 12);
    EXPECT_EQ(c.totalCells(), (QStringList{"", "", "", "Total :", "5", "3", "12"}));

    // An item with batches and no lines: only the total row, the opening as closing.
    batch("IT2", "B1", 7);
    const StockCard empty = LoadItemWiseStock(gCompanyConn, "IT2", "", "");
    EXPECT_TRUE(empty.lines.isEmpty());
    EXPECT_EQ(empty.totalCells(), (QStringList{"", "", "", "Total :", "0", "0", "7"}));
}

TEST_F(StockCardFixture, KindsOrderSidesBatchAndFilter) {
    batch("IT1", "B1", 5, "SHIRT", "ACME");
    batch("IT1", "B2", 2, "TROUSER", "ZETA");
    line("IT1", "B1", "P", 10, QVariant(), "P1", 1);
    line("IT1", "B1", "S", 3, 1, "S1", 2);
    line("IT1", "B1", "L", 1, QVariant(), "L1", 9);  // later return, listed first (L before P)
    line("IT1", "B1", "A", -2, QVariant(), "A1", 3);  // adjustment: not on the card
    line("IT1", "B1", "O", 7, QVariant(), "O1", 3);   // order: not on the card
    line("IT1", "B2", "R", 1.25, QVariant(), "R1", 4);
    line("IT1", "B2", "K", 4, QVariant(), "K1", 4);
    line("IT1", "B2", "X", 2, QVariant(), "X1", 4);
    line("IT1", "B2", "Y", 1, QVariant(), "Y1", 4);
    line("IT1", "B2", "M", 1, QVariant(), "M1", 4);
    line("IT2", "B1", "S", 50, QVariant(), "S9", 4);  // another item

    const StockCard all = LoadItemWiseStock(gCompanyConn, "IT1", "", "");
    EXPECT_EQ(all.opening, 7);
    EXPECT_EQ(column(all, 0), (QStringList{"K1", "L1", "M1", "P1", "R1", "S1", "X1", "Y1"}));
    EXPECT_EQ(column(all, 2), (QStringList{"Performa Pur", "Sale Return", "Performa Sale",
                                           "Purchase", "Purchase", "Sale", "Transfer",
                                           "Transfer"}));
    EXPECT_EQ(column(all, 4), (QStringList{"4", "1", "", "10", "", "", "2", ""}));
    EXPECT_EQ(column(all, 5), (QStringList{"", "", "1", "", "1.25", "4", "", "1"}));
    EXPECT_EQ(column(all, 6),
              (QStringList{"11", "12", "11", "21", "19.75", "15.75", "17.75", "16.75"}));
    EXPECT_EQ(column(all, 9), (QStringList{"TROUSER", "SHIRT", "TROUSER", "SHIRT", "TROUSER",
                                           "SHIRT", "TROUSER", "TROUSER"}));
    // A fractional total prints rounded; the line rows keep their decimals.
    EXPECT_EQ(all.totalCells(), (QStringList{"", "", "", "Total :", "17", "7", "17"}));

    // A batch limits the opening and the lines; the filter (any letter case)
    // limits the lines only.
    const StockCard b1 = LoadItemWiseStock(gCompanyConn, "IT1", "B1", "");
    EXPECT_EQ(b1.opening, 5);
    EXPECT_EQ(column(b1, 6), (QStringList{"6", "16", "12"}));
    EXPECT_EQ(b1.totalCells().mid(4), (QStringList{"11", "4", "12"}));
    const StockCard zeta = LoadItemWiseStock(gCompanyConn, "IT1", "", "zet");
    EXPECT_EQ(zeta.opening, 7);
    EXPECT_EQ(column(zeta, 0), (QStringList{"K1", "M1", "R1", "X1", "Y1"}));
    const StockCard shirts = LoadItemWiseStock(gCompanyConn, "IT1", "B2", "SHI");
    EXPECT_EQ(shirts.opening, 2);
    EXPECT_TRUE(shirts.lines.isEmpty());

    EXPECT_EQ(ItemBatchNumbers(gCompanyConn, "IT1"), (QStringList{"B1", "B2"}));
}

TEST_F(StockCardFixture, ReportIsWrittenByteForByte) {
    batch("IT1", "B1", 10);
    line("IT1", "B1", "P", 5, QVariant(), "P0001", 5);
    line("IT1", "B1", "S", 3, QVariant(), "S0001", 6,
         QStringLiteral("A VERY LONG CUSTOMER NAME HERE"));
    gCompanyName = QStringLiteral("SHREE STORES");
    gCompanyAdd1 = QStringLiteral("MAIN ROAD");
    gLeftMargin = 2;
    const StockCard c = LoadItemWiseStock(gCompanyConn, "IT1", "", "");
    WriteStockCardReport(&c, QStringLiteral("Product Query"));

    const QString rule = QStringLiteral("  ") + QString(89, u'=');
    const QStringList expected{
        QString(38, u' ') + "SHREE STORES" + QString(38, u' '),
        QString(40, u' ') + "MAIN ROAD" + QString(40, u' '),
        QString(38, u' ') + "Product Query" + QString(38, u' '),
        "",
        rule,
        "  Entry/BillN VDate      Type        Party/Customer             In Qty Out Qty Closing Qty",
        rule,
        "  P0001       05-Apr-2026Purchase    ABC TRADERS                     5                  15",
        "  S0001       06-Apr-2026Sale        A VERY LONG CUSTOMER NAM                3          12",
        rule,
        "                                     Total :                         5       3          12",
        rule,
    };
    QFile f(DevTxtPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), (expected.join(QStringLiteral("\r\n")) + "\r\n").toLatin1());
    EXPECT_FALSE(gReportStream.isOpen());
}

// --- The form ---------------------------------------------------------------

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>

#include "ui/open_document_ui.h"
#include "form_keys.h"
#include "masters/frmProductQuery.h"
#include "export_told.h"

namespace {

using form_keys::key;
using form_keys::leave;

QStringList stockCardRow(const QTableWidget* g, int row) {
    QStringList out;
    for (int c = 1; c <= 7; ++c) out << (g->item(row, c) ? g->item(row, c)->text() : QString());
    return out;
}

}  // namespace

TEST_F(StockCardFixture, FormPicksItemShowsCardPrintsAndExports) {
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, Lotno, SRate) VALUES ('IT1', 'Pencil HB', '8901', 5), "
        "('IT2', 'Pen blue', '8902', 12), ('IT3', 'Eraser', 'PE77', 3)"));
    batch("IT2", "B1", 10);
    batch("IT2", "B2", 0);
    line("IT2", "B1", "P", 5, QVariant(), "P0001", 5);
    line("IT2", "B2", "S", 3, QVariant(), "S0001", 6);

    frmProductQuery f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Product Query");
    EXPECT_EQ(f.itemModel()->rowCount(), 3);
    EXPECT_FALSE(f.pickListShown());

    // Typing refilters (name, code or barcode), F4 shows the list, Enter takes
    // the current row: the first match in name order.
    f.txtIName->setText(QStringLiteral("pe"));
    EXPECT_EQ(f.itemModel()->rowCount(), 3);
    EXPECT_EQ(f.itemModel()->codeAt(0), "IT3");
    f.txtIName->setText(QStringLiteral("pen"));
    key(f.txtIName, Qt::Key_F4);
    EXPECT_TRUE(f.pickListShown());
    EXPECT_EQ(f.itemModel()->codeAt(0), "IT2");
    key(f.txtIName, Qt::Key_Return);
    EXPECT_FALSE(f.pickListShown());
    EXPECT_EQ(f.txtICODE->text(), "IT2");
    EXPECT_EQ(f.txtIName->text(), "Pen blue");

    // Leaving the name box lists the batches (once each, however often) and shows the card.
    leave(f.txtIName);
    leave(f.txtIName);
    ASSERT_EQ(f.txtBatch->count(), 2);
    EXPECT_EQ(f.txtBatch->itemText(0), "B1");
    EXPECT_EQ(f.txtBatch->itemText(1), "B2");
    EXPECT_TRUE(f.txtBatch->currentText().isEmpty());
    ASSERT_EQ(f.MSGrid->rowCount(), 3);
    EXPECT_EQ(stockCardRow(f.MSGrid, 0).at(6), "15");
    EXPECT_EQ(stockCardRow(f.MSGrid, 1).at(6), "12");
    EXPECT_EQ(stockCardRow(f.MSGrid, 2), (QStringList{"", "", "", "Total :", "5", "3", "12"}));
    EXPECT_EQ(f.OpQty->text(), "10");
    EXPECT_EQ(f.txtClosing->text(), "12");

    // One batch chosen: its opening and lines only.
    f.txtBatch->setCurrentIndex(1);
    f.cmdShow->click();
    EXPECT_EQ(f.OpQty->text(), "0");
    EXPECT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(f.txtClosing->text(), "-3");

    QString shown;
    SetViewerHook([&shown](const QString& path) { shown = path; });
    f.cmdPrint->click();
    SetViewerHook({});
    EXPECT_EQ(shown, DevTxtPath());
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dev.readAll().contains("S0001       06-Apr-2026Sale"));

    QString exported;
    SetOpenDocumentHook([&exported](const QString& t) {
        exported = t;
        return true;
    });
    f.cmdExport->click();
    SetOpenDocumentHook(nullptr);
    EXPECT_TRUE(exported.endsWith(".xlsx"));
    EXPECT_TRUE(QFile::exists(exported));
    EXPECT_EQ(inst.prompts.told, SavedTold({exported}));
}
