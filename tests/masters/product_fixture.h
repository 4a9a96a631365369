/*
 * Prepares the databases behind the item tests and gives them short helpers to build, save and
 * read back items. SetUp points the global company connection at a scratch store and seeds it, so
 * SaveProduct and the helper queries work on the same rows. Form tests build on the derived
 * fixture, which adds the main connection.
 */
#pragma once
// A company database with the tax types, a category and a unit the item
// master needs, and an entry that passes every check.
#include <gtest/gtest.h>

#include "common/nulls.h"
#include "masters/products.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

struct ProductFixture : ::testing::Test {
    TestInstallation inst;
    // Fixed, so saved dates do not depend on the day the tests run.
    const QDate today{2026, 12, 13};

    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
        // A new company may hold some of them already (its starting rows).
        for (const char* row : {"S0%|Sale", "S5%|Sale", "P0%|Purchase", "P5%|Purchase"}) {
            // The text before the bar serves as both code and name, the rest as type: "S5%|Sale"
            // gives S5%, S5%, Sale.
            const QStringList p = QString::fromUtf8(row).split(u'|');
            if (count("SELECT COUNT(*) FROM Tax WHERE TaxCode = ?", {p[0]}) == 0)
                gCompanyConn.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, "
                                                 "taxRate) VALUES (?, ?, ?, 0)"),
                                  {p[0], p[0], p[1]});
        }
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES ('RIC001', 'RICE')"));
        if (count("SELECT COUNT(*) FROM UNIT WHERE UName = 'PCS'") == 0)
            gCompanyConn.exec(
                QStringLiteral("INSERT INTO UNIT (UCode, UName) VALUES ('PCS001', 'PCS')"));
    }

    // Category, packing and taxes name rows seeded by SetUp, so change both together. The barcode
    // is left for the test to set.
    static ProductEntry entry(const char* code, const char* name) {
        ProductEntry e;
        e.code = QString::fromUtf8(code);
        e.name = QString::fromUtf8(name);
        e.category = QStringLiteral("RICE");
        e.packing = QStringLiteral("PCS");
        e.stax = QStringLiteral("S5%");
        e.ptax = QStringLiteral("P5%");
        e.saleRate = 450;
        e.mrp = 499;
        e.purRate = 400;
        e.caseSize = 1;
        return e;
    }

    // An empty result means the item was saved. Tests that edit under an existing code fill
    // editedCode in their own options instead.
    std::optional<Refusal> save(ProductEntry& e, bool newMode = true) {
        ProductSaveOptions o;
        o.newMode = newMode;
        o.today = today;
        return SaveProduct(gCompanyConn, e, o);
    }

    QVariant value(const char* sql, const QVariantList& params = {}) {
        return gCompanyConn.scalar(QString::fromUtf8(sql), params);
    }
    // A NULL or missing value also converts to 0.
    int count(const char* sql, const QVariantList& params = {}) {
        return value(sql, params).toInt();
    }
    // Inserts the line directly, without SaveProduct; Free is fixed at 0.
    void addLine(const char* code, const char* bhno, const char* kind, double qty,
                 const char* name = "OLD NAME") {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sld (ICode, Iname, Bhno, Rec_Type, Qnty, Free) "
                           "VALUES (?, ?, ?, ?, ?, 0)"),
            {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(bhno),
             QString::fromUtf8(kind), qty});
    }
};

// The item form as it opens: it reads the main database too (its captions,
// the installation).
struct ProductFormBase : ProductFixture {
    // GoogleTest runs only this override, so the base call is what opens and seeds the company
    // store.
    void SetUp() override {
        ProductFixture::SetUp();
        gMainConn = OpenScratchStore(inst, QStringLiteral("Main"), kMainConnName, schema::Store::Main);
        gInstDir = QStringLiteral("R26001");
    }
};
