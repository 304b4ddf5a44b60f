#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the screen reader Orca says while the three programs are used from the
keyboard, read from Orca's own debug log (its "SPEECH OUTPUT" lines).

Orca and each program run in Czech (cs_CZ.UTF-8) on the display in
$DISPLAY, inside the D-Bus session this runs in; keys are pressed with
xdotool. Speech goes nowhere (no synthesiser is needed): Orca logs every
utterance before it hands it on. Checked:
  - every field is read with its whole text, to the last character;
  - quadsum: after "Výpočet" Orca speaks every result with its field's name;
  - divergo: both commands speak their results, and the fields, empty or
    not, are read by their accessible names ("součet zleva"), never by the
    arrow captions or the captions with their runs of blanks;
  - eulerlim: entering either table by Tab speaks its name, its current
    cell, and the cell with its column header ("e: 2,71728821450559"), and
    "Graf" speaks what was drawn.

Run by scripts/test-orca.sh, which provides the display and the buses.
Usage: orca_test.py BUILD_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import programs

LOCALE = "cs_CZ.UTF-8"
ORCA = shutil.which("orca") or "/usr/bin/orca"
# An utterance and its voice: SPEECH OUTPUT: 'text'{'established': False}
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)' ?\{'")

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


class OrcaLog:
    """Orca's debug log, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def spoken(self, since=None):
        """The utterances logged since the mark (or the given offset)."""
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                f.seek(self.mark if since is None else since)
                text = f.read()
        except FileNotFoundError:
            return []
        return [m.group(1) for m in SPEECH.finditer(text)]

    def set_mark(self):
        self.mark = os.path.getsize(self.path) if os.path.exists(self.path) else 0

    def wait_for(self, pattern, what, timeout=20.0):
        """The first utterance since the mark that matches `pattern`, or None
        (and a failure) after `timeout` seconds."""
        wanted = re.compile(pattern)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for line in self.spoken():
                if wanted.search(line):
                    return line
            time.sleep(0.1)
        fail("Orca did not say %s (pattern %r); it said since the last step: %r"
             % (what, pattern, self.spoken()))
        return None


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True, timeout=30).stdout


def press(log, *keys):
    """Presses the keys one after the other; the log's mark is set before."""
    log.set_mark()
    for key in keys:
        xdotool("key", "--clearmodifiers", key)
        time.sleep(0.3)


