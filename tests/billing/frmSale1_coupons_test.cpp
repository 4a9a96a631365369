// The coupon frame of the alternate billing screen, driven by keys and
// clicks: a wallet discount from a loopback TLS peer read into the voucher
// and the coupon grid, Cancel's status post, refused addresses, the mobile
// check and a single coupon's reply read by Redeem.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryFile>

#include "alt_screen_keys.h"
#include "billing/frmSale1.h"
#include "billing/sale_bill.h"
#include "billing_fixture.h"
#include "ui/entry_boxes_ui.h"
#include "common/parameters.h"
#include "coupon_peer.h"
#include "form_keys.h"
#include "layout_check.h"

using namespace form_keys;

namespace {

// Each test builds its own form on top of this fixture and points its coupon client at loopback
// peers. The two seeded items differ in barcode, 111 and 222, and in price, so a discount that
// lands on the wrong row shows up.
struct CouponFrame : BillingFixture {
    Db main;
    QTemporaryFile ca;
    // The base fixture comes first because the helpers used below work on what it prepares. The
    // store and device ids must be set before client() runs, since it copies them into the
    // client's settings, and the parameters are saved before a test constructs the form.
    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        atTill();
        gStoreId = QStringLiteral("ST-01");
        gDeviceId = QStringLiteral("D01");
        Parameters p;
        p.SaleRate = QStringLiteral("SRate");
        SaveParameters(main, gInstDir, p);
        tax("G18", 18);
        item("A1", "SOAP", "G18", 100);
        batch("A1", "B1", "111", 20, 120, 100, 80);
        item("B2", "OIL", "G18", 200);
        batch("B2", "B1", "222", 20, 220, 200, 150);
        // The peers speak TLS with a test certificate, so the client is given that certificate as
        // its CA file. It reads the file by name, hence the flush. As a member the file outlives
        // the forms and clients, which are local to the test bodies.
        ASSERT_TRUE(ca.open());
        ca.write(kCouponPeerCert);
        ca.flush();
    }
    // These are process-wide globals, so a value left behind would reach the next test in the same
    // run.
    void TearDown() override {
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
        gStoreId.clear();
        gDeviceId.clear();
    }
    // Builds a client for three addresses in the order wallet, single, status. The ten seconds
    // suit a peer that answers; a test with a peer that stays silent passes a shorter timeout so
    // that the request ends soon.
    std::unique_ptr<CouponClient> client(const QString& wallet, const QString& single,
                                         const QString& status, int timeout = 10) const {
        HttpOptions o;
        o.connectTimeoutSeconds = 3;
        o.timeoutSeconds = timeout;
        o.caFile = ca.fileName();
        return std::make_unique<CouponClient>(
            CouponSettings{wallet, single, status, gStoreId, gDeviceId}, o);
    }
    static QString at(quint16 port, const char* path) {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path));
    }
    static void settle() { form_keys::settle(); }
    static void line(frmSale1& f, const QString& code, const QString& qty) {
        KeyAltLine(f, code, qty);
    }
    // The payment panel, the voucher kinds and Quopn chosen by keys.
    static void openCouponFrame(frmSale1& f) {
        // Expects the bill lines to be keyed already. Call it once per form, as Space on Check7
        // toggles it; a test that wants the frame a second time goes through Option3 and Option2
        // instead.
        press(Qt::Key_F5);
        settle();
        into(f.Check7);
        press(Qt::Key_Space);
        into(f.Option2);
        press(Qt::Key_Space);
        settle();
    }
    // QTableWidget returns a null item for a cell that was never set, and this reads it as empty
    // text. A missing cell and a blank one therefore look alike here.
    static QString cell(QTableWidget* g, int r, int c) {
        return g->item(r, c) ? g->item(r, c)->text() : QString();
    }
};

}  // namespace

