#pragma once
#include <QWidget>

#include "shell/startup.h"

// A window for a form that is not built yet, titled with the form's name.
QWidget* OpenPlaceholderForm(const QString& formName, QWidget* parent = nullptr);
// The same window, not shown yet (the form manager places it).
QWidget* MakePlaceholderForm(const QString& formName, QWidget* parent = nullptr);
// Registers every built form with the form manager and installs the rights.
void RegisterAllForms();
// Shows the first window the start-up chose; returns the window on top.
QWidget* ShowFirstWindow(FirstWindow w);
// The same with the forms already registered (the start-up going on from a
// form it showed first).
QWidget* OpenFirstWindow(FirstWindow w);
