#!/usr/bin/env python3
"""Drives the Windows program under Wine in a real X session, the way a person does.

Starts Xvfb with openbox and a fresh Wine prefix (with the Chinese font replacements), unpacks
the program's folder into a fresh place, and checks: the bank is unpacked beside the program, a
pasted fragment gets its answer, 软件总在总前 keeps the window on top, and closing the window
deletes the bank, writes Config.ini and records the start page in Wine's registry.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (CHECKBOX1, MEMO, TITLE, Session, check, click_client, colour_rows,  # noqa: E402
                        failures, find_window, is_above, pick_question, read, run, wait_for)

START_PAGE_KEY = r"HKCU\Software\Microsoft\Internet Explorer\Main"


class Wine:
    def __init__(self, loader, server, fonts):
        self.loader, self.server = loader, server
        self.prefix = tempfile.mkdtemp(prefix="qinglan-wine-e2e-")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        # The Windows Qt picks its own platform; a Linux setting would name a plugin it lacks.
        self.env.pop("QT_QPA_PLATFORM", None)
        self.run("wineboot", "--init")
        # regedit reads Chinese names only from a UTF-16 file, and takes a Windows path.
        utf16 = os.path.join(self.prefix, "fonts.reg")
        with open(fonts, encoding="utf-8") as source, open(utf16, "w", encoding="utf-16",
                                                            newline="\r\n") as target:
            target.write(source.read())
        self.run("regedit", "/S", "Z:" + utf16.replace("/", "\\"))

    def run(self, *args):
        return subprocess.run([self.loader, *args], env=self.env, capture_output=True, timeout=240)

    def start(self, program, folder):
        return subprocess.Popen([self.loader, program], cwd=folder, env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start_page(self):
        out = self.run("reg", "query", START_PAGE_KEY, "/v", "Start Page").stdout
        return out.decode("utf-8", errors="replace")

    def close(self):
        subprocess.run([self.server, "-k"], env=self.env, capture_output=True)
        subprocess.run([self.server, "-w"], env=self.env, capture_output=True)
        shutil.rmtree(self.prefix, ignore_errors=True)


def ini_values(path):
    values = {}
    if not os.path.isfile(path):
        return values
    for line in read(path).decode("utf-8", errors="replace").splitlines():
        key, sep, value = line.partition("=")
        if sep:
            values[key.strip()] = value.strip()
    return values


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--package", required=True, help="the laid-out program folder")
    parser.add_argument("--bank", required=True, help="the embedded bank file")
    parser.add_argument("--bank-tool", required=True, help="qinglan-bank of this machine")
    parser.add_argument("--wine", required=True, help="the wine64 loader")
    parser.add_argument("--wineserver", required=True)
    parser.add_argument("--fonts", required=True, help="the Wine font replacements (.reg)")
    parser.add_argument("--address", required=True, help="the start page the exit step records")
    parser.add_argument("--artefacts", required=True)
    parser.add_argument("--docs", help="folder for the README's Windows screenshot")
    args = parser.parse_args()

    os.makedirs(args.artefacts, exist_ok=True)
    question, fragment = pick_question(args.bank_tool, args.bank)
    print(f"question: {question}\nfragment: {fragment}", flush=True)
    folder = os.path.join(tempfile.mkdtemp(prefix="qinglan-wine-e2e-"), "qinglan-dati")
    shutil.copytree(args.package, folder)
    session = Session(args.artefacts)
    wine = None
    proc = None
    try:
        wine = Wine(args.wine, args.wineserver, args.fonts)
        proc = wine.start("qinglan-dati.exe", folder)
        wid = wait_for(lambda: find_window(TITLE), 60)
        check(wid is not None, "the main window appears with the title " + TITLE)
        if wid is None:
            session.screenshot("no-window")
            return 1
        time.sleep(2.0)

        bank_path = os.path.join(folder, "question.slg")
        check(os.path.isfile(bank_path) and read(bank_path) == read(args.bank),
              "question.slg beside the program holds the embedded bank's bytes")
        check(is_above(wid), "软件总在总前 keeps the window above others at first start")

        # A fragment pasted with Ctrl+V from the X clipboard, which Wine hands to the program.
        clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "3"],
                                stdin=subprocess.PIPE)
        clip.stdin.write(fragment.encode())
        clip.stdin.close()
        time.sleep(0.5)
        click_client(wid, MEMO)
        run("xdotool", "key", "--clearmodifiers", "ctrl+a", "ctrl+v")
        rows = wait_for(lambda: (lambda r: r if r[:3] == ["blue", "black", "red"] else None)(
            colour_rows(session, wid, "pasted-fragment")), 10, 1.0)
        rows = rows or colour_rows(session, wid, "pasted-fragment")
        check(rows[:3] == ["blue", "black", "red"],
              f"a pasted fragment draws the subject, question and answer lines (rows: {rows})")
        clip.kill()
        if args.docs:
            shutil.copy(session.screenshot("answer"),
                        os.path.join(args.docs, "screenshot-windows.png"))

        # Off and on again: the window leaves the topmost band and comes back to it.
        click_client(wid, CHECKBOX1)
        check(wait_for(lambda: not is_above(wid), 5), "unchecking 软件总在总前 leaves the top")
        click_client(wid, CHECKBOX1)
        check(wait_for(lambda: is_above(wid), 5), "checking 软件总在总前 sets the window topmost")

        run("xdotool", "windowactivate", "--sync", wid, check_rc=False)
        run("xdotool", "key", "--clearmodifiers", "alt+F4")
        try:
            proc.wait(30)
        except subprocess.TimeoutExpired:
            pass
        check(proc.poll() is not None, "closing the window ends the program")
        check(not os.path.exists(bank_path), "closing deletes question.slg")
        config = ini_values(os.path.join(folder, "Config.ini"))
        check(config.get("SetTop") == "1" and "SetHomePage" in config,
              f"closing writes Config.ini with the options (got {config})")
        page = wine.start_page()
        check(args.address in page, f"the start page lands in Wine's registry ({page.strip()!r})")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        if wine:
            wine.close()
        session.close()
        shutil.rmtree(os.path.dirname(folder), ignore_errors=True)

    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
