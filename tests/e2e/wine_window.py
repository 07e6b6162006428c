#!/usr/bin/env python3
"""Drives the Windows program under Wine in a real X session, the way a person does.

Starts Xvfb with openbox and a fresh Wine prefix (with the Chinese font replacements), installs
the program silently with its installer (or copies its folder to a fresh place), and checks: the
bank is unpacked beside the program, a pasted fragment gets its answer, 软件总在总前 keeps the
window on top, 截图识题 answers the question of a picture on the screen, and closing the window
ends the program, deletes the bank, writes Config.ini and records the start page in Wine's
registry. An installed program is then uninstalled silently, leaving nothing behind.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (BUTTON6, CHECKBOX1, MEMO, TITLE, Session, check, click_client,  # noqa: E402
                        colour_rows, drag, exam_page, failures, find_window, is_above,
                        pick_question, read, run, wait_for)

START_PAGE_KEY = r"HKCU\Software\Microsoft\Internet Explorer\Main"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QinglanDati"
SHORTCUT = TITLE + ".lnk"


class Wine:
    def __init__(self, loader, server, fonts):
        self.loader, self.server = loader, server
        self.prefix = tempfile.mkdtemp(prefix="qinglan-wine-e2e-")
        # A home of its own: the prefix links its Desktop to the home's, where the installer
        # puts a shortcut. No menu entries for the machine's own desktop either.
        home = os.path.join(self.prefix, "home")
        os.makedirs(home)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all", HOME=home,
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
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
        return self.registry_value(START_PAGE_KEY, "Start Page")

    def registry_value(self, key, name):
        out = self.run("reg", "query", key, "/v", name).stdout
        return out.decode("utf-8", errors="replace")

    def unix_path(self, windows_path):
        return self.run("winepath", "-u", windows_path).stdout.decode().strip()

    def shortcuts(self):
        """The installer's shortcuts in the Start menu and on the desktop. The prefix links its
        Desktop, Documents, Music and the like to one folder, the home: each file once."""
        users = os.path.join(self.prefix, "drive_c", "users")
        found = set()
        for root, _, files in os.walk(users, followlinks=True):
            found |= {os.path.realpath(os.path.join(root, f)) for f in files if f == SHORTCUT}
        return sorted(found)

    def close(self):
        subprocess.run([self.server, "-k"], env=self.env, capture_output=True)
        subprocess.run([self.server, "-w"], env=self.env, capture_output=True)
        shutil.rmtree(self.prefix, ignore_errors=True)


def paste(wid, text):
    """Text pasted with Ctrl+V from the X clipboard, which Wine hands to the program."""
    clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "3"],
                            stdin=subprocess.PIPE)
    clip.stdin.write(text.encode())
    clip.stdin.close()
    time.sleep(0.5)
    click_client(wid, MEMO)
    run("xdotool", "key", "--clearmodifiers", "ctrl+a", "ctrl+v")
    return clip


def check_screen_reading(session, wid, picture):
    """截图识题 over a picture of a bank question shown by another program: the engine reads it
    on a thread of its own, and the window must still close afterwards."""
    with exam_page(picture) as shown:
        if shown is None:
            return
        _, (px, py, pw, ph) = shown
        # Guidance first, so that only the page's question can bring an answer.
        clip = paste(wid, "zzqx这句话不在题库里")
        before = wait_for(lambda: (lambda r: r if r[:3] == ["blue", "fuchsia", "red"] else None)(
            colour_rows(session, wid, "before-screen-reading")), 10, 1.0)
        clip.kill()
        check(before is not None, "before 截图识题 the answer box shows the guidance")
        click_client(wid, BUTTON6)
        time.sleep(1.5)
        check(find_window(TITLE) is None, "截图识题 hides the window")
        session.screenshot("frozen-screen")
        drag((px + 2, py + 2), (px + pw - 2, py + ph - 2))
        check(wait_for(lambda: find_window(TITLE) is not None, 5),
              "the window comes back after the rectangle is dragged")
        rows = wait_for(lambda: (lambda r: r if r[:3] == ["blue", "black", "red"] else None)(
            colour_rows(session, wid, "screen-reading")), 30, 1.0)
        check(rows is not None, "the rectangle's question is answered in the answer box")


def install(wine, installer, built):
    """Installs silently where the installer puts the program by default; returns the folder."""
    if built and os.path.getmtime(installer) < os.path.getmtime(built):
        check(False, f"{installer} is older than the program: make it again "
                     "(cmake --build . --target windows_package)")
        return ""
    done = wine.run(installer, "/S")
    check(done.returncode == 0, f"the installer ends without error when silent "
                                f"(status {done.returncode})")
    value = wine.registry_value(UNINSTALL_KEY, "InstallLocation")
    location = value.split("REG_SZ")[-1].strip() if "REG_SZ" in value else ""
    check(location.endswith(r"\Programs\QinglanDati"),
          f"the installer records its folder in the list of programs ({value.strip()!r})")
    folder = wine.unix_path(location) if location else ""
    for name in ("qinglan-dati.exe", "uninstall.exe", "tessdata/chi_sim.traineddata",
                 "platforms/qwindows.dll"):
        check(os.path.isfile(os.path.join(folder, name)), f"the installer puts {name} there")
    shortcuts = wine.shortcuts()
    check(len(shortcuts) == 2, f"the installer makes two shortcuts ({shortcuts})")
    return folder


def uninstall(wine, folder):
    """The uninstaller copies itself away and works on after the first one ends: wait for it."""
    wine.run(os.path.join(folder, "uninstall.exe"), "/S")
    check(wait_for(lambda: not os.path.exists(folder), 60),
          "uninstalling removes the program's folder, with what the program wrote there")
    check(wait_for(lambda: not wine.shortcuts(), 10), "uninstalling removes the shortcuts")
    check(wine.run("reg", "query", UNINSTALL_KEY).returncode != 0,
          "uninstalling removes the program from the list of programs")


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
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--package", help="the laid-out program folder, run from a copy")
    source.add_argument("--installer", help="the installer: the program is installed silently, "
                                            "run where it was installed, and uninstalled")
    parser.add_argument("--built", help="the program as built, which the installer must not "
                                        "be older than")
    parser.add_argument("--bank", required=True, help="the embedded bank file")
    parser.add_argument("--bank-tool", required=True, help="qinglan-bank of this machine")
    parser.add_argument("--wine", required=True, help="the wine64 loader")
    parser.add_argument("--wineserver", required=True)
    parser.add_argument("--fonts", required=True, help="the Wine font replacements (.reg)")
    parser.add_argument("--address", required=True, help="the start page the exit step records")
    parser.add_argument("--artefacts", required=True)
    parser.add_argument("--docs", help="folder for the README's Windows screenshot")
    parser.add_argument("--page-picture", help="a picture of a bank question, for 截图识题")
    args = parser.parse_args()

    os.makedirs(args.artefacts, exist_ok=True)
    question, fragment = pick_question(args.bank_tool, args.bank)
    print(f"question: {question}\nfragment: {fragment}", flush=True)
    copy = None
    session = Session(args.artefacts)
    wine = None
    proc = None
    try:
        wine = Wine(args.wine, args.wineserver, args.fonts)
        if args.installer:
            folder = install(wine, args.installer, args.built)
            if failures:
                return 1
        else:
            copy = tempfile.mkdtemp(prefix="qinglan-wine-e2e-")
            folder = os.path.join(copy, "qinglan-dati")
            shutil.copytree(args.package, folder)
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

        clip = paste(wid, fragment)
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

        if args.page_picture:
            check_screen_reading(session, wid, args.page_picture)

        # Closing ends the program, after 截图识题's reading thread too.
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
        if args.installer:
            uninstall(wine, folder)
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        if wine:
            wine.close()
        session.close()
        if copy:
            shutil.rmtree(copy, ignore_errors=True)

    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
