#pragma once
// The shop customer's boxes of the sale order and return screens.
#include <optional>

#include "db/database.h"
#include "masters/customers.h"

class QLineEdit;

struct SaleCustomerBoxes {
    QLineEdit *name, *email, *add1, *add2, *add3, *area, *city;
};

// Leaving the mobile box: the customer kept under the mobile fills the boxes
// and is given back. A blank or unknown mobile, or a failed read, leaves the
// boxes as they are and gives nothing.
std::optional<CustomerEntry> ShowCustomerOfMobile(const Db& company, const QString& mobile,
                                                  const SaleCustomerBoxes& boxes);
