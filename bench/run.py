#!/usr/bin/env python3
"""Benchmarks coutify against the write floor and against peers doing the same
conversion, and writes the results to docs/benchmarks.md.

Usage: python3 bench/run.py [--runs N]   (installs hyperfine, time and
valgrind with apt-get when they are missing and it runs as root)

Everything it makes goes to build/bench/. Timings are medians of N runs
(default 10; sed -u, which takes half a minute a run, 2) by hyperfine; the
report quotes them as ratios."""
import argparse
import datetime
import json
import os
import platform
import re
import shutil
import struct
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, 'build', 'bench')
BUILD = os.path.join(OUT, 'build')
COUTIFY = os.path.join(BUILD, 'coutify')
FLOOR = os.path.join(OUT, 'floor')
PEERS = os.path.join(ROOT, 'bench', 'peers.sh')
REPORT = os.path.join(ROOT, 'docs', 'benchmarks.md')

TARGETS = {'floor': 1.10, 'peer': 1.5, 'ipb': 4.0, 'rss_kib': 256, 'vs_include': 8.0, 'vs_bytes': 1.5}


def sh(*args, **kw):
    return subprocess.run(list(args), check=True, **kw)


def ensure_tools():
    missing = [pkg for tool, pkg in [('hyperfine', 'hyperfine'), ('/usr/bin/time', 'time'),
                                     ('valgrind', 'valgrind')] if not shutil.which(tool)]
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit(f'bench: please install {" ".join(missing)}')
    print('bench: installing', *missing)
    sh('apt-get', 'update', '-q')
    sh('apt-get', 'install', '-y', '-q', *missing, env=dict(os.environ, DEBIAN_FRONTEND='noninteractive'))


def build():
    # A plain Release build of coutify alone: the tests' tools are not needed here.
    sh('cmake', '-S', ROOT, '-B', BUILD, '-DCMAKE_BUILD_TYPE=Release', stdout=subprocess.DEVNULL)
    sh('cmake', '--build', BUILD, '--target', 'coutify', stdout=subprocess.DEVNULL)
    os.makedirs(OUT, exist_ok=True)
    sh(os.environ.get('CXX', 'c++'), '-O2', '-std=c++17', '-o', FLOOR, os.path.join(ROOT, 'bench', 'floor.cpp'))


def document(mb):
    path = os.path.join(OUT, f'doc-{mb}mb.html')
    if not os.path.exists(path):
        sh(sys.executable, os.path.join(ROOT, 'bench', 'gen.py'), str(mb), path)
    return path


def write_sizes(doc):
    """The size of each statement coutify writes for doc, for the floor."""
    with open(doc, 'rb') as f:
        out = subprocess.run([COUTIFY], stdin=f, capture_output=True, check=True).stdout
    path = doc + '.sizes'
    with open(path, 'wb') as f:
        f.write(b''.join(struct.pack('=I', len(line) + 1) for line in out.split(b'\n')[:-1]))
    return path, out.count(b'\n')


def check_peers():
    """Each peer must write what coutify writes, on the sample page."""
    with open(os.path.join(ROOT, 'examples', 'sample.html'), 'rb') as f:
        sample = f.read() + b'\n'
    want = subprocess.run([COUTIFY], input=sample, capture_output=True, check=True).stdout
    for name in PEER_NAMES:
        got = subprocess.run(['bash', '-c', f'source {PEERS}; peer_{name}'], input=sample,
                             capture_output=True, check=True).stdout
        if got != want:
            sys.exit(f'bench: peer {name} converts the sample differently from coutify')


PEER_NAMES = ['awk', 'perl', 'python', 'sed_u', 'sed']
LABELS = {'coutify': 'coutify', 'floor': 'floor (one write per statement, no work)',
          'awk': 'awk, fflush() per line', 'perl': 'perl, autoflush', 'python': 'python3, flush per line',
          'sed_u': 'sed -u', 'sed': 'sed, no per-line flush (context)'}
FLUSHING_PEERS = ['awk', 'perl', 'python', 'sed_u']


SLOW = {'sed_u': 2}  # runs for the peers that take tens of seconds a run


