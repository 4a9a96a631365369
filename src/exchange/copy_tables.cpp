/*
 * Holds the two ordered lists of tables to copy, runs a list from a source to a destination
 * database, and keeps the pair of connections such a copy works on. Both public copy functions go
 * through runCopyList, which sets up one CopyRun and hands it to CopyTableStep for each spec until
 * the list ends or the report says cancelled. The connections are global and outlive a run;
 * binding for export or import decides which of them is the server and which the local database.
 * The lines in gSqlLocalTxt and the company in gCompanyConnStr must be set before the side that
 * needs them is opened.
 */
#include "exchange/copy_tables.h"

#include <QFileInfo>

#include "common/clock.h"
#include "db/app_context.h"
#include "exchange/exchange_connections.h"
#include "shell/connection_settings.h"

// Column lists by the catalogue's names, in the order the copy has always
// written them. PayRev's payment mode is the catalogue's Made (once), Dairy's
// date its datetime.
const std::array<CopySpec, 23> kTransactionCopySpecs{{
    CopySpec{"Sale", "SALE", CopyRows::DateWindow, "Vdate",
             "SR,Billno,Vdate,Acno,Acname,SMan,Add1,Pamt_type,Samt,DiscRate,Discount,TaxAmt,"
             "Bamt,RecAmt,BalAmt,DrCr,InvTime,InvUser,Totalrec,Points,CUSTNAME,CardNo,"
             "CardExpiry,ADD2,BANK,EXP,COUNTERNO,Mobile,RoundOff,IDISCAMT,CARDEXPIRE,AddAmt,"
             "email,CASHAMT,CARDAMT,CHQAMT,CREDTAMT,CASHACNO,CARDACNO,CHQACNO,CREDITACNO,"
             "VOUCHERTYPE,REMARK,TECHDISC,TECHID,WID,TECHREMARK,VDISC,QTYPE,PONO,POBY,PODATE,"
             "DDATE,LoyaltyID,POINTCR,POINTDR,VACNO,DRCRNO,GODOWN,DPNAME,DPNO,DELIVERYTIME,"
             "DELIVERYSTATUS,DRAMT,DRTYPE",
             kMasksCardNumbers, "SR,Billno"},
    CopySpec{"Salea", "SALEA", CopyRows::DateWindow, "Vdate",
             "Billno,Vdate,Acno,Acname,Samt,DiscRate,Discount,TaxAmt,Bamt,RecAmt,BalAmt,DrCr,"
             "InvTime,InvUser",
             kCopyPlain},
    CopySpec{"SalR", "SALR", CopyRows::DateWindow, "Vdate",
             "SR,Billno,Vdate,Acno,Acname,SMan,Add1,Pamt_type,Samt,DiscRate,Discount,TaxAmt,"
             "Bamt,RecAmt,BalAmt,DrCr,InvTime,InvUser,Totalrec,Points,CUSTNAME,CardNo,"
             "CardExpiry,ADD2,BANK,EXP,COUNTERNO,Mobile,IDISCAMT,ROUNDOFF",
             kMasksCardNumbers, "SR,Billno"},
    CopySpec{"SBATCH", "SBATCH", CopyRows::OnceADay, "",
             "ID,SR,Bhno,ICode,IName,STax,Mrp,SRate,PRate,NRate,OpQty,CurQty,LotNo,Colour,"
             "SSize,PCode,AvgRate,OpRate,BillNo,SFROM,SUPTO,SQTY,ONQTY,ONQTY1,DISC,SCHM,EXP,"
             "MFG,STYLE,COMPANY,FIT,PURDATE,REMARK,GODOWN",
             kKeyIsListedId},
    CopySpec{"Sld", "SLD", CopyRows::DateWindow, "Vdate",
             "SR,Billno,Vdate,Acno,Acname,SMan,ICode,Iname,Bhno,Colour,SSize,Qnty,Free,Rate,"
             "Total,Disc,LotDisc,Tax,Rec_Type,Srno,Extra1,Extra2,SldType,STKIN,STKOUT,"
             "COUNTERNO,NetSRate,NetSAmt,NetPRate,NetPAmt,IRATE,TaxValue,TaxAmt,ITotal,LotNo,"
             "ACTYPE,MRP,IDISC,REMARK,EXP,MFG,POID,PONO,ORDREFNO,ORDBY,SBILLNO,STYLE,COMPANY,"
             "FIT,UNIT,GODOWN,GODOWNID",
             kLeavesWorkCopies},
    CopySpec{"SMan", "SMAN", CopyRows::OnceADay, "",
             "SCode,SName,Add1,Add2,Phone,Mobile,Target,BarCode", kCopyPlain},
    CopySpec{"SORD", "SORD", CopyRows::DateWindow, "Vdate",
             "Sr,BillNo,VDate,AcNo,AcName,SMan,Add1,Pamt_Type,SAmt,DiscRate,Discount,TaxAmt,"
             "BAmt,RecAmt,BalAmt,DrCr,InvTime,InvUser,TotalRec,Points,CustName,CardNo,"
             "CardExpire,Bank,Exp,CounterNo,Mobile,RoundOff,IDiscAmt,VOUCHERTYPE,ADD2,"
             "CardExpiry,AddAmt,CASHAMT,CARDAMT,CHQAMT,CREDTAMT,CASHACNO,CARDACNO,CHQACNO,"
             "CREDITACNO,REMARK,TECHDISC,TECHID,WID,TECHREMARK,VDISC,QTYPE,EMAIL,PONO,POBY,"
             "PODATE,DDATE,LoyaltyID,POINTCR,POINTDR,VACNO,DRCRNO,GODOWN,DPNAME,DPNO,"
             "DELIVERYTIME,DELIVERYSTATUS,DRAMT,DRTYPE",
             kMasksCardNumbers, "SR,Billno"},
    CopySpec{"Ord", "ORD", CopyRows::DateWindow, "Vdate",
             "Ordno,Vdate,DDATE,Acno,Acname,Curqty,OrdQty,MinQty,MaxQty,ICode,IName,Rate,"
             "Total,BHNo,Colour,SSize,Tax,SRNo,ORDSTATUS,ORDSTATE",
             kCopyPlain},
    CopySpec{"Paym", "PAYM", CopyRows::DateWindow, "Vdate",
             "Billno,VDate,BOOK,BOOKNAME,ACNO,ACNAME,Rdate,CHNO,CHDATE,RECAMT,ADJAMT,BAMT,"
             "BANK,SRNo,TrecAmt,PBillno,MBCODE,MBNAME,RECTYPE,TDS,RTYPE,TDSStatus,Refno,"
             "sUSER",
             kLeavesWorkCopies},
    CopySpec{"PayRev", "PAYREV", CopyRows::DateWindow, "Vdate",
             "Billno,BillDate,Vdate,ACno,ACName,BillAmount,BalAmount,RecAmt,CHNo,ChDate,"
             "BankNo,Made,RecType",
             kCopyPlain},
    CopySpec{"PerForma", "PERFORMA", CopyRows::DateWindow, "Vdate",
             "SR,Billno,Vdate,Acno,Acname,Add1,Samt,DiscRate,Discount,TaxAmt,Bamt,RecAmt,"
             "BalAmt,DrCr,InvTime,InvUser,REMARK,SMAN",
             kCopyPlain, "SR,Billno"},
    CopySpec{"Pict", "", CopyRows::WholeTable, "", "", kCountOnly},
    CopySpec{"PORD", "PORD", CopyRows::DateWindow, "Vdate",
             "Sr,Billno,VDate,AcNo,AcName,SAmt,DiscRate,DiscAmt,TaxAmt,Other,BAmt,Pamt_Type,"
             "InvUser,InvTime,PBillNo,PDate,IDiscAmt,RECAMT,BALAMT,SBILLNO,DRCRNO,DRCR,"
             "Fright,Packingcharge,PONO",
             kCopyPlain, "SR,Billno"},
    CopySpec{"LBill", "LBILL", CopyRows::DateWindow, "Vdate",
             "Billno,Vdate,Acno,Acname,Add1,Pamt_type,Samt,DiscRate,Discount,TaxAmt,Bamt,"
             "RecAmt,BalAmt,DrCr,InvTime,InvUser,EntryType,TAXAMOUNT,BILLAMT,LRECAMT,PBILLNO,"
             "Remark,DPNAME,SMAN,PONO,SYN",
             kCopyPlain},
    CopySpec{"Batch", "BATCH", CopyRows::OnceADay, "",
             "SR,Bhno,ICode,IName,STax,Mrp,SRate,PRate,NRate,OpQty,CurQty,LotNo,Colour,SSize,"
             "PCode,AVGRate,OPRATE,BILLNO,EXP,MFG,SFROM,SUPTO,SQTY,ONQTY,ONQTY1,DISC,SCHM,"
             "STYLE,COMPANY,FIT,PURDATE,REMARK,GODOWN",
             kCopyPlain},
    CopySpec{"PSLIP", "PSLIP", CopyRows::DateWindow, "Vdate",
             "BILLNO,SR,PONO,VDATE,QNTY,FREE,RATE,TOTAL,MOBILE,EMAIL,CUSTNAME,ADD1,ADD2,ADD3,"
             "ORDNO,ORDBY,X,Z,WT,TQTY,TITEM,IID,SLIPNO,SLIPDATE,ACNO,ACNAME,ICODE,INAME,BHNO,"
             "Y,AIRWAY,REFNO,COD",
             kCopyPlain},
    CopySpec{"Pur", "PUR", CopyRows::DateWindow, "Vdate",
             "SR,Billno,Vdate,Acno,Acname,Samt,DiscRate,DiscAmt,TaxAmt,Other,Bamt,RecAmt,"
             "BalAmt,Pamt_Type,InvUser,InvTime,PBillno,PDate,IDISCAMT,SBILLNO,DRCRNO,DRCR,"
             "Fright,Packingcharge,PONO,PODATE,Exciserate,ExciseAmt",
             kCopyPlain, "SR,Billno"},
    CopySpec{"Pura", "PURA", CopyRows::DateWindow, "Vdate",
             "SR,Billno,Vdate,Acno,Acname,Samt,DiscRate,DiscAmt,TaxAmt,Other,Bamt,RecAmt,"
             "BalAmt,Pamt_Type,InvUser,InvTime,PBillno,PDate",
             kCopyPlain},
    CopySpec{"Purr", "PURR", CopyRows::DateWindow, "Vdate",
             "SR,Billno,Vdate,Acno,Acname,Samt,DiscAmt,TaxAmt,Bamt,Pamt_type,InvUser,InvTime,"
             "Refno,RefDate,Other,RecAmt,BalAmt,DiscRate",
             kCopyPlain, "SR,Billno"},
    CopySpec{"Recv", "RECV", CopyRows::DateWindow, "Vdate",
             "Billno,VDate,BOOK,BOOKNAME,ACNO,ACNAME,RDate,CHNO,CHDATE,RECAMT,ADJAMT,BAMT,"
             "BANK,SrNo,TRECAMT,CMCode,MBCODE,MBNAME,RECTYPE,TDS,RTYPE,TDSStatus,RefNo,sUSER,"
             "CurrencyAmount,CurrencyRate,REMARK,SYN,FREZ",
             kLeavesWorkCopies},
    CopySpec{"ROrder", "RORDER", CopyRows::DateWindow, "OrderDate",
             "OrderNo,OrderDate,Acno,AcName,Address,Amount,Type,AdvAmt", kCopyPlain},
    CopySpec{"RSld", "RSLD", CopyRows::DateWindow, "Vdate",
             "SrNo,RDate,Billno,VDate,RECAMT,ADJAMT,BAMT,BalAmt,ACNO,ACNAME,CHNO,CHDATE,BANK,"
             "Type,SR,SMAN,ICODE,INAME,BHNO,COLOUR,SSIZE,QNTY,FREE,RATE,TOTAL,DISC,LOTDISC,"
             "TAX,REC_TYPE,EXTRA1,EXTRA2,SLDTYPE,STKIN,STKOUT,COUNTERNO,NETSRATE,NETSAMT,"
             "NETPRATE,NETPAMT,IRATE,TAXVALUE,TAXAMT,ITOTAL,LOTNO,ACTYPE,MRP,IDISC,POID,PONO,"
             "ORDREFNO,ORDBY,SBILLNO,STYLE,COMPANY,FIT,UNIT,GODOWN,GODOWNID,Exp,Mfg",
             kLeavesWorkCopies},
    CopySpec{"LedTbl", "LEDTBL", CopyRows::DateWindow, "Vdate",
             "VNO,Vdate,Acno,Name,Vmode,BCode,Sts,CrAmt,DrAmt,Qnty,Narr1,Refno,RefDate,Vtype,"
             "SAcName,Sacno,Srno,Billno,Reco,VARIFYED,VID,CHRETNO,SYN,FREZ",
             kCopyPlain},
}};