// Runs one wallet coupon through its whole life on a single form: request, reply, filled boxes and
// grid, then the cancel post and the emptied frame. The second half relies on the wallet and
// transaction ids left by the first.
TEST_F(CouponFrame, WalletDiscountFromThePeerThenCancel) {
    TlsPeer peer(httpReply(
        R"({"error":false,"transactionid":"TX00000001","totaldiscount":45.5,"redemptiondata":[{"ean":"111","discount":12.5},{"ean":"222","discount":33}]})"));
    frmSale1 f;
    SHOW_OR_SKIP(f);
    f.resize(1366, 768);
    settle();
    // The wallet address carries a query so that the request line can be checked for keeping
    // "?x=1" in a POST whose fields travel in the body.
    f.setCouponClient(client(at(peer.port(), "/api/redeem?x=1"), at(peer.port(), "/single"),
                             at(peer.port(), "/status")));
    // The quantities 1 and 3 come back in the posted list as 111:1 and 222:3, so they differ on
    // purpose from each other.
    line(f, "A1", "1");
    line(f, "B2", "3");
    openCouponFrame(f);
    ASSERT_TRUE(f.FTECHCorvel->isVisible());
    EXPECT_TRUE(f.OpQupan->isChecked());
    EXPECT_TRUE(f.Walletid->isVisible());
    EXPECT_FALSE(f.txtResponse1->isVisible());
    fill(f.Walletid, "W1");
    into(f.Command4);
    // Twice quickly: the second is dropped while the first is out.
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    // Decoded, the list reads 111:1|222:3|: with barcode and quantity pairs parted by bars and an
    // empty pair at the end. The hyphen of ST-01 is escaped too. Encoded, the body is 67
    // characters long, the Content-Length expected below; a change of store id or lines changes
    // both.
    const QString body = "wid=W1&storeid=ST%2D01&deviceid=D01&eanlist=111%3A1%7C222%3A3%7C%3A";
    // Shown as it is sent (the box keeps lines, not their CR); on a loaded
    // machine the reply may already follow it.
    const QString shown = f.txtResponse->toPlainText().remove(QChar('\r'));
    EXPECT_TRUE(shown.startsWith(
        QString("POST /api/redeem?x=1 HTTP/1.0\nHost: 127.0.0.1\nContent-Type: "
                "application/x-www-form-urlencoded\nContent-Length: 67\n\n") +
        body))
        << shown.toStdString();
    // The request runs while the event loop turns, so the test pumps events until the client is
    // idle, lets the form settle, and waits for the peer before reading what it recorded.
    form_keys::waitUntil([&] { return !f.couponClient().Busy(); });
    settle();
    peer.wait();
    // Two presses but one connection: this is the proof that the second Space was dropped and not
    // merely queued behind the first.
    EXPECT_EQ(peer.connections, 1);
    EXPECT_TRUE(peer.received.endsWith("\r\n\r\n" + body.toLatin1()));
    EXPECT_TRUE(peer.received.startsWith("POST /api/redeem?x=1 HTTP/1.0\r\nHost: 127.0.0.1\r\n"));
    EXPECT_EQ(f.txtTECHTRID->text(), "TX00000001");
    EXPECT_EQ(f.txtTECHDiscount->text(), "45.5");
    EXPECT_EQ(f.txtVoucher->text(), "45.5");
    EXPECT_TRUE(f.txtResponse->toPlainText().contains("HTTP/1.0 200 OK"));
    // The item names as the lines grid shows them, matched by barcode.
    EXPECT_EQ(cell(f.QuopnGrid, 0, 1), cell(f.MSGrid, 0, ColIName));
    // Without this the name comparisons could pass on nothing, since cell() gives an empty string
    // for a missing cell on either side.
    EXPECT_FALSE(cell(f.QuopnGrid, 0, 1).isEmpty());
    EXPECT_EQ(cell(f.QuopnGrid, 0, 2), "12.5");
    EXPECT_EQ(cell(f.QuopnGrid, 1, 1), cell(f.MSGrid, 1, ColIName));
    EXPECT_EQ(f.QuopnGrid->rowCount(), 2);
    EXPECT_EQ(cell(f.QuopnGrid, 1, 2), "33");
    // The form keeps the redemption array as raw JSON text, beginning at its bracket, besides
    // showing it in the grid.
    EXPECT_TRUE(f.RedemptionData.startsWith("[{\"ean\":\"111\""));
    // Fatal on purpose, because back() on an empty container is undefined.
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text, "Quopn Reedem successfully for amount Rs. 45.5");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Information);
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");

    // Cancel withdraws the transaction and clears the coupon.
    TlsPeer status(httpReply(R"({"status":"1"})"));
    // Only the client is replaced. The wallet and transaction ids live in the form's boxes, so the
    // cancel post can still name them. Each of the three addresses has its own path, which lets
    // the request line show which one was used.
    f.setCouponClient(client(at(status.port(), "/w"), at(status.port(), "/s"),
                             at(status.port(), "/api/status")));
    into(f.Command6);
    press(Qt::Key_Space);
    settle();
    status.wait();
    EXPECT_TRUE(status.received.startsWith("POST /api/status HTTP/1.0\r\n"));
    // The status post repeats the wallet request's fields, sends the item list empty, and appends
    // the transaction id and the new status.
    EXPECT_TRUE(status.received.endsWith(
        "wid=W1&storeid=ST%2D01&deviceid=D01&eanlist=&transactionid=TX00000001&status=cancel"));
    // The status exchange has its own box, apart from the discount exchange in txtResponse.
    EXPECT_TRUE(f.txtResponse1->toPlainText().endsWith(R"({"status":"1"})"));
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{f.txtTECHDiscount, f.Walletid, f.txtTECHTRID,
                                           f.txtVoucher, f.txtUserCodesingle, f.txtQuopnCodeSingle})
        EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
    // The cleared grid keeps one blank row and does not shrink to none.
    EXPECT_EQ(f.QuopnGrid->rowCount(), 1);
    EXPECT_EQ(cell(f.QuopnGrid, 0, 1), "");
    EXPECT_TRUE(f.RedemptionData.isEmpty());
    EXPECT_TRUE(f.Option3->isChecked());
    EXPECT_FALSE(f.FTECHCorvel->isVisible());
}

