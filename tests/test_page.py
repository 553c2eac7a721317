#!/usr/bin/env python3
"""coutify-page: its command line, its fault rules, the page's bytes under
coutify's line rules, and the function it writes, compiled and run.

Usage: test_page.py GROUP... -- GXX CLANGXX COMMAND... (COMMAND runs coutify-page)
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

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


def make(tmp, page):
    """Writes page.html, its header and its source into tmp."""
    with open(os.path.join(tmp, 'page.html'), 'wb') as f:
        f.write(page)
    for kind, operands in [('header', []), ('source', [os.path.join(tmp, 'page.html')])]:
        out = os.path.join(tmp, 'page.html.h' if kind == 'header' else 'page.cpp')
        p = page_tool(kind, 'site::PrintPage', *operands, out)
        assert p.returncode == 0, p.stderr.decode()


C_ESCAPES = re.compile(rb'\\([0-7]{3}|.)')


def literal_bytes(source):
    """The bytes of the string literals of the page in a source
    that coutify-page wrote: the escapes it uses, read as a compiler does."""
    body = source.split(b'achBlock0[] = ""\n', 1)[1]
    body = body[:body.rindex(b';\n#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)\nconst char')]
    lines = [line for line in body.split(b'\n') if not line.startswith(b'#') and line != b';'
             and not line.startswith(b'static const char')]
    out = b''
    for line in filter(None, lines):
        assert line.startswith(b'"') and line.endswith(b'"'), line
        out += C_ESCAPES.sub(lambda m: bytes([int(m.group(1), 8)]) if len(m.group(1)) == 3
                             else {b'n': b'\n'}.get(m.group(1), m.group(1)), line[1:-1])
    return out


class Rules(unittest.TestCase):
    def test_the_page_is_what_the_statements_print(self):
        """coutify's table of inputs: line ends, CRs, 0x1A, NULs, cuts, high bytes."""
        for what, data, _ in CASES:
            with self.subTest(what):
                p = page_tool('source', 'PrintPage', '-', '-', input=data)
                self.assertEqual(p.returncode, 0, p.stderr)
                self.assertEqual(literal_bytes(p.stdout), printed(data))
                self.assertFalse(re.search(rb'[\x80-\xff]', p.stdout), 'a raw high byte in the source')


# (what, arguments, what the message says): each is refused with status 2.
REFUSALS = [
    ('no arguments', [], 'the first argument must be header or source'),
    ('an unknown kind', ['body', 'F', 'out'], 'the first argument must be header or source'),
    ('an unknown option', ['header', '-x', 'M', 'F', 'out'], 'unknown option'),
    ('a header with a page', ['header', 'F', 'page.html', 'out'], 'header takes FUNCTION OUTPUT'),
    ('a source without a page', ['source', 'F', 'out'], 'source takes FUNCTION PAGE OUTPUT'),
    ('not a C++ name', ['header', '1st::Page', 'out'], 'is not a C++ name'),
    ('a character after the name', ['header', 'site::Print-Page', 'out'], 'is not a C++ name'),
    ('an empty scope', ['header', 'site::::Print', 'out'], 'is not a C++ name'),
    ('a keyword', ['header', 'int', 'out'], 'holds a C++ keyword'),
    ('a keyword as a namespace', ['header', 'site::class::x', 'out'], 'holds a C++ keyword'),
    ('main', ['header', 'main', 'out'], "the program's main"),
    ('in std', ['header', '::std::Print', 'out'], 'namespace std'),
    ('a bad macro', ['header', '-e', 'A-B', 'F', 'out'], '-e takes a macro'),
    ('a header without a macro', ['header', '-i', 'x.h', 'F', 'out'], '-i goes with -e'),
    ('a header name that ends the #include', ['header', '-e', 'M', '-i', 'x.h"\n#error', 'F', 'out'],
     '-i takes a file name'),
]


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
        with open('/dev/full', 'wb') as full:
            feeder = subprocess.Popen(['yes', '<p>x</p>'], stdout=subprocess.PIPE)
            try:
                p = subprocess.run(COMMAND + ['source', 'F', '-', '-'], stdin=feeder.stdout, stdout=full,
                                   stderr=subprocess.PIPE, timeout=WAIT)
            finally:
                feeder.kill()
                feeder.stdout.close()
                feeder.wait()
        self.assertEqual(p.returncode, 1)

    def test_output_is_replaced_only_when_whole(self):
        # The page arrives through a pipe: halfway, OUTPUT still holds the old bytes.
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, 'page.cpp')
            with open(out, 'wb') as f:
                f.write(b'old')
            p = subprocess.Popen(COMMAND + ['source', 'F', '-', out], stdin=subprocess.PIPE)
            try:
                p.stdin.write(b'<p>first half</p>\n' * 10000)
                p.stdin.flush()
                with open(out, 'rb') as f:
                    self.assertEqual(f.read(), b'old')
                p.stdin.write(b'<p>second half</p>\n')
                p.stdin.close()
                self.assertEqual(p.wait(WAIT), 0)
            finally:
                p.kill()
            with open(out, 'rb') as f:
                self.assertEqual(literal_bytes(f.read()), b'<p>first half</p>\n' * 10000 + b'<p>second half</p>\n')
            self.assertEqual(os.listdir(tmp), ['page.cpp'])


