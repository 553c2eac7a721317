#!/usr/bin/env python3
"""coutify-page: its command line, its fault rules, and the functions it
writes, compiled and run: pages under coutify's text rules, files of every
kind under -b, their writes, flushes, failures and threads.

Usage: test_page.py GROUP... -- GXX CLANGXX COMMAND... (COMMAND runs coutify-page)
"""
import functools
import gzip
import os
import random
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import flags
from compare import difference
from files import Gunzipped, PAGE, binary_files, fnv64, folder_files, font, listing, png, shrinks
from model import printed
from test_cli import CASES

COMMAND = []
WINDOWS = [False]  # set when COMMAND is a Windows program, run by an emulator
GXX = CLANGXX = ''
WAIT = 60  # seconds before a stuck program or compiler counts as a failure
HERE = os.path.dirname(os.path.abspath(__file__))
STRICT = flags.STRICT


def posix_only(why):
    """Skips the test where COMMAND is a Windows program, saying why."""
    def wrap(test):
        @functools.wraps(test)
        def run_test(self):
            if WINDOWS[0]:
                self.skipTest(why)
            test(self)
        return run_test
    return wrap


def page_tool(*args, **kw):
    return subprocess.run(COMMAND + list(args), capture_output=True, timeout=WAIT, **kw)


def build(tmp, pages, cxx, flags, binary=False):
    """page_function.cpp over the functions of pages (a list of bytes),
    t::Page0 and on, written with coutify-page and built in tmp."""
    os.makedirs(tmp, exist_ok=True)
    sources = [os.path.join(HERE, 'page_function.cpp')]
    for i, page in enumerate(pages):
        path = os.path.join(tmp, f'page{i}')
        with open(path, 'wb') as f:
            f.write(page)
        for args in [('header', f't::Page{i}', path + '.h'),
                     ('source', *(['-b'] if binary else []), f't::Page{i}', path, path + '.cpp')]:
            p = page_tool(*args)
            assert p.returncode == 0, p.stderr.decode()
        sources.append(path + '.cpp')
    with open(os.path.join(tmp, 'pages.h'), 'w') as f:
        f.write(''.join(f'#include "page{i}.h"\n' for i in range(len(pages)))
                + 'static void (*const apfnPages[])(std::ostream &) = {\n'
                + ''.join(f'    t::Page{i},\n' for i in range(len(pages))) + '};\n'
                + f'static const int C_PAGES = {len(pages)};\n')
    exe = os.path.join(tmp, 'check')
    p = subprocess.run([{'g++': GXX, 'clang++': CLANGXX}[cxx], *flags, '-I', tmp, '-o', exe, *sources, '-pthread'],
                       capture_output=True, timeout=WAIT)
    assert p.returncode == 0, p.stderr.decode(errors='replace')[:3000]
    return exe


def run(exe, mode, i=0):
    p = subprocess.run([exe, mode, str(i)], capture_output=True, timeout=WAIT)
    assert p.returncode == 0, f'{exe} {mode} {i} exits with {p.returncode}'
    return p.stdout


def writes(exe, i=0):
    """What `exe writes i` printed, the sizes of its writes, and its flushes."""
    page, sizes, syncs = run(exe, 'writes', i).rsplit(b'\n', 3)[0:3]
    return page, [int(s) for s in sizes.split()[1:]], int(syncs.split()[1])


def build_all(tmp, builds):
    """The builds, (name, pages, cxx, flags, binary) each; their programs by name."""
    return {name: build(os.path.join(tmp, name), *args) for name, *args in builds}


class Pages(unittest.TestCase):
    """Every input of coutify's table, and every file kind under -b, printed
    by the compiled function exactly: natively under g++ and clang++, and in
    MSVC's blocks."""
    TEXT = [data for _, data, _ in CASES]
    FILES = binary_files()
    BUILDS = [('text', TEXT, 'g++', ['-std=c++98', *STRICT], False),
              ('text-blocks', TEXT, 'g++', ['-std=c++17', '-DCOUTIFY_BLOCKS', *STRICT], False),
              ('files', [data for _, data in FILES], 'g++', ['-std=c++98', *STRICT], True),
              ('files-clang', [data for _, data in FILES], 'clang++', ['-std=c++11', *STRICT], True),
              ('files-blocks', [data for _, data in FILES], 'g++', ['-std=c++17', '-DCOUTIFY_BLOCKS'], True)]

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.exes = build_all(cls.tmp.name, cls.BUILDS)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_text_pages_print_what_the_statements_print(self):
        for build_name in ['text', 'text-blocks']:
            for i, (what, data, _) in enumerate(CASES):
                with self.subTest(what, build=build_name):
                    self.assertIsNone(difference(run(self.exes[build_name], 'cout', i), printed(data)))

    def test_binary_files_keep_every_byte(self):
        for build_name in ['files', 'files-clang', 'files-blocks']:
            for i, (name, data) in enumerate(self.FILES):
                with self.subTest(name, build=build_name):
                    self.assertIsNone(difference(run(self.exes[build_name], 'cout', i), data))

    def test_msvc_blocks_of_a_binary_file(self):
        # A file with no line structure still goes in blocks of at most
        # 60,000 bytes, as few as fit.
        names = [name for name, _ in self.FILES]
        i = names.index('noise.bin')
        page, sizes, syncs = writes(self.exes['files-blocks'], i)
        self.assertIsNone(difference(page, self.FILES[i][1]))
        self.assertTrue(all(0 < s <= 60000 for s in sizes), sizes)
        self.assertLessEqual(len(sizes), len(page) // 59000 + 1, sizes)
        self.assertEqual(syncs, 1)


# Many lines, with quotes, backslashes, a trigraph, UTF-8 and Shift-JIS,
# lines that look like statements, a long line, and no line feed at the end:
# some 560 KB, more than a small thread's stack.
BIG = b''.join(b'<p class="n%d">C:\\x\\%d ??/ caf\xc3\xa9 \x95\\</p>\n' % (i, i) for i in range(12000)) \
    + b'cout << "x" << endl;\n";\n" << endl;\n\n' + b'x' * 2500 + b'\nend'
# A second page, so that threads print more than one.
SMALL = b'<p>small "page"</p>\n' * 300


class Function(unittest.TestCase):
    """The function that the header and source make, under g++ and clang++,
    C++98 and C++17, strict warnings as errors."""
    BUILDS = [('g++', ['-std=c++98']), ('g++', ['-std=c++17']), ('clang++', ['-std=c++98']),
              ('clang++', ['-std=c++17']), ('g++', ['-std=c++17', '-DCOUTIFY_BLOCKS'])]

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        exes = build_all(cls.tmp.name, [(str(i), [BIG, SMALL], cxx, flags + STRICT, False)
                                        for i, (cxx, flags) in enumerate(cls.BUILDS)])
        cls.exes = [exes[str(i)] for i in range(len(cls.BUILDS))]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def each(self):
        """(subtest, flags, program) for each build."""
        return [(self.subTest(cxx=cxx, flags=' '.join(flags)), flags, exe)
                for (cxx, flags), exe in zip(self.BUILDS, self.exes)]

    def test_prints_the_page(self):
        for test, _, exe in self.each():
            with test:
                self.assertIsNone(difference(run(exe, 'cout'), printed(BIG)))

    def test_one_write_and_one_flush(self):
        for test, flags, exe in self.each():
            with test:
                page, sizes, syncs = writes(exe)
                self.assertIsNone(difference(page, printed(BIG)))
                self.assertEqual(syncs, 1)
                if '-DCOUTIFY_BLOCKS' not in flags:
                    self.assertEqual(sizes, [len(printed(BIG))])

    def test_msvc_blocks(self):
        # MSVC takes string literals of at most 64 KiB: blocks of at most
        # 60,000 bytes, each ending at a line end, as few as fit.
        exe = self.exes[self.BUILDS.index(('g++', ['-std=c++17', '-DCOUTIFY_BLOCKS']))]
        page, sizes, _ = writes(exe)
        self.assertIsNone(difference(page, printed(BIG)))
        self.assertTrue(all(0 < s <= 60000 for s in sizes), sizes)
        ends = [sum(sizes[:i + 1]) for i in range(len(sizes))]
        self.assertTrue(all(page[end - 1:end] == b'\n' for end in ends[:-1]), 'a block ends inside a line')
        self.assertLessEqual(len(sizes), len(page) // 59000 + 1, sizes)

    def test_a_failing_stream_reports_it(self):
        for test, _, exe in self.each():
            with test:
                for mode, said in [('fail', b'returned'), ('throw', b'threw')]:
                    self.assertEqual(run(exe, mode), said + b', bad: 1, held: 1000\n')

    def test_threads_print_at_once_into_streams_of_their_own(self):
        # 8 threads, each printing both pages 5 times; each thread's output follows the other's.
        want = (printed(BIG) + printed(SMALL)) * 5 * 8
        for test, _, exe in self.each():
            with test:
                self.assertIsNone(difference(run(exe, 'threads'), want))

    def test_a_small_stack(self):
        # The page is not on the stack: a thread with 256 KiB prints it.
        for test, _, exe in self.each():
            with test:
                self.assertIsNone(difference(run(exe, 'stack'), printed(BIG)))


def make_folder(tmp):
    """A folder of every kind of file, a hidden one and odd names; its path."""
    web = os.path.join(tmp, 'web')
    os.makedirs(os.path.join(web, '.hidden', 'deep'))
    for name, data in binary_files() + [('.hidden/deep/a "b" #;$ \u00e9.txt', b'odd\n'), ('Case.txt', b'A'),
                                        ('case.txt', b'a'), ('every-byte.bin.gz', b'not gzip'),
                                        ('\u00fcber.html', b'<p>\xc3\xbc</p>\n'), ('zz.txt', b'z')]:
        with open(os.path.join(web, name), 'wb') as f:
            f.write(data)
    return web


# Marks in a build's flags: the folder's bytes as literals (coutify-page
# folder -l), and its sources in a shared library that the program links.
LITERALS, SHARED = 'coutify-page -l', 'a shared library'


def folder_programs(tmp, web, options, builds):
    """Writes web's files with coutify-page folder and options (-n among them)
    into tmp/out, and with -l into tmp/out-l, and compiles folder_function.cpp
    with them for each (compiler, flags) of builds; returns the sources, the
    assembler's then the literals', and the programs."""
    made = {}
    for form, extra in [('out', []), ('out-l', ['-l'])]:
        out = os.path.join(tmp, form, 'web.coutify')
        p = page_tool('folder', *extra, *options, 'site::web', web, out)
        assert p.returncode == 0, p.stderr.decode()
        made[form] = [out + '.index.cpp', out + '.respond.cpp'] + [f'{out}.{i}.cpp'
                                                                   for i in range(int(options[options.index('-n') + 1]))]
    exes = []
    for i, (cxx, flags) in enumerate(builds):
        exe = os.path.join(tmp, f'program{i}')
        sources = made['out-l' if LITERALS in flags else 'out']
        flags = [flag for flag in flags if flag not in (LITERALS, SHARED)]
        compiler = {'g++': GXX, 'clang++': CLANGXX}[cxx]
        objects = sources
        if SHARED in builds[i][1]:
            library = os.path.join(tmp, f'libweb{i}.so')
            p = subprocess.run([compiler, *flags, '-fPIC', '-shared', '-o', library, *sources], capture_output=True,
                               timeout=WAIT)
            assert p.returncode == 0, p.stderr.decode(errors='replace')[:3000]
            objects = [library, '-Wl,-rpath,' + tmp]
        p = subprocess.run([compiler, *flags, '-I', os.path.dirname(sources[0]), '-o', exe,
                            os.path.join(HERE, 'folder_function.cpp'), *objects], capture_output=True, timeout=WAIT)
        assert p.returncode == 0, p.stderr.decode(errors='replace')[:3000]
        exes.append(exe)
    return made['out'] + made['out-l'], exes


# A user's own static initialiser, in a file linked before the folder's: it reads a file's bytes.
EARLY = """#include <cstring>
#include "web.coutify.h"
static bool Read()
{
    const ::coutify::File *f = site::web::Find("zz.txt");
    unsigned long cb = 0;
    return f && f->data[0] == 'z' && f->size == 1 && f->etag[0] == '"' && *coutify::Run(*f, 0, &cb) == 'z' && cb == 1;
}
static const bool fEarly = Read();
int main()
{
    return fEarly ? 0 : 1;
}
"""


class Initialisers(unittest.TestCase):
    """No generated object, a folder's in both forms, a page's or a page
    with holes', has a dynamic initialiser or keeps its records or tables in
    writable memory, under both compilers, in C++98 and C++17, with -fPIC
    and with LTO in a shared library; and a user's static initialiser, run
    before the folder's objects would be, reads a file."""
    BUILDS = [(cxx, flags) for cxx in ['g++', 'clang++']
              for flags in [['-std=c++98', '-O0'], ['-std=c++17', '-O2', '-fPIC'], ['-std=c++11', '-O2', '-flto']]]

    def test_a_caller_of_parts(self):
        # The table of a page's parts, in the function a caller compiles, is
        # constant: no guard, which only a table made at run time takes.
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, 'page.html'), 'wb') as f:
                f.write(b'<ul>{{#rows}}<li>{{x}}{{?o}}<b>{{y}}</b>{{/o}}</li>{{/rows}}</ul>')
            p = page_tool('holes', 'site::List', 'page.html', 'page.h', 'page.cpp', cwd=tmp)
            self.assertEqual(p.returncode, 0, p.stderr.decode())
            with open(os.path.join(tmp, 'call.cpp'), 'w') as f:
                f.write('#include "page.h"\nvoid Call(const site::ListValues &v)\n{\n    site::List(v);\n}\n')
            for cxx, flags in self.BUILDS:
                with self.subTest(cxx=cxx, flags=' '.join(flags)):
                    o = os.path.join(tmp, 'call.o')
                    p = subprocess.run([{'g++': GXX, 'clang++': CLANGXX}[cxx], *flags, '-I', tmp, '-c', '-o', o,
                                        os.path.join(tmp, 'call.cpp')], capture_output=True, timeout=WAIT)
                    self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace')[:2000])
                    symbols = subprocess.run(['nm', o], capture_output=True, timeout=WAIT, check=True).stdout
                    self.assertNotIn(b'__cxa_guard_acquire', symbols)

    def test_the_table(self):
        with tempfile.TemporaryDirectory() as tmp:
            web = make_folder(tmp)
            with open(os.path.join(tmp, 'early.cpp'), 'w') as f:
                f.write(EARLY)
            with open(os.path.join(tmp, 'page.html'), 'wb') as f:
                f.write(b'<title>{{title}}</title>\n<p>' + b'x' * 70000 + b'</p>\n')
            pages = [os.path.join(tmp, 'page.coutify.cpp'), os.path.join(tmp, 'holes.coutify.cpp')]
            for args in [('source', 'site::Page', 'page.html', pages[0]),
                         ('holes', 'site::Holes', 'page.html', os.path.join(tmp, 'holes.h'), pages[1])]:
                p = page_tool(*args, cwd=tmp)
                self.assertEqual(p.returncode, 0, p.stderr.decode())
            for form, extra in [('out', []), ('out-l', ['-l'])]:
                out = os.path.join(tmp, form, 'web.coutify')
                p = page_tool('folder', *extra, '-a', '-n', '3', 'site::web', web, out)
                self.assertEqual(p.returncode, 0, p.stderr.decode())
                sources = [out + '.index.cpp', out + '.respond.cpp'] + [f'{out}.{i}.cpp' for i in range(3)] + pages
                for i, (cxx, flags) in enumerate(self.BUILDS):
                    with self.subTest(form=form, cxx=cxx, flags=' '.join(flags)):
                        compiler = {'g++': GXX, 'clang++': CLANGXX}[cxx]
                        where = os.path.join(tmp, f'{form}{i}')
                        os.makedirs(where)
                        if '-flto' in flags:
                            # The initialisers that LTO leaves, in the library it links.
                            objects = [os.path.join(where, 'libweb.so')]
                            p = subprocess.run([compiler, *flags, '-fPIC', '-shared', '-o', objects[0], *sources],
                                               capture_output=True, timeout=WAIT)
                            self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace')[:2000])
                        else:
                            objects = []
                            for source in sources:
                                objects.append(os.path.join(where, os.path.basename(source) + '.o'))
                                p = subprocess.run([compiler, *flags, '-c', '-o', objects[-1], source],
                                                   capture_output=True, timeout=WAIT)
                                self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace')[:2000])
                                sections = subprocess.run(['objdump', '-h', objects[-1]], capture_output=True,
                                                          timeout=WAIT, check=True).stdout
                                self.assertNotIn(b'.init_array', sections, source)
                                self.assertNotIn(b'.ctors', sections, source)
                                table = subprocess.run(['objdump', '-t', objects[-1]], capture_output=True,
                                                       timeout=WAIT, check=True).stdout.decode()
                                for line in table.splitlines():
                                    # The records, tables and index: read-only once loaded.
                                    if re.search(r'coutify_files(2s\d|7apFiles|5paths|7aiSlots)|apchBlocks|acbBlocks|aiTable', line) \
                                            and '*UND*' not in line:
                                        self.assertRegex(line, r'\.(rodata|data\.rel\.ro)', line)
                        for path in objects:
                            symbols = subprocess.run(['nm', '-a', path], capture_output=True, timeout=WAIT,
                                                     check=True).stdout
                            self.assertNotIn(b'_GLOBAL__sub_I', symbols, path)
                        exe = os.path.join(where, 'early')
                        p = subprocess.run([compiler, *flags, '-I', os.path.dirname(out), '-o', exe,
                                            os.path.join(tmp, 'early.cpp'), *objects, '-Wl,-rpath,' + where],
                                           capture_output=True, timeout=WAIT)
                        self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace')[:2000])
                        self.assertEqual(subprocess.run([exe], timeout=WAIT).returncode, 0,
                                         "a user's static initialiser cannot read a file")


