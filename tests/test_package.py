#!/usr/bin/env python3
"""coutify as a build tool: install, find_package, coutify_generate, FetchContent,
and the .deb and .tar.gz packages.

Usage: test_package.py GROUP SOURCE_DIR BUILD_DIR CMAKE CPACK
"""
import concurrent.futures
import json
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

from model import printed

SOURCE = BUILD = CMAKE = CPACK = ''


def sh(*args, ok=True, **kw):
    p = subprocess.run(list(args), capture_output=True, **kw)
    if ok and p.returncode != 0:
        raise AssertionError(f'{args} failed ({p.returncode}):\n'
                             + p.stdout.decode(errors='replace') + p.stderr.decode(errors='replace'))
    return p


def printed_file(path):
    with open(path, 'rb') as f:
        return printed(f.read())


AGED = 1_000_000_000  # an mtime in 2001


def age(*trees):
    """Dates every file in trees back, so that a file written or touched after
    this is newer than all of them, however coarse the clock."""
    for tree in trees:
        for d, _, files in os.walk(tree):
            for f in files:
                os.utime(os.path.join(d, f), (AGED, AGED))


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

    def inc(self):
        return [os.path.join(d, 'page.html.inc') for d, _, files in os.walk(self.bin)
                if 'page.html.inc' in files]


class Install(unittest.TestCase):
    def test_installed_package_builds_the_example(self):
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', BUILD, '--prefix', prefix)
            for path in ['bin/coutify', 'share/man/man1/coutify.1.gz', 'lib/cmake/coutify/coutifyConfig.cmake',
                         'lib/cmake/coutify/coutifyConfigVersion.cmake', 'share/doc/coutify/LICENSE']:
                self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path + ' not installed')

            ex = Example(tmp, '-DCMAKE_PREFIX_PATH=' + prefix)
            ex.build()
            self.assertEqual(ex.run(), printed_file(ex.page))
            self.assertEqual(ex.run('--via-string'), printed_file(ex.page))

            # Nothing changed: nothing is converted again.
            inc = ex.inc()[0]
            age(prefix, ex.src, ex.bin)
            ex.build()
            self.assertEqual(os.stat(inc).st_mtime, AGED)

            # An edited page is converted again on the next build.
            with open(ex.page, 'ab') as f:
                f.write(b'<!-- edited: "quoted" C:\\x ??/ -->\n')
            ex.build()
            self.assertEqual(ex.run(), printed_file(ex.page))

            # So is the page when coutify itself changes.
            age(prefix, ex.src, ex.bin)
            os.utime(os.path.join(prefix, 'bin', 'coutify'))
            ex.build()
            self.assertGreater(os.stat(inc).st_mtime, AGED)

            # coutify failing (it cannot read a directory) fails the build and
            # leaves no output behind that a later build would take as good.
            os.remove(ex.page)
            os.mkdir(ex.page)
            self.assertNotEqual(ex.build(ok=False).returncode, 0)
            self.assertEqual(ex.inc(), [])
            self.assertNotEqual(ex.build(ok=False).returncode, 0)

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

    def test_conversion_is_all_or_nothing(self):
        # The build step, with a stand-in for coutify that writes a statement,
        # notes what OUTPUT holds at that moment, writes another and exits.
        with tempfile.TemporaryDirectory() as tmp:
            fake = os.path.join(tmp, 'fake-coutify')
            write(fake, '#!/bin/sh\nprintf \'cout << "new" << endl;\\r\\n\'\n'
                  'cat "$WATCH" > "$SNAPSHOT" 2>/dev/null || echo absent > "$SNAPSHOT"\n'
                  'printf \'cout << "more" << endl;\\r\\n\'\nexit "$STATUS"\n')
            os.chmod(fake, 0o755)
            out, snapshot, page = (os.path.join(tmp, name) for name in ['page.inc', 'snapshot', 'page.html'])
            write(page, 'new\nmore\n')
            old = b'cout << "old" << endl;\r\n'
            for status, after in [(0, b'cout << "new" << endl;\r\ncout << "more" << endl;\r\n'), (1, None)]:
                with self.subTest(status=status):
                    with open(out, 'wb') as f:
                        f.write(old)
                    p = sh(CMAKE, f'-DCOUTIFY={fake}', f'-DINPUT={page}', f'-DOUTPUT={out}', '-P',
                           os.path.join(SOURCE, 'cmake', 'coutify-run.cmake'), ok=False,
                           env=dict(os.environ, WATCH=out, SNAPSHOT=snapshot, STATUS=str(status)))
                    self.assertEqual(p.returncode != 0, status != 0)
                    with open(snapshot, 'rb') as f:
                        self.assertEqual(f.read(), old, 'OUTPUT changed while coutify ran')
                    if after is None:  # a failed run leaves nothing a later build would take as good
                        self.assertFalse(os.path.exists(out))
                    else:
                        with open(out, 'rb') as f:
                            self.assertEqual(f.read(), after)
                    self.assertEqual(sorted(os.listdir(tmp)), sorted(['fake-coutify', 'page.html', 'snapshot']
                                                                     + (['page.inc'] if after else [])))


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
            self.assertEqual(ex.run(), printed_file(ex.page))
            # coutify itself is part of this build; none of its tests are.
            self.assertFalse(os.path.exists(os.path.join(ex.bin, '_deps', 'coutify-build', 'tests')))


