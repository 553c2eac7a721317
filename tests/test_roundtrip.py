#!/usr/bin/env python3
"""Round trip: the statements made from a page, compiled into a function body,
and the page function that coutify-page makes from it, compiled by real
compilers in several modes and source charsets, print the page back byte for
byte. Usage: test_roundtrip.py --list, for the names of its rows, then
test_roundtrip.py ROW GXX CLANGXX COUTIFY_PAGE -- COMMAND... for one row."""
import os
import subprocess
import sys
import tempfile

from compare import difference
from files import binary_files
from model import printed

WAIT = 120  # seconds for one conversion, compile or run
FILES = dict(binary_files())  # pages by name, where not in the sources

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

# (page, compiler, flags[, 'function' or 'binary']): C++98/11 still read
# trigraphs inside literals; a compiler reading CP932 or GBK pairs a lead byte
# with the byte after it; Clang refuses a raw byte that is not UTF-8. The page
# function's source holds no raw byte 0x80-0xFF at all; under -b it prints
# the file's every byte, CRs too. A page is a file of the sources, or one of
# files.py by its name.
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
    ('tests/pages/latin-1.html', 'clang++', ['-std=c++17', *EVERYTHING], 'binary'),
    ('every-byte.bin', 'clang++', ['-std=c++98', *EVERYTHING], 'binary'),
    ('crlf-no-last-lf.txt', 'clang++', ['-std=c++11', *EVERYTHING], 'binary'),
    ('favicon.png', 'g++', ['-std=c++98', *SJIS], 'binary'),
    ('tests/pages/shift-jis.html', 'g++', ['-std=c++98', *SJIS, '-Wall', '-Wextra', '-Wpedantic', '-Werror'], 'binary'),
]


def check(tmp, n, page, cxx, flags, form, command, page_tool):
    """None when the page prints back, else what went wrong."""
    if page in FILES:
        data = FILES[page]
        page = os.path.join(tmp, page)
        with open(page, 'wb') as f:
            f.write(data)
    else:
        with open(os.path.join(ROOT, page), 'rb') as f:
            data = f.read()
    src = os.path.join(tmp, str(n))
    os.mkdir(src)
    sources = [os.path.join(src, 'print.cpp')]
    if form in ('function', 'binary'):
        sources.append(os.path.join(src, 'page.cpp'))
        binary = ['-b'] if form == 'binary' else []
        for args in [('header', 'site::PrintPage', 'page.html.h'),
                     ('source', *binary, 'site::PrintPage', os.path.join(ROOT, page), 'page.cpp')]:
            subprocess.run([page_tool, *args], cwd=src, check=True, timeout=WAIT)
    else:
        with open(os.path.join(src, 'page.inc'), 'wb') as f:
            f.write(subprocess.run(command, input=data, capture_output=True, check=True, timeout=WAIT).stdout)
    with open(sources[0], 'wb') as f:
        f.write(PROGRAM if form == 'statements' else FUNCTION_PROGRAM)
    exe = os.path.join(src, 'print')
    build = subprocess.run([cxx, *flags, '-o', exe, *sources], capture_output=True, timeout=WAIT)
    if build.returncode != 0:
        return 'does not compile:\n' + build.stderr.decode(errors='replace')[:2000]
    run = subprocess.run([exe], capture_output=True, timeout=WAIT)
    if run.returncode != 0:
        return f'exits with {run.returncode}'
    return difference(run.stdout, data if form == 'binary' else printed(data))


def row_name(n, page, cxx, flags, form):
    """A row's CTest name: its number, page, compiler, form and flags."""
    slug = '-'.join(f.lstrip('-').split('=')[-1] for f in flags if not f.startswith('-W'))
    return f'{n:02}.{os.path.basename(page)}.{cxx}{"." + slug if slug else ""}{"." + form if form else ""}'


def main():
    if sys.argv[1] == '--list':
        print('\n'.join(row_name(n, page, cxx, flags, form[0] if form else '')
                        for n, (page, cxx, flags, *form) in enumerate(BUILDS)))
        return 0
    i = sys.argv.index('--')
    n = int(sys.argv[1].split('.')[0])
    compilers = {'g++': sys.argv[2], 'clang++': sys.argv[3]}
    page_tool = sys.argv[4]
    command = sys.argv[i + 1:]
    page, cxx, flags, *form = BUILDS[n]
    with tempfile.TemporaryDirectory() as tmp:
        error = check(tmp, n, page, compilers[cxx], flags, form[0] if form else 'statements', command, page_tool)
    print(f'{page}{", the function" if form else ""}{" of its bytes" if form == ["binary"] else ""}, '
          f'{cxx} {" ".join(flags)}: {error or "prints the page"}')
    return 1 if error else 0


if __name__ == '__main__':
    sys.exit(main())
