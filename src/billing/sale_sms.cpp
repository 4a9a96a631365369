/*
 * Fills a sale bill's figures into the SMS template and submits the text to the gateway.
 */
#include "billing/sale_sms.h"

#include "common/sms_gateway.h"
#include "shell/main_window_load.h"

QString SaleSmsText(const QString& tmpl, const SaleSms& bill) {
    QString text = tmpl;
    text.replace(QStringLiteral("<CUSTOMER>"), bill.customer)
        .replace(QStringLiteral("<BILLNO>"), bill.billNo)
        .replace(QStringLiteral("<DATE>"), bill.dateText)
        .replace(QStringLiteral("<AMOUNT>"), bill.amount);
    return text;
}

bool SendSaleSms(const SaleSms& bill) {
    // Both are tested trimmed, so a field of spaces counts as blank and the gateway is not called.
    if (bill.mobile.trimmed().isEmpty() || gSmsSale.trimmed().isEmpty()) return false;
    QString to = bill.mobile.trimmed();
    return SubmitSMSToGateway(to, SaleSmsText(gSmsSale, bill), gSmsSaleTemplateId).ok;
}
