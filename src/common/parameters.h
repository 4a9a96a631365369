#pragma once
// The installation's parameter record: its PMeter row (switches, formats,
// label and posting settings, coupon-service addresses, mail settings) and
// its SMS row (gateway template and message templates), both keyed by the
// installation code INSTDIR in the main database.
//
// Flags are the texts "1" and "0" (SMS, AutoPurchase and DayEnd are integer
// columns holding 1 or 0). A record loaded where no PMeter row exists holds
// the defaults below, which are also what a first save writes.
#include <QString>

#include "db/database.h"

struct SmsSettings {
    QString SMSAPI;       // gateway URL template with <Mobile>, <Message>, <TemplateId>
    QString SMSID;        // gateway user or key (written out in the template)
    QString SMSPASSWORD;  // gateway password or key: a secret, never shown in lists or logs
    QString DIMID;        // sender id
    QString SMSSALE, SMSBALANCE, SMSRECEIPT, SMSRepair, SMSSALESORD,
        SMSSALESORDBRANCH;  // message templates
    int COMPANYID = 0;
    QString TEMPSMSSALE, TEMPSMSBALANCE, TEMPSMSRECEIPT, TEMPSMSRepair, TEMPSMSSALESORD,
        TEMPSMSSALESORDBRANCH;  // gateway template ids of the messages
};

struct Parameters {
    bool rowFound = false;  // the installation had a PMeter row

    QString BarCode = QStringLiteral("0");         // document screens use barcode fields
    QString Negative = QStringLiteral("0");        // refuse lines beyond the batch stock
    QString ChangeSaleRate = QStringLiteral("0");  // sale rate editable
    QString ChangePurRate = QStringLiteral("0");   // purchase rate editable
    QString FocusQty = QStringLiteral("0");        // cursor to quantity after the item
    QString AllowModify = QStringLiteral("0");     // saved documents may be edited and deleted
    QString Roundf = QStringLiteral("0");          // bills rounded to the whole rupee
    QString ViewLog = QStringLiteral("0");         // stored only
    QString SaleRate;                              // rate column of new sale lines
    QString StockRate;                             // stored only
    int LeftMargin = 0;                            // text reports, in characters
    int TopMargin = 0;
    QString PrinterPort;  // port that text documents are sent to
    QString SaleBillFormat, PurBillFormat, SaleReturnFormat, PurReturnFormat;
    QString BarCodeFormat;                           // label format
    QString PerForma;                                // proforma layout
    QString NoofCopy;                                // copies of a printed bill
    QString A1, A2, A3, A4, A5, A6, A7, A8, A9, A0;  // price-code text of each digit
    QString BillMessage;                             // foot line of text bills
    QString BarLebal;                                // caption on labels and salesman cards
    QString SDiscAcNo, SDiscAcName, SOtherAcNo, SOtherAcName, SROffAcNo, SROffAcName, SRetAcNo,
        SRetAcName;  // sale posting accounts, stored only
    QString PDiscAcNo, PDiscAcName, POtherAcNo, POtherAcName, PROffAcNo, PROffAcName, PRetAcNo,
        PRetAcName;                       // purchase posting accounts
    QString Extra = QStringLiteral("0");  // extra line fields on the sale screens
    QString TaxAcNo, TaxAcName;           // tax account of purchase postings
    QString RPTSale, RPTPur, RPTSalR, RPTPurR, RPTPerforma, RPTBarCode;  // report templates
    QString BarcodeDigit;                                                // stored only
    QString CLimit;     // above 0: credit sales tested against the limit
    QString SRate;      // above 0: proposed sale rate = purchase rate + SRate %
    QString AddCharge;  // added charge of a new sale bill
    QString SSIZE;      // older column, not on the screen
    QString CAP_SSIZE = QStringLiteral("SSize");
    QString CAP_COLOUR = QStringLiteral("Colour");
    QString CAP_BATCH = QStringLiteral("Batch");
    QString CAP_SMAN = QStringLiteral("SMAN");
    QString BARC = QStringLiteral("1");            // labels across one row (BRCD template)
    QString BARGEN = QStringLiteral("ICODE+MRP");  // batch-number scheme of new batches
    QString STORED = QStringLiteral("0");
    QString API1, API2, API3, API4;  // coupon-service addresses
    int SMS = 0;                     // billing screens send SMS
    int Qty_Length = 0;              // touch screen's weighing codes
    QString WPrefix;
    int WPrefix_Size = 0;
    int Item_Length = 0;
    int AutoPurchase = 0;  // a sale also writes a purchase
    QString Email_YourName, Email_Id, Email_AccountType, email_incomingServer, email_outgoingserver,
        Email_UserId;
    QString Email_Password;  // SMTP password: a secret, never shown in lists or logs
    QString Email_Pop;
    QString Email_smtp = QStringLiteral("465");
    QString IncomingEmail;  // where the exit backup mails the day's lists
    QString SentEmail = QStringLiteral("0");
    QString AutoBackup;                        // folder proposed by the exit backup
    QString sPrefix, ICodeLenth, WeightLenth;  // weighing-scale barcodes
    QString WS = QStringLiteral("0");
    int COMPANYID = 0;
    QString Defaultcash;  // older column, not on the screen
    QString BRCDPAD;      // above 0: label-row count zero-padded to this width
    int DayEnd = 0;       // a cash day must be open before billing
    QString Rate1 = QStringLiteral("Zomato");
    QString Rate2 = QStringLiteral("Swiggy");
    QString Rate3 = QStringLiteral("Foodpanda");
    QString Rate4 = QStringLiteral("Flipkart");
    QString Rate5 = QStringLiteral("Amazon");

    SmsSettings sms;  // the installation's SMS row; empty when there is none

    // Name of extra rate list 1..5: the stored name, or its default when the
    // stored one is empty.
    QString RateName(int i) const;
};

// Reads the installation's PMeter and SMS rows; columns read as text through
// NullText, integer columns through NullVal. No row: the defaults.
Parameters LoadParameters(const Db& mainDb, const QString& instDir);

// AllowModify 1: a saved document can be neither changed nor deleted.
inline bool SavedDocumentsLocked(const Parameters& p) {
    return p.AllowModify.trimmed() == QLatin1String("1");
}

// Replaces the installation's PMeter and SMS rows whole, in one transaction:
// when any statement fails the previous rows stay and the error is thrown.
// Before writing, a "Column in Label" (BARC) below 1 or not a number is set
// to "1" in the record, so the screen shows what was saved.
void SaveParameters(const Db& mainDb, const QString& instDir, Parameters& p);

// Where the parameter screen sets a value, for a message that needs it:
// "Set it in Utility > System parameters, tab "Print", box "Purchase Format"."
// (the frame named too where the tab has several boxes of that caption).
QString ParameterPlace(const QString& tab, const QString& box, const QString& frame = QString());
// Why a Print printed nothing: the format chosen in the "Print" tab's list
// (its caption given) is empty or has no layout on that screen; and where
// to choose another.
QString NoPrintLayoutText(const QString& format, const QString& list);

// Left and top margins of text reports, set by the parameter screen's OK;
// 0 until then.
extern int gLeftMargin;
extern int gTopMargin;
