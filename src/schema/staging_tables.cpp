// Print staging tables of the local staging files. Every value is stored as
// text; the report templates read them back as printed.
#include "schema/catalogue.h"

namespace schema {

namespace {
void add(Table& t, std::initializer_list<std::pair<const char*, int>> cols) {
    for (const auto& [name, width] : cols) {
        bool present = false;
        for (const Column& c : t.columns)
            if (c.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) present = true;
        if (!present) t.columns.push_back(T(name, width));
    }
}
}  // namespace

std::vector<Table> stagingTables() {
    // The one header row of the document being printed.
    Table sale{"LOCALSALE", Store::Staging, {}};
    add(sale, {{"COMPANY", 150}, {"ADD1", 150}, {"ADD2", 150}, {"CITY", 150}, {"PHONE1", 250},
               {"PHONE2", 250}, {"FAX", 150}, {"VATNO", 150}, {"CSTNO", 150}, {"TINNO", 150}, {"DLNO", 250},
               {"BILLNO", 50}, {"VDATE", 50}, {"DUEDATE", 50}, {"ACNAME", 100}, {"SAMT", 100},
               {"DISCRATE", 100}, {"DISCOUNT", 100}, {"TAXAMT", 100}, {"BAMT", 100}, {"RECAMT", 100},
               {"BALAMT", 100}, {"DRCR", 100}, {"OTHER", 100}, {"VATAMT", 100}, {"ROUNDOFF", 100},
               {"INVTIME", 100}, {"INVUSER", 100}, {"BILLMESAGE", 250}, {"INWORD", 100}, {"SADD1", 200},
               {"SADD2", 200}, {"SADD3", 200}, {"SPHONE", 200}, {"SCONTACT", 200}, {"TAXDETAIL", 250},
               {"SUBTOTAL", 100}, {"PAGENO", 100}, {"QSUBJECT", 250}, {"QPARA1", 250}, {"QPARA2", 250},
               {"QPARA3", 250}, {"QPARA4", 250}, {"QPARA5", 250}, {"QTERM1", 250}, {"QTERM2", 250},
               {"QTERM3", 250}, {"QTERM4", 250}, {"QTERM5", 250}, {"LRNO", 150}, {"LRDATE", 150},
               {"PONO", 150}, {"PODATE", 150}, {"CHNO", 150}, {"CHDATE", 150}, {"TAXDIS", 150},
               {"MCOMPANY", 150}, {"MBILLNO", 150}, {"TRANSPORT", 150}, {"TRADD1", 150}, {"TRADD2", 150},
               {"TRPHONE1", 150}, {"TRPHONE2", 150}, {"PVAT", 150}, {"PCST", 150}, {"NETAMT", 150},
               {"AREA", 150}, {"FRIGHT", 150}, {"CPAGE", 150}, {"DPNAME", 150}, {"DPNO", 150},
               {"DPADD1", 150}, {"DPADD2", 150}, {"DPADD3", 150}, {"DPAREA", 150}, {"DPPHONE", 150},
               {"EXTRA1", 250}, {"EXTRA2", 250}, {"EXTRA3", 250}, {"EXTRA4", 250}, {"EXTRA5", 250},
               {"IDISCOUNT", 250}, {"SPDISCOUNT", 250}, {"LOTDISC", 250}, {"OCTRATE", 250}, {"OCTAMT", 250},
               {"CURRATE", 250}, {"TAXCAP", 250}, {"YOURCHNO", 250}, {"YOURCHDATE", 250}, {"OURCHNO", 250},
               {"OURCHDATE", 250}, {"VENDERNO", 150}, {"CSTTIN", 150}, {"DUEDAYS", 30}});
    add(sale, {{"TEMPADD", 150}, {"TEMPCUSTOMER", 150}, {"CASHAMT", 150}, {"CARDAMT", 150}, {"CHQAMT", 50},
               {"CREDITAMT", 50}, {"Mobile", 50}, {"CUSTNAME", 100}, {"CUSTADD1", 150}, {"CUSTADD2", 150},
               {"CUSTADD3", 150}, {"CustArea", 100}, {"CUSTCITY", 100}, {"CUSTEMAIL", 100}, {"SCHARGE", 50},
               {"QTERM6", 50}, {"QTERM7", 50}, {"QTERM8", 50}, {"QTERM9", 50}, {"QTERM10", 50},
               {"IGSTAMT", 50}, {"CGSTAMT", 50}, {"SGSTAMT", 50}, {"GSTIN", 50}, {"CUSTGSTIN", 50},
               {"Advance", 50}, {"PBILLNO", 50}, {"PBILLDATE", 50}, {"BalancePoints", 50}});
    // The account of a ledger print.
    add(sale, {{"ACNO", 150}});

    // One row per line or label of the document being printed.
    Table sld{"LOCALSLD", Store::Staging, {}};
    add(sld, {{"BILLNO", 150}, {"VDATE", 150}, {"ACNO", 150}, {"ACNAME", 150}, {"ICODE", 250}, {"INAME", 250},
              {"BHNO", 150}, {"COLOUR", 150}, {"QNTY", 150}, {"FREE", 150}, {"RATE", 250}, {"TOTAL", 50},
              {"DISC", 50}, {"LOTDISC", 50}, {"TAX", 100}, {"TAXAMT", 100}, {"REC_TYPE", 100}, {"SRNO", 100},
              {"CHNO", 100}, {"PAGENO", 100}, {"PONO", 100}, {"ITEM1", 100}, {"UNIT", 100}, {"DPNAME", 150},
              {"DPNO", 100}, {"CHDATE", 100}, {"CPAGE", 100}, {"VAL125", 100}, {"VAL4", 100}, {"TAX125", 100},
              {"TAX4", 100}, {"TAXPAID", 100}, {"NETTOTAL", 200}, {"MRP", 200}, {"NETAMT", 100},
              {"EXTRA1", 250}, {"EXTRA2", 200}, {"EXTRA3", 200}, {"CATEGORY", 250}, {"COMPANY", 250},
              {"IREMARK1", 250}, {"IREMARK2", 250}, {"IREMARK3", 250}, {"IREMARK4", 250}, {"IREMARK5", 250},
              {"SEXTRA1", 250}, {"SEXTRA2", 250}, {"SEXTRA3", 250}, {"SEXTRA4", 250}, {"SEXTRA5", 250},
              {"SNAME", 150}, {"ITEMDISC", 150}, {"EXP", 150}, {"BATCH", 150}, {"OCTRATE", 150},
              {"OCTAMT", 150}, {"X", 150}, {"Y", 150}, {"SQRATE", 150}, {"CURRATE", 150}, {"TOTAL5", 150},
              {"TOTAL125", 150}, {"TOTAL0", 150}});
    add(sld, {{"SSIZE", 50}, {"MFG", 50}, {"STYLE", 50}, {"REMARK", 250}, {"SMAN", 50}, {"QTERM1", 50},
              {"QTERM2", 50}, {"QTERM3", 50}, {"QTERM4", 50}, {"QTERM5", 50}, {"QTERM6", 50}, {"QTERM7", 50},
              {"QTERM8", 50}, {"QTERM9", 50}, {"QTERM10", 50}, {"TDISCAMT", 50}, {"NTOTAL", 50}, {"IDISC", 50},
              {"IGSTRATE", 50}, {"IGSTAMT", 50}, {"SGSTRATE", 50}, {"SGSTAMT", 50}, {"CGSTRATE", 50},
              {"CGSTAMT", 50}, {"HSNCODE", 50}, {"IEXTRA1", 50}, {"IEXTRA2", 50}, {"IEXTRA3", 50},
              {"IEXTRA4", 50}, {"IEXTRA5", 50}, {"IEXTRA6", 50}});
    // Batch rates and barcode of proforma lines and labels.
    add(sld, {{"LOTNO", 50}, {"SRATE", 50}, {"PRATE", 50}, {"NRATE", 50}, {"PRATEINCODE", 50},
              {"NRATEINCODE", 50}});
    // The columns of a ledger print's rows.
    add(sld, {{"SSIZE1", 250}, {"SSIZE2", 250}, {"SSIZE3", 250}, {"SSIZE4", 250}, {"SSIZE5", 250},
              {"SSIZE6", 250}, {"SSIZE7", 250}});

    // One row per printed report row.
    Table rep{"TEMPREP", Store::Staging, {}};
    add(rep, {{"COMPANY", 150}, {"ADD1", 150}, {"ADD2", 150}, {"PHONE", 150}, {"DATEPERIOD", 250},
              {"ACCOUNT", 250}, {"COL1", 150}, {"COL2", 150}, {"COL3", 150}, {"COL4", 150}, {"COL5", 250},
              {"COL6", 50}, {"COL7", 50}, {"COL8", 50}, {"COL9", 100}, {"COL10", 100}, {"COL11", 100},
              {"COL12", 100}, {"COL13", 100}, {"COL14", 100}, {"Col15", 150}, {"Col16", 150}, {"Col17", 150},
              {"Col18", 150}, {"Col19", 150}});

    // The per-installation copy's extra table, in the header row's layout.
    Table serv = sale;
    serv.name = QStringLiteral("SERV");

    // One row per row of a user report's result, column k in Colk.
    Table userRep{"REPORTSLD", Store::Staging, {}};
    add(userRep, {{"BILLNO", 50}});
    for (int k = 1; k <= 60; ++k)
        userRep.columns.push_back(T(QStringLiteral("Col%1").arg(k).toLatin1().constData(), 250));
    return {sale, sld, rep, serv, userRep};
}

}  // namespace schema
