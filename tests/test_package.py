#!/usr/bin/env python3
"""coutify as a build tool: install, find_package, coutify_generate, FetchContent,
and the .deb and .tar.gz packages.

Usage: test_package.py GROUP SOURCE_DIR BUILD_DIR CMAKE CPACK
"""
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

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

    def run(self):
        exe = [os.path.join(d, 'hello_page') for d, _, files in os.walk(self.bin) if 'hello_page' in files]
        return sh(exe[0]).stdout

    def inc(self):
        return [os.path.join(d, 'page.html.inc') for d, _, files in os.walk(self.bin)
                if 'page.html.inc' in files]


class Install(unittest.TestCase):
    def test_installed_package_builds_the_example(self):
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', BUILD, '--prefix', prefix)
            for path in ['bin/coutify', 'share/man/man1/coutify.1', 'lib/cmake/coutify/coutifyConfig.cmake',
                         'lib/cmake/coutify/coutifyConfigVersion.cmake']:
                self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path + ' not installed')

            ex = Example(tmp, '-DCMAKE_PREFIX_PATH=' + prefix)
            ex.build()
            self.assertEqual(ex.run(), printed_file(ex.page))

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
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, 'prefix')
            sh(CMAKE, '--install', BUILD, '--prefix', prefix)
            os.mkdir(os.path.join(tmp, 'p'))
            with open(os.path.join(tmp, 'p', 'CMakeLists.txt'), 'w') as f:
                f.write('cmake_minimum_required(VERSION 3.25)\nproject(p NONE)\n'
                        'find_package(coutify 2.0 REQUIRED)\n')
            p = sh(CMAKE, '-S', os.path.join(tmp, 'p'), '-B', os.path.join(tmp, 'b'),
                   '-DCMAKE_PREFIX_PATH=' + prefix, ok=False)
            self.assertNotEqual(p.returncode, 0)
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
            self.assertEqual(ex.run(), printed_file(ex.page))
            # coutify itself is part of this build; none of its tests are.
            self.assertFalse(os.path.exists(os.path.join(ex.bin, '_deps', 'coutify-build', 'tests')))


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
            self.assertTrue(os.path.isfile(os.path.join(root, 'usr', 'share', 'man', 'man1', 'coutify.1')))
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
            for path in ['bin/coutify', 'share/man/man1/coutify.1', 'lib/cmake/coutify/coutifyConfig.cmake',
                         'lib/cmake/coutify/coutify-generate.cmake']:
                self.assertIn(path, names)


if __name__ == '__main__':
    group, SOURCE, BUILD, CMAKE, CPACK = sys.argv[1:6]
    unittest.main(argv=[sys.argv[0], '-v', group])
