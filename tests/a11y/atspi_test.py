#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The three programs read through the accessibility interface (AT-SPI), as a
screen reader reads them.

Each program is started on the display in $A11Y_TEST_DISPLAY (or $DISPLAY);
its tree is read from the AT-SPI bus of the D-Bus session this runs in.
Checked:
  - every focusable control and every picture has a name, every picture a
    description;
  - eulerlim: both tables give every row through the table interface, with
    exactly the texts of the limit tables, under "." and under ","; the two
    windows are frames with different names; "Graf", pressed through its
    action, leaves the plot described;
  - quadsum and divergo: after a command, pressed through the button's
    action, each result field can be found by its name and read, its
    description gives the exact value behind the text (its first 25 digits)
    and its error against the target in units of the last place, and the
    window's notification announces them all; no field is labelled by a
    caption (a screen reader would read the caption instead of the name),
    and each formula picture of quadsum is the label-for of its field;
  - quadsum and divergo: "Průběh chyby…", chosen from a result field's
    context menu (Shift+F10, as a keyboard user opens it), opens the panel
    on that tab: its picture is named and describes what it draws, and its
    table gives, through the table interface, the headings and every cell
    of the field's history, the last row the field's own text at n = k.

Run by scripts/test-a11y.sh, which provides the display and the buses.
Usage: atspi_test.py BUILD_DIR
"""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

import programs

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COMMA_LOCALE = "cs_CZ.UTF-8"

# The texts of a run with the initial input: k = 10 in quadsum, N = 1000000 in
# divergo (the same as the window tests expect).
QUADSUM_K10 = {
    "součet řady 1": "0.80807895235139817",
    "odhad π z řady 1": "3.23231580940559269",
    "součet řady 2": "0.81796217561098513",
    "odhad π z řady 2": "3.13297719546948213",
    "součet řady 3": "0.96888455599560624",
    "odhad π z řady 3": "3.14152608792950606",
    "součet řady 4": "0.78539816339744792",
    "odhad π z řady 4": "3.14159265358979170",
    "π": "3.14159265358979324",
}
DIVERGO_N1000000 = {
    "součet zleva": "14.3927267228648",
    "součet zprava": "14.3927267228658",
}

# The descriptions of the result fields after those runs (empty before): the
# exact stored value, cut after 25 digits, and the error in ulps.
QUADSUM_K10_DESCRIPTIONS = {
    "součet řady 1":
        "přesná hodnota 0.8080789523513981718319185…, chyba proti π/4 4.18E17 ulp",
    "odhad π z řady 1":
        "přesná hodnota 3.232315809405592687327674…, chyba proti π 4.18E17 ulp",
    "součet řady 2":
        "přesná hodnota 0.8179621756109851348761838…, chyba proti π²/12 -8.31E16 ulp",
    "odhad π z řady 2":
        "přesná hodnota 3.132977195469482126644750…, chyba proti π -3.97E16 ulp",
    "součet řady 3":
        "přesná hodnota 0.9688845559956062448688299…, chyba proti π³/32 -1.14E15 ulp",
    "odhad π z řady 3":
        "přesná hodnota 3.141526087929506061164480…, chyba proti π -3.07E14 ulp",
    "součet řady 4":
        "přesná hodnota 0.7853981633974479242485400…, chyba proti π/4 -7110 ulp",
    "odhad π z řady 4":
        "přesná hodnota 3.141592653589791696994160…, chyba proti π -7110 ulp",
    "π": "přesná hodnota 3.141592653589793238512808…, chyba proti π 0.231 ulp",
}
DIVERGO_N1000000_DESCRIPTIONS = {
    "součet zleva": "přesná hodnota 14.39272672286478105263540…, rozdíl proti součtu zprava -549 ulp",
    "součet zprava": "přesná hodnota 14.39272672286575627254023…, rozdíl proti součtu zleva 549 ulp",
}

# The histories opened from a field's context menu, one program run each:
# the program, its locale, its window's title, the field and text typed
# before the command, its button; then per field its accessible name, the
# arguments of a11y_expected_history, and cells (row, column) known apart
# from the program: at n = 1 the sums are 4/5 - 1/239 (Machin's first term)
# and sqrt(12), and 1 for the harmonic sums, whose bound at n = N is N/2.
HISTORIES = [
    ("quadsum", "C.UTF-8", "Součty řad", "k", "1000", "Výpočet", [
        ("součet řady 4", ["quadsum", "Edit4", "1000"],
         {(0, 0): "1", (0, 1): "0.79581589958158996"}),
        ("odhad π z řady 2", ["quadsum", "EditS2", "1000"],
         {(0, 0): "1", (0, 1): "3.46410161513775459"}),
    ]),
    ("divergo", "C.UTF-8", "Harmonická řada", "počet sčítaných členů", "1000",
     "Je sčítání komutativní?", [
        ("součet zprava", ["divergo", "EditZprava", "1000", "."],
         {(0, 0): "1", (0, 1): "1", (-1, 4): "500"}),
        ("součet zleva", ["divergo", "EditZleva", "1000", "."],
         {(0, 0): "1", (0, 1): "1", (-1, 4): "500"}),
    ]),
    ("divergo", COMMA_LOCALE, "Harmonická řada", "počet sčítaných členů", "1000",
     "Je sčítání komutativní?", [
        ("součet zleva", ["divergo", "EditZleva", "1000", ","],
         {(0, 0): "1", (0, 1): "1", (-1, 4): "500"}),
    ]),
]
HISTORY_ENTRY = "Průběh chyby…"
HISTORY_TAB = "Průběh chyby"
PANEL_TITLE = "Přesná hodnota – "

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)
    return condition


def wait_for(condition, what, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = condition()
        except Exception:  # the tree may change under the reader
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise TimeoutError("timed out waiting for " + what)


class Program(programs.Program):
    """One program started on the display, and its application object."""

    def __init__(self, build, name, locale="C.UTF-8"):
        env = dict(os.environ, LC_ALL=locale, LANG=locale)
        env["DISPLAY"] = os.environ.get("A11Y_TEST_DISPLAY", os.environ.get("DISPLAY", ""))
        super().__init__(build, name, env)

    def ready(self):
        try:
            self.app = wait_for(self._find_app, self.name + " on the accessibility bus", timeout=60.0)
        except TimeoutError as error:
            state = "running" if self.process.poll() is None else "ended with %s" % self.process.returncode
            raise TimeoutError("%s (the program is %s; the bus lists %s)"
                               % (error, state, self._listed())) from None

    def _listed(self):
        names = []
        try:
            for app in pyatspi.Registry.getDesktop(0):
                try:
                    names.append("%s (pid %d)" % (app.name, app.get_process_id()))
                except Exception as error:
                    names.append("an application that does not answer: %s" % error)
        except Exception as error:
            names.append("nothing readable: %s" % error)
        return ", ".join(names) or "no application"

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            # The registry may still list a program that has just ended (the
            # previous check's); asking it fails, and must not hide the others.
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None


def walk(accessible):
    """Every object of the tree below `accessible`, the tables themselves but
    not their cells (they are read through the table interface)."""
    yield accessible
    if accessible.getRole() == pyatspi.ROLE_TABLE:
        return
    for child in accessible:
        if child is not None:
            yield from walk(child)


def find(app, role, name=None):
    return [a for a in walk(app) if a.getRole() == role and (name is None or a.name == name)]


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise AssertionError("no press action on %r: %s" % (button.name, names))


def check_names(program):
    """Every focusable control and every picture has a name; every picture a
    description."""
    seen = 0
    for a in walk(program.app):
        role = a.getRoleName()
        if a.getState().contains(pyatspi.STATE_FOCUSABLE):
            seen += 1
            check(a.name.strip() != "", "%s: a focusable %s without a name" % (program.name, role))
        if a.getRole() == pyatspi.ROLE_IMAGE:
            seen += 1
            check(a.name.strip() != "", "%s: a picture without a name" % program.name)
            check(a.description.strip() != "",
                  "%s: picture %r without a description" % (program.name, a.name))
    check(seen > 0, "%s: no focusable control or picture found" % program.name)


def expected_tables(build, separator):
    """{table: [(n, value), ...]} with row 0 the headers, from the program's
    own table computation, checked here against the fixed texts kept for
    the tests."""
    out = subprocess.run([os.path.join(build, "tests", "a11y", "a11y_expected_tables"), separator],
                         check=True, capture_output=True, text=True).stdout
    tables = {1: [], 2: []}
    for line in out.splitlines():
        table, row, n, value = line.split("\t")
        check(int(row) == len(tables[int(table)]), "expected table rows out of order")
        tables[int(table)].append((n, value))

    # The telling rows, as the tests keep them (with "." as the separator).
    with open(os.path.join(ROOT, "tests", "eulerlim", "LimitTableTexts.h"), encoding="utf-8") as f:
        header = f.read()
    for table, body in ((1, "kTable1"), (2, "kTable2")):
        block = header[header.index(body):]
        block = block[:block.index("};")]
        rows = re.findall(r'\{(\d+), "([^"]*)", "([^"]*)"\}', block)
        check(len(rows) > 5, "LimitTableTexts.h: no rows for " + body)
        for row, n, value in rows:
            want = (n.replace(".", separator), value.replace(".", separator))
            got = tables[table][int(row)]
            check(got == want, "table %d row %s: computed %r, kept %r" % (table, row, got, want))
    for row in range(616, 800):
        check(tables[2][row][1] == "1", "table 2 row %d is not 1" % row)
    return tables


def check_eulerlim(build, locale, separator):
    expected = expected_tables(build, separator)
    with Program(build, "eulerlim", locale) as program:
        app = program.app
        # Both windows, with names of their own.
        windows = wait_for(
            lambda: [w for w in app if w is not None] if app.childCount >= 2 else None,
            "both eulerlim windows")
        names = [w.name for w in windows]
        check(len(set(names)) == 2 and all(names), "eulerlim: window names %r" % names)
        roles = [w.getRole() for w in windows]
        check(all(r == pyatspi.ROLE_FRAME for r in roles),
              "eulerlim: windows answer as %s" % [w.getRoleName() for w in windows])

        tables = wait_for(
            lambda: (lambda t: t if len(t) == 2 else None)(find(app, pyatspi.ROLE_TABLE)),
            "the two tables")
        tables.sort(key=lambda t: t.name)
        # The tables are filled when the main window is first activated.
        wait_for(lambda: tables[1].queryTable().getAccessibleAt(798, 1).name != "",
                 "the tables to be filled")
        for number, table in zip((1, 2), tables):
            want = expected[number]
            cells = table.queryTable()
            label = "eulerlim %s table %d" % (separator, number)
            check(table.name != "", label + ": no name")
            check(cells.nRows == len(want) - 1,
                  "%s: %d rows, not %d" % (label, cells.nRows, len(want) - 1))
            check(cells.nColumns == 2, "%s: %d columns" % (label, cells.nColumns))
            headers = (cells.getColumnDescription(0), cells.getColumnDescription(1))
            check(headers == want[0], "%s: headers %r" % (label, headers))
            wrong = 0
            for row in range(1, len(want)):
                got = tuple(cells.getAccessibleAt(row - 1, col).name for col in (0, 1))
                if got != want[row]:
                    wrong += 1
                    if wrong <= 5:
                        check(False, "%s row %d: %r, not %r" % (label, row, got, want[row]))
            check(wrong == 0, "%s: %d rows differ" % (label, wrong))
            print("%s: %d rows read, %d differ" % (label, len(want) - 1, wrong))

        check_names(program)

        # "Graf", pressed as a screen reader presses it, draws and describes
        # both graphs.
        graf = find(app, pyatspi.ROLE_PUSH_BUTTON, "Graf")
        if check(len(graf) == 1, "eulerlim: no button Graf"):
            press(graf[0])
            plot = wait_for(lambda: [p for p in find(app, pyatspi.ROLE_IMAGE, "graf")
                                     if "Graf 2" in p.description], "the plot's description")
            print("eulerlim: the plot reads %r" % plot[0].description)


def read_by_name(app, names):
    fields = {}
    for a in walk(app):
        if a.name in names and a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
            fields[a.name] = a
    return fields


def check_results(program, button_name, expected, initial, descriptions):
    check_names(program)
    fields = read_by_name(program.app, expected)
    check(sorted(fields) == sorted(expected),
          "%s: fields found by name: %s" % (program.name, sorted(fields)))
    buttons = find(program.app, pyatspi.ROLE_PUSH_BUTTON, button_name)
    if not check(len(buttons) == 1, "%s: no button %r" % (program.name, button_name)):
        return
    first = next(iter(expected))
    check(text_of(fields[first]) == initial, "%s: %r before the command" % (program.name, first))
    for name in descriptions:
        check(fields[name].description == "",
              "%s: %r described before the command: %r" % (program.name, name, fields[name].description))
    press(buttons[0])
    wait_for(lambda: text_of(fields[first]) != initial, program.name + " results")
    for name, want in expected.items():
        got = text_of(fields[name]) if name in fields else None
        check(got == want, "%s: %r reads %r, not %r" % (program.name, name, got, want))
    for name, want in descriptions.items():
        # The description follows the text; give the events a moment.
        wait_for(lambda: fields[name].description != "", "%s: description of %r" % (program.name, name))
        got = fields[name].description
        check(got == want, "%s: %r is described as %r, not %r" % (program.name, name, got, want))
    print("%s: %d results read by name, %d descriptions" % (program.name, len(expected),
                                                           len(descriptions)))

    # The results are announced: the window's notification carries each
    # field's name with its text.
    want = "; ".join("%s: %s" % item for item in expected.items())
    notes = wait_for(lambda: [n for n in find(program.app, pyatspi.ROLE_NOTIFICATION)
                              if n.name], program.name + " announcement")
    check(len(notes) == 1 and want in notes[0].name,
          "%s: announced %r, not %r" % (program.name, [n.name for n in notes], want))


def relation_targets(accessible, relation):
    return [r.getTarget(i) for r in accessible.getRelationSet()
            if r.getRelationType() == relation for i in range(r.getNTargets())]


def check_relations(program, field_names, pictures):
    """No field is labelled by another object, so screen readers use the
    field's own name; each picture in `pictures` (name: field name) is the
    label-for of the field beside it."""
    fields = read_by_name(program.app, field_names)
    check(sorted(fields) == sorted(field_names),
          "%s: fields found by name: %s" % (program.name, sorted(fields)))
    for name, field in fields.items():
        labels = relation_targets(field, pyatspi.RELATION_LABELLED_BY)
        check(not labels, "%s: %r labelled by %r" % (program.name, name, [l.name for l in labels]))
    images = {a.name: a for a in find(program.app, pyatspi.ROLE_IMAGE)}
    for picture, field in pictures.items():
        targets = relation_targets(images[picture], pyatspi.RELATION_LABEL_FOR) \
            if picture in images else []
        check([t.name for t in targets] == [field],
              "%s: picture %r is label for %r, not %r"
              % (program.name, picture, [t.name for t in targets], field))


def xdotool(*args):
    env = dict(os.environ, DISPLAY=os.environ.get("A11Y_TEST_DISPLAY", os.environ.get("DISPLAY", "")))
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=30, env=env).stdout


def expected_history(build, args):
    """(description, [headings, row, ...]) of a field's history, from the
    program's own computation."""
    out = subprocess.run([os.path.join(build, "tests", "a11y", "a11y_expected_history"), *args],
                         check=True, capture_output=True, text=True).stdout
    lines = out.splitlines()
    return lines[0], [tuple(line.split("\t")) for line in lines[1:]]


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


