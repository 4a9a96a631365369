#include "shell/company_master.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>

#include "common/entry_values.h"
#include "db/owner_only.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "masters/account_heads.h"
#include "masters/master_code.h"
#include "posting/posting_accounts.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "shell/company_load.h"
#include "shell/connection_settings.h"
#include "shell/parameter_screen.h"

namespace {

QString gDbPrefix;

const QString kBoxDate = QStringLiteral("dd/MM/yyyy");

QDate boxDate(const QString& text) { return ParseDateEntry(text).value_or(QDate()); }

QDate requireDate(const QString& text) {
    const QDate d = boxDate(text);
    if (!d.isValid()) throw AppError(QStringLiteral("\"%1\" is not a valid date").arg(text));
    return d;
}

QString invalidDateText(const QString& caption) {
    return QStringLiteral("Invalid date in %1: type it as dd/mm/yyyy").arg(caption);
}

// The values of the insert and update, in the column order below.
QVariantList values(const CompanyRecord& r, const QDate& from, const QDate& upto) {
    return {r.company,
            r.add1,
            r.add2,
            r.city,
            r.country,
            r.phone1,
            r.phone2,
            r.mobile,
            r.pin,
            r.email,
            r.gstNo,
            r.aadhaarNo,
            r.otherNo,
            r.panNo,
            r.director,
            SqlDateParam(from),
            SqlDateParam(upto),
            r.dateFormat,
            r.orgName,
            r.storeId,
            r.deviceId,
            r.branchId,
            r.instDir,
            r.dbName};
}

const QString kColumns = QStringLiteral(
    "Company, Add1, Add2, State, Country, Phone1, Phone2, Mobile, Fax, EMail, VatNo, CSTNo, TinNo, "
    "DLNo, "
    "UserName, FromDate, UptoDate, DateFormat, OrgName, STOREID, DEVICEID, BRANCHID, INSTDIR, "
    "TBL_STAR");

bool instDirRepeats(const Db& main) {
    return main
        .scalar(QStringLiteral("SELECT INSTDIR FROM MComp WHERE INSTDIR IS NOT NULL GROUP BY "
                               "INSTDIR HAVING COUNT(*) > 1 LIMIT 1"))
        .isValid();
}

void createInstDirIndex(const Db& main) {
    // A savepoint when the caller has a transaction open.
    RunSchemaChange(main, [&](UnitOfWork&) {
        main.execDdl(QStringLiteral(
            "CREATE UNIQUE INDEX IF NOT EXISTS MComp_INSTDIR_key ON MComp (INSTDIR)"));
    });
}

// A unique index backs the installation code once the recorded codes allow
// one; the series lock of the save guards it either way.
void ensureInstDirIndex(const Db& main) {
    // Once per main database and run: making it again would wait for other
    // workstations' saves.
    static QSet<QString> done;
    static QMutex guard;
    const QString key = main.recordedName().toLower();
    {
        QMutexLocker lock(&guard);
        if (done.contains(key)) return;
    }
    if (instDirRepeats(main)) return;
    try {
        createInstDirIndex(main);
    } catch (const DbError&) {
        // Two races are expected here: another workstation saved a repeated
        // code since the look above (the index waits for a later save), or
        // it made the index at the same moment (IF NOT EXISTS passes now).
        // Any other failure fails the save.
        if (instDirRepeats(main)) return;
        createInstDirIndex(main);
    }
    QMutexLocker lock(&guard);
    done.insert(key);
}

// The staging copy of a new company folder, made for the given code without
// changing the current company's context.
void makeInstStagingCopy(const QString& appFolder, const QString& instDir) {
    CheckInstTempDb(appFolder, instDir);
}

// Undoes the parts of a company made by a save that did not finish.
struct Undo {
    ServerSettings settings;
    QString folder, dbName;
    bool folderMade = false, databaseMade = false, done = false;
    ~Undo() {
        if (done) return;
        try {
            if (databaseMade) DropDatabase(settings, dbName);
        } catch (...) {
        }
        if (folderMade) QDir(folder).removeRecursively();
    }
};

}  // namespace

QString CompanyDbPrefix() { return gDbPrefix.isEmpty() ? kDefaultCompanyDbPrefix : gDbPrefix; }
void SetCompanyDbPrefix(const QString& prefix) { gDbPrefix = prefix; }

bool IsValidEmail(const QString& email) {
    const QString e = email.toLower();
    if (e.isEmpty()) return true;
    const QChar at = QLatin1Char('@'), dot = QLatin1Char('.');
    if (!e.contains(at) || !e.contains(dot)) return false;
    return !(e.startsWith(at) || e.endsWith(at) || e.startsWith(dot) || e.endsWith(dot));
}

QString DefaultYearFrom(const QDate& today) { return QStringLiteral("01/04/%1").arg(today.year()); }
QString DefaultYearUpto(const QDate& today) {
    return QStringLiteral("31/03/%1").arg(today.year() + 1);
}