class Limits(unittest.TestCase):
    """The folder's tables at their edges: a lookup among 2 to the k files,
    sources asked for by bytes, and a depfile under a folder with a $."""

    def test_a_missing_path_among_two_to_the_k_files(self):
        for count in [1, 2, 4, 8, 64, 256]:
            with self.subTest(count=count), tempfile.TemporaryDirectory() as tmp:
                web = os.path.join(tmp, 'web')
                os.makedirs(web)
                for i in range(count):
                    with open(os.path.join(web, f'f{i}.txt'), 'wb') as f:
                        f.write(b'%d\n' % i)
                p = page_tool('folder', '-l', '-n', '1', 'site::web', 'web', 'out/web.coutify', cwd=tmp)
                self.assertEqual(p.returncode, 0, p.stderr)
                with open(os.path.join(tmp, 'main.cpp'), 'w') as f:
                    f.write('#include <cstdio>\n#include "web.coutify.h"\nint main()\n{\n    char sz[32];\n'
                            f'    for (int i = 0; i < {count}; i++) {{\n'
                            '        std::snprintf(sz, sizeof sz, "f%d.txt", i);\n'
                            '        if (!site::web::Find(sz))\n            return 1;\n    }\n'
                            '    return site::web::Find("missing.txt") || site::web::Find("f.txt") ? 2 : 0;\n}\n')
                exe = os.path.join(tmp, 'find')
                p = subprocess.run([GXX, '-O1', '-I', 'out', '-o', exe, 'main.cpp', 'out/web.coutify.index.cpp',
                                    'out/web.coutify.respond.cpp', 'out/web.coutify.0.cpp'], cwd=tmp,
                                   capture_output=True, timeout=WAIT)
                self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace')[:2000])
                self.assertEqual(subprocess.run([exe], timeout=WAIT).returncode, 0)

    def test_sources_by_bytes(self):
        for files, options, want in [(9, [], b'1\n'), (11, [], b'2\n'), (19, [], b'2\n'), (39, ['-l'], b'1\n'),
                                     (43, ['-l'], b'2\n')]:
            with self.subTest(files=files, options=options), tempfile.TemporaryDirectory() as tmp:
                for i in range(files):
                    with open(os.path.join(tmp, f'f{i}.bin'), 'wb') as f:
                        f.write(b'x' * 100000)
                p = page_tool('sources', *options, tmp)
                self.assertEqual((p.returncode, p.stdout), (0, want), p.stderr)

    @posix_only('a depfile names symlinks, which the Windows build makes none of')
    def test_a_dollar_in_the_depfile(self):
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, 'web'))
            with open(os.path.join(tmp, 'web', 'a.txt'), 'wb') as f:
                f.write(b'a\n')
            p = page_tool('folder', '-n', '1', '-d', 'b$x/web.d', '-s', 'b$x/web.stamp', 'site::web', 'web',
                          'b$x/web.coutify', cwd=tmp)
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(os.path.join(tmp, 'b$x', 'web.d')) as f:
                depfile = f.read()
            self.assertIn('b$$x', depfile)
            self.assertIsNone(re.search(r'(?<!\$)\$(?!\$)', depfile.replace('$$', '')), depfile)


class Shrunk(unittest.TestCase):
    """A file that shrinks between the step and the compile of the bytes that
    the assembler reads fails the compile, under GCC and Clang, naming it."""

    def test_the_compile_names_the_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            web = os.path.join(tmp, 'web')
            os.makedirs(os.path.join(web, 'css'))
            for name, size in [('css/site.css', 5000), ('b.txt', 3)]:
                with open(os.path.join(web, name), 'wb') as f:
                    f.write(b'x' * size)
            p = page_tool('folder', '-n', '1', 'site::web', 'web', 'out/web.coutify', cwd=tmp)
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(os.path.join(web, 'css', 'site.css'), 'wb') as f:
                f.write(b'x' * 100)
            for cxx in [GXX, CLANGXX]:
                with self.subTest(cxx):
                    p = subprocess.run([cxx, '-c', '-o', os.devnull, 'out/web.coutify.0.cpp'], cwd=tmp,
                                       capture_output=True, timeout=WAIT)
                    self.assertNotEqual(p.returncode, 0)
                    self.assertIn(b'web/css/site.css', p.stderr)


