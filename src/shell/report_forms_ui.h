#pragma once
// The report screens, registered with the form manager under the names the
// menus open.
void RegisterReportForms();
