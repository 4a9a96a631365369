#pragma once
// Shows a till's wait for a series another workstation holds: a busy cursor
// and the waiting text on the main window's status line, both gone when the
// wait ends. The display is made in main_window_ui.cpp.
#include "db/series_wait.h"

// Installs the display as the series wait observer (main window's thread only).
void InstallSeriesWaitDisplay();
// What the display does with one report, for a caller that chains it.
void ShowSeriesWait(const SeriesWait& wait);
