#pragma once
// The customer-relationship screens (activities, instalments, prospects, complaints), registered
// with the form manager under the names the menus open.
void RegisterCrmForms();
