"""Reads an exported file back for the export tests and prints it as JSON.

  export_read.py csv FILE   -> {"rows": [[field, ...], ...]}  (csv module, BOM dropped)
  export_read.py xlsx FILE  -> {"cells": {"A1": {...}}, "merged": [...], "widths": {...}}
                               (a date cell's value as yyyy-mm-dd, with "date" true)
"""
import csv
import datetime
import json
import sys


def read_csv(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return {"rows": [row for row in csv.reader(f)]}


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    sheet = book.active
    cells = {}
    for row in sheet.iter_rows():
        for c in row:
            if c.value is None and not c.font.b:
                continue
            value = c.value
            is_date = isinstance(value, (datetime.datetime, datetime.date))
            if is_date:
                value = value.date().isoformat() if isinstance(value, datetime.datetime) \
                    else value.isoformat()
            cells[c.coordinate] = {
                "value": value,
                "date": is_date,
                "number": isinstance(value, (int, float)),
                "format": c.number_format,
                "bold": bool(c.font.b),
                "align": c.alignment.horizontal,
            }
    widths = {
        key: dim.width
        for key, dim in sheet.column_dimensions.items()
        if dim.customWidth
    }
    return {
        "cells": cells,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "widths": widths,
        "maxRow": sheet.max_row,
    }


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    out = read_csv(path) if kind == "csv" else read_xlsx(path)
    json.dump(out, sys.stdout)
