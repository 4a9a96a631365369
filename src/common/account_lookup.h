#pragma once
// Account look-ups by name in the company's account master Head.
#include <QString>

#include "db/database.h"

// The Acno of the account of that name (first row), "" when there is none
// or its Acno is empty.
QString GetAcNo(const Db& companyDb, const QString& acName);
