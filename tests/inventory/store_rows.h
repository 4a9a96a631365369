#pragma once
#include "inventory/store_master.h"

// A store (branch) row as the store master takes it.
inline StoreRow st(const QString& code, const QString& name, const QString& add1 = {},
                   const QString& add2 = {}, const QString& add3 = {},
                   const QString& phone = {}) {
    StoreRow s;
    s.code = code;
    s.name = name;
    s.add1 = add1;
    s.add2 = add2;
    s.add3 = add3;
    s.phone = phone;
    return s;
}
