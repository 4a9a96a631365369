#include "gst/gst_monthly_ui.h"

void OpenGstMonthLines(QWidget*, bool, int, const QString&) {}
