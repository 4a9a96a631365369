/*
 * Opens the product list form over 450 stored items and follows its grid, filter, barcode rebuild
 * and export. The steps share one form and build on each other: the filter set first limits the
 * rebuild, and clearing it later widens the export.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "ui/open_document_ui.h"
#include "masters/frmProductList.h"
#include "masters/item_list_model.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "ui/form_manager_ui.h"
#include "test_env.h"

namespace {

struct ProductListFormFixture : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
        // Codes run from X000 to X449, each with its own main barcode. PRODUCT_BR is left empty,
        // so every row counted there later comes from the rebuild.
        for (int i = 0; i < 450; ++i)
            gCompanyConn.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Lotno) VALUES (?, ?, ?)"),
                              {QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')),
                               QStringLiteral("Item %1").arg(i), QStringLiteral("B%1").arg(i)});
    }
    int barcodes() {
        return gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM PRODUCT_BR")).toInt();
    }
};

}  // namespace

TEST_F(ProductListFormFixture, GridFiltersExportsAndRebuildsListedBarcodes) {
    frmProductList f;
    EXPECT_EQ(f.windowTitle(), "Product List");
    EXPECT_EQ(f.MsGrid->model(), f.model());
    EXPECT_EQ(f.PB1->maximum(), 450);
    EXPECT_LT(f.model()->rowCount(), 450);  // read as shown, not all at once

    // Matches X010 to X019, ten rows, whatever the case of the letters.
    f.txtFilter->setText(QStringLiteral("x01"));
    EXPECT_EQ(f.model()->rowCount(), 10);
    EXPECT_EQ(f.PB1->maximum(), 10);
    EXPECT_EQ(f.PB1->value(), 10);

    // Yes: the backup form instead, nothing rebuilt.
    QStringList opened;
    // The observer writes to a local list, so it is taken off again below, before the list goes
    // away.
    FormManager::instance().setObserver(
        [&opened](const FormOpening& o, QWidget*, bool) { opened << o.form; });
    inst.prompts.answers = {Answer::Yes};
    f.Command2->click();
    EXPECT_EQ(opened, (QStringList{"frmBackup"}));
    EXPECT_EQ(barcodes(), 0);
    FormManager::instance().close(QStringLiteral("frmBackup"));
    FormManager::instance().setObserver(nullptr);

    // No: the listed items' barcodes only.
    inst.prompts.answers = {Answer::No};
    f.Command2->click();
    EXPECT_EQ(inst.prompts.asked,
              (QStringList(2, "Recommendation take backup before processing !!, Do you want to "
                              "backup ? (if select 'No' Process start)")));
    EXPECT_EQ(inst.prompts.told, (QStringList{"UPDATE"}));
    EXPECT_EQ(barcodes(), 10);

    // Export writes every listed row, read or not.
    f.txtFilter->clear();
    QString exported;
    // Catches the path of the exported file, so no outside program is started.
    SetOpenDocumentHook([&exported](const QString& t) {
        exported = t;
        return true;
    });
    f.cmdExport->click();
    SetOpenDocumentHook(nullptr);
    EXPECT_TRUE(QFile::exists(exported));
    // The export had to read the rows that the grid had not fetched yet, so the model now counts
    // all 450.
    EXPECT_EQ(f.model()->rowCount(), 450);
}
