#pragma once
// The customer's SMS of a saved sale bill, sent by both billing screens after
// their save's commit.
#include <QString>

struct SaleSms {
    QString mobile, customer, billNo, dateText, amount;
};

// The template with every "<CUSTOMER>", then "<BILLNO>", "<DATE>" and
// "<AMOUNT>" replaced (exact case).
QString SaleSmsText(const QString& tmpl, const SaleSms& bill);

// Sends gSmsSale with gSmsSaleTemplateId when the mobile and the template are
// not blank; false when nothing went. The gateway tells its own failure, and
// the bill stays saved.
bool SendSaleSms(const SaleSms& bill);
