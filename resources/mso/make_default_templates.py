#!/usr/bin/python3
"""Writes the default report templates shipped in this folder (run by hand after a change; needs
Debian's python3-docx, python3-openpyxl and python3-pil). Usage: make_default_templates.py [FOLDER]"""

import os
import sys

import docx
import openpyxl
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.shared import Pt
from openpyxl.drawing.image import Image as XlImage
from openpyxl.styles import Font
from PIL import Image

PRODUCT = "Lumivora"


def placeholder_png(path):
    Image.new("RGB", (400, 300), (200, 200, 200)).save(path)


def word_template(folder, png):
    d = docx.Document()
    d.add_heading("Measurement Report", level=1)
    d.add_paragraph("Date: {{SD}}    Time: {{HH}}:{{MM}}")
    d.add_paragraph("Length unit: {{LU}} ({{lu}}), area unit: {{su}}, angle unit: {{AU}} ({{au}})")
    for number in (1, 2):
        p = d.add_paragraph()
        p.alignment = WD_ALIGN_PARAGRAPH.CENTER
        shape = p.add_run().add_picture(png, width=Pt(400), height=Pt(300))
        shape._inline.docPr.set("descr", "{{IP%d}}" % number)
    d.add_paragraph("Measurements")
    t = d.add_table(rows=2, cols=1)
    t.style = "Table Grid"
    t.cell(0, 0).text = "{{MH}}"
    t.cell(1, 0).text = "{{MT}}"
    d.sections[0].footer.paragraphs[0].text = "{{LD}}"
    d.save(os.path.join(folder, PRODUCT + ".docx"))


def excel_template(folder, png):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Report"
    ws["A1"] = "Measurement Report"
    ws["A1"].font = Font(bold=True, size=14)
    ws["A2"] = "Date: {{YYYY}}-{{mm}}-{{DD}} {{HH}}:{{MM}}"
    ws["A3"] = "Unit: {{LU}} ({{lu}}), angle: {{AU}}"
    ws["A5"] = "{{MH}}"
    ws["A6"] = "{{MT}}"
    img = XlImage(png)
    img.width, img.height = 400, 300
    ws.add_image(img, "J2")
    path = os.path.join(folder, PRODUCT + ".xlsx")
    wb.save(path)
    # openpyxl names every picture's alternative text "Picture": make this one the placeholder.
    import shutil
    import zipfile
    tmp = path + ".tmp"
    shutil.move(path, tmp)
    with zipfile.ZipFile(tmp) as zin, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename.startswith("xl/drawings/drawing"):
                data = data.replace(b'descr="Picture"', b'descr="{{IP}}"')
            zout.writestr(item, data)
    os.remove(tmp)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    png = os.path.join(folder, ".placeholder.png")
    placeholder_png(png)
    try:
        word_template(folder, png)
        excel_template(folder, png)
    finally:
        os.remove(png)


if __name__ == "__main__":
    main()
