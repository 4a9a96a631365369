// The coupon frame of the alternate billing screen: a coupon service's
// discount asked for the bill's lines (wallet) or one coupon (single), read
// into the voucher amount and the coupon grid, and withdrawn by Cancel.
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "billing/frmSale1.h"
#include "ui/entry_boxes_ui.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"

namespace {
// clearContents drops the cells but keeps the headings. One blank row is left standing, and
// Command5_Click fills that row first and adds further rows as it needs them.
void resetCouponGrid(QTableWidget* g) {
    g->clearContents();
    g->setRowCount(1);
}

// A refused address: "Invalid Host" is an error titled "ERROR", the scheme's
// refusal a plain box.
void tellCouponRefusal(const CouponExchange& x) {
    // The match is exact, so another title, or an empty one that falls back to the application's
    // name, gets the box without an icon.
    const bool error = x.refusalTitle == QLatin1String("ERROR");
    prompts().tell(x.refusalTitle.isEmpty() ? kAppTitle : x.refusalTitle, x.refusal,
                   error ? Icon::Critical : Icon::None);
}
}  // namespace

// layOutPayment calls this with its "Payment Details" page and puts FTECHCorvel into that page's
// grid afterwards, so the frame has to exist when this returns. The frame starts hidden and is
// opened by showCouponFrame.
void frmSale1::layOutCoupons(QWidget* pay) {
    auto box = [this](QWidget* parent, const char* name) {
        auto* e = Named(new QLineEdit(parent), name);
        e->installEventFilter(this);
        return e;
    };
    auto button = [](QWidget* parent, const char* name, const QString& caption) {
        return Named(new QPushButton(caption, parent), name);
    };
    FTECHCorvel = Named(new QFrame(pay), "FTECHCorvel");
    FTECHCorvel->setFrameShape(QFrame::Box);
    FTECHCorvel->setAutoFillBackground(true);

    Frame6 = Named(new QFrame(FTECHCorvel), "Frame6");
    OpSingle = Named(new QRadioButton(QStringLiteral("Single Quopn"), Frame6), "OpSingle");
    OpQupan = Named(new QRadioButton(QStringLiteral("Quopn wallet"), Frame6), "OpQupan");
    auto* f6 = new QHBoxLayout(Frame6);
    f6->setContentsMargins(0, 0, 0, 0);
    f6->addWidget(OpSingle);
    f6->addWidget(OpQupan);

    Frame7 = Named(new QFrame(FTECHCorvel), "Frame7");
    txtUserCodesingle = box(Frame7, "txtUserCodesingle");
    // This limits the length alone; whether the number is acceptable is decided by
    // ValidCouponMobile when the box is left, in couponLeave.
    txtUserCodesingle->setMaxLength(10);
    txtQuopnCodeSingle = box(Frame7, "txtQuopnCodeSingle");
    auto* f7 = new QGridLayout(Frame7);
    f7->setContentsMargins(0, 0, 0, 0);
    f7->addWidget(new QLabel(QStringLiteral("Mobile No."), Frame7), 0, 0);
    f7->addWidget(txtUserCodesingle, 0, 1);
    f7->addWidget(new QLabel(QStringLiteral("Quopn Code"), Frame7), 1, 0);
    f7->addWidget(txtQuopnCodeSingle, 1, 1);

    Frame8 = Named(new QFrame(FTECHCorvel), "Frame8");
    Walletid = box(Frame8, "Walletid");
    auto* f8 = new QGridLayout(Frame8);
    f8->setContentsMargins(0, 0, 0, 0);
    f8->addWidget(new QLabel(QStringLiteral("Wallet Id / Customer ID:"), Frame8), 0, 0);
    f8->addWidget(Walletid, 0, 1);

    Command4 = button(FTECHCorvel, "Command4", QStringLiteral("Get Discount"));
    Command5 = button(FTECHCorvel, "Command5", QStringLiteral("Redeem"));
    Command6 = button(FTECHCorvel, "Command6", QStringLiteral("Cancel"));
    Command3 = button(FTECHCorvel, "Command3", QStringLiteral("Close"));
    txtResponse = Named(new QPlainTextEdit(FTECHCorvel), "txtResponse");
    txtResponse1 = Named(new QPlainTextEdit(FTECHCorvel), "txtResponse1");
    for (QPlainTextEdit* t : {txtResponse, txtResponse1}) {
        t->setReadOnly(true);
        t->setMinimumHeight(40);
    }
    // Takes the answer to a status post, written by TechVoucher, while txtResponse holds the
    // discount's request and then its reply. Keeping them apart matters, as Command5_Click parses
    // txtResponse.
    txtResponse1->hide();
    txtTECHDiscount = new NumberBox(FTECHCorvel, "txtTECHDiscount", NumberKind(), this);
    txtTECHTRID = box(FTECHCorvel, "txtTECHTRID");
    QuopnGrid = Named(new QTableWidget(1, 3, FTECHCorvel), "QuopnGrid");
    QuopnGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("ITEM NAME"),
                                          QStringLiteral("DISCOUNT")});
    QuopnGrid->verticalHeader()->hide();
    QuopnGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QuopnGrid->setColumnWidth(0, 1);
    // Widths are in twips, 15 to the pixel: 4500 gives 300 pixels and 1400 gives 93, the fraction
    // cut off. Column 0 is a one-pixel strip left empty.
    QuopnGrid->setColumnWidth(1, 4500 / 15);
    QuopnGrid->setColumnWidth(2, 1400 / 15);
    QuopnGrid->setMinimumHeight(60);

    auto* g = new QGridLayout(FTECHCorvel);
    // r moves on with the last widget of each row, so the four buttons share row 3. It ends at 8,
    // the grid's row, which then takes the spare height.
    int r = 0;
    g->addWidget(Frame6, r++, 0, 1, 4);
    g->addWidget(Frame7, r++, 0, 1, 4);
    g->addWidget(Frame8, r++, 0, 1, 4);
    g->addWidget(Command4, r, 0);
    g->addWidget(Command5, r, 1);
    g->addWidget(Command6, r, 2);
    g->addWidget(Command3, r++, 3);
    g->addWidget(txtResponse, r++, 0, 1, 4);
    g->addWidget(txtResponse1, r++, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Discount:"), FTECHCorvel), r, 0);
    g->addWidget(txtTECHDiscount, r, 1);
    g->addWidget(new QLabel(QStringLiteral("TransactionId:"), FTECHCorvel), r, 2);
    g->addWidget(txtTECHTRID, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Redeem Quopn"), FTECHCorvel), r++, 0, 1, 4);
    g->addWidget(QuopnGrid, r, 0, 1, 4);
    g->setRowStretch(r, 1);
    // The wallet is the usual way.
    OpQupan->setChecked(true);
    // setChecked does not emit clicked, so the handler that swaps the frames will not run for the
    // starting choice; the single coupon's frame is hidden by hand to match it.
    Frame7->hide();
    FTECHCorvel->hide();

    // The parameters are loaded once, at layout; the handlers below use coupon_ without loading
    // them again.
    coupon_ = std::make_unique<CouponClient>(
        CouponSettingsOf(LoadParameters(gMainConn, gInstDir)));

    // Wraps a handler so that an AppError ends in a message. Qt does not support exceptions
    // passing out of a slot into its event loop, so a handler that can throw needs this or a catch
    // of its own.
    auto guard = [](auto fn) {
        return [fn] {
            try {
                fn();
            } catch (const AppError& err) {
                TellError(err.text());
            }
        };
    };
    connect(OpSingle, &QRadioButton::clicked, this, guard([this] { OpSingle_Click(); }));
    // Radio buttons under one parent exclude each other, so OpSingle is already off when this
    // click arrives: the wallet's frame and the coupon grid come back and the single coupon's
    // frame goes.
    connect(OpQupan, &QRadioButton::clicked, this, guard([this] {
                const bool single = OpSingle->isChecked();
                Frame7->setVisible(single);
                Frame8->setVisible(!single);
                QuopnGrid->setVisible(!single);
            }));
    connect(Command4, &QPushButton::clicked, this, [this] {
        try {
            Command4_Click();
        } catch (const AppError& err) {
            prompts().tell(kAppTitle, QStringLiteral("ERROR :") + err.text(), Icon::None);
        }
    });
    connect(Command5, &QPushButton::clicked, this, guard([this] { Command5_Click(); }));
    connect(Command6, &QPushButton::clicked, this, guard([this] { Command6_Click(); }));
    connect(Command3, &QPushButton::clicked, this, [this] { FTECHCorvel->hide(); });
}

// Quopn chosen among the voucher kinds: a new bill's frame opens cleared, a
// loaded bill's as it stands.
void frmSale1::showCouponFrame() {
    if (model_->header.entryMode != QLatin1String("EDIT")) {
        fSodexoVoucher->hide();
        // Emptying txtVoucher fires its textChanged, so if it held an amount the cash is
        // rebalanced through balanceCash.
        for (QLineEdit* e :
             std::initializer_list<QLineEdit*>{txtTECHDiscount, Walletid, txtTECHTRID, txtVoucher})
            e->clear();
        resetCouponGrid(QuopnGrid);
    }
    FTECHCorvel->show();
    FTECHCorvel->raise();
    MSOffer2->hide();
}

void frmSale1::OpSingle_Click() {
    if (OpSingle->isChecked()) {
        Frame7->show();
        // The reply boxes are hidden, not put out of use: in the single way Command4_Click still
        // writes txtResponse and Command5_Click still reads it.
        for (QWidget* w : std::initializer_list<QWidget*>{Frame8, QuopnGrid, txtResponse1,
                                                          txtResponse})
            w->hide();
    } else {
        Frame8->show();
        QuopnGrid->show();
        Frame7->hide();
    }
}

QList<CouponLine> frmSale1::couponLines() const {
    // Every row, the empty entry row included: the service expects its ":".
    QList<CouponLine> lines;
    // value() gives an empty string for a column the row lacks, so a short row yields blank fields
    // instead of an out-of-range access.
    for (const QStringList& row : model_->sale.rows)
        lines << CouponLine{row.value(ColLotNo), row.value(ColQty), row.value(ColIName)};
    return lines;
}

// False means the box is not the coupon's, and paymentLeave then reports the widget as not its
// own. A bad number still returns true, because the leaving has been dealt with here.
bool frmSale1::couponLeave(QWidget* w) {
    if (w != txtUserCodesingle) return false;
    if (!ValidCouponMobile(txtUserCodesingle->text())) {
        TellTitled(QStringLiteral("Invalid Mobile No.!!"));
        // The focus is still on its way to another widget, so it is called back on the next turn
        // of the event loop, once that move is complete.
        QTimer::singleShot(0, txtUserCodesingle, [e = txtUserCodesingle] { e->setFocus(); });
    }
    return true;
}

void frmSale1::Command4_Click() {
    CouponRequest q;
    q.way = OpQupan->isChecked() ? CouponWay::Wallet : CouponWay::Single;
    q.walletId = Walletid->text();
    q.lines = couponLines();
    q.mobile = txtUserCodesingle->text();
    q.code = txtQuopnCodeSingle->text();
    // One request at a time: a second click while one is out is dropped.
    if (coupon_->Busy()) return;
    // Prepared before it is started, so a refused address stops here with nothing sent, and the
    // request's text can be shown while the answer is awaited.
    const CouponExchange pre = coupon_->PrepareDiscount(q);
    if (!pre.refusal.isEmpty()) {
        tellCouponRefusal(pre);
        return;
    }
    txtResponse->setPlainText(pre.requestText);
    // The reply comes after this method has returned, when the catch around Command4_Click no
    // longer covers it; the callback therefore carries its own.
    coupon_->StartDiscount(q, this, [this](const CouponExchange& x) {
        try {
            couponDone(x);
        } catch (const AppError& err) {
            prompts().tell(kAppTitle, QStringLiteral("ERROR :") + err.text(), Icon::None);
        }
    });
}

// Sorts the outcome in order: a dropped exchange ends silently, a refusal and an error are told
// and leave txtResponse alone, and what remains is a reply to read.
void frmSale1::couponDone(const CouponExchange& x) {
    if (x.dropped) return;
    if (!x.refusal.isEmpty()) {
        tellCouponRefusal(x);
        return;
    }
    if (!x.error.isEmpty()) {
        prompts().tell(QStringLiteral("ERROR"), x.error, Icon::Warning);
        return;
    }
    // Must come before the calls below: Command5_Click takes the reply from this box, not from x.
    txtResponse->setPlainText(x.shownText());
    if (OpQupan->isChecked()) {
        const CouponReading reading = ReadWalletReply(x.shownText(), couponLines());
        // The discount and the grid are filled before the message box opens, so the figures
        // already stand behind it.
        if (reading.outcome == CouponReading::Redeemed) Command5_Click();
        TellTitled(reading.message,
                   reading.outcome == CouponReading::Redeemed ? Icon::Information : Icon::Critical);
        return;
    }
    const CouponReading reading = ReadSingleReply(x.shownText());
    // Command5_Click tells the single coupon's message itself, so it is told here just for the
    // other outcomes; otherwise it would appear twice.
    if (reading.outcome == CouponReading::Redeemed)
        Command5_Click();
    else
        TellTitled(reading.message);
}

// Redeem: the reply in txtResponse read into the discount, the transaction
// and the coupon grid.
void frmSale1::Command5_Click() {
    try {
        // The grid is emptied before the reply is read, so a reply that redeems nothing leaves no
        // old coupons listed, while the discount and voucher boxes keep what they had.
        resetCouponGrid(QuopnGrid);
        const QString text = txtResponse->toPlainText();
        if (OpQupan->isChecked()) {
            const CouponReading r = ReadWalletReply(text, couponLines());
            if (r.outcome != CouponReading::Redeemed) return;
            txtTECHTRID->setText(r.transactionId);
            txtTECHDiscount->setText(PlainNumber(r.discount));
            // Copied from the discount box, so that one is set first. A changed amount here fires
            // textChanged, and the cash is rebalanced to allow for the voucher.
            txtVoucher->setText(txtTECHDiscount->text());
            RedemptionData = r.redemptionData;
            for (int i = 0; i < r.items.size(); ++i) {
                // The reset leaves one row, so the first coupon uses it and the second, at i = 1,
                // grows the grid to 2; three coupons end with three rows.
                if (QuopnGrid->rowCount() <= i) QuopnGrid->setRowCount(i + 1);
                QuopnGrid->setItem(i, 1, new QTableWidgetItem(r.items[i].itemName));
                QuopnGrid->setItem(i, 2, new QTableWidgetItem(PlainNumber(r.items[i].discount)));
            }
            return;
        }
        const CouponReading r = ReadSingleReply(text);
        // A single coupon must also carry a message to count as redeemed. This way sets no
        // transaction id, redemption data or grid rows.
        if (r.outcome != CouponReading::Redeemed || r.message.isEmpty()) return;
        prompts().tell(kAppTitle, r.message, Icon::None);
        txtVoucher->setText(PlainNumber(r.discount));
        txtTECHDiscount->setText(txtVoucher->text());
    } catch (const AppError& err) {
        prompts().tell(kAppTitle, QStringLiteral("Error :") + err.text(), Icon::None);
    }
}

void frmSale1::Command6_Click() {
    // Posted before the boxes are emptied, because TechVoucher reads the wallet and transaction
    // ids from them.
    TechVoucher(QStringLiteral("cancel"));
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{txtTECHDiscount, Walletid, txtTECHTRID, txtVoucher,
                                           txtUserCodesingle, txtQuopnCodeSingle})
        e->clear();
    // The withdrawn transaction's data must not be kept with the bill.
    RedemptionData.clear();
    resetCouponGrid(QuopnGrid);
    // click() rather than setChecked(), so that Option3's handler runs and hides the paper voucher
    // frame and the offers.
    Option3->click();
    FTECHCorvel->hide();
}

// Posts a status for the transaction on screen and shows the answer. Each path returns 0, so the
// outcome reaches the user through the boxes and not the caller through the result.
int frmSale1::TechVoucher(const QString& status) {
    const CouponExchange x =
        coupon_->PostStatusExchange(Walletid->text(), txtTECHTRID->text(), status);
    if (x.dropped) return 0;
    if (!x.refusal.isEmpty()) {
        tellCouponRefusal(x);
        return 0;
    }
    txtResponse1->setPlainText(x.shownText());
    if (!x.error.isEmpty()) prompts().tell(QStringLiteral("ERROR"), x.error, Icon::Warning);
    return 0;
}