// The tables run in the order written here, and the last entry is the one that gets lastStep. None
// of these specs is of the DateWindow kind, so their date column is empty. Keep the array size in
// step with the entries: too many do not compile, and too few may leave blank specs at the end
// that the loop would still run. A column list split over lines needs the comma at the end of each
// piece, because adjacent literals are joined: without it, OnDiscount and OnInclusive would become
// one name, OnDiscountOnInclusive.
const std::array<CopySpec, 24> kMasterCopySpecs{{
    CopySpec{"SSize", "SSIZE", CopyRows::OnceADay, "", "SSize,SRNO,CCODE", kCopyPlain},
    CopySpec{"Tax", "TAX", CopyRows::OnceADay, "",
             "TaxCode,taxname,taxtype,taxRate,Stax,Cst,Acno,Acname,OnMRP,OnDiscount,"
             "OnInclusive",
             kCopyPlain, "", "TaxCode"},
    CopySpec{"UNIT", "UNIT", CopyRows::OnceADay, "", "UCode,UName", kCopyPlain},
    CopySpec{"Scheme", "SCHEME", CopyRows::OnceADay, "",
             "ICode,IName,Bhno,SFrom,SUpto,SQty,OnQty,OnQty1,Disc", kCopyPlain},
    CopySpec{"VOUCHERS", "VOUCHERS", CopyRows::OnceADay, "",
             "VOUCHERNAME,VOUCHERTYPE,VDATE,VOUCHERNO,BILLNO,VOUCHERAMT,TRID", kCopyPlain},
    CopySpec{"Atend", "ATEND", CopyRows::OnceADay, "",
             "Vdate,SCode,SName,InTime,OutTime,IType,OType,Hours,SDate,ITTYPE", kCopyPlain},
    CopySpec{"Bank", "BANK", CopyRows::OnceADay, "", "BCode,BName", kCopyPlain},
    CopySpec{"Color", "COLOUR", CopyRows::OnceADay, "", "ColourName,ColourCode", kCopyPlain},
    CopySpec{"Company", "COMPANY", CopyRows::OnceADay, "",
             "CompName,CompCode,Add1,Add2,Phone,Email,Fax,State,Margen,AcNo,AcName,SName",
             kCopyPlain},
    CopySpec{"Conversion", "CONVERSION", CopyRows::OnceADay, "",
             "MasterName,MasterCode,SubName,SubCode,UnitQty", kCopyPlain},
    CopySpec{"CUSTOMER", "CUSTOMER", CopyRows::WholeTable, "",
             "MOBILE,EMAIL,CNAME,ADD1,NAME,ADD2,FMPER1,FMPER2,FPER1,FPER2,ADD3,PHONE,PIN,"
             "AREA,CITY,CTYPE,DISC,OPPOINT",
             kCopyPlain},
    CopySpec{"CustPoint", "CUSTPOINT", CopyRows::WholeTable, "",
             "ACNo,ACName,DRPoint,CRPoint,Vdate,SRNo,BAMT,DType", kCopyPlain},
    CopySpec{"Dairy", "DAIRY", CopyRows::WholeTable, "",
             "datetime,Time,Remark,MarkTime,Srno,VDATE,VTIME", kCopyPlain},
    CopySpec{"DELIVERYSCH", "DELIVERYSCH", CopyRows::WholeTable, "", "SCHNAME,SCHINDEX",
             kCopyPlain},
    CopySpec{"GND", "GND", CopyRows::WholeTable, "",
             "CODE,NAME,ADD1,ADD2,PHONE,MOBILE,ADD3,City,Pin", kCopyPlain},
    CopySpec{"Head", "HEAD", CopyRows::WholeTable, "",
             "Acno,Acname,Add1,Add2,Phno,MNo,Email,Fax,Status,Dr,Cr,Oct,Disc,Lt,Remark,"
             "CurBal,GName,DOB,DOA,ACType,VATNo,CSTNo,PANNo,AREA,STATE,CITY,PIN,ADD3,CNAME",
             kCopyPlain},
    CopySpec{"IGroup", "IGROUP", CopyRows::WholeTable, "", "GCode,GName,BARGEN", kCopyPlain},
    CopySpec{"Loyalty", "LOYALTY", CopyRows::WholeTable, "",
             "LOYALTYNAME,LOYALTYOFFER,LOYALTYONSALE,EARNPOINT,ISDEFAULT,ISACTIVE", kCopyPlain},
    CopySpec{"MRech", "MRECH", CopyRows::WholeTable, "",
             "SrNo,Vdate,Company,Account,Amount,MobileNo,Remark,RecAmount,PamtType", kLogEveryRun},
    CopySpec{"MSale", "MSALE", CopyRows::WholeTable, "",
             "Billno,Vdate,AcNo,ACName,M_Model,IMEINo,BattNo,Charg,Bamt,RecAmt,TaxAmt,IName,"
             "ICode,Qnty,Rate,Total,Disc_Rate,Discount,Bhno,Add1,Mobile",
             kCopyPlain},
    CopySpec{"PRICELOGIC", "PRICELOGIC", CopyRows::WholeTable, "",
             "VDATE,INAME,ICODE,COL1,COL2,COL3,COL4,COL5,COL6,COL7,COL8,COL9,COL10,COL11,"
             "COL12,COL13,COL14,COL15,COL16,COL17,COL18,COL19,COL20,COL21",
             kCopyPlain},
    CopySpec{"Product", "PRODUCT", CopyRows::WholeTable, "",
             "ICode,IName,IGroup,Company,Packing,Stax,PTax,MinQty,MaxQty,SRate,Prate,BoxSize,"
             "Lotno,OpQty,CurQty,IType,ITEMDISC,IMAGEPATH,IMAGES,Weighingscale",
             kCopyPlain},
    CopySpec{"PRODUCT_BR", "PRODUCT_BR", CopyRows::WholeTable, "", "ICODE,LOTNO", kCopyPlain},
    CopySpec{"QPN", "QPN", CopyRows::WholeTable, "", "ENCODE,BILLNO,DAMT", kCopyPlain},
}};