def top_project(tmp, body):
    """A project that brings coutify in from the source tree, then BODY."""
    top = os.path.join(tmp, 'top')
    os.makedirs(top, exist_ok=True)
    with open(os.path.join(top, 'CMakeLists.txt'), 'w') as f:
        f.write('cmake_minimum_required(VERSION 3.25)\nproject(top CXX)\n'
                f'add_subdirectory("{SOURCE}" coutify)\n' + body)
    return top


def write(path, text):
    with open(path, 'w') as f:
        f.write(text)


def logging_script(path, log, command):
    """A shell script that notes its arguments in LOG, then runs COMMAND "$@"."""
    write(path, f'#!/bin/sh\necho "$@" >> "{log}"\nexec {command} "$@"\n')
    os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)


def cache_value(name):
    """A value from the CMake cache of the build under test (BUILD)."""
    with open(os.path.join(BUILD, 'CMakeCache.txt')) as f:
        for line in f:
            if line.startswith(name + ':'):
                return line.split('=', 1)[1].rstrip('\n')
    return ''


STRICT = '-Wall -Wextra -Wpedantic -Wshadow -Werror'


def page_project(tmp, body, files=(), name='p'):
    """A project that runs the coutify under test as an installed one would be
    run, with coutify_generate from the source tree, then BODY; FILES are
    (name, bytes) pairs to write beside it."""
    top = os.path.join(tmp, name)
    os.makedirs(top, exist_ok=True)
    with open(os.path.join(top, 'CMakeLists.txt'), 'w') as f:
        f.write('cmake_minimum_required(VERSION 3.25)\nproject(p CXX)\n'
                'add_executable(coutify::coutify IMPORTED)\n'
                f'set_target_properties(coutify::coutify PROPERTIES IMPORTED_LOCATION "{BUILD}/coutify")\n'
                f'include("{SOURCE}/cmake/coutify-generate.cmake")\n' + body)
    write_files(top, files)
    return top


def write_files(top, files):
    """Writes FILES, (path, bytes) pairs, below TOP."""
    for path, data in files:
        os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
        with open(os.path.join(top, path), 'wb') as f:
            f.write(data)


# Many lines, with quotes, backslashes, a trigraph, UTF-8 and Shift-JIS,
# lines that look like statements, a line of several statements, and no line
# feed at the end.
MANY_LINES = b''.join(b'<p class="n%d">C:\\x\\%d ??/ caf\xc3\xa9 \x95\\</p>\n' % (i, i) for i in range(3000)) \
    + b'cout << "x" << endl;\n";\n" << endl;\n\n' + b'x' * 2500 + b'\nend'


