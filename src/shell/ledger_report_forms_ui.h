#pragma once
// The ledger report screens (party ledger, ledger, trial balance), registered
// with the form manager under the names the menus open.
void RegisterLedgerReportForms();
