#!/usr/bin/env python3
"""Writes the seed inputs of a fuzz target into a folder: every input of the
end-to-end test table; for the builder, each of its lines, under each kind
of piece. With --run, then runs PROGRAM on that folder.

Usage: seeds.py statement|stream|glob|names|respond|html|values FOLDER [--run PROGRAM...]"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests'))
from test_cli import CASES  # noqa: E402

target, folder = sys.argv[1:3]
seeds = [data for _, data, _ in CASES]
if target == 'statement':
    # The builder's first byte picks the piece's flags: ended at a line feed,
    # cut, after a cut, a page's literal.
    seeds = [bytes([flags]) + line for data in seeds for line in data.split(b'\n')
             for flags in (1, 0, 2, 5, 6, 9, 8, 14)]
if target == 'glob':
    # A folder's flag, a pattern, a NUL and a path.
    rows = [('*.map', 'js/app.js.map'), ('js/*.map', 'js/a.map'), ('drafts/', 'site/drafts'), ('/private', 'private'),
            ('**/*.map', 'a.map'), ('a/**/b', 'a/x/y/b'), ('js/**', 'js/a/b'), ('?.txt', 'a.txt'), ('a*b*c', 'aXbYc'),
            ('**', 'x'), ('*a*a*a*b', 'aaaaaaaaaaaa'), ('[br].txt', '[br].txt'), ('a//b', 'a/b')]
    seeds = [bytes([flag]) + p.encode() + b'\0' + t.encode() for p, t in rows for flag in (0, 1)]
if target == 'respond':
    # A target, then the Accept-Encoding and the If-None-Match, each after a NUL where it is there.
    from test_page import RESPOND_CASES  # noqa: E402
    seeds = [b'\0'.join(part.encode() for part in row[:3] if part is not None) for row in RESPOND_CASES
             if row[0] is not None and len(row[0]) < 1000]
    # And whole requests: then the Range, the If-Range and the method, an empty part for a header that is missing.
    from test_page import REQUEST_CASES  # noqa: E402
    seeds += [b'\0'.join((part or '').encode() for part in (*row[1:6], row[0])) for row in REQUEST_CASES]
if target == 'names':
    # A flag for a scoped name, then the name: the refused and good names of the tests' table.
    from test_page import GOOD_NAMES, NAME_REFUSALS  # noqa: E402
    names = [function for _, function, macro, _ in NAME_REFUSALS if macro is None] + GOOD_NAMES
    names += [macro for _, _, macro, _ in NAME_REFUSALS if macro] + ['SITE_EXPORT', '_Bad', '_good', 'a__b']
    seeds = [bytes([flag]) + name.encode() for name in names for flag in (0, 1)]
if target == 'html':
    # The pages of the holes' tables, each hole a byte 0x01, each part's start 0x02 and its end 0x03.
    import re  # noqa: E402
    from test_holes import ACCEPTED, REFUSED  # noqa: E402
    marks = {b'#': b'\x02', b'?': b'\x02', b'/': b'\x03', b'': b'\x01'}
    seeds = [re.sub(rb'\{\{([#?/]?)\w+\}\}', lambda m: marks[m.group(1)], page) for page, _ in ACCEPTED + REFUSED]
if target == 'values':
    # Pages of a few values: a byte of place and markup, a byte of the block's size, the value.
    values = [b'', b'a<b', b'x' * 15 + b'&', b'x' * 16 + b'"', b'x' * 17 + b"'", b'<' * 40, b'https://a.example/?q=1&b=2',
              b'javascript:alert(1)', b' \tjava\nscript:x', b'key 1 /?#&', b'\x80\xff\x01', b'x' * 100]
    seeds = [bytes([flags, size]) + value for value in values for flags in (0, 1, 2, 3, 4) for size in (1, 17)]
    seeds += [b'\0'.join(bytes([flags, 5]) + value for flags, value in zip((0, 3, 1, 2, 4) * 3, values))]
os.makedirs(folder, exist_ok=True)
for i, seed in enumerate(seeds):
    with open(os.path.join(folder, f'seed-{i:03}'), 'wb') as f:
        f.write(seed)
if '--run' in sys.argv:
    sys.exit(subprocess.run(sys.argv[sys.argv.index('--run') + 1:] + [folder]).returncode)