class Function(unittest.TestCase):
    def test_page_function_in_each_mode(self):
        """In blocks, with one flush; a failing stream; two threads at once.
        C++98 and C++17, under g++ and clang++, with warnings as errors."""
        with open(os.path.join(SOURCE, 'tests', 'page_function.cpp'), 'rb') as f:
            program = f.read()
        want = printed(MANY_LINES)
        for cxx, std in [('g++', 98), ('g++', 17), ('clang++', 98), ('clang++', 17)]:
            with self.subTest(cxx=cxx, std=std), tempfile.TemporaryDirectory() as tmp:
                top = page_project(tmp, """
find_package(Threads REQUIRED)
add_executable(check page_function.cpp)
target_link_libraries(check PRIVATE Threads::Threads)
coutify_generate(TARGET check INPUT page.html FUNCTION site::PrintPage)
""", [('page_function.cpp', program), ('page.html', MANY_LINES)])
                b = os.path.join(tmp, 'b')
                # The flags of the build under test too: its sanitizers run the threads.
                sh(CMAKE, '-S', top, '-B', b, '-DCMAKE_BUILD_TYPE=Release', f'-DCMAKE_CXX_COMPILER={cxx}',
                   f'-DCMAKE_CXX_STANDARD={std}', f'-DCMAKE_CXX_FLAGS={STRICT} {cache_value("CMAKE_CXX_FLAGS")}')
                sh(CMAKE, '--build', b)
                check = os.path.join(b, 'check')
                self.assertEqual(sh(check, 'cout').stdout, want)
                self.assertEqual(sh(check, 'sync').stdout, want + b'\nsyncs: 1\n')
                self.assertEqual(sh(check, 'fail').stdout, b'returned, bad: 1, held: 1000\n')
                self.assertEqual(sh(check, 'throw').stdout, b'threw, bad: 1, held: 1000\n')
                if std != 98:
                    self.assertEqual(sh(check, 'threads').stdout, b'same\n')

    def test_two_pages_in_a_target_and_a_page_in_two_targets(self):
        with tempfile.TemporaryDirectory() as tmp:
            top = top_project(tmp, """
add_executable(both both.cpp)
coutify_generate(TARGET both INPUT a.html FUNCTION pages::a::Print)
coutify_generate(TARGET both INPUT b.html FUNCTION ::PrintB)
add_executable(again again.cpp)
coutify_generate(TARGET again INPUT a.html FUNCTION pages::a::Print)
coutify_generate(TARGET again INPUT empty.html FUNCTION PrintNothing)
""")
            write(os.path.join(top, 'empty.html'), '')
            write(os.path.join(top, 'a.html'), '<p class="a">A\\</p>\n')
            write(os.path.join(top, 'b.html'), '<p>B??!</p>\nno line feed')
            write(os.path.join(top, 'both.cpp'), '#include <sstream>\n#include "a.html.h"\n#include "b.html.h"\n'
                  'int main() { std::ostringstream s; PrintB(s); pages::a::Print(); std::cout << s.str(); }\n')
            write(os.path.join(top, 'again.cpp'), '#include "a.html.h"\n#include "empty.html.h"\n'
                  'int main() { PrintNothing(); pages::a::Print(); }\n')
            b = os.path.join(tmp, 'b')
            # The generated sources must not break a build that turns warnings into errors.
            sh(CMAKE, '-S', top, '-B', b, '-G', 'Unix Makefiles',
               '-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Wshadow -Werror')
            sh(CMAKE, '--build', b, '-j', '8')
            self.assertEqual(sh(os.path.join(b, 'both')).stdout, b'<p class="a">A\\</p>\n<p>B??!</p>\nno line feed')
            self.assertEqual(sh(os.path.join(b, 'again')).stdout, b'<p class="a">A\\</p>\n')