namespace {

// Names are stored in lower case because databases and specs differ in letter case, so a lookup in
// the set must lower its name as well.
QSet<QString> copyTablesOf(const Db& db) {
    QSet<QString> out;
    for (const QString& t : db.tables()) out.insert(t.toLower());
    return out;
}

// A template on the list's length, so the lists of 23 and 24 specs share one loop. Nothing is
// caught here: an exception from a step leaves the remaining tables uncopied and goes to the
// caller, who still holds the report as far as it was filled.
template <size_t N>
void runCopyList(const std::array<CopySpec, N>& specs, const Db& source, const Db& destination,
                 CopyProgress& progress, const QDate& from, const QDate& upto, CopyReport& report,
                 CopyObserver* observer) {
    // The run is tied to the caller's report. The loop below depends on that: the step receives
    // only the run, yet a cancellation is read from report.
    CopyRun run(progress, report);
    run.observer = observer;
    // Taken once, so every table of the run sees the same date even if the copy passes midnight.
    run.today = Today();
    // Both bars are reset before the tables are listed, so nothing of an earlier run stays on them
    // meanwhile. The table bar's maximum is one constant for both lists, not the length of the
    // list being run.
    progress.tableBar(0, kCopyTableBarMax);
    progress.rowBar(0, 0);
    // Each database is asked for its tables once per run rather than once per spec. The sets show
    // what existed before the first step.
    run.sourceTables = copyTablesOf(source);
    run.destinationTables = copyTablesOf(destination);
    for (size_t i = 0; i < N; ++i) {
        // True only for the final spec: i = 22 in the list of 23, i = 23 in the list of 24. A run
        // cancelled earlier never reaches a step with it set.
        run.lastStep = i + 1 == N;
        CopyTableStep(source, destination, specs[i], from, upto, run);
        // Looked at after each step, so a report that is already cancelled on entry still gets its
        // first step called. Leaving here undoes nothing: what earlier steps wrote is not touched
        // by this loop.
        if (report.cancelled) return;
    }
}

}  // namespace

