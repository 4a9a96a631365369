#pragma once
// The item scheme master, the salesman master and the commission report.

// Registers frmScheme, frmSaleMan and frmSalesMancommission with the form manager.
void RegisterSchemeSalesmanForms();
