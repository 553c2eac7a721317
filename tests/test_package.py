#!/usr/bin/env python3
"""coutify as a build tool: install, find_package, the example projects for
CMake, Meson and Make, FetchContent, cross builds, the Debian documents, and
the .deb, .tar.gz and Windows packages.

Usage: test_package.py GROUP SOURCE_DIR BUILD_DIR CMAKE CPACK
"""
import gzip
import os
import pathlib
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile

from changes import copied_over, extracted_over, in_place, synced_over
from compare import difference
from files import COMPRESSIBLE, shrinks, folder_files, listing
from model import printed

SOURCE = BUILD = CMAKE = CPACK = ''


WAIT = 240  # seconds for one configure, build, install or run


def sh(*args, ok=True, **kw):
    p = subprocess.run(list(args), capture_output=True, timeout=WAIT, **kw)
    if ok and p.returncode != 0:
        raise AssertionError(f'{args} failed ({p.returncode}):\n'
                             + p.stdout.decode(errors='replace') + p.stderr.decode(errors='replace'))
    return p


def printed_file(path):
    with open(path, 'rb') as f:
        return printed(f.read())


AGED = 1_000_000_000  # an mtime in 2001


def age(*trees):
    """Dates every file and folder in trees back, so that a file written or
    touched after this is newer than all of them, however coarse the clock."""
    for tree in trees:
        for d, _, files in os.walk(tree, topdown=False):
            for f in files:
                os.utime(os.path.join(d, f), (AGED, AGED))
            os.utime(d, (AGED, AGED))


class Example:
    """The example project, copied into tmp, configured with extra arguments."""

    def __init__(self, tmp, *cmake_args, source=None):
        self.src = os.path.join(tmp, 'hello-page')
        shutil.copytree(os.path.join(SOURCE, 'examples', 'hello-page'), self.src)
        self.bin = os.path.join(tmp, 'hello-build')
        sh(CMAKE, '-S', source or self.src, '-B', self.bin, *cmake_args)
        self.page = os.path.join(self.src, 'page.html')

    def build(self, ok=True):
        return sh(CMAKE, '--build', self.bin, ok=ok)

    def run(self, *args, emulator=()):
        name = 'hello_page.exe' if emulator else 'hello_page'
        exe = [os.path.join(d, name) for d, _, files in os.walk(self.bin) if name in files]
        return sh(*emulator, exe[0], *args).stdout

    def made(self, names=('page.html.coutify.cpp',)):
        """The files of names that coutify-page made, where there are any."""
        return [os.path.join(d, name) for d, _, files in os.walk(self.bin) for name in names if name in files]


class Install(unittest.TestCase):
    def test_installed_package_builds_the_example(self):
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', BUILD, '--prefix', prefix)
            for path in ['bin/coutify', 'bin/coutify-page', 'share/man/man1/coutify.1.gz',
                         'share/man/man1/coutify-page.1.gz', 'lib/cmake/coutify/coutifyConfig.cmake',
                         'lib/cmake/coutify/coutifyConfigVersion.cmake', 'share/doc/coutify/LICENSE']:
                self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path + ' not installed')
            # The manuals say the version that is installed.
            with open(os.path.join(SOURCE, 'CMakeLists.txt')) as f:
                version = re.search(r'VERSION (\d+\.\d+\.\d+)', f.read()).group(1)
            for name in ['coutify', 'coutify-page']:
                with gzip.open(os.path.join(prefix, 'share', 'man', 'man1', name + '.1.gz')) as f:
                    self.assertIn(f'"coutify {version}"'.encode(), f.readline(), name)

            ex = Example(tmp, '-DCMAKE_PREFIX_PATH=' + prefix)
            ex.build()
            self.assertIsNone(difference(ex.run(), printed_file(ex.page)))
            self.assertIsNone(difference(ex.run('--via-string'), printed_file(ex.page)))

            # Nothing changed: nothing is converted again.
            inc = ex.made()[0]
            age(prefix, ex.src, ex.bin)
            ex.build()
            self.assertEqual(os.stat(inc).st_mtime, AGED)

            # An edited page is converted again on the next build.
            with open(ex.page, 'ab') as f:
                f.write(b'<!-- edited: "quoted" C:\\x ??/ -->\n')
            ex.build()
            self.assertIsNone(difference(ex.run(), printed_file(ex.page)))

            # So are the page's source and header when coutify-page itself changes.
            made = ex.made(('page.html.coutify.cpp', 'page.html.h'))
            self.assertEqual(len(made), 2, made)
            age(prefix, ex.src, ex.bin)
            os.utime(os.path.join(prefix, 'bin', 'coutify-page'))
            ex.build()
            self.assertEqual([m for m in made if os.stat(m).st_mtime == AGED], [])

            # coutify-page failing (it cannot read a directory) fails the build,
            # and the next build too: the old output is not taken as good.
            os.remove(ex.page)
            os.mkdir(ex.page)
            self.assertNotEqual(ex.build(ok=False).returncode, 0)
            self.assertNotEqual(ex.build(ok=False).returncode, 0)
            os.rmdir(ex.page)
            with open(ex.page, 'wb') as f:
                f.write(b'<p>back</p>\n')
            ex.build()
            self.assertEqual(ex.run(), b'<p>back</p>\n')

    def test_version_is_checked(self):
        # Any 1.x from 1.0 up to this one serves; another major version does not.
        with open(os.path.join(SOURCE, 'CMakeLists.txt')) as f:
            major, minor = map(int, re.search(r'VERSION (\d+)\.(\d+)\.\d+', f.read()).groups())
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', BUILD, '--prefix', prefix)
            for i, (wanted, found) in enumerate([(f'{major}.0', True), (f'{major}.{minor}', True),
                                                 (f'{major}.{minor + 1}', False), (f'{major + 1}.0', False),
                                                 (f'{major - 1}.9', False)]):
                with self.subTest(wanted):
                    top = os.path.join(tmp, f'p{i}')
                    os.mkdir(top)
                    with open(os.path.join(top, 'CMakeLists.txt'), 'w') as f:
                        f.write(f'cmake_minimum_required(VERSION 3.25)\nproject(p NONE)\n'
                                f'find_package(coutify {wanted} REQUIRED)\n')
                    p = sh(CMAKE, '-S', top, '-B', os.path.join(tmp, f'b{i}'), '-DCMAKE_PREFIX_PATH=' + prefix, ok=False)
                    self.assertEqual(p.returncode == 0, found, p.stderr)
                    if not found:
                        self.assertIn(b'version', p.stderr.lower())


class Subproject(unittest.TestCase):
    def test_fetchcontent(self):
        with tempfile.TemporaryDirectory() as tmp:
            top = os.path.join(tmp, 'top')
            os.mkdir(top)
            with open(os.path.join(top, 'CMakeLists.txt'), 'w') as f:
                f.write('cmake_minimum_required(VERSION 3.25)\nproject(top CXX)\ninclude(FetchContent)\n'
                        f'FetchContent_Declare(coutify SOURCE_DIR "{SOURCE}")\n'
                        'FetchContent_MakeAvailable(coutify)\n'
                        f'add_subdirectory("{tmp}/hello-page" hello)\n')
            ex = Example(tmp, source=top)
            ex.build()
            self.assertIsNone(difference(ex.run(), printed_file(ex.page)))
            # coutify itself is part of this build; none of its tests are.
            self.assertFalse(os.path.exists(os.path.join(ex.bin, '_deps', 'coutify-build', 'tests')))

    def test_a_parent_project_keeps_its_own(self):
        # Its build type, its install and its packages: none of coutify's.
        with tempfile.TemporaryDirectory() as tmp:
            write(os.path.join(tmp, 'own.txt'), 'own\n')
            top = top_project(tmp, f'install(FILES "{tmp}/own.txt" DESTINATION share/top)\n'
                              'set(CPACK_PACKAGE_CONTACT "top@example.org")\ninclude(CPack)\n')
            b = os.path.join(tmp, 'b')
            sh(CMAKE, '-S', top, '-B', b)
            with open(os.path.join(b, 'CMakeCache.txt')) as f:
                self.assertIn('CMAKE_BUILD_TYPE:STRING=\n', f.read())
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', b, '--prefix', prefix)
            installed = sorted(os.path.relpath(os.path.join(d, f), prefix) for d, _, files in os.walk(prefix)
                               for f in files)
            self.assertEqual(installed, ['share/top/own.txt'])
            with open(os.path.join(b, 'CPackConfig.cmake')) as f:
                config = f.read()
            self.assertIn('set(CPACK_PACKAGE_NAME "top")', config)
            self.assertNotIn('coutify reads a text document', config)


