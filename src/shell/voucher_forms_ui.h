#pragma once
// The account voucher screens, registered with the form manager under the
// names the menus open.
void RegisterVoucherForms();
