#!/usr/bin/python3
# Writes proforma_import.xls, the supplier's sheet of the import tests:
#   /usr/bin/python3 make_proforma_import.py   (needs Debian's python3-xlwt)
# Row 1 holds headings; data rows follow; reading stops at the first row
# whose column N is empty, so the row after it must never be imported.
import os
import xlwt

HEAD = ["SrNo", "ICODE", "INAME", "Qty", "Rate", "Total", "Unit", "Tax", "SrNo", "Lotno",
        "BHNO", "MRP", "SRATE", "NRATE"]
ROWS = [
    # A new barcode typed as text.
    [1, "I1", "ITEM ONE", 10, 40, 400, "PCS", "5", 1, "7701", "P1", 60, 55, 42],
    # An item code that is not an item.
    [2, "ZZZ", "NO SUCH ITEM", 1, 10, 10, "PCS", "5", 2, "7702", "Z1", 20, 18, 9],
    # A new 13-digit barcode typed as a number.
    [3, "I2", "ITEM TWO", 5, 20, 100, "PCS", "5", 3, 8901234567890, "B2", 30, 28, 19],
    # Barcodes on file: the same batch number, then another one.
    [4, "I1", "ITEM ONE", 2, 40, 80, "PCS", "5", 4, "EX1", "E1", 60, 55, 42],
    [5, "I1", "ITEM ONE", 3, 40, 120, "PCS", "5", 5, "EX2", "E9", 60, 55, 42],
    # No column N: the sheet ends here.
    [6, "I2", "ITEM TWO", 7, 20, 140, "PCS", "5", 6, "7706", "B6", 30, 28, None],
    [7, "I2", "ITEM TWO", 9, 20, 180, "PCS", "5", 7, "7707", "B7", 30, 28, 19],
]

book = xlwt.Workbook()
sheet = book.add_sheet("Sheet1")
book.add_sheet("Other").write(0, 0, "not read")
for c, h in enumerate(HEAD):
    sheet.write(0, c, h)
for r, row in enumerate(ROWS, start=1):
    for c, v in enumerate(row):
        if v is not None:
            sheet.write(r, c, v)
book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "proforma_import.xls"))
