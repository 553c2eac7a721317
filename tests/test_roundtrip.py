#!/usr/bin/env python3
"""Round trip: the statements made from a page, compiled into a function body,
and the page function that coutify-page makes from it, compiled by real
compilers in several modes and source charsets, print the page back byte for
byte. Usage: test_roundtrip.py GXX CLANGXX COUTIFY_PAGE -- COMMAND..."""
import concurrent.futures
import os
import subprocess
import sys
import tempfile

from model import printed

WAIT = 120  # seconds for one conversion, compile or run

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = b'''#include <iostream>
using namespace std;
static void PrintPage()
{
#include "page.inc"
}
int main()
{
    PrintPage();
    return 0;
}
'''
FUNCTION_PROGRAM = b'''#include "page.html.h"
int main()
{
    site::PrintPage();
    return 0;
}
'''
SJIS = ['-finput-charset=CP932', '-fexec-charset=CP932']
EVERYTHING = ['-Weverything', '-Werror']
GBK = ['-finput-charset=GBK', '-fexec-charset=GBK']

# (page, compiler, flags[, 'function']): C++98/11 still read trigraphs inside
# literals; a compiler reading CP932 or GBK pairs a lead byte with the byte
# after it; Clang refuses a raw byte that is not UTF-8. The page function's
# source holds no raw byte 0x80-0xFF at all.
BUILDS = [
    ('examples/sample.html', 'g++', ['-std=c++98']),
    ('examples/sample.html', 'g++', ['-std=c++11']),
    ('examples/sample.html', 'g++', ['-std=c++17']),
    ('tests/pages/minified.html', 'g++', ['-std=c++17']),
    ('tests/pages/minified.html', 'clang++', ['-std=c++11']),
    ('tests/pages/shift-jis.html', 'g++', SJIS),
    ('tests/pages/shift-jis.html', 'g++', ['-std=c++98', *SJIS]),
    ('tests/pages/shift-jis.html', 'g++', []),
    ('tests/pages/gbk.html', 'g++', GBK),
    ('tests/pages/gbk.html', 'g++', []),
    ('tests/pages/utf-8-cuts.html', 'clang++', ['-Werror=invalid-source-encoding']),
    ('tests/pages/utf-8-cuts.html', 'g++', ['-std=c++98']),
    ('examples/sample.html', 'g++', ['-std=c++98', '-Wall', '-Wextra', '-Wpedantic', '-Werror'], 'function'),
    ('tests/pages/latin-1.html', 'clang++', ['-std=c++17', *EVERYTHING], 'function'),
    ('tests/pages/latin-1.html', 'clang++', ['-std=c++98', *EVERYTHING], 'function'),
    ('tests/pages/utf-8-cuts.html', 'clang++', ['-std=c++11', *EVERYTHING], 'function'),
    ('tests/pages/shift-jis.html', 'g++', ['-std=c++98', *SJIS], 'function'),
    ('tests/pages/shift-jis.html', 'g++', SJIS, 'function'),
    ('tests/pages/gbk.html', 'g++', GBK, 'function'),
]


def check(tmp, n, page, cxx, flags, form, command, page_tool):
    """None when the page prints back, else what went wrong."""
    with open(os.path.join(ROOT, page), 'rb') as f:
        data = f.read()
    src = os.path.join(tmp, str(n))
    os.mkdir(src)
    sources = [os.path.join(src, 'print.cpp')]
    if form == 'function':
        sources.append(os.path.join(src, 'page.cpp'))
        for kind, operands in [('header', ['page.html.h']), ('source', [os.path.join(ROOT, page), 'page.cpp'])]:
            subprocess.run([page_tool, kind, 'site::PrintPage', *operands], cwd=src, check=True, timeout=WAIT)
    else:
        with open(os.path.join(src, 'page.inc'), 'wb') as f:
            f.write(subprocess.run(command, input=data, capture_output=True, check=True, timeout=WAIT).stdout)
    with open(sources[0], 'wb') as f:
        f.write(FUNCTION_PROGRAM if form == 'function' else PROGRAM)
    exe = os.path.join(src, 'print')
    build = subprocess.run([cxx, *flags, '-o', exe, *sources], capture_output=True, timeout=WAIT)
    if build.returncode != 0:
        return 'does not compile:\n' + build.stderr.decode(errors='replace')[:2000]
    run = subprocess.run([exe], capture_output=True, timeout=WAIT)
    want = printed(data)
    if run.returncode != 0:
        return f'exits with {run.returncode}'
    if run.stdout != want:
        at = next((i for i, (a, b) in enumerate(zip(run.stdout, want)) if a != b), min(len(run.stdout), len(want)))
        return f'prints something else than the page from byte {at}: {run.stdout[at:at + 40]!r} != {want[at:at + 40]!r}'
    return None


def main():
    i = sys.argv.index('--')
    compilers = {'g++': sys.argv[1], 'clang++': sys.argv[2]}
    page_tool = sys.argv[3]
    command = sys.argv[i + 1:]
    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        jobs = [pool.submit(check, tmp, n, page, compilers[cxx], flags, form[0] if form else 'statements',
                            command, page_tool)
                for n, (page, cxx, flags, *form) in enumerate(BUILDS)]
        failures = 0
        for (page, cxx, flags, *form), job in zip(BUILDS, jobs):
            what = f'{page}{", the function" if form else ""}, {cxx} {" ".join(flags)}'
            error = job.result()
            print(f'{what}: {error or "prints the page"}')
            failures += error is not None
    print(f'{len(BUILDS) - failures} passed, {failures} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