class Folder(unittest.TestCase):
    """The header, index and sources of `coutify-page folder`, compiled and
    run: every file listed and printed exactly, found by path, with the bytes
    read by the assembler and as literals, under g++ C++98, clang++ C++20,
    with LTO, in a shared library, under the sanitizers, and in MSVC's
    blocks; clang's -Weverything finds nothing in them."""
    BUILDS = [('g++', ['-std=c++98', *STRICT, '-Wuseless-cast', '-Wunused-macros']), ('clang++', ['-std=c++20', *STRICT]),
              ('g++', ['-std=c++98', LITERALS, *STRICT, '-Wuseless-cast', '-Wunused-macros']),
              ('clang++', ['-std=c++20', LITERALS, *STRICT]),
              ('g++', ['-std=c++17', '-O2', '-flto', SHARED]), ('clang++', ['-std=c++17', '-O2', '-flto', '-fuse-ld=lld']),
              ('clang++', ['-std=c++17', '-fsanitize=address,undefined', '-fno-sanitize-recover=all', SHARED]),
              ('g++', ['-std=c++17', '-DCOUTIFY_BLOCKS', LITERALS, *STRICT, '-Wuseless-cast', '-Wunused-macros'])]

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.web = make_folder(cls.tmp.name)
        cls.sources, cls.exes = folder_programs(cls.tmp.name, cls.web, ['-a', '-n', '3'], cls.BUILDS)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_file_listed(self):
        for (cxx, flags), exe in zip(self.BUILDS, self.exes):
            with self.subTest(cxx=cxx, flags=' '.join(flags)):
                want = listing(self.web, leave_out=(), blocks='-DCOUTIFY_BLOCKS' in flags)
                self.assertIsNone(difference(run_folder(exe, 'list'), want))

    def test_every_file_printed_in_one_write_or_msvc_blocks(self):
        for (cxx, flags), exe in zip(self.BUILDS, self.exes):
            for name, data in binary_files():
                with self.subTest(name, cxx=cxx, flags=' '.join(flags)):
                    printed_bytes, writes = run_folder(exe, 'print', '/' + name).rsplit(b'\nwrites:', 1)
                    self.assertIsNone(difference(printed_bytes, data))
                    sizes = [int(w) for w in writes.split()]
                    if '-DCOUTIFY_BLOCKS' in flags:
                        self.assertTrue(all(0 < s <= 60000 for s in sizes), sizes)
                        self.assertLessEqual(len(sizes), len(data) // 59000 + 1, sizes)
                    else:
                        self.assertEqual(sizes, [len(data)] if data else [])

    def test_lookup_by_path(self):
        finds = [('Case.txt', 'Case.txt'), ('case.txt', 'case.txt'), ('CASE.txt', 'none'), ('/favicon.png', 'favicon.png'),
                 ('.hidden/deep/a "b" #;$ \u00e9.txt', '.hidden/deep/a "b" #;$ \u00e9.txt'), ('', 'none'), ('/', 'none'),
                 ('.hidden', 'none'), ('../web/Case.txt', 'none'), (os.path.join(self.web, 'Case.txt'), 'none'),
                 ('Case.tx', 'none'), ('Case.txtx', 'none'), ('every-byte.bin.gz', 'every-byte.bin.gz'),
                 ('\u00fcber.html', '\u00fcber.html'), ('zz.txt', 'zz.txt'), ('\u00fc', 'none'), ('\u00fcber.htm', 'none')]
        for (cxx, flags), exe in zip(self.BUILDS, self.exes):
            with self.subTest(cxx=cxx, flags=' '.join(flags)):
                got = run_folder(exe, 'find', *[path for path, _ in finds]).decode().split('\n')[:-1]
                self.assertEqual(got, [want for _, want in finds])

    def test_a_standard_range(self):
        # find_if, distance and it++ on Files(); from C++17, a string_view cut from a target, and a std::string.
        paths = sorted(p for p, _ in folder_files(self.web, leave_out=()))
        i = paths.index(b'Case.txt')
        want = f'{len(paths)} {i} {paths[i + 1].decode()}\n'.encode()
        for (cxx, flags), exe in zip(self.BUILDS, self.exes):
            with self.subTest(cxx=cxx, flags=' '.join(flags)):
                got = run_folder(exe, 'algorithms', 'Case.txt')
                self.assertEqual(got, want + (b'Case.txt 1\n' if '-std=c++98' not in flags else b''))

    def test_clang_everything(self):
        main = os.path.join(self.tmp.name, 'everything.cpp')
        with open(main, 'w') as f:
            f.write('#include "web.coutify.h"\nint main()\n{\n    return site::web::Print("/Case.txt") ? 0 : 1;\n}\n')
        half = len(self.sources) // 2
        for std in ['c++98', 'c++11', 'c++20']:
            for form, sources in [('assembler', self.sources[:half]), ('literals', self.sources[half:])]:
                with self.subTest(std, form=form):
                    p = subprocess.run([CLANGXX, f'-std={std}', '-Weverything', '-Werror', '-I',
                                        os.path.dirname(sources[0]), '-o', os.devnull, main, *sources],
                                       capture_output=True, timeout=WAIT)
                    self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace')[:2000])


def etag(data):
    return '"%016x"' % fnv64(data)


# The folder that Respond serves: pages, variants, an asset of a hashed name,
# odd names and hidden files.
RESPOND_FILES = {
    'index.html': b'<p>home</p>\n', '404.html': b'<p>not here</p>\n', 'docs/index.html': b'<p>docs</p>\n',
    'docs/guide.html': b'<p>guide</p>\n', 'docs/guide.html.gz': gzip.compress(b'<p>guide</p>\n', mtime=0),
    'docs/guide.html.br': b'br bytes',
    'img/logo.png': b'\x89PNG', 'assets/app.3f9a2b.js': b'let a;\n', 'assets/app.3f9a2b.js.gz': gzip.compress(b'let a;\n', mtime=0),
    'data.txt.gz': b'only gzip', 'sp ace/x.txt': b'x\n', '50%/x.txt': b'p\n', '\u00fcber/\u00fc.txt': b'u\n', '.env': b'SECRET=1\n',
    '.well-known/security.txt': b'Contact: x\n',
}
GUIDE, GUIDE_GZ = (etag(RESPOND_FILES[f'docs/guide.html{e}']) for e in ('', '.gz'))
HTML = 'text/html; charset=utf-8'


def ok(path, encoding=None, vary=False, cache='no-cache', type_=HTML):
    """What a 200 for the file at path says, sent as it is or in encoding."""
    sent = path + {'br': '.br', 'gzip': '.gz', None: ''}[encoding]
    headers = [f'Content-Type: {type_}'] + ([f'Content-Encoding: {encoding}'] if encoding else [])
    headers += [f'ETag: {etag(RESPOND_FILES[sent])}'] + (['Vary: Accept-Encoding'] if vary else [])
    return ['200', *headers, f'Cache-Control: {cache}', 'Accept-Ranges: bytes',
            f'Content-Length: {len(RESPOND_FILES[sent])}', f'body: {sent}']


NOT_FOUND = ['404', f'Content-Type: {HTML}', 'Cache-Control: no-cache', 'Content-Length: 16', 'body: 404.html']
BAD = ['400', 'Content-Length: 0', 'body: (none)']


def moved(location):
    return ['301', f'Location: {location}', 'Content-Length: 0', 'body: (none)']


def partial(path, first, last, encoding=None, vary=False):
    """What a 206 for bytes first to last of the file at path says."""
    whole = ok(path, encoding, vary)
    sent = path + {'br': '.br', 'gzip': '.gz', None: ''}[encoding]
    return ['206', *whole[1:-2], f'Content-Range: bytes {first}-{last}/{len(RESPOND_FILES[sent])}',
            f'Content-Length: {last - first + 1}', f'body: {sent}@{first}+{last - first + 1}']


# (target, Accept-Encoding, If-None-Match, what Respond gives): None for no header.
RESPOND_CASES = [
    ('/', None, None, ok('index.html')),
    ('/index.html?x=1#top', None, None, ok('index.html')),
    ('/index.html#top', None, None, ok('index.html')),
    ('/docs', None, None, moved('/docs/')),
    ('//docs', None, None, moved('/docs/')),
    ('/docs?q=1', None, None, moved('/docs/?q=1')),
    ('/docs/', None, None, ok('docs/index.html')),
    ('/docs/.', None, None, ok('docs/index.html')),
    ('/docs/..', None, None, ok('index.html')),
    ('/docs/guide.html/', None, None, NOT_FOUND),
    ('/docs/guide.html', None, None, ok('docs/guide.html', vary=True)),
    # The folder's own x.br cannot be checked, so it is no variant of x; its own x.gz is, being x.
    ('/docs/guide.html', 'gzip, br', None, ok('docs/guide.html', 'gzip', vary=True)),
    ('/docs/guide.html', 'gzip;q=1, br;q=0.5', None, ok('docs/guide.html', 'gzip', vary=True)),
    ('/docs/guide.html', 'br;q=0, gzip;q=0', None, ok('docs/guide.html', vary=True)),
    ('/docs/guide.html', '*', None, ok('docs/guide.html', 'gzip', vary=True)),
    ('/docs/guide.html', '*;q=0.5, br;q=0', None, ok('docs/guide.html', 'gzip', vary=True)),
    ('/docs/guide.html', 'identity;q=0, gzip;q=0.1', None, ok('docs/guide.html', 'gzip', vary=True)),
    ('/docs/guide.html', 'BR', None, ok('docs/guide.html', vary=True)),
    ('/docs/guide.html', 'GZIP', None, ok('docs/guide.html', 'gzip', vary=True)),
    ('/docs/guide.html', ' gzip ; q=0.8 ,deflate', None, ok('docs/guide.html', 'gzip', vary=True)),
    ('/docs/guide.html', 'gzip;q=abc', None, ok('docs/guide.html', vary=True)),
    ('/docs/guide.html', 'gzip;q=1.5', None, ok('docs/guide.html', vary=True)),
    ('/docs/guide.html', 'gzip;q=0.0001', None, ok('docs/guide.html', vary=True)),
    ('/docs/guide.html', 'deflate', None, ok('docs/guide.html', vary=True)),
    ('/docs/guide.html', None, GUIDE, ['304', f'ETag: {GUIDE}', 'Vary: Accept-Encoding', 'Cache-Control: no-cache',
                                       'body: (none)']),
    ('/docs/guide.html', None, 'W/' + GUIDE, ['304', f'ETag: {GUIDE}', 'Vary: Accept-Encoding',
                                              'Cache-Control: no-cache', 'body: (none)']),
    ('/docs/guide.html', 'gzip', f'"x", {GUIDE_GZ}', ['304', f'ETag: {GUIDE_GZ}', 'Vary: Accept-Encoding',
                                                    'Cache-Control: no-cache', 'body: (none)']),
    ('/docs/guide.html', None, '*', ['304', f'ETag: {GUIDE}', 'Vary: Accept-Encoding', 'Cache-Control: no-cache',
                                     'body: (none)']),
    ('/docs/guide.html', 'gzip', GUIDE, ok('docs/guide.html', 'gzip', vary=True)),
    ('/docs/guide.html', None, GUIDE[:-2] + '"', ok('docs/guide.html', vary=True)),
    ('/docs/guide.html', None, '', ok('docs/guide.html', vary=True)),
    ('/nope', None, None, NOT_FOUND),
    ('/nope', None, '*', NOT_FOUND),
    ('/../index.html', None, None, BAD),
    ('/%2e%2e/index.html', None, None, BAD),
    ('/a/../../index.html', None, None, BAD),
    ('/docs/../index.html', None, None, ok('index.html')),
    ('/./docs//guide.html', None, None, ok('docs/guide.html', vary=True)),
    ('/%69ndex.html', None, None, ok('index.html')),
    ('/index.html%00', None, None, BAD),
    ('/a%5Cb', None, None, BAD),
    ('/a\\b', None, None, BAD),
    ('index.html', None, None, BAD),
    ('', None, None, BAD),
    (None, None, None, BAD),
    ('/%zz', None, None, BAD),
    ('/%4', None, None, BAD),
    ('/docs%2Fguide.html', None, None, ok('docs/guide.html', vary=True)),
    ('/.env', None, None, NOT_FOUND),
    ('/.well-known/security.txt', None, None, ok('.well-known/security.txt', type_='text/plain; charset=utf-8')),
    ('/assets/app.3f9a2b.js', 'gzip', None, ok('assets/app.3f9a2b.js', 'gzip', vary=True,
                                                 cache='public, max-age=31536000, immutable',
                                                 type_='text/javascript; charset=utf-8')),
    ('/assets/app.3f9a2b.js.gz', None, None, ok('assets/app.3f9a2b.js.gz', cache='public, max-age=31536000, immutable',
                                                type_='application/gzip')),
    ('/img/logo.png', 'br, gzip', None, ok('img/logo.png', type_='image/png')),
    ('/data.txt.gz', 'gzip', None, ok('data.txt.gz', type_='application/gzip')),
    ('/sp%20ace/x.txt', None, None, ok('sp ace/x.txt', type_='text/plain; charset=utf-8')),
    ('/sp ace', None, None, moved('/sp%20ace/')),
    ('/50%25', None, None, moved('/50%25/')),
    ('/50%25/x.txt', None, None, ok('50%/x.txt', type_='text/plain; charset=utf-8')),
    ('/%C3%BCber/%C3%BC.txt', None, None, ok('\u00fcber/\u00fc.txt', type_='text/plain; charset=utf-8')),
    ('/\u00fcber', None, None, moved('/%C3%BCber/')),
    ('/DOCS/', None, None, NOT_FOUND),
    ('/' + 'a/' * 10000 + '../' * 10000 + 'index.html', None, None, ok('index.html')),
    ('/' + 'a/' * 30000, None, None, NOT_FOUND),
    ('/' + '../' * 20000, None, None, BAD),
]


# (method, target, Accept-Encoding, If-None-Match, Range, If-Range, what Respond gives).
REQUEST_CASES = [
    ('HEAD', '/docs/guide.html', 'gzip', None, None, None, ok('docs/guide.html', 'gzip', vary=True)[:-1] + ['body: (none)']),
    ('HEAD', '/nope', None, None, None, None, NOT_FOUND[:-1] + ['body: (none)']),
    ('POST', '/docs/guide.html', None, None, None, None, ['405', 'Allow: GET, HEAD', 'Content-Length: 0', 'body: (none)']),
    ('PUT', '/docs', None, None, None, None, ['405', 'Allow: GET, HEAD', 'Content-Length: 0', 'body: (none)']),
    ('POST', '/nope', None, None, None, None, NOT_FOUND),
    ('GET', 'http://example.com/docs?a=1', None, None, None, None, moved('/docs/?a=1')),
    ('GET', 'http://example.com', None, None, None, None, ok('index.html')),
    ('GET', '/docs/guide.html', None, None, 'bytes=3-7', None, partial('docs/guide.html', 3, 7, vary=True)),
    ('GET', '/docs/guide.html', None, None, 'bytes=-4', GUIDE, partial('docs/guide.html', 9, 12, vary=True)),
    ('GET', '/docs/guide.html', 'gzip', None, 'bytes=2-', GUIDE_GZ,
     partial('docs/guide.html', 2, len(RESPOND_FILES['docs/guide.html.gz']) - 1, 'gzip', vary=True)),
    ('GET', '/docs/guide.html', 'gzip', None, 'bytes=2-', GUIDE, ok('docs/guide.html', 'gzip', vary=True)),
    ('GET', '/docs/guide.html', None, None, 'bytes=0-1,5-6', None, ok('docs/guide.html', vary=True)),
    ('GET', '/docs/guide.html', None, None, 'bytes=13-', None,
     ['416', 'Vary: Accept-Encoding', 'Content-Range: bytes */13', 'Content-Length: 0', 'body: (none)']),
    ('GET', '/docs/guide.html', None, GUIDE, 'bytes=0-1', None,
     ['304', f'ETag: {GUIDE}', 'Vary: Accept-Encoding', 'Cache-Control: no-cache', 'body: (none)']),
    ('GET', '/img/logo.png', None, None, 'bytes=1-99999999999999999999999', None,
     ['206', 'Content-Type: image/png', f'ETag: {etag(RESPOND_FILES["img/logo.png"])}', 'Cache-Control: no-cache',
      'Accept-Ranges: bytes', 'Content-Range: bytes 1-3/4', 'Content-Length: 3', 'body: img/logo.png@1+3']),
]


class Respond(unittest.TestCase):
    """Respond over a folder's files, compiled and run: a table of targets
    and headers against the status, headers and body, under g++ C++98,
    clang++ C++17 and MSVC's blocks."""
    BUILDS = [('g++', ['-std=c++98', *STRICT]), ('clang++', ['-std=c++17', *STRICT]),
              ('g++', ['-std=c++17', '-DCOUTIFY_BLOCKS', LITERALS])]

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        web = os.path.join(cls.tmp.name, 'web')
        for name, data in RESPOND_FILES.items():
            os.makedirs(os.path.dirname(os.path.join(web, name)), exist_ok=True)
            with open(os.path.join(web, name), 'wb') as f:
                f.write(data)
        _, cls.exes = folder_programs(cls.tmp.name, web, ['-c', 'utf-8', '-m', 'assets/**', '-n', '2'], cls.BUILDS)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_table(self):
        for (cxx, flags), exe in zip(self.BUILDS, self.exes):
            for target, accept, if_none_match, want in RESPOND_CASES:
                args = [x if x is not None else '(null)' for x in (target, accept, if_none_match)]
                with self.subTest(str(target)[:60], accept=accept, if_none_match=if_none_match, cxx=cxx,
                                  flags=' '.join(flags)):
                    got = run_folder(exe, 'respond', *args).decode().split('\n')[:-1]
                    self.assertEqual(got, want)

    def test_the_requests(self):
        for (cxx, flags), exe in zip(self.BUILDS, self.exes):
            for *request, want in REQUEST_CASES:
                args = [x if x is not None else '(null)' for x in request]
                with self.subTest(' '.join(args)[:80], cxx=cxx, flags=' '.join(flags)):
                    got = run_folder(exe, 'request', *args).decode().split('\n')[:-1]
                    self.assertEqual(got, want)

    def test_a_range_of_the_body(self):
        # The slice's bytes, from one array or across MSVC's blocks.
        data = RESPOND_FILES['docs/guide.html']
        for exe in self.exes:
            for asked, want in [('bytes=3-7', data[3:8]), ('bytes=-4', data[-4:]), ('bytes=0-', data)]:
                with self.subTest(asked, exe=exe):
                    self.assertEqual(run_folder(exe, 'body', '/docs/guide.html', 'identity', asked), want)

    def test_a_folder_as_a_range(self):
        for folder, want in [('docs', ['docs/guide.html', 'docs/guide.html.br', 'docs/guide.html.gz', 'docs/index.html']),
                             ('/docs/', ['docs/guide.html', 'docs/guide.html.br', 'docs/guide.html.gz', 'docs/index.html']),
                             ('doc', []), ('img', ['img/logo.png']), ('nope', []),
                             ('', sorted(n for n in RESPOND_FILES if n != '.env'))]:
            with self.subTest(folder):
                got = run_folder(self.exes[0], 'folder', folder).decode().split('\n')[:-1]
                self.assertEqual(got, [w for w in want if w != '.env'])


def words(rng, count):
    """Text of count words, as pages, scripts and data are made of."""
    vocabulary = ['coutify', 'page', 'folder', '<div class="note">', '</div>', 'function', 'return', '{', '}', 'the',
                  'a', 'of', 'request', 'header', '"name":', '1024', 'caf\u00e9', '\n', '  ', 'x', 'y', 'z', 'render']
    return ' '.join(rng.choice(vocabulary) for _ in range(count)).encode()


def compressible_folder(tmp):
    """A folder of text and binary files: the types that compress and those
    that do not, files that do not shrink, an empty one, and variants of the
    folder's own; its path."""
    rng = random.Random(35)
    files = {
        'index.html': PAGE, 'docs/guide.html': words(rng, 3000), 'docs/odd \u00e9 name.css': words(rng, 400),
        'app.js': words(rng, 20000), 'data.json': words(rng, 800), 'logo.svg': b'<svg>' + words(rng, 300) + b'</svg>',
        'font.otf': font(), 'big.ttf': bytes(rng.choice(b'\0\0\0\1\2\x40abc') for _ in range(200_000)),
        'photo.jpg': words(rng, 500), 'font.woff2': words(rng, 500), 'favicon.png': png(),
        'noise.txt': bytes(rng.getrandbits(8) for _ in range(20_000)), 'empty.txt': b'', 'a.txt': b'a',
        'own.html': words(rng, 500), 'blob.bin': words(rng, 500),
        # The folder's own: a gzip of own.html, not ours (level 1); a br that cannot be checked; a gzip that is not x.
        'own.html.br': b'the folder\'s own br', 'bad.html': words(rng, 500), 'bad.html.gz': b'not a gzip of bad.html',
    }
    files['own.html.gz'] = gzip.compress(files['own.html'], compresslevel=1, mtime=0)
    web = os.path.join(tmp, 'web')
    for name, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(web, name)), exist_ok=True)
        with open(os.path.join(web, name), 'wb') as f:
            f.write(data)
    return web


