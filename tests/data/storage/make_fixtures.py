#!/usr/bin/env python3
"""Writes the record-file fixtures of the storage tests, byte by byte.

Each record is 128 bytes: the value at its start, zero filler after it.
Run it from this folder; the tests read the files it writes, not this script.
"""
import struct

RECORD = 128


def record(payload):
    assert len(payload) <= RECORD
    return payload + b"\0" * (RECORD - len(payload))


def text(s):
    b = s.encode("cp1251")
    return record(struct.pack("<H", len(b)) + b)


def tagged_text(s):
    b = s.encode("cp1251")
    return record(struct.pack("<HH", 8, len(b)) + b)


def tagged_int16(v):
    return record(struct.pack("<Hh", 2, v))


def tagged_int32(v):
    return record(struct.pack("<Hi", 3, v))


def f32(v):
    return record(struct.pack("<f", v))


def i16(v):
    return record(struct.pack("<h", v))


def byte(v):
    return record(bytes([v]))


# A path of exactly 124 bytes, the longest record 1 holds.
TEXT_PATH = "/home/reader/Книги/Война и мир.txt"
TEXT_PATH = TEXT_PATH[:-4] + "_" * (124 - len(TEXT_PATH)) + ".txt"
# A history entry of exactly 126 bytes, the longest its record holds.
LONG_ENTRY = "/home/reader/Книги/" + "я" * (126 - 23) + ".txt"
HISTORY = [TEXT_PATH, "/home/reader/Книги/Анна Каренина.txt", LONG_ENTRY] + [""] * 16 + [
    "/media/cd/Последний.txt"
]

SETTINGS = b"".join(
    [
        tagged_text(TEXT_PATH),
        tagged_int16(3500),
        f32(0.0311),
        f32(0.24),
        f32(0.15),
        f32(1.05),
        f32(0.75),
        *[text(h) for h in HISTORY],
        byte(1),
        f32(0.009),
        i16(1200),
        i16(-300),
        i16(-1),
        byte(0x5A),
        i16(-1),
        byte(14),
    ]
)
assert len(SETTINGS) == 35 * RECORD

# Records 1 and 2 whole, record 3 cut short: it reads as zero.
SHORT_SETTINGS = tagged_text("/книги/a.txt") + tagged_int16(2000) + f32(0.04)[:50]

# Five records more than a complete file, and a stray tail.
LONG_SETTINGS = SETTINGS + b"\xee" * (5 * RECORD) + b"tail after the records"

POSITION = b"".join(
    [tagged_int32(1234), tagged_int16(1), tagged_int16(56), f32(2.75), byte(1), i16(1)]
)
assert len(POSITION) == 6 * RECORD

# Record 1 whole, record 2 cut short.
SHORT_POSITION = tagged_int32(77) + tagged_int16(1)[:3]

for name, data in [
    ("complete.ini", SETTINGS),
    ("short.ini", SHORT_SETTINGS),
    ("long.ini", LONG_SETTINGS),
    ("complete.sp", POSITION),
    ("short.sp", SHORT_POSITION),
]:
    with open(name, "wb") as f:
        f.write(data)
