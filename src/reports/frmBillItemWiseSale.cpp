#include "reports/frmBillItemWiseSale.h"

namespace {

QString billItemWiseCaption(ItemSide side) {
    return side == ItemSide::Sale ? QStringLiteral("Bill Item Wise Sale")
                                  : QStringLiteral("Bill Item Wise Purchase ");
}

}  // namespace

frmBillItemWiseSale::frmBillItemWiseSale(QWidget* parent)
    : BillListScreen(QStringLiteral("frmBillItemWiseSale"), QStringLiteral("Bill Item Wise Sale"),
                     QStringLiteral("frmMonthlyItemWise"), parent) {}

void frmBillItemWiseSale::loadMonth(ItemSide side, int month, const QString& code) {
    code_ = code.trimmed();
    side_ = side;
    setWindowTitle(billItemWiseCaption(side));
    const QString item = code_;
    runLoader(
        [side, month, item](const ReportCriteria&, ReportRead& read) {
            return LoadItemLinesOfMonth(side, month, item, read);
        },
        periodCriteria());
}

void frmBillItemWiseSale::loadPeriod(ItemSide side, const QString& code) {
    code_ = code.trimmed();
    side_ = side;
    setWindowTitle(billItemWiseCaption(side));
    const QString item = code_;
    runLoader(
        [side, item](const ReportCriteria& c, ReportRead& read) {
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

void frmBillItemWiseSale::loadReport() { loadPeriod(side_, code_); }

void frmBillItemWiseSale::openBill(const BillOfRow& bill) {
    if (side_ == ItemSide::Sale)
        OpenListedSaleBill(bill);
    else
        OpenListedPurchaseBill(bill, objectName());
}
