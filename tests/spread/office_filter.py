#!/usr/bin/python3
"""Applies numeric standard filters in LibreOffice Calc (through its Python UNO bridge)
to one column and writes which rows each filter shows.

    /usr/bin/python3 office_filter.py IN.json OUT.json

IN.json: {"values": [text], "cases": [[op, number]]}: column A from A1 (A1 a header, an
empty text an empty cell, any other a number); op is one of < <= > >= <>.
OUT.json: {"results": [[row]]}: per case the 0-based rows below the header left shown.
Exit status 77: the uno module or soffice is missing (the caller skips).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import office_replay  # noqa: E402  (exits 77 without the uno module)
import uno  # noqa: E402

OPERATORS = {"<": "LESS", "<=": "LESS_EQUAL", ">": "GREATER", ">=": "GREATER_EQUAL",
             "<>": "NOT_EQUAL"}


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        spec = json.load(f)
    values = spec["values"]
    office = office_replay.Office()
    results = []
    try:
        sheet = office.new_sheet()
        for r, v in enumerate(values):
            cell = sheet.getCellByPosition(0, r)
            if r == 0:
                cell.setString(v)
            elif v != "":
                cell.setValue(float(v))
        cells = sheet.getCellRangeByPosition(0, 0, 0, len(values) - 1)
        for op, number in spec["cases"]:
            field = uno.createUnoStruct("com.sun.star.sheet.TableFilterField")
            field.Field = 0
            field.IsNumeric = True
            field.NumericValue = float(number)
            field.Operator = uno.Enum("com.sun.star.sheet.FilterOperator", OPERATORS[op])
            descriptor = cells.createFilterDescriptor(True)
            descriptor.ContainsHeader = True
            descriptor.FilterFields = (field,)
            cells.filter(descriptor)
            rows = sheet.getRows()
            results.append([r - 1 for r in range(1, len(values)) if rows.getByIndex(r).IsVisible])
            cells.filter(cells.createFilterDescriptor(True))  # every row back
    finally:
        office.close()
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump({"results": results}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
