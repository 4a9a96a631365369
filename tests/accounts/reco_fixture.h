#pragma once
// The voucher day with the withdrawal's cheque dated 18/04/2024 and a card
// sale posted into BANK1 on 22/04/2024 (500, no RefDate and no Reco).
#include "accounts/bank_reco.h"
#include "voucher_list_fixture.h"

struct RecoFixture : VoucherListFixture {
    void SetUp() override {
        VoucherListFixture::SetUp();
        exec("UPDATE LedTbl SET RefDate = ? WHERE VNo = 'V0000003'",
             {SqlDateParam(QDate(2024, 4, 18))});
        const QVariant day = SqlDateParam(QDate(2024, 4, 22));
        exec(
            "INSERT INTO LedTbl (VNo, Vdate, AcNo, Name, VMode, DrAmt, CrAmt, SAcNo, SAcName, "
            "Vtype, "
            "Billno, Sts) VALUES ('V0000008', ?, 'BANK1', 'STATE BANK', 'D', 500, 0, 'SALE', "
            "'SALES', "
            "'Sale', 'A000002', 'S'), ('V0000008', ?, 'SALE', 'SALES', 'C', 0, 500, 'BANK1', "
            "'STATE BANK', 'Sale', 'A000002', 'S')",
            {day, day});
    }

    static qint64 rowId(const char* vno, const char* acno) {
        return value("SELECT id FROM LedTbl WHERE VNo = ? AND AcNo = ?",
                     {QString::fromLatin1(vno), QString::fromLatin1(acno)})
            .toLongLong();
    }
    // Reco and RefDate of a row as "Y 2024-04-25" ("<none>" for Null).
    static QString mark(const char* vno, const char* acno) {
        const QList<QVariantList> r = gCompanyConn.rows(
            QStringLiteral("SELECT Reco, RefDate FROM LedTbl WHERE VNo = ? AND AcNo = ?"),
            {QString::fromLatin1(vno), QString::fromLatin1(acno)});
        if (r.isEmpty()) return QStringLiteral("no row");
        const QDate d = StoredDate(r.first().at(1));
        return (r.first().at(0).isNull() ? QStringLiteral("<none>") : NullText(r.first().at(0))) +
               u' ' + (d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("<none>"));
    }
    // The grid row of a voucher number (0 when none).
    static int rowOf(const ReportGrid& g, const char* vno) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.text(r, acc::kStmtVno) == QLatin1String(vno)) return r;
        return 0;
    }
    // The texts of columns from..to of a grid row.
    static QStringList cols(const ReportGrid& g, int row, int from, int to) {
        QStringList out;
        for (int c = from; c <= to; ++c) out << g.text(row, c);
        return out;
    }
};
