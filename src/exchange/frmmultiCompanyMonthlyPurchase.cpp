/*
 * Hands the shared monthly screen its name, title and BillKind::Purchase, adding no behaviour of
 * its own.
 */
#include "exchange/frmmultiCompanyMonthlyPurchase.h"

frmmultiCompanyMonthlyPurchase::frmmultiCompanyMonthlyPurchase(QWidget* parent)
    : MultiCompanyMonthlyScreen(QStringLiteral("frmmultiCompanyMonthlyPurchase"),
                                QStringLiteral("Monthly Purchase"), BillKind::Purchase, parent) {}
