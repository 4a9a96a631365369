#pragma once
// The GST return screens, registered with the form manager under the names
// the tax report menu opens.
void RegisterGstForms();
