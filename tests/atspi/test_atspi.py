#!/usr/bin/python3
"""Reads the running program as a screen reader does, through AT-SPI, and works it by keyboard.

Run under tests/atspi/run-under-atspi.sh, which gives it a D-Bus session with the accessibility
bus, an X server and Qt's AT-SPI bridge. The program runs from a fresh folder of its own with
three records. Every wait is bounded, and the whole run is cut off by an alarm.
"""

import argparse
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

RECORDS = [
    ("Abba", "Arrival", "Rock", 1, 0, 0),
    ("Blur", "Parklife", "Rock", 0, 1, 0),
    ("Cure", "Disintegration", "Rock", 1, 1, 0),
]
# Roles that need no name of their own: containers the user never lands on (a message box
# holds its buttons in a nameless panel).
NAMELESS_ROLES = {"filler", "menu bar", "popup menu", "separator", "scroll bar", "viewport",
                  "panel"}
WAIT = 15.0


class Failure(Exception):
    pass


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, test, seconds=WAIT):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        try:
            found = test()
        except Exception:  # a node may vanish while it is read
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise Failure(f"timed out waiting for {what}")


def key(*keys):
    if subprocess.run(["xdotool", "key", "--delay", "60", *keys], timeout=20).returncode:
        raise Failure(f"xdotool could not press {keys}")


