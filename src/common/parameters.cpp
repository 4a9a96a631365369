#include "common/parameters.h"

#include <QSqlRecord>
#include <variant>

#include "common/nulls.h"
#include "common/text_format.h"

int gLeftMargin = 0;
int gTopMargin = 0;

namespace {

template <class Rec>
using Field = std::variant<QString Rec::*, int Rec::*>;

template <class Rec>
struct Col {
    const char* name;
    Field<Rec> field;
};

using P = Parameters;
// PMeter columns in table order; INSTDIR is the key and written apart.
const Col<P> kPMeter[] = {
    {"BarCode", &P::BarCode},
    {"Negative", &P::Negative},
    {"ChangeSaleRate", &P::ChangeSaleRate},
    {"ChangePurRate", &P::ChangePurRate},
    {"FocusQty", &P::FocusQty},
    {"AllowModify", &P::AllowModify},
    {"Roundf", &P::Roundf},
    {"ViewLog", &P::ViewLog},
    {"SaleRate", &P::SaleRate},
    {"StockRate", &P::StockRate},
    {"LeftMargin", &P::LeftMargin},
    {"TopMargin", &P::TopMargin},
    {"PrinterPort", &P::PrinterPort},
    {"SaleBillFormat", &P::SaleBillFormat},
    {"PurBillFormat", &P::PurBillFormat},
    {"SaleReturnFormat", &P::SaleReturnFormat},
    {"PurReturnFormat", &P::PurReturnFormat},
    {"BarCodeFormat", &P::BarCodeFormat},
    {"PerForma", &P::PerForma},
    {"NoofCopy", &P::NoofCopy},
    {"A1", &P::A1},
    {"A2", &P::A2},
    {"A3", &P::A3},
    {"A4", &P::A4},
    {"A5", &P::A5},
    {"A6", &P::A6},
    {"A7", &P::A7},
    {"A8", &P::A8},
    {"A9", &P::A9},
    {"A0", &P::A0},
    {"BillMessage", &P::BillMessage},
    {"BarLebal", &P::BarLebal},
    {"SDiscAcNo", &P::SDiscAcNo},
    {"SDiscAcName", &P::SDiscAcName},
    {"SOtherAcNo", &P::SOtherAcNo},
    {"SOtherAcName", &P::SOtherAcName},
    {"SROffAcNo", &P::SROffAcNo},
    {"SROffAcName", &P::SROffAcName},
    {"SRetAcNo", &P::SRetAcNo},
    {"SRetAcName", &P::SRetAcName},
    {"PDiscAcNo", &P::PDiscAcNo},
    {"PDiscAcName", &P::PDiscAcName},
    {"POtherAcNo", &P::POtherAcNo},
    {"POtherAcName", &P::POtherAcName},
    {"PROffAcNo", &P::PROffAcNo},
    {"PROffAcName", &P::PROffAcName},
    {"PRetAcNo", &P::PRetAcNo},
    {"PRetAcName", &P::PRetAcName},
    {"Extra", &P::Extra},
    {"TaxAcNo", &P::TaxAcNo},
    {"TaxAcName", &P::TaxAcName},
    {"RPTSale", &P::RPTSale},
    {"RPTPur", &P::RPTPur},
    {"RPTSalR", &P::RPTSalR},
    {"RPTPurR", &P::RPTPurR},
    {"RPTPerforma", &P::RPTPerforma},
    {"RPTBarCode", &P::RPTBarCode},
    {"BarcodeDigit", &P::BarcodeDigit},
    {"CLimit", &P::CLimit},
    {"SRate", &P::SRate},
    {"AddCharge", &P::AddCharge},
    {"SSIZE", &P::SSIZE},
    {"CAP_SSIZE", &P::CAP_SSIZE},
    {"CAP_COLOUR", &P::CAP_COLOUR},
    {"CAP_BATCH", &P::CAP_BATCH},
    {"CAP_SMAN", &P::CAP_SMAN},
    {"BARC", &P::BARC},
    {"BARGEN", &P::BARGEN},
    {"STORED", &P::STORED},
    {"API1", &P::API1},
    {"API2", &P::API2},
    {"API3", &P::API3},
    {"API4", &P::API4},
    {"SMS", &P::SMS},
    {"Qty_Length", &P::Qty_Length},
    {"WPrefix", &P::WPrefix},
    {"WPrefix_Size", &P::WPrefix_Size},
    {"Item_Length", &P::Item_Length},
    {"AutoPurchase", &P::AutoPurchase},
    {"Email_YourName", &P::Email_YourName},
    {"Email_Id", &P::Email_Id},
    {"Email_AccountType", &P::Email_AccountType},
    {"email_incomingServer", &P::email_incomingServer},
    {"email_outgoingserver", &P::email_outgoingserver},
    {"Email_UserId", &P::Email_UserId},
    {"Email_Password", &P::Email_Password},
    {"Email_Pop", &P::Email_Pop},
    {"Email_smtp", &P::Email_smtp},
    {"IncomingEmail", &P::IncomingEmail},
    {"SentEmail", &P::SentEmail},
    {"AutoBackup", &P::AutoBackup},
    {"sPrefix", &P::sPrefix},
    {"ICodeLenth", &P::ICodeLenth},
    {"WeightLenth", &P::WeightLenth},
    {"WS", &P::WS},
    {"COMPANYID", &P::COMPANYID},
    {"Defaultcash", &P::Defaultcash},
    {"BRCDPad", &P::BRCDPAD},
    {"DayEnd", &P::DayEnd},
    {"Rate1", &P::Rate1},
    {"Rate2", &P::Rate2},
    {"Rate3", &P::Rate3},
    {"Rate4", &P::Rate4},
    {"Rate5", &P::Rate5},
};

using S = SmsSettings;
const Col<S> kSms[] = {
    {"SMSAPI", &S::SMSAPI},
    {"SMSID", &S::SMSID},
    {"SMSPASSWORD", &S::SMSPASSWORD},
    {"DIMID", &S::DIMID},
    {"SMSSALE", &S::SMSSALE},
    {"SMSBALANCE", &S::SMSBALANCE},
    {"SMSRECEIPT", &S::SMSRECEIPT},
    {"SMSRepair", &S::SMSRepair},
    {"SMSSALESORD", &S::SMSSALESORD},
    {"SMSSALESORDBRANCH", &S::SMSSALESORDBRANCH},
    {"COMPANYID", &S::COMPANYID},
    {"TEMPSMSSALE", &S::TEMPSMSSALE},
    {"TEMPSMSBALANCE", &S::TEMPSMSBALANCE},
    {"TEMPSMSRECEIPT", &S::TEMPSMSRECEIPT},
    {"TEMPSMSRepair", &S::TEMPSMSRepair},
    {"TEMPSMSSALESORD", &S::TEMPSMSSALESORD},
    {"TEMPSMSSALESORDBRANCH", &S::TEMPSMSSALESORDBRANCH},
};

// Fills the record from a row; a column the table lacks keeps its value.
template <class Rec, size_t N>
void readRow(const QSqlRecord& r, const Col<Rec> (&cols)[N], Rec& rec) {
    for (const Col<Rec>& c : cols) {
        const int i = r.indexOf(QLatin1String(c.name));
        if (i < 0) continue;
        const QVariant v = r.value(i);
        if (auto s = std::get_if<QString Rec::*>(&c.field))
            rec.*(*s) = NullText(v);
        else
            rec.*(std::get<int Rec::*>(c.field)) = static_cast<int>(NullVal(v));
    }
}

template <class Rec, size_t N>
void insertRow(const Db& db, const char* table, const Col<Rec> (&cols)[N], const Rec& rec,
               const QString& instDir) {
    QStringList names{QStringLiteral("INSTDIR")};
    QVariantList values{instDir};
    for (const Col<Rec>& c : cols) {
        names << QLatin1String(c.name);
        if (auto s = std::get_if<QString Rec::*>(&c.field))
            values << rec.*(*s);
        else
            values << rec.*(std::get<int Rec::*>(c.field));
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QLatin1String(table), names.join(QStringLiteral(", ")),
                     marks.join(QStringLiteral(", "))),
            values);
}

}  // namespace

