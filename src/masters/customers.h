#pragma once
// Shop customers and prospects (CUSTOMER, keyed by mobile) and their family
// members (CUSTOMERFAMILY).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "db/database.h"

enum class CustomerKind { Customer = 0, Prospect = 1 };

// The kind a form works on: "CUSTOMER" gives customers, anything else prospects.
CustomerKind CustomerKindForMode(const QString& formMode);

// A mobile number as typed, read the one way every screen that writes or
// looks up a customer reads it: blanks removed, a leading "+91", "91" (on 12
// digits) or "0" (on 11 digits) dropped, then exactly 10 digits. Nothing for
// anything else.
std::optional<QString> CustomerMobileKey(const QString& typed);

struct CustomerEntry {
    QString mobile;
    QString email;
    QString name;
    QString add1, add2, add3;
    QString area;
    QString city;
    double disc = 0;
    double opPoint = 0;
    // Birth and marriage dates as stored: the forms write yyyy-MM-dd, older
    // rows may hold other forms.
    QString dob;
    QString doa;
    QString prospectType;  // "HOT", "WORM", "COLD" or empty
    QString leadBy;
    QString gstNo;
    QString regType;
    // Read for the lists only; the entry form does not write them.
    QString phone;
    QString pin;
};

// The first check the save refuses, with its message; empty when fine. A
// birth or marriage date must be a date and not after today; a GSTIN passes
// GstinRefusal (the master chooses no state).
QString CustomerRefusal(const CustomerEntry& e);
// The customer's field a refusal is about, for the form's cursor.
enum class CustomerField { Mobile, Name, Dob, Doa, GstNo };
CustomerField CustomerRefusalField(const QString& refusal);

// A GSTIN typed for a bill's buyer (the bill screens' customer panel): as
// GstinRefusal says, of the state PartyStateForGstin gives for the bill's
// party account.
std::optional<QString> BuyerGstinRefusal(const Db& db, const QString& gstin,
                                         const QString& partyAcno);

// The CUSTOMER columns a screen may write besides the mobile. Screens write
// different sets of them (the master 16, a bill's customer box fewer).
enum class CustomerColumn {
    Email,
    Name,
    Add1,
    Add2,
    Add3,
    Area,
    City,
    Disc,
    OpPoint,
    Dob,
    Doa,
    CustomerType,
    ProspectType,
    LeadBy,
    GstNo,
    RegType,
    Phone,
    Pin,
    FullName,
    FmPer1,
    FPer1,
    FmPer2,
    FPer2,
    CType,
    // The touch screen's customer panel.
    FName,
    LName,
    FlatNo,
    RoadNo,
    Landmark,
    Mobile1,
};
struct CustomerValue {
    CustomerColumn column;
    QVariant value;
};
using CustomerValues = QList<CustomerValue>;

// Inserts the customer of the mobile (read by CustomerMobileKey; any other
// text is refused with kCustInvalidMobile and nothing is written) with the
// given columns, or sets only those columns of its stored row; the others
// keep what they hold. Holds
// the mobile's look-up lock until the caller's action ends, so two
// workstations saving one mobile make one row: a caller that takes later
// series locks takes CustomerMobileLock first. Gives true when a row was
// inserted.
bool UpsertCustomerByMobile(const Db& db, UnitOfWork& uow, const QString& mobile,
                            const CustomerValues& values);
LockKey CustomerMobileLock(const QString& mobile);

// The columns the customer master writes, in its order; the type follows kind.
CustomerValues CustomerMasterValues(const CustomerEntry& e, CustomerKind kind);

// The customer master's save: inserts or updates by mobile; the stored type
// follows kind. Throws AppError on a refusal. Gives true when a row was
// inserted. The first form works inside the caller's action; the second is
// an action of its own.
bool SaveCustomer(const Db& db, UnitOfWork& uow, const CustomerEntry& e, CustomerKind kind);
bool SaveCustomer(const Db& db, const CustomerEntry& e, CustomerKind kind);

// The customer of a typed mobile (read by CustomerMobileKey; a text that is
// no mobile is looked up as it stands, so older rows stay reachable).
std::optional<CustomerEntry> LoadCustomer(const Db& db, const QString& mobile);

// Rows of the kind (every row without one) whose name, mobile, e-mail, area,
// city or PIN begins with the filter, by name.
// A lead source narrows the list to the parties of that source (letter case
// aside); an empty one lists every source.
QList<CustomerEntry> ListCustomers(const Db& db, std::optional<CustomerKind> kind,
                                   const QString& filter, const QString& leadBy = QString());

// Removes the customer only; family rows and bills stay.
int DeleteCustomer(const Db& db, UnitOfWork& uow, const QString& mobile);
int DeleteCustomer(const Db& db, const QString& mobile);

QStringList LeadSources(const Db& db);

struct FamilyMember {
    qint64 id = 0;  // 0: a new member
    QString name;
    QString dob;
    QString relation;
    QString mobile;
    QString email;
    QString address;
};

QList<FamilyMember> LoadFamily(const Db& db, const QString& customerMobile);
// Inserts when id finds no member, else updates it; gives the member's id.
// A birth date after today is refused (AppError) and nothing is written.
qint64 SaveFamilyMember(const Db& db, UnitOfWork& uow, const QString& customerMobile,
                        const QString& customerEmail, const FamilyMember& m);
qint64 SaveFamilyMember(const Db& db, const QString& customerMobile, const QString& customerEmail,
                        const FamilyMember& m);
int DeleteFamilyMember(const Db& db, UnitOfWork& uow, qint64 id);
int DeleteFamilyMember(const Db& db, qint64 id);

// Family needs a customer's mobile first.
bool FamilyMobileAccepted(const QString& mobile);
// A birth or marriage date as it is to be stored: empty, or a date not after
// today; otherwise the refusal naming the caption.
QString PastDateRefusal(const QString& text, const QString& caption);

inline const QString kCustInvalidMobile = QStringLiteral("Invalid Mobile No ");
inline const QString kCustInvalidName = QStringLiteral("Invalid Customer Name");
inline const QString kCustSelectMember = QStringLiteral("Please Select Member details ");
// The captions the date refusals name (those of the date boxes).
inline const QString kCustDobCaption = QStringLiteral("Date of birth");
inline const QString kCustDoaCaption = QStringLiteral("Date of marriage");
