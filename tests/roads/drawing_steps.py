"""Printing a kind's example, and measuring its drawings on the pages of the PDF file."""

import os
import re
import shutil
import subprocess
from pathlib import Path
from xml.etree import ElementTree

from editor_steps import new_document
from road import QtGui

DOTS_PER_MM = 10


def output(*command):
    return subprocess.run(list(map(str, command)), check=True, capture_output=True, text=True).stdout


async def open_example(host, kind):
    editor = await new_document(host, kind)
    await host.click(editor, "example")
    await host.settle()  # the example may say that it chose another format version
    return editor


async def print_form(host, editor, form=0):
    """Prints an entry of the print menu, accepting every question; returns the texts of the message boxes."""

    async def choose(window):
        if window.objectName() == "certificateChooser":  # the form then goes without a stamp
            return await host.close(window)
        await host.enter(window, "forms", form)
        await host.click(window, "ok")

    await host.click(editor, "print")
    return await host.settle(choose, seconds=200)


def printed_pdf(host, messages):
    """The PDF that the print's messages name. The desktop shows it where it has a program for PDF; without one the
    product says so and names the file."""
    [told] = [text for text in messages if text.startswith("Документ готов и записан в файлы")]
    pdf = Path(told.split('"')[3])
    unshown = [text for text in messages if text.startswith(f'Не удалось показать файл "{pdf}"')]
    assert pdf.exists() and (pdf in host.opened) != bool(unshown), (host.opened, messages)
    return pdf


async def printed_example(host, kind, keep_as):
    """Prints a kind's example, which must bring no word of an error; returns the editor and the PDF file, which is
    kept as `keep_as` with the host's name when KIVO_SCREENSHOTS names a folder."""
    editor = await open_example(host, kind)
    messages = await print_form(host, editor)
    assert not any("ошибк" in text.lower() for text in messages), messages
    pdf = printed_pdf(host, messages)
    if folder := os.environ.get("KIVO_SCREENSHOTS"):
        shutil.copy(pdf, f"{folder}/{keep_as}-{host.name}.pdf")
    return editor, pdf


class Sheet:
    """The page with this title: its text, its printed scale, and its picture as it lies on the paper."""

    def __init__(self, pdf, title):
        pages = output("pdftotext", "-layout", pdf, "-").split("\f")
        [(page, self.text)] = [(n, text) for n, text in enumerate(pages, 1) if title in text and "Масштаб 1:" in text]
        self.scale = int(re.search(r"Масштаб 1:(\d+)", self.text)[1])

        stem, pages = pdf.with_name(f"page{page}"), ("-f", page, "-l", page)
        # It writes the paths of the pictures into the XML unescaped, so they are given without the folder.
        command = ["pdftohtml", "-xml", "-zoom", "3", *map(str, pages), pdf, stem.name]
        subprocess.run(command, cwd=pdf.parent, check=True, capture_output=True)
        [place] = ElementTree.parse(stem.with_suffix(".xml")).iterfind(".//image")
        dots = [round(int(place.get(name)) / 3 / 72 * 25.4 * DOTS_PER_MM) for name in ("left", "top", "width", "height")]
        output("pdftoppm", "-r", 25.4 * DOTS_PER_MM, "-png", "-singlefile", *pages, pdf, stem)
        frame = DOTS_PER_MM  # the table's own border touches the picture
        left, top, width, height = dots
        self.picture = QtGui.QImage(str(stem.with_suffix(".png"))).copy(
            left + frame, top + frame, width - 2 * frame, height - 2 * frame
        )

    def strokes(self, east=None, north=None):
        """What a ruler meets, laid along a meridian or a parallel so many metres from the picture's centre: the
        middle of each stroke in metres from the centre, ascending, and whether it is red."""
        metre = 1000 * DOTS_PER_MM / self.scale
        width, height = self.picture.width(), self.picture.height()
        if north is None:
            dots = [(round(width / 2 + east * metre), y) for y in reversed(range(height))]
        else:
            dots = [(x, round(height / 2 - north * metre)) for x in range(width)]
        colors = [self.picture.pixelColor(*dot) for dot in dots]
        found = []
        for run in re.finditer("#+", "".join("#" if color.green() < 190 else " " for color in colors)):
            middle = (run.start() + run.end()) / 2
            color = colors[int(middle)]
            found.append(((middle - len(dots) / 2) / metre, color.red() - color.green() > 60))
        return found
