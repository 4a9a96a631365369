#pragma once
// Companies (MComp of the main database): the checks of the company form and
// the one-step creation of a company's row, folder, staging copy and
// database.
#include <QDate>
#include <QString>
#include <optional>

#include "db/app_context.h"
#include "shell/company_load.h"
#include "db/database.h"

struct Parameters;

// The company form's boxes, as typed. Dates are the boxes' day/month/year texts.
struct CompanyRecord {
    qint64 companyId = 0;  // 0 for a new company
    QString company, add1, add2, city, country, phone1, phone2, mobile, pin, email;
    QString gstNo, aadhaarNo, otherNo, panNo, director;
    QString fromDate, uptoDate;  // "dd/MM/yyyy"
    QString dateFormat, orgName, storeId, deviceId, branchId;
    QString instDir, dbName;
};

inline const QString kCompanyFormCaption = QStringLiteral("Company Creation");
inline const QString kDefaultCompanyDbPrefix = QStringLiteral("VavRetail_");
// A company database is named by this prefix and the installation code
// ("VavRetail_" unless set; tests give their own so that names never collide).
QString CompanyDbPrefix();
void SetCompanyDbPrefix(const QString& prefix);  // empty restores the default

// "" is allowed; otherwise it needs an "@" and a "." and must neither begin
// nor end with either.
bool IsValidEmail(const QString& email);
inline const QString kInvalidEmailText = QStringLiteral("This is not valid email address !!");

// The financial year a new form shows: 1 April of this year to 31 March of the next.
QString DefaultYearFrom(const QDate& today);
QString DefaultYearUpto(const QDate& today);

struct CompanyRefusal {
    QString title;
    QString message;
    QString control;
};

// The captions the financial-year boxes' messages name.
inline const QString kFromDateCaption = QStringLiteral("Financial year From");
inline const QString kUptoDateCaption = QStringLiteral("Financial year Upto");

// The save's checks in their order. A financial-year date that cannot be
// read (or an Upto before the From) is refused naming its box, never
// replaced by another date; readable dates are put in the record as
// dd/MM/yyyy ("1/4/26" becomes "01/04/2026").
std::optional<CompanyRefusal> CheckCompanyForSave(CompanyRecord& r);

// The installation code of a new company and its database name.
QString ProposeInstallationCode(const Db& main, const QString& companyName, int year);

struct CompanyWriteOptions {
    // The code in the record is the form's proposal: take the next free code
    // for the name again inside the save (another workstation may have taken
    // it meanwhile), and the database name with it when it was derived.
    bool codeIsProposal = false;
    int year = 0;  // for the proposal
    // The operator agreed to create the company database when it is missing.
    bool createMissingDatabase = false;
    QString dbNamePrefix = CompanyDbPrefix();
    // A new company's starting posting accounts and parameters; off where the
    // caller fills both itself (the next year's company takes the old one's).
    bool startingRows = true;
};

enum class CompanyWrite { Inserted, Updated, InstDirExists };

struct CompanyWriteResult {
    CompanyWrite outcome = CompanyWrite::Inserted;
    qint64 companyId = 0;
    QString instDir;
    QString dbName;
    bool folderMade = false;
    bool databaseMade = false;
};

inline const QString kInstDirExistsText =
    QStringLiteral("This installation directory already exists !!");

// Writes the company in one step: the MComp row, the folder named by the
// installation code under the application folder with its staging copy, and
// the complete company database; a new company also gets its starting
// posting accounts and parameters (FillStartingParameters). When any part
// fails nothing of it is left (a database or folder that existed before is
// kept) and the error is thrown. The current company connection and context
// are not touched.
CompanyWriteResult WriteCompany(const Db& main, const ServerSettings& settings,
                                const CompanyRecord& r, const CompanyWriteOptions& options);

// What a new company's parameters hold where they are empty: the first
// format of each printed document's list, and the purchase posting accounts
// that CreateStartingAccounts makes.
void FillStartingParameters(Parameters& p);

// Reads a company row into a record (dates as "dd/MM/yyyy").
std::optional<CompanyRecord> ReadCompany(const Db& main, qint64 companyId);

// Makes a saved company the current one (start-up road): its database opened
// on gCompanyConn and the context loaded. Returns the window to show.
NextWindow LoadSavedCompany(const CompanyWriteResult& saved);