def decompress(data, codec):
    """data decompressed by the standard program, gzip or brotli."""
    command = ['gzip', '-dc'] if codec == 'gzip' else ['brotli', '-dc']
    p = subprocess.run(command, input=data, capture_output=True, timeout=WAIT)
    assert p.returncode == 0, f'{command[0]} cannot decompress it: {p.stderr.decode(errors="replace")}'
    return p.stdout


class Compressed(unittest.TestCase):
    """Variants made at build time (folder -z gzip -z br), compiled and run in
    both forms and in MSVC's blocks: made only for the types that compress and
    kept only where they shrink, served by Respond and decompressed exactly by
    gzip and brotli, as small as those programs make them, not listed, and
    behind the folder's own."""
    BUILDS = [('g++', ['-std=c++98', *STRICT]), ('clang++', ['-std=c++20', LITERALS, *STRICT]),
              ('g++', ['-std=c++17', '-DCOUTIFY_BLOCKS', LITERALS])]

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.web = compressible_folder(cls.tmp.name)
        cls.files = dict(folder_files(cls.web, leave_out=()))
        _, cls.exes = folder_programs(cls.tmp.name, cls.web, ['-z', 'gzip', '-z', 'br', '-n', '2'], cls.BUILDS)

    def test_the_folders_own_checked(self):
        # An x.gz that is not x, and an x.br, which nothing reads, are named, and made anew.
        p = page_tool('folder', '-z', 'gzip', '-z', 'br', '-n', '2', 'site::web', self.web,
                      os.path.join(self.tmp.name, 'again', 'web.coutify'))
        said = p.stderr.decode()
        self.assertEqual(p.returncode, 0, said)
        self.assertEqual(sorted(re.findall(r'warning: \S*/web/(\S+) is not sent for \S*/web/(\S+), as its (\w+) variant', said)),
                         [('bad.html.gz', 'bad.html', 'gzip'), ('own.html.br', 'own.html', 'br')])
        self.assertIn('gzip does not decode it to those bytes; one is made in its place', said)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def made(self, codec):
        """The paths that get a variant of codec made."""
        return [p for p, data in self.files.items() if p.rsplit(b'.', 1)[-1] in (b'html', b'css', b'js', b'json', b'svg',
                b'otf', b'ttf', b'txt') and (codec == 'br' or Gunzipped(self.files.get(p + b'.gz')) != data)
                and shrinks(data, codec)]

    def test_listed_without_made_variants(self):
        want = listing(self.web, leave_out=(), compress=('gzip', 'br'))
        for (cxx, flags), exe in zip(self.BUILDS, self.exes):
            with self.subTest(cxx=cxx, flags=' '.join(flags)):
                self.assertIsNone(difference(run_folder(exe, 'list'),
                                             want if '-DCOUTIFY_BLOCKS' not in flags else
                                             listing(self.web, leave_out=(), blocks=True, compress=('gzip', 'br'))))
        # What the model says is made: the text that shrinks, and not the rest.
        self.assertEqual(sorted(self.made('gzip')), sorted([b'app.js', b'bad.html', b'big.ttf', b'data.json', b'docs/guide.html',
                                                            b'docs/odd \xc3\xa9 name.css', b'font.otf', b'index.html', b'logo.svg']))

    def test_served_and_decompressed_exactly(self):
        for (cxx, flags), exe in zip(self.BUILDS, self.exes):
            for codec in ('gzip', 'br'):
                for path in self.made(codec) + [b'own.html']:
                    with self.subTest(path.decode(), codec=codec, cxx=cxx, flags=' '.join(flags)):
                        target = '/' + path.decode()
                        body = run_folder(exe, 'body', target, codec)
                        if codec == 'gzip' and path == b'own.html':
                            self.assertEqual(body, self.files[b'own.html.gz'])  # the folder's own comes first
                            continue
                        self.assertIsNone(difference(decompress(body, codec), self.files[path]))
                        if codec == 'gzip':
                            # No name, no time, the OS byte 255: the same bytes in every build.
                            self.assertEqual(body[:10], b'\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff')
                        got = run_folder(exe, 'respond', target, codec, '(null)').decode().split('\n')[:-1]
                        self.assertEqual(got[2:4], [f'Content-Encoding: {codec}', f'ETag: {etag(body)}'])
                        self.assertEqual(got[-1], f'body: {path.decode()}{".gz" if codec == "gzip" else ".br"}')
            with self.subTest('sent as they are', cxx=cxx, flags=' '.join(flags)):
                for path in [b'photo.jpg', b'font.woff2', b'favicon.png', b'noise.txt', b'empty.txt', b'a.txt', b'blob.bin']:
                    got = run_folder(exe, 'respond', '/' + path.decode(), 'br, gzip', '(null)').decode()
                    self.assertNotIn('Content-Encoding', got, path)
                    self.assertIn(f'body: {path.decode()}\n', got)
            with self.subTest('not found by path', cxx=cxx, flags=' '.join(flags)):
                got = run_folder(exe, 'find', 'index.html.gz', 'app.js.br', 'own.html.gz', 'own.html.br').decode()
                self.assertEqual(got, 'none\nnone\nown.html.gz\nown.html.br\n')

    def test_as_small_as_the_reference_programs(self):
        exe = self.exes[0]
        for codec, reference in [('gzip', ['gzip', '-9', '-n', '-c']), ('br', ['brotli', '-q', '11', '-c'])]:
            with self.subTest(codec):
                ours = theirs = 0
                for path in self.made(codec):
                    ours += len(run_folder(exe, 'body', '/' + path.decode(), codec))
                    theirs += len(subprocess.run(reference, input=self.files[path], capture_output=True, check=True,
                                                 timeout=WAIT).stdout)
                self.assertLessEqual(ours, theirs * 1.01, f'{codec}: {ours} bytes against {theirs}')