TEST_F(CouponFrame, RefusedAddressesMobileCheckSingleReplyAndALoadedBill) {
    frmSale1 f;
    SHOW_OR_SKIP(f);
    f.resize(1366, 768);
    settle();
    // No peer is needed, since each address fails a check before anything is sent. The wallet
    // address has a host but the wrong scheme; the single address has the right scheme and an
    // empty host, so the two messages can be told apart.
    f.setCouponClient(client("http://H/w", "https:///w", "https://H/s"));
    line(f, "A1", "1");
    openCouponFrame(f);
    ASSERT_TRUE(f.FTECHCorvel->isVisible());

    // Wallet to an http address: refused, nothing sent.
    fill(f.Walletid, "W1");
    into(f.Command4);
    press(Qt::Key_Space);
    settle();
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid protocol schema");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::None);
    // An empty exchange box and an idle client together show that the refusal came before the
    // send, so there is no reply to wait for.
    EXPECT_EQ(f.txtResponse->toPlainText(), "");
    EXPECT_FALSE(f.couponClient().Busy());

    // Single: its boxes only; an address without a host.
    into(f.OpSingle);
    press(Qt::Key_Space);
    settle();
    EXPECT_TRUE(f.OpSingle->isChecked());
    EXPECT_TRUE(f.txtUserCodesingle->isVisible());
    EXPECT_FALSE(f.Walletid->isVisible());
    EXPECT_FALSE(f.QuopnGrid->isVisible());
    EXPECT_FALSE(f.txtResponse->isVisible());

    // The mobile: neither empty nor 10 characters is refused, the focus kept.
    const size_t before = inst.prompts.shown.size();
    fill(f.txtUserCodesingle, "12345");
    into(f.txtQuopnCodeSingle);
    settle();
    // Exactly one more prompt: the check runs on leaving the box, and handing the focus back must
    // not set it off again.
    ASSERT_EQ(inst.prompts.shown.size(), before + 1);
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Mobile No.!!");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(focus(), f.txtUserCodesingle);
    fill(f.txtUserCodesingle, "98765432101");  // the 11th is not taken
    EXPECT_EQ(f.txtUserCodesingle->text(), "9876543210");
    into(f.txtQuopnCodeSingle);
    settle();
    EXPECT_EQ(inst.prompts.shown.size(), before + 1);
    // Typed into whatever has the focus. That is the code box only because the ten-character
    // mobile let the focus move on.
    type("QP-55");
    into(f.Command4);
    press(Qt::Key_Space);
    settle();
    // The same button as for the wallet, but with OpSingle chosen it uses the single address, so
    // the empty host is what it reports.
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Host");
    EXPECT_EQ(inst.prompts.shown.back().title, "ERROR");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);

    // A single coupon's reply read by Redeem.
    f.txtResponse->setPlainText(
        "HTTP/1.0 200 OK\r\n\r\n<r><offer_msg>Offer applied</offer_msg><offer_value>You have "
        "saved 25.</offer_value></r>");
    // Redeem works from the text in txtResponse and not from a new request, which is why the test
    // can plant a reply there. The message becomes the prompt, and "You have saved 25." yields 25
    // without its full stop.
    into(f.Command5);
    press(Qt::Key_Space);
    settle();
    EXPECT_EQ(inst.prompts.shown.back().text, "Offer applied");
    EXPECT_EQ(f.txtVoucher->text(), "25");
    EXPECT_EQ(f.txtTECHDiscount->text(), "25");
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");

    // Quopn chosen again: a loaded bill keeps its coupon, a new bill's is cleared.
    into(f.Command3);
    press(Qt::Key_Space);
    EXPECT_FALSE(f.FTECHCorvel->isVisible());
    f.txtTECHTRID->setText("TX00000009");
    // The mode decides what choosing the coupon again does, so it is set directly here without
    // loading a stored bill.
    f.model().header.entryMode = QStringLiteral("EDIT");
    // Option3 first, so that picking Option2 afterwards is a real change of choice. The same keys
    // follow under "NEW", leaving the mode as the one difference between the two outcomes.
    into(f.Option3);
    press(Qt::Key_Space);
    into(f.Option2);
    press(Qt::Key_Space);
    settle();
    EXPECT_TRUE(f.FTECHCorvel->isVisible());
    EXPECT_EQ(f.txtTECHTRID->text(), "TX00000009");
    EXPECT_EQ(f.txtVoucher->text(), "25");
    f.model().header.entryMode = QStringLiteral("NEW");
    into(f.Option3);
    press(Qt::Key_Space);
    into(f.Option2);
    press(Qt::Key_Space);
    settle();
    EXPECT_EQ(f.txtTECHTRID->text(), "");
    EXPECT_EQ(f.txtTECHDiscount->text(), "");
    EXPECT_EQ(f.txtVoucher->text(), "");
}

