#pragma once
// Amounts in words in the Indian numbering, for bills, vouchers and cheques.
#include <QString>

// "One Crore Twenty Three  Lac ..." with the blanks of the printed forms (each
// word ends in a blank, the group words " Lac ", " Thousand ", " Hundred "
// bring their own), so callers append "Only" or " Only". 0 and negative
// amounts give "". Callers pass the amount taken to a whole rupee with
// RoundHalfEven.
QString AmountInWords(qint64 amount);
