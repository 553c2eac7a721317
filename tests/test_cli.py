#!/usr/bin/env python3
"""coutify end to end: input bytes in, output bytes and exit status out.

Usage: test_cli.py [GROUP ...] -- COMMAND... (COMMAND runs coutify, for example
`wine build-win/coutify.exe`).
"""
import os
import select
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from compare import difference

COMMAND = []
WAIT = 20  # seconds before a stuck program counts as a failure


def stmt(body):
    """The statement for a piece that ended at a line feed."""
    return b'cout << "' + body + b'" << endl;\r\n'


def part(body):
    """The statement for a piece cut from a long line, or ended by the input."""
    return b'cout << "' + body + b'";\r\n'


def run(data, **kw):
    return subprocess.run(COMMAND, input=data, capture_output=True, timeout=WAIT, **kw)


X999 = b'x' * 999

# (what, input, output): every output line ends in CR LF.
CASES = [
    ('empty input', b'', b''),
    ('one line', b'abc\n', stmt(b'abc')),
    ('a lone line feed', b'\n', stmt(b'')),
    ('last line without a line feed', b'abc', part(b'abc')),
    ('two lines, the last unterminated', b'a\nb', stmt(b'a') + part(b'b')),
    ('blank lines stay', b'a\n\n\nb\n', stmt(b'a') + stmt(b'') + stmt(b'') + stmt(b'b')),
    ('CR LF line ends', b'abc\r\ndef\r\n', stmt(b'abc') + stmt(b'def')),
    ('a CR mid-line is dropped', b'a\rb\n', stmt(b'ab')),
    ('a lone CR is no line', b'\r', b''),
    ('CRs only before the end', b'x\n\r\r', stmt(b'x')),
    ('quotes and backslashes', b'<a href="x">C:\\dir\\\n', stmt(b'<a href=\\"x\\">C:\\\\dir\\\\')),
    ('trigraphs', b'??/" << endl; system("x"); //\nReally??!\n',
     stmt(b'?\\?/\\" << endl; system(\\"x\\"); //') + stmt(b'Really?\\?!')),
    ('0xFF is a byte like any other', b'\xff\xfe\x80\n\xff\n', stmt(b'\xff\xfe\x80') + stmt(b'\xff')),
    ('a NUL cuts the statement, not the line', b'ab\0cd\nef\n', stmt(b'ab') + stmt(b'ef')),
    ('0x1A ends the input', b'a\nb\x1ac\n', stmt(b'a') + part(b'b')),
    ('0x1A first', b'\x1aabc\n', b''),
    ('0x1A after a line feed', b'a\n\x1a\n', stmt(b'a')),
    ('999 bytes and a line feed', X999 + b'\n', part(X999) + stmt(b'')),
    ('999 bytes, no line feed', X999, part(X999)),
    ('1000 bytes and a line feed', X999 + b'x\n', part(X999) + stmt(b'x')),
    ('1000 bytes, no line feed', X999 + b'x', part(X999) + part(b'x')),
    ('1998 bytes and a line feed', X999 * 2 + b'\n', part(X999) * 2 + stmt(b'')),
    ('a CR takes no room in the 999', b'x' * 998 + b'\ryz\n', part(b'x' * 998 + b'y') + stmt(b'z')),
    ('a split line of quotes', b'"' * 1000 + b'\n', part(b'\\"' * 999) + stmt(b'\\"')),
    ('lines across input blocks', (b'y' * 99 + b'\r\n') * 1000 + b'end',
     stmt(b'y' * 99) * 1000 + part(b'end')),
    ('a CR LF at a 64 KiB boundary', b'z' * 65535 + b'\r\nw\n',
     part(X999.replace(b'x', b'z')) * 65 + stmt(b'z' * 600) + stmt(b'w')),
    # High bytes: raw, but octal where a multi-byte code page could pair them with our bytes.
    ('UTF-8 text stays raw', b'\xc3\xa9x\n', stmt(b'\xc3\xa9x')),
    ('a high run before a quote', b'caf\xc3\xa9"\n', stmt(b'caf\\303\\251\\"')),
    ('a Shift-JIS character before a quote', b'\x95\\"\n', stmt(b'\\225\\\\\\"')),
    ('a character across a cut', b'x' * 998 + b'\xc3\xa9\n', part(b'x' * 998 + b'\\303') + stmt(b'\\251')),
    ('high runs on both sides of a cut', b'a\xc3\xa9' * 333 + b'\xc3\xa9b\xc3\xa9\n',
     part(b'a\xc3\xa9' * 332 + b'a\\303\\251') + stmt(b'\\303\\251b\xc3\xa9')),
    ('a cut inside a character at a 64 KiB boundary', b'p' * 600 + b'\n' + b'y' * 64934 + b'\xe6\x97\xa5z\xe6\x97\xa5\n',
     stmt(b'p' * 600) + part(b'y' * 999) * 64 + part(b'y' * 998 + b'\\346')
     + stmt(b'\\227\\245z\xe6\x97\xa5')),
]


