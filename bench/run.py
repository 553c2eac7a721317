#!/usr/bin/env python3
"""Benchmarks coutify against the write floor and against peers doing the same
conversion, and writes the results to docs/benchmarks.md.

Usage: python3 bench/run.py [--runs N] [--only pages|folder|compress|serve|holes|parts]   (needs CMake,
g++ and clang++; installs hyperfine, time, valgrind, xxd, Ninja, wrk, nginx,
cpp-httplib and the compilers with apt-get when they are missing and it runs
as root)

Everything it makes goes to build/bench/. Timings are medians of N runs
(default 10; sed -u, which takes half a minute a run, 2) by hyperfine; the
report quotes them as ratios."""
import argparse
import datetime
import json
import os
import platform
import random
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compress  # noqa: E402  the compressed variants' benchmark
import folder  # noqa: E402  the folder benchmark
import holes  # noqa: E402  the benchmark of pages with holes
import parts  # noqa: E402  the benchmark of pages with parts

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, 'build', 'bench')
BUILD = os.path.join(OUT, 'build')
COUTIFY = os.path.join(BUILD, 'coutify')
COUTIFY_PAGE = os.path.join(BUILD, 'coutify-page')
PREFIX = os.path.join(OUT, 'prefix')  # coutify installed, for the projects that find_package it
FLOOR = os.path.join(OUT, 'floor')
PEERS = os.path.join(ROOT, 'bench', 'peers.sh')
REPORT = os.path.join(ROOT, 'docs', 'benchmarks.md')

TARGETS = {'floor': 1.10, 'peer': 1.5, 'ipb': 4.0, 'rss_kib': 256, 'vs_include': 8.0, 'print': 2.0, 'rebuild': 1.5}
COMPILERS = ['g++', 'clang++']
INCLUDE_CAP = 120  # seconds
SHAPES = ['short', 'long']


def sh(*args, **kw):
    return subprocess.run(list(args), check=True, **kw)


def ensure_tools():
    missing = [pkg for tool, pkg in [('hyperfine', 'hyperfine'), ('/usr/bin/time', 'time'), ('valgrind', 'valgrind'),
                                     ('g++', 'g++'), ('clang++', 'clang'), ('xxd', 'xxd'), ('ninja', 'ninja-build'),
                                     ('wrk', 'wrk'), ('nginx', 'nginx-light'), ('/usr/include/httplib.h', 'libcpp-httplib-dev'),
                                     ('brotli', 'brotli'), ('gzip', 'gzip'), ('/usr/include/zlib.h', 'zlib1g-dev'),
                                     ('/usr/include/brotli/encode.h', 'libbrotli-dev'),
                                     ('/usr/include/ctemplate/template.h', 'libctemplate-dev'),
                                     ('/usr/include/mstch/mstch.hpp', 'libmstch-dev')]
               if not (os.path.exists(tool) if tool.endswith(('.h', '.hpp')) else shutil.which(tool))]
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
    sh('cmake', '--build', BUILD, '--target', 'coutify', 'coutify-page', stdout=subprocess.DEVNULL)
    sh('cmake', '--install', BUILD, '--prefix', PREFIX, stdout=subprocess.DEVNULL)
    os.makedirs(OUT, exist_ok=True)
    sh(os.environ.get('CXX', 'c++'), '-O2', '-std=c++17', '-o', FLOOR, os.path.join(ROOT, 'bench', 'floor.cpp'))


def document(mb, shape='mixed'):
    path = os.path.join(OUT, f'doc-{mb}mb-{shape}.html')
    if not os.path.exists(path):
        sh(sys.executable, os.path.join(ROOT, 'bench', 'gen.py'), str(mb), path, shape)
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


