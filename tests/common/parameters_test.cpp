/*
 * Checks that a settings record survives the trip to the database and back. One record is spread
 * over the PMeter and SMS tables, both keyed by INSTDIR. A filler gives the fields distinct values
 * and a comparer sets two records side by side, so a lost or swapped column shows up as a
 * difference. The tests save, load again and count rows to cover the defaults before a first save,
 * whole replacement per installation, the corrected label column, empty rate names and a save that
 * fails half way.
 */
#include "common/parameters.h"

#include <gtest/gtest.h>

#include <QSqlRecord>

#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

class ParameterRecord : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenScratchStore(inst, "Main", "h2_params", schema::Store::Main);
    }
    void TearDown() override { db.close(); }

    // The table name is put into the SQL text because a placeholder can stand only for a value;
    // the key stays bound. Counting is limited to A24001, so rows of a second installation do not
    // disturb the figure.
    int rows(const char* table) {
        return db
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE INSTDIR = ?").arg(table),
                    {"A24001"})
            .toInt();
    }

    // Declared ahead of db and so destroyed after it, since db is opened from this installation.
    TestInstallation inst;
    Db db;
};

// Every field of the record set to a value of its own.
Parameters everyFieldSet() {
    Parameters p;
    int n = 0;
    // Yields v1'x, v2'x and so on. The running number keeps the values apart, so two columns
    // written the wrong way round cannot pass, and the apostrophe breaks a statement that pastes
    // the text between quotes unescaped.
    auto next = [&n] { return QStringLiteral("v%1'x").arg(++n); };
    // The pointers let one loop fill fields that share no container. A text field added to the
    // record has to be entered here and in expectSame, or the round trip no longer proves anything
    // about it. BARC is absent because it must hold a number and is set further down.
    for (QString* s : {&p.BarCode,
                       &p.Negative,
                       &p.ChangeSaleRate,
                       &p.ChangePurRate,
                       &p.FocusQty,
                       &p.AllowModify,
                       &p.Roundf,
                       &p.ViewLog,
                       &p.SaleRate,
                       &p.StockRate,
                       &p.PrinterPort,
                       &p.SaleBillFormat,
                       &p.PurBillFormat,
                       &p.SaleReturnFormat,
                       &p.PurReturnFormat,
                       &p.BarCodeFormat,
                       &p.PerForma,
                       &p.NoofCopy,
                       &p.A1,
                       &p.A2,
                       &p.A3,
                       &p.A4,
                       &p.A5,
                       &p.A6,
                       &p.A7,
                       &p.A8,
                       &p.A9,
                       &p.A0,
                       &p.BillMessage,
                       &p.BarLebal,
                       &p.SDiscAcNo,
                       &p.SDiscAcName,
                       &p.SOtherAcNo,
                       &p.SOtherAcName,
                       &p.SROffAcNo,
                       &p.SROffAcName,
                       &p.SRetAcNo,
                       &p.SRetAcName,
                       &p.PDiscAcNo,
                       &p.PDiscAcName,
                       &p.POtherAcNo,
                       &p.POtherAcName,
                       &p.PROffAcNo,
                       &p.PROffAcName,
                       &p.PRetAcNo,
                       &p.PRetAcName,
                       &p.Extra,
                       &p.TaxAcNo,
                       &p.TaxAcName,
                       &p.RPTSale,
                       &p.RPTPur,
                       &p.RPTSalR,
                       &p.RPTPurR,
                       &p.RPTPerforma,
                       &p.RPTBarCode,
                       &p.BarcodeDigit,
                       &p.CLimit,
                       &p.SRate,
                       &p.AddCharge,
                       &p.SSIZE,
                       &p.CAP_SSIZE,
                       &p.CAP_COLOUR,
                       &p.CAP_BATCH,
                       &p.CAP_SMAN,
                       &p.BARGEN,
                       &p.STORED,
                       &p.API1,
                       &p.API2,
                       &p.API3,
                       &p.API4,
                       &p.WPrefix,
                       &p.Email_YourName,
                       &p.Email_Id,
                       &p.Email_AccountType,
                       &p.email_incomingServer,
                       &p.email_outgoingserver,
                       &p.Email_UserId,
                       &p.Email_Password,
                       &p.Email_Pop,
                       &p.Email_smtp,
                       &p.IncomingEmail,
                       &p.SentEmail,
                       &p.AutoBackup,
                       &p.sPrefix,
                       &p.ICodeLenth,
                       &p.WeightLenth,
                       &p.WS,
                       &p.Defaultcash,
                       &p.BRCDPAD,
                       &p.Rate1,
                       &p.Rate2,
                       &p.Rate3,
                       &p.Rate4,
                       &p.Rate5,
                       &p.sms.SMSAPI,
                       &p.sms.SMSID,
                       &p.sms.SMSPASSWORD,
                       &p.sms.DIMID,
                       &p.sms.SMSSALE,
                       &p.sms.SMSBALANCE,
                       &p.sms.SMSRECEIPT,
                       &p.sms.SMSRepair,
                       &p.sms.SMSSALESORD,
                       &p.sms.SMSSALESORDBRANCH,
                       &p.sms.TEMPSMSSALE,
                       &p.sms.TEMPSMSBALANCE,
                       &p.sms.TEMPSMSRECEIPT,
                       &p.sms.TEMPSMSRepair,
                       &p.sms.TEMPSMSSALESORD,
                       &p.sms.TEMPSMSSALESORDBRANCH})
        *s = next();
    int i = 0;
    // The ten integers get 1 to 10, so none is left at 0, the value that several of them have
    // without a row. The two COMPANYID fields get 8 and 10, which reveals one being stored in
    // place of the other.
    for (int* v : {&p.LeftMargin, &p.TopMargin, &p.SMS, &p.Qty_Length, &p.WPrefix_Size,
                   &p.Item_Length, &p.AutoPurchase, &p.COMPANYID, &p.DayEnd, &p.sms.COMPANYID})
        *v = ++i;
    // A save rewrites a BARC that is below one or has letters behind the number. A plain 3 passes
    // unchanged, so the record still holds what was set here when it is compared.
    p.BARC = "3";
    return p;
}

