#pragma once
// The account tools (reconciliation, cheques, settlement, re-posting),
// registered with the form manager under the names the menus open.
void RegisterAccountToolForms();