class Program(programs.Program):
    """One program started on the display, its window focused."""

    def __init__(self, build, name, title, size=None):
        self.title, self.size = title, size
        env = dict(os.environ, LC_ALL=LOCALE, LANG=LOCALE, QT_QPA_PLATFORM="xcb",
                   QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        super().__init__(build, name, env)

    def ready(self):
        windows = xdotool("search", "--sync", "--all", "--onlyvisible", "--pid",
                          str(self.process.pid), "--name", "^" + self.title + "$").split()
        if self.size:  # eulerlim's two windows share their title
            windows = [w for w in windows
                       if "Geometry: %dx%d" % self.size in xdotool("getwindowgeometry", w)]
        self.window = windows[0]
        xdotool("windowfocus", "--sync", self.window)


def show(title, lines):
    print("  " + title)
    for line in lines:
        print("    SPEECH OUTPUT: %r" % line)


def check_quadsum(build, log):
    print("quadsum")
    with Program(build, "quadsum", "Součty řad"):
        log.wait_for(r"^k= ", "the field k on start-up")
        # Its whole text: Qt's own interface makes Orca drop the last
        # character of every field ("1").
        log.wait_for(r"^10\.?$", "the text of k, 10, whole")
        # k, Edit1, Edit2, then "Výpočet" (tab order 0..3).
        press(log, "Tab", "Tab", "Tab")
        log.wait_for(r"^Výpočet ", "the button Výpočet")
        press(log, "Return")
        line = log.wait_for(r"π: 3\.14159265358979324", "the results of Výpočet")
        if line is not None:
            for want in ("součet řady 1: 0.80807895235139817",
                         "odhad π z řady 1: 3.23231580940559269",
                         "součet řady 4: 0.78539816339744792",
                         "odhad π z řady 4: 3.14159265358979170"):
                if want not in line:
                    fail("quadsum: %r missing from %r" % (want, line))
        show("after Výpočet:", log.spoken())


def check_divergo(build, log):
    print("divergo")
    with Program(build, "divergo", "Harmonická řada"):
        log.wait_for(r"^Je harm\. řada konvergentní\? ", "the first button on start-up")
        # The empty field is read by its name too.
        press(log, "Tab")
        log.wait_for(r"^sečteno členů ", "the empty field EditSecteno by its name")
        show("the empty field:", log.spoken())
        press(log, "shift+Tab")
        log.wait_for(r"^Je harm\. řada konvergentní\? ", "the first button again")
        press(log, "Return")
        line = log.wait_for(r"sečteno členů: 2097152; součet v jednoduché přesnosti: 15\.40368271",
                            "the result of Je harm. řada konvergentní?")
        show("after Je harm. řada konvergentní?:", log.spoken())

        # EditSecteno, EditZleva, EditZprava, then "Je sčítání komutativní?".
        press(log, "Tab")
        log.wait_for(r"^sečteno členů ", "the field EditSecteno by its name")
        press(log, "Tab")
        log.wait_for(r"^součet zleva ", "the field EditZleva by its name")
        press(log, "Tab")
        log.wait_for(r"^součet zprava ", "the field EditZprava by its name")
        press(log, "Tab")
        log.wait_for(r"^Je sčítání komutativní\? ", "the button Je sčítání komutativní?")
        press(log, "Return")
        line = log.wait_for(r"součet zleva: 14,3927267228648; součet zprava: 14,3927267228658",
                            "the results of Je sčítání komutativní?")
        show("after Je sčítání komutativní?:", log.spoken())

        # Back to the fields: each is read by its name and its new text.
        press(log, "shift+Tab", "shift+Tab")
        log.wait_for(r"^součet zleva ", "EditZleva by its name again")
        # The selected texts whole, to their last digit.
        log.wait_for(r"^14,3927267228658 vybráno", "the whole selected text of EditZprava")
        log.wait_for(r"^14,3927267228648 vybráno", "the whole selected text of EditZleva")
        spoken = log.spoken(since=0)
        for wrong in ("------->", "<-------", "Sečteno  "):
            if any(wrong in line for line in spoken):
                fail("divergo: Orca read a caption as a field's name: %r" % wrong)
        show("the fields, on the way back:", log.spoken())


def enter_table(log, key, number, cell):
    """Presses `key` to enter table `number`, whose current cell holds
    `cell`: Orca says the table's name and the cell, and then the cell with
    its column header "e" (on entering a table Orca itself leaves the header
    out whenever the column, or the row, is that of the cell it read last)."""
    press(log, key)
    log.wait_for(r"^tabulka %d: " % number, "the name of table %d on entering it" % number)
    # The cell alone, or its whole row when the row differs from the last.
    log.wait_for(r"^(?!oznámení)(.* )?%s\.?$" % re.escape(cell),
                 "the current cell of table %d" % number)
    log.wait_for(r"(^|\s)e:? %s\.?$" % re.escape(cell),
                 "the current cell of table %d with its column header" % number)


def check_eulerlim(build, log):
    print("eulerlim")
    with Program(build, "eulerlim", "Eulerovo číslo", (665, 578)):
        # The focus starts in table 1; Tab enters table 2, then "Graf".
        log.wait_for(r"tabulka 1", "table 1 on start-up")
        enter_table(log, "Tab", 2, "2,71728821450559")
        show("entering table 2:", log.spoken())
        # Orca speaks a cell's column header when the column changes, and
        # reads a whole row (without headers) when the row changes; "where
        # am I" (KP_Enter) gives the cell with both headers, "e" and "1E16".
        press(log, "KP_Enter")
        log.wait_for(r"^2,71728821450559\.?$", "the current cell on where am I")
        spoken = log.spoken()
        for header in ("e", "1E16"):
            if not any(re.fullmatch(re.escape(header) + r"\.?", line) for line in spoken):
                fail("eulerlim: where am I in table 2 without the header %r" % header)
        show("where am I:", spoken)
        press(log, "Tab")
        log.wait_for(r"^Graf ", "the button Graf")
        press(log, "Return")
        log.wait_for(r"graf: Dva grafy posloupnosti", "what Graf drew")
        show("after Graf:", log.spoken())
        # From "Graf" Tab goes round to table 1.
        enter_table(log, "Tab", 1, "2,5937424601")
        show("entering table 1:", log.spoken())


def main():
    build = os.path.abspath(sys.argv[1])
    if not os.environ.get("DISPLAY"):
        print("orca_test: no DISPLAY")
        return 2
    work = tempfile.mkdtemp(prefix="orca-test-")
    log = OrcaLog(os.path.join(work, "orca-debug.log"))
    # Orca's settings, and the desktop settings it switches on, stay in the
    # test's own folder and memory: nothing of the user's changes.
    env = dict(os.environ, LC_ALL=LOCALE, LANG=LOCALE, HOME=work, GSETTINGS_BACKEND="memory")
    for variable in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        env.pop(variable, None)
    # The accessibility bus and its registry up before Orca asks for them.
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           env=env, stdout=subprocess.DEVNULL)
    time.sleep(1)
    # Orca writes its debug log through a buffer; started with the log
    # opened line-buffered, each utterance is in the file as it is spoken.
    shim = ("import builtins, runpy, sys\n"
            "log = sys.argv[1]\n"
            "plain_open = builtins.open\n"
            "def line_buffered(file, mode='r', *args, **kwargs):\n"
            "    if file == log and 'w' in mode:\n"
            "        kwargs['buffering'] = 1\n"
            "    return plain_open(file, mode, *args, **kwargs)\n"
            "builtins.open = line_buffered\n"
            "sys.argv = ['orca'] + sys.argv[2:]\n"
            "runpy.run_path(ORCA, run_name='__main__')\n").replace("ORCA", repr(ORCA))
    orca = subprocess.Popen(
        ["/usr/bin/python3", "-c", shim, log.path, "--user-prefs", os.path.join(work, "prefs"),
         "--debug-file", log.path, "--disable", "braille"],
        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # Orca says that it has started once it listens.
        if log.wait_for(r".", "anything on start-up", timeout=60) is None:
            return 1
        time.sleep(1)
        for check in (check_quadsum, check_divergo, check_eulerlim):
            try:
                check(build, log)
            except subprocess.SubprocessError as error:
                fail("%s: %s" % (check.__name__, error))
    finally:
        orca.terminate()
        try:
            orca.wait(timeout=10)
        except subprocess.TimeoutExpired:
            orca.kill()
            orca.wait()
        bus.terminate()
        bus.wait()
        kept = os.environ.get("ORCA_TEST_LOG")
        if kept and os.path.exists(log.path):
            shutil.copyfile(log.path, kept)
        shutil.rmtree(work, ignore_errors=True)

    if failures:
        print("%d Orca check(s) failed%s" % (
            len(failures), "" if os.environ.get("ORCA_TEST_LOG") else
            " (ORCA_TEST_LOG=FILE keeps Orca's debug log)"))
        return 1
    print("orca: every result spoken")
    return 0


if __name__ == "__main__":
    sys.exit(main())
