#!/usr/bin/python3
"""Works the program by keys with the Orca screen reader running, and checks what Orca would say.

Run under tests/atspi/run-under-atspi.sh. Speech goes to speech-dispatcher's dummy module, and
Orca writes every phrase it would speak to its debug file, which is read once Orca has shut
down. Each step waits, bounded, for the program to get there through AT-SPI.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from test_atspi import Failure, application, find, focus_window, key, make_folder, \
    run_arguments, wait_for, window

SPEECHD_CONF = 'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'

# What Orca must say at each step, in order: a step, then a pattern of one spoken phrase.
EXPECTED = [
    ("start", r"Korvanel frame"),
    ("start", r"Artist Name text"),
    ("Ctrl+Page Down", r"notification Blur, Parklife"),
    ("Ctrl+Home", r"notification Abba, Arrival"),
    ("Add, then Update", r"notification Artist Name blank\. Release Title blank\."),
    ("Set Criteria", r"Set Criteria For Record Retrieval"),
    ("Print Selection", r"Print Selection"),
    ("the preview", r"Korvanel Report frame"),
    # The page's first line, where a reader starts.
    ("the preview", r"Page 1 read only document frame Korvanel Catalogue"),
]


def start_speech(home):
    config = os.path.join(home, ".config", "speech-dispatcher")
    os.makedirs(config)
    with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as conf:
        conf.write(SPEECHD_CONF)
    # It goes on as a daemon, and ends 10 s after Orca leaves; its exit status says nothing.
    subprocess.run(["speech-dispatcher", "-d", "-t", "10", "-C", config], timeout=30,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def spoken(debug_file):
    with open(debug_file, encoding="utf-8", errors="replace") as log:
        return re.findall(r"SPEECH OUTPUT: '(.*?)'", log.read())


def drive(app_name):
    app = application(app_name)
    form = window(app, "Korvanel")
    focus_window("Korvanel")
    artist = find(form, "text", "Artist Name")
    artist.queryComponent().grabFocus()
    time.sleep(2)
    for keys, shown in (("ctrl+Next", "Blur"), ("ctrl+Home", "Abba")):
        key(keys)
        wait_for(f"{keys} to show {shown}", lambda: artist.queryText().getText(0, -1) == shown)
        time.sleep(1.5)
    key("alt+a")
    time.sleep(1)
    key("alt+u")
    time.sleep(2)
    key("alt+c")  # Cancel, while the new record is entered
    time.sleep(1)
    key("alt+l")
    time.sleep(1.5)
    key("s", "c")
    window(app, "Set Criteria For Record Retrieval")
    time.sleep(1.5)
    key("Escape")
    window(app, "Set Criteria For Record Retrieval", present=False)
    focus_window("Korvanel")
    time.sleep(1.5)
    # Orca sees every key before the program does; the menu needs the time to open.
    key("alt+f")
    time.sleep(1.5)
    key("p")
    window(app, "Print Selection")
    time.sleep(1.5)
    key("Return")
    window(app, "Korvanel Report")
    focus_window("Korvanel Report")
    time.sleep(3)
    key("Escape")
    window(app, "Korvanel Report", present=False)
    focus_window("Print Selection")
    key("Escape")
    time.sleep(1)


def check(phrases):
    faults = []
    at = 0
    for step, pattern in EXPECTED:
        found = next((i for i in range(at, len(phrases)) if re.search(pattern, phrases[i])),
                     None)
        if found is None:
            faults.append(f"{step}: Orca did not say /{pattern}/ after {phrases[at - 1:at]}")
        else:
            at = found + 1
    return faults


def main():
    arguments = run_arguments()

    home = tempfile.mkdtemp(prefix="korvanel-orca-")
    os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                      XDG_RUNTIME_DIR=os.path.join(home, "run"))
    os.makedirs(os.environ["XDG_RUNTIME_DIR"], mode=0o700)
    debug_file = os.path.join(home, "orca-debug.out")
    folder = make_folder(arguments.program, arguments.dist)
    orca = program = None
    faults = []
    try:
        start_speech(home)
        orca = subprocess.Popen(["orca", "-u", os.path.join(home, "orca"),
                                 "--debug-file", debug_file],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(5)
        program = subprocess.Popen([os.path.join(folder, "korvanel")], cwd=folder)
        drive("korvanel")
    except Failure as failure:
        faults.append(str(failure))
    finally:
        for process, stop in ((program, signal.SIGTERM), (orca, signal.SIGINT)):
            if process is None:
                continue
            process.send_signal(stop)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(folder, ignore_errors=True)
    phrases = spoken(debug_file)
    shutil.rmtree(home, ignore_errors=True)
    print("Orca said:\n" + "\n".join(f"  {phrase}" for phrase in phrases))
    faults += check(phrases)
    if faults:
        print("\n".join(faults), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