std::optional<CompanyRefusal> CheckCompanyForSave(CompanyRecord& r) {
    if (r.orgName.trimmed().isEmpty())
        return CompanyRefusal{kAppTitle, QStringLiteral("Please Select Org Name !!"),
                              QStringLiteral("txtOrg")};
    const QDate from = boxDate(r.fromDate);
    if (!from.isValid())
        return CompanyRefusal{kAppTitle, invalidDateText(kFromDateCaption),
                              QStringLiteral("FromDate")};
    const QDate upto = boxDate(r.uptoDate);
    if (!upto.isValid())
        return CompanyRefusal{kAppTitle, invalidDateText(kUptoDateCaption),
                              QStringLiteral("UpToDate")};
    if (upto < from)
        return CompanyRefusal{
            kAppTitle,
            QStringLiteral("%1 cannot be before %2").arg(kUptoDateCaption, kFromDateCaption),
            QStringLiteral("UpToDate")};
    r.fromDate = from.toString(kBoxDate);
    r.uptoDate = upto.toString(kBoxDate);
    if (r.company.trimmed().isEmpty())
        return CompanyRefusal{kCompanyFormCaption, QStringLiteral("Invalid Company Name"),
                              QStringLiteral("acompany")};
    if (r.city.trimmed().isEmpty())
        return CompanyRefusal{kCompanyFormCaption, QStringLiteral("Invalid City Name"),
                              QStringLiteral("acity")};
    if (r.country.trimmed().isEmpty())
        return CompanyRefusal{kCompanyFormCaption, QStringLiteral("Invalid Country Name"),
                              QStringLiteral("acountry")};
    if (r.director.trimmed().isEmpty())
        return CompanyRefusal{kCompanyFormCaption, QStringLiteral("Invalid Director / Prop Name"),
                              QStringLiteral("RegName")};
    // The company's own GSTIN, checked as a party's: its state is the one
    // every bill reads from it.
    if (const auto no = GstinRefusal(r.gstNo, QString()))
        return CompanyRefusal{kCompanyFormCaption, *no, QStringLiteral("avat")};
    r.gstNo = GstinForm(r.gstNo);
    return std::nullopt;
}

QString ProposeInstallationCode(const Db& main, const QString& companyName, int year) {
    return ProposeMasterCode(main, MasterCode::Installation, companyName.trimmed(), year);
}

CompanyWriteResult WriteCompany(const Db& main, const ServerSettings& settings,
                                const CompanyRecord& typed, const CompanyWriteOptions& options) {
    CompanyRecord r = typed;
    r.company = r.company.trimmed();
    r.gstNo = GstinForm(r.gstNo);
    r.instDir = r.instDir.trimmed();
    r.dbName = r.dbName.trimmed();
    const QDate from = requireDate(r.fromDate);
    const QDate upto = requireDate(r.uptoDate);
    // The code names a folder and the database names a database: nothing
    // outside letters, digits and "_" may reach either.
    if (!IsSafeDatabaseName(r.instDir))
        throw AppError(
            QStringLiteral(
                "Invalid installation code \"%1\": only letters, digits and _ are allowed")
                .arg(r.instDir));
    if (!IsSafeDatabaseName(r.dbName))
        throw AppError(
            QStringLiteral("Invalid database name \"%1\": only letters, digits and _ are allowed")
                .arg(r.dbName));

    ensureInstDirIndex(main);
    CompanyWriteResult out;
    UnitOfWork uow(main);
    LockMasterCodeSeries(uow, MasterCode::Installation);

    const bool exists =
        r.companyId > 0 &&
        main.scalar(QStringLiteral("SELECT COUNT(*) FROM MComp WHERE COMPANYID = ?"), {r.companyId})
                .toInt() > 0;
    if (!exists) {
        if (options.codeIsProposal) {
            const bool derivedName =
                r.dbName.compare(options.dbNamePrefix + r.instDir, Qt::CaseInsensitive) == 0;
            r.instDir = ProposeInstallationCode(main, r.company, options.year);
            if (derivedName) r.dbName = options.dbNamePrefix + r.instDir;
        } else if (MasterCodeTaken(main, MasterCode::Installation, r.instDir)) {
            out.outcome = CompanyWrite::InstDirExists;
            return out;
        }
        r.companyId = main.insertReturning(
            QStringLiteral("INSERT INTO MComp (%1, Dir) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?) RETURNING COMPANYID")
                .arg(kColumns),
            values(r, from, upto) << QStringLiteral("0"));
        out.outcome = CompanyWrite::Inserted;
    } else {
        if (main.scalar(QStringLiteral(
                            "SELECT COUNT(*) FROM MComp WHERE INSTDIR = ? AND COMPANYID <> ?"),
                        {r.instDir, r.companyId})
                .toInt() > 0) {
            out.outcome = CompanyWrite::InstDirExists;
            return out;
        }
        QStringList sets;
        for (const QString& c : kColumns.split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = ?");
        main.exec(QStringLiteral("UPDATE MComp SET %1 WHERE COMPANYID = ?")
                      .arg(sets.join(QStringLiteral(", "))),
                  values(r, from, upto) << r.companyId);
        out.outcome = CompanyWrite::Updated;
    }

    Undo undo;
    undo.settings = settings;
    undo.folder = QDir(settings.appFolder).filePath(r.instDir);
    undo.dbName = r.dbName;
    if (!QFileInfo::exists(undo.folder)) {
        if (!MakeOwnerOnlyPath(undo.folder))
            throw AppError(QStringLiteral("Cannot make the folder %1")
                               .arg(QDir::toNativeSeparators(undo.folder)));
        undo.folderMade = true;
        makeInstStagingCopy(settings.appFolder, r.instDir);
    }

    if (!DatabaseExists(settings, r.dbName)) {
        if (!options.createMissingDatabase)
            throw AppError(
                QStringLiteral("Cannot open database \"%1\": it does not exist").arg(r.dbName));
        MakeOwnerOnlyPath(QDir(settings.appFolder).filePath(QStringLiteral("Data")));
        schema::CreateCompanyDatabase(settings, r.dbName);
        undo.databaseMade = true;
    }
    const bool newCompany = out.outcome == CompanyWrite::Inserted && options.startingRows;
    const QString cn = QStringLiteral("companyWrite_") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        Db company = OpenDatabase(settings, r.dbName, cn);
        schema::CreateCompanyTables(company);
        // A new company posts and prints its first documents without the
        // operator setting up accounts and formats first.
        if (newCompany) CreateStartingAccounts(company);
        company.close();
    } catch (...) {
        QSqlDatabase::removeDatabase(cn);
        throw;
    }
    QSqlDatabase::removeDatabase(cn);
    if (newCompany) {
        Parameters p = LoadParameters(main, r.instDir);
        FillStartingParameters(p);
        SaveParameters(main, r.instDir, p);
    }

    uow.commit();
    undo.done = true;
    out.companyId = r.companyId;
    out.instDir = r.instDir;
    out.dbName = r.dbName;
    out.folderMade = undo.folderMade;
    out.databaseMade = undo.databaseMade;
    return out;
}

