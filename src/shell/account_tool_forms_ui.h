#pragma once
// The account tools (bank statement, cheques, settlement, re-posting),
// registered with the form manager under the names the menus open.
void RegisterAccountToolForms();
