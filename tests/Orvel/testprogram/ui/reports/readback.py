#!/usr/bin/env python3
"""Reads an export file back with Python's own parsers and prints its rows as JSON.

Usage: readback.py FORMAT FILE, FORMAT one of csv, chr, ttx, tsv, dif, html, xlsx.
Exits 77 when the parser a format needs is not installed.
"""
import csv
import json
import sys
from html.parser import HTMLParser


def separated(path, delimiter, quoting=csv.QUOTE_MINIMAL):
    with open(path, newline="", encoding="utf-8") as f:
        return [row for row in csv.reader(f, delimiter=delimiter, quoting=quoting, strict=True)]


def dif(path):
    with open(path, newline="", encoding="utf-8") as f:
        lines = f.read().split("\r\n")
    data = lines.index("DATA")
    i = data + 3
    rows = []
    while True:
        kind, _ = lines[i].split(",", 1)
        value = lines[i + 1]
        i += 2
        if kind == "-1":
            if value == "EOD":
                return rows
            rows.append([])
        elif kind == "1":
            assert value.startswith('"') and value.endswith('"'), value
            rows[-1].append(value[1:-1].replace('""', '"'))
        else:
            raise ValueError("unexpected DIF entry " + kind)


class Tables(HTMLParser):
    """Collects the cell texts of every row of the tables of class "lines"."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.in_lines, self.cell = [], 0, None

    def handle_starttag(self, tag, attrs):
        if tag == "table" and ("class", "lines") in attrs:
            self.in_lines += 1
        elif self.in_lines and tag == "tr":
            self.rows.append([])
        elif self.in_lines and tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "table" and self.in_lines:
            self.in_lines -= 1
        elif tag in ("td", "th") and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def html(path):
    parser = Tables()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    parser.close()
    return parser.rows


def xlsx(path):
    try:
        import openpyxl
    except ImportError:
        sys.exit(77)
    sheet = openpyxl.load_workbook(path).active
    return [["" if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]


def main():
    kind, path = sys.argv[1], sys.argv[2]
    readers = {
        "csv": lambda p: separated(p, ","),
        "chr": lambda p: separated(p, ";"),
        "ttx": lambda p: separated(p, "\t"),
        "tsv": lambda p: separated(p, "\t", csv.QUOTE_NONE),
        "dif": dif,
        "html": html,
        "xlsx": xlsx,
    }
    json.dump(readers[kind](path), sys.stdout)


if __name__ == "__main__":
    main()
