#!/usr/bin/env python3
# Writes golden.rdt, the raw data file of the golden export test, next to this
# script. The reference export golden.svt is made from it by the program itself:
#
#   python3 tests/datahandling/data/make_golden_rdt.py
#   build/stavrix-cli export tests/datahandling/data/golden.rdt tests/datahandling/data/golden.svt
#
# Check the difference of golden.svt by eye before committing it.
import os

def compact(value, digits):
    base = 224 ** digits
    d = value + base // 2 - 1
    out = bytearray()
    for _ in range(digits):
        out.insert(0, 32 + d % 224)
        d //= 224
    return bytes(out)

def header(type_code, year, start, length, owner, number, offset, name):
    head = b"\x01%-2s %4d %6d %6d " % (type_code, year, start, length)
    return head + owner + b"\t" + number + b"\t" + offset + b"\t\t\t" + name + b"\r"

def channel(n, measurand, sensor, kind, decimals, low, high, name):
    return b"QK%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\t%s\r" % (n, n, measurand, sensor, kind, decimals, low, high, name)

def data(marker, minute, groups):
    line = marker + compact(minute, 3)
    for ch, status, raw in groups:
        line += compact(ch, 1) + compact(status, 1) + compact(raw, 2)
    return line + b"\r"

def channels():
    return (channel(1, 2, 7, 1, 2, b"0.0", b"10.0", b"Pegel") +       # level above sea, offset added
            channel(2, 12, 0, 4, 1, b"0.0", b"50.0", b"Regen") +       # "Summe": increments
            channel(3, 3, 0, 2, 1, b"-20.0", b"40.0", b"Wassertemp.") +
            channel(5, 25, 1, 3, 0, b"0", b"360", b"Richtung"))        # unit with trailing blanks

name = b"M\x9fhlbach"  # "Mühlbach" in the logger's character set
raw = b"partial line before the first header\r"
# One download whose second block is in the next year.
raw += header(b"G1", 2007, 525597, 3, b"AB", b"1234", b"400.25", name) + channels() + b"\x02"
raw += data(b"D", 525597, [(1, 0, 1234), (2, 0, 5), (3, 0, -35), (5, 0, 270)])
raw += data(b"D", 525598, [(1, 0, 1240), (2, 0, 5), (3, 1, -30), (5, 0, 275)])
raw += data(b"D", 525599, [(1, 0, -25087), (2, 0, 0), (3, 0, 0), (5, 0, 25088)])
raw += b"\x03"
raw += header(b"G1", 2008, 0, 3, b"AB", b"1234", b"400.25", name) + channels() + b"\x02"
raw += data(b"D", 0, [(1, 0, 1250), (2, 0, 5), (3, 0, 12), (5, 0, 280)])
raw += data(b"o", 1, [(1, 0, 1251), (0, 0, 99), (17, 0, 99), (3, 0, 13)])  # channels 0 and 17 skipped
raw += data(b"d", 2, [(2, 0, 10)])
raw += b"X" + compact(3, 3) + b"Hinweis \x8a\r"   # a line of another kind
raw += b"\x03\x04"
# A second download appended (as in the collective file), without a final EOT.
raw += header(b"G8", 2008, 44640, 1, b"AB", b"1234", b"0.5", name) + channel(1, 2, 7, 1, 2, b"0.0", b"10.0", b"Pegel")
raw += b"\x02" + data(b"D", 44640, [(1, 0, 1)]) + b"\x03"

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden.rdt"), "wb") as f:
    f.write(raw)
