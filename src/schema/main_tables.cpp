// Tables of the installation's main database.
#include "schema/catalogue.h"

namespace schema {

std::vector<Table> mainTables() {
    const Store M = Store::Main;
    std::vector<Table> t;

    // One row per create, modify or remove of a document; serves every company.
    t.push_back({"ViewLog", M, {T("Billno"), T("Billdate"), T("Timex"), F("BillAmt"), T("Disc"),
                                T("Type"), T("UserName"), T("EditTime"), T("EditDate"), T("USERNAME1"),
                                T("USERCODE"), T("SUERTYPE"), T("PASSWORD1"), T("COMBOLIST"),
                                T("HINTANSWER"), T("USERTYPE"), T("ACNAME", 150), T("REMARK", 150),
                                I("COMPANYID"), T("LOGKEY", 40)}});

    // Menu rights of a user, one row per menu item.
    t.push_back({"UserRight", M, {T("MENUNANE", 150), I("MENUINDEX"), I("MENUSTATUS"), T("USERNAME1", 100),
                                  ID("ID"), T("MENUNAME", 150), I("MENUID"), T("MENUNAMEID", 100),
                                  T("MENUNAMEINDEX"), I("NEWID"), I("EDITID"), I("VIEWID"), I("DELETEID"),
                                  I("PRINTID"), I("HIDEID"), I("ALLID"), I("DISABLEID"), T("USERID"),
                                  T("INSTDIR", 10), T("FORMNAME"), T("USERNAME")}});

    // Users of an installation; Password1 and HintAnswer hold salted hashes.
    t.push_back({"UserMaster",
                 M,
                 {T("INSTDIR"), T("UserName1"), T("UserCode"), T("Password1", 255),
                  T("HintQuestion"), T("HintAnswer", 255), T("ComboList"), T("UserType"),
                  T("SUERTYPE"), F("DISCLIMIT"), I("COMPANYID")}});

    // Colour settings of a form.
    t.push_back({"TblColour", M, {T("FormColor"), T("FrameColor"), T("PictColor"), T("LabelColor"),
                                  T("TextColor"), T("TextBackColor"), T("ButtonColor"), T("FocusColor"),
                                  T("SelectColor"), T("HelpListColor"), T("ReportColor"), T("DefaultColor"),
                                  T("FormName")}});

    // SMS gateway settings and message templates of an installation.
    t.push_back({"SMS", M, {T("SMSAPI", 200), T("SMSID", 100), T("SMSPASSWORD"), T("DIMID"), T("SMSSALE", 200),
                            T("SMSBALANCE", 250), T("SMSRECEIPT", 250), T("SMSRepair", 250),
                            T("SMSSALESORD", 100), T("SMSSALESORDBRANCH", 100), T("INSTDIR"), I("COMPANYID"),
                            T("TEMPSMSSALE"), T("TEMPSMSBALANCE"), T("TEMPSMSRECEIPT"), T("TEMPSMSRepair"),
                            T("TEMPSMSSALESORD"), T("TEMPSMSSALESORDBRANCH")}});

    // System parameters, one row per installation code.
    t.push_back({"PMeter", M,
                 {T("BarCode"), T("Negative"), T("changeSaleRate"), T("ChangePurRate"), T("FocusQty"),
                  T("AllowModify"), T("Roundf"), T("ViewLog"), T("SaleRate"), T("StockRate"), I("LeftMargin"),
                  I("TopMargin"), T("PrinterPort"), T("SaleBillFormat"), T("PurBillFormat"),
                  T("SaleReturnFormat"), T("PurReturnFormat"), T("BarCodeFormat"), T("PerForma", 255),
                  T("NoofCopy"), T("A1"), T("A2"), T("A3"), T("A4"), T("A5"), T("A6"), T("A7"), T("A8"),
                  T("A9"), T("A0"), T("BillMessage"), T("BarLebal"), T("SDiscAcno"), T("SDiscAcname"),
                  T("SOtherAcno"), T("SOtherAcname"), T("SRoffAcNo"), T("SRoffACName"), T("SRetACNo"),
                  T("SRetAcName"), T("PDiscAcno"), T("PDiscACName"), T("POtherACno"), T("POtherAcName"),
                  T("PROffAcno"), T("PROffACName"), T("PRetACno"), T("PRetACName"), T("Extra"), T("TaxAcno"),
                  T("TaxAcName"), T("RPTSale", 255), T("RPTPur", 255), T("RPTSalR", 255), T("RPTPurR", 255),
                  T("RPTPerforma", 255), T("RPTBARCODE"), T("barcodedigit"), T("climit", 255),
                  T("srate", 255), T("AddCharge"), T("SSIZE"), T("CAP_SSIZE"), T("CAP_COLOUR"),
                  T("CAP_BATCH"), T("CAP_SMAN"), T("BARC"), T("BARGEN", 150), T("STORED", 150),
                  T("API1", 250), T("API2", 250), T("API3", 250), T("API4", 250), I("SMS"), I("Qty_Length"),
                  T("WPrefix", 255), I("WPrefix_Size"), I("Item_Length"), I("AUTOPURCHASE"),
                  T("Email_YourName", 250), T("Email_Id", 250), T("Email_AccountType", 250),
                  T("email_incomingServer", 250), T("email_outgoingserver", 250), T("Email_UserId", 250),
                  T("Email_Password", 250), T("Email_Pop", 250), T("Email_smtp", 250),
                  T("IncomingEmail", 250), T("SentEmail", 250), T("AutoBackup", 250), T("sPrefix", 250),
                  T("ICodeLenth", 250), T("WeightLenth", 250), T("WS", 250), I("COMPANYID"), T("INSTDIR"),
                  T("Defaultcash"), T("BRCDPad"), I("DayEnd"), T("Rate1"), T("Rate2"), T("Rate3"), T("Rate4"),
                  T("Rate5")}});

    // Companies and financial years; COMPANYID is the key, TBL_STAR the database.
    t.push_back({"MComp", M,
                 {T("UserName"), T("Company"), T("Dir"), T("Add1", 100), T("Add2", 100), T("State"),
                  T("Country"), T("Phone1"), T("Phone2"), T("Mobile"), T("Fax"), T("EMail"), T("VatNo"),
                  T("CSTNo"), T("TinNo"), T("DLNo"), D("FromDate"), D("UptoDate"), T("DateFormat"),
                  T("InstalDir"), T("OrgName"), T("STOREID"), T("DEVICEID"), T("MENUMANE", 150),
                  I("MENUINDEX"), I("MENUSTATUS"), T("USERNAME1", 100), T("MENUNANE", 150), T("PANNO", 250),
                  T("SERVTAXNO", 250), T("VATDATE"), T("CSTDATE"), T("TINDATE"), T("INSRDIR"), T("TERM1"),
                  T("TERM2"), T("TERM3"), T("TERM4"), T("TERM5"), T("BRANCHID"), T("ADD3", 250), T("INSTDIR"),
                  ID("COMPANYID"), T("TBL_STAR"), T("COMPANYNAME", 150)}});

    // Company databases mapped for the head-office reports.
    t.push_back({"MAPDATABASE", M, {ID("id"), T("COMPANYNAME", 150), T("INSTDIR"), T("DATABASENAME"),
                                    T("SERVERNAME"), T("USERID"), T("PASSWORD"), T("SERVERTYPE"), T("FY"),
                                    T("SNAME"), I("MASTERSERVER")}});

    // Job-card parameters of an older layout; kept so copies keep working.
    t.push_back({"JobPMeter", M, {T("Discount"), T("Labour"), T("Services"), T("OutSide"), T("OilTotal"),
                                  T("AMC")}});

    // Server synchronisation mapping of a company.
    t.push_back({"FTPMAP", M, {T("COMPANYNAME", 150), T("INSTDIR"), T("FTPDATABASE"), T("LOCALDATABASE"),
                               T("FYFROM"), T("FYUPTO"), T("mActive")}});

    // Diary notes of the installation.
    t.push_back({"Dairy", M, {D("Vdate"), T("Remark"), T("UserName"), T("VTime"), I("Srno")}});

    // Workstations and their bill series.
    t.push_back({"ComputerSr", M, {ID("id"), T("ComputerName"), T("Sr")}});

    // Extra rights of a user.
    t.push_back({"USERRIGHTADDINAL", M, {T("USERCODE"), T("INSTDIR", 100), I("DISABLEEXPORT"),
                                         I("DISABLEPRINT"), I("DISABLERATEINSALE"), I("DISABLERATEINPUR"),
                                         I("DISABLEDISCOUNT"), F("DISCOUNTLIMIT"), I("MENUID")}});

    // User captions of form labels.
    t.push_back({"CAPMASTER", M, {T("PAGENAME"), T("LABELNAME"), T("LABELCAP"), ID("id")}});

    // The rows the series locks of the main database's actions take (see
    // the company table of that name).
    t.push_back({"SERIESLOCK", M, {ID("id"), T("LockKey", 0)}});

    // Layout version of the database, for changes that adding columns cannot make,
    // and the stamp of the catalogue it was last completed to.
    t.push_back({"SCHEMAINFO", M, {T("ITEM"), I("VERSION"), I("CATALOGUE")}});
    return t;
}

std::vector<Index> mainIndexes() {
    // An edit-log row forwarded from a company's outbox lands once, whichever
    // workstation forwards it and however often.
    return {Index{QStringLiteral("UX_ViewLog_LOGKEY"), QStringLiteral("ViewLog"), {QStringLiteral("LOGKEY")},
                  true}};
}

}  // namespace schema