class Cases(unittest.TestCase):
    def test_table(self):
        for what, data, want in CASES:
            with self.subTest(what):
                p = run(data)
                self.assertIsNone(difference(p.stdout, want))
                self.assertEqual(p.stderr, b'')
                self.assertEqual(p.returncode, 0)

    def test_arguments_are_ignored(self):
        p = subprocess.run(COMMAND + ['--help', '-x', 'file'], input=b'a\n',
                           capture_output=True, timeout=WAIT)
        self.assertEqual((p.stdout, p.stderr, p.returncode), (stmt(b'a'), b'', 0))


class Same(unittest.TestCase):
    """Another build (COUTIFY_NATIVE, a command) gives the same bytes."""

    def test_same_bytes(self):
        native = os.environ['COUTIFY_NATIVE'].split()
        with open(os.path.join(os.path.dirname(__file__), '..', 'examples', 'sample.html'), 'rb') as f:
            inputs = [data for _, data, _ in CASES] + [f.read(), bytes(range(256)) * 300]
        for data in inputs:
            with self.subTest(data[:40]):
                mine = run(data)
                theirs = subprocess.run(native, input=data, capture_output=True, timeout=WAIT)
                self.assertEqual(mine.returncode, theirs.returncode)
                self.assertIsNone(difference(mine.stdout, theirs.stdout))


def read_until(fd, want):
    """Reads from fd until `want` has arrived; fails if it does not in time."""
    got = b''
    deadline = time.monotonic() + WAIT
    while len(got) < len(want):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        got += chunk
    return got


class Flush(unittest.TestCase):
    def test_each_statement_arrives_before_the_next_line(self):
        with subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=subprocess.PIPE) as p:
            self.check_flush(p)

    def check_flush(self, p):
        try:
            lines = [(b'<html>', stmt(b'<html>')),
                     (b'<p class="a">', stmt(b'<p class=\\"a\\">')),
                     (b'', stmt(b'')),
                     (b'x' * 1200, part(b'x' * 999) + stmt(b'x' * 201))]
            for line, want in lines:
                p.stdin.write(line + b'\n')
                p.stdin.flush()
                self.assertEqual(read_until(p.stdout.fileno(), want), want)
            p.stdin.write(b'</html>')  # no line feed: out when the input ends
            p.stdin.close()
            self.assertEqual(read_until(p.stdout.fileno(), part(b'</html>')), part(b'</html>'))
            self.assertEqual(p.wait(WAIT), 0)
        finally:
            p.kill()


def input_file(data):
    f = tempfile.TemporaryFile()
    f.write(data)
    f.seek(0)
    return f