def time_all(doc, sizes, runs, sink):
    """Median seconds per command, with output into `sink` ('file' or 'pipe')."""
    tail = f'> {OUT}/out' if sink == 'file' else '| cat > /dev/null'
    commands = {'coutify': f'{COUTIFY} < {doc} {tail}', 'floor': f'{FLOOR} {sizes} < {doc} {tail}'}
    for name in PEER_NAMES:
        commands[name] = f'source {PEERS}; peer_{name} < {doc} {tail}'
    medians = {}
    for group_runs in sorted({runs, *SLOW.values()}):
        group = {n: c for n, c in commands.items() if SLOW.get(n, runs) == group_runs}
        export = os.path.join(OUT, f'hyperfine-{sink}-{group_runs}.json')
        args = ['hyperfine', '--shell', 'bash', '--warmup', '1', '--runs', str(group_runs), '--export-json', export]
        for name, command in group.items():
            args += ['-n', name, command]
        sh(*args, stdout=subprocess.DEVNULL)
        with open(export) as f:
            medians.update({r['command']: r['median'] for r in json.load(f)['results']})
    return medians


def peak_rss_kib(doc):
    with open(doc, 'rb') as f:
        p = subprocess.run(['/usr/bin/time', '-v', COUTIFY], stdin=f, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, check=True, text=True)
    return int(re.search(r'Maximum resident set size \(kbytes\): (\d+)', p.stderr).group(1))


def instructions(doc):
    """Total callgrind instructions, and their split between the program's two
    source files and the C library's functions. The count is taken on a copy
    built with -g, which changes no code, so that inlined code keeps its file."""
    build_dir = os.path.join(OUT, 'build-g')
    sh('cmake', '-S', ROOT, '-B', build_dir, '-DCMAKE_BUILD_TYPE=Release', '-DCMAKE_CXX_FLAGS=-g',
       stdout=subprocess.DEVNULL)
    sh('cmake', '--build', build_dir, '--target', 'coutify', stdout=subprocess.DEVNULL)
    cg = os.path.join(OUT, 'callgrind.out')
    with open(doc, 'rb') as f:
        p = subprocess.run(['valgrind', '--tool=callgrind', f'--callgrind-out-file={cg}',
                            os.path.join(build_dir, 'coutify')], stdin=f,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True, text=True)
    total = int(re.search(r'Collected : (\d+)', p.stderr).group(1))
    report = subprocess.run(['callgrind_annotate', cg], capture_output=True, text=True, check=True).stdout
    split = {}
    for m in re.finditer(r'^\s*([\d,]+) \([ \d.]+%\)\s+(\S*?):([^\s(]+)', report, re.M):
        path, name = m.group(2), m.group(3)
        if path.endswith(('src/statement.cpp', 'emmintrin.h')):
            name = 'the statement builder, `src/statement.cpp` (its SSE2 scan included)'
        elif path.endswith('src/main.cpp') or path.startswith('/usr/include/'):
            name = 'the line read, the loop and the writes, `src/main.cpp`'
        else:
            name = f'`{name}`'
        split[name] = split.get(name, 0) + int(m.group(1).replace(',', ''))
    return total, split


