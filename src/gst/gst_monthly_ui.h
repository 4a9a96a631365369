#pragma once
// Opens the lines window of one month and tax head of the monthly GST
// report (month 0 and an empty code come from the total rows).
#include <QString>

class QWidget;

void OpenGstMonthLines(QWidget* from, bool sales, int month, const QString& code);