// Field-by-field comparison through the same lists the fixture fills.
void expectSame(const Parameters& a, const Parameters& b) {
    // Both records go through this one lambda, so their lists have the same order. When a
    // comparison fails, the position of the differing entry tells which field it is. BARC is
    // included here although the filler sets it apart from the other texts.
    auto texts = [](const Parameters& p) {
        return QStringList{p.BarCode,
                           p.Negative,
                           p.ChangeSaleRate,
                           p.ChangePurRate,
                           p.FocusQty,
                           p.AllowModify,
                           p.Roundf,
                           p.ViewLog,
                           p.SaleRate,
                           p.StockRate,
                           p.PrinterPort,
                           p.SaleBillFormat,
                           p.PurBillFormat,
                           p.SaleReturnFormat,
                           p.PurReturnFormat,
                           p.BarCodeFormat,
                           p.PerForma,
                           p.NoofCopy,
                           p.A1,
                           p.A2,
                           p.A3,
                           p.A4,
                           p.A5,
                           p.A6,
                           p.A7,
                           p.A8,
                           p.A9,
                           p.A0,
                           p.BillMessage,
                           p.BarLebal,
                           p.SDiscAcNo,
                           p.SDiscAcName,
                           p.SOtherAcNo,
                           p.SOtherAcName,
                           p.SROffAcNo,
                           p.SROffAcName,
                           p.SRetAcNo,
                           p.SRetAcName,
                           p.PDiscAcNo,
                           p.PDiscAcName,
                           p.POtherAcNo,
                           p.POtherAcName,
                           p.PROffAcNo,
                           p.PROffAcName,
                           p.PRetAcNo,
                           p.PRetAcName,
                           p.Extra,
                           p.TaxAcNo,
                           p.TaxAcName,
                           p.RPTSale,
                           p.RPTPur,
                           p.RPTSalR,
                           p.RPTPurR,
                           p.RPTPerforma,
                           p.RPTBarCode,
                           p.BarcodeDigit,
                           p.CLimit,
                           p.SRate,
                           p.AddCharge,
                           p.SSIZE,
                           p.CAP_SSIZE,
                           p.CAP_COLOUR,
                           p.CAP_BATCH,
                           p.CAP_SMAN,
                           p.BARC,
                           p.BARGEN,
                           p.STORED,
                           p.API1,
                           p.API2,
                           p.API3,
                           p.API4,
                           p.WPrefix,
                           p.Email_YourName,
                           p.Email_Id,
                           p.Email_AccountType,
                           p.email_incomingServer,
                           p.email_outgoingserver,
                           p.Email_UserId,
                           p.Email_Password,
                           p.Email_Pop,
                           p.Email_smtp,
                           p.IncomingEmail,
                           p.SentEmail,
                           p.AutoBackup,
                           p.sPrefix,
                           p.ICodeLenth,
                           p.WeightLenth,
                           p.WS,
                           p.Defaultcash,
                           p.BRCDPAD,
                           p.Rate1,
                           p.Rate2,
                           p.Rate3,
                           p.Rate4,
                           p.Rate5,
                           p.sms.SMSAPI,
                           p.sms.SMSID,
                           p.sms.SMSPASSWORD,
                           p.sms.DIMID,
                           p.sms.SMSSALE,
                           p.sms.SMSBALANCE,
                           p.sms.SMSRECEIPT,
                           p.sms.SMSRepair,
                           p.sms.SMSSALESORD,
                           p.sms.SMSSALESORDBRANCH,
                           p.sms.TEMPSMSSALE,
                           p.sms.TEMPSMSBALANCE,
                           p.sms.TEMPSMSRECEIPT,
                           p.sms.TEMPSMSRepair,
                           p.sms.TEMPSMSSALESORD,
                           p.sms.TEMPSMSSALESORDBRANCH};
    };
    // Integers are gathered separately because a QStringList holds only text. Both COMPANYID
    // fields are in the list, the record's own and the one of its sms part.
    auto ints = [](const Parameters& p) {
        return QList<int>{p.LeftMargin,   p.TopMargin,    p.SMS,          p.Qty_Length,
                          p.WPrefix_Size, p.Item_Length,  p.AutoPurchase, p.COMPANYID,
                          p.DayEnd,       p.sms.COMPANYID};
    };
    EXPECT_EQ(texts(a), texts(b));
    EXPECT_EQ(ints(a), ints(b));
}

}  // namespace

