#!/usr/bin/env python3
"""Writes the table of characters the recogniser was seen to read as another one.

The look-alike table (qinglan-lookalikes) keeps a confusion only when it was seen often enough
to come from the shapes. This table keeps every one seen at all, in the same counts
(recogniser-confusions.tsv, corpus-confusions.tsv, degraded-confusions.tsv): a weaker witness,
which the lookup asks only where the rest of a picture's paste already says which question it
is, to tell a misreading from another word. A pair never seen read so says nothing for a
misreading, and "微博" for "微信" is then another option.

    tools/lookalikes/seen-misreadings.py src/search/SeenMisreadingData.cpp \
        tools/lookalikes/recogniser-confusions.tsv tools/lookalikes/corpus-confusions.tsv \
        tools/lookalikes/degraded-confusions.tsv
"""
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pairs = set()
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                # pair FACE SIZE DRAWN READ COUNT
                if fields[0] != "pair" or len(fields) < 6:
                    continue
                drawn, read = fields[-3], fields[-2]
                # Chinese characters only: the lookup asks about no other.
                if len(drawn) == 1 and len(read) == 1 and drawn != read \
                        and 0x2E80 <= ord(drawn) < 0x10000 and 0x2E80 <= ord(read) < 0x10000:
                    pairs.add((drawn, read))
    ordered = sorted(pairs, key=lambda p: (ord(p[0]), ord(p[1])))
    units = "".join(a + b for a, b in ordered)
    lines = [units[i:i + 50] for i in range(0, len(units), 50)]
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write("// Characters the recogniser was seen to read as another: written by\n"
                  "// tools/lookalikes/seen-misreadings.py from the confusion counts. Do not edit; run it again.\n"
                  "#include \"search/SeenMisreadingData.h\"\n\n"
                  "// Pairs of the character drawn and the one read, in ascending order.\n"
                  "// clang-format off\n"
                  "const char16_t kSeenMisreadings[] =\n")
        for line in lines:
            out.write('    u"' + line + '"\n')
        out.write("    ;\n// clang-format on\n\nconst qsizetype kSeenMisreadingCount = %d;\n"
                  % len(ordered))


if __name__ == "__main__":
    main()