# Many lines, with quotes, backslashes, a trigraph, UTF-8 and Shift-JIS,
# lines that look like statements, a long line, and no line feed at the end:
# some 560 KB, more than a small thread's stack.
BIG = b''.join(b'<p class="n%d">C:\\x\\%d ??/ caf\xc3\xa9 \x95\\</p>\n' % (i, i) for i in range(12000)) \
    + b'cout << "x" << endl;\n";\n" << endl;\n\n' + b'x' * 2500 + b'\nend'


def build(tmp, cxx, flags, page=BIG):
    """page_function.cpp over the page's function, built in tmp."""
    make(tmp, page)
    exe = os.path.join(tmp, 'check')
    p = subprocess.run([cxx, *flags, '-I', tmp, '-o', exe, os.path.join(HERE, 'page_function.cpp'),
                        os.path.join(tmp, 'page.cpp'), '-pthread'], capture_output=True, timeout=WAIT)
    assert p.returncode == 0, p.stderr.decode(errors='replace')[:3000]
    return exe


def writes(exe):
    """The page that `exe writes` printed, the sizes of its writes, and its flushes."""
    out = subprocess.run([exe, 'writes'], capture_output=True, timeout=WAIT, check=True).stdout
    page, sizes, syncs = out.rsplit(b'\n', 3)[0:3]
    return page, sizes.split()[1:], int(syncs.split()[1])


class Function(unittest.TestCase):
    """The function that the header and source make, under g++ and clang++,
    C++98 and C++17, strict warnings as errors."""
    BUILDS = [('g++', ['-std=c++98']), ('g++', ['-std=c++17']), ('clang++', ['-std=c++98']),
              ('clang++', ['-std=c++17']), ('g++', ['-std=c++17', '-DCOUTIFY_BLOCKS'])]

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        compilers = {'g++': GXX, 'clang++': CLANGXX}

        def one(i):
            tmp = os.path.join(cls.tmp.name, str(i))
            os.mkdir(tmp)
            cxx, flags = cls.BUILDS[i]
            return build(tmp, compilers[cxx], flags + STRICT)
        with concurrent.futures.ThreadPoolExecutor(len(cls.BUILDS)) as pool:
            cls.exes = list(pool.map(one, range(len(cls.BUILDS))))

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
                self.assertEqual(subprocess.run([exe, 'cout'], capture_output=True, timeout=WAIT).stdout, printed(BIG))

    def test_one_write_and_one_flush(self):
        for test, flags, exe in self.each():
            with test:
                page, sizes, syncs = writes(exe)
                self.assertEqual((page, syncs), (printed(BIG), 1))
                if '-DCOUTIFY_BLOCKS' in flags:
                    continue
                self.assertEqual(sizes, [b'%d' % len(printed(BIG))])

    def test_msvc_blocks(self):
        # MSVC takes string literals of at most 64 KiB: blocks of at most
        # 60,000 bytes, each ending at a line end, as few as fit.
        exe = self.exes[self.BUILDS.index(('g++', ['-std=c++17', '-DCOUTIFY_BLOCKS']))]
        page, sizes, _ = writes(exe)
        self.assertEqual(page, printed(BIG))
        sizes = [int(s) for s in sizes]
        self.assertTrue(all(0 < s <= 60000 for s in sizes), sizes)
        ends = [sum(sizes[:i + 1]) for i in range(len(sizes))]
        self.assertTrue(all(page[end - 1:end] == b'\n' for end in ends[:-1]), 'a block ends inside a line')
        self.assertLessEqual(len(sizes), len(page) // 59000 + 1, sizes)

    def test_a_failing_stream_reports_it(self):
        for test, _, exe in self.each():
            with test:
                for mode, said in [('fail', b'returned'), ('throw', b'threw')]:
                    out = subprocess.run([exe, mode], capture_output=True, timeout=WAIT).stdout
                    self.assertEqual(out, said + b', bad: 1, held: 1000\n')

    def test_threads(self):
        for test, flags, exe in self.each():
            with test:
                if '-std=c++98' not in flags:
                    self.assertEqual(subprocess.run([exe, 'threads'], capture_output=True, timeout=WAIT).stdout, b'same\n')
                # The page is not on the stack: a thread with 256 KiB prints it.
                self.assertEqual(subprocess.run([exe, 'stack'], capture_output=True, timeout=WAIT).stdout, printed(BIG))


if __name__ == '__main__':
    i = sys.argv.index('--')
    GXX, CLANGXX = sys.argv[i + 1:i + 3]
    COMMAND = sys.argv[i + 3:]
    unittest.main(argv=[sys.argv[0], '-v'] + sys.argv[1:i])
