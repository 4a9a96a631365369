#pragma once
// The query window's rules: which typed texts it refuses and the fixed
// maintenance script its "Update Query" button loads.
#include <QString>

#include "db/database.h"

struct QueryWindowCheck {
    bool ok = false;
    QString message;    // the refusal as the window tells it
    QString statement;  // what runs when ok
};

// DELETE or TRUNCATE as the first word (after blanks and comments, any
// case) get their own refusals, another first word "only SELECT"; a second
// statement, a forbidden name and the rest say what was refused.
QueryWindowCheck CheckQueryWindowText(const QString& text, Engine engine);

// The 34-line script of date and figure column changes.
QString QueryWindowMaintenanceScript();
