#!/usr/bin/env python3
"""coutify-page: its command line, its fault rules, and the functions it
writes, compiled and run: pages under coutify's text rules, files of every
kind under -b, their writes, flushes, failures and threads.

Usage: test_page.py GROUP... -- GXX CLANGXX COMMAND... (COMMAND runs coutify-page)
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from compare import difference
from files import binary_files
from model import printed
from test_cli import CASES

COMMAND = []
GXX = CLANGXX = ''
WAIT = 60  # seconds before a stuck program or compiler counts as a failure
HERE = os.path.dirname(os.path.abspath(__file__))
STRICT = ['-Werror', '-Wall', '-Wextra', '-Wpedantic', '-Wshadow', '-Wconversion', '-Wsign-conversion',
          '-Wold-style-cast']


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
    """The builds, (name, pages, cxx, flags, binary) each, side by side; their programs by name."""
    with concurrent.futures.ThreadPoolExecutor(len(builds)) as pool:
        jobs = {name: pool.submit(build, os.path.join(tmp, name), *args) for name, *args in builds}
        return {name: job.result() for name, job in jobs.items()}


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


# (what, arguments, what the message says): each is refused with status 2.
REFUSALS = [
    ('no arguments', [], 'the first argument must be header or source'),
    ('an unknown kind', ['body', 'F', 'out'], 'the first argument must be header or source'),
    ('an unknown option', ['header', '-x', 'M', 'F', 'out'], 'unknown option'),
    ('-b for a header', ['header', '-b', 'F', 'out'], 'unknown option'),
    ('a header with a page', ['header', 'F', 'page.html', 'out'], 'header takes FUNCTION OUTPUT'),
    ('a source without a page', ['source', 'F', 'out'], 'source takes FUNCTION PAGE OUTPUT'),
    ('a header without a macro', ['header', '-i', 'x.h', 'F', 'out'], '-i goes with -e'),
    ('a header name that ends the #include', ['header', '-e', 'M', '-i', 'x.h"\n#error', 'F', 'out'],
     '-i takes a file name'),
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
              'Std::Print', 'p_' + 'x' * 198]


def name_message(function, macro, tail):
    """What a refusal of these names says: the name, then the reason."""
    return (f'FUNCTION {function.lstrip(":")}' if macro is None else f'export macro {macro}') + tail


class Cli(unittest.TestCase):
    def test_bad_command_lines_are_refused(self):
        with tempfile.TemporaryDirectory() as tmp:
            for what, args, message in REFUSALS:
                with self.subTest(what):
                    p = page_tool(*args, cwd=tmp)
                    self.assertEqual(p.returncode, 2)
                    self.assertIn(message.encode(), p.stderr)
                    self.assertIn(b'usage: coutify-page', p.stderr)
                    self.assertEqual((p.stdout, os.listdir(tmp)), (b'', []))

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

    def test_failures_leave_nothing_behind(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, 'page.cpp')
            for what, args in [('a page that is a folder', ['source', 'F', tmp, out]),
                               ('a missing page', ['source', 'F', os.path.join(tmp, 'none.html'), out])]:
                with self.subTest(what):
                    with open(out, 'wb') as f:
                        f.write(b'// an older output\n')
                    p = page_tool(*args)
                    self.assertEqual(p.returncode, 1)
                    self.assertTrue(p.stderr.startswith(b'coutify-page: cannot'), p.stderr)
                    self.assertEqual(os.listdir(tmp), [])
            # Missing folders are made; a file where a folder should be is a failure.
            p = page_tool('header', 'F', os.path.join(tmp, 'new', 'deep', 'page.h'))
            self.assertEqual((p.returncode, os.listdir(os.path.join(tmp, 'new', 'deep'))), (0, ['page.h']))
            shutil.rmtree(os.path.join(tmp, 'new'))
            with open(out, 'wb') as f:
                f.write(b'// not a folder\n')
            p = page_tool('header', 'F', os.path.join(out, 'page.h'))
            self.assertEqual((p.returncode, os.listdir(tmp)), (1, ['page.cpp']))

    def test_a_full_device_is_a_failure(self):
        with open('/dev/full', 'wb') as full:
            p = subprocess.run(COMMAND + ['source', 'F', '-', '-'], input=b'<p>x</p>\n' * 20000,
                               stdout=full, stderr=subprocess.PIPE, timeout=WAIT)
        self.assertEqual(p.returncode, 1)
        self.assertIn(b'cannot write', p.stderr)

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


if __name__ == '__main__':
    i = sys.argv.index('--')
    GXX, CLANGXX = sys.argv[i + 1:i + 3]
    COMMAND = sys.argv[i + 3:]
    unittest.main(argv=[sys.argv[0], '-v'] + sys.argv[1:i])
