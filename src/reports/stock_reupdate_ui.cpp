/*
 * Puts a screen into a busy state, runs the stock recompute with a bar fed by its callback, and
 * restores the widgets whether the run ends, is cancelled or throws an AppError.
 */
#include "reports/stock_reupdate_ui.h"

#include <QApplication>
#include <QProgressBar>
#include <QWidget>

#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "posting/stock_recompute.h"

bool ReUpdateStockWithProgress(QProgressBar* bar, QWidget* shown, const QList<QWidget*>& busy,
                               const bool* cancel) {
    shown->show();
    for (QWidget* w : busy) w->setEnabled(false);
    // An empty range makes Qt show a busy bar until the first callback brings the total.
    bar->setRange(0, 0);
    bool done = false;
    try {
        done = ReUpdateStock(gCompanyConn, [bar, cancel](int step, int total) {
            bar->setRange(0, total);
            bar->setValue(step);
            // Lets Cancel through: the slice in flight is rolled back, the
            // slices before stay stored.
            QApplication::processEvents();
            // Read after the events are handled, so a Cancel clicked during this step already
            // counts.
            return !*cancel;
        });
    } catch (const AppError& e) {
        TellError(e.text());
    }
    bar->setRange(0, 1);
    bar->setValue(0);
    shown->hide();
    for (QWidget* w : busy) w->setEnabled(true);
    return done;
}