def main_printing(*calls, headers=()):
    """A main.cpp that includes HEADERS and makes CALLS, in order."""
    return ('#include <iostream>\n' + ''.join(f'#include "{h}"\n' for h in headers)
            + 'int main()\n{\n' + ''.join(f'    {c};\n' for c in calls) + '}\n').encode()


EN, FR = b'<p lang="en">Hello, "world"</p>\n', b'<p lang="fr">Bonjour \\ le monde ??!</p>\n'
PAGE = b'<p class="x">C:\\page\\</p>\ncaf\xc3\xa9 "\xe6\x97\xa5"\nno line feed'
# (what, CMake body, files, programs and what each prints); with `compilers`
# and `generator` where the case depends on them, `from_source` where coutify
# comes from its source tree, `flags` for CMAKE_CXX_FLAGS, `check` for more.
PROJECTS = [
    dict(what='same-named pages in one folder, with FUNCTION and without', body="""
add_executable(en_page en.cpp)
coutify_generate(TARGET en_page INPUT en/index.html FUNCTION site::PrintPage)
add_executable(fr_page fr.cpp)
coutify_generate(TARGET fr_page INPUT fr/index.html FUNCTION fr::PrintPage)
add_executable(en_inc en_inc.cpp)
coutify_generate(TARGET en_inc INPUT en/index.html)
add_executable(fr_inc fr_inc.cpp)
coutify_generate(TARGET fr_inc INPUT fr/index.html OUTPUT fr.inc)
""", files=[('en/index.html', EN), ('fr/index.html', FR),
            ('en.cpp', main_printing('site::PrintPage()', headers=['en/index.html.h'])),
            ('fr.cpp', main_printing('fr::PrintPage()', headers=['fr/index.html.h'])),
            ('en_inc.cpp', b'#include <iostream>\nusing namespace std;\nint main()\n{\n#include "en/index.html.inc"\n}\n'),
            ('fr_inc.cpp', b'#include <iostream>\nusing namespace std;\nint main()\n{\n#include "fr.inc"\n}\n')],
         runs=[('en_page', EN), ('fr_page', FR), ('en_inc', EN), ('fr_inc', FR)]),
    dict(what='precompiled headers, warnings as errors', compilers=['g++', 'clang++'],
         flags='-Winvalid-pch -Werror', body="""
add_executable(app main.cpp)
target_precompile_headers(app PRIVATE <iostream> <string>)
coutify_generate(TARGET app INPUT page.html FUNCTION PrintPage)
""", files=[('page.html', PAGE), ('main.cpp', main_printing('PrintPage()', headers=['page.html.h']))],
         runs=[('app', printed(PAGE))]),
    dict(what='an OUTPUT in folders not yet made', generator='Unix Makefiles', body="""
add_executable(app main.cpp)
coutify_generate(TARGET app INPUT page.html OUTPUT gen/deep/page.inc)
""", files=[('page.html', PAGE),
            ('main.cpp', b'#include <iostream>\nusing namespace std;\nint main()\n{\n#include "gen/deep/page.inc"\n}\n')],
         runs=[('app', printed(PAGE))]),
    dict(what='called in a subfolder for a target of the parent', generator='Unix Makefiles', body="""
add_executable(app main.cpp)
add_subdirectory(pages)
""", files=[('pages/CMakeLists.txt', b'coutify_generate(TARGET app INPUT page.html FUNCTION PrintPage)\n'),
            ('pages/page.html', PAGE), ('main.cpp', main_printing('PrintPage()', headers=['page.html.h']))],
         runs=[('app', printed(PAGE))]),
    dict(what='the same, with Ninja', generator='Ninja', body="""
add_executable(app main.cpp)
add_subdirectory(pages)
""", files=[('pages/CMakeLists.txt', b'coutify_generate(TARGET app INPUT page.html FUNCTION PrintPage)\n'),
            ('pages/page.html', PAGE), ('main.cpp', main_printing('PrintPage()', headers=['page.html.h']))],
         runs=[('app', printed(PAGE))]),
    dict(what='include guards of look-alike names', body="""
add_executable(app main.cpp)
coutify_generate(TARGET app INPUT about-us.html FUNCTION A)
coutify_generate(TARGET app INPUT about_us.html FUNCTION B)
coutify_generate(TARGET app INPUT 日本.html FUNCTION C)
coutify_generate(TARGET app INPUT 中国.html FUNCTION D)
""", files=[('about-us.html', b'a\n'), ('about_us.html', b'b\n'), ('日本.html', b'c\n'), ('中国.html', b'd\n'),
            ('main.cpp', main_printing('A()', 'B()', 'C()', 'D()', headers=['about-us.html.h', 'about_us.html.h',
                                                                         '日本.html.h', '中国.html.h']))],
         runs=[('app', b'a\nb\nc\nd\n')]),
    dict(what='a page outside the source folder', body="""
add_executable(app main.cpp)
coutify_generate(TARGET app INPUT ../shared/page.html FUNCTION PrintPage)
""", files=[('../shared/page.html', PAGE), ('main.cpp', main_printing('PrintPage()', headers=['__/shared/page.html.h']))],
         runs=[('app', printed(PAGE))]),
    dict(what='a function in a namespace named std', body="""
add_executable(app main.cpp)
coutify_generate(TARGET app INPUT page.html FUNCTION app::std::Print)
""", files=[('page.html', PAGE), ('main.cpp', main_printing('app::std::Print()', headers=['page.html.h']))],
         runs=[('app', printed(PAGE))]),
    dict(what='a library of pages', body="""
add_library(pages STATIC pages.cpp)
coutify_generate(TARGET pages INPUT page.html FUNCTION site::PrintPage)
add_executable(app main.cpp)
target_link_libraries(app PRIVATE pages)
""", files=[('page.html', PAGE), ('pages.cpp', b'int pages_version = 1;\n'),
            ('main.cpp', main_printing('site::PrintPage()', headers=['page.html.h']))],
         runs=[('app', printed(PAGE))]),
    dict(what="coutify's own sources under strict flags", from_source=True, compilers=['g++', 'clang++'],
         flags='-Werror -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast',
         body="""
add_executable(app main.cpp)
coutify_generate(TARGET app INPUT page.html FUNCTION PrintPage)
""", files=[('page.html', PAGE), ('main.cpp', main_printing('PrintPage()', headers=['page.html.h']))],
         runs=[('app', printed(PAGE))]),
    dict(what='Ninja Multi-Config, switching configurations', from_source=True, generator='Ninja Multi-Config',
         body="""
add_executable(app main.cpp)
coutify_generate(TARGET app INPUT page.html FUNCTION PrintPage)
""", files=[('page.html', PAGE), ('main.cpp', main_printing('PrintPage()', headers=['page.html.h']))],
         runs=[('Release/app', printed(PAGE))], check='switch_configs'),
]