def build_flags(build):
    """CMAKE_CXX_FLAGS of the build under test in build: its sanitizers reach the projects built against it too."""
    with open(os.path.join(build, 'CMakeCache.txt')) as f:
        for line in f:
            if line.startswith('CMAKE_CXX_FLAGS:'):
                return line.split('=', 1)[1].rstrip('\n')
    return ''


def write(path, text):
    with open(path, 'w') as f:
        f.write(text)


def logging_script(path, log, command):
    """A shell script that notes its arguments in LOG, then runs COMMAND "$@"."""
    write(path, f'#!/bin/sh\necho "$@" >> "{log}"\nexec {command} "$@"\n')
    os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)


def top_project(tmp, body):
    """A project that brings coutify in from the source tree, then BODY."""
    top = os.path.join(tmp, 'top')
    os.makedirs(top, exist_ok=True)
    with open(os.path.join(top, 'CMakeLists.txt'), 'w') as f:
        f.write('cmake_minimum_required(VERSION 3.25)\nproject(top CXX)\n'
                f'add_subdirectory("{SOURCE}" coutify)\n' + body)
    return top


class Cross(unittest.TestCase):
    """The cross build rules, on this machine: a CMAKE_SYSTEM_NAME given by
    hand makes CMake cross-compile, with the native compiler."""

    def configure(self, tmp, *args):
        top = top_project(tmp, f'add_subdirectory("{tmp}/hello-page" hello)\n')
        shutil.copytree(os.path.join(SOURCE, 'examples', 'hello-page'), os.path.join(tmp, 'hello-page'))
        return sh(CMAKE, '-S', top, '-B', os.path.join(tmp, 'b'), '-DCMAKE_SYSTEM_NAME=Linux', *args, ok=False)

    def built_page(self, tmp):
        sh(CMAKE, '--build', os.path.join(tmp, 'b'))
        exe = os.path.join(tmp, 'b', 'hello', 'hello_page')
        self.assertIsNone(difference(sh(exe).stdout, printed_file(os.path.join(tmp, 'hello-page', 'page.html'))))

    def test_no_way_to_run_coutify_stops_configure(self):
        with tempfile.TemporaryDirectory() as tmp:
            p = self.configure(tmp)
            self.assertNotEqual(p.returncode, 0)
            self.assertIn(b'Set COUTIFY_EXECUTABLE', p.stderr.replace(b'\n  ', b' '))

    def test_coutify_executable_is_run(self):
        # The coutify-page beside it writes the page's function.
        with tempfile.TemporaryDirectory() as tmp:
            host = os.path.join(tmp, 'host')
            os.mkdir(host)
            log = os.path.join(tmp, 'log')
            logging_script(os.path.join(host, 'coutify'), log, os.path.join(BUILD, 'coutify'))
            logging_script(os.path.join(host, 'coutify-page'), log, os.path.join(BUILD, 'coutify-page'))
            self.assertEqual(self.configure(tmp, '-DCOUTIFY_EXECUTABLE=' + os.path.join(host, 'coutify')).returncode, 0)
            self.built_page(tmp)
            with open(log) as f:
                self.assertIn('header site::PrintPage', f.read(), 'the coutify-page beside COUTIFY_EXECUTABLE did not run')

    def test_compress_asks_the_coutify_page_it_runs(self):
        # COMPRESS is checked at configure time against what the host's coutify-page says it makes.
        with tempfile.TemporaryDirectory() as tmp:
            host = os.path.join(tmp, 'coutify-page')
            write(host, f'#!/bin/sh\n[ "$1" = codecs ] && {{ echo gzip; exit 0; }}\nexec {os.path.join(BUILD, "coutify-page")} "$@"\n')
            os.chmod(host, os.stat(host).st_mode | stat.S_IEXEC)
            os.makedirs(os.path.join(tmp, 'top', 'web'))
            write(os.path.join(tmp, 'top', 'web', 'index.html'), '<p>home</p>\n' * 100)
            write(os.path.join(tmp, 'top', 'main.cpp'), '#include "web.coutify.h"\n'
                  'int main() { return site::web::Find("index.html")->gzip ? 0 : 1; }\n')
            for codecs, refused in [('gzip br', True), ('gzip', False)]:
                with self.subTest(codecs):
                    top = top_project(tmp, 'add_executable(app main.cpp)\n'
                                      f'coutify_generate(TARGET app FOLDER web NAMESPACE site::web COMPRESS {codecs})\n')
                    b = os.path.join(tmp, 'b' + codecs.replace(' ', ''))
                    p = sh(CMAKE, '-S', top, '-B', b, '-DCMAKE_SYSTEM_NAME=Linux', '-DCOUTIFY_PAGE_EXECUTABLE=' + host,
                           '-DCOUTIFY_EXECUTABLE=' + os.path.join(BUILD, 'coutify'), ok=False)
                    if refused:
                        self.assertNotEqual(p.returncode, 0)
                        self.assertIn(b'COMPRESS br: the coutify-page this build runs was built without libbrotlienc',
                                      p.stderr.replace(b'\n  ', b' '))
                        continue
                    self.assertEqual(p.returncode, 0, p.stderr)
                    sh(CMAKE, '--build', b, '--target', 'app')
                    sh(os.path.join(b, 'app'))

    def test_else_the_emulator_runs_the_built_coutify(self):
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, 'log')
            logging_script(os.path.join(tmp, 'emulator'), log, '')
            self.assertEqual(self.configure(tmp, '-DCMAKE_CROSSCOMPILING_EMULATOR=' + os.path.join(tmp, 'emulator')).returncode, 0)
            self.built_page(tmp)
            with open(log) as f:
                runs = f.read().splitlines()
            self.assertTrue(runs and all(run.split()[0].endswith('/coutify-page') for run in runs), runs)


    def test_the_emulator_runs_the_built_coutify_page_where_none_is_beside(self):
        # COUTIFY_EXECUTABLE has no coutify-page beside it: the emulator runs the one the build makes.
        with tempfile.TemporaryDirectory() as tmp:
            host = os.path.join(tmp, 'host')
            os.mkdir(host)
            log = os.path.join(tmp, 'log')
            logging_script(os.path.join(host, 'coutify'), log, os.path.join(BUILD, 'coutify'))
            logging_script(os.path.join(tmp, 'emulator'), log, '')
            self.assertEqual(self.configure(tmp, '-DCOUTIFY_EXECUTABLE=' + os.path.join(host, 'coutify'),
                                            '-DCMAKE_CROSSCOMPILING_EMULATOR=' + os.path.join(tmp, 'emulator'))
                             .returncode, 0)
            self.built_page(tmp)
            with open(log) as f:
                runs = f.read().splitlines()
            self.assertTrue(runs and all(run.split()[0].endswith('/coutify-page') for run in runs), runs)


    def test_a_symlinked_coutify_executable(self):
        # COUTIFY_EXECUTABLE is a symlink; the coutify-page beside the file it links to runs.
        with tempfile.TemporaryDirectory() as tmp:
            host, links = os.path.join(tmp, 'host'), os.path.join(tmp, 'links')
            os.mkdir(host)
            os.mkdir(links)
            log = os.path.join(tmp, 'log')
            logging_script(os.path.join(host, 'coutify'), log, os.path.join(BUILD, 'coutify'))
            logging_script(os.path.join(host, 'coutify-page'), log, os.path.join(BUILD, 'coutify-page'))
            os.symlink(os.path.join(host, 'coutify'), os.path.join(links, 'coutify'))
            p = self.configure(tmp, '-DCOUTIFY_EXECUTABLE=' + os.path.join(links, 'coutify'))
            self.assertEqual(p.returncode, 0, p.stderr.decode())
            self.built_page(tmp)
            with open(log) as f:
                self.assertIn('header site::PrintPage', f.read())

    def test_a_32_bit_build_takes_the_package(self):
        # The package is programs for the build machine and scripts: its version file asks no pointer size.
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', BUILD, '--prefix', prefix)
            version = [os.path.join(d, n) for d, _, names in os.walk(prefix) for n in names
                       if n == 'coutifyConfigVersion.cmake'][0]
            script = os.path.join(tmp, 'find.cmake')
            write(script, 'cmake_minimum_required(VERSION 3.25)\nset(PACKAGE_FIND_VERSION 1.0)\n'
                          'set(PACKAGE_FIND_VERSION_MAJOR 1)\nset(CMAKE_SIZEOF_VOID_P 4)\n'
                          f'include("{version}")\nmessage("${{PACKAGE_VERSION_COMPATIBLE}} ${{PACKAGE_VERSION_UNSUITABLE}}")\n')
            self.assertEqual(sh(CMAKE, '-P', script).stderr.decode().strip().splitlines()[-1], 'TRUE')


