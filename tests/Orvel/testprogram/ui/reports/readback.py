#!/usr/bin/env python3
"""Reads an export file back as a reader of its format would and prints its rows as JSON.

The separated files go through the csv module and HTML through html.parser;
DIF and the workbook (its zip and sheet XML) are read here by their format's rules.

Usage: readback.py FORMAT FILE, FORMAT one of csv, chr, ttx, tsv, dif, html, xlsx.
"""
import csv
import datetime
import json
import sys
import xml.etree.ElementTree as ET
import zipfile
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


SHEET = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def xlsx(path):
    """The first sheet's cells as [kind, value] pairs: "s" text, "n" number,
    "d" date (yyyy-mm-dd), "t" time of day (hh:mm:ss); "" for an empty cell."""
    with zipfile.ZipFile(path) as book:
        shared = []
        if "xl/sharedStrings.xml" in book.namelist():
            for item in ET.fromstring(book.read("xl/sharedStrings.xml")).iter(SHEET + "si"):
                shared.append("".join(t.text or "" for t in item.iter(SHEET + "t")))
        styles = ET.fromstring(book.read("xl/styles.xml"))
        formats = {int(f.get("numFmtId")): f.get("formatCode") for f in styles.iter(SHEET + "numFmt")}
        xfs = styles.find(SHEET + "cellXfs")
        cell_formats = [int(xf.get("numFmtId", "0")) for xf in xfs.findall(SHEET + "xf")]
        sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
    rows = []
    for row in sheet.iter(SHEET + "row"):
        cells = []
        for cell in row.findall(SHEET + "c"):
            column = column_index(cell.get("r"))
            while len(cells) < column:
                cells.append("")
            value = cell.find(SHEET + "v")
            kind = cell.get("t", "n")
            if kind == "s":
                cells.append(["s", shared[int(value.text)]])
            elif kind == "inlineStr":
                cells.append(["s", "".join(t.text or "" for t in cell.iter(SHEET + "t"))])
            elif kind == "str":
                cells.append(["s", value.text or ""])
            else:
                number = float(value.text)
                code = formats.get(cell_formats[int(cell.get("s", "0"))], "")
                if "yy" in code:
                    day = datetime.date(1899, 12, 30) + datetime.timedelta(days=int(number))
                    cells.append(["d", day.isoformat()])
                elif "hh" in code:
                    seconds = round(number * 86400)
                    cells.append(["t", "%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)])
                else:
                    cells.append(["n", number])
        rows.append(cells)
    return rows


def column_index(reference):
    letters = "".join(c for c in reference if c.isalpha())
    index = 0
    for c in letters:
        index = index * 26 + ord(c) - ord("A") + 1
    return index - 1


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
