#pragma once
// What "Import from Order" of a billing screen hands to the pending sale-order list.
#include <QString>

struct SaleOrderImportRequest {
    QString acNo, series, billNo, acName, counter, dateText;
    // A screen that cannot show imported lines keeps the list's "&Import" off,
    // also after "Filter".
    bool importAllowed = true;
    bool operator==(const SaleOrderImportRequest&) const = default;
};
