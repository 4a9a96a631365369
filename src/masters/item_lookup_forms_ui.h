#pragma once
// The item look-up masters: tax types, HSN codes, units, categories,
// manufacturers, sizes and price markup.

// Registers frmTexMaster, frmHSNCode, frmUnitMaster, frmCategories,
// frmgcompany and frmSSize with the form manager.
void RegisterItemLookupForms();
