#pragma once
// Amounts in words in the Indian numbering, for bills, vouchers and cheques.
#include <QString>

// "One Crore Twenty Three  Lac ..." with the blanks of the printed forms (each
// word ends in a blank, the group words " Lac ", " Thousand ", " Hundred "
// bring their own), so callers append "Only" or " Only". 0 and negative
// amounts give "".
QString AmountInWords(qint64 amount);

// An amount to the paisa in words, the paisa as its "#0.00" figure shows it
// (decided on the decimal value, halves away from zero). A whole amount reads
// as AmountInWords; one with paise reads "<rupees> Rupees and <paise> Paise "
// ("Rupee" and "Paisa" for one), the paise alone under a rupee, so that the
// words never say another figure than the one printed beside them. 0 and
// negative amounts give "".
QString AmountInWordsToPaisa(double amount);
