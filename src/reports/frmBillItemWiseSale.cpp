/*
 * Lists the bill lines of one item, sold or purchased, in a month or in the screen's period. The
 * LoadDateWise methods pass their side to loadMonth or loadPeriod, which note the item and side as
 * loading and start the run. Once the list is shown these become code_ and side_, which the
 * caption, a reload and the opening of a bill go by.
 */
#include "reports/frmBillItemWiseSale.h"

namespace {

QString billItemWiseCaption(ItemSide side) {
    return side == ItemSide::Sale ? QStringLiteral("Bill Item Wise Sale")
                                  : QStringLiteral("Bill Item Wise Purchase ");
}

}  // namespace

frmBillItemWiseSale::frmBillItemWiseSale(QWidget* parent)
    : BillListScreen(QStringLiteral("frmBillItemWiseSale"), QStringLiteral("Bill Item Wise Sale"),
                     QStringLiteral("frmMonthlyItemWise"), parent) {
    // The item, side and caption go with the list shown, not with a run cancelled.
    connect(this, &ReportScreen::reportShown, this, [this] {
        code_ = loadingCode_;
        side_ = loadingSide_;
        setWindowTitle(billItemWiseCaption(side_));
    });
}

void frmBillItemWiseSale::loadMonth(ItemSide side, int month, const QString& code) {
    // A request during a run is dropped before it touches loadingCode_ and loadingSide_, which
    // must still describe that run when its list is shown.
    if (running()) return;
    const QString item = code.trimmed();
    loadingCode_ = item;
    loadingSide_ = side;
    runLoader(
        [side, month, item](const ReportCriteria&, ReportRead& read) {
            return LoadItemLinesOfMonth(side, month, item, read);
        },
        periodCriteria());
}

void frmBillItemWiseSale::loadPeriod(ItemSide side, const QString& code) {
    if (running()) return;
    const QString item = code.trimmed();
    loadingCode_ = item;
    loadingSide_ = side;
    runLoader(
        [side, item](const ReportCriteria& c, ReportRead& read) {
            // The dates come from the criteria given to the run, whereas loadMonth's job ignores
            // them.
            return LoadItemLinesOfPeriod(side, item, c.from, c.upto, read);
        },
        periodCriteria());
}

void frmBillItemWiseSale::LoadDateWiseItemSale(int month, const QString& code) {
    loadMonth(ItemSide::Sale, month, code);
}
void frmBillItemWiseSale::LoadDateWiseItemPur(int month, const QString& code) {
    loadMonth(ItemSide::Purchase, month, code);
}
void frmBillItemWiseSale::LoadDateWiseDateSale(const QString& code) {
    loadPeriod(ItemSide::Sale, code);
}
void frmBillItemWiseSale::LoadDateWiseDatePur(const QString& code) {
    loadPeriod(ItemSide::Purchase, code);
}

// Reloads by period even when the list shown was loaded for a month.
void frmBillItemWiseSale::loadReport() { loadPeriod(side_, code_); }

void frmBillItemWiseSale::openBill(const BillOfRow& bill) {
    // Goes by the list on show, so a row opened while the other side is loading still opens as its
    // own kind of bill.
    if (side_ == ItemSide::Sale)
        OpenListedSaleBill(bill);
    else
        OpenListedPurchaseBill(bill, objectName());
}
