#pragma once
// The data exchange screens (database copy, imports, head office), registered
// with the form manager under the names the menus open.
void RegisterExchangeForms();
