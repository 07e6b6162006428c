#!/usr/bin/env python3
"""Runs page_eval on the small committed corpus in bench/pages/fixture and compares its tables,
the times left out, with fixture/expected.md.

    check-page-eval.py PAGE_EVAL QINGLAN_BANK FIXTURE_DIR WORK_DIR [--write]

The fixture holds five dev questions (a radio block, an anti-copy one whose plain text holds the
hidden runs and whose text/html does not, one of a pair sharing a stem, an absent one and a
changed one, each copied as block, stem and piece), a block of a bank question with one option
changed (copied and photographed, its stem in the bank) and three cases labelled wrongly on purpose,
in the "inline" rows: a bank question's stem marked absent, a block marked as its stem sibling,
a unique stem marked as shared. Their rows must show as wrong answers; a runner that counts
them as found, or miscounts any other case, changes the tables. --write records the tables
(check every figure by hand before committing them).
"""
import os
import pathlib
import subprocess
import sys


def tables(text):
    rows = []
    for line in text.splitlines():
        if line.startswith("Copies:"):
            rows.append(line)
        if not line.startswith("|") or line.startswith("|---"):
            continue
        cells = [c.strip() for c in line.strip("|").split("|")]
        if cells[0] == "Pictures" or len(cells) == 10 and "/" in cells[-1]:
            cells = cells[:-2]  # the times
        rows.append("| " + " | ".join(cells) + " |")
    return rows


def main():
    page_eval, bank_tool, fixture, work = sys.argv[1:5]
    work = pathlib.Path(work)
    work.mkdir(parents=True, exist_ok=True)
    bank = work / "bank.slg"
    subprocess.run([bank_tool, "build", str(pathlib.Path(fixture) / "bank.csv"), "-o", str(bank)],
                   check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", OMP_THREAD_LIMIT="1")
    env.pop("PAGE_EVAL_ONLY", None)
    env.pop("PAGE_EVAL_EVERY", None)
    run = subprocess.run([page_eval, fixture, "--split", "fixture", "--bank", str(bank), "--tool",
                          bank_tool], env=env, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"page_eval failed ({run.returncode}):\n{run.stderr}")
    got = tables(run.stdout)
    expected_file = pathlib.Path(fixture) / "expected.md"
    if "--write" in sys.argv:
        expected_file.write_text("\n".join(got) + "\n", encoding="utf-8")
        return 0
    expected = expected_file.read_text(encoding="utf-8").splitlines()
    if got != expected:
        print("page_eval's tables differ from fixture/expected.md:")
        for i in range(max(len(got), len(expected))):
            e = expected[i] if i < len(expected) else "(none)"
            g = got[i] if i < len(got) else "(none)"
            if e != g:
                print(f"  expected: {e}\n  got:      {g}")
        print("\nwhole output:\n" + run.stdout)
        return 1
    print(f"page_eval's {len(got)} table rows as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