class FocusEvents:
    """The objects that take the focus, as a screen reader hears of them: a
    popup menu is no child of the application's tree, so its entries are
    known only from their focus events."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self._event, "object:state-changed:focused")

    def _event(self, event):
        if event.detail1:
            self.seen.append((event.source.getRole(), event.source.name))

    def wait_for(self, role, name, what):
        context = GLib.MainContext.default()

        def arrived():
            while context.pending():
                context.iteration(False)
            return (role, name) in self.seen

        wait_for(arrived, what)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._event, "object:state-changed:focused")


def open_history(program, title, field):
    """Chooses "Průběh chyby…" in the context menu of `field`, opened with
    Shift+F10 in the focused field and walked with the arrow keys, as a
    keyboard user chooses it; returns the panel."""
    window = xdotool("search", "--sync", "--onlyvisible", "--pid", str(program.process.pid),
                     "--name", "^" + title + "$").split()[0]
    xdotool("windowfocus", "--sync", window)
    field.queryComponent().grabFocus()
    wait_for(lambda: field.getState().contains(pyatspi.STATE_FOCUSED),
             "%s: the focus in %r" % (program.name, field.name))
    events = FocusEvents()
    try:
        xdotool("key", "--clearmodifiers", "shift+F10")
        # Up from the menu's top wraps to the last entry, the exact value;
        # the history is the one above it.
        xdotool("key", "--clearmodifiers", "--delay", "200", "Up", "Up")
        events.wait_for(pyatspi.ROLE_MENU_ITEM, HISTORY_ENTRY,
                        "%s: the entry %r in focus" % (program.name, HISTORY_ENTRY))
        xdotool("key", "--clearmodifiers", "Return")
    finally:
        events.close()
    return wait_for(lambda: [d for d in find(program.app, pyatspi.ROLE_DIALOG, PANEL_TITLE + field.name)
                             if showing(d)], "%s: the panel of %r" % (program.name, field.name))[0]


def check_history(build, program, title, k, field, args, known):
    """The history tab of `field` read as a screen reader reads it."""
    label = "%s %r history" % (program.name, field.name)
    description, want = expected_history(build, args)
    panel = open_history(program, title, field)
    # The current tab: Qt 6.4 marks it focused (later Qt selected as well).
    current = [t.name for t in find(panel, pyatspi.ROLE_PAGE_TAB)
               if t.getState().contains(pyatspi.STATE_SELECTED)
               or t.getState().contains(pyatspi.STATE_FOCUSED)]
    check(current == [HISTORY_TAB], "%s: the current tab is %r" % (label, current))

    pictures = [p for p in find(panel, pyatspi.ROLE_IMAGE) if showing(p)]
    if check(len(pictures) == 1, "%s: %d pictures shown" % (label, len(pictures))):
        picture = pictures[0]
        check(picture.name == "graf průběhu chyby", "%s: the picture is named %r" % (label, picture.name))
        check(picture.description == description,
              "%s: the picture is described as %r, not %r" % (label, picture.description, description))
        # What it shows, in words: the unit, the range of n and the scales.
        check(("Graf chyby v jednotkách posledního místa (ulp) pro n od 1 do %s" % k)
              in picture.description and "logaritmick" in picture.description,
              "%s: the description %r does not say what is drawn" % (label, picture.description))

    tables = [t for t in find(panel, pyatspi.ROLE_TABLE) if showing(t)]
    if not check(len(tables) == 1, "%s: %d tables shown" % (label, len(tables))):
        return
    table = tables[0]
    check(table.name == "hodnoty průběhu chyby", "%s: the table is named %r" % (label, table.name))
    cells = table.queryTable()
    # The rows of the field just opened (the panel shows one field at a
    # time); what arrives instead is told by the checks below.
    try:
        wait_for(lambda: cells.nRows == len(want) - 1 and
                 cells.getAccessibleAt(cells.nRows - 1, 1).name == want[-1][1], label + ": its rows")
    except TimeoutError:
        pass
    check(cells.nRows == len(want) - 1, "%s: %d rows, not %d" % (label, cells.nRows, len(want) - 1))
    check(cells.nColumns == len(want[0]),
          "%s: %d columns, not %d" % (label, cells.nColumns, len(want[0])))
    headers = tuple(cells.getColumnDescription(c) for c in range(cells.nColumns))
    check(headers == want[0], "%s: headers %r, not %r" % (label, headers, want[0]))
    header_cells = tuple(cells.getColumnHeader(c) for c in range(cells.nColumns))
    check(tuple(h.name if h is not None else None for h in header_cells) == want[0],
          "%s: header cells %r" % (label, [h.name if h else None for h in header_cells]))

    def row(r):
        return tuple(cells.getAccessibleAt(r, c).name for c in range(cells.nColumns))

    wrong = 0
    for r in range(1, len(want)):
        got = row(r - 1)
        if got != want[r]:
            wrong += 1
            if wrong <= 5:
                check(False, "%s row %d: %r, not %r" % (label, r, got, want[r]))
    check(wrong == 0, "%s: %d rows differ" % (label, wrong))
    # Against the window and by hand: the last row is the field at n = k.
    last = row(cells.nRows - 1)
    check(last[0] == k, "%s: the last row is n = %r, not %s" % (label, last[0], k))
    check(last[1] == text_of(field),
          "%s: the last row reads %r, the field %r" % (label, last[1], text_of(field)))
    for (r, c), text in known.items():
        got = cells.getAccessibleAt(r % cells.nRows, c).name
        check(got == text, "%s: cell (%d, %d) reads %r, not %r" % (label, r, c, got, text))
    print("%s: %d rows of %d columns read, %d differ; the picture: %r"
          % (label, cells.nRows, cells.nColumns, wrong, description))

    close = find(panel, pyatspi.ROLE_PUSH_BUTTON, "Zavřít")
    if check(len(close) == 1, label + ": no button Zavřít"):
        press(close[0])
        wait_for(lambda: not showing(panel), label + ": the panel to close")


def check_histories(build):
    for name, locale, title, input_name, value, button, fields in HISTORIES:
        with Program(build, name, locale) as program:
            wait_for(lambda: read_by_name(program.app, [input_name]), name + ": the field " + input_name)
            entry = read_by_name(program.app, [input_name])[input_name]
            entry.queryEditableText().setTextContents(value)
            check(text_of(entry) == value, "%s: %r reads %r" % (name, input_name, text_of(entry)))
            results = read_by_name(program.app, [f[0] for f in fields])
            before = {n: text_of(f) for n, f in results.items()}
            press(find(program.app, pyatspi.ROLE_PUSH_BUTTON, button)[0])
            wait_for(lambda: all(text_of(results[n]) != before[n] for n in results),
                     name + " results")
            for field, args, known in fields:
                check_history(build, program, title, value, results[field], args, known)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    check_eulerlim(build, "C.UTF-8", ".")
    check_eulerlim(build, COMMA_LOCALE, ",")

    with Program(build, "quadsum") as program:
        check_relations(program, [n for n in QUADSUM_K10 if n != "π"], {
            "vzorec řady %d" % i: "součet řady %d" % i for i in range(1, 5)} | {
            "vzorec odhadu π z řady %d" % i: "odhad π z řady %d" % i for i in range(1, 5)})
        check_results(program, "Výpočet", QUADSUM_K10, "???", QUADSUM_K10_DESCRIPTIONS)
    with Program(build, "divergo") as program:
        check_relations(program, ["počet sčítaných členů", "sečteno členů",
                                  "součet v jednoduché přesnosti", "součet zleva", "součet zprava"],
                        {})
        check_results(program, "Je sčítání komutativní?", DIVERGO_N1000000, "EditZleva",
                      DIVERGO_N1000000_DESCRIPTIONS)
    with Program(build, "divergo", COMMA_LOCALE) as program:
        check_results(program, "Je sčítání komutativní?",
                      {k: v.replace(".", ",") for k, v in DIVERGO_N1000000.items()}, "EditZleva",
                      {k: v.replace(".", ",") for k, v in DIVERGO_N1000000_DESCRIPTIONS.items()})
    check_histories(build)

    if failures:
        print("%d accessibility check(s) failed" % len(failures))
        return 1
    print("accessibility: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