TEST_F(CouponFrame, AWalletRefusalOrAFailedConnectionFillsNothing) {
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    line(f, "A1", "1");
    openCouponFrame(f);
    ASSERT_TRUE(f.FTECHCorvel->isVisible());
    fill(f.Walletid, "W1");
    // Asks the form for its client on each poll, so it goes on working after setCouponClient has
    // put in another one.
    auto getDiscount = [&] {
        into(f.Command4);
        press(Qt::Key_Space);
        form_keys::waitUntil([&] { return !f.couponClient().Busy(); });
        settle();
    };

    // The service's refusal: its text, error icon, no discount.
    {
        TlsPeer peer(httpReply(R"({"error":true,"message":"Wallet blocked"})"));
        f.setCouponClient(client(at(peer.port(), "/w"), at(peer.port(), "/s"),
                                 at(peer.port(), "/t")));
        getDiscount();
        peer.wait();
        ASSERT_FALSE(inst.prompts.shown.empty());
        // The text is the tail of the raw reply and not the decoded message: "Error " followed by
        // all that comes after {"error":true," including the quotes and the closing brace.
        EXPECT_EQ(inst.prompts.shown.back().text, "Error message\":\"Wallet blocked\"}");
        EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
        EXPECT_EQ(f.txtTECHTRID->text(), "");
        EXPECT_EQ(f.txtVoucher->text(), "");
        EXPECT_EQ(cell(f.QuopnGrid, 0, 1), "");
    }

    // Nobody listening: the transport's description titled "ERROR", and the
    // frame takes the next request.
    quint16 closed = 0;
    {
        // Port 0 lets the system pick a free port. The server closes at the end of the block,
        // which leaves a port number with nobody behind it.
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        closed = s.serverPort();
    }
    f.setCouponClient(client(at(closed, "/w"), at(closed, "/s"), at(closed, "/t")));
    const size_t before = inst.prompts.shown.size();
    getDiscount();
    ASSERT_EQ(inst.prompts.shown.size(), before + 1);
    EXPECT_EQ(inst.prompts.shown.back().title, "ERROR");
    // A failed connection is a warning, unlike the service's own refusal above. Its wording comes
    // from the transport, so only its presence is checked.
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Warning);
    EXPECT_FALSE(inst.prompts.shown.back().text.isEmpty());
    EXPECT_FALSE(f.couponClient().Busy());
    EXPECT_EQ(f.txtVoucher->text(), "");
}

