#pragma once
#include <QWidget>

#include "ui/placeholder_form_ui.h"
#include "shell/startup.h"

// Registers every built form with the form manager and installs the rights.
void RegisterAllForms();
// Shows the first window the start-up chose; returns the window on top.
QWidget* ShowFirstWindow(FirstWindow w);
// The same with the forms already registered (the start-up going on from a
// form it showed first).
QWidget* OpenFirstWindow(FirstWindow w);
