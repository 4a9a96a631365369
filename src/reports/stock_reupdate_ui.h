#pragma once
// The Re-Update run of the stock screens: the stock recomputed with the
// progress bar moving and the screen's Cancel let through between slices.
#include <QList>

class QProgressBar;
class QWidget;

// Shows `shown` (the progress row or its Cancel button) and disables
// `busy` while it runs; *cancel set by the screen stops it. A failure is told.
// True when the recompute ran to its end.
bool ReUpdateStockWithProgress(QProgressBar* bar, QWidget* shown, const QList<QWidget*>& busy,
                               const bool* cancel);
