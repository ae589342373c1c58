#!/usr/bin/python3
"""Replays step sequences in a second spreadsheet program (LibreOffice Calc through
its Python UNO bridge) and writes, after the start sheet and after every step, each
cell's formula text and value.

    /usr/bin/python3 office_replay.py IN.json OUT.json

IN.json: {"cols": C, "rows": R, "sequences": [{"id", "cols", "rows", "start": [[text]],
"steps": [{"op", "c1", "r1", "c2", "r2", "dc1", "dr1", "dc2", "dr2", "count",
"descending", "text", "lines"}]}]} with the steps of SpreadRandomOps.h, and the
line moves "moverows" / "movecols" (sheet coordinates: column 1 is A, row 1 is 1).

OUT.json: {"results": [{"id", "error", "shots": [{"f": [[formula]], "v": [[value]]}]}]}
where each shot covers C columns by R rows from A1; a value is a number, a text, or
null for a cell in error.

One office process serves the whole run: started here with a private profile and
pipe name, ended when the run ends.  Exit status 77: the uno module or soffice is
missing (the caller skips).
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.table import CellAddress, CellRangeAddress
    from com.sun.star.table import TableSortField
except ImportError as e:  # pragma: no cover - depends on the machine
    print("office_replay: the uno module is missing (%s); run with /usr/bin/python3" % e, file=sys.stderr)
    sys.exit(77)


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


class Office:
    def __init__(self):
        exe = shutil.which("soffice") or shutil.which("libreoffice")
        if not exe:
            print("office_replay: soffice is not installed", file=sys.stderr)
            sys.exit(77)
        self.tmp = tempfile.mkdtemp(prefix="zelk-office-")
        self.pipe = "zelk_replay_%d_%d" % (os.getpid(), int(time.time() * 1000) % 100000)
        self.proc = subprocess.Popen(
            [exe, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
             "--accept=pipe,name=%s;urp;" % self.pipe,
             "-env:UserInstallation=file://%s/profile" % self.tmp],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            # A group of its own: the launcher starts further processes, all ended at close.
            start_new_session=True)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        start = time.time()
        while True:
            try:
                self.ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                break
            except Exception:
                if self.proc.poll() is not None or time.time() - start > 90:
                    self.close()
                    raise RuntimeError("the office process did not answer")
                time.sleep(0.2)
        smgr = self.ctx.ServiceManager
        self.desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx)
        self.doc = self.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
        self.count = 0

    def new_sheet(self):
        sheets = self.doc.Sheets
        self.count += 1
        name = "S%d" % self.count
        sheets.insertNewByName(name, 0)
        while sheets.getCount() > 1:
            sheets.removeByName(sheets.getByIndex(1).getName())
        return sheets.getByName(name)

    def close(self):
        try:
            if getattr(self, "doc", None) is not None:
                self.doc.close(True)
        except Exception:
            pass
        try:
            if getattr(self, "desktop", None) is not None:
                self.desktop.terminate()
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except Exception:
            pass
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        try:
            self.proc.wait(timeout=10)
        except Exception:
            pass
        shutil.rmtree(self.tmp, ignore_errors=True)


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def put(cell, text):
    """A text as typed: a formula, a number, a text, or nothing."""
    if text == "":
        cell.setFormula("")
    elif text.startswith("="):
        cell.setFormula(text)
    elif is_number(text):
        cell.setValue(float(text))
    else:
        cell.setString(text)


def addr(sheet, c, r):
    """Sheet coordinates (from 1) to a cell address."""
    return CellAddress(sheet.getRangeAddress().Sheet, c - 1, r - 1)


def range_addr(sheet, c1, r1, c2, r2):
    return CellRangeAddress(sheet.getRangeAddress().Sheet, c1 - 1, r1 - 1, c2 - 1, r2 - 1)


def apply(sheet, s, cols_wide):
    op = s["op"]
    if op == "edit":
        put(sheet.getCellByPosition(s["c1"] - 1, s["r1"] - 1), s["text"])
    elif op == "copy":
        sheet.copyRange(addr(sheet, s["dc1"], s["dr1"]), range_addr(sheet, s["c1"], s["r1"], s["c2"], s["r2"]))
    elif op == "fill":
        # The copied block at every place of it in the selection, formulas relocated.
        w = s["c2"] - s["c1"] + 1
        h = s["r2"] - s["r1"] + 1
        src = range_addr(sheet, s["c1"], s["r1"], s["c2"], s["r2"])
        for r in range(s["dr1"], s["dr2"] + 1, h):
            for c in range(s["dc1"], s["dc2"] + 1, w):
                sheet.copyRange(addr(sheet, c, r), src)
    elif op == "pastetext":
        for i, line in enumerate(s["lines"]):
            for j, text in enumerate(line.split("\t")):
                put(sheet.getCellByPosition(s["c1"] - 1 + j, s["r1"] - 1 + i), text)
    elif op == "cut":
        sheet.moveRange(addr(sheet, s["dc1"], s["dr1"]), range_addr(sheet, s["c1"], s["r1"], s["c2"], s["r2"]))
    elif op == "hide":
        rows = sheet.getRows()
        for r in range(s["r1"], s["r2"] + 1):
            rows.getByIndex(r - 1).IsVisible = False
    elif op == "showall":
        sheet.getCellRangeByPosition(0, 0, 0, 199).getRows().IsVisible = True
    elif op == "sort":
        rng = sheet.getCellRangeByPosition(0, s["r1"] - 1, cols_wide - 1, s["r2"] - 1)
        field = TableSortField()
        field.Field = s["c1"] - 1
        field.IsAscending = not s["descending"]
        field.IsCaseSensitive = False
        desc = rng.createSortDescriptor()
        for p in desc:
            if p.Name == "SortFields":
                p.Value = uno.Any("[]com.sun.star.table.TableSortField", (field,))
            elif p.Name == "ContainsHeader":
                p.Value = False
            elif p.Name == "IsSortColumns":
                p.Value = False
        uno.invoke(rng, "sort", (desc,))
    elif op == "insertrows":
        sheet.getRows().insertByIndex(s["r1"] - 1, s["count"])
    elif op == "removerows":
        sheet.getRows().removeByIndex(s["r1"] - 1, s["count"])
    elif op == "insertcols":
        sheet.getColumns().insertByIndex(s["c1"] - 1, s["count"])
    elif op == "removecols":
        sheet.getColumns().removeByIndex(s["c1"] - 1, s["count"])
    elif op == "moverows" or op == "movecols":
        # Lines moved: inserted at the target, the cells moved there, the emptied
        # lines removed ("r1"/"c1" the first moved line, "dr1"/"dc1" the line it goes
        # before, both numbered before the move).
        cols = op == "movecols"
        first = s["c1"] if cols else s["r1"]
        before = s["dc1"] if cols else s["dr1"]
        count = s["count"]
        lines = sheet.getColumns() if cols else sheet.getRows()
        lines.insertByIndex(before - 1, count)
        src = first + count if before <= first else first
        if cols:
            last = sheet.getRows().getCount()
            block = range_addr(sheet, src, 1, src + count - 1, last)
            sheet.moveRange(addr(sheet, before, 1), block)
        else:
            last = sheet.getColumns().getCount()
            block = range_addr(sheet, 1, src, last, src + count - 1)
            sheet.moveRange(addr(sheet, 1, before), block)
        lines.removeByIndex(src - 1, count)
    else:
        raise ValueError("unknown step " + op)


def shot(sheet, cols, rows):
    rng = sheet.getCellRangeByPosition(0, 0, cols - 1, rows - 1)
    return {"f": [list(r) for r in rng.getFormulaArray()], "v": [list(r) for r in rng.getDataArray()]}


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        job = json.load(f)
    cols, rows = job["cols"], job["rows"]
    # Asked to stop (the caller's time ran out): the office process is ended all the same.
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))
    office = Office()
    results = []
    try:
        for seq in job["sequences"]:
            res = {"id": seq["id"], "error": "", "shots": []}
            try:
                sheet = office.new_sheet()
                for r, line in enumerate(seq["start"]):
                    for c, text in enumerate(line):
                        if text:
                            put(sheet.getCellByPosition(c, r), text)
                res["shots"].append(shot(sheet, cols, rows))
                for s in seq["steps"]:
                    apply(sheet, s, cols)
                    res["shots"].append(shot(sheet, cols, rows))
            except Exception as e:  # reported for this sequence, the run goes on
                res["error"] = "%s: %s" % (type(e).__name__, e)
            results.append(res)
    finally:
        office.close()
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump({"results": results}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