TEST_F(ParameterRecord, WithoutARowTheDefaultsAreReturnedAndAFirstSaveWritesThem) {
    // Nothing has been saved in this fresh store, so the key has no row. That is not an error: the
    // load returns a usable record and reports the absence through rowFound.
    Parameters p = LoadParameters(db, "A24001");
    EXPECT_FALSE(p.rowFound);
    // The fields do not share one starting value: BarCode begins as the text 0, SaleRate as an
    // empty text and CAP_SSIZE as a caption. A load that left blanks wherever it found no row
    // would fail here.
    const struct {
        QString value;
        const char* expected;
    } defaults[] = {
        {p.BarCode, "0"},       {p.Negative, "0"},
        {p.Roundf, "0"},        {p.AllowModify, "0"},
        {p.Extra, "0"},         {p.SaleRate, ""},
        {p.PrinterPort, ""},    {p.A0, ""},
        {p.CAP_SSIZE, "SSize"}, {p.CAP_COLOUR, "Colour"},
        {p.CAP_BATCH, "Batch"}, {p.CAP_SMAN, "SMAN"},
        {p.BARC, "1"},          {p.BARGEN, "ICODE+MRP"},
        {p.STORED, "0"},        {p.Email_smtp, "465"},
        {p.SentEmail, "0"},     {p.WS, "0"},
        {p.Rate1, "Zomato"},    {p.Rate2, "Swiggy"},
        {p.Rate3, "Foodpanda"}, {p.Rate4, "Flipkart"},
        {p.Rate5, "Amazon"},    {p.sms.SMSAPI, ""},
    };
    for (const auto& d : defaults) EXPECT_EQ(d.value, d.expected);
    EXPECT_EQ(p.LeftMargin, 0);
    EXPECT_EQ(p.TopMargin, 0);
    EXPECT_EQ(p.SMS, 0);
    EXPECT_EQ(p.AutoPurchase, 0);
    EXPECT_EQ(p.DayEnd, 0);

    // Saves the record just as the load handed it out, the way a first save from untouched
    // settings would go.
    SaveParameters(db, "A24001", p);
    const Parameters back = LoadParameters(db, "A24001");
    EXPECT_TRUE(back.rowFound);
    // A newly constructed record must equal the one that was loaded without a row, saved and
    // loaded again. This ties the defaults of the type to those of the load; changing them in one
    // place only makes the test fail.
    expectSame(Parameters(), back);
}