QString Parameters::RateName(int i) const {
    static const Parameters defaults;
    const QString P::*names[] = {&P::Rate1, &P::Rate2, &P::Rate3, &P::Rate4, &P::Rate5};
    if (i < 1 || i > 5) return QString();
    const QString& stored = this->*names[i - 1];
    return stored.isEmpty() ? defaults.*names[i - 1] : stored;
}

Parameters LoadParameters(const Db& mainDb, const QString& instDir) {
    Parameters p;
    QSqlQuery q = mainDb.exec(QStringLiteral("SELECT * FROM PMeter WHERE INSTDIR = ?"), {instDir});
    if (NextRow(q)) {
        p.rowFound = true;
        readRow(q.record(), kPMeter, p);
    }
    QSqlQuery s = mainDb.exec(QStringLiteral("SELECT * FROM SMS WHERE INSTDIR = ?"), {instDir});
    if (NextRow(s)) readRow(s.record(), kSms, p.sms);
    return p;
}

void SaveParameters(const Db& mainDb, const QString& instDir, Parameters& p) {
    // "Column in Label" is written as the number read from it, at least 1.
    const double barc = LeadingNumber(p.BARC);
    p.BARC = barc < 1 ? QStringLiteral("1") : PlainNumber(barc);

    UnitOfWork uow(mainDb);
    mainDb.exec(QStringLiteral("DELETE FROM PMeter WHERE INSTDIR = ?"), {instDir});
    mainDb.exec(QStringLiteral("DELETE FROM SMS WHERE INSTDIR = ?"), {instDir});
    insertRow(mainDb, "PMeter", kPMeter, p, instDir);
    insertRow(mainDb, "SMS", kSms, p.sms, instDir);
    uow.commit();
    p.rowFound = true;
}

QString ParameterPlace(const QString& tab, const QString& box, const QString& frame) {
    QString place = QStringLiteral("Set it in Utility > System parameters, tab \"%1\"").arg(tab);
    if (!frame.isEmpty()) place += QStringLiteral(", frame \"%1\"").arg(frame);
    return place + QStringLiteral(", box \"%1\".").arg(box);
}

QString NoPrintLayoutText(const QString& format, const QString& list) {
    const QString why =
        format.trimmed().isEmpty()
            ? QStringLiteral("No format is chosen in \"%1\": nothing is printed.").arg(list)
            : QStringLiteral("The format \"%1\" of \"%2\" prints nothing here.")
                  .arg(format.trimmed(), list);
    return why + QChar('\n') + ParameterPlace(QStringLiteral("Print"), list);
}
