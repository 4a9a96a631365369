#pragma once
// The ledger report screens (account ledger, party ledger, trial balance),
// registered with the form manager under the names the menus open.
void RegisterLedgerReportForms();
