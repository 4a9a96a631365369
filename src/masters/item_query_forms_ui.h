#pragma once
// The item query and the product list.

// Registers frmProductQuery and frmProductList with the form manager.
void RegisterItemQueryForms();
