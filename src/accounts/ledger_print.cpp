#include "accounts/ledger_print.h"

#include "common/nulls.h"
#include "db/app_context.h"
#include "printing/report_staging.h"

namespace acc {

namespace {

// The grid's last row holding a text in the staged columns (0: none).
int lastLedgerPrintRow(const ReportGrid& grid) {
    for (int r = grid.rowCount() - 1; r >= 1; --r)
        for (int c = 1; c <= 9; ++c)
            if (!grid.text(r, c).isEmpty()) return r;
    return 0;
}

}  // namespace

void StageLedgerPrint(const LedgerPrintHead& head, const ReportGrid& grid) {
    StageBuiltDocument([&] { return LedgerPrintDocument(gCompanyConn, head, grid); });
}

StagedDocument LedgerPrintDocument(const Db& company, const LedgerPrintHead& head,
                                   const ReportGrid& grid) {
    const QList<QVariantList> party = company.rows(
        QStringLiteral(
            "SELECT Add1, Add2, PhNO, MNO, EMAIL FROM Head WHERE Acno = ? ORDER BY id "
            "LIMIT 1"),
        {head.acno.trimmed()});
    const auto partyText = [&](int i) {
        return party.isEmpty() ? QString() : NullText(party.first().at(i));
    };
    StagedDocument doc;
    StagedRow h;
    h.set("Company", gCompanyName)
        .set("Add1", gCompanyAdd1)
        .set("Add2", gCompanyAdd2)
        .set("ACNO", head.acno)
        .set("AcName", head.acName)
        .set("SAdd1", partyText(0))
        .set("SAdd2", partyText(1))
        .set("SPhone", partyText(2))
        .set("DrCr", partyText(3))
        .set("TaxDetail", partyText(4))
        .set("QTerm1", head.fromText)
        .set("QTerm2", head.uptoText)
        .set("QTerm3", head.term3);
    doc.headers << h;
    const int last = lastLedgerPrintRow(grid);
    for (int r = 1; r <= last; ++r) {
        StagedRow s;
        s.set("Billno", grid.text(r, 1)).set("Vdate", grid.text(r, 2));
        static const char* const sizes[] = {"SSize1", "SSize2", "SSize3", "SSize4",
                                            "SSize5", "SSize6", "SSize7"};
        for (int c = 0; c < 7; ++c) s.set(sizes[c], grid.text(r, c + 3));
        s.set("ACNO", head.acno);
        doc.lines << s;
    }
    doc.lines << StagedRow().set("ACNO", head.acno);
    return doc;
}

}  // namespace acc
