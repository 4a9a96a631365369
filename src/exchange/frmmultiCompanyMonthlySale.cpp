/*
 * Hands the shared monthly screen its name, title and BillKind::Sale, adding nothing else.
 */
#include "exchange/frmmultiCompanyMonthlySale.h"

frmmultiCompanyMonthlySale::frmmultiCompanyMonthlySale(QWidget* parent)
    : MultiCompanyMonthlyScreen(QStringLiteral("frmmultiCompanyMonthlySale"),
                                QStringLiteral("Monthly Sale Report"), BillKind::Sale, parent) {}