// The dates go to the steps unchecked, so a valid window in the right order is up to the caller.
// Source and destination are used as given; neither is taken from the global pair.
void SyncTransactions(const Db& source, const Db& destination, CopyProgress& progress,
                      const QDate& from, const QDate& upto, CopyReport& report,
                      CopyObserver* observer) {
    runCopyList(kTransactionCopySpecs, source, destination, progress, from, upto, report, observer);
}

// Takes the same arguments as SyncTransactions. The window reaches every step here too, although
// no master spec selects its rows by date.
void SyncMasters(const Db& source, const Db& destination, CopyProgress& progress, const QDate& from,
                 const QDate& upto, CopyReport& report, CopyObserver* observer) {
    runCopyList(kMasterCopySpecs, source, destination, progress, from, upto, report, observer);
}

// --- The copy connections ----------------------------------------------------

SyncConnection gSyncSourceConn;
// Source and target name the direction of the data, not a fixed place: for an export the source is
// the server, for an import it is the local database. Changing direction therefore makes both
// connections change sides.
SyncConnection gSyncTargetConn;

// Opens a connection and returns it without touching the global pair; BindSyncConnection stores
// it. Any side other than Local takes the server path, so callers pass Server or Local and not
// None.
Db OpenCopyDatabase(CopySide side, const QString& connectionName) {
    // Works from the lines already in memory, so a changed Sqllocal.txt has no effect until it is
    // read again. This side needs no open company.
    if (side == CopySide::Local)
        return OpenExchangeDatabase(gSqlLocalTxt, QStringLiteral("Sqllocal.txt"), connectionName);
    // Checked before connecting, so that a missing company is reported as such and not as a failed
    // login or an unknown database.
    if (gCompanyConnStr.isEmpty()) throw DbError(QStringLiteral("No company is open"));
    // The server side is the current company's database on the server of Sql.txt.
    return OpenDatabase(SettingsFromLines(gAppFolder, gSqlTxt), gCompanyConnStr, connectionName);
}

