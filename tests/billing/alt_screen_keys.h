#pragma once
// Keying a line on the alternate billing screen as the counter does.
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include "billing/frmSale1.h"
#include "ui/entry_boxes_ui.h"
#include "form_keys.h"

// The item code, Enter to the name, Enter to the quantity, the quantity,
// then "&Add".
inline void KeyAltLine(frmSale1& f, const QString& code, const QString& qty) {
    using namespace form_keys;
    into(f.txtICode);
    type(code);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    fill(f.txtQty, qty);
    into(f.cmdAdd);
    press(Qt::Key_Return);
}
