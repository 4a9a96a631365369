#pragma once
// The purchase fixture with debit notes of rice bags (RIC001) to the local
// supplier SUP1, for tests that need a saved debit note beside other documents.
#include "purchase/pur_return_voucher.h"
#include "purchase_fixture.h"

struct DebitNoteFixture : PurchaseFixture {
    QString ricBatch() const {
        return NullText(value("SELECT Bhno FROM Batch WHERE ICode = 'RIC001'"));
    }
    purr::ReturnHeader debitNote(const QString& no) const {
        purr::ReturnHeader h;
        h.billNo = no;
        h.vdate = QDate(2026, 4, 5);
        h.vdateText = QStringLiteral("05/04/2026");
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        h.custType = purr::SupplierType(QStringLiteral("Local"));
        h.refNo = QStringLiteral("P00001");
        h.refDate = QDate(2026, 4, 1);
        return h;
    }
    void debitNoteLine(const purr::ReturnHeader& h, double qty) {
        purr::ReturnLineEntry e;
        e.icode = QStringLiteral("RIC001");
        e.bhno = ricBatch();
        e.qty = qty;
        e.rate = 40;
        e.tax = QStringLiteral("GST5");
        auto r = purr::AddReturnLine(gCompanyConn, params, h, me, e);
        ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(r))
            << std::get<purr::Refusal>(r).text.toStdString();
    }
};