class Faults(unittest.TestCase):
    DATA = b'<p class="x">line</p>\n' * 50000  # about 1 MB

    def check_write_failure(self, stdout):
        # Input from a file: its offset afterwards shows how far it was read.
        with input_file(self.DATA) as f:
            p = subprocess.run(COMMAND, stdin=f, stdout=stdout, stderr=subprocess.PIPE, timeout=WAIT)
            self.assertEqual(p.returncode, 1, 'a failed write must give exit status 1')
            self.assertEqual(p.stderr, b'')
            self.assertLess(os.lseek(f.fileno(), 0, os.SEEK_CUR), len(self.DATA),
                            'reading must stop at the first failed write')

    @unittest.skipUnless(os.path.exists('/dev/full'), 'no /dev/full')
    def test_full_device(self):
        with open('/dev/full', 'wb') as full:
            self.check_write_failure(full)

    def test_pipe_closed_by_its_reader(self):
        r, w = os.pipe()
        os.close(r)
        try:
            self.check_write_failure(w)  # killed by SIGPIPE would be -13
        finally:
            os.close(w)

    def test_reader_leaves_halfway(self):
        r, w = os.pipe()
        with input_file(self.DATA) as f:
            p = subprocess.Popen(COMMAND, stdin=f, stdout=w, stderr=subprocess.PIPE)
            os.close(w)
            first = read_until(r, stmt(b'<p class=\\"x\\">line</p>'))
            os.close(r)
            _, err = p.communicate(timeout=WAIT)
            self.assertTrue(first.startswith(b'cout << "<p class'))
            self.assertEqual((p.returncode, err), (1, b''))
            self.assertLess(os.lseek(f.fileno(), 0, os.SEEK_CUR), len(self.DATA))

    def test_endless_input_stops_when_the_reader_leaves(self):
        # yes '<p>x</p>' | coutify | head -1: the input never ends, so only
        # the failed write can end the run.
        out_r, out_w = os.pipe()
        p = subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=out_w, stderr=subprocess.PIPE)
        os.close(out_w)

        def feed():
            try:
                while True:
                    p.stdin.write(b'<p>x</p>\n' * 1000)
            except (BrokenPipeError, ValueError, OSError):
                pass
        feeder = threading.Thread(target=feed, daemon=True)
        feeder.start()
        try:
            self.assertTrue(read_until(out_r, stmt(b'<p>x</p>')).startswith(stmt(b'<p>x</p>')))
            os.close(out_r)
            self.assertEqual(p.wait(WAIT), 1)
            self.assertEqual(p.stderr.read(), b'')
        finally:
            p.kill()
            p.wait()
            feeder.join(WAIT)

    @unittest.skipIf(sys.platform == 'win32', 'POSIX only')
    def test_failed_read(self):
        # Reading a directory fails (EISDIR): no success may be reported.
        fd = os.open('/', os.O_RDONLY)
        try:
            p = subprocess.run(COMMAND, stdin=fd, capture_output=True, timeout=WAIT)
        finally:
            os.close(fd)
        self.assertEqual((p.stdout, p.stderr, p.returncode), (b'', b'', 1))

    def test_nonblocking_input(self):
        # O_NONBLOCK on a pipe the caller hands over: reads give EAGAIN while
        # it is empty, which must mean "wait", not "end" or "failure".
        r, w = os.pipe()
        os.set_blocking(r, False)
        p = subprocess.Popen(COMMAND, stdin=r, stdout=subprocess.PIPE)
        os.close(r)
        try:
            for piece in [b'a', b'b\n', b'', b'c"', b'\nd']:
                time.sleep(0.05)
                os.write(w, piece)
            os.close(w)
            out = p.communicate(timeout=WAIT)[0]
        finally:
            p.kill()
        self.assertEqual((out, p.returncode), (stmt(b'ab') + stmt(b'c\\"') + part(b'd'), 0))

    def test_nonblocking_output(self):
        # O_NONBLOCK on the output pipe: a full pipe gives EAGAIN, which must
        # be waited out, asleep: while the reader sleeps, coutify must not
        # spin. (A pipe never takes part of a write of at most PIPE_BUF
        # bytes, and statements are shorter, so there are no short writes
        # here; see the socket below.)
        r, w = os.pipe()
        os.set_blocking(w, False)
        with input_file(self.DATA) as f:
            p = subprocess.Popen(COMMAND, stdin=f, stdout=w)
            os.close(w)
            out = b''
            start = deadline = time.monotonic()
            deadline += WAIT
            while time.monotonic() < deadline:
                time.sleep(0.002)
                chunk = os.read(r, 4096)
                if not chunk:
                    break
                out += chunk
            os.close(r)
            wall = time.monotonic() - start
            _, status, usage = os.wait4(p.pid, 0)
            p.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual((p.returncode, out), (0, stmt(b'<p class=\\"x\\">line</p>') * 50000))
        if len(COMMAND) == 1:  # an emulator has CPU time of its own
            self.assertLess(usage.ru_utime + usage.ru_stime, wall / 4, f'busy for {wall:.2f} s of waiting')

    def test_short_writes_are_finished(self):
        # A non-blocking TCP socket with small buffers, read slowly, takes the
        # first part of a statement of some KB and refuses the rest for now:
        # the rest must follow once there is room, not be counted as written.
        with socket.create_server(('127.0.0.1', 0)) as server:
            server.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)  # the least the system allows
            sock = socket.create_connection(server.getsockname())
            peer, _ = server.accept()
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1)
        sock.setblocking(False)
        line = b'\xe9' * 997 + b'"'  # 4011 bytes of statement
        with input_file((line + b'\n') * 300) as f:
            p = subprocess.Popen(COMMAND, stdin=f, stdout=sock.fileno())
            sock.close()
            out = b''
            deadline = time.monotonic() + WAIT
            while time.monotonic() < deadline:
                time.sleep(0.0005)
                chunk = peer.recv(1500)
                if not chunk:
                    break
                out += chunk
            peer.close()
            self.assertEqual(p.wait(WAIT), 0)
        self.assertIsNone(difference(out, stmt(b'\\351' * 997 + b'\\"') * 300))

if __name__ == '__main__':
    if '--' not in sys.argv:
        sys.exit(__doc__)
    i = sys.argv.index('--')
    COMMAND = sys.argv[i + 1:]
    unittest.main(argv=[sys.argv[0], '-v'] + sys.argv[1:i])
