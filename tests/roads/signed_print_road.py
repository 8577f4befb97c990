"""The print of a signed boundary plan carries the stamp of the signature, which names the certificate by the serial
that the certificate itself and openssl give."""

import os
import subprocess

from drawing_steps import open_example, printed_pdf
from filing_steps import issue_certificate
from road import QtCore, QtGui

HOSTS = ["standalone"]
TIMEOUT = 400
STAMP = 227 / 63  # the proportions of the stamp, which the PDF holds at its own resolution
SERIAL_LINE = (50, 27, 175, 10)  # where the stamp's serial stands, in its own units of 227 by 63
# The heights in pixels at which the serial's line is read. The reader now and then drops one of its small digits or
# takes it for another at one height, never the same way at all of them: the stamp names the serial when one reading
# is it whole, in its order, which no other serial, nor this one's bytes turned round, would give. Its narrow 0 it may
# take for a C or a D at every height, so the three count as one.
LINE_HEIGHTS = (40, 60, 80, 50, 70, 100)
# The certificate's serial, fixed so that a reading the road fails on fails again: every digit of the sixteen stands
# in it, and no narrow 0 stands against a C or a D, which the reader at times runs into one at every height.
SERIAL = "5B3E1D7A95C64F28E1B7D3A90E68F46E2A1D9B73"


def as_read(serial):
    return serial.replace("D", "0").replace("C", "0")


def run(*command):
    # Tesseract's threads wait for each other by spinning, which on a busy machine takes minutes: it gets one.
    environment = {**os.environ, "OMP_THREAD_LIMIT": "1"}
    return subprocess.run(list(map(str, command)), capture_output=True, text=True, check=True, env=environment).stdout


def serial_line(stamp, into, height):
    """The serial's line of the stamp alone, in black on white: read from the whole stamp in its colours, the reader
    now and then takes a 6 for a B or a 0 for a D."""
    picture = QtGui.QImage(str(stamp))
    assert not picture.isNull(), stamp
    scale = picture.width() / 227
    reading_height = height
    left, top, width, height = (round(n * scale) for n in SERIAL_LINE)
    # At the PDF's resolution its digits stand a few points high: enlarged.
    line = (picture.copy(QtCore.QRect(left, top, width, height))
            .scaledToHeight(reading_height, QtCore.Qt.SmoothTransformation)
            .convertToFormat(QtGui.QImage.Format_Grayscale8))  # fmt: skip
    for y in range(line.height()):
        for x in range(line.width()):
            line.setPixel(x, y, 0 if QtGui.qGray(line.pixel(x, y)) < 190 else 0xFFFFFF)
    assert line.save(str(into)), into
    return into


async def road(host):
    issue_certificate(host, "Сидоров", with_key=True, serial=SERIAL)
    [pem] = host.home.glob(".local/share/vrKivo/MY/Сидоров.pem")
    serial = run("openssl", "x509", "-noout", "-serial", "-in", pem).strip().partition("=")[2]
    assert serial == SERIAL, serial
    editor = await open_example(host, "Межевой план (08): образование участков")

    async def answer(window):
        if window.objectName() == "certificateChooser":
            return await host.click(window, "ok")
        await host.enter(window, "forms", 0)
        await host.click(window, "ok")

    await host.click(editor, "print")
    messages = await host.settle(answer, seconds=200)
    pdf = printed_pdf(host, messages)

    # On the first page, beside the engineer's signature.
    pictures = host.home / "pictures"
    pictures.mkdir()
    run("pdfimages", "-f", 1, "-l", 1, "-png", pdf, pictures / "page")
    listed = [line.split() for line in run("pdfimages", "-f", 1, "-l", 1, "-list", pdf).splitlines()[2:]]
    stamps = [int(n) for _, n, _, width, height, *_ in listed if abs(int(width) / int(height) - STAMP) < 0.02]
    assert len(stamps) == 1, listed
    reads = []
    for height in LINE_HEIGHTS:
        line = serial_line(pictures / f"page-{stamps[0]:03}.png", pictures / f"serial-{height}.png", height)
        # The blanks between the pairs are narrow: the digits' order is what counts.
        reads.append(run("tesseract", line, "-", "--psm", "7", "-c", "tessedit_char_whitelist=0123456789ABCDEF ")
                     .replace(" ", "").strip())  # fmt: skip
        if as_read(reads[-1]) == as_read(serial):
            break
    assert as_read(serial) in map(as_read, reads), (serial, reads)
    await host.close(editor)
    await host.settle()
