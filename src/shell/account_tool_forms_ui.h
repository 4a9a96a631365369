#pragma once
// The account tool screens (bank statement, cheques, settlement, re-posting),
// registered with the form manager under the names the menus open.
void RegisterAccountToolForms();
