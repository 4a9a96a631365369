#pragma once
// Birth and anniversary dates of customers and accounts: stored as text
// (yyyy-MM-dd from these forms, other forms in older rows), shown in a date
// box as dd/MM/yyyy.
#include <QString>

class DateBox;

// A stored date that reads as one is shown as a date; older free text as it
// stands, so that the save asks for a real date instead of dropping it.
void ShowStoredDate(DateBox* box, const QString& stored);
// The text to store: yyyy-MM-dd, empty for an empty box; a text that is no
// date goes on as typed, for the save's rule to refuse.
QString StoredDateText(const DateBox* box);
