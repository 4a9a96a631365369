#pragma once
// Printing and mailing a saved sale return: the installation's
// SaleReturnFormat ("RPTFormat" through the RPTSalR template to the preview,
// "SRFormat1" the text note in the viewer), and the return as its own PDF
// mailed to the customer.
#include <QString>
#include <functional>

// Prints the saved return. False when it was refused ("Invalid Bill No !!"
// for a number without a SalR row, the file message for "RPTFormat" without
// a template): the caller then keeps its saved number.
bool PrintSaleReturn(const QString& format, const QString& rptSalR, const QString& returnNo);

// Mails the saved return to the address: "Invalid Bill No !!", the file
// message for a blank RPTSalR, then the staging and this return's PDF; a
// failed export sends nothing. No address: nothing sent, nothing said.
// True when a mail was sent.
bool MailSaleReturn(const QString& rptSalR, const QString& returnNo, const QString& email);

// The mail goes through SendEmail unless a test sets another sender
// (recipient, subject, body, attachment; true when sent); nullptr restores it.
using ReturnMailSender =
    std::function<bool(const QString&, const QString&, const QString&, const QString&)>;
void SetReturnMailSender(ReturnMailSender sender);
