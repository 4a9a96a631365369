/*
 * Follows a text message from its stored template to the HTTP request and back to the result. The
 * fixture saves the template in the parameter record, and SubmitSMSToGateway, which is handed
 * neither a connection nor a key, finds it through gMainConn and gInstDir. Both must therefore be
 * set before a template is saved or a message submitted. A peer on the loopback address plays the
 * gateway and answers with a chosen status.
 */
#include "common/sms_gateway.h"

#include <gtest/gtest.h>

#include "common/parameters.h"
#include "loopback_peers.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

struct GatewayFixture : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        gMainConn = OpenScratchStore(inst, "Main", kMainConnName, schema::Store::Main);
        gInstDir = "R01";
    }
    void TearDown() override { gInstDir.clear(); }
    // Saves a whole new record, so the other parameters are back at their defaults after each
    // call.
    void setTemplate(const QString& api) {
        Parameters p;
        p.sms.SMSAPI = api;
        SaveParameters(gMainConn, gInstDir, p);
    }
    // Short limits make a peer that does not answer fail the test within seconds.
    static HttpOptions quick() {
        HttpOptions o;
        o.connectTimeoutSeconds = 3;
        o.timeoutSeconds = 6;
        return o;
    }
};

}  // namespace

TEST(SmsTemplate, NumberAndTagsAreFilledAsSent) {
    struct Case {
        const char* typed;
        const char* sent;
    };
    // The last ten characters are put after 91, and blanks count among them: the second number
    // keeps 8765 43210. A shorter number is used whole, so an empty one gives just 91.
    const Case numbers[] = {
        {"09876543210", "919876543210"},
        {"+91 98765 43210", "918765 43210"},
        {"12345", "9112345"},
        {"", "91"},
    };
    for (const Case& c : numbers) EXPECT_EQ(SmsMobileNumber(c.typed), c.sent) << c.typed;

    // Tags are matched by case, so the one in small letters stays as typed, and an empty template
    // id leaves nothing behind its equals sign.
    EXPECT_EQ(FillSmsTemplate("m=<Mobile>&n=<mobile>&t=<TemplateId>&x=<Message>", "918765 43210",
                              "a/b", ""),
              "m=918765%2043210&n=<mobile>&t=&x=a%2Fb");
    // An encoded value cannot bring a tag of its own.
    EXPECT_EQ(FillSmsTemplate("<Message>|<TemplateId>", "91", "<TemplateId>", "7"),
              "%3CTemplateId%3E|7");
}

TEST_F(GatewayFixture, GatewayGetsTheEncodedPathAndTheReplyComesBack) {
    peers::HttpPeer peer(200, "MSGID 42");
    setTemplate(
        QStringLiteral(
            "http://127.0.0.1:%1/send?to=<Mobile>&cc=<Mobile>&msg=<Message>&tid=<TemplateId>")
            .arg(peer.port()));
    // Has to be a variable, because the call writes the number back with its 91 in front.
    QString mobile = "09876543210";
    const SmsResult r =
        SubmitSMSToGateway(mobile, QStringLiteral("Bill No 12 Amt 150.00 \u20B9"), "1107", quick());
    // The request is compared only after this wait, when the peer is done with it.
    peer.wait();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.reply, "MSGID 42");
    EXPECT_EQ(mobile, "919876543210");
    // Both mobile tags are filled, and the rupee sign arrives as %3F because the code page has no
    // such character.
    EXPECT_EQ(
        peer.target,
        "/send?to=919876543210&cc=919876543210&msg=Bill%20No%2012%20Amt%20150%2E00%20%3F&tid=1107");
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

TEST_F(GatewayFixture, FailuresAreNeverReportedAsSent) {
    {
        SCOPED_TRACE("server down");
        setTemplate(
            QStringLiteral("http://127.0.0.1:%1/send?to=<Mobile>").arg(peers::ClosedPort()));
        QString mobile = "9876543210";
        const SmsResult r = SubmitSMSToGateway(mobile, "hi", "", quick());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.reply.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
        // The number is completed even though the message did not get through.
        EXPECT_EQ(mobile, "919876543210");
    }
    {
        SCOPED_TRACE("gateway error status");
        peers::HttpPeer peer(500, "boom");
        setTemplate(QStringLiteral("http://127.0.0.1:%1/send?to=<Mobile>").arg(peer.port()));
        QString mobile = "9876543210";
        const SmsResult r = SubmitSMSToGateway(mobile, "hi", "", quick());
        peer.wait();
        // The peer did answer, but a status of 500 makes it a failure, and the error text names
        // that status.
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("500")) << r.error.toStdString();
    }
    {
        SCOPED_TRACE("no template; not a web address");
        for (const QString& api : {QString(), QStringLiteral("file:///etc/passwd?<Mobile>")}) {
            setTemplate(api);
            QString mobile = "9876543210";
            EXPECT_FALSE(SubmitSMSToGateway(mobile, "hi", "", quick()).ok);
        }
    }
    // Counts over the whole test: the closed port, the status 500 and the two templates each tell
    // the user once. Another failing case above raises this number.
    EXPECT_EQ(inst.prompts.told, QStringList(4, QStringLiteral("ModuleName - SubmitSMSToGateway")));
}