// The save waits while a discount request is out; a wallet bill keeps the
// coupon grid's rows as its coupon rows once the service confirms it.
TEST_F(CouponFrame, AWalletBillWaitsForTheServiceAndKeepsItsCouponRows) {
    // This test saves a bill, made out to the counter sale account, so the account is put in place
    // before the form is built.
    EnsureCounterSaleAccount(db);
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    line(f, "A1", "1");
    line(f, "B2", "3");
    openCouponFrame(f);
    ASSERT_TRUE(f.FTECHCorvel->isVisible());
    fill(f.Walletid, "W1");
    auto untilAnswered = [&] {
        form_keys::waitUntil([&] { return !f.couponClient().Busy(); });
        settle();
    };
    {
        // An empty reply keeps the request pending, and the two-second timeout ends it. The peer
        // is local to this block, so the request has to finish inside it.
        TlsPeer silent(QByteArray(), false);
        f.setCouponClient(client(at(silent.port(), "/w"), at(silent.port(), "/s"),
                                 at(silent.port(), "/t"), 2));
        into(f.Command4);
        press(Qt::Key_Space);
        // Fatal, because with no request out Ctrl+S would save the bill and the rest would test
        // something else.
        ASSERT_TRUE(f.couponClient().Busy());
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(inst.prompts.told.last().startsWith("The coupon service has not answered"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
        // Lets the request time out before the client is replaced and the silent peer goes away.
        untilAnswered();
    }

    TlsPeer discount(httpReply(
        R"({"error":false,"transactionid":"TX00000001","totaldiscount":45.5,"redemptiondata":[{"ean":"111","discount":12.5},{"ean":"222","discount":33}]})"));
    // The status post gets a peer of its own, so the redeem request and the confirmation are
    // recorded apart.
    TlsPeer status(httpReply(R"({"status":"1"})"));
    f.setCouponClient(client(at(discount.port(), "/w"), at(discount.port(), "/s"),
                             at(status.port(), "/status")));
    into(f.Command4);
    press(Qt::Key_Space);
    untilAnswered();
    ASSERT_EQ(f.txtVoucher->text(), "45.5");
    ASSERT_EQ(f.QuopnGrid->rowCount(), 2);
    // One at 100 and three at 200 make 700, plus 18 percent gives 826, and 826 less 45.5 is 780.5.
    EXPECT_EQ(f.txtCashAmt->text(), "780.5");  // 826 less the coupons
    // Read before the save, because saving readies the next bill and empties the grid.
    const QString first = cell(f.QuopnGrid, 0, 1), second = cell(f.QuopnGrid, 1, 1);
    press(Qt::Key_S, Qt::ControlModifier);
    settle();
    status.wait();
    // Saving confirms the transaction through the same address that Cancel uses, with success as
    // the status.
    EXPECT_TRUE(status.received.endsWith("transactionid=TX00000001&status=success"));
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1) << inst.prompts.told.join(" / ").toStdString();
    // Ordered by amount, so 12.5 precedes 33 whatever order the rows were stored in. ENCODE holds
    // the item name shown in the grid, not the barcode.
    const QList<QVariantList> rows =
        db.rows("SELECT BILLNO, ENCODE, DAMT FROM QPN ORDER BY DAMT");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), "S000000001");
    EXPECT_EQ(rows[0][1].toString(), first);
    EXPECT_DOUBLE_EQ(NullVal(rows[0][2]), 12.5);
    EXPECT_EQ(rows[1][1].toString(), second);
    EXPECT_DOUBLE_EQ(NullVal(rows[1][2]), 33);
    // The service's transaction id is stored as the voucher number, once for the bill and not once
    // per coupon row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS WHERE VOUCHERNO = 'TX00000001'"), 1);
    // The next bill starts without the coupon.
    EXPECT_EQ(f.QuopnGrid->item(0, 1), nullptr);
    EXPECT_EQ(f.txtTECHTRID->text(), "");
    EXPECT_TRUE(f.Option3->isChecked());
}
