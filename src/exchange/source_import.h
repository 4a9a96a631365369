#pragma once
// Records of another database (of our layout or an older one) copied into the
// company: ticked sale and purchase bills with their lines, and on the way
// the parties, batches and items the company lacks.
//
// One user action: the replace questions are asked in a pass that writes
// nothing, then one transaction on the company. A bill is one number of one
// series; its posting and the stock of what it touched run in that
// transaction, as its save would run them.
#include <QString>
#include <QStringList>
#include <functional>

#include "common/parameters.h"
#include "common/prompts.h"
#include "db/database.h"

inline const QString kImportConnName = QStringLiteral("gImportConn");

// The import source under its own connection, only read: a database file
// (opened read-only), or the database named location on the installation's
// own server (the Sql.txt lines give the server, user and password).
Db OpenImportSource(bool databaseFile, const QString& location, const QStringList& sqlLines);

// A row of the import list: its first cell and its tick.
struct SourceListRow {
    QString code;
    bool ticked = false;
};

struct SourceImportReport {
    int written = 0;         // bills or masters written new
    int replaced = 0;        // bills replaced on Yes
    int left = 0;            // bills left on No
    QStringList alreadyThere;  // "SR/Billno" another workstation wrote meanwhile
    QStringList notWritten;    // masters refused, "table code name"
};

inline const QString kBillExistsQuestion =
    QStringLiteral("Bill No allredy exist !! Do you want to Replace ?");

// Sale bills of the ticked numbers, every source series of each number. step
// runs once per list row (unticked rows too). Throws on a failed statement;
// then nothing is written.
SourceImportReport ImportSourceSales(const Db& source, const Db& company, const Parameters& params,
                                     const QList<SourceListRow>& rows, Prompts& ask,
                                     const std::function<void()>& step = {});

// Purchase bills likewise, with the batches and items their lines name that
// the company lacks (also on Replace); no progress step.
SourceImportReport ImportSourcePurchases(const Db& source, const Db& company,
                                         const Parameters& params, const QList<SourceListRow>& rows,
                                         Prompts& ask);

// The ticked accounts (codes) and items (codes) the company lacks; codes held
// are left alone. step runs once per list row.
SourceImportReport ImportSourceAccounts(const Db& source, const Db& company,
                                        const QList<SourceListRow>& rows,
                                        const std::function<void()>& step = {});
SourceImportReport ImportSourceItems(const Db& source, const Db& company,
                                     const QList<SourceListRow>& rows,
                                     const std::function<void()>& step = {});