def seconds(*args, runs=1, **kw):
    """The median wall time of running a command RUNS times."""
    times = []
    for _ in range(runs):
        start = time.monotonic()
        sh(*args, stdout=subprocess.DEVNULL, **kw)
        times.append(time.monotonic() - start)
    return sorted(times)[len(times) // 2]


PLAIN = b'#include <iostream>\nusing namespace std;\nvoid PrintPage()\n{\n#include "page.html.inc"\n}\n'
PROJECT = f'''cmake_minimum_required(VERSION 3.25)
project(page CXX)
add_subdirectory("{ROOT}" coutify)
add_executable(page main.cpp)
coutify_generate(TARGET page INPUT page.html FUNCTION site::PrintPage)
'''


def compile_times(doc):
    """Seconds to compile a page into a program three ways: its statements in
    an ordinary function at -O2; coutify_generate(... FUNCTION ...) in a
    Release build (converting the page, compiling it and linking included);
    and the page as a byte array at -O2."""
    cxx = os.environ.get('CXX', 'c++')
    work = os.path.join(OUT, 'compile')
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(doc, 'rb') as f:
        page = f.read()
    with open(os.path.join(work, 'page.html'), 'wb') as f:
        f.write(page)
    with open(os.path.join(work, 'page.html.inc'), 'wb') as f:
        f.write(subprocess.run([COUTIFY], input=page, capture_output=True, check=True).stdout)
    with open(os.path.join(work, 'plain.cpp'), 'wb') as f:
        f.write(PLAIN)
    with open(os.path.join(work, 'bytes.cpp'), 'w') as f:
        f.write('#include <cstdio>\nstatic const unsigned char abPage[] = {\n')
        for i in range(0, len(page), 16):
            f.write(','.join(str(b) for b in page[i:i + 16]) + ',\n')
        f.write('};\nvoid PrintPage()\n{\n    fwrite(abPage, 1, sizeof abPage, stdout);\n}\n')
    with open(os.path.join(work, 'CMakeLists.txt'), 'w') as f:
        f.write(PROJECT)
    with open(os.path.join(work, 'main.cpp'), 'w') as f:
        f.write('#include "page.html.h"\nint main()\n{\n    site::PrintPage();\n}\n')

    times = {'include': seconds(cxx, '-std=c++17', '-O2', '-c', 'plain.cpp', '-o', 'plain.o', cwd=work),
             'bytes': seconds(cxx, '-std=c++17', '-O2', '-c', 'bytes.cpp', '-o', 'bytes.o', runs=3, cwd=work)}
    build_dir = os.path.join(work, 'build')
    sh('cmake', '-S', work, '-B', build_dir, '-DCMAKE_BUILD_TYPE=Release', '-DCMAKE_EXPORT_COMPILE_COMMANDS=ON',
       stdout=subprocess.DEVNULL)
    sh('cmake', '--build', build_dir, stdout=subprocess.DEVNULL)
    # The page's own source, compiled as the Release build compiles it ...
    with open(os.path.join(build_dir, 'compile_commands.json')) as f:
        entry = next(e for e in json.load(f) if e['file'].endswith('page.html.cpp'))
    times['function'] = seconds('sh', '-c', entry['command'], runs=3, cwd=entry['directory'])
    # ... and the whole step after an edit of the page: conversion, compile, link.
    touch = ['cmake', '-E', 'touch', os.path.join(work, 'page.html')]
    times['rebuild'] = seconds('sh', '-c', f'{" ".join(touch)} && cmake --build {build_dir}', runs=3)
    out = subprocess.run([os.path.join(build_dir, 'page')], capture_output=True, check=True).stdout
    if out != page.replace(b'\r', b''):
        sys.exit('bench: the program made by coutify_generate does not print the page')
    return times, page.count(b'\n')


def machine():
    cpu = 'unknown CPU'
    try:
        with open('/proc/cpuinfo') as f:
            cpu = re.search(r'model name\s*:\s*(.*)', f.read()).group(1)
    except (OSError, AttributeError):
        pass
    tools = subprocess.run(['hyperfine', '--version'], capture_output=True, text=True).stdout.strip()
    return f'{cpu}, {os.cpu_count()} cores, Linux {platform.release()}, {tools}'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=10)
    runs = ap.parse_args().runs
    ensure_tools()
    build()
    check_peers()
    doc = document(25)
    sizes, statements = write_sizes(doc)
    size = os.path.getsize(doc)
    print(f'bench: {size} bytes, {statements} statements; timing {runs} runs each')
    times = {sink: time_all(doc, sizes, runs, sink) for sink in ['file', 'pipe']}
    rss = {mb: peak_rss_kib(document(mb)) for mb in [1, 100]}
    compiled, compiled_lines = compile_times(document(1.5))
    small = document(2)
    total, split = instructions(small)
    small_size = os.path.getsize(small)
    ipb = total / small_size

    lines = [
        '# Benchmarks', '',
        f'Made by `python3 bench/run.py` on {datetime.date.today().isoformat()}: {machine()}. '
        'Shared machines are noisy, so the times are quoted as ratios of medians.', '',
        f'The input is a generated HTML-like document of {size / 1e6:.0f} MB ({statements} statements): '
        'mostly 20 to 200 byte lines, a minified line of 2 to 20 KB now and then, a stretch with CR LF line '
        'ends, about 2 % double quotes and a few backslashes and `?` (`bench/gen.py`). Each peer does the '
        'same conversion in its own language, checked against coutify on the sample page '
        '(`bench/peers.sh`); unlike coutify, the peers do not split lines over 999 bytes.', '',
        '| command | into a file | × coutify | into a pipe | × coutify |', '|---|---:|---:|---:|---:|']
    for name in ['coutify', 'floor'] + PEER_NAMES:
        f, p = times['file'][name], times['pipe'][name]
        lines.append(f'| {LABELS[name]} | {f * 1000:.0f} ms | {f / times["file"]["coutify"]:.2f} | '
                     f'{p * 1000:.0f} ms | {p / times["pipe"]["coutify"]:.2f} |')

    vs_floor = {s: times[s]['coutify'] / times[s]['floor'] for s in times}
    fastest = {s: min(FLUSHING_PEERS, key=lambda n: times[s][n]) for s in times}
    vs_peer = {s: times[s][fastest[s]] / times[s]['coutify'] for s in times}
    grew = rss[100] - rss[1]
    ok = lambda f: 'met' if f else '**missed**'
    lines += [
        '', '## Targets', '',
        '| measure | target | result | |', '|---|---|---|---|',
        f'| wall time vs the floor, into a file | at most {TARGETS["floor"]:.2f}× | {vs_floor["file"]:.2f}× '
        f'| {ok(vs_floor["file"] <= TARGETS["floor"])} |',
        f'| wall time vs the floor, into a pipe | at most {TARGETS["floor"]:.2f}× | {vs_floor["pipe"]:.2f}× '
        f'| {ok(vs_floor["pipe"] <= TARGETS["floor"])} |',
        f'| vs the fastest flushing peer, into a file ({LABELS[fastest["file"]]}) | at least {TARGETS["peer"]}× '
        f'faster | {vs_peer["file"]:.2f}× | {ok(vs_peer["file"] >= TARGETS["peer"])} |',
        f'| vs the fastest flushing peer, into a pipe ({LABELS[fastest["pipe"]]}) | at least {TARGETS["peer"]}× '
        f'faster | {vs_peer["pipe"]:.2f}× | {ok(vs_peer["pipe"] >= TARGETS["peer"])} |',
        f'| callgrind instructions per input byte (2 MB) | at most {TARGETS["ipb"]:.0f} | {ipb:.2f} '
        f'| {ok(ipb <= TARGETS["ipb"])} |',
        f'| peak resident memory, 100 MB vs 1 MB of input | within {TARGETS["rss_kib"]} KiB | '
        f'{rss[100]} KiB vs {rss[1]} KiB ({grew:+d} KiB) | {ok(abs(grew) <= TARGETS["rss_kib"])} |',
    ]
    with open(small, 'rb') as f:
        small_lines = f.read().count(b'\n')
    lines += ['', f'Where the instructions go, on the first 2 MB ({small_lines} lines):', '',
              '| where | instructions per input byte | per line |', '|---|---:|---:|']
    for name, n in sorted(split.items(), key=lambda kv: -kv[1]):
        if n / small_size >= 0.05:
            lines.append(f'| {name} | {n / small_size:.2f} | {n / small_lines:.0f} |')
    ratio_include = compiled['include'] / compiled['function']
    ratio_bytes = compiled['function'] / compiled['bytes']
    lines += ['', '## Compiling a page into a program', '',
              f'The page is the generated document at 1.5 MB ({compiled_lines} lines), compiled once by each '
              f'way below with {os.environ.get("CXX", "c++")} on this machine (the fast ones: median of 3).', '',
              '| how | seconds | × the byte array |', '|---|---:|---:|']
    for key, label in [('include', 'the statements `#include`d in an ordinary function, `-O2`'),
                       ('function', '`coutify_generate(... FUNCTION ...)`, its source as a Release build '
                                    'compiles it'),
                       ('rebuild', 'the same, the whole rebuild after an edit of the page: conversion, '
                                   'compile and link (context)'),
                       ('bytes', 'the page as a byte array, `-O2`')]:
        lines.append(f'| {label} | {compiled[key]:.1f} | {compiled[key] / compiled["bytes"]:.2f} |')
    lines += ['', '| measure | target | result | |', '|---|---|---|---|',
              f'| FUNCTION form vs the plain include | at least {TARGETS["vs_include"]:.0f}× faster | '
              f'{ratio_include:.1f}× | {ok(ratio_include >= TARGETS["vs_include"])} |',
              f'| FUNCTION form vs the byte array | at most {TARGETS["vs_bytes"]}× | {ratio_bytes:.2f}× '
              f'| {ok(ratio_bytes <= TARGETS["vs_bytes"])} |']
    notes = os.path.join(ROOT, 'bench', 'notes.md')
    if os.path.exists(notes):
        with open(notes) as f:
            lines += ['', '# Notes', '', 'What the figures above mean, from `bench/notes.md`. Figures quoted there '
                      'come from earlier runs and carry their date; the tables above are this run\'s.', '',
                      f.read().strip().replace('\n## ', '\n### ')]
    os.makedirs(os.path.dirname(REPORT), exist_ok=True)
    with open(REPORT, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print('\n'.join(lines))


if __name__ == '__main__':
    main()
