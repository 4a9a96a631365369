#include "admin/support_queries.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryFile>

#include "../common/loopback_peers.h"
#include "admin/frmsysSendyourQuries.h"
#include "backup_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "support_peer.h"

using namespace form_keys;

namespace {

const QByteArray kList = SupportPeer::json(R"({"Msg":"","rows":[
 {"Complaintno":"C-1","CDate":"01/04/2025","CStatus":"Pending","Problem":"Visit Required","Remark":"printer",
  "engineername":"Ravi","ERemark":"","Feedback":""},
 {"Complaintno":"C-2","CDate":"02/04/2025","CStatus":"Pospon","Problem":"Other Queries","Remark":"",
  "engineername":null,"ERemark":null,"Feedback":null},
 ["C-3","03/04/2025","Complete","GST Related Queries","","Anu","done","ok"],
 {"complaintno":"C-4","CDate":"04/04/2025","CStatus":"Closed","Problem":"x","Remark":"","engineername":"",
  "ERemark":"","Feedback":""}]})");

struct Support : BackupCompany {
    Support() {
        ca.open();
        ca.write(kCouponPeerCert);
        ca.flush();
        HttpOptions o;
        o.connectTimeoutSeconds = 3;
        o.timeoutSeconds = 10;
        o.caFile = ca.fileName();
        admin::SetSupportHttpOptions(o);
    }
    ~Support() { admin::SetSupportHttpOptions(HttpOptions{}); }
    void supportTxt(const QString& url) {
        WriteFile(inst.folder() + "/Support.txt", (url + "\r\nsecret-token-77\r\n").toUtf8());
    }
    QTemporaryFile ca;
};

QStringList column(const QTableWidget* g, int c) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}

}  // namespace

TEST(SupportQueries, CompanyDetailsLeaveOutAddressAndPhonesWithoutTheirFirstField) {
    BackupCompany co;
    gMainConn.exec(
        "UPDATE MComp SET add1 = NULL, add2 = 'Lane 2', State = 'MH', Phone1 = NULL, Phone2 = "
        "'022', "
        "Mobile = '98200', Email = 'a@b.in'");
    admin::SupportCompany c = admin::ReadSupportCompany(gMainConn, gInstDir);
    EXPECT_EQ(c.address, "");
    EXPECT_EQ(c.telNo, "");
    EXPECT_EQ(c.mobile, "98200");
    gMainConn.exec(
        "UPDATE MComp SET add1 = 'Main Road', Country = 'India', Phone1 = '0221', Phone2 = NULL");
    c = admin::ReadSupportCompany(gMainConn, gInstDir);
    EXPECT_EQ(c.address, "Main Road Lane 2 MH India");
    EXPECT_EQ(c.telNo, "0221 , ");
}

TEST(SupportQueries, BodyCutsEachValueToItsSize) {
    admin::SupportCompany c{QString(300, 'c'), QString(200, 'a'), "1 , 2", QString(60, '9'),
                            "e@x.in"};
    admin::SupportRequest r{"IXXXXXXXXXXXX", QString(70, 'n'), "alt", QString(120, 'p'), "a&b=c d"};
    const QByteArray body = admin::SupportRequestBody(c, r);
    QMap<QString, QString> f;
    for (const QByteArray& kv : body.split('&')) {
        const qsizetype eq = kv.indexOf('=');
        f.insert(kv.left(eq), QByteArray::fromPercentEncoding(kv.mid(eq + 1)));
    }
    EXPECT_EQ(f.keys(), (QStringList{"Address", "AlterNateNo", "CompanyName", "ComplaintNo",
                                     "Email", "Mobile_No", "Problem", "Remark", "Stype", "TelNo"}));
    const struct {
        const char* name;
        int size;
    } sizes[] = {{"ComplaintNo", 50}, {"CompanyName", 250}, {"Address", 150},
                 {"Mobile_No", 50},   {"Problem", 100},     {"Stype", 10}};
    for (const auto& s : sizes) EXPECT_EQ(f[s.name].size(), s.size) << s.name;
    EXPECT_EQ(f["Remark"], "a&b=c d");
    EXPECT_EQ(f["TelNo"], "1 , 2");
}

TEST(SupportQueries, AnswersThatCannotBeReadAreErrors) {
    EXPECT_THROW(admin::ParseSupportAnswer("<html>"), AppError);
    EXPECT_THROW(admin::ParseSupportAnswer(R"({"Msg":"x","rows":[5]})"), AppError);
    const admin::SupportAnswer a = admin::ParseSupportAnswer(R"({"Msg":"Saved No 12"})");
    EXPECT_EQ(a.msg, "Saved No 12");
    EXPECT_TRUE(a.rows.isEmpty());
}

