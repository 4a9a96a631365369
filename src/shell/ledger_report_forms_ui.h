#pragma once
// The ledger report screens (trial balance, ledgers), registered with the
// form manager under the names the menus open.
void RegisterLedgerReportForms();