void FillStartingParameters(Parameters& p) {
    const struct {
        QString Parameters::*setting;
        QStringList formats;
    } firsts[] = {
        {&Parameters::SaleBillFormat, param_lists::SaleBillFormats()},
        {&Parameters::PurBillFormat, param_lists::PurchaseFormats()},
        {&Parameters::SaleReturnFormat, param_lists::SaleReturnFormats()},
        {&Parameters::PurReturnFormat, param_lists::PurchaseReturnFormats()},
        {&Parameters::PerForma, param_lists::PerformaFormats()},
    };
    for (const auto& f : firsts)
        if ((p.*f.setting).trimmed().isEmpty()) p.*f.setting = f.formats.first();
    NameStartingAccounts(p);
}

std::optional<CompanyRecord> ReadCompany(const Db& main, qint64 companyId) {
    QSqlQuery q = main.exec(
        QStringLiteral("SELECT COMPANYID, %1 FROM MComp WHERE COMPANYID = ?").arg(kColumns),
        {companyId});
    if (!NextRow(q)) return std::nullopt;
    auto text = [&](int i) { return NullText(q.value(i)); };
    auto date = [&](int i) {
        const QDate d = QDate::fromString(text(i).left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(kBoxDate) : QString();
    };
    CompanyRecord r;
    r.companyId = q.value(0).toLongLong();
    r.company = text(1);
    r.add1 = text(2);
    r.add2 = text(3);
    r.city = text(4);
    r.country = text(5);
    r.phone1 = text(6);
    r.phone2 = text(7);
    r.mobile = text(8);
    r.pin = text(9);
    r.email = text(10);
    r.gstNo = text(11);
    r.aadhaarNo = text(12);
    r.otherNo = text(13);
    r.panNo = text(14);
    r.director = text(15);
    r.fromDate = date(16);
    r.uptoDate = date(17);
    r.dateFormat = text(18);
    r.orgName = text(19);
    r.storeId = text(20);
    r.deviceId = text(21);
    r.branchId = text(22);
    r.instDir = text(23);
    r.dbName = text(24);
    return r;
}

NextWindow LoadSavedCompany(const CompanyWriteResult& saved) {
    try {
        gCompanyId = QString::number(saved.companyId);
        gCompanyDb = saved.dbName;
        gInstDir = saved.instDir;
        CheckInstTempDb();
        OpenCompanyDatabase(saved.dbName);
        gCompanyConnStr = saved.dbName;
        return LoadCompany();
    } catch (...) {
        ForgetCompany();
        throw;
    }
}