def peak_rss_kib(command, stdin_path=os.devnull):
    """The peak resident memory of running COMMAND on STDIN_PATH, in KiB."""
    with open(stdin_path, 'rb') as f:
        p = subprocess.run(['/usr/bin/time', '-v', *command], stdin=f, stdout=subprocess.DEVNULL,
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
        elif path.endswith(('src/coutify.cpp', 'src/io.cpp')) or path.startswith('/usr/include/'):
            name = 'the line read, the loop and the writes, `src/coutify.cpp` and `src/io.cpp`'
        else:
            name = f'`{name}`'
        split[name] = split.get(name, 0) + int(m.group(1).replace(',', ''))
    return total, split


def seconds(*args, runs=1, cap=None, **kw):
    """The median wall time of running a command RUNS times; None where one
    run took longer than CAP seconds and was stopped."""
    times = []
    for _ in range(runs):
        start = time.monotonic()
        try:
            sh(*args, stdout=subprocess.DEVNULL, timeout=cap, **kw)
        except subprocess.TimeoutExpired:
            return None
        times.append(time.monotonic() - start)
    return sorted(times)[len(times) // 2]


def bytes_source(page):
    """C++ source for the page as a byte array, printed with one write and one flush."""
    rows = ''.join(','.join(str(b) for b in page[i:i + 16]) + ',\n' for i in range(0, len(page), 16))
    return ('#include <iostream>\nstatic const unsigned char achPage[] = {\n' + rows + '};\n'
            'namespace site {\nvoid PrintPage(std::ostream &out)\n{\n'
            '    out.write(reinterpret_cast<const char *>(achPage), sizeof achPage);\n    out.flush();\n}\n}\n')


# The statements in an ordinary function whose stream is named cout: each endl flushes.
INCLUDE = (b'#include <iostream>\nnamespace site {\nvoid PrintPage(std::ostream &cout)\n{\n    using std::endl;\n'
           b'#include "page.html.inc"\n}\n}\n')
# The FUNCTION form's header defines the function; the other ways declare it.
MAIN = ('#include <iostream>\n#ifdef PAGE_HEADER\n#include PAGE_HEADER\n#else\nnamespace site {\n'
        'void PrintPage(std::ostream &out = std::cout);\n}\n#endif\nint main()\n{\n    site::PrintPage();\n}\n')
PAGE_HEADER = 'target_compile_definitions({} PRIVATE PAGE_HEADER="page.html.h")\n'



def write_page_project(work, page, body):
    """A project in WORK with the page, its statements, the byte array and BODY."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    statements = subprocess.run([COUTIFY], input=page, capture_output=True, check=True).stdout
    files = {'page.html': page, 'page.html.inc': statements, 'include.cpp': INCLUDE,
             'bytes.cpp': bytes_source(page.replace(b'\r', b'')).encode(), 'main.cpp': MAIN.encode(),
             'CMakeLists.txt': ('cmake_minimum_required(VERSION 3.25)\nproject(page CXX)\n'
                                f'add_subdirectory("{ROOT}" coutify)\n' + body).encode()}
    for name, data in files.items():
        with open(os.path.join(work, name), 'wb') as f:
            f.write(data)


COMPILE_PROJECT = """add_executable(page main.cpp)
coutify_generate(TARGET page INPUT page.html FUNCTION site::PrintPage)
""" + PAGE_HEADER.format('page')


def compile_times(doc, cxx):
    """Seconds to compile a page into a program with CXX: its statements in an
    ordinary function at -O2; coutify_generate(... FUNCTION ...) in a Release
    build, its source alone and the whole rebuild after an edit of the page
    (coutify-page, compile, link); and the page as a byte array at
    -O2, compiled and linked."""
    work = os.path.join(OUT, f'compile-{os.path.basename(cxx)}-{os.path.basename(doc)}')
    with open(doc, 'rb') as f:
        page = f.read()
    write_page_project(work, page, COMPILE_PROJECT)
    build_dir = os.path.join(work, 'build')
    sh('cmake', '-S', work, '-B', build_dir, '-DCMAKE_BUILD_TYPE=Release', '-DCMAKE_EXPORT_COMPILE_COMMANDS=ON',
       f'-DCMAKE_CXX_COMPILER={cxx}', stdout=subprocess.DEVNULL)
    sh('cmake', '--build', build_dir, stdout=subprocess.DEVNULL)
    out = subprocess.run([os.path.join(build_dir, 'page')], capture_output=True, check=True).stdout
    if out != page.replace(b'\r', b''):
        sys.exit('bench: the program made by coutify_generate does not print the page')
    sh(cxx, '-std=c++17', '-O2', '-c', 'main.cpp', '-o', 'main.o', cwd=work)

    # The optimiser takes minutes over the plain include of a page of many lines: it is stopped at INCLUDE_CAP.
    times = {'include': seconds(cxx, '-std=c++17', '-O2', '-c', 'include.cpp', '-o', 'include.o', cap=INCLUDE_CAP,
                                cwd=work),
             'bytes': seconds('sh', '-c', f'{cxx} -std=c++17 -O2 -c bytes.cpp -o bytes.o && {cxx} main.o bytes.o '
                              '-o bytes', runs=3, cwd=work)}
    # The page's own source, compiled as the Release build compiles it ...
    with open(os.path.join(build_dir, 'compile_commands.json')) as f:
        entry = next(e for e in json.load(f) if e['file'].endswith('page.html.coutify.cpp'))
    times['function'] = seconds('sh', '-c', entry['command'], runs=3, cwd=entry['directory'])
    # ... and the whole step after an edit of the page: coutify-page, compile, link.
    touch = ['cmake', '-E', 'touch', os.path.join(work, 'page.html')]
    times['rebuild'] = seconds('sh', '-c', f'{" ".join(touch)} && cmake --build {build_dir}', runs=3)
    return times, page.count(b'\n')


PRINT_PROJECT = """# The same page printed three ways by one program: prints_WAY MODE COUNT.
add_executable(prints_function prints.cpp)
coutify_generate(TARGET prints_function INPUT page.html FUNCTION site::PrintPage)
add_executable(prints_include prints.cpp include.cpp)
# A straight run of insertions that each flush: the optimiser would change
# nothing but the build time.
set_source_files_properties(include.cpp PROPERTIES COMPILE_OPTIONS -O0)
add_executable(prints_bytes prints.cpp bytes.cpp)
""" + PAGE_HEADER.format('prints_function')
PRINTS = """// Prints the page COUNT times, as a server would per request: to std::cout
// (MODE cout), or each time into a new std::ostringstream (MODE string).
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#ifdef PAGE_HEADER
#include PAGE_HEADER
#else
namespace site {
void PrintPage(std::ostream &out);
}
#endif
int main(int argc, char **argv)
{
    int cTimes = std::atoi(argv[2]);
    std::size_t cbAll = 0;
    for (int i = 0; i < cTimes; i++) {
        if (std::strcmp(argv[1], "string") == 0) {
            std::ostringstream page;
            site::PrintPage(page);
            cbAll += page.str().size();
        } else {
            site::PrintPage(std::cout);
        }
    }
    return cbAll == 1 ? 1 : 0;  // uses the strings, so that they are made
}
"""
# How often each way prints the page in one run: the flushing one makes a
# write per line and takes far longer a page.
PRINT_TIMES = {'function': 200, 'include': 10, 'bytes': 200}


def print_times(doc, runs):
    """Milliseconds per page printed, for each way into each sink."""
    work = os.path.join(OUT, 'print')
    with open(doc, 'rb') as f:
        page = f.read()
    write_page_project(work, page, PRINT_PROJECT)
    with open(os.path.join(work, 'prints.cpp'), 'w') as f:
        f.write(PRINTS)
    build_dir = os.path.join(work, 'build')
    sh('cmake', '-S', work, '-B', build_dir, '-DCMAKE_BUILD_TYPE=Release', stdout=subprocess.DEVNULL)
    sh('cmake', '--build', build_dir, '-j', '3', stdout=subprocess.DEVNULL)
    for way in PRINT_TIMES:
        out = subprocess.run([os.path.join(build_dir, f'prints_{way}'), 'cout', '1'], capture_output=True,
                             check=True).stdout
        if out != page.replace(b'\r', b''):
            sys.exit(f'bench: prints_{way} does not print the page')
    tails = {'file': f'> {OUT}/print-out', 'pipe': '| cat > /dev/null', 'string': ''}
    result = {}
    for sink, tail in tails.items():
        export = os.path.join(OUT, f'hyperfine-print-{sink}.json')
        args = ['hyperfine', '--shell', 'bash', '--warmup', '1', '--runs', str(runs), '--export-json', export]
        mode = 'string' if sink == 'string' else 'cout'
        for way, count in PRINT_TIMES.items():
            args += ['-n', way, f'{build_dir}/prints_{way} {mode} {count} {tail}']
        sh(*args, stdout=subprocess.DEVNULL)
        with open(export) as f:
            result[sink] = {r['command']: r['median'] * 1000 / PRINT_TIMES[r['command']]
                            for r in json.load(f)['results']}
    return result, page.count(b'\n')


# Many pages: a site of SITE_PAGES pages of realistic sizes, each its own
# FUNCTION, against the same pages as one `xxd -i` source each.
SITE_PAGES = 1000
PAGES_SECTION = ('<!-- pages: made by bench/run.py, or alone by bench/run.py --only pages -->', '<!-- /pages -->')
XXD_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(site CXX)
add_executable(site main.cpp)
foreach(i RANGE 0 {last})
  add_custom_command(OUTPUT page${{i}}.cpp
                     COMMAND xxd -i pages/page${{i}}.html ${{CMAKE_CURRENT_BINARY_DIR}}/page${{i}}.cpp
                     WORKING_DIRECTORY ${{CMAKE_CURRENT_SOURCE_DIR}} DEPENDS pages/page${{i}}.html VERBATIM)
  target_sources(site PRIVATE page${{i}}.cpp)
endforeach()
"""
# A site's main calls every page it has, as a router does.
XXD_MAIN = ('#include <iostream>\n'
            + ''.join(f'extern unsigned char pages_page{i}_html[];\nextern unsigned int pages_page{i}_html_len;\n'
                      for i in range(SITE_PAGES))
            + 'int main()\n{\n'
            + ''.join(f'    std::cout.write(reinterpret_cast<char *>(pages_page{i}_html), pages_page{i}_html_len);\n'
                      for i in range(SITE_PAGES))
            + '    std::cout.flush();\n}\n')
COUTIFY_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(site CXX)
find_package(coutify REQUIRED)
add_executable(site main.cpp)
foreach(i RANGE 0 {last})
  coutify_generate(TARGET site INPUT pages/page${{i}}.html FUNCTION site::Page${{i}})
endforeach()
"""
COUTIFY_MAIN = (''.join(f'#include "pages/page{i}.html.h"\n' for i in range(SITE_PAGES))
                + 'int main()\n{\n' + ''.join(f'    site::Page{i}();\n' for i in range(SITE_PAGES)) + '}\n')


def site_pages(folder):
    """SITE_PAGES pages of 1 to 40 KB, most of them 2 to 8 KB, made of the generator's lines."""
    sys.path.insert(0, os.path.join(ROOT, 'bench'))
    import gen
    rng = random.Random(1000)
    os.makedirs(folder, exist_ok=True)
    total = 0
    for i in range(SITE_PAGES):
        size = min(40000, max(1000, int(rng.lognormvariate(8.4, 0.7))))
        lines = ['<!DOCTYPE html>', f'<html><head><title>Page {i}</title></head><body>']
        while sum(len(line) + 1 for line in lines) < size:
            lines.append(gen.line(rng))
        data = ('\n'.join(lines) + '\n</body></html>\n').encode()
        total += len(data)
        with open(os.path.join(folder, f'page{i}.html'), 'wb') as f:
            f.write(data)
    return total


def main_compile(build_dir, cxx):
    """Seconds to compile the site's main.cpp as the build does, at -O2 and -O3 (medians of 3)."""
    with open(os.path.join(build_dir, 'compile_commands.json')) as f:
        entry = next(e for e in json.load(f) if e['file'].endswith('main.cpp'))
    command = entry['command'].replace(' -O3 ', ' {} ').replace(' -O2 ', ' {} ')
    return {level: seconds('sh', '-c', command.format(level), runs=3, cwd=entry['directory'])
            for level in ['-O2', '-O3']}


def site_build(work, cxx, project, main):
    """Seconds for a clean build of the site and for the rebuild after one page
    changed (medians of 3 and 7), and for compiling its main."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copytree(os.path.join(OUT, 'site-pages'), os.path.join(work, 'pages'))
    for name, text in [('CMakeLists.txt', project.format(last=SITE_PAGES - 1)), ('main.cpp', main)]:
        with open(os.path.join(work, name), 'w') as f:
            f.write(text)
    clean = []
    for run in range(3):
        b = os.path.join(work, 'build')
        shutil.rmtree(b, ignore_errors=True)
        sh('cmake', '-S', work, '-B', b, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release', f'-DCMAKE_CXX_COMPILER={cxx}',
           '-DCMAKE_PREFIX_PATH=' + PREFIX, '-DCMAKE_EXPORT_COMPILE_COMMANDS=ON', stdout=subprocess.DEVNULL)
        clean.append(seconds('cmake', '--build', b))
    rebuild = seconds('sh', '-c', f'touch {work}/pages/page500.html && cmake --build {work}/build', runs=7)
    out = subprocess.run([os.path.join(work, 'build', 'site')], capture_output=True, check=True).stdout
    want = b''
    for i in range(SITE_PAGES):
        with open(os.path.join(work, 'pages', f'page{i}.html'), 'rb') as f:
            want += f.read()
    if out != want:
        sys.exit(f'bench: {work} does not print its pages')
    return sorted(clean)[1], rebuild, main_compile(os.path.join(work, 'build'), cxx)


def japanese_page(path, size):
    """A page of about SIZE bytes, mostly Japanese text in UTF-8."""
    rng = random.Random(3)
    kana = [chr(c) for c in range(0x3041, 0x3097)] + [chr(c) for c in range(0x30A1, 0x30FB)]
    kanji = [chr(c) for c in range(0x4E00, 0x4E00 + 2000)]
    out, n = ['<!DOCTYPE html>\n<html lang="ja"><head><meta charset="utf-8"></head><body>\n'], 0
    while n < size:
        line = '<p>' + ''.join(rng.choice(kanji if rng.random() < 0.4 else kana) for _ in range(rng.randint(20, 60))) \
            + '\u3002</p>\n'
        out.append(line)
        n += len(line.encode())
    with open(path, 'wb') as f:
        f.write(''.join(out).encode())


def site_times():
    """The figures of the page function's section."""
    result = {'site_bytes': site_pages(os.path.join(OUT, 'site-pages'))}
    for cxx in COMPILERS:
        result['site', cxx] = {
            'coutify': site_build(os.path.join(OUT, f'site-coutify-{cxx}'), cxx, COUTIFY_PROJECT, COUTIFY_MAIN),
            'xxd': site_build(os.path.join(OUT, f'site-xxd-{cxx}'), cxx, XXD_PROJECT, XXD_MAIN)}
        print(f'bench: {SITE_PAGES} pages with {cxx}:', result['site', cxx], flush=True)
    # Big pages: the step from the page to the function's source, against coutify alone.
    for mb in [1.5, 15, 50]:
        doc = document(mb)
        page_source = os.path.join(OUT, 'big.coutify.cpp')
        result['big', mb] = {
            'coutify-page': seconds(COUTIFY_PAGE, 'source', 'site::PrintPage', doc, page_source, runs=3),
            'coutify': seconds('sh', '-c', f'{COUTIFY} < {doc} > {OUT}/big.inc', runs=3),
            'rss': peak_rss_kib([COUTIFY_PAGE, 'source', 'site::PrintPage', doc, page_source]),
            'bytes': os.path.getsize(doc)}
    # A mostly non-ASCII page: every high byte is an octal escape in the source.
    doc = os.path.join(OUT, 'japanese.html')
    japanese_page(doc, 1_500_000)
    with open(doc, 'rb') as f:
        page = f.read()
    high = sum(b >= 0x80 for b in page) / len(page)
    work = os.path.join(OUT, 'japanese')
    os.makedirs(work, exist_ok=True)
    sh(COUTIFY_PAGE, 'source', 'site::PrintPage', doc, os.path.join(work, 'page.coutify.cpp'))
    with open(os.path.join(work, 'bytes.cpp'), 'w') as f:
        f.write(bytes_source(page))
    result['japanese'] = {'bytes': len(page), 'high': high,
                          'source_bytes': os.path.getsize(os.path.join(work, 'page.coutify.cpp'))}
    for cxx in COMPILERS:
        result['japanese', cxx] = {
            name: seconds(cxx, '-std=c++17', '-O2', '-c', source, '-o', os.devnull, runs=3, cwd=work)
            for name, source in [('function', 'page.coutify.cpp'), ('bytes', 'bytes.cpp')]}
    return result


def pages_section(r):
    """The page function's section of the report, as lines."""
    ok = lambda f: 'met' if f else '**missed**'
    lines = ['', '## Many pages, big pages, non-ASCII pages', '',
             f'A site of {SITE_PAGES} generated pages of 1 to 40 KB ({r["site_bytes"] / 1e6:.1f} MB in all), each '
             'its own `coutify_generate(... FUNCTION ...)` in one executable, against the same pages as one '
             '`xxd -i` source each, with Ninja in a Release build, and a `main` that prints every page, as a '
             'site\'s router calls them all. A clean build is the build after configure (median of 3); the '
             'rebuild follows an edit of one page (median of 7).', '',
             '| compiler | coutify, clean | xxd -i, clean | × | coutify, rebuild | xxd -i, rebuild | × |',
             '|---|---:|---:|---:|---:|---:|---:|']
    for cxx in COMPILERS:
        (cc, cr, _), (xc, xr, _) = r['site', cxx]['coutify'], r['site', cxx]['xxd']
        lines.append(f'| {cxx} | {cc:.2f} s | {xc:.2f} s | {cc / xc:.2f} | {cr:.2f} s | {xr:.2f} s | {cr / xr:.2f} |')
    lines += ['', f'The site\'s `main`, which includes the {SITE_PAGES} headers and calls every page, compiled '
              'alone (median of 3), against the `xxd -i` site\'s, which declares the arrays and writes each:', '',
              '| compiler | level | coutify | xxd -i | × |', '|---|---|---:|---:|---:|']
    for cxx in COMPILERS:
        for level in ['-O2', '-O3']:
            c, x = r['site', cxx]['coutify'][2][level], r['site', cxx]['xxd'][2][level]
            lines.append(f'| {cxx} | {level} | {c:.2f} s | {x:.2f} s | {c / x:.2f} |')
    lines += ['', 'Big pages: `coutify-page source`, the build step from the page to the function\'s source, '
              'against `coutify` alone on the same page (medians of 3), and the peak memory of `coutify-page`.', '',
              '| page | coutify-page | coutify | × | peak memory |', '|---|---:|---:|---:|---:|']
    for mb in [1.5, 15, 50]:
        b = r['big', mb]
        lines.append(f'| {b["bytes"] / 1e6:.1f} MB | {b["coutify-page"]:.2f} s | {b["coutify"]:.2f} s | '
                     f'{b["coutify-page"] / b["coutify"]:.2f} | {b["rss"]} KiB |')
    j = r['japanese']
    lines += ['', f'A page of {j["bytes"] / 1e6:.1f} MB of Japanese text in UTF-8, {j["high"] * 100:.0f} % of its '
              'bytes 0x80 or above, each of which the function\'s source writes as a four-character octal '
              f'escape ({j["source_bytes"] / 1e6:.1f} MB of source). Compile time at `-O2` (median of 3):', '',
              '| compiler | the function\'s source | the byte array | × |', '|---|---:|---:|---:|']
    for cxx in COMPILERS:
        t = r['japanese', cxx]
        lines.append(f'| {cxx} | {t["function"]:.2f} s | {t["bytes"]:.2f} s | {t["function"] / t["bytes"]:.2f} |')
    lines += ['', '| measure | target | result | |', '|---|---|---|---|']
    for cxx in COMPILERS:
        (cc, cr, cm), (xc, xr, xm) = r['site', cxx]['coutify'], r['site', cxx]['xxd']
        worst = max(cm[level] / xm[level] for level in cm)
        lines.append(f'| {SITE_PAGES} pages, the main that calls them vs xxd -i, {cxx}, worst of -O2 and -O3 '
                     f'| at most 1.5× | {worst:.2f}× | {ok(worst <= 1.5)} |')
        lines.append(f'| {SITE_PAGES} pages, clean build vs xxd -i, {cxx} | at most 1.2× (aim 1.0×) | {cc / xc:.2f}× '
                     f'| {ok(cc / xc <= 1.2)} |')
        lines.append(f'| {SITE_PAGES} pages, one-page rebuild vs xxd -i, {cxx} | at most 1.2× | {cr / xr:.2f}× '
                     f'| {ok(cr / xr <= 1.2)} |')
    b = r['big', 50]
    lines.append(f'| 50 MB page to source vs coutify alone | about 1× | {b["coutify-page"] / b["coutify"]:.2f}× | '
                 f'{ok(b["coutify-page"] / b["coutify"] <= 1.5)} |')
    return lines


# A folder for the serving section: the same pages through one coutify_generate(... FOLDER ...), with
# a main that finds and writes every page, against the xxd -i site.
FOLDER_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(site CXX)
find_package(coutify REQUIRED)
add_executable(site main.cpp)
coutify_generate(TARGET site FOLDER pages NAMESPACE site::pages)
"""
FOLDER_MAIN = ('#include "pages.coutify.h"\nint main()\n{\n'
               + ''.join(f'    site::pages::Print("/page{i}.html");\n' for i in range(SITE_PAGES)) + '}\n')
def folder_build(work, cxx, project, main, pages, add=True):
    """Seconds for a clean build (median of 3), for the rebuild after an edit
    of one page (median of 5), and, for a folder, for the build after adding
    a page (median of 5); the build folder."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copytree(pages, os.path.join(work, 'pages'))
    for name, text in [('CMakeLists.txt', project), ('main.cpp', main)]:
        with open(os.path.join(work, name), 'w') as f:
            f.write(text)
    b = os.path.join(work, 'build')
    clean = []
    for _ in range(3):
        shutil.rmtree(b, ignore_errors=True)
        sh('cmake', '-S', work, '-B', b, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release', f'-DCMAKE_CXX_COMPILER={cxx}',
           '-DCMAKE_PREFIX_PATH=' + PREFIX, stdout=subprocess.DEVNULL)
        clean.append(seconds('cmake', '--build', b))
    edits = []
    for i in range(5):
        with open(os.path.join(work, 'pages', 'page500.html'), 'a') as f:
            f.write(f'<!-- edit {i} -->\n')
        edits.append(seconds('cmake', '--build', b))
    adds = []
    for i in range(5 if add else 0):
        with open(os.path.join(work, 'pages', f'added{i}.html'), 'w') as f:
            f.write(f'<p>added {i}</p>\n')
        adds.append(seconds('cmake', '--build', b))
    for i in range(5 if add else 0):
        os.remove(os.path.join(work, 'pages', f'added{i}.html'))
    if add:
        sh('cmake', '--build', b, stdout=subprocess.DEVNULL)
    med = lambda t: sorted(t)[len(t) // 2] if t else None
    return med(clean), med(edits), med(adds), b


# Serving a folder: Respond's time a request, and the server example's
# throughput against nginx's on the same files.
SERVE_SECTION = ('<!-- serve: made by bench/run.py, or alone by bench/run.py --only serve -->', '<!-- /serve -->')
RESPOND_BENCH = """// Respond for every page of the folder, in a shuffled order, many times, as
// a request with a clean path, an Accept-Encoding and an If-None-Match
// that does not match, then as a GET of a range of 100 bytes with an
// If-Range of another version: ns a call, each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "pages.coutify.h"
int main()
{
    std::vector<std::string> asTargets;
    for (const coutify::File &file : site::pages::Files())
        asTargets.push_back("/" + std::string(file.path));
    std::shuffle(asTargets.begin(), asTargets.end(), std::mt19937(1));
    const int cRounds = 1000;
    long cStatus = 0;
    for (int iRange = 0; iRange < 2; iRange++) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < cRounds; i++)
            for (const std::string &s : asTargets) {
                coutify::Request request = { "GET", s.c_str(), "gzip, deflate, br", iRange ? nullptr : "\\"0123456789abcdef\\"",
                                             iRange ? "bytes=100-199" : nullptr, nullptr };
                cStatus += site::pages::Respond(request).status;
            }
        auto end = std::chrono::steady_clock::now();
        std::printf("%.1f ", std::chrono::duration<double, std::nano>(end - start).count()
                                 / (double(cRounds) * double(asTargets.size())));
    }
    std::printf("%ld\\n", cStatus);
}
"""
NGINX_CONF = """worker_processes auto;
daemon off;
pid {work}/nginx.pid;
error_log {work}/error.log;
events {{ worker_connections 2048; }}
http {{
    include /etc/nginx/mime.types;
    access_log off;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 1000000;
    server {{
        listen 127.0.0.1:{port} backlog=4096;
        root {web};
    }}
}}
"""


def free_port():
    """A port of 127.0.0.1 that nothing listens on now."""
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def wrk(server, port, path, connections):
    """Requests a second, and timeouts and errors, from wrk over 5 s at port,
    for path, with as many connections; then stops server with SIGTERM."""
    try:
        out = subprocess.run(['wrk', '-t2', f'-c{connections}', '-d5s', '--timeout', '2s',
                              f'http://127.0.0.1:{port}{path}'], capture_output=True, text=True, check=True).stdout
        errors = re.search(r'Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)', out)
        bad = re.search(r'Non-2xx or 3xx responses: (\d+)', out)
        return (float(re.search(r'Requests/sec:\s*([\d.]+)', out).group(1)),
                sum(int(n) for n in errors.groups()[:3]) + (int(bad.group(1)) if bad else 0) if errors or bad else 0,
                int(errors.group(4)) if errors else 0)
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait(30)


def example_wrk(exe, path, connections):
    server = subprocess.Popen([exe], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    return wrk(server, int(server.stdout.readline()), path, connections)


def nginx_wrk(work, web, path, connections):
    port = free_port()
    with open(os.path.join(work, 'nginx.conf'), 'w') as f:
        f.write(NGINX_CONF.format(work=work, port=port, web=web))
    server = subprocess.Popen(['nginx', '-c', os.path.join(work, 'nginx.conf')], stdout=subprocess.DEVNULL)
    for _ in range(100):
        with socket.socket() as s:
            if s.connect_ex(('127.0.0.1', port)) == 0:
                break
        time.sleep(0.05)
    return wrk(server, port, path, connections)


def compress_section():
    """The compressed variants' section's lines, from bench/compress.py's figures."""
    return compress.section(compress.times(OUT, PREFIX, COUTIFY_PAGE, document))


def parts_section():
    """The section of pages with parts' lines, from bench/parts.py's figures."""
    return parts.section(parts.times(OUT, PREFIX, COUTIFY_PAGE, document))


def holes_section():
    """The section of pages with holes' lines, from bench/holes.py's figures."""
    return holes.section(holes.times(OUT, PREFIX, COUTIFY_PAGE, document))


def folder_section():
    """The folder section's lines, from bench/folder.py's figures."""
    return folder.section(folder.times(OUT, PREFIX, COUTIFY_PAGE, document))


def serve_times():
    """The figures of the serving section."""
    pages = os.path.join(OUT, 'site-pages')
    site_pages(pages)
    work = os.path.join(OUT, 'serve-folder')
    build_dir = folder_build(work, 'g++', FOLDER_PROJECT, FOLDER_MAIN, pages, add=False)[3]
    with open(os.path.join(work, 'respond.cpp'), 'w') as f:
        f.write(RESPOND_BENCH)
    made = os.path.join(build_dir, 'coutify-page')
    sources = [os.path.join(made, n) for n in os.listdir(made) if n.endswith('.cpp')]
    subprocess.run(['g++', '-std=c++17', '-O2', '-I', made, '-o', os.path.join(work, 'respond'),
                    os.path.join(work, 'respond.cpp'), *sources], check=True)
    runs = [subprocess.run([os.path.join(work, 'respond')], capture_output=True, check=True, text=True).stdout.split()
            for _ in range(5)]
    result = {'respond': sorted(float(r[0]) for r in runs)[2], 'range': sorted(float(r[1]) for r in runs)[2]}
    # The server example and nginx, side by side on the example's folder.
    example = os.path.join(OUT, 'serve-example')
    shutil.rmtree(example, ignore_errors=True)
    shutil.copytree(os.path.join(ROOT, 'examples', 'server'), example)
    sh('cmake', '-S', example, '-B', os.path.join(example, 'build'), '-DCMAKE_BUILD_TYPE=Release',
       '-DCMAKE_PREFIX_PATH=' + PREFIX, stdout=subprocess.DEVNULL)
    sh('cmake', '--build', os.path.join(example, 'build'), stdout=subprocess.DEVNULL)
    for path in ['/index.html', '/docs/guide.html']:
        for connections in [16, 500]:
            result[path, connections] = (example_wrk(os.path.join(example, 'build', 'server'), path, connections),
                                         nginx_wrk(example, os.path.join(example, 'web'), path, connections))
    print('bench: serving:', result, flush=True)
    return result


def serve_section(r):
    """The serving section of the report, as lines."""
    ok = lambda f: 'met' if f else '**missed**'
    lines = ['', '## Serving a folder', '',
             f'`Respond` for every page of the {SITE_PAGES}-page folder in a shuffled order, 1,000 rounds, g++ `-O2`: '
             f'{r["respond"]:.0f} ns a request with an Accept-Encoding and an If-None-Match that does not match, '
             f'{r["range"]:.0f} ns a GET of a range of 100 bytes.', '',
             '`examples/server` (cpp-httplib through `Respond`) against nginx (`sendfile`, as many workers as cores) '
             'serving the same files from disk, each measured by `wrk -t2 -d5s --timeout 2s` on 127.0.0.1 with 16 '
             'and 500 connections, in one run:', '',
             '| path | connections | Respond, requests/s | nginx, requests/s | × | Respond: errors, timeouts | '
             'nginx: errors, timeouts |', '|---|---:|---:|---:|---:|---:|---:|']
    for path in ['/index.html', '/docs/guide.html']:
        for connections in [16, 500]:
            (a, ae, at), (b, be, bt) = r[path, connections]
            lines.append(f'| `{path}` | {connections} | {a:,.0f} | {b:,.0f} | {a / b:.2f} | {ae}, {at} | {be}, {bt} |')
    held = all(r[p, 500][0][1] == 0 and r[p, 500][0][2] == 0 for p in ['/index.html', '/docs/guide.html'])
    lines += ['', '| measure | target | result | |', '|---|---|---|---|',
              f'| Respond, a typical request among {SITE_PAGES} files | about 300 ns | {r["respond"]:.0f} ns | '
              f'{ok(r["respond"] <= 300)} |',
              f'| Respond, a range among {SITE_PAGES} files | at most 300 ns | {r["range"]:.0f} ns | '
              f'{ok(r["range"] <= 300)} |',
              f'| the example at 500 connections | no error, no timeout | '
              f'{"none" if held else "some"} | {ok(held)} |']
    return lines


def write_section(markers, lines):
    """Puts LINES between MARKERS in the report, in place of what stood there."""
    with open(REPORT) as f:
        text = f.read()
    block = markers[0] + '\n' + '\n'.join(lines) + '\n' + markers[1]
    if markers[0] in text:
        start, end = text.index(markers[0]), text.index(markers[1]) + len(markers[1])
        text = text[:start] + block + text[end:]
    else:
        notes = text.find('\n# Notes')
        text = (text + '\n' + block + '\n') if notes < 0 else (text[:notes] + '\n' + block + '\n' + text[notes:])
    with open(REPORT, 'w') as f:
        f.write(text)
    print('\n'.join(lines))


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
    ap.add_argument('--only', choices=['pages', 'folder', 'compress', 'serve', 'holes', 'parts'], help='only the page '
                    'function section (many pages, big pages, non-ASCII pages), the folder section, the compressed '
                    'variants\' section, the serving section, the section of pages with holes or that of parts; the rest of '
                    'docs/benchmarks.md stays')
    args = ap.parse_args()
    runs, only = args.runs, args.only
    ensure_tools()
    build()
    if only == 'folder':
        write_section(folder.SECTION, folder_section())
        return
    if only == 'compress':
        write_section(compress.SECTION, compress_section())
        return
    if only == 'serve':
        write_section(SERVE_SECTION, serve_section(serve_times()))
        return
    if only == 'holes':
        write_section(holes.SECTION, holes_section())
        return
    if only == 'parts':
        write_section(parts.SECTION, parts_section())
        return
    site = site_times()
    if only == 'pages':
        write_section(PAGES_SECTION, pages_section(site))
        return
    folder_lines = folder_section()
    compress_lines = compress_section()
    holes_lines = holes_section()
    parts_lines = parts_section()
    serve = serve_times()
    check_peers()
    doc = document(25)
    sizes, statements = write_sizes(doc)
    size = os.path.getsize(doc)
    print(f'bench: {size} bytes, {statements} statements; timing {runs} runs each')
    times = {sink: time_all(doc, sizes, runs, sink) for sink in ['file', 'pipe']}
    rss = {mb: peak_rss_kib([COUTIFY], document(mb)) for mb in [1, 100]}
    printed, print_lines = print_times(document(1.5, 'short'), runs)
    compiled = {(cxx, shape): compile_times(document(1.5, shape), cxx) for cxx in COMPILERS for shape in SHAPES}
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
    lines += ['', '## Printing a page', '',
              f'The page is the generated document at 1.5 MB in its short-line shape ({print_lines} lines), '
              'printed over and over by one process, as a server prints a page per request: into a file, into a '
              'pipe that `cat` empties, and each time into a new `std::ostringstream`. Medians of '
              f'{runs} runs of {PRINT_TIMES["function"]} prints ({PRINT_TIMES["include"]} for the flushing one), '
              'per page.', '',
              '| how | into a file | × bytes | into a pipe | × bytes | into a string | × bytes |',
              '|---|---:|---:|---:|---:|---:|---:|']
    for way, label in [('function', '`coutify_generate(... FUNCTION ...)`'),
                       ('include', 'the statements in an ordinary function, a flush at every `endl`'),
                       ('bytes', 'the page as a byte array, one `write` and one flush')]:
        cells = ''.join(f' {printed[s][way]:.2f} ms | {printed[s][way] / printed[s]["bytes"]:.2f} |'
                        for s in ['file', 'pipe', 'string'])
        lines.append(f'| {label} |{cells}')
    lines += ['', '## Compiling a page into a program', '',
              'The page is the generated document at 1.5 MB in two shapes, many short lines and few long ones, '
              'compiled by each way below on this machine (the fast ones: median of 3). The byte array is '
              'compiled and linked; the rebuild is what a build does after an edit of the page: the conversion, '
              'the compile and the link.', '']
    for cxx in COMPILERS:
        for shape in SHAPES:
            t, n = compiled[cxx, shape]
            lines += [f'{cxx}, {n} lines:', '', '| how | seconds | × the byte array |', '|---|---:|---:|']
            for key, label in [('include', 'the statements `#include`d in an ordinary function, `-O2`'),
                               ('function', '`coutify_generate(... FUNCTION ...)`, its source as a Release '
                                            'build compiles it'),
                               ('rebuild', 'the same, the whole rebuild after an edit of the page'),
                               ('bytes', 'the page as a byte array, `-O2`, compiled and linked')]:
                if t[key] is None:
                    lines.append(f'| {label} | over {INCLUDE_CAP} (stopped) | over {INCLUDE_CAP / t["bytes"]:.0f} |')
                else:
                    lines.append(f'| {label} | {t[key]:.2f} | {t[key] / t["bytes"]:.2f} |')
            lines.append('')
    lines += ['| measure | target | result | |', '|---|---|---|---|']
    for sink in ['file', 'pipe']:
        r = printed[sink]['function'] / printed[sink]['bytes']
        lines.append(f'| printing with the FUNCTION form vs the byte array, into a {sink} | at most '
                     f'{TARGETS["print"]:.1f}× (aim 1.5×) | {r:.2f}× | {ok(r <= TARGETS["print"])} |')
    for cxx in COMPILERS:
        for shape in SHAPES:
            t, n = compiled[cxx, shape]
            r = t['rebuild'] / t['bytes']
            lines.append(f'| rebuild after a page edit vs the byte array, {cxx}, {n} lines | at most '
                         f'{TARGETS["rebuild"]:.1f}× (aim 1.0×) | {r:.2f}× | {ok(r <= TARGETS["rebuild"])} |')
    for cxx in COMPILERS:
        t, n = compiled[cxx, 'short']
        r = (t['include'] or INCLUDE_CAP) / t['function']
        more = 'over ' if t['include'] is None else ''
        lines.append(f'| FUNCTION form vs the plain include, {cxx}, {n} lines | at least '
                     f'{TARGETS["vs_include"]:.0f}× faster | {more}{r:.0f}× | {ok(r >= TARGETS["vs_include"])} |')
    lines += ['', PAGES_SECTION[0]] + pages_section(site) + [PAGES_SECTION[1]]
    lines += ['', folder.SECTION[0]] + folder_lines + [folder.SECTION[1]]
    lines += ['', compress.SECTION[0]] + compress_lines + [compress.SECTION[1]]
    lines += ['', holes.SECTION[0]] + holes_lines + [holes.SECTION[1]]
    lines += ['', parts.SECTION[0]] + parts_lines + [parts.SECTION[1]]
    lines += ['', SERVE_SECTION[0]] + serve_section(serve) + [SERVE_SECTION[1]]
    notes = os.path.join(ROOT, 'bench', 'notes.md')
    if os.path.exists(notes):
        with open(notes) as f:
            lines += ['', '# Notes', '', 'What the figures above mean, from `bench/notes.md`. Figures quoted there '
                      'come from earlier runs and carry their date; the tables above are this run\'s.', '',
                      ('\n' + f.read().strip()).replace('\n## ', '\n### ').strip()]
    os.makedirs(os.path.dirname(REPORT), exist_ok=True)
    with open(REPORT, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print('\n'.join(lines))


if __name__ == '__main__':
    main()