def build_project(tmp, case, cxx):
    """Configures and builds the project of CASE with CXX; returns its build folder."""
    body, files = case['body'], case['files']
    if case.get('from_source'):
        top = top_project(tmp, body)
        write_files(top, files)
    else:
        top = page_project(tmp, body, files)
    b = os.path.join(tmp, 'b')
    flags = case.get('flags', '')
    if cxx == 'g++' and 'old-style-cast' in flags:
        flags += ' -Wuseless-cast'
    sh(CMAKE, '-S', top, '-B', b, '-G', case.get('generator', 'Unix Makefiles'), '-DCMAKE_BUILD_TYPE=Release',
       f'-DCMAKE_CXX_COMPILER={cxx}', f'-DCMAKE_CXX_FLAGS={flags} {cache_value("CMAKE_CXX_FLAGS")}')
    if case.get('generator') == 'Ninja Multi-Config':
        sh(CMAKE, '--build', b, '--config', 'Release')
    else:
        sh(CMAKE, '--build', b, '-j', '4')
    return b


def switch_configs(test, b):
    """Each configuration converts the page once; switching back does nothing."""
    sh(CMAKE, '--build', b, '--config', 'Debug')
    for config in ['Release', 'Debug']:
        out = sh(CMAKE, '--build', b, '--config', config).stdout
        test.assertIn(b'no work to do', out, config)
    test.assertEqual(sh(os.path.join(b, 'Debug', 'app')).stdout, printed(PAGE))