def focus_window(title):
    """Gives the X input focus to the window: there is no window manager to do it."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True, timeout=20).stdout.split()
    if not found:
        raise Failure(f"no shown X window is called {title!r}")
    if subprocess.run(["xdotool", "windowfocus", "--sync", found[-1]], timeout=20).returncode:
        raise Failure(f"the X window {title!r} did not take the focus")


def make_folder(program, dist):
    folder = tempfile.mkdtemp(prefix="korvanel-atspi-")
    shutil.copy(program, os.path.join(folder, "korvanel"))
    for name in ("KORVANEL.INI", "korvanel.rpt"):
        shutil.copy(os.path.join(dist, name), folder)
    with open(os.path.join(dist, "schema.sql"), encoding="utf-8") as schema:
        database = sqlite3.connect(os.path.join(folder, "korvanel.mdb"))
        database.executescript(schema.read())
        database.executemany("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES (?, ?, ?, ?, ?, ?)", RECORDS)
        database.commit()
        database.close()
    return folder


def application(name):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        return None
    return wait_for(f"the application {name!r} on the accessibility bus", find)


def window(app, name, present=True):
    def find():
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.name == name and \
                    child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        return None
    if present:
        return wait_for(f"the window {name!r}", find)
    wait_for(f"the window {name!r} to close", lambda: find() is None)
    return None


def nodes(root):
    """Every node below root, depth first, with its path."""
    stack = [(root, root.name)]
    while stack:
        node, path = stack.pop()
        yield node, path
        for i in reversed(range(node.childCount)):
            child = node.getChildAtIndex(i)
            if child is not None:
                stack.append((child, f"{path}/{child.getRoleName()}:{child.name}"))


def tree_faults(root):
    """What a screen reader would find wrong: nameless controls, nodes whose parent does not
    lead back to them."""
    faults = []
    for node, path in nodes(root):
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            continue
        role = node.getRoleName()
        if role == "unknown":
            faults.append(f"{path}: no role")
        # The icon of a message box is decoration beside its text.
        decoration = role == "image" and node.parent is not None and \
            node.parent.getRoleName() == "alert"
        if not node.name and role not in NAMELESS_ROLES and not decoration:
            faults.append(f"{path}: no name (below {node.parent.getRoleName()})")
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None:
                faults.append(f"{path}: child {i} missing")
            elif child.getIndexInParent() != i:
                faults.append(f"{path}: child {i} says it is {child.getIndexInParent()}")
            elif child.parent != node:
                faults.append(f"{path}: child {i} names another parent")
    return faults


def find(root, role, name=None):
    for node, _ in nodes(root):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    raise Failure(f"no {role} {name!r} below {root.name!r}")


def find_all(root, role):
    return [node for node, _ in nodes(root) if node.getRoleName() == role]


def key_binding(node):
    action = node.queryAction()
    return [action.getKeyBinding(i) for i in range(action.nActions) if action.getKeyBinding(i)]


def text_of(node):
    return node.queryText().getText(0, -1)


class Checks:
    def __init__(self, app):
        self.app = app
        self.faults = []

    def expect(self, condition, message):
        if not condition:
            self.faults.append(message)

    def main_window(self):
        form = window(self.app, "Korvanel")
        self.faults += tree_faults(form)
        bar = find(form, "status bar", "Status bar")
        panes = [bar.getChildAtIndex(i).name for i in range(bar.childCount)]
        self.expect(len(panes) == 4 and panes[2].startswith("Caps Lock ")
                    and panes[3].startswith("Num Lock "), f"status panes: {panes}")
        self.expect(not find_all(form, "image"), "a hidden picture is read")
        for radio in find_all(form, "radio button"):
            self.expect(radio.parent.name == "Category",
                        f"option {radio.name!r} is in {radio.parent.name!r}")
            self.expect(len(key_binding(radio)) == 1, f"option {radio.name!r}: no key binding")
        for check in find_all(form, "check box"):
            self.expect(check.parent.name == "Media and category",
                        f"check box {check.name!r} is in {check.parent.name!r}")
        bindings = {name: key_binding(find(form, "push button", name)) for name in
                    ("First record", "Previous record", "Next record", "Last record")}
        self.expect(bindings == {"First record": ["Ctrl+Home"], "Previous record": ["Ctrl+PgUp"],
                                 "Next record": ["Ctrl+PgDown"], "Last record": ["Ctrl+End"]},
                    f"navigation key bindings: {bindings}")
        return form

    def navigates_by_keyboard(self, form):
        artist = find(form, "text", "Artist Name")
        focus_window("Korvanel")
        artist.queryComponent().grabFocus()
        wait_for("the Artist box to take the focus",
                 lambda: artist.getState().contains(pyatspi.STATE_FOCUSED))
        for keys, expected in (("ctrl+Next", "Blur"), ("ctrl+End", "Cure"),
                               ("ctrl+Prior", "Blur"), ("ctrl+Home", "Abba")):
            key(keys)
            try:
                wait_for(f"{keys} to show {expected}", lambda: text_of(artist) == expected, 5)
            except Failure as failure:
                self.faults.append(f"{failure} (shows {text_of(artist)!r})")

    def answers_text_queries(self, form):
        """Every boundary at every offset of an entry box answers, with the whole text; Qt's
        own line edits never answered the word at the end."""
        artist = find(form, "text", "Artist Name")
        text = artist.queryText()
        length = text.characterCount
        whole = text.getText(0, -1)
        self.expect(whole == "Abba" and length == 4, f"Artist box reads {whole!r} of {length}")
        line = text.getTextAtOffset(length, pyatspi.TEXT_BOUNDARY_LINE_START)
        self.expect(line[0] == whole, f"the line at the end reads {line}")
        boundaries = (pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START,
                      pyatspi.TEXT_BOUNDARY_WORD_END, pyatspi.TEXT_BOUNDARY_SENTENCE_START,
                      pyatspi.TEXT_BOUNDARY_SENTENCE_END, pyatspi.TEXT_BOUNDARY_LINE_START,
                      pyatspi.TEXT_BOUNDARY_LINE_END)
        for boundary in boundaries:
            for offset in range(length + 1):
                for query in (text.getTextAtOffset, text.getTextBeforeOffset,
                              text.getTextAfterOffset):
                    piece, start, end = query(offset, boundary)
                    self.expect(piece == whole[start:end] if start >= 0 else piece == "",
                                f"{query.__name__}({offset}, {boundary}) = {piece!r}, "
                                f"{start}, {end}")

    def dialog(self, keys, title, close_keys):
        focus_window("Korvanel")
        key(*keys)
        opened = window(self.app, title)
        self.faults += [f"{title}: {fault}" for fault in tree_faults(opened)]
        key(*close_keys)
        window(self.app, title, present=False)
        return opened

    def print_selection(self):
        focus_window("Korvanel")
        key("alt+f", "p")
        form3 = window(self.app, "Print Selection")
        self.faults += [f"Print Selection: {fault}" for fault in tree_faults(form3)]
        combos = {combo.name: [combo.getChildAtIndex(i).name for i in range(combo.childCount)
                               if combo.getChildAtIndex(i).getRoleName() == "text"]
                  for combo in find_all(form3, "combo box")}
        self.expect(combos == {"Print Destination": ["Print Destination"],
                               "Records To Print": ["Records To Print"]},
                    f"Print Selection combo boxes: {combos}")
        # Tab order: destination, records, Cancel, Print.
        key("Tab", "Tab", "Tab", "space")
        preview = window(self.app, "Korvanel Report")
        self.expect(preview.getRoleName() == "frame", f"the preview is a {preview.getRoleName()}")
        try:
            page = wait_for("the page's text", lambda: find(preview, "document frame", "Page 1"))
            self.expect(any("Abba" in line for line in text_of(page).split("\n")),
                        f"page 1 reads {text_of(page)!r}")
        except Failure as failure:
            self.faults.append(str(failure))
        self.faults += [f"preview: {fault}" for fault in tree_faults(preview)]
        # A window manager would focus the new window; here the test does.
        focus_window("Korvanel Report")
        key("Escape")
        window(self.app, "Korvanel Report", present=False)
        focus_window("Print Selection")
        key("Escape")
        window(self.app, "Print Selection", present=False)

    def compaction(self):
        """Compact File shows its window and asks first; No keeps the file and brings the main
        window back, built afresh."""
        focus_window("Korvanel")
        key("alt+f", "c")
        question = window(self.app, "You Have Selected Compact File")
        self.faults += [f"compaction question: {fault}" for fault in tree_faults(question)]
        self.faults += [f"Compact Database File: {fault}"
                        for fault in tree_faults(window(self.app, "Compact Database File"))]
        focus_window("You Have Selected Compact File")
        key("Escape")
        window(self.app, "Compact Database File", present=False)
        return window(self.app, "Korvanel")

    def announces_validation(self, form):
        heard = []

        def listen(event):
            if event.source is not None and event.source.getRoleName() == "label" and \
                    event.source.parent is not None and \
                    event.source.parent.getRoleName() == "status bar":
                heard.append(event.any_data)

        pyatspi.Registry.registerEventListener(listen, "object:text-changed:insert")
        try:
            focus_window("Korvanel")
            key("alt+a")
            next_button = find(form, "push button", "Next record")
            wait_for("the record buttons to hide for the new record",
                     lambda: not next_button.getState().contains(pyatspi.STATE_SHOWING))
            key("alt+u")
            wait_for("the status line to announce the blank parts",
                     lambda: any("blank" in text for text in heard))
        except Failure as failure:
            self.faults.append(f"{failure} (heard {heard})")
        finally:
            pyatspi.Registry.deregisterEventListener(listen, "object:text-changed:insert")


def run_arguments():
    """The command line of a run, with an alarm that ends the run if it hangs."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--seconds", type=int, default=150)
    arguments = parser.parse_args()

    def give_up(*_):
        raise Failure(f"the whole run took longer than {arguments.seconds} s")
    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(arguments.seconds)
    return arguments


def main():
    arguments = run_arguments()

    folder = make_folder(arguments.program, arguments.dist)
    program = subprocess.Popen([os.path.join(folder, "korvanel")], cwd=folder)
    try:
        checks = Checks(application("korvanel"))
        form = checks.main_window()
        checks.answers_text_queries(form)
        checks.navigates_by_keyboard(form)
        checks.dialog(["alt+b"], "About Korvanel", ["Return"])
        checks.dialog(["alt+l", "s", "a"], "Begin Retrieval at Artist", ["Escape"])
        checks.dialog(["alt+l", "s", "c"], "Set Criteria For Record Retrieval", ["Escape"])
        checks.dialog(["alt+l", "s", "m"], "Set Criteria For Record Retrieval", ["Escape"])
        checks.print_selection()
        form = checks.compaction()
        checks.announces_validation(form)
    except Failure as failure:
        checks_faults = getattr(locals().get("checks"), "faults", [])
        print("\n".join(checks_faults + [str(failure)]), file=sys.stderr)
        return 1
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
        shutil.rmtree(folder, ignore_errors=True)
    if checks.faults:
        print("\n".join(checks.faults), file=sys.stderr)
        return 1
    print("AT-SPI: every control read, records moved by keyboard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
