#include "masters/stored_dates_ui.h"

#include "common/dates.h"
#include "ui/entry_boxes_ui.h"

void ShowStoredDate(DateBox* box, const QString& stored) {
    const QDate d = DateFromText(stored.trimmed());
    if (d.isValid())
        box->setDate(d);
    else
        box->setText(stored);
}

QString StoredDateText(const DateBox* box) {
    if (box->isEmpty()) return {};
    const auto d = box->date();
    return d ? SqlDate(*d) : box->text().trimmed();
}
