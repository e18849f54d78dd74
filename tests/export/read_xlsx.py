"""Reads a workbook with openpyxl and prints what a test compares, as JSON: for each sheet its
frozen cell, filter range, column widths and every cell's value, type, number format, fill and
font colour."""
import datetime
import json
import sys

import openpyxl


def colour(value):
    rgb = getattr(value, "rgb", None) if value is not None else None
    return rgb[-6:].upper() if isinstance(rgb, str) else None


def cell_of(cell):
    value = cell.value
    if isinstance(value, datetime.datetime):
        value = value.isoformat()
    return {
        "value": value,
        "type": "date" if cell.is_date else cell.data_type,
        "format": cell.number_format,
        "fill": colour(cell.fill.fgColor) if cell.fill.fill_type == "solid" else None,
        "font": colour(cell.font.color) if cell.font is not None else None,
    }


book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    widths = {key: dimension.width for key, dimension in sheet.column_dimensions.items()}
    sheets.append({
        "name": sheet.title,
        "freeze": sheet.freeze_panes,
        "filter": sheet.auto_filter.ref,
        "widths": widths,
        "rows": [[cell_of(cell) for cell in row] for row in sheet.iter_rows()],
    })
print(json.dumps(sheets))
