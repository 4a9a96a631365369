#pragma once
// The credit and debit note screens, registered with the form manager under
// the names the Purchase menu opens.
void RegisterNoteForms();
