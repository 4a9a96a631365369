#include "gst/gstr1_workbook_ui.h"

void SaveGstr1Workbook(QWidget*, const Db&, const QDate&, const QDate&) {}
