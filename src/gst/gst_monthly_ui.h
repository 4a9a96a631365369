#pragma once
// The monthly GST drill-down's step into the lines of one month and tax head.
#include <QString>

class QWidget;

// Opens (or brings forward) the lines window and loads the month's lines of
// the code for the kind (sale or purchase).
void OpenGstMonthLines(QWidget* from, bool sales, int month, const QString& code);
