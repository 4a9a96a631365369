#pragma once
// The ledger every ledger benchmark reads: the report fixture's bills posted,
// then account vouchers with their bill allocations, made set-based once per
// run on top of the report fixture.
#include <QString>
#include <functional>

#include "db/database.h"

struct LedgerFixtureCounts {
    qint64 ledgerRows = 0, postedRows = 0, voucherRows = 0;
    int postedDocuments = 0, voucherLines = 0;
    int accounts = 0, accountsWithRows = 0;
    int allocationsPaid = 0, allocationsReceived = 0;  // Paym, Recv rows
    int bankRows = 0, supplierCreditBills = 0;
    int creditNotes = 0;
    QString bank, supplier;  // the account codes the benchmarks time
};

// Posts the report fixture's bill headers as the postings write them, tops
// the accounts up (debtors to 4,000, creditors to 800, 150 expense and 50
// income accounts, a capital account), gives one supplier 5,000 credit bills
// (x scale) and one bank account 200,000 rows (x scale), then writes balanced
// cash, bank and journal vouchers with 50,000 payment and 50,000 receipt
// allocations (x scale each) until the ledger holds 2,000,000 rows (x scale),
// and on top 50,000 credit notes (x scale, two rows each).
// series: the generator's counted series (see MakeReportFixture); say is
// told each step's time.
LedgerFixtureCounts MakeLedgerFixture(const Db& co, const QString& series, double scale,
                                      const std::function<void(const QString&)>& say);
