#pragma once
// The company list: the rows it shows, hiding and showing companies, deleting
// a company's row, and making the chosen company the current one.
#include <QList>
#include <QString>
#include <optional>

#include "db/app_context.h"
#include "shell/company_load.h"
#include "db/database.h"

struct CompanyListRow {
    QString id, company, instDir, fromDate, uptoDate, dbName;  // dates as "yyyy-MM-dd"
};

// Companies whose list flag is Null get "0" (shown).
void NormaliseCompanyListFlags(const Db& main);
// The companies of the list; hidden ones ("*") only when all is set.
QList<CompanyListRow> LoadCompanyRows(const Db& main, bool all);

void HideCompany(const Db& main, const QString& instDir);
void UnhideCompany(const Db& main, const QString& instDir);
// Removes the company's row only: its database, folder, users and rights stay.
void DeleteCompanyRow(const Db& main, const QString& companyId);

inline const QString kHideCompanyQuestion = QStringLiteral("Do you want to Hide this Company !!");
inline const QString kShowCompanyQuestion = QStringLiteral("Do you want to Show this Company !!");
QString DeleteCompanyQuestion(const QString& companyName);

// Makes the chosen company current: its staging copy, its database on
// gCompanyConn (created after asking when missing, tables brought up to
// date), the user count, the financial year and the rest of the context.
// Returns the window that follows, or nothing when the row is not found.
std::optional<NextWindow> SelectCompany(const CompanyListRow& row);
