#pragma once
// The GSTR-1 workbook from a screen: asks where to save it, writes it and
// opens it; a failure or Cancel leaves no file and is told.
#include <QDate>

#include "db/database.h"

class QWidget;

void SaveGstr1Workbook(QWidget* parent, const Db& db, const QDate& from, const QDate& upto);
