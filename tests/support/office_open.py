#!/usr/bin/python3
"""Opens a document in LibreOffice the way a user's double click does and reports everything LibreOffice would have
asked or warned about: a damaged package ("repair?"), a read error or a format warning reaches the user as a request
to the interaction handler, which here records it instead of showing a dialog.

    office_open.py DOCUMENT PROFILE_FOLDER [--window] [--save-as BOOK.xlsx|BOOK.xls|BOOK.ods [--password PASSWORD]]

Prints one line per request ("request: <type>: <message>"), then "opened: <services>" and the sheet names. Exit 0 only
when the document opened and nothing was asked; 1 otherwise; 2 when LibreOffice could not be driven at all.
With --window (and a display) LibreOffice runs with its windows, otherwise headless. With --save-as the opened
spreadsheet is also stored as a book of that extension, encrypted with the password as its own program would encrypt
it ("saved: BOOK")."""

import os
import subprocess
import sys
import time

import uno
import unohelper
from com.sun.star.task import XInteractionHandler


class Recorder(unohelper.Base, XInteractionHandler):
    def __init__(self):
        self.asked = []

    def handle(self, request):
        offered = []
        for continuation in request.getContinuations():
            for name in ("Abort", "Disapprove", "Approve", "Retry"):
                if continuation.queryInterface(uno.getTypeByName(f"com.sun.star.task.XInteraction{name}")):
                    offered.append(name)
        try:
            what = request.getRequest()
            said = f"{getattr(what, 'typeName', type(what).__name__)}: {getattr(what, 'Message', '')}"
        except Exception as unreadable:  # some requests do not convert into Python; that they came is what counts
            said = f"unreadable request ({type(unreadable).__name__})"
        self.asked.append(f"{said} [offers {', '.join(offered) or 'nothing'}]")
        # Refuse whatever is offered: no repair, no "open anyway".
        for continuation in request.getContinuations():
            for refusal in ("Abort", "Disapprove"):
                if continuation.queryInterface(uno.getTypeByName(f"com.sun.star.task.XInteraction{refusal}")):
                    continuation.select()
                    return


def prop(name, value):
    made = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
    made.Name, made.Value = name, value
    return made


def connect(pipe, started):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    until = time.time() + 120
    while True:
        try:
            return resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
        except Exception:
            if started.poll() is not None or time.time() > until:
                raise
            time.sleep(0.3)


def named(name, value):
    made = uno.createUnoStruct("com.sun.star.beans.NamedValue")
    made.Name, made.Value = name, value
    return made


def store(opened, path, password):
    """Stores the spreadsheet as an Excel or OpenDocument book; with a password, an XLS or ODS book is encrypted by its
    filter itself and an XLSX book becomes an encrypted package in a compound file, which takes the key as encryption
    data."""
    old, own = path.lower().endswith(".xls"), path.lower().endswith(".ods")
    stored = [prop("FilterName", "MS Excel 97" if old else "calc8" if own else "Calc MS Excel 2007 XML")]
    if password and (old or own):
        stored.append(prop("Password", password))
    elif password:
        key = uno.Any("[]com.sun.star.beans.NamedValue", (named("OOXPassword", password), named("CryptoType", "Standard")))
        stored.append(uno.createUnoStruct("com.sun.star.beans.PropertyValue", "EncryptionData", 0, key, 0))
    uno.invoke(opened, "storeToURL", (uno.systemPathToFileUrl(os.path.abspath(path)), tuple(stored)))


def option(name):
    """The value that follows the option on the command line, or None."""
    rest = sys.argv[3:]
    return rest[rest.index(name) + 1] if name in rest[:-1] else None


def main():
    document, profile = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    window = "--window" in sys.argv[3:] and os.environ.get("DISPLAY")
    save_as, password = option("--save-as"), option("--password")
    pipe = f"kivo-open-{os.getpid()}"
    os.makedirs(profile, exist_ok=True)
    environment = dict(os.environ)
    # Outside a UTF-8 locale LibreOffice cannot name a profile with Russian letters and waits for ever.
    chosen = environment.get("LC_ALL") or environment.get("LC_CTYPE") or environment.get("LANG") or ""
    if "UTF-8" not in chosen.upper().replace("UTF8", "UTF-8"):
        environment["LC_ALL"] = "C.UTF-8"
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=" + uno.systemPathToFileUrl(profile), "--norestore", "--nologo",
         "--nodefault", "--nolockcheck", f"--accept=pipe,name={pipe};urp;"] + ([] if window else ["--headless"]),
        env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop = None
    try:
        try:
            context = connect(pipe, office)
            desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        except Exception as failure:
            print(f"LibreOffice could not be driven: {failure}")
            return 2
        recorder = Recorder()
        try:
            opened = desktop.loadComponentFromURL(uno.systemPathToFileUrl(document), "_blank", 0,
                                                  (prop("InteractionHandler", recorder), prop("Hidden", not window)))
        except Exception as failure:
            opened = None
            recorder.asked.append(f"load failed: {failure}")
        for asked in recorder.asked:
            print(f"request: {asked}")
        if opened is None:
            print("not opened")
            return 1
        services = [name for name in ("com.sun.star.sheet.SpreadsheetDocument", "com.sun.star.text.TextDocument")
                    if opened.supportsService(name)]
        print("opened: " + " ".join(services))
        if window:
            shown = opened.CurrentController.Frame.ContainerWindow.isVisible()
            print(f"window: {'shown' if shown else 'hidden'}")
        if hasattr(opened, "Sheets"):
            for name in opened.Sheets.ElementNames:
                print(f"sheet: {name}")
        if save_as:
            store(opened, save_as, password)
            print(f"saved: {save_as}")
        opened.close(True)
        return 1 if recorder.asked else 0
    finally:
        if desktop is not None:
            try:
                desktop.terminate()
            except Exception:
                pass  # the bridge goes down with the office
        try:
            office.wait(60)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()


if __name__ == "__main__":
    sys.exit(main())