# (what, CMake body, what configure must say): each call is refused with a
# message that says what is wrong.
REFUSALS = [
    ('an unknown argument', 'coutify_generate(TARGET app INPUT page.html FUNKTION F)', 'unknown arguments: FUNKTION'),
    ('no TARGET', 'coutify_generate(INPUT page.html)', 'TARGET and INPUT are required'),
    ('no INPUT', 'coutify_generate(TARGET app)', 'TARGET and INPUT are required'),
    ('no such target', 'coutify_generate(TARGET nope INPUT page.html)', 'no target named nope'),
    ('FUNCTION without a name', 'coutify_generate(TARGET app INPUT page.html FUNCTION)', 'FUNCTION given without a value'),
    ('not a C++ name', 'coutify_generate(TARGET app INPUT page.html FUNCTION 1st::Page)', 'is not a C++ name'),
    ('a keyword', 'coutify_generate(TARGET app INPUT page.html FUNCTION int)', 'int is a C++ keyword'),
    ('a keyword as a namespace', 'coutify_generate(TARGET app INPUT page.html FUNCTION site::class::x)',
     'class is a C++ keyword'),
    ('main', 'coutify_generate(TARGET app INPUT page.html FUNCTION main)', "the program's main"),
    ('std', 'coutify_generate(TARGET app INPUT page.html FUNCTION std)', 'namespace std are taken'),
    ('in std', 'coutify_generate(TARGET app INPUT page.html FUNCTION ::std::Print)', 'namespace std are taken'),
    ('a missing page', 'coutify_generate(TARGET app INPUT nopage.html)', 'INPUT nopage.html does not exist'),
    ('a semicolon in the path', 'coutify_generate(TARGET app INPUT "a;b.html")', 'has a semicolon in its path'),
    ('two functions for one page', 'coutify_generate(TARGET app INPUT page.html FUNCTION First)\n'
     'coutify_generate(TARGET app INPUT page.html OUTPUT other.inc FUNCTION Second)', 'already declares First'),
    ('one output from two pages', 'coutify_generate(TARGET app INPUT page.html OUTPUT x.inc)\n'
     'coutify_generate(TARGET app INPUT other.html OUTPUT x.inc)', 'is made from'),
]


