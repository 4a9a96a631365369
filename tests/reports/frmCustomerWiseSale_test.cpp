// The head-wise sale screen, driven by keys.
#include "reports/frmCustomerWiseSale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>

#include "common/clock.h"
#include "document_registers_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_template.h"
#include "reports/report_grid_view_ui.h"
#include "schema/staging_file.h"
#include "ui/entry_boxes_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

struct HeadWiseSaleForm : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    QStringList opened;

    void SetUp() override {
        OpenScratchCompany(inst);
        OpenTempConnection();
        fillShop(gCompanyConn);
        saleLines(gCompanyConn);
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        SetOpenDocumentHook(nullptr);
        gTempConn.close();
    }
    // Head, period by keys, then Alt+S; true once the grid is shown.
    static bool showApril(frmCustomerWiseSale& f, const QString& head, const QString& filter = {}) {
        using namespace form_keys;
        fill(f.txtCustomer->lineEdit(), head);
        press(Qt::Key_Tab);
        if (focus() != f.txtFilter) return false;
        type(filter);
        press(Qt::Key_Tab);
        fill(f.txtFrom, QStringLiteral("01/04/2024"));
        press(Qt::Key_Tab);
        type(QStringLiteral("30/04/2024"));
        altKey(&f, Qt::Key_S);
        return waitUntil([&] { return !f.running(); });
    }
    static void closePreview() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) d->close();
    }
};

TEST_F(HeadWiseSaleForm, RegisterWithLinesItemTotalsAndPrintByKeys) {
    frmCustomerWiseSale f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(f.windowTitle(), "Head Wise Sale");
    EXPECT_EQ(f.chkItem->text(), "Bill Wise delails");
    EXPECT_EQ(f.ChkItemWiseSale->text(), "Item Wise total Sale ");
    EXPECT_EQ(f.lblFrom->text(), "From :");
    // The customer heads only, by name.
    QStringList heads;
    for (int i = 0; i < f.txtCustomer->count(); ++i) heads << f.txtCustomer->itemText(i);
    EXPECT_EQ(heads, (QStringList{"D'SOUZA & SONS", "RAMESH TRADERS"}));
    SHOW_OR_SKIP(f);

    f.chkItem->setChecked(true);
    ASSERT_TRUE(showApril(f, QStringLiteral("RAMESH TRADERS")));
    EXPECT_EQ(f.grid().rowCount(), 12);  // headings, 10 rows, totals
    EXPECT_EQ(rowsOf(f.grid(), 4, 8, 5).first(), "2|TOTAL|15||1000");
    EXPECT_EQ(f.grid().text(11, 12), "1375.00");

    // Item totals, then their print: Col6 empty, Col7 the title.
    form_keys::into(f.ChkItemWiseSale);
    form_keys::press(Qt::Key_Space);
    ASSERT_TRUE(f.ChkItemWiseSale->isChecked());
    form_keys::altKey(&f, Qt::Key_S);
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f.running(); }));
    EXPECT_EQ(rowsOf(f.grid(), 2, 5),
              (QStringList{"FREE BAG|0||0.00", "SOAP|6|50.00|300.00", "SUGAR 1KG|10|50.00|500.00",
                           "TEA 250G|5|100.00|500.00", "Total|21||1300.00"}));
    EXPECT_EQ(LayoutProblems(&f).join("\n").toStdString(), "");
    form_keys::altKey(&f, Qt::Key_P);
    closePreview();
    const QList<StagingRow> rows = ReadStagingRows(gTempConn, QStringLiteral("TEMPREP"), {});
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0]["COL6"], "");
    EXPECT_EQ(rows[0]["COL7"], "Item wise Sale");
    EXPECT_EQ(rows[0]["ACCOUNT"], "Customer :RAMESH TRADERS");

    // Back on the screen after the preview.
    form_keys::into(f.MSGrid);
    form_keys::altKey(&f, Qt::Key_E);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(cells(opened[0]).value("C2"), "FREE BAG");
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));
}

TEST_F(HeadWiseSaleForm, FilterWithoutHeadAndItemTotalsWithoutHead) {
    frmCustomerWiseSale f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(showApril(f, QString(), QStringLiteral("98")));
    EXPECT_EQ(rowsOf(f.grid(), 2, 2), (QStringList{"A00002", "B00001", ""}));
    ASSERT_TRUE(showApril(f, QStringLiteral("O'BRIEN")));
    EXPECT_EQ(f.grid().rowCount(), 2);

    const ReportGrid before = f.grid();
    f.ChkItemWiseSale->setChecked(true);
    form_keys::fill(f.txtCustomer->lineEdit(), QStringLiteral("  "));
    form_keys::altKey(&f, Qt::Key_S);
    EXPECT_FALSE(f.running());
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text, "Please Select customer !!");
    EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
    EXPECT_EQ(f.grid().rowCount(), before.rowCount());
}

}  // namespace
