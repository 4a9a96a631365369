/*
 * Looks up a shop customer by mobile number and copies the stored name, e-mail and address into
 * the boxes, touching them only after the read has succeeded.
 */
#include "sales/sale_customer_ui.h"

#include <QLineEdit>

std::optional<CustomerEntry> ShowCustomerOfMobile(const Db& company, const QString& mobile,
                                                  const SaleCustomerBoxes& boxes) {
    const QString m = mobile.trimmed();
    if (m.isEmpty()) return std::nullopt;
    std::optional<CustomerEntry> c;
    try {
        c = LoadCustomer(company, m);
    } catch (const AppError&) {
        return std::nullopt;
    }
    if (!c) return std::nullopt;
    // All seven pointers are dereferenced unchecked, so the caller must supply each box.
    boxes.name->setText(c->name);
    boxes.email->setText(c->email);
    boxes.add1->setText(c->add1);
    boxes.add2->setText(c->add2);
    boxes.add3->setText(c->add3);
    boxes.area->setText(c->area);
    boxes.city->setText(c->city);
    return c;
}