// On return the connection is open on the wanted side. If opening throws, the previous database is
// already let go and side is None, so the next call tries again instead of trusting an old state.
void BindSyncConnection(SyncConnection& conn, const QString& connectionName, CopySide side) {
    // Compares the side only, not the database behind it. After another company is opened, a
    // connection marked Server would be kept as it is, which is why BindCopyPair drops outdated
    // ones before it calls the binding.
    if (conn.open() && conn.side == side) return;
    // The old connection is released before its name is used for the new one.
    if (conn.db.valid()) conn.db.close();
    // Cleared before the open, which may throw. Otherwise a failed change from Local to Server
    // would leave the connection still marked Local.
    conn.side = CopySide::None;
    conn.db = OpenCopyDatabase(side, connectionName);
    // Set only once the open has succeeded, so a side other than None means that the database was
    // opened for it.
    conn.side = side;
}

// After an import binding both connections are on the opposite side, so both are closed and opened
// again; after an earlier export they are kept. If the server fails, the local side is not
// attempted.
void BindExportConnections() {
    BindSyncConnection(gSyncSourceConn, kSyncSourceConnName, CopySide::Server);
    BindSyncConnection(gSyncTargetConn, kSyncTargetConnName, CopySide::Local);
}

// The order of the two connections is swapped against the export so that the server side again
// comes first. With no company open, a server side that has to be opened throws before the local
// database is touched.
void BindImportConnections() {
    BindSyncConnection(gSyncTargetConn, kSyncTargetConnName, CopySide::Server);
    BindSyncConnection(gSyncSourceConn, kSyncSourceConnName, CopySide::Local);
}

// Sets the pair up in the import direction. It calls the binding directly, so no settings are
// noted for these connections, and the first BindCopyPair normally closes them and opens them
// again.
void OpenSyncConnections() {
    const QString path = gAppFolder + QStringLiteral("/Sqllocal.txt");
    // Without the file there is no local database to copy with: this returns without an error and
    // leaves the connections as they were, so callers learn the outcome from SyncConnectionsBound.
    if (!QFileInfo::exists(path)) return;
    // Has to come before the binding, which opens the local side from the lines read here.
    ReadSqlLocalTxt(path);
    BindImportConnections();
}

// Both must be open, since a failed binding can leave just one. It says nothing about the
// direction: the pair may be bound for export or for import.
bool SyncConnectionsBound() { return gSyncSourceConn.open() && gSyncTargetConn.open(); }
