#pragma once
// The item master form.

// Registers frmProduct with the form manager.
void RegisterItemMasterForms();
