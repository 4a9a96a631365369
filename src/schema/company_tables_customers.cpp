// Company tables of customers, loyalty, CRM and stores.
#include "schema/company_tables.h"

namespace schema {

std::vector<Table> customerTables() {
    const Store C = Store::Company;
    std::vector<Table> t;

    // One shop customer or prospect; key MOBILE.
    t.push_back({"CUSTOMER", C, {T("MOBILE", 0), T("EMAIL"), T("CNAME", 100), T("ADD1", 150),
                                 T("NAME", 100), T("ADD2", 250), T("FMPER1", 150), T("FMPER2", 150),
                                 T("FPER1", 150), T("FPER2", 150), T("ADD3", 150), T("PHONE", 150),
                                 T("PIN", 150), T("AREA", 150), T("CITY", 150), T("CTYPE", 150),
                                 F("DISC"), F("OPPOINT"), T("DOB", 150), T("DOA", 150),
                                 T("ProspectType", 150), I0("CUSTOMERTYPE"), T("LEADBY", 150),
                                 T("GSTNO"), T("REGISTATIONTYPE"), T("FNAME"), T("LNAME"),
                                 T("FLATNO"), T("ROADNO"), T("LANDMARK"), T("MOBILE1")}});

    // A family member of a customer (MOBILE of the customer).
    t.push_back({"CUSTOMERFAMILY", C, {T("MOBILE"), T("EMAIL", 150), T("CNAME", 100), T("DOB"),
                                       T("FAMILYRELATIONS"), T("Alternateno"), T("FAMILYMOBILE"),
                                       T("FAMILYEMAIL", 80), T("FAMILYADDRESS", 200)}});

    // One salesman.
    t.push_back({"SMan", C, {T("SCode"), T("SName"), T("Add1", 250), T("Add2", 250),
                             T("Phone", 150), T("Mobile"), F("Target"), T("BarCode"),
                             F("COMMISSION")}});

    // One loyalty programme; Sale.LoyaltyID points to its id.
    t.push_back({"Loyalty", C, {T("LOYALTYNAME", 100), T("LOYALTYOFFER", 150), F("LOYALTYONSALE"),
                                F("EARNPOINT"), I("ISDEFAULT"), I("ISACTIVE")}});

    // A paper voucher or wallet amount taken on a bill; ComputerName is the
    // workstation of a bill not saved yet (the save clears it).
    t.push_back({"VOUCHERS", C, {T("VOUCHERNAME", 250), T("VOUCHERTYPE", 150), T("VDATE"),
                                 T("VOUCHERNO"), T("BILLNO"), F("VOUCHERAMT"), T("TRID"),
                                 T("ComputerName")}});

    // A coupon discount of a bill.
    t.push_back({"QPN", C, {T("ENCODE", 250), T("BILLNO", 250), F("DAMT")}});

    // A CRM activity, follow-up or instalment. The ...TIME columns hold a time of day
    // alone, so they are text; ENQ is text too, so its default is the text "0".
    t.push_back({"CRMACTIVITY", C, {T("MOBILE"), T("EMAIL", 150), T("CNAME", 100), D("VDATE"),
                                    I("CUSTOMERTYPE"), T("ACTIVITYTYPE"), T("ACTIVITYSPEC", 250),
                                    T("ACTIVITYDETAILS", 250), T("HandleBy", 150),
                                    T("ACTIVIYUPDATES", 250), T("ACTIVITYSTATUS", 150),
                                    D("UPDATEDATE"), T("UPDATETIME", 12), D("ACTIVITYDATE"),
                                    T("REMINDERTIME", 12), T("USERNAME", 150),
                                    T("ACTIVITYTIME", 12), F("INSTAMT"), F("RECAMT"), T("BILLNO"),
                                    T("INAME", 0), WithDefault(T("ENQ"), "'0'", true),
                                    T("CONTACTPERSON", 150)}});

    // A cashier day of a user on a computer series: start and end figures and the counted
    // notes and coins. Times of day are text.
    t.push_back({"DayStarandEnd", C, {T("UserID"), T("ComputerSR", 10), D("Startdate"),
                                      T("StartTime", 12), F("StartwithAmount"), I("Dayend"),
                                      D("Enddate"), T("endTime", 12), F("EndwithAmount"),
                                      T("AdminID"), I("end_2000"), I("end_500"), I("end_200"),
                                      I("end_100"), I("end_50"), I("end_20"), I("end_10"),
                                      I("end_Coin_100"), I("end_Coin_50"), I("end_Coin_10"),
                                      I("end_Coin_5"), I("end_Coin_2"), I("end_Coin_1"),
                                      F("end_Coin_Other"), I("start_2000"), I("start_500"),
                                      I("start_200"), I("start_100"), I("start_50"), I("start_20"),
                                      I("start_10"), I("start_Coin_100"), I("start_Coin_50"),
                                      I("start_Coin_10"), I("start_Coin_5"), I("start_Coin_2"),
                                      I("start_Coin_1"), F("start_Coin_Other"), T("Remark", 250)}});

    // One store, branch or godown; "MAIN" is this store.
    t.push_back({"GND", C, {T("CODE"), T("NAME", 150), T("ADD1", 150), T("ADD2", 150),
                            T("PHONE", 150), T("MOBILE", 150), T("ADD3", 150), T("City"),
                            T("Pin")}});

    // Pin codes and their cities, read by the store master's pin look-up.
    t.push_back({"Pin", C, {T("pin"), T("City")}});

    // A user-defined query report.
    t.push_back({"REPORTS", C, {T("REPORTNAME", 150), T("REPORTQUERY", 0), T("RPTFILE")}});

    // Tables copied by the database synchronisation on a day.
    t.push_back({"SYNCTBL", C, {D("VDATE"), T("TBLNAME"), T("SYNDT", 150)}});

    return t;
}

}  // namespace schema