def entries(cache):
    """The cache's files: name, then (inode, mtime_ns)."""
    return {n: (os.stat(os.path.join(cache, n)).st_ino, os.stat(os.path.join(cache, n)).st_mtime_ns)
            for n in sorted(os.listdir(cache))} if os.path.isdir(cache) else {}


def entry_body(cache, name):
    """What an entry holds after its head: the variant's bytes."""
    with open(os.path.join(cache, name), 'rb') as f:
        return f.read()[128:]


class Variants(unittest.TestCase):
    """The cache of variants that folder -z keeps beside its outputs: each
    file compressed once and again only when its bytes change, what no file
    wants removed, entries that were spoilt or removed made again, and the
    files of others left alone."""

    def setUp(self):
        self.tmpdir = tempfile.TemporaryDirectory()
        self.tmp = self.tmpdir.name
        self.web = compressible_folder(self.tmp)
        self.out = os.path.join(self.tmp, 'out', 'web.coutify')
        self.cache = self.out + '.variants'

    def tearDown(self):
        self.tmpdir.cleanup()

    def step(self, *options):
        p = page_tool('folder', *options, '-n', '2', '-s', self.out + '.stamp', '-d', self.out + '.d', 'site::web',
                      self.web, self.out)
        self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace'))
        return entries(self.cache)

    def exact(self):
        """Every entry's variant decompresses to its file's bytes."""
        paths = {'%016x' % fnv64(p): (p, data) for p, data in folder_files(self.web, leave_out=())}
        for name in os.listdir(self.cache):
            path, data = paths[name[:16]]
            body = entry_body(self.cache, name)
            if body:
                self.assertIsNone(difference(decompress(body, 'gzip' if name.endswith('.gz') else 'br'), data), path)

    def test_each_file_is_compressed_once(self):
        first = self.step('-z', 'gzip', '-z', 'br')
        self.exact()
        self.assertEqual(self.step('-z', 'gzip', '-z', 'br'), first, 'a step with nothing changed')
        with open(os.path.join(self.web, 'app.js'), 'ab') as f:
            f.write(b'let more;\n')
        again = self.step('-z', 'gzip', '-z', 'br')
        changed = sorted(n for n in again if again[n] != first.get(n))
        js = '%016x' % fnv64(b'app.js')
        self.assertEqual(changed, [js + '.br', js + '.gz'])
        self.exact()

    def test_what_no_file_wants_goes(self):
        self.step('-z', 'gzip', '-z', 'br')
        # Files of another's, among them one named as an entry is.
        for name, data in [('notes.txt', b'mine\n'), ('0123456789abcdef.gz', b'not an entry\n')]:
            with open(os.path.join(self.cache, name), 'wb') as f:
                f.write(data)
        with open(os.path.join(self.cache, 'ffffffffffffffff.br.99-1.partial'), 'wb') as f:
            f.write(b'left by a step that was killed')
        os.remove(os.path.join(self.web, 'app.js'))
        left = self.step('-z', 'gzip')
        js = '%016x' % fnv64(b'app.js')
        self.assertNotIn(js + '.gz', left)
        self.assertEqual([n for n in left if n.endswith('.br') or n.endswith('.partial')], [])
        self.assertIn('%016x.gz' % fnv64(b'index.html'), left)
        self.step()
        self.assertEqual(sorted(entries(self.cache)), ['0123456789abcdef.gz', 'notes.txt'])

    def test_a_spoilt_or_removed_entry_is_made_again(self):
        first = self.step('-z', 'gzip', '-z', 'br')
        spoilt, removed = '%016x.gz' % fnv64(b'index.html'), '%016x.br' % fnv64(b'docs/guide.html')
        with open(os.path.join(self.cache, spoilt), 'r+b') as f:
            f.seek(200)
            f.write(b'spoilt')
        os.remove(os.path.join(self.cache, removed))
        again = self.step('-z', 'gzip', '-z', 'br')
        self.assertEqual(sorted(again), sorted(first))
        self.exact()
        # The sources name the entries as they are now.
        sources = b''.join(open(f'{self.out}.{i}.cpp', 'rb').read() for i in range(2))
        for name in (spoilt, removed):
            self.assertIn(b'%s\\",128,%d\\n' % (name.encode(), len(entry_body(self.cache, name))), sources)

    def test_a_file_in_the_way_stays(self):
        os.makedirs(os.path.dirname(self.cache))
        with open(self.cache, 'wb') as f:
            f.write(b'mine\n')
        p = page_tool('folder', '-z', 'gzip', 'site::web', self.web, self.out)
        self.assertEqual(p.returncode, 2)
        self.assertIn(b'is not the folder of the compressed variants', p.stderr)
        with open(self.cache, 'rb') as f:
            self.assertEqual(f.read(), b'mine\n')

    def test_a_cache_inside_the_folder_is_refused(self):
        p = page_tool('folder', '-z', 'gzip', '-x', '*.h', '-x', '*.cpp', 'site::web', self.web,
                      os.path.join(self.web, 'web.coutify'))
        self.assertEqual(p.returncode, 2)
        self.assertIn(b'.variants lies in the FOLDER', p.stderr)

    def test_a_large_file_in_little_memory(self):
        # 100 MB of text streams through zlib: what the step holds is zlib's, not the file.
        import resource
        path = os.path.join(self.web, 'big.txt')
        rng = random.Random(7)
        block = words(rng, 200_000)
        with open(path, 'wb') as f:
            while f.tell() < 100_000_000:
                f.write(block[:rng.randrange(len(block) // 2, len(block))])
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        self.step('-z', 'gzip', '-x', '*.ttf')
        rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        self.assertLess(rss, max(before, 64 * 1024), f'{rss} KiB')
        name = '%016x.gz' % fnv64(b'big.txt')
        with open(path, 'rb') as f:
            self.assertIsNone(difference(decompress(entry_body(self.cache, name), 'gzip'), f.read()))


class Together(unittest.TestCase):
    """What users put together: pages of one last name in two namespaces and
    two folders in one source, a page's header in two sources, and sources
    compiled as MSVC compiles them (_MSC_VER), beside a program built with GCC."""

    def test_headers_meet_and_msvc_sources_link(self):
        with tempfile.TemporaryDirectory() as tmp:
            page = os.path.join(tmp, 'page.html')
            with open(page, 'wb') as f:
                f.write(BIG)
            sources = []
            for function in ['site::PrintPage', 'fr::PrintPage']:
                name = function.split('::')[0]
                for args in [('header', function, os.path.join(tmp, name + '.h')),
                             ('source', function, page, os.path.join(tmp, name + '.cpp'))]:
                    self.assertEqual(page_tool(*args).returncode, 0)
                sources.append(os.path.join(tmp, name + '.cpp'))
            web = make_folder(tmp)
            for namespace, folder in [('site::a', web), ('site::b', os.path.join(web, '.hidden'))]:
                out = os.path.join(tmp, namespace.split('::')[1] + '.coutify')
                self.assertEqual(page_tool('folder', '-l', namespace, folder, out).returncode, 0)
                sources += [out + '.index.cpp', out + '.respond.cpp', out + '.0.cpp']
            with open(os.path.join(tmp, 'one.cpp'), 'w') as f:
                f.write('#include <iostream>\n#include "site.h"\n#include "fr.h"\n#include "a.coutify.h"\n'
                        '#include "b.coutify.h"\nvoid Two();\nint main()\n{\n    site::PrintPage();\n'
                        '    fr::PrintPage();\n    Two();\n'
                        '    return site::a::Print("/noise.bin") && site::b::Print("deep/a \\"b\\" #;$ \\303\\251.txt")'
                        ' ? 0 : 1;\n}\n')
            with open(os.path.join(tmp, 'two.cpp'), 'w') as f:
                f.write('#include "site.h"\n#include "a.coutify.h"\nvoid Two();\nvoid Two()\n{\n'
                        '    site::PrintPage();\n    site::a::Print("Case.txt");\n}\n')
            objects = []
            for source in sources:
                objects.append(source + '.o')
                # The page's and folder's sources as MSVC sees them: in blocks.
                p = subprocess.run([GXX, '-std=c++17', '-D_MSC_VER=1930', *STRICT, '-c', '-o', objects[-1], source],
                                   capture_output=True, timeout=WAIT)
                self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace')[:2000])
                # MSVC takes no string literal over 64 KiB: every array of bytes is one block at most.
                sizes = subprocess.run(['nm', '-S', '--defined-only', objects[-1]], capture_output=True,
                                       timeout=WAIT, check=True).stdout.split(b'\n')
                big = [line for line in sizes if line.count(b' ') >= 3 and int(line.split()[1], 16) > 60001]
                self.assertEqual(big, [], os.path.basename(source))
                # Constant data only: no dynamic initialiser to run at start-up.
                self.assertNotIn(b'_GLOBAL__sub_I', b'\n'.join(sizes), os.path.basename(source))
            exe = os.path.join(tmp, 'together')
            p = subprocess.run([GXX, '-std=c++17', *STRICT, '-I', tmp, '-o', exe, os.path.join(tmp, 'one.cpp'),
                                os.path.join(tmp, 'two.cpp'), *objects], capture_output=True, timeout=WAIT)
            self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace')[:2000])
            files = dict(binary_files())
            want = printed(BIG) * 2 + printed(BIG) + b'A' + files['noise.bin'] + b'odd\n'
            got = subprocess.run([exe], capture_output=True, timeout=WAIT)
            self.assertEqual(got.returncode, 0)
            self.assertIsNone(difference(got.stdout, want))


def run_folder(exe, *args):
    p = subprocess.run([exe, *args], capture_output=True, timeout=WAIT)
    assert p.returncode == 0, f'{exe} {args[0]} exits with {p.returncode}'
    return p.stdout


# (what, arguments, what the message says): each is refused with status 2.
REFUSALS = [
    ('no arguments', [], 'the first argument must be header, source, holes, folder, statements, count, sources or codecs'),
    ('an unknown kind', ['body', 'F', 'out'], 'the first argument must be header, source, holes, folder, statements, count, sources or codecs'),
    ('an unknown option', ['header', '-x', 'M', 'F', 'out'], 'unknown option'),
    ('-b for a header', ['header', '-b', 'F', 'out'], 'unknown option'),
    ('-x for a page', ['source', '-x', '*.map', 'F', 'page.html', 'out'], 'unknown option'),
    ('a folder without OUTPUT', ['folder', 'site::web', 'web'], 'folder takes NAMESPACE FOLDER OUTPUT'),
    ('a folder to standard output', ['folder', 'site::web', 'web', '-'], "a folder's OUTPUT names files"),
    ('no sources', ['folder', '-n', '0', 'site::web', 'web', 'out'], '-n takes a number of sources'),
    ('a 65th -x pattern', ['folder', *['-x', '*.map'] * 65, 'site::web', 'web', 'out'],
     '-x takes at most 64 patterns'),
    ('an option without its value', ['folder', 'site::web', 'web', 'out', '-n'], 'folder takes NAMESPACE'),
    ('a header with a page', ['header', 'F', 'page.html', 'out'], 'header takes FUNCTION OUTPUT'),
    ('statements with a name', ['statements', 'F', 'page.html', 'out'], 'statements takes PAGE OUTPUT'),
    ('a source without a page', ['source', 'F', 'out'], 'source takes FUNCTION PAGE OUTPUT'),
    ('a header without a macro', ['header', '-i', 'x.h', 'F', 'out'], '-i goes with -e'),
    ('an absolute header name', ['header', '-e', 'M', '-i', '/usr/include/x.h', 'F', 'out'], '-i takes a relative path'),
    ('--version with more', ['--version', 'x'], 'the first argument must be'),
    ('a header name that ends the #include', ['header', '-e', 'M', '-i', 'x.h"\n#error', 'F', 'out'],
     '-i takes a file name'),
    ('an unknown codec', ['folder', '-z', 'zip', 'site::web', 'web', 'out'], '-z takes gzip or br'),
    ('a codec for a page', ['source', '-z', 'gzip', 'F', 'page.html', 'out'], 'unknown option'),
    ('codecs with an argument', ['codecs', 'gzip'], 'codecs takes no argument'),
]

# (what, FUNCTION, EXPORT_MACRO or None, what the message says after the
# name): coutify-page and coutify_generate refuse each with these words.
NAME_REFUSALS = [
    ('not a C++ name', '1st::Page', None, ' is not a C++ name; give a name such as PrintPage or site::PrintPage'),
    ('a character after the name', 'site::Print-Page', None, ' is not a C++ name'),
    ('an empty scope', 'site::::Print', None, ' is not a C++ name'),
    ('a keyword', 'int', None, ': int is a C++ keyword or a standard macro; choose another name'),
    ('a keyword as a namespace', 'site::class::x', None, ': class is a C++ keyword or a standard macro'),
    ('a macro of the C library', 'NULL', None, ': NULL is a C++ keyword or a standard macro'),
    ('a macro of GNU mode', 'linux::PrintPage', None, ': linux is a C++ keyword or a standard macro'),
    ('errno', 'site::errno', None, ': errno is a C++ keyword or a standard macro'),
    ('a reserved name', 'site::__page', None, ': __page is reserved for the compiler and the standard library'),
    ('too long', 'site::' + 'P' * 300, None, ' is longer than 200 characters'),
    ('main', 'main', None, ": the program's main and the namespaces std and coutify are taken"),
    ('in std', '::std::Print', None, ': the program\'s main and the namespaces std and coutify are taken'),
    ('in coutify', 'coutify::Print', None, ': the program\'s main and the namespaces std and coutify are taken'),
    ('a bad macro', 'F', 'A-B', ' is not a C++ name; give a name such as SITE_EXPORT'),
    ('a macro of the standard headers', 'F', 'EOF', ': EOF is a C++ keyword or a standard macro'),
]
# Names that look like refused ones, and are good.
GOOD_NAMES = ['format::PrintPage', 'site::doPrint', 'newsPage', 'site::main', 'linuxPage', 'site::std',
              'Std::Print', 'p_' + 'x' * 198, 'site::_print', 'stdlib::Print', 'coutifyPages::Print']


def name_message(function, macro, tail):
    """What a refusal of these names says: the name, then the reason."""
    return (f'FUNCTION {function.lstrip(":")}' if macro is None else f'export macro {macro}') + tail


def deep_file(web, depth):
    """Puts a file depth folders below web/sub, which is one below web."""
    path = os.path.join(web, 'sub', *['d'] * depth)
    os.makedirs(path)
    with open(os.path.join(path, 'deep.txt'), 'wb') as f:
        f.write(b'deep\n')


class Cli(unittest.TestCase):
    def test_statements_are_coutifys(self):
        # After a line of comment, the statements coutify writes, for every input of its table.
        for what, data, statements in CASES:
            with self.subTest(what):
                p = page_tool('statements', '-', '-', input=data)
                self.assertEqual(p.returncode, 0, p.stderr)
                first, rest = p.stdout.split(b'\r\n', 1)
                self.assertTrue(first.startswith(b'// Made by coutify-page: '), first)
                self.assertIsNone(difference(rest, statements))

    def test_bad_command_lines_are_refused(self):
        with tempfile.TemporaryDirectory() as tmp:
            for what, args, message in REFUSALS:
                with self.subTest(what):
                    p = page_tool(*args, cwd=tmp)
                    self.assertEqual(p.returncode, 2)
                    self.assertIn(message.encode(), p.stderr)
                    self.assertIn(b'usage: coutify-page', p.stderr)
                    self.assertEqual((p.stdout, os.listdir(tmp)), (b'', []))

    def test_version_and_help(self):
        for option, said in [('--version', b'coutify-page 1.'), ('--help', b'usage: coutify-page header')]:
            with self.subTest(option):
                p = page_tool(option)
                self.assertEqual((p.returncode, p.stderr), (0, b''))
                self.assertTrue(p.stdout.startswith(said), p.stdout)
        with open(os.path.join(HERE, '..', 'CMakeLists.txt')) as f:
            version = re.search(r'project\(coutify VERSION ([0-9.]+)', f.read()).group(1)
        self.assertEqual(page_tool('--version').stdout, f'coutify-page {version}\n'.encode())

    def test_names(self):
        with tempfile.TemporaryDirectory() as tmp:
            for what, function, macro, tail in NAME_REFUSALS:
                with self.subTest(what):
                    p = page_tool('header', *(['-e', macro] if macro else []), function, 'out', cwd=tmp)
                    self.assertEqual(p.returncode, 2)
                    self.assertIn(f'coutify-page: {name_message(function, macro, tail)}'.encode(), p.stderr)
                    self.assertEqual(os.listdir(tmp), [])
            for name in GOOD_NAMES:
                with self.subTest(name):
                    p = page_tool('header', name, os.path.join(tmp, 'x.h'))
                    self.assertEqual(p.returncode, 0, p.stderr)

    @posix_only('symlinks and FIFOs are POSIX')
    def test_folders_that_cannot_be_embedded(self):
        # (what, how the folder is made, status, what stderr says): nothing is written on a failure.
        rows = [('no such folder', lambda web: None, 1, 'is not a folder'),
                ('no file in it', lambda web: os.makedirs(os.path.join(web, 'empty')), 1, 'holds no file'),
                ('a symlink back up', lambda web: os.symlink('..', os.path.join(web, 'sub', 'up')), 1,
                 'sub/up is a symlink loop'),
                ('a symlink to itself', lambda web: os.symlink('self', os.path.join(web, 'self')), 1,
                 'self is a symlink loop'),
                ('a FIFO, never opened', lambda web: os.mkfifo(os.path.join(web, 'fifo')), 0,
                 'warning: leaving out WEB/fifo: not a regular file'),
                ('a symlink to nothing', lambda web: os.symlink('gone', os.path.join(web, 'dangling')), 0,
                 'warning: leaving out WEB/dangling'),
                ('a file 64 folders down', lambda web: deep_file(web, 63), 0, ''),
                ('a file 65 folders down', lambda web: deep_file(web, 64), 1, 'is more than 64 folders below')]
        for what, make, status, said in rows:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                web = os.path.join(tmp, 'web')
                if what != 'no such folder':
                    os.makedirs(os.path.join(web, 'sub'))
                    if what != 'no file in it':
                        with open(os.path.join(web, 'sub', 'page.html'), 'wb') as f:
                            f.write(b'<p>x</p>\n')
                    make(web)
                out = os.path.join(tmp, 'out', 'web.coutify')
                p = page_tool('folder', 'site::web', web, out)
                self.assertEqual(p.returncode, status, p.stderr)
                self.assertIn(said.replace('WEB', web).encode(), p.stderr)
                self.assertEqual(os.path.exists(out + '.h'), status == 0)

    def test_outputs_it_does_not_own(self):
        # (what, arguments, status, what stderr says): PAGE stays as it is,
        # and so does any OUTPUT that is not coutify-page's own.
        own = b'// Made by coutify-page: an older output\n'
        rows = [('page and output swapped', ['source', 'F', 'page.html.coutify.cpp', 'page.html'], 1, 'cannot open'),
                ('the page as output', ['source', 'F', 'page.html', 'page.html'], 2, 'is the file that is read'),
                ('the page by another path', ['source', 'F', 'page.html', 'sub/../page.html'], 2, 'is the file that is read'),
                ('a header over the page', ['header', 'F', 'page.html'], 2, 'exists and was not made by coutify-page'),
                ('statements over the page', ['statements', 'page.html', 'page.html'], 2, 'is the file that is read'),
                ('statements over an output of its own', ['statements', 'page.html', 'own.cpp'], 0, ''),
                ('a folder as output', ['header', 'F', 'sub'], 2, 'is a folder'),
                ('a missing page', ['source', 'F', 'none.html', 'own.cpp'], 1, 'cannot open none.html'),
                ('a page that is a folder', ['source', 'F', 'sub', 'own.cpp'], 1, 'cannot'),
                ('an output of its own', ['source', 'F', 'page.html', 'own.cpp'], 0, ''),
                ('an empty output', ['source', 'F', 'page.html', 'empty.cpp'], 0, '')]
        for what, args, status, said in rows:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                for name, data in [('page.html', b'<p>page</p>\n'), ('own.cpp', own), ('empty.cpp', b'')]:
                    with open(os.path.join(tmp, name), 'wb') as f:
                        f.write(data)
                os.mkdir(os.path.join(tmp, 'sub'))
                p = page_tool(*args, cwd=tmp)
                self.assertEqual(p.returncode, status, p.stderr)
                self.assertIn(said.encode(), p.stderr)
                with open(os.path.join(tmp, 'page.html'), 'rb') as f:
                    self.assertEqual(f.read(), b'<p>page</p>\n')
                with open(os.path.join(tmp, 'own.cpp'), 'rb') as f:
                    self.assertEqual(f.read() == own, args[-1] != 'own.cpp' or status != 0)
                self.assertEqual(sorted(os.listdir(tmp)), ['empty.cpp', 'own.cpp', 'page.html', 'sub'])

    @posix_only('symlinks are POSIX')
    def test_folder_outputs_it_does_not_own(self):
        # (what, options, OUTPUT, what is there first, status, what stderr
        # says): only coutify-page's own files are replaced, and none lies
        # in the FOLDER unless -x leaves it out.
        mine = b'mine: \\\n other\n'
        rows = [('OUTPUT inside FOLDER', [], 'web/out/w', None, 2, 'lies in the FOLDER it is made from'),
                ('OUTPUT inside FOLDER by a symlink', [], 'link/out/w', None, 2, 'lies in the FOLDER it is made from'),
                ('OUTPUT in a folder that -x leaves out', ['-x', '/out/'], 'web/out/w', None, 0, ''),
                ('a depfile inside FOLDER', ['-d', 'web/w.d', '-s', 'w.stamp'], 'w', None, 2, 'web/w.d lies in the FOLDER'),
                ("a user's file as the depfile", ['-d', 'mine.d', '-s', 'w.stamp'], 'w', ('mine.d', mine), 2,
                 'mine.d exists and was not made by coutify-page'),
                ('the depfile of another target', ['-d', 'mine.d', '-s', 'w.stamp'], 'w', ('mine.d', b'other.stamp: \\\n x\n'), 2,
                 'mine.d exists and was not made by coutify-page'),
                ("the depfile of its own", ['-d', 'mine.d', '-s', 'w.stamp'], 'w', ('mine.d', b'w.stamp: \\\n x\n'), 0, ''),
                ("a user's file as the stamp", ['-s', 'mine.stamp'], 'w', ('mine.stamp', b'mine\n'), 2,
                 'mine.stamp exists and was not made by coutify-page'),
                ("a user's file as a source", ['-n', '2'], 'w', ('w.1.cpp', b'int x;\n'), 2,
                 'w.1.cpp exists and was not made by coutify-page'),
                ("a user's file as the header", [], 'w', ('w.h', b'// mine\n'), 2,
                 'w.h exists and was not made by coutify-page'),
                ("a user's file as the index", ['-s', 'w.stamp'], 'w', ('w.index.cpp', b'// mine\n'), 2,
                 'w.index.cpp exists and was not made by coutify-page')]
        for what, options, out, first, status, said in rows:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                os.makedirs(os.path.join(tmp, 'web'))
                with open(os.path.join(tmp, 'web', 'a.txt'), 'wb') as f:
                    f.write(b'a\n')
                os.symlink('web', os.path.join(tmp, 'link'))
                if first:
                    with open(os.path.join(tmp, first[0]), 'wb') as f:
                        f.write(first[1])
                p = page_tool('folder', *options, 'site::web', 'web', out, cwd=tmp)
                self.assertEqual(p.returncode, status, p.stderr)
                self.assertIn(said.encode(), p.stderr)
                if first and status != 0:
                    with open(os.path.join(tmp, first[0]), 'rb') as f:
                        self.assertEqual(f.read(), first[1])
                if status != 0:
                    self.assertEqual(sorted(os.listdir(os.path.join(tmp, 'web'))), ['a.txt'])

    @posix_only('symlinks are POSIX')
    def test_a_depfile_in_a_new_folder_names_any_folder(self):
        # Its folder and the symlinks' are made: a FOLDER that no depfile can name is followed all the same.
        with tempfile.TemporaryDirectory() as tmp:
            web = os.path.join(tmp, 'we b;(1)')
            os.mkdir(web)
            with open(os.path.join(web, 'a.txt'), 'wb') as f:
                f.write(b'a\n')
            deps = os.path.join(tmp, 'new', 'deps', 'w.d')
            p = page_tool('folder', '-d', deps, '-s', os.path.join(tmp, 'w.stamp'), 'site::web', web,
                          os.path.join(tmp, 'out', 'w'))
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(deps) as f:
                named = [line.strip(' \\') for line in f.read().split('\n')[1:] if line.startswith(' ')]
            self.assertTrue(named and all('w.d.links/' in n for n in named), named)
            self.assertTrue(all(os.path.exists(n) for n in named), named)

    def test_hidden_files_stay_out_but_with_a(self):
        # .well-known/ at the top is in, as servers serve it; other hidden files and folders are out.
        with tempfile.TemporaryDirectory() as tmp:
            for name in ['a.txt', '.env', '.git/config', '.well-known/security.txt', 'sub/.well-known/x', 'sub/.b']:
                os.makedirs(os.path.dirname(os.path.join(tmp, 'web', name)), exist_ok=True)
                with open(os.path.join(tmp, 'web', name), 'wb') as f:
                    f.write(b'x\n')
            for options, count in [([], b'2\n'), (['-a'], b'6\n'), (['-x', '.well-known/'], b'1\n')]:
                with self.subTest(options):
                    p = page_tool('count', *options, os.path.join(tmp, 'web'))
                    self.assertEqual((p.returncode, p.stdout), (0, count), p.stderr)

    @posix_only('symlinks are POSIX')
    def test_a_symlink_to_an_output_of_its_own_stays(self):
        # The output is written through the symlink, which stays a symlink.
        with tempfile.TemporaryDirectory() as tmp:
            real, link = os.path.join(tmp, 'real.h'), os.path.join(tmp, 'link.h')
            with open(real, 'wb') as f:
                f.write(b'// Made by coutify-page: an older output\n')
            os.symlink('real.h', link)
            p = page_tool('header', 'F', link)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertTrue(os.path.islink(link))
            with open(real, 'rb') as f:
                self.assertEqual(f.read(), page_tool('header', 'F', '-').stdout)

    def test_without_a_stamp_every_output_is_new(self):
        # Without -s the header is the depfile's target: every output is written
        # again, so that none stays older than the files it was made from.
        with tempfile.TemporaryDirectory() as tmp:
            web = os.path.join(tmp, 'web')
            os.mkdir(web)
            with open(os.path.join(web, 'a.txt'), 'wb') as f:
                f.write(b'a\n')
            out = os.path.join(tmp, 'out', 'w')
            for run in range(2):
                p = page_tool('folder', '-n', '2', '-d', out + '.d', 'site::web', web, out)
                self.assertEqual(p.returncode, 0, p.stderr)
                made = [os.path.join(tmp, 'out', n) for n in os.listdir(os.path.join(tmp, 'out'))
                        if os.path.isfile(os.path.join(tmp, 'out', n))]
                if run == 0:
                    for path in made:
                        os.utime(path, (1e9, 1e9))
            self.assertEqual([m for m in made if os.stat(m).st_mtime == 1e9], [])

    @posix_only('FIFOs and /dev/full are POSIX')
    def test_special_outputs_are_written_into(self):
        # A FIFO, and a symlink to one (as /dev/stdout is), get the bytes and
        # stay what they are; a full device is a failure.
        header = page_tool('header', 'F', '-').stdout
        for what in ['a FIFO', 'a symlink to a FIFO']:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                fifo = os.path.join(tmp, 'fifo')
                os.mkfifo(fifo)
                out = fifo
                if what != 'a FIFO':
                    out = os.path.join(tmp, 'stdout')
                    os.symlink(fifo, out)
                got = []

                def read():
                    with open(fifo, 'rb') as f:
                        got.append(f.read())
                reader = threading.Thread(target=read)
                reader.start()
                p = page_tool('header', 'F', out)
                reader.join(WAIT)
                self.assertEqual((p.returncode, got), (0, [header]), p.stderr)
                self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
                self.assertEqual(os.path.islink(out), what != 'a FIFO')
                self.assertEqual(sorted(os.listdir(tmp)), sorted({'fifo', os.path.basename(out)}))
        p = page_tool('header', 'F', '/dev/full')
        self.assertEqual(p.returncode, 1)
        self.assertIn(b'cannot write /dev/full', p.stderr)
        self.assertTrue(stat.S_ISCHR(os.stat('/dev/full').st_mode))

    @posix_only('SIGHUP and SIGTERM are POSIX')
    def test_a_signal_leaves_the_old_output(self):
        # Every signal that ends a process and can be caught; SIGPIPE is ignored.
        for signal_number in [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1,
                              signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU,
                              signal.SIGXFSZ, signal.SIGIO, signal.SIGPWR, signal.SIGRTMIN, signal.SIGRTMAX]:
            with self.subTest(signal.Signals(signal_number).name), tempfile.TemporaryDirectory() as tmp:
                out = os.path.join(tmp, 'page.cpp')
                old = b'// Made by coutify-page: an older output\n'
                with open(out, 'wb') as f:
                    f.write(old)
                p = subprocess.Popen(COMMAND + ['source', 'F', '-', out], stdin=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    p.stdin.write(b'<p>half a page</p>\n' * 10000)
                    p.stdin.flush()
                    deadline = time.monotonic() + WAIT
                    while len(os.listdir(tmp)) < 2 and time.monotonic() < deadline:
                        time.sleep(0.01)
                    p.send_signal(signal_number)
                    self.assertEqual(p.wait(WAIT), -signal_number)
                finally:
                    p.kill()
                    p.stdin.close()
                    p.stderr.close()
                with open(out, 'rb') as f:
                    self.assertEqual(f.read(), old)
                self.assertEqual(os.listdir(tmp), ['page.cpp'])

    def test_a_full_device_is_a_failure(self):
        with open('/dev/full', 'wb') as full:
            p = subprocess.run(COMMAND + ['source', 'F', '-', '-'], input=b'<p>x</p>\n' * 20000,
                               stdout=full, stderr=subprocess.PIPE, timeout=WAIT)
        self.assertEqual(p.returncode, 1)
        self.assertIn(b'cannot write', p.stderr)

    @posix_only('SIGPIPE is POSIX')
    def test_a_reader_that_leaves_is_a_failed_write(self):
        # The reader of standard output closes it: status 1 and a message, not death by SIGPIPE.
        p = subprocess.Popen(COMMAND + ['source', 'F', '-', '-'], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        p.stdout.close()
        try:
            _, err = p.communicate(b'<p>x</p>\n' * 200000, timeout=WAIT)
        except BrokenPipeError:
            err = p.stderr.read()
            p.wait(WAIT)
        self.assertEqual(p.returncode, 1, err)
        self.assertIn(b'cannot write', err)

    @posix_only('SIGKILL is POSIX')
    def test_a_killed_run_does_not_stop_the_next(self):
        # SIGKILL leaves its temporary file; the next run writes OUTPUT all the same.
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, 'page.cpp')
            for _ in range(2):
                p = subprocess.Popen(COMMAND + ['source', 'F', '-', out], stdin=subprocess.PIPE)
                p.stdin.write(b'<p>half</p>\n' * 10000)
                p.stdin.flush()
                deadline = time.monotonic() + WAIT
                while len(os.listdir(tmp)) < 1 and time.monotonic() < deadline:
                    time.sleep(0.01)
                p.kill()
                p.wait(WAIT)
                p.stdin.close()
            self.assertEqual(page_tool('source', 'F', '-', out, input=b'<p>whole</p>\n').returncode, 0)
            with open(out, 'rb') as f:
                self.assertTrue(f.read().startswith(b'// Made by coutify-page: '))

    def test_an_endless_page_stops_at_a_failed_write(self):
        for mode in [[], ['-b']]:
            with self.subTest(mode=mode), open('/dev/full', 'wb') as full:
                feeder = subprocess.Popen(['yes', '<p>x</p>'], stdout=subprocess.PIPE)
                try:
                    p = subprocess.run(COMMAND + ['source', *mode, 'F', '-', '-'], stdin=feeder.stdout, stdout=full,
                                       stderr=subprocess.PIPE, timeout=WAIT)
                finally:
                    feeder.kill()
                    feeder.stdout.close()
                    feeder.wait()
                self.assertEqual(p.returncode, 1)

    def test_output_is_replaced_only_when_whole(self):
        # The page arrives through a pipe: halfway, OUTPUT still holds the old bytes.
        page = b'<p>first half</p>\n' * 10000 + b'<p>second half</p>\n'
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, 'page.cpp')
            old = b'// Made by coutify-page: an older output\n'
            with open(out, 'wb') as f:
                f.write(old)
            p = subprocess.Popen(COMMAND + ['source', 'F', '-', out], stdin=subprocess.PIPE)
            try:
                p.stdin.write(page[:180000])
                p.stdin.flush()
                with open(out, 'rb') as f:
                    self.assertEqual(f.read(), old)
                p.stdin.write(page[180000:])
                p.stdin.close()
                self.assertEqual(p.wait(WAIT), 0)
            finally:
                p.kill()
            with open(out, 'rb') as f:
                self.assertIsNone(difference(f.read(), page_tool('source', 'F', '-', '-', input=page).stdout))
            self.assertEqual(os.listdir(tmp), ['page.cpp'])


# What coutify-page writes for the files of tests/golden/in, kept in
# tests/golden/out, the version and the fixture's place made X.Y.Z, X_Y and
# IN: (the run's folder, its arguments, its outputs).
GOLDEN = os.path.join(HERE, 'golden')
GOLDEN_RUNS = [
    ('page', ['header', 'site::PrintPage', '{out}/page.html.h'], ['page.html.h']),
    ('page', ['source', 'site::PrintPage', '{in}/page.html', '{out}/page.html.coutify.cpp'], ['page.html.coutify.cpp']),
    ('holes', ['holes', 'site::PrintHoles', '{in}/holes.html', '{out}/holes.html.h', '{out}/holes.html.coutify.cpp'],
     ['holes.html.h', 'holes.html.coutify.cpp']),
    ('parts', ['holes', 'site::PrintParts', '{in}/parts.html', '{out}/parts.html.h', '{out}/parts.html.coutify.cpp'],
     ['parts.html.h', 'parts.html.coutify.cpp']),
    ('folder', ['folder', '-c', 'utf-8', '-m', '*.css', '-n', '2', 'site::web', '{in}/web', '{out}/web.coutify'],
     ['web.coutify.h', 'web.coutify.index.cpp', 'web.coutify.respond.cpp', 'web.coutify.0.cpp', 'web.coutify.1.cpp']),
    # The same folder as literals: its sources alone differ.
    ('folder-l', ['folder', '-l', '-c', 'utf-8', '-m', '*.css', '-n', '2', 'site::web', '{in}/web', '{out}/web.coutify'],
     ['web.coutify.0.cpp', 'web.coutify.1.cpp']),
]


class Golden(unittest.TestCase):
    """The files coutify-page writes for a small page, a page with holes, one
    with parts and a folder in both forms are the stored ones, byte for byte: a change to
    what users compile shows here as a difference, and is taken on purpose
    with COUTIFY_GOLDEN=update, which writes them anew."""

    def test_the_stored_files(self):
        with open(os.path.join(HERE, '..', 'CMakeLists.txt')) as f:
            version = re.search(r'project\(coutify VERSION (\d+)\.(\d+)\.(\d+)', f.read()).groups()
        update = os.environ.get('COUTIFY_GOLDEN') == 'update'
        with tempfile.TemporaryDirectory() as tmp:
            # A copy of the fixture at a path of plain bytes, which the assembler's paths hold as they are.
            inputs = os.path.join(os.path.realpath(tmp), 'in')
            shutil.copytree(os.path.join(GOLDEN, 'in'), inputs)
            for run, args, outputs in GOLDEN_RUNS:
                out = os.path.join(tmp, run)
                os.makedirs(out, exist_ok=True)
                p = page_tool(*(a.format(**{'in': inputs, 'out': out}) for a in args))
                self.assertEqual(p.returncode, 0, p.stderr.decode())
                for name in outputs:
                    with open(os.path.join(out, name), 'rb') as f:
                        made = f.read().replace(inputs.encode(), b'IN').replace('.'.join(version).encode(), b'X.Y.Z')
                    made = made.replace('_'.join(version[:2]).encode(), b'X_Y')
                    stored = os.path.join(GOLDEN, 'out', run, name)
                    if update:
                        os.makedirs(os.path.dirname(stored), exist_ok=True)
                        with open(stored, 'wb') as f:
                            f.write(made)
                    with self.subTest(run=run, name=name), open(stored, 'rb') as f:
                        self.assertIsNone(difference(made, f.read()), f'{run}/{name} differs from the stored one')


if __name__ == '__main__':
    i = sys.argv.index('--')
    GXX, CLANGXX = sys.argv[i + 1:i + 3]
    COMMAND = sys.argv[i + 3:]
    WINDOWS[0] = COMMAND[-1].endswith('.exe')
    unittest.main(argv=[sys.argv[0], '-v'] + sys.argv[1:i])