class DocCode(unittest.TestCase):
    """The code that the README and the manual show, built as it stands there."""

    def blocks(self, language):
        with open(os.path.join(SOURCE, 'README.md')) as f:
            return re.findall(r'```' + language + r'\n(.*?)```', f.read(), re.S)

    def build(self, tmp, cmake, main, files):
        top = os.path.join(tmp, 'p')
        os.makedirs(top)
        write(os.path.join(top, 'CMakeLists.txt'), 'cmake_minimum_required(VERSION 3.25)\nproject(p CXX)\n' + cmake)
        write(os.path.join(top, 'main.cpp'), main)
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
            with open(os.path.join(top, name), 'wb') as f:
                f.write(data)
        prefix = os.path.join(tmp, 'prefix')
        sh(CMAKE, '--install', BUILD, '--prefix', prefix)
        sh(CMAKE, '-S', top, '-B', os.path.join(tmp, 'b'), '-DCMAKE_PREFIX_PATH=' + prefix)
        sh(CMAKE, '--build', os.path.join(tmp, 'b'))
        return os.path.join(tmp, 'b')

    def test_the_readme_page_function(self):
        cmake = [b for b in self.blocks('cmake') if 'FUNCTION site::PrintPage' in b][0]
        main = [b for b in self.blocks('cpp') if '#include "page.html.h"' in b][0]
        with tempfile.TemporaryDirectory() as tmp:
            b = self.build(tmp, cmake, main, {'page.html': b'<p class="x">a "page"</p>\n'})
            self.assertEqual(sh(os.path.join(b, 'hello')).stdout, b'<p class="x">a "page"</p>\n')

    def test_the_readme_statements(self):
        body = [b for b in self.blocks('cpp') if '#include "page.inc"' in b][0]
        with tempfile.TemporaryDirectory() as tmp:
            b = self.build(tmp, 'find_package(coutify REQUIRED)\nadd_executable(app main.cpp)\n'
                                'coutify_generate(TARGET app INPUT page.html OUTPUT page.inc)\n',
                           body + 'int main()\n{\n    PrintPage();\n}\n', {'page.html': b'<p>C:\\temp</p>\n'})
            self.assertEqual(sh(os.path.join(b, 'app')).stdout, b'<p>C:\\temp</p>\n')

    def test_the_readme_parts(self):
        page = [b for b in self.blocks('html') if '{{#results}}' in b][0]
        call = [b for b in self.blocks('cpp') if 'PrintResults' in b][0]
        with tempfile.TemporaryDirectory() as tmp:
            b = self.build(tmp, 'set(CMAKE_CXX_STANDARD 11)\nfind_package(coutify REQUIRED)\nadd_executable(app main.cpp)\n'
                                'coutify_generate(TARGET app INPUT results.html FUNCTION site::PrintResults HOLES)\n',
                           '#include <vector>\n#include "results.html.h"\nint main()\n{\n' + call + '}\n',
                           {'results.html': page.encode()})
            self.assertEqual(sh(os.path.join(b, 'app')).stdout,
                             b'<ul>\n<li><a href="/a">A</a></li>\n<li><a href="/b">B</a> <em>new</em></li>\n</ul>\n')

    def test_the_readme_folder_and_handler(self):
        cmake = [b for b in self.blocks('cmake') if 'FOLDER web' in b][0]
        handler = [b for b in self.blocks('cpp') if 'void Serve(' in b][0]
        main = handler + ('int main(int argc, char **argv)\n{\n    if (argc != 7)\n        return 2;\n'
                          '    for (int i = 3; i < 7; i++)\n        argv[i] = *argv[i] ? argv[i] : 0;\n'
                          '    coutify::Request request = { argv[1], argv[2], argv[3], argv[4], argv[5], argv[6] };\n'
                          '    Serve(request, std::cout);\n}\n')
        with tempfile.TemporaryDirectory() as tmp:
            b = self.build(tmp, 'find_package(coutify REQUIRED)\nadd_executable(server main.cpp)\n' + cmake, main,
                           {'web/index.html': b'<p>home</p>\n', 'web/app.js.map': b'{}\n', 'web/drafts/x.html': b'x\n',
                            'web/docs/a.html': b'a\n'})
            server = os.path.join(b, 'server')
            served = sh(server, 'GET', '/', 'gzip', '', '', '').stdout
            self.assertTrue(served.startswith(b'HTTP/1.1 200 \r\nContent-Type: text/html\r\nETag: "'), served)
            self.assertTrue(served.endswith(b'\r\nContent-Length: 12\r\n\r\n<p>home</p>\n'), served)
            tag = re.search(rb'ETag: ("[^"]*")', served).group(1).decode()
            for args, head, body in [
                    (['GET', '/', '', '', 'bytes=3-6', ''], b'Content-Range: bytes 3-6/12\r\nContent-Length: 4\r\n\r\n', b'home'),
                    (['GET', '/', '', tag, '', ''], b'Cache-Control: no-cache\r\n\r\n', b''),
                    (['HEAD', '/', '', '', '', ''], b'Content-Length: 12\r\n\r\n', b''),
                    (['GET', '/docs?x=1', '', '', '', ''], b'Location: /docs/?x=1\r\nContent-Length: 0\r\n\r\n', b'')]:
                with self.subTest(args):
                    served = sh(server, *args).stdout
                    self.assertTrue(served.endswith(head + body), served)
            for left_out in ['/app.js.map', '/drafts/x.html']:
                self.assertTrue(sh(server, 'GET', left_out, '', '', '', '').stdout.startswith(b'HTTP/1.1 404 '), left_out)

    def test_the_manual_makefile(self):
        with open(os.path.join(SOURCE, 'man', 'coutify-page.1.in')) as f:
            examples = re.findall(r'\.EX\n(.*?)\.EE', f.read().split('.SH EXAMPLES')[1], re.S)
        makefile = '\n'.join(e.replace('\\-', '-') for e in examples if 'coutify-page' in e.replace('\\-', '-'))
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', BUILD, '--prefix', prefix)
            env = dict(os.environ, PATH=os.path.join(prefix, 'bin') + os.pathsep + os.environ['PATH'])
            write(os.path.join(tmp, 'Makefile'), makefile)
            write(os.path.join(tmp, 'page.html'), '<p>page</p>\n')
            os.mkdir(os.path.join(tmp, 'web'))
            write(os.path.join(tmp, 'web', 'a.txt'), 'a\n')
            sh('make', '-C', tmp, 'page.html.h', 'page.html.coutify.cpp', 'web.coutify.stamp', env=env)
            for made in ['page.html.h', 'page.html.coutify.cpp', 'web.coutify.h', 'web.coutify.index.cpp',
                         'web.coutify.0.cpp']:
                self.assertTrue(os.path.exists(os.path.join(tmp, made)), made)


