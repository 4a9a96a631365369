#pragma once
// The administration screens (year-end closing, backups, utilities, query window), registered with
// the form manager under the names the menus open.
void RegisterAdminForms();