// The list, its colours and its empty last row; Submit by keys; Feedback and
// Update; the token goes only into the Authorization header.
TEST(SupportQueries, ListSubmitFeedbackAndUpdateAgainstThePeer) {
    Support t;
    gMainConn.exec("UPDATE MComp SET add1 = NULL, Phone1 = NULL, Phone2 = '022', Mobile = '98200'");
    SupportPeer peer({kList, SupportPeer::json(R"({"Msg":"Query saved No 15"})"), kList,
                      SupportPeer::json(R"({"Msg":"Thank you"})"), kList});
    t.supportTxt(peer.url());
    QPointer<frmsysSendyourQuries> f = new frmsysSendyourQuries;
    QTableWidget* g = f->MSGrid;
    EXPECT_EQ(column(g, 0), (QStringList{"Complaint no", "C-1", "C-2", "C-3", "C-4", ""}));
    EXPECT_EQ(column(g, 5), (QStringList{"Engineer Name", "Ravi", "", "Anu", "", ""}));
    EXPECT_EQ(g->item(1, 2)->background().color(), QColor(192, 192, 192));
    EXPECT_EQ(g->item(2, 2)->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(g->item(3, 2)->background().color(), QColor(0, 255, 0));
    EXPECT_EQ(g->item(4, 2)->background().style(), Qt::NoBrush);
    EXPECT_EQ(g->columnWidth(4), 3000 / 15);
    EXPECT_EQ(f->txtQueries->count(), 10);
    EXPECT_EQ(peer.fields(0).value("Stype"), "S");
    EXPECT_TRUE(peer.requests().value(0).contains("Authorization: Bearer secret-token-77\r\n"));
    EXPECT_EQ(LayoutProblems(f, CutText::Ignored), QStringList());

    SHOW_OR_SKIP(*f);
    into(f->txtQueries);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), "txtProbleminDetail");
    type("Bill prints twice");
    press(Qt::Key_Return);
    type("98111");
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), "cmdSubmit");
    press(Qt::Key_Return);
    EXPECT_EQ(t.inst.prompts.told, QStringList{"Query saved No 15"});
    const auto sent = peer.fields(1);
    EXPECT_EQ(sent.value("Stype"), "I");
    EXPECT_EQ(sent.value("Problem"), "Looking for New Company");
    EXPECT_EQ(sent.value("Remark"), "Bill prints twice");
    EXPECT_EQ(sent.value("AlterNateNo"), "98111");
    EXPECT_EQ(sent.value("CompanyName"), "Shree Stores");
    EXPECT_EQ(sent.value("Address"), "") << "add1 is Null";
    EXPECT_EQ(sent.value("TelNo"), "") << "phone1 is Null";
    EXPECT_EQ(peer.fields(2).value("Stype"), "S") << "listed again";

    // Feedback on the empty last row opens nothing.
    g->setCurrentCell(g->rowCount() - 1, 0);
    f->Command1_Click();
    EXPECT_FALSE(f->Frame1->isVisible());
    // On a query: its number, the first rating; pressed again it closes, nothing sent.
    g->setCurrentCell(3, 0);
    f->Command1_Click();
    EXPECT_TRUE(f->Frame1->isVisible());
    EXPECT_EQ(f->txtComplaint->text(), "C-3");
    EXPECT_EQ(f->txtRatting->currentText(), "5");
    f->Command1_Click();
    EXPECT_FALSE(f->Frame1->isVisible());
    EXPECT_EQ(peer.requests().size(), 3);

    f->Command1_Click();
    fill(f->txtFeedback, "Quick visit");
    f->cmdUpdate_Click();
    const auto u = peer.fields(3);
    EXPECT_EQ(u.value("Stype"), "U");
    EXPECT_EQ(u.value("ComplaintNo"), "C-3");
    EXPECT_EQ(u.value("Problem"), "5");
    EXPECT_EQ(u.value("Remark"), "Quick visit");
    EXPECT_EQ(t.inst.prompts.told.last(), "Thank you");
    EXPECT_FALSE(f->Frame1->isVisible());
    for (const QString& shown : t.inst.prompts.told) EXPECT_FALSE(shown.contains("secret-token"));
    f->close();
}

TEST(SupportQueries, NothingIsSentWithoutAnAddressAServerOrATrustedHttpsPeer) {
    Support t;
    {
        // No Support.txt: an empty list, Submit names the file.
        frmsysSendyourQuries f;
        EXPECT_EQ(f.MSGrid->rowCount(), 2);
        f.cmdSubmit_Click();
        EXPECT_EQ(t.inst.prompts.told, QStringList{"Support address not set (Support.txt)"});
    }
    t.inst.prompts.told.clear();
    {
        // Nothing listening.
        t.supportTxt(QString("https://127.0.0.1:%1/q").arg(peers::ClosedPort()));
        frmsysSendyourQuries f;
        t.inst.prompts.told.clear();
        f.cmdSubmit_Click();
        EXPECT_EQ(t.inst.prompts.told, QStringList{"Internet connection failed"});
    }
    t.inst.prompts.told.clear();
    {
        // A plain http address is refused before anything goes out.
        SupportPeer peer({kList});
        t.supportTxt(QString("http://127.0.0.1:%1/q").arg(peer.port()));
        frmsysSendyourQuries f;
        ASSERT_EQ(t.inst.prompts.told.size(), 1);
        EXPECT_TRUE(t.inst.prompts.told[0].contains("https"))
            << t.inst.prompts.told[0].toStdString();
        EXPECT_TRUE(peer.requests().isEmpty());
    }
    t.inst.prompts.told.clear();
    {
        // A certificate nobody vouches for: the reason, no request received.
        admin::SetSupportHttpOptions(HttpOptions{});
        SupportPeer peer({kList});
        t.supportTxt(peer.url());
        frmsysSendyourQuries f;
        ASSERT_EQ(t.inst.prompts.told.size(), 1);
        EXPECT_FALSE(t.inst.prompts.told[0].isEmpty());
        EXPECT_TRUE(peer.requests().isEmpty());
    }
}