# The page that plays tone.wav in headless Chromium, seeks it to its middle
# and reports where it landed and what it can seek.
SEEK_PAGE = """<!doctype html><title>seek</title><audio id="a" preload="auto" src="/media/tone.wav"></audio>
<pre id="report">no seek</pre>
<script>
var a = document.getElementById('a'), r = document.getElementById('report');
a.addEventListener('loadedmetadata', function () { a.currentTime = a.duration / 2; });
a.addEventListener('seeked', function () {
  var s = [];
  for (var i = 0; i < a.seekable.length; i++) s.push([a.seekable.start(i), a.seekable.end(i)]);
  r.textContent = JSON.stringify({ time: a.currentTime, duration: a.duration, seekable: s });
});
a.addEventListener('error', function () { r.textContent = 'error ' + a.error.code; });
</script>
"""


def tone(seconds):
    """A WAV of seconds of a 440 Hz tone, 44.1 kHz 16-bit stereo: 176 KB a second."""
    import array
    import math
    second = array.array('h', [int(8000 * math.sin(2 * math.pi * 440 * (i // 2) / 44100)) for i in range(88200)])
    data = second.tobytes() * seconds
    return (b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 2, 44100, 176400, 4, 16)
            + b'data' + struct.pack('<I', len(data)) + data)


class Server(unittest.TestCase):
    """examples/server, built against the install and served to curl and to
    headless Chromium on 127.0.0.1: every file, its variants, revalidation,
    ranges, methods and the protocol's small rules; a download resumed; an
    audio file seeked; a bad port; SIGTERM and SIGINT."""

    def curl(self, path, *options):
        """The status, the headers (lower-case names) and the body of a GET of path."""
        p = sh('curl', '-s', '--path-as-is', '-D', '-', *options, f'http://127.0.0.1:{self.port}{path}')
        head, body = p.stdout.split(b'\r\n\r\n', 1)
        lines = head.decode().split('\r\n')
        headers = {}
        for line in lines[1:]:
            name, value = line.split(':', 1)
            headers.setdefault(name.lower(), []).append(value.strip())
        for name, values in headers.items():
            self.assertEqual(len(values), 1, f'{name} sent {len(values)} times for {path} {options}')
        return int(lines[0].split()[1]), headers, body

    def test_the_example_serves_its_folder(self):
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', BUILD, '--prefix', prefix)
            src = os.path.join(tmp, 'server')
            shutil.copytree(os.path.join(SOURCE, 'examples', 'server'), src)
            # An audio file of 21 MB, more than a browser fetches before it seeks, and the page that plays it.
            os.makedirs(os.path.join(src, 'web', 'media'))
            with open(os.path.join(src, 'web', 'media', 'tone.wav'), 'wb') as f:
                f.write(tone(120))
            with open(os.path.join(src, 'web', 'media', 'seek.html'), 'w') as f:
                f.write(SEEK_PAGE)
            b = os.path.join(tmp, 'b')
            sh(CMAKE, '-S', src, '-B', b, '-DCMAKE_PREFIX_PATH=' + prefix, '-DCMAKE_CXX_FLAGS=' + build_flags(BUILD))
            sh(CMAKE, '--build', b)
            exe = os.path.join(b, 'server')
            for args, status, said in [(['99999'], 2, 'the port must be a number'), (['8x'], 2, 'the port must be a number'),
                                       (['1', '2'], 2, 'usage: server [PORT]')]:
                p = sh(exe, *args, ok=False)
                self.assertEqual((p.returncode, said in p.stderr.decode()), (status, True), args)
            for signal_ in [signal.SIGTERM, signal.SIGINT]:
                # Started as a service is, with no terminal and nothing on its standard input.
                server = subprocess.Popen([exe], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
                try:
                    self.port = int(server.stdout.readline())
                    p = sh(exe, str(self.port), ok=False)
                    self.assertEqual(p.returncode, 1)
                    self.assertIn(f'cannot listen on 127.0.0.1:{self.port}', p.stderr.decode())
                    if signal_ == signal.SIGTERM:
                        self.check(os.path.join(src, 'web'))
                        self.ranges(os.path.join(src, 'web'), tmp)
                finally:
                    server.send_signal(signal_)
                    self.assertEqual(server.wait(30), 0, signal_)

    def check(self, web):
        files = folder_files(web, leave_out=())
        for path, data in files:
            with self.subTest(path):
                status, headers, body = self.curl('/' + path.decode())
                self.assertEqual((status, len(headers['content-type']), len(headers['etag'])), (200, 1, 1))
                self.assertIsNone(difference(body, data))
        # Each file of a type that compresses and shrinks by a tenth is sent in
        # the variant made at build time, which decompresses to its bytes; the
        # rest as they are, though the client takes both: the library compresses nothing.
        paths = dict(files)
        for path, data in files:
            for coding, command in [('gzip', ['gzip', '-dc']), ('br', ['brotli', '-dc'])]:
                with self.subTest(path, coding=coding):
                    status, headers, body = self.curl('/' + path.decode(), '-H', f'Accept-Encoding: {coding}')
                    own = path + (b'.gz' if coding == 'gzip' else b'.br') in paths
                    made = not own and path.rsplit(b'.', 1)[-1].decode() in COMPRESSIBLE and shrinks(data, coding)
                    self.assertEqual(headers.get('content-encoding'), [coding] if made or own else None)
                    if made:
                        self.assertIsNone(difference(subprocess.run(command, input=body, capture_output=True,
                                                                    check=True, timeout=60).stdout, data))
                    elif not own:
                        self.assertIsNone(difference(body, data))
        self.assertEqual(sorted(p for p, data in files if p.rsplit(b'.', 1)[-1].decode() in COMPRESSIBLE and shrinks(data, 'gzip')),
                         [b'assets/site.5e1c7d.css', b'docs/guide.html', b'media/seek.html'])
        guide = dict(files)[b'docs/guide.html']
        for coding in ['gzip', 'br']:
            with self.subTest(coding):
                status, headers, body = self.curl('/docs/guide.html', '-H', f'Accept-Encoding: {coding}')
                self.assertEqual((status, headers['content-encoding'], headers['vary']), (200, [coding], ['Accept-Encoding']))
                # The folder's own gzip, which is the page's; the br made at build time.
                self.assertEqual(body if coding == 'gzip' else sh('brotli', '-dc', input=body).stdout,
                                 dict(files)[b'docs/guide.html.gz'] if coding == 'gzip' else guide)
                self.assertIsNone(difference(self.curl('/docs/guide.html', '--compressed')[2], guide))
        _, headers, _ = self.curl('/docs/guide.html')
        status, again, body = self.curl('/docs/guide.html', '-H', 'If-None-Match: ' + headers['etag'][0])
        self.assertEqual((status, again['etag'], body), (304, headers['etag'], b''))
        status, _, body = self.curl('/docs/')
        self.assertEqual((status, body), (200, dict(files)[b'docs/index.html']))
        status, headers, _ = self.curl('/docs')
        self.assertEqual((status, headers['location']), (301, ['/docs/']))
        status, headers, body = self.curl('/nope')
        self.assertEqual((status, body, headers['cache-control']), (404, dict(files)[b'404.html'], ['no-cache']))
        for path in ['/../index.html', '/%2e%2e/index.html', '/docs/../../index.html']:
            self.assertEqual(self.curl(path)[0], 400, path)
        _, headers, _ = self.curl('/assets/app.3f9a2b.js')
        self.assertEqual(headers['cache-control'], ['public, max-age=31536000, immutable'])


    def ranges(self, web, tmp):
        """Ranges, methods and the small rules, on a page and its variant and on the audio file.
        A Range that cpp-httplib cannot read (a number past 64 bits, another
        unit, a last byte before the first) gets its own 416 before the
        handler runs; Respond's unit tests cover those."""
        guide = (pathlib.Path(web) / 'docs' / 'guide.html').read_bytes()
        n = len(guide)
        _, headers, _ = self.curl('/docs/guide.html')
        tag = headers['etag'][0]
        self.assertEqual((headers['accept-ranges'], len(headers['date'])), (['bytes'], 1))
        for options, status, body, content_range in [
                (['-r', '0-99'], 206, guide[:100], f'bytes 0-99/{n}'),
                (['-r', '100-'], 206, guide[100:], f'bytes 100-{n - 1}/{n}'),
                (['-r', '-50'], 206, guide[-50:], f'bytes {n - 50}-{n - 1}/{n}'),
                (['-r', f'10-{n + 1000}'], 206, guide[10:], f'bytes 10-{n - 1}/{n}'),
                (['-r', f'{n}-'], 416, b'', f'bytes */{n}'),
                (['-r', '0-1,5-6'], 200, guide, None),
                (['-r', '0-99', '-H', f'If-Range: {tag}'], 206, guide[:100], f'bytes 0-99/{n}'),
                (['-r', '0-99', '-H', 'If-Range: "other"'], 200, guide, None),
                (['-r', '0-99', '-H', 'If-Range: Sat, 01 Jan 2000 00:00:00 GMT'], 200, guide, None),
                (['-r', '0-99', '-H', f'If-None-Match: {tag}'], 304, b'', None)]:
            with self.subTest(' '.join(options)):
                got, headers, data = self.curl('/docs/guide.html', *options)
                self.assertEqual((got, data, headers.get('content-range')),
                                 (status, body, [content_range] if content_range else None))
                if got == 304:
                    self.assertIn(headers.get('content-length'), (None, [str(n)]))
        # A range of the variant sent: its own bytes.
        gz = (pathlib.Path(web) / 'docs' / 'guide.html.gz').read_bytes()
        status, headers, data = self.curl('/docs/guide.html', '-H', 'Accept-Encoding: gzip', '-r', '5-20')
        self.assertEqual((status, data, headers['content-encoding'], headers['content-range']),
                         (206, gz[5:21], ['gzip'], [f'bytes 5-20/{len(gz)}']))
        # HEAD: a GET's headers, its length, no body.
        status, headers, data = self.curl('/docs/guide.html', '-I', '-o', os.devnull)
        self.assertEqual((status, headers['content-length'], data), (200, [str(n)], b''))
        for method in ['POST', 'PUT', 'DELETE', 'OPTIONS']:
            status, headers, _ = self.curl('/docs/guide.html', '-X', method)
            self.assertEqual((status, headers['allow']), (405, ['GET, HEAD']), method)
        self.assertEqual(self.curl('/nope', '-X', 'POST')[0], 404)
        status, headers, _ = self.curl('/docs?lang=en&x=%2F')
        self.assertEqual((status, headers['location']), (301, ['/docs/?lang=en&x=%2F']))
        status, _, data = self.curl('', '--request-target', f'http://127.0.0.1:{self.port}/docs/guide.html')
        self.assertEqual((status, data), (200, guide))
        # A download cut in half, resumed.
        wav = (pathlib.Path(web) / 'media' / 'tone.wav').read_bytes()
        part = os.path.join(tmp, 'tone.wav')
        with open(part, 'wb') as f:
            f.write(wav[:len(wav) // 2])
        sh('curl', '-s', '-f', '-C', '-', '-o', part, f'http://127.0.0.1:{self.port}/media/tone.wav')
        self.assertIsNone(difference(pathlib.Path(part).read_bytes(), wav))
        # The browser seeks the audio to its middle, and can seek all of it.
        p = sh('chromium', '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--autoplay-policy=no-user-gesture-required',
               f'--user-data-dir={tmp}/profile', '--virtual-time-budget=10000', '--dump-dom',
               f'http://127.0.0.1:{self.port}/media/seek.html')
        report = re.search(r'<pre id="report">([^<]*)</pre>', p.stdout.decode())
        self.assertIsNotNone(report, p.stdout.decode()[-2000:])
        self.assertEqual(report.group(1), '{"time":60,"duration":120,"seekable":[[0,120]]}')


class Plain(unittest.TestCase):
    def test_plain_configure_needs_no_test_tools(self):
        with tempfile.TemporaryDirectory() as tmp:
            b = os.path.join(tmp, 'b')
            # Without zlib and libbrotlienc too, as where they are not found.
            sh(CMAKE, '-S', SOURCE, '-B', b, '-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON',
               '-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON', '-DCMAKE_PROGRAM_PATH=/nonexistent', '-DCOUTIFY_COMPRESS=OFF')
            sh(CMAKE, '--build', b)
            self.assertEqual(sh(os.path.join(b, 'coutify'), input=b'a"\n').stdout, b'cout << "a\\"" << endl;\r\n')
            self.assertFalse(os.path.exists(os.path.join(b, 'tests')))
            page = os.path.join(b, 'coutify-page')
            self.assertEqual(sh(page, 'codecs').stdout, b'')
            for codec, library in [('gzip', b'without zlib'), ('br', b'without libbrotlienc')]:
                p = sh(page, 'folder', '-z', codec, 'site::web', os.path.join(SOURCE, 'examples', 'server', 'web'),
                       os.path.join(tmp, 'out', 'web.coutify'), ok=False)
                self.assertEqual(p.returncode, 2, codec)
                self.assertIn(b'-z ' + codec.encode() + b': this coutify-page was built ' + library, p.stderr)
            self.assertFalse(os.path.exists(os.path.join(tmp, 'out')))


class Windows(unittest.TestCase):
    """From a 32-bit Windows cross build (BUILD), with Wine on the PATH and a
    native coutify in COUTIFY_NATIVE."""

    def test_cross_build_of_the_example_runs_under_wine(self):
        with tempfile.TemporaryDirectory() as tmp:
            top = top_project(tmp, f'add_subdirectory("{tmp}/hello-page" hello)\n')
            # Linked statically, so that Wine needs no MinGW runtime DLLs beside it.
            ex = Example(tmp, '--toolchain', os.path.join(SOURCE, 'cmake', 'i686-w64-mingw32.cmake'),
                         '-DCOUTIFY_EXECUTABLE=' + os.environ['COUTIFY_NATIVE'], '-DCMAKE_EXE_LINKER_FLAGS=-static',
                         source=top)
            ex.build()
            # A Windows program's std::cout writes each line feed as CR LF.
            want = printed_file(ex.page).replace(b'\n', b'\r\n')
            self.assertIsNone(difference(ex.run(emulator=['wine']), want))
            self.assertIsNone(difference(ex.run('--via-string', emulator=['wine']), want))

    def test_cross_build_against_an_install_through_a_symlink(self):
        # The native build installed (a 64-bit package), found by a 32-bit
        # cross build, its coutify named by a symlink in another folder.
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', os.path.dirname(os.environ['COUTIFY_NATIVE']), '--prefix', prefix)
            os.mkdir(os.path.join(tmp, 'bin'))
            link = os.path.join(tmp, 'bin', 'coutify')
            os.symlink(os.path.join(prefix, 'bin', 'coutify'), link)
            ex = Example(tmp, '--toolchain', os.path.join(SOURCE, 'cmake', 'i686-w64-mingw32.cmake'),
                         '-Dcoutify_DIR=' + os.path.join(prefix, 'lib', 'cmake', 'coutify'),
                         '-DCOUTIFY_EXECUTABLE=' + link, '-DCMAKE_EXE_LINKER_FLAGS=-static')
            ex.build()
            want = printed_file(ex.page).replace(b'\n', b'\r\n')
            self.assertIsNone(difference(ex.run(emulator=['wine']), want))

    def test_a_dll_of_pages_serves_an_exe(self):
        # A DLL exports the page's bytes only through a macro: without one,
        # configure stops and names it.
        case = os.path.join(SOURCE, 'tests', 'projects', 'windows-dll')
        with tempfile.TemporaryDirectory() as tmp:
            args = ['--toolchain', os.path.join(SOURCE, 'cmake', 'i686-w64-mingw32.cmake'),
                    '-DCOUTIFY_EXECUTABLE=' + os.environ['COUTIFY_NATIVE'], '-DCOUTIFY_SOURCE=' + SOURCE,
                    '-DCMAKE_SHARED_LINKER_FLAGS=-static-libgcc -static-libstdc++',
                    '-DCMAKE_EXE_LINKER_FLAGS=-static-libgcc -static-libstdc++']
            p = sh(CMAKE, '-S', case, '-B', os.path.join(tmp, 'refused'), *args, '-DNO_EXPORT_MACRO=ON', ok=False)
            self.assertNotEqual(p.returncode, 0)
            self.assertIn(b'set EXPORT_MACRO', p.stderr.replace(b'\n  ', b' '))
            b = os.path.join(tmp, 'b')
            sh(CMAKE, '-S', case, '-B', b, *args)
            sh(CMAKE, '--build', b)
            with open(os.path.join(case, 'expected', 'app.exe'), 'rb') as f:
                want = f.read().replace(b'\n', b'\r\n')
            self.assertIsNone(difference(sh('wine', os.path.join(b, 'app.exe'), cwd=b).stdout, want))

    def test_a_folder_in_both_forms_under_wine(self):
        # The assembler's form and the literals, made by the native
        # coutify-page, and the literals made by coutify-page.exe, which
        # must be the same bytes, gzip variants among them; each form built
        # by MinGW and run by Wine.
        files = {'index.html': b'<p>home</p>\n', 'index.html.gz': b'gz', 'docs/a b.txt': b'x\r\ny\n',
                 'big.bin': bytes(range(256)) * 300, 'empty.txt': b'', 'page.html': b'<p>a line of a page</p>\r\n' * 400}
        self.assertEqual(sh('wine', os.path.join(BUILD, 'coutify-page.exe'), 'codecs').stdout.split(), [b'gzip'])
        native = os.path.join(os.path.dirname(os.environ['COUTIFY_NATIVE']), 'coutify-page')
        with tempfile.TemporaryDirectory() as tmp:
            web = os.path.join(tmp, 'web')
            for name, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(web, name)), exist_ok=True)
                with open(os.path.join(web, name), 'wb') as f:
                    f.write(data)
            made = {}
            for form, tool, options in [('assembler', [native], []), ('literals', [native], ['-l']),
                                        ('literals.exe', ['wine', os.path.join(BUILD, 'coutify-page.exe')], ['-l'])]:
                out = os.path.join(tmp, form, 'web.coutify')
                os.makedirs(os.path.dirname(out))
                sh(*tool, 'folder', *options, '-z', 'gzip', '-n', '2', 'site::web', web, out)
                made[form] = {}
                for name in sorted(n for n in os.listdir(os.path.dirname(out)) if not n.endswith('.variants')):
                    with open(os.path.join(tmp, form, name), 'rb') as f:
                        made[form][name] = f.read()
            self.assertEqual(made['literals.exe'], made['literals'])
            for form in ['assembler', 'literals']:
                with self.subTest(form):
                    folder = os.path.join(tmp, form)
                    exe = os.path.join(folder, 'folder.exe')
                    sh('i686-w64-mingw32-g++', '-std=c++17', '-O2', '-static', '-I', folder, '-o', exe,
                       os.path.join(SOURCE, 'tests', 'folder_function.cpp'),
                       *[os.path.join(folder, n) for n in made[form] if n.endswith('.cpp')])
                    # Windows' std::cout writes each line feed as CR LF.
                    run = lambda *args: sh('wine', exe, *args).stdout.replace(b'\r\n', b'\n')
                    self.assertIsNone(difference(run('list'), listing(web, leave_out=(), compress=('gzip',))))
                    for name, data in files.items():
                        printed_bytes = run('print', name).rsplit(b'\nwrites:', 1)[0]
                        self.assertIsNone(difference(printed_bytes, data), name)
                    body = sh('wine', exe, 'body', '/page.html', 'gzip').stdout
                    self.assertEqual(gzip.decompress(body), files['page.html'])

    def test_zip_holds_a_32_bit_console_program(self):
        with tempfile.TemporaryDirectory() as tmp:
            sh(CPACK, '-G', 'ZIP', '-B', tmp, '--config', os.path.join(BUILD, 'CPackConfig.cmake'))
            zips = [f for f in os.listdir(tmp) if f.endswith('.zip')]
            self.assertEqual(len(zips), 1, zips)
            self.assertRegex(zips[0], r'^coutify-\d+\.\d+\.\d+-win32\.zip$')
            with zipfile.ZipFile(os.path.join(tmp, zips[0])) as z:
                files = {n.split('/', 1)[1]: n for n in z.namelist() if '/' in n}
                for name in ['bin/coutify.exe', 'bin/coutify-page.exe', 'README.txt', 'LICENSE.txt', 'coutify.txt',
                             'coutify-page.txt']:
                    self.assertIn(name, files)
                exe = z.read(files['bin/coutify.exe'])
                manual = z.read(files['coutify.txt'])
            self.assertIn(b'coutify - turn a text document into C++ statements', manual)
            self.assertEqual(exe[:2], b'MZ')
            pe = struct.unpack_from('<I', exe, 0x3C)[0]
            self.assertEqual(exe[pe:pe + 4], b'PE\0\0')
            machine = struct.unpack_from('<H', exe, pe + 4)[0]
            magic, = struct.unpack_from('<H', exe, pe + 24)
            subsystem, = struct.unpack_from('<H', exe, pe + 24 + 68)
            self.assertEqual((machine, magic, subsystem), (0x14C, 0x10B, 3), 'i386, PE32, console')


class Packages(unittest.TestCase):
    def test_deb_installs_into_a_scratch_root(self):
        with tempfile.TemporaryDirectory() as tmp:
            sh(CPACK, '-G', 'DEB', '-B', tmp, '--config', os.path.join(BUILD, 'CPackConfig.cmake'))
            debs = [f for f in os.listdir(tmp) if f.endswith('.deb')]
            self.assertEqual(len(debs), 1, debs)
            root = os.path.join(tmp, 'root')
            admin = os.path.join(root, 'var', 'lib', 'dpkg')
            for d in ['updates', 'info']:
                os.makedirs(os.path.join(admin, d))
            open(os.path.join(admin, 'status'), 'w').close()
            sh('dpkg', '--root=' + root, '--log=/dev/null', '--force-depends', '--force-not-root',
               '--force-script-chrootless', '-i', os.path.join(tmp, debs[0]))
            exe = os.path.join(root, 'usr', 'bin', 'coutify')
            for name in ['coutify', 'coutify-page']:
                self.assertTrue(os.path.isfile(os.path.join(root, 'usr', 'share', 'man', 'man1', name + '.1.gz')))
            p = sh(os.path.join(root, 'usr', 'bin', 'coutify-page'), 'source', 'F', '-', '-', input=b'a\n')
            self.assertIn(b'"a\\n"', p.stdout)
            self.assertEqual(sh(exe, input=b'a"b\n').stdout, b'cout << "a\\"b" << endl;\r\n')
            info = sh('dpkg-deb', '--field', os.path.join(tmp, debs[0]), 'Depends').stdout
            self.assertIn(b'libc6', info)

    def test_tgz_holds_the_install_tree(self):
        with tempfile.TemporaryDirectory() as tmp:
            sh(CPACK, '-G', 'TGZ', '-B', tmp, '--config', os.path.join(BUILD, 'CPackConfig.cmake'))
            tgz = [f for f in os.listdir(tmp) if f.endswith('.tar.gz')]
            self.assertEqual(len(tgz), 1, tgz)
            with tarfile.open(os.path.join(tmp, tgz[0])) as t:
                names = {n.split('/', 1)[1] for n in t.getnames() if '/' in n}
            for path in ['bin/coutify', 'bin/coutify-page', 'share/man/man1/coutify.1.gz',
                         'share/man/man1/coutify-page.1.gz', 'lib/cmake/coutify/coutifyConfig.cmake',
                         'lib/cmake/coutify/coutify-generate.cmake', 'share/doc/coutify/LICENSE']:
                self.assertIn(path, names)


class Lintian(unittest.TestCase):
    def test_deb_passes_lintian(self):
        # No error and no warning; pedantic and informational tags are shown too.
        with tempfile.TemporaryDirectory() as tmp:
            sh(CPACK, '-G', 'DEB', '-B', tmp, '--config', os.path.join(BUILD, 'CPackConfig.cmake'))
            deb = [os.path.join(tmp, f) for f in os.listdir(tmp) if f.endswith('.deb')][0]
            p = sh('lintian', '--info', '--pedantic', '--display-level', '>=pedantic', deb, ok=False)
            tags = [line for line in p.stdout.decode().splitlines() if line[:2] in ('E:', 'W:')]
            self.assertEqual((p.returncode, tags), (0, []), p.stdout.decode() + p.stderr.decode())
            for field in ['Description', 'Section']:
                self.assertTrue(sh('dpkg-deb', '--field', deb, field).stdout.strip(), field)
            extended = sh('dpkg-deb', '--field', deb, 'Description').stdout.decode().splitlines()[1:]
            self.assertGreater(len(extended), 2, 'an extended description')


class Docs(unittest.TestCase):
    """The Debian changelog and copyright, made from CHANGELOG.md and LICENSE."""

    def docs(self, tmp, changelog, license_text):
        for name, text in [('CHANGELOG.md', changelog), ('LICENSE', license_text)]:
            write(os.path.join(tmp, name), text)
        sh(CMAKE, '-DCHANGELOG=' + os.path.join(tmp, 'CHANGELOG.md'), '-DLICENSE=' + os.path.join(tmp, 'LICENSE'),
           '-DVERSION=2.0.0', '-DOUT=' + tmp, '-P', os.path.join(SOURCE, 'cmake', 'debian-docs.cmake'))
        with open(os.path.join(tmp, 'changelog')) as f, open(os.path.join(tmp, 'copyright')) as g:
            return f.read(), g.read()

    def test_release_dates(self):
        # January and February count as months of the year before in the
        # weekday's formula, but the date keeps its own year.
        for date, said in [('2027-01-05', 'Tue, 5 Jan 2027'), ('2028-02-29', 'Tue, 29 Feb 2028'),
                           ('2026-12-22', 'Tue, 22 Dec 2026'), ('2030-03-01', 'Fri, 1 Mar 2030')]:
            with self.subTest(date), tempfile.TemporaryDirectory() as tmp:
                changelog, _ = self.docs(tmp, f'# Changelog\n\n## 2.0.0 ({date})\n\n- A change.\n', 'MIT\n\n'
                                         'Permission is hereby granted.\n')
                self.assertIn(f' -- coutify <coutify@example.org>  {said} 00:00:00 +0000\n', changelog)
                self.assertTrue(changelog.startswith('coutify (2.0.0) unstable; urgency=medium\n\n  * A change.\n'))

    def test_manuals_say_version_and_date_in_their_places(self):
        with open(os.path.join(SOURCE, 'CHANGELOG.md')) as f:
            version, date = re.search(r'## (\d+\.\d+\.\d+) \((\d{4}-\d\d-\d\d)\)', f.read()).groups()
        for name in ['coutify', 'coutify-page']:
            with open(os.path.join(BUILD, 'docs', name + '.1')) as f:
                self.assertEqual(f.readline().split('"coutify')[0].split()[:4],
                                 ['.TH', name.upper(), '1', date], name)

    def test_an_edited_changelog_configures_again(self):
        # The date of the newest entry, changed, reaches the manuals at the next build.
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, 'src')
            shutil.copytree(SOURCE, src, ignore=shutil.ignore_patterns('build*', '.git', 'tests'))
            b = os.path.join(tmp, 'b')
            sh(CMAKE, '-S', src, '-B', b, '-G', 'Ninja' if shutil.which('ninja') else 'Unix Makefiles')
            with open(os.path.join(src, 'CHANGELOG.md')) as f:
                text = f.read()
            write(os.path.join(src, 'CHANGELOG.md'), re.sub(r'\(\d{4}-\d\d-\d\d\)', '(2031-07-15)', text, count=1))
            sh(CMAKE, '--build', b, '--target', 'coutify_core')
            with open(os.path.join(b, 'docs', 'coutify.1')) as f:
                self.assertIn('2031-07-15', f.readline())

    def test_copyright_keeps_blank_lines_as_dots(self):
        with tempfile.TemporaryDirectory() as tmp:
            _, copyright_text = self.docs(tmp, '## 2.0.0 (2027-01-05)\n\n- x\n',
                                          'MIT License\n\nPermission is hereby granted, free.\n\n'
                                          'The above notice.\n\nTHE SOFTWARE IS PROVIDED.\n')
        lines = copyright_text.splitlines()
        self.assertFalse([line for line in lines if line.strip() == '' and line], 'a line of spaces only')
        start = lines.index('License: Expat')
        self.assertEqual(lines[start + 1:], [' Permission is hereby granted, free.', ' .', ' The above notice.', ' .',
                                             ' THE SOFTWARE IS PROVIDED.'])


def installed_example(tmp, name):
    """The example copied into tmp, and an environment whose PATH finds coutify installed there first."""
    prefix = os.path.join(tmp, 'prefix')
    sh(CMAKE, '--install', BUILD, '--prefix', prefix)
    d = os.path.join(tmp, name)
    shutil.copytree(os.path.join(SOURCE, 'examples', name), d)
    return d, dict(os.environ, PATH=os.path.join(prefix, 'bin') + os.pathsep + os.environ['PATH'])


def read(path):
    with open(path, 'rb') as f:
        return f.read()


class Examples(unittest.TestCase):
    """The Make and Meson examples, each with an installed coutify on the
    PATH: built, run, and built again after an edit, an added and a removed
    file, and a new coutify-page."""
    # (folder, how it is built, the program)
    EXAMPLES = [('make', [['make']], 'hello'), ('folder-make', [['make']], 'site'),
                ('meson', [['meson', 'setup', 'build'], ['meson', 'compile', '-C', 'build']], 'build/hello'),
                ('folder-meson', [['meson', 'setup', 'build'], ['meson', 'compile', '-C', 'build']], 'build/site')]

    def check_example(self, name, commands, program):
        with tempfile.TemporaryDirectory() as tmp:
            d, env = installed_example(tmp, name)

            def build_and_run():
                sh(*commands[0], cwd=d, env=env)
                for command in commands[1:]:
                    sh(*command, cwd=d, env=env)
                return sh(os.path.join(d, program)).stdout

            def want():
                if not name.startswith('folder'):
                    return printed_file(os.path.join(d, 'page.html'))
                return b''.join(data for _, data in folder_files(os.path.join(d, 'web'), leave_out=()))
            self.assertIsNone(difference(build_and_run(), want()), 'first build')
            commands = commands[-1:]
            edited = os.path.join(d, 'page.html' if not name.startswith('folder') else 'web/css/site.css')
            age(d)
            with open(edited, 'ab') as f:
                f.write(b'<p>edited</p>\n')
            self.assertIsNone(difference(build_and_run(), want()), 'after an edit')
            if name.startswith('folder'):
                # Another edit compiles the source of that file alone: not main.cpp, not the index.
                def objects():
                    return {f: os.stat(os.path.join(r, f)).st_mtime_ns for r, _, files in os.walk(d) for f in files
                            if f.endswith('.o')}
                before = objects()
                time.sleep(0.05)
                with open(edited, 'ab') as f:
                    f.write(b'<p>edited again</p>\n')
                self.assertIsNone(difference(build_and_run(), want()), 'after another edit')
                compiled = sorted(f for f, t in objects().items() if before.get(f) != t)
                self.assertEqual(len(compiled), 1, compiled)
                self.assertRegex(compiled[0], r'web\.coutify\.\d+(\.cpp)?\.o$')
                added = os.path.join(d, 'web', 'fonts', 'new.txt')
                os.makedirs(os.path.dirname(added))
                with open(added, 'wb') as f:
                    f.write(b'added\n')
                self.assertIsNone(difference(build_and_run(), want()), 'after an added file')
                shutil.rmtree(os.path.dirname(added))
                self.assertIsNone(difference(build_and_run(), want()), 'after a removed file')
                # Files put back with old times, which only their bytes tell apart.
                same = os.path.join(d, 'web', 'css', 'site.css')
                for what, change in [('a same-size edit in place, dated back', lambda: in_place(same, bytes(reversed(read(same))))),
                                     ('copied over with cp -p', lambda: copied_over(same, b'an old copy\n')),
                                     ('synced over as rsync -a does', lambda: synced_over(same, b'p { margin: 2em }\n')),
                                     ('extracted over with tar x', lambda: extracted_over(same, b'p { margin: 3em }\n'))]:
                    change()
                    self.assertIsNone(difference(build_and_run(), want()), what)
                # A build after them compiles nothing.
                before = objects()
                build_and_run()
                self.assertEqual(objects(), before, 'a build that changed nothing')
            # A new coutify-page runs every step again (the folder's
            # stamp says so where its outputs keep their bytes).
            made = [os.path.join(r, f) for r, _, files in os.walk(d) for f in files
                    if f.endswith(('.coutify.cpp', '.html.h', 'coutify.h', '.stamp'))
                    and not (name.startswith('folder') and not f.endswith('.stamp'))]
            self.assertTrue(made)
            age(d)
            os.utime(os.path.join(tmp, 'prefix', 'bin', 'coutify-page'))
            build_and_run()
            self.assertEqual([m for m in made if os.stat(m).st_mtime == AGED], [])


for _example in Examples.EXAMPLES:
    setattr(Examples, 'test_' + _example[0], lambda self, e=_example: self.check_example(*e))


def check_holes_example(test, name, commands, program):
    """A page with holes built by Make or Meson prints its values escaped,
    its list a row each and its optional block; an edit of its text
    recompiles its source alone; a refused hole, a refused part and a hole
    without a value stop the build, saying where and which."""
    with tempfile.TemporaryDirectory() as tmp:
        d, env = installed_example(tmp, name)
        page = os.path.join(d, 'hello.html')
        with open(page, 'rb') as f:
            original = f.read()
        values = {b'title': b'Messages &amp; more', b'user': b'Ann &lt;ann@example.org&gt;', b'count': b'3',
                  b'home': b'about:invalid#coutify', b'query': b'cats%20%26%20dogs'}
        rows = [{b'id': b'1', b'subject': b'Lunch?', b'sender': b'Bob'},
                {b'id': b'2', b'subject': b'&lt;b&gt;Urgent&lt;/b&gt;', b'sender': b'Eve &lt;eve@example.org&gt;'},
                {b'id': b'3', b'subject': b'Re: cats &amp; dogs', b'sender': b'Ann'}]
        notice = {b'text': b'Maintenance tonight &amp; tomorrow'}

        def fill(text, given):
            return re.sub(rb'\{\{(\w+)\}\}', lambda m: given[m.group(1)], text)
        want = re.sub(rb'\{\{\?notice\}\}(.*?)\{\{/notice\}\}', lambda m: fill(m.group(1), notice), original, flags=re.S)
        want = re.sub(rb'\{\{#messages\}\}(.*?)\{\{/messages\}\}', lambda m: b''.join(fill(m.group(1), r) for r in rows),
                      want, flags=re.S)
        for command in commands:
            sh(*command, cwd=d, env=env)
        test.assertEqual(sh(os.path.join(d, program)).stdout, fill(want, values))

        def made():
            return {f: os.stat(os.path.join(r, f)).st_mtime_ns for r, _, files in os.walk(d) for f in files
                    if f.endswith(('.o', '.h'))}
        before = made()
        time.sleep(0.05)
        with open(page, 'wb') as f:
            f.write(original.replace(b'</body>', b'<p>edited</p>\n</body>'))
        sh(*commands[-1], cwd=d, env=env)
        test.assertIn(b'<p>edited</p>', sh(os.path.join(d, program)).stdout)
        changed = sorted(f for f, t in made().items() if before.get(f) != t)
        test.assertEqual(len(changed), 1, changed)
        test.assertRegex(changed[0], r'hello\.html\.coutify(\.cpp)?\.o$')
        for edit, said in [(b'<script>var user = "{{user}}";</script>\n</body>', b'hello.html:12:21: error: a hole inside a script'),
                           (b'<p>{{extra}}</p>\n</body>', b'no value for the hole extra'),
                           (b'{{#more}}<p>{{/more}}\n</body>', b'hello.html:12:13: error: the part more leaves an element')]:
            with open(page, 'wb') as f:
                f.write(original.replace(b'</body>', edit))
            p = sh(*commands[-1], cwd=d, env=env, ok=False)
            test.assertNotEqual(p.returncode, 0, edit)
            test.assertIn(said, p.stdout + p.stderr, edit)


for _example in [('holes-make', [['make']], 'hello'),
                 ('holes-meson', [['meson', 'setup', 'build'], ['meson', 'compile', '-C', 'build']], 'build/hello')]:
    setattr(Examples, 'test_' + _example[0], lambda self, e=_example: check_holes_example(self, *e))


class Skips(unittest.TestCase):
    def test_a_missing_tool_is_reported_by_name(self):
        # What a user without lintian sees: ctest says the test was skipped,
        # and the test says what to install.
        ctest = os.path.join(os.path.dirname(CMAKE), 'ctest')
        with tempfile.TemporaryDirectory() as tmp:
            # Every program of the PATH but lintian.
            for d in reversed(os.environ['PATH'].split(os.pathsep)):
                for name in os.listdir(d) if os.path.isdir(d) else []:
                    if name != 'lintian':
                        if os.path.lexists(os.path.join(tmp, name)):
                            os.remove(os.path.join(tmp, name))
                        os.symlink(os.path.join(d, name), os.path.join(tmp, name))
            p = sh(ctest, '--test-dir', BUILD, '-V', '-R', '^package.Lintian$', env=dict(os.environ, PATH=tmp))
        self.assertRegex(p.stdout, rb'package\.Lintian \.+\*+Skipped')
        self.assertIn(b'skipped: needs lintian (Debian: lintian)', p.stdout)


if __name__ == '__main__':
    group, SOURCE, BUILD, CMAKE, CPACK = sys.argv[1:6]
    unittest.main(argv=[sys.argv[0], '-v', group])
