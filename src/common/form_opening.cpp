#include "common/form_opening.h"

QString BillingScreenFor(const QString& orgName) {
    return orgName == QLatin1String("Vir Idu") ? QStringLiteral("frmSale1")
                                               : QStringLiteral("frmSale2");
}
