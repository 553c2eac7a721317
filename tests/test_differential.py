#!/usr/bin/env python3
"""coutify against the model in model.py, on seeded random byte streams, each
delivered once whole and once in random-sized pieces through a pipe.

Usage: test_differential.py STREAMS -- COMMAND..."""
import random
import subprocess
import sys
import threading
import time

from model import convert

SEED = 20261222
WAIT = 60
# Bytes that matter to the rules, often; any byte, now and then.
SPECIAL = b'\n\r\x1a\0\xff"\\?' + b"=/'()!<>-"
LENGTHS = [0, 1, 2, 997, 998, 999, 1000, 1001, 1997, 1998, 1999, 2000]
# Multi-byte characters (UTF-8, and Shift-JIS with a backslash second byte).
CHARACTERS = [b'\xc3\xa9', b'\xe3\x81\x82', b'\xf0\x9f\x98\x80', b'\x95\\', b'\x83\\', b'\x82\xa0']


def random_stream(rng):
    parts = []
    for _ in range(rng.randint(0, 12)):
        n = rng.choice(LENGTHS) if rng.random() < 0.5 else rng.randint(0, 3000)
        line = bytearray()
        while len(line) < n:
            r = rng.random()
            if r < 0.15:
                line.append(rng.choice(SPECIAL[1:]))  # not LF: lines end below
            elif r < 0.2:
                line += b'??' + bytes([rng.choice(SPECIAL[8:])])
            elif r < 0.25:
                line.append(rng.randrange(256))
            elif r < 0.35:
                line += rng.choice(CHARACTERS) * rng.randint(1, 4)
            else:
                line += b'x' * rng.randint(1, 40)
        line = line[:n]
        if b'\x1a' in line and rng.random() < 0.9:
            line = line.replace(b'\x1a', b'z')  # keep most streams going past their first lines
        parts.append(bytes(line) + rng.choice([b'\n', b'\n', b'\r\n', b'']))
    return b''.join(parts)


def run_whole(command, data):
    return subprocess.run(command, input=data, capture_output=True, timeout=WAIT)


def run_in_pieces(command, data, rng):
    p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    out = []
    reader = threading.Thread(target=lambda: out.append(p.stdout.read()))
    reader.start()
    try:
        i = 0
        while i < len(data):
            n = rng.choice([1, 2, 3, 7, 64, 500, 998, 999, 1000, 4096])
            p.stdin.write(data[i:i + n])
            p.stdin.flush()
            i += n
            if rng.random() < 0.3:
                time.sleep(0.0005)  # let it read what is there so far
        p.stdin.close()
    except BrokenPipeError:
        pass  # it stopped reading at a 0x1A
    reader.join(WAIT)
    p.wait(WAIT)
    return out[0], p.returncode


def main():
    i = sys.argv.index('--')
    streams, command = int(sys.argv[1]), sys.argv[i + 1:]
    rng = random.Random(SEED)
    failures = 0
    for n in range(streams):
        data = random_stream(rng)
        want = convert(data)
        whole = run_whole(command, data)
        pieces = run_in_pieces(command, data, rng)
        for how, got, status in [('whole', whole.stdout, whole.returncode), ('in pieces', *pieces)]:
            if got != want or status != 0:
                failures += 1
                if failures <= 5:
                    print(f'stream {n} ({len(data)} bytes, {how}): status {status}, output differs '
                          f'from the model at byte {next((k for k, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))}'
                          f'\n  input: {data[:200]!r}...')
    if failures:
        print(f'{failures} of {2 * streams} runs differ from the model')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