class Projects(unittest.TestCase):
    """Small projects laid out as real ones are: each builds and prints its
    pages, or is refused at configure with a message."""

    def test_projects_build_and_print_their_pages(self):
        jobs = [(case, cxx) for case in PROJECTS for cxx in case.get('compilers', ['g++'])]
        with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(4) as pool:
            dirs = [os.path.join(tmp, str(i)) for i in range(len(jobs))]
            builds = [pool.submit(build_project, d, case, cxx) for d, (case, cxx) in zip(dirs, jobs)]
            for (case, cxx), build in zip(jobs, builds):
                with self.subTest(case['what'], cxx=cxx):
                    b = build.result()
                    for exe, want in case['runs']:
                        self.assertEqual(sh(os.path.join(b, exe)).stdout, want, exe)
                    if 'check' in case:
                        globals()[case['check']](self, b)

    def test_bad_calls_are_refused(self):
        files = [('page.html', b'p\n'), ('other.html', b'o\n'), ('main.cpp', b'int main() {}\n')]

        def configure(i, body):
            top = page_project(tmp, 'add_executable(app main.cpp)\n' + body + '\n', files, name=f'p{i}')
            return sh(CMAKE, '-S', top, '-B', os.path.join(tmp, f'b{i}'), ok=False)
        with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(8) as pool:
            results = list(pool.map(configure, range(len(REFUSALS)), [body for _, body, _ in REFUSALS]))
            for (what, _, message), p in zip(REFUSALS, results):
                with self.subTest(what):
                    self.assertNotEqual(p.returncode, 0)
                    self.assertIn(message.encode(), p.stderr.replace(b'\n  ', b' '))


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
        self.assertEqual(sh(exe).stdout, printed_file(os.path.join(tmp, 'hello-page', 'page.html')))

    def test_no_way_to_run_coutify_stops_configure(self):
        with tempfile.TemporaryDirectory() as tmp:
            p = self.configure(tmp)
            self.assertNotEqual(p.returncode, 0)
            self.assertIn(b'Set COUTIFY_EXECUTABLE', p.stderr)

    def test_coutify_executable_is_run(self):
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, 'log')
            logging_script(os.path.join(tmp, 'host-coutify'), log, os.path.join(BUILD, 'coutify'))
            self.assertEqual(self.configure(tmp, '-DCOUTIFY_EXECUTABLE=' + os.path.join(tmp, 'host-coutify')).returncode, 0)
            self.built_page(tmp)
            self.assertTrue(os.path.exists(log), 'COUTIFY_EXECUTABLE did not run')

    def test_else_the_emulator_runs_the_built_coutify(self):
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, 'log')
            logging_script(os.path.join(tmp, 'emulator'), log, '')
            self.assertEqual(self.configure(tmp, '-DCMAKE_CROSSCOMPILING_EMULATOR=' + os.path.join(tmp, 'emulator')).returncode, 0)
            self.built_page(tmp)
            with open(log) as f:
                self.assertTrue(f.read().strip().endswith('/coutify'))


class Plain(unittest.TestCase):
    def test_plain_configure_needs_no_test_tools(self):
        with tempfile.TemporaryDirectory() as tmp:
            b = os.path.join(tmp, 'b')
            sh(CMAKE, '-S', SOURCE, '-B', b, '-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON',
               '-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON', '-DCMAKE_PROGRAM_PATH=/nonexistent')
            sh(CMAKE, '--build', b)
            self.assertEqual(sh(os.path.join(b, 'coutify'), input=b'a"\n').stdout, b'cout << "a\\"" << endl;\r\n')
            self.assertFalse(os.path.exists(os.path.join(b, 'tests')))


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
            self.assertEqual(ex.run(emulator=['wine']), want)
            self.assertEqual(ex.run('--via-string', emulator=['wine']), want)

    def test_zip_holds_a_32_bit_console_program(self):
        with tempfile.TemporaryDirectory() as tmp:
            sh(CPACK, '-G', 'ZIP', '-B', tmp, '--config', os.path.join(BUILD, 'CPackConfig.cmake'))
            zips = [f for f in os.listdir(tmp) if f.endswith('.zip')]
            self.assertEqual(len(zips), 1, zips)
            self.assertRegex(zips[0], r'^coutify-\d+\.\d+\.\d+-win32\.zip$')
            with zipfile.ZipFile(os.path.join(tmp, zips[0])) as z:
                files = {n.split('/', 1)[1]: n for n in z.namelist() if '/' in n}
                for name in ['bin/coutify.exe', 'README.txt', 'LICENSE.txt', 'coutify.txt']:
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
            self.assertTrue(os.path.isfile(os.path.join(root, 'usr', 'share', 'man', 'man1', 'coutify.1.gz')))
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
            for path in ['bin/coutify', 'share/man/man1/coutify.1.gz', 'lib/cmake/coutify/coutifyConfig.cmake',
                         'lib/cmake/coutify/coutify-generate.cmake', 'share/doc/coutify/LICENSE']:
                self.assertIn(path, names)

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


if __name__ == '__main__':
    group, SOURCE, BUILD, CMAKE, CPACK = sys.argv[1:6]
    unittest.main(argv=[sys.argv[0], '-v', group])
