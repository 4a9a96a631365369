#!/usr/bin/python3
# Writes stock_sheet.xls (Debian's python3-xlwt): a "Notes" sheet first, then
# "Sheet1" in the barcode stock layout. The reader tests write the same rows
# as .xlsx and compare the two.
import datetime
import xlwt

TITLES = ["BARCODE", "ICODE (duplicate not allowed)", "INAME(DESC) (Blank not allowed)", "COLOUR",
          "CATEGORY(Blank not allowed) ", "HSN", "BRAND(Blank not allowed)", "STYLE", "SIZE",
          "QTY(only number allowed)", "SRATE(only number allowed)", "MRP(only number allowed)",
          "PRATE(only number allowed)", "NRATE(only number allowed)",
          "GST(only number allowed, like 0,5,12,18,28)", "STOCKTYPE", "RACK", "GODOWN", "MFG", "EXP",
          "VENDER CODE (Blank not allowed)", "REMARK"]
MFG = datetime.date(2024, 4, 5)
ROWS = [
    [8901234567890, "A1", "SOAP", "", "SOAPS", "3401", "LUX", "", "", 5, 12.5, 299, 40, 42, 18,
     "", "R1", "MAIN", MFG, "", "SUP1", ""],
    ["", "A2", "SHAMPOO", "RED", "HAIR", "3305", "DOVE", "S1", "M", 3, 100, 120, 80, 80, 12,
     "", "", "MAIN", "", "", "SUP1", "note"],
    [123, "", "NO CODE", "", "", "", "", "", "", 1, 1, 1, 1, 1, 0, "", "", "", "", "", "", ""],
    ["X9", "A3", "COMB", "", "MISC", "", "ACME", "", "", 2, 10, 15, 5, 5, "", "", "", "", "", "",
     "SUP2", ""],
]

book = xlwt.Workbook()
book.add_sheet("Notes").write(0, 0, "Fill Sheet1")
sheet = book.add_sheet("Sheet1")
date_style = xlwt.easyxf(num_format_str="dd/mm/yyyy")
for c, t in enumerate(TITLES):
    sheet.write(0, c, t)
for r, row in enumerate(ROWS, start=1):
    for c, v in enumerate(row):
        if v == "":
            continue
        if isinstance(v, datetime.date):
            sheet.write(r, c, v, date_style)
        else:
            sheet.write(r, c, v)
book.save("stock_sheet.xls")