TEST_F(ParameterRecord, SaveThenLoadRoundTripsEveryColumnApostrophesIncluded) {
    // Cannot be const, because SaveParameters may correct the record it is given, as the BARC test
    // below relies on.
    Parameters p = everyFieldSet();
    SaveParameters(db, "A24001", p);
    expectSame(p, LoadParameters(db, "A24001"));
    // Every column of both tables is written: none is left Null.
    for (const char* table : {"PMeter", "SMS"}) {
        // Selecting all columns takes the list from the table itself and not from this test. A
        // column added to the schema but forgotten in the save comes back as Null and is reported
        // with its table and name.
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT * FROM %1 WHERE INSTDIR = ?").arg(table), {"A24001"});
        ASSERT_TRUE(q.next());
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            EXPECT_FALSE(r.isNull(i)) << table << "." << r.fieldName(i).toStdString();
    }
    // The filler put one apostrophe into each text. Finding exactly one again shows that it was
    // neither dropped nor stored doubled.
    EXPECT_EQ(LoadParameters(db, "A24001").BillMessage.count('\''), 1);

    // A second save replaces the rows whole; another installation keeps its own.
    Parameters other;
    other.BillMessage = "Other shop";
    // Saved between the two saves of A24001. If the second of those deleted rows without regard to
    // INSTDIR, this row would be gone and the checks on B24001 at the end would fail.
    SaveParameters(db, "B24001", other);
    p.BillMessage = "Thank you, visit again";
    SaveParameters(db, "A24001", p);
    // Two saves under one key must still leave a single row in each table; saving by insert alone
    // would make it two.
    EXPECT_EQ(rows("PMeter"), 1);
    EXPECT_EQ(rows("SMS"), 1);
    EXPECT_EQ(LoadParameters(db, "A24001").BillMessage, "Thank you, visit again");
    EXPECT_EQ(LoadParameters(db, "B24001").BillMessage, "Other shop");
    // A24001 has a filled SMSAPI by now, so an empty one here shows that the SMS rows of the two
    // installations were not mixed up.
    EXPECT_EQ(LoadParameters(db, "B24001").sms.SMSAPI, "");
}

TEST_F(ParameterRecord, ColumnInLabelBelowOneIsSavedAsOne) {
    // The text is read as a number from its start, past leading blanks and up to the first letter,
    // so a blank followed by 2x ends as 2. Text without a number ends as 1, just like 0 and -2.
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {{"0", "1"}, {"-2", "1"}, {"", "1"}, {"abc", "1"}, {"3", "3"}, {" 2x", "2"}};
    for (const auto& c : cases) {
        // A new record for each case, saved under the same key, so each save replaces the row of
        // the case before.
        Parameters p;
        p.BARC = c.typed;
        SaveParameters(db, "A24001", p);
        // The correction is made in the caller's record as well as in the row, so what the caller
        // goes on holding agrees with what a later load returns.
        EXPECT_EQ(p.BARC, c.saved) << c.typed;
        EXPECT_EQ(LoadParameters(db, "A24001").BARC, c.saved) << c.typed;
    }
}

TEST_F(ParameterRecord, EmptyRateNamesAreSavedEmptyButNamedByTheirDefault) {
    Parameters p;
    // Emptying the name differs from never having saved one: once the row exists, its empty text
    // is returned as it is and the default is not put back into the field.
    p.Rate3.clear();
    p.Rate1 = "Counter";
    SaveParameters(db, "A24001", p);
    const Parameters back = LoadParameters(db, "A24001");
    EXPECT_EQ(back.Rate3, "");
    // RateName supplies the default at the moment of asking, while the field itself stays empty.
    // Code that displays a rate has to go through RateName, since reading Rate3 directly gives
    // nothing here.
    EXPECT_EQ(back.RateName(3), "Foodpanda");
    EXPECT_EQ(back.RateName(1), "Counter");
    // The names are numbered from 1 to 5; a number beyond them gives an empty text and no failure.
    EXPECT_EQ(back.RateName(6), "");
}

TEST_F(ParameterRecord, AFailedSaveKeepsThePreviousRows) {
    Parameters p;
    p.BillMessage = "Before";
    p.sms.SMSAPI = "http://gateway/before";
    SaveParameters(db, "A24001", p);

    // An SMS table that cannot take the new row: the failure comes after
    // both deletes and the PMeter insert.
    db.execDdl("DROP TABLE SMS");
    // INSTDIR is kept, so the delete by key still succeeds. The other columns are missing, so the
    // insert that follows is the statement that fails.
    db.execDdl("CREATE TABLE SMS (INSTDIR TEXT, SMSAPI TEXT)");
    // Dropping the table took the saved row along. It is put back by hand, as otherwise there
    // would be no earlier SMS row whose survival could be checked.
    db.exec("INSERT INTO SMS (INSTDIR, SMSAPI) VALUES (?, ?)", {"A24001", "http://gateway/before"});
    p.BillMessage = "After";
    // The failure has to reach the caller as a DbError, so that a save that was undone is not
    // mistaken for a finished one.
    EXPECT_THROW(SaveParameters(db, "A24001", p), DbError);

    // Both deletes and the PMeter insert must be undone together. If each statement stood for
    // itself, PMeter would now hold the text After and SMS would have no row for this key.
    EXPECT_EQ(rows("PMeter"), 1);
    EXPECT_EQ(rows("SMS"), 1);
    // This load reads an SMS table with only two columns, so it also has to get by without the
    // others.
    const Parameters back = LoadParameters(db, "A24001");
    EXPECT_EQ(back.BillMessage, "Before");
    EXPECT_EQ(back.sms.SMSAPI, "http://gateway/before");
}
