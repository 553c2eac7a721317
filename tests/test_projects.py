#!/usr/bin/env python3
"""coutify_generate in small projects laid out as real ones are. Each folder
of projects/ is a project that brings coutify in with find_package (or, where
it says so, add_subdirectory of COUTIFY_SOURCE); expected/ in it holds what
each program of the build prints. Each is built with the generators and
compilers its row names, against a staging install of the build under test;
some rows add checks of their own. Calls that must be refused are a table too.

Usage: test_projects.py --list, for the names of its rows, then
test_projects.py ROW SOURCE_DIR BUILD_DIR CMAKE PREFIX for one, PREFIX being
a staging install of the build.
"""
import dataclasses
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import typing
import unittest

from compare import difference
from files import binary_files, fnv64, folder_files, listing
import flags
from changes import append, copied_over, extracted_over, in_place, older, synced_over
from test_package import build_flags, sh
from test_page import GOOD_NAMES, NAME_REFUSALS, name_message

SOURCE = BUILD = CMAKE = ''
HERE = os.path.dirname(os.path.abspath(__file__))
PREFIX = ''  # the staging install, made once for all rows


def switch_configs(test, top, build, expected):
    """Each configuration converts the page once; switching back does nothing."""
    sh(CMAKE, '--build', build, '--config', 'Debug')
    for config in ['Release', 'Debug']:
        test.assertIn(b'no work to do', sh(CMAKE, '--build', build, '--config', config).stdout, config)
    with open(os.path.join(expected, 'Release', 'app'), 'rb') as f:
        test.assertEqual(sh(os.path.join(build, 'Debug', 'app')).stdout, f.read())


def consumer_of_the_install(test, top, build, expected):
    """The library installed with its headers serves a project without coutify."""
    prefix = build + '-prefix'
    sh(CMAKE, '--install', build, '--prefix', prefix)
    consumer = build + '-consumer'
    sh(CMAKE, '-S', os.path.join(top, 'consumer'), '-B', consumer, '-DCMAKE_PREFIX_PATH=' + prefix,
       '-DCMAKE_CXX_FLAGS=' + build_flags(BUILD))
    sh(CMAKE, '--build', consumer)
    with open(os.path.join(expected, 'app'), 'rb') as f:
        test.assertEqual(sh(os.path.join(consumer, 'consumer')).stdout, f.read())


def only_the_page_is_converted_again(test, top, build, expected):
    """Editing the page rebuilds its source alone: the header, and what includes it, stay."""
    header = [os.path.join(d, f) for d, _, files in os.walk(build) for f in files if f == 'page.html.h'][0]
    main_object = [os.path.join(d, f) for d, _, files in os.walk(build) for f in files if f == 'main.cpp.o'][0]
    before = os.stat(header).st_mtime_ns, os.stat(main_object).st_mtime_ns
    with open(os.path.join(top, 'page.html'), 'ab') as f:
        f.write(b'\n<p>edited</p>\n')
    sh(CMAKE, '--build', build)
    test.assertEqual((os.stat(header).st_mtime_ns, os.stat(main_object).st_mtime_ns), before)
    test.assertTrue(sh(os.path.join(build, 'app')).stdout.endswith(b'<p>edited</p>\n'))


def holes_follow_the_page(test, top, build, expected):
    """An edit of a page with holes recompiles its source alone; a refused
    hole fails the build at its line and column; a new hole fails the
    caller's code, naming it."""
    header = [os.path.join(d, f) for d, _, files in os.walk(build) for f in files if f == 'hello.html.h'][0]
    main_object = [os.path.join(d, f) for d, _, files in os.walk(build) for f in files if f == 'main.cpp.o'][0]
    before = os.stat(header).st_mtime_ns, os.stat(main_object).st_mtime_ns
    page = os.path.join(top, 'hello.html')
    with open(page, 'rb') as f:
        original = f.read()
    with open(page, 'wb') as f:
        f.write(original.replace(b'</body>', b'<footer>edited</footer>\n</body>'))
    sh(CMAKE, '--build', build)
    test.assertEqual((os.stat(header).st_mtime_ns, os.stat(main_object).st_mtime_ns), before)
    test.assertIn(b'<footer>edited</footer>', sh(os.path.join(build, 'app')).stdout)
    for old, new, said in [(b'<body>', b'<body>\n<script>var user = "{{user}}";</script>',
                            b'hello.html:5:21: error: a hole inside a script'),
                           (b'</body>', b'<p>{{extra}}</p>\n</body>', b'no value for the hole extra')]:
        with open(page, 'wb') as f:
            f.write(original.replace(old, new))
        p = sh(CMAKE, '--build', build, ok=False)
        test.assertNotEqual(p.returncode, 0, new)
        first = [line for line in (p.stdout + p.stderr).splitlines() if b'error' in line][0]
        test.assertIn(said, first, new)


def no_build_folder_in_what_is_made(test, top, build, expected):
    """The header, source and statements name no path of the build folder."""
    made = [os.path.join(d, f) for d, _, files in os.walk(build) for f in files
            if f.endswith(('.html.h', '.coutify.cpp', '.inc'))]
    test.assertTrue(made)
    for path in made:
        with open(path, 'rb') as f:
            test.assertNotIn(build.encode(), f.read(), path)


def add_binary_files(top):
    """Adds what git does not hold well to the folder: images, a font, an
    archive, a file of many blocks, gzip and brotli variants, a symlink to a
    file, and a FIFO, which is left out."""
    web = os.path.join(top, 'web')
    os.makedirs(os.path.join(web, 'img'), exist_ok=True)
    for name, data in binary_files():
        if name in ('favicon.png', 'favicon.ico', 'pixel.gif', 'font.otf', 'site.zip', 'noise.bin', 'every-byte.bin'):
            with open(os.path.join(web, 'img' if name.startswith(('fav', 'pix')) else '', name), 'wb') as f:
                f.write(data)
    with open(os.path.join(web, 'index.html'), 'rb') as f:
        page = f.read()
    with open(os.path.join(web, 'index.html.gz'), 'wb') as f:
        f.write(gzip.compress(page, mtime=0))
    with open(os.path.join(web, 'index.html.br'), 'wb') as f:
        f.write(b'\x1b\x60\x00\xf8 not really brotli \x00\r\n')
    os.symlink('index.html', os.path.join(web, 'home.html'))
    os.mkfifo(os.path.join(web, 'pipe'))


def add_files(top):
    """Adds the files that the binary-pages project embeds."""
    for name, data in binary_files():
        if name in ('favicon.png', 'crlf-no-last-lf.txt'):
            with open(os.path.join(top, name), 'wb') as f:
                f.write(data)


def prints_every_byte(test, top, build, expected):
    """Each file printed as it is."""
    for what, name in [('icon', 'favicon.png'), ('text', 'crlf-no-last-lf.txt')]:
        test.assertIsNone(difference(sh(program(build, 'app'), what).stdout, dict(binary_files())[name]), name)


def objects(build):
    """The object files of the build and their times."""
    return {os.path.join(d, f): os.stat(os.path.join(d, f)).st_mtime_ns
            for d, _, files in os.walk(build) for f in files if f.endswith('.o')}


def folder_round_trip(test, top, build, expected):
    """Every file found, listed and printed exactly; lookups by path; an edit
    recompiles one source; an added and a removed file are picked up."""
    web = os.path.join(top, 'web')
    app = program(build, 'app')
    test.assertIsNone(difference(sh(app, 'list').stdout, listing(web)))
    files = folder_files(web)
    with tempfile.TemporaryDirectory() as dump:
        sh(app, 'dump', dump)
        for i, (path, data) in enumerate(files):
            for kind in ['printed', 'data']:
                with open(os.path.join(dump, f'{i}.{kind}'), 'rb') as f:
                    test.assertIsNone(difference(f.read(), data), f'{path} {kind}')
    finds = [('index.html', 'index.html'), ('/index.html', 'index.html'), ('/css/app.css', 'css/app.css'),
             ('.well-known/security.txt', '.well-known/security.txt'), ('names/Case.txt', 'names/Case.txt'),
             ('names/a "q" #;$ é.txt', 'names/a "q" #;$ é.txt'), ('NAMES/case.txt', 'none'), ('', 'none'),
             ('/', 'none'), ('//index.html', 'none'), ('../web/index.html', 'none'), ('./index.html', 'none'),
             (os.path.join(web, 'index.html'), 'none'), ('drafts/x.html', 'none'), ('notes.draft', 'none'),
             ('pipe', 'none'), ('css', 'none'), ('css/', 'none'), ('index.htm', 'none'), ('index.html.gzip', 'none')]
    got = sh(app, 'find', *[path for path, _ in finds]).stdout.decode().split('\n')[:-1]
    test.assertEqual(got, [want for _, want in finds])

    config = ['--config', 'Release'] if os.path.isdir(os.path.join(build, 'Release')) else []
    time.sleep(0.01)
    before = objects(build)
    with open(os.path.join(web, 'css', 'app.css'), 'ab') as f:
        f.write(b'p { color: red }\n')
    sh(CMAKE, '--build', build, *config)
    after = objects(build)
    changed = sorted(os.path.basename(o) for o in after if after[o] != before.get(o))
    test.assertEqual(len(changed), 1, changed)
    test.assertRegex(changed[0], r'^web\.coutify\.\d+\.cpp\.o$')
    test.assertIsNone(difference(sh(app, 'list').stdout, listing(web)))

    for what in ['added', 'removed']:
        if what == 'added':
            os.makedirs(os.path.join(web, 'new'))
            with open(os.path.join(web, 'new', 'file.txt'), 'wb') as f:
                f.write(b'new\n')
        else:
            shutil.rmtree(os.path.join(web, 'new'))
        sh(CMAKE, '--build', build, *config)
        test.assertIsNone(difference(sh(app, 'list').stdout, listing(web)), what)


def build_again(build, *configure):
    """Configures the build again with the -D arguments configure, where
    given, then builds it; returns what the build printed."""
    if configure:
        sh(CMAKE, build, *configure)
    return sh(CMAKE, '--build', build).stdout


def builds_nothing(test, build, what=''):
    """A build after which nothing changed: the folder's step runs, and nothing is compiled or linked."""
    before = objects(build)
    said = build_again(build)
    test.assertNotIn(b'Building CXX', said, what)
    test.assertNotIn(b'Linking', said, what)
    test.assertEqual(objects(build), before, what)


def each_change_gives_new_bytes(test, top, build, expected):
    """Each change a user makes to a folder, built: the program lists the
    folder as it is now, each variant made at build time decompresses to its
    file's bytes as they are now, and a build after it runs no step."""
    web = os.path.join(top, 'web')
    app = program(build, 'app')
    page = os.path.join(web, 'index.html')
    rows = [  # (what, the change, what configure is given, the globs left out, the codecs of COMPRESS)
        ('an edit', lambda: append(page, b'<p>more</p>\n'), (), ('*.draft',), ()),
        ('a same-size edit', lambda: older(os.path.join(web, 'same.txt'), b'TWELVE BYTES'), (), ('*.draft',), ()),
        ('replaced by an older file', lambda: older(os.path.join(web, 'css', 'site.css'), b'p { margin: 1em }\n'),
         (), ('*.draft',), ()),
        ('a same-size edit in place, dated back', lambda: in_place(os.path.join(web, 'same.txt'), b'twelve bytes'),
         (), ('*.draft',), ()),
        ('copied over with cp -p', lambda: copied_over(os.path.join(web, 'same.txt'), b'an old copy\n'),
         (), ('*.draft',), ()),
        ('synced over as rsync -a does', lambda: synced_over(os.path.join(web, 'css', 'site.css'), b'p { margin: 2em }\n'),
         (), ('*.draft',), ()),
        ('extracted over with tar x', lambda: extracted_over(os.path.join(web, 'css', 'site.css'), b'p { margin: 3em }\n'),
         (), ('*.draft',), ()),
        ('a rename', lambda: os.rename(os.path.join(web, 'css', 'site.css'), os.path.join(web, 'css', 'main.css')),
         (), ('*.draft',), ()),
        ('a file added', lambda: older(os.path.join(web, 'new.txt'), b'new\n'), (), ('*.draft',), ()),
        ('an x.gz added beside x', lambda: older(os.path.join(web, 'new.txt.gz'), gzip.compress(b'new\n', mtime=0)),
         (), ('*.draft',), ()),
        ('an x.gz removed', lambda: os.remove(os.path.join(web, 'new.txt.gz')), (), ('*.draft',), ()),
        ('a file removed', lambda: os.remove(os.path.join(web, 'new.txt')), (), ('*.draft',), ()),
        ('the file back', lambda: older(os.path.join(web, 'new.txt'), b'back\n'), (), ('*.draft',), ()),
        ('an edit of the file back', lambda: append(os.path.join(web, 'new.txt'), b'more\n'), (), ('*.draft',), ()),
        ('a folder removed', lambda: shutil.rmtree(os.path.join(web, 'css')), (), ('*.draft',), ()),
        ('another NAMESPACE', lambda: None, ('-DNS=site::www',), ('*.draft',), ()),
        ('other excludes', lambda: None, ('-DEX=*.txt',), ('*.txt',), ()),
        ('no excludes', lambda: None, ('-DEX=no-such-file',), (), ()),
        ('the bytes as literals', lambda: None, ('-DFORM=LITERALS',), (), ()),
        ('an edit, as literals', lambda: append(page, b'<p>yet more</p>\n'), (), (), ()),
        ('read by the assembler again', lambda: None, ('-DFORM=',), (), ()),
        ('an edit, read by the assembler', lambda: append(page, b'<p>last</p>\n'), (), (), ()),
        ('compressed', lambda: append(page, b'<p>compress me</p>\n' * 20), ('-DCZ=COMPRESS;gzip;br',), (), BOTH),
        ('an edit, compressed', lambda: append(page, b'<p>and me</p>\n'), (), (), BOTH),
        ('a same-size edit in place, compressed', lambda: in_place(page, read(page).replace(b'me', b'us')), (), (), BOTH),
        ('a variant removed from the cache', lambda: os.remove(variant_entry(build, b'index.html', '.br')), (), (), BOTH),
        ('an older file, compressed', lambda: older(page, b'<p>older</p>\n' * 30), (), (), BOTH),
        ('a file that shrinks added', lambda: older(os.path.join(web, 'new.css'), b'p { margin: 0 }\n' * 50), (), (), BOTH),
        ('an x.gz beside x, compressed', lambda: older(page + '.gz', gzip.compress(b'own', mtime=0)), (), (), BOTH),
        ('the x.gz removed, compressed', lambda: os.remove(page + '.gz'), (), (), BOTH),
        ('compressed as literals', lambda: None, ('-DFORM=LITERALS',), (), BOTH),
        ('an edit, compressed as literals', lambda: append(page, b'<p>literally</p>\n'), (), (), BOTH),
        ('gzip alone', lambda: append(page, b'<p>gzip</p>\n'), ('-DCZ=COMPRESS;gzip', '-DFORM='), (), ('gzip',)),
        ('compressed no more', lambda: append(page, b'<p>plain</p>\n'), ('-DCZ=',), (), ()),
        ('a CHARSET', lambda: None, ('-DCS=CHARSET;utf-8',), (), ()),
        ('IMMUTABLE files', lambda: None, ('-DIM=IMMUTABLE;*.css',), (), ()),
        ('another CHARSET', lambda: None, ('-DCS=CHARSET;iso-8859-1',), (), ()),
        ('neither', lambda: None, ('-DCS=', '-DIM='), (), ()),
    ]
    settings = {'FORM': '', 'CS': '', 'IM': ''}
    for what, change, configure, leave_out, compress in rows:
        with test.subTest(what):
            time.sleep(0.01)
            change()
            build_again(build, *configure)
            test.assertIsNone(difference(sh(app).stdout, listing(web, leave_out=leave_out, compress=compress)))
            variants_are_exact(test, app, web, leave_out, build)
            settings.update(arg[2:].split('=', 1) for arg in configure if arg[2:].split('=')[0] in settings)
            sources_follow_the_settings(test, build, settings)
            builds_nothing(test, build, what)


BOTH = ('gzip', 'br')


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def sources_follow_the_settings(test, build, settings):
    """The folder's sources hold its bytes as the form says, and its records
    the CHARSET and the long cache of the IMMUTABLE files that configure gave."""
    made = b''.join(read(os.path.join(d, f)) for d, _, files in os.walk(build) for f in files
                    if re.fullmatch(r'web\.coutify\.\d+\.cpp', f))
    test.assertEqual(b'.incbin' in made, settings['FORM'] == '', 'the form of the bytes')
    charset = settings['CS'].split(';')[-1].encode()
    test.assertEqual(sorted(set(re.findall(rb'; charset=([\w-]+)', made))), [charset] if charset else [])
    test.assertEqual(b'immutable' in made, settings['IM'] != '', 'the long cache')


def variant_entry(build, path, ext):
    """The cache's entry of the variant of the folder's file path."""
    return os.path.join(build, 'coutify-page', 'web.coutify.variants', '%016x%s' % (fnv64(path), ext))


def variants_are_exact(test, app, web, leave_out, build):
    """Each variant that the build made decompresses to its file's bytes, and
    its entry stands in the cache, as the next compile of its source needs it."""
    with tempfile.TemporaryDirectory() as dump:
        sh(app, dump)
        files = folder_files(web, leave_out)
        paths = {p for p, _ in files}
        for i, (path, data) in enumerate(files):
            for ext, command in [('.gz', ['gzip', '-dc']), ('.br', ['brotli', '-dc'])]:
                made = os.path.join(dump, f'{i}{ext}')
                if os.path.exists(made) and path + ext.encode() not in paths:
                    with open(made, 'rb') as f:
                        got = subprocess.run(command, stdin=f, capture_output=True, timeout=60)
                    test.assertEqual(got.returncode, 0, f'{path}{ext}: {got.stderr}')
                    test.assertIsNone(difference(got.stdout, data), f'{path}{ext}')
                    test.assertTrue(os.path.exists(variant_entry(build, path, ext)), f'{path}{ext}: its entry is gone')


# Names that the file system allows and depfiles cannot all hold.
ODD_NAMES = ['a|b.txt', 'q"t.txt', "it's.txt", 'h#h.txt', 'd$d.txt', 'a&b.txt', 'l<g>.txt', 't\tb.txt', 's;c.txt',
             'b\\s.txt', 'st*r.txt', 'wh?t.txt', '[br].txt', 'p%c.txt', 'co:l.txt', 'l\nf.txt', 'pa(1).txt', 'e=q.txt',
             'sp ace.txt', '\u00e9.txt', 'ca^r.txt', 'bq`t.txt', 'odd (dir)/x.txt', 'odd (dir)/y;z/w.txt']


def add_odd_names(top):
    """Adds a file of each odd name to the folder."""
    for name in ODD_NAMES:
        path = os.path.join(top, 'web', name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(name.encode() + b'\n')


def every_name_is_tracked(test, top, build, expected):
    """A file of each odd name is embedded; an edit in place of each, and a
    file added and removed, are seen by the next build; a build after that
    runs no step."""
    web = os.path.join(top, 'web')
    app = program(build, 'app')
    test.assertIsNone(difference(sh(app).stdout, listing(web)))
    builds_nothing(test, build)
    time.sleep(0.01)
    for name in ODD_NAMES:
        append(os.path.join(web, name), b'edited\n')
    build_again(build)
    test.assertIsNone(difference(sh(app).stdout, listing(web)))
    for what in ['added', 'removed']:
        path = os.path.join(web, 'odd (dir)', 'y;z', 'new;file.txt')
        if what == 'added':
            append(path, b'new\n')
        else:
            os.remove(path)
        build_again(build)
        test.assertIsNone(difference(sh(app).stdout, listing(web)), what)
        builds_nothing(test, build, what)


def add_node_modules(top):
    """Adds a node_modules/ of many files, which the project leaves out:
    counted, they would ask for a second source."""
    for i in range(300):
        os.makedirs(os.path.join(top, 'node_modules', f'pkg{i}'))
        with open(os.path.join(top, 'node_modules', f'pkg{i}', 'index.js'), 'wb') as f:
            f.write(b'module.exports = 0;\n')


def sources_for_what_is_embedded(test, top, build, expected):
    """The sources that the files embedded ask for, none for what EXCLUDE
    leaves out; a build folder inside the FOLDER builds, and what it makes is
    not embedded."""
    made = [f for d, _, files in os.walk(build) for f in files if re.fullmatch(r'folder-layouts\.coutify\.\d+\.cpp', f)]
    test.assertEqual(len(made), 1, made)
    inside = os.path.join(top, 'build')
    sh(CMAKE, '-S', top, '-B', inside, '-DCMAKE_PREFIX_PATH=' + PREFIX, f'-DCMAKE_CXX_FLAGS={build_flags(BUILD)}')
    sh(CMAKE, '--build', inside)
    sh(CMAKE, '--build', inside)
    with open(os.path.join(expected, 'app'), 'rb') as f:
        test.assertIsNone(difference(sh(os.path.join(inside, 'app')).stdout, f.read()))


def a_new_coutify_page_remakes_the_holes(test, top, build, expected):
    """A new coutify-page makes a page with holes' source again; its header,
    which depends on the holes alone, keeps its time where its bytes are the same."""
    made = [os.path.join(d, f) for d, _, files in os.walk(build) for f in files if f == 'hello.html.coutify.cpp']
    test.assertEqual(len(made), 1, made)
    for path in made:
        os.utime(path, (1e9, 1e9))
    os.utime(os.path.join(os.path.dirname(build), 'prefix', 'bin', 'coutify-page'))
    sh(CMAKE, '--build', build)
    test.assertEqual([m for m in made if os.stat(m).st_mtime == 1e9], [])


def a_new_coutify_page_remakes_every_step(test, top, build, expected):
    """A new coutify-page makes the statements, every header and source, and
    the folder's stamp again."""
    made = [os.path.join(d, f) for d, _, files in os.walk(build) for f in files
            if f.endswith(('.inc', '.html.h', '.html.coutify.cpp', '.coutify.stamp'))]
    test.assertTrue(any(m.endswith('.inc') for m in made) and any(m.endswith('.stamp') for m in made), made)
    for path in made:
        os.utime(path, (1e9, 1e9))
    os.utime(os.path.join(os.path.dirname(build), 'prefix', 'bin', 'coutify-page'))
    sh(CMAKE, '--build', build)
    test.assertEqual([m for m in made if os.stat(m).st_mtime == 1e9], [])


def no_step_on_a_noop_build(test, top, build, expected):
    """The folder is listed as it is, and a build after the first runs no step."""
    test.assertIsNone(difference(sh(program(build, 'app')).stdout, listing(os.path.join(top, 'web'))))
    builds_nothing(test, build)


def program(build, name):
    """The path of the program name that the build made."""
    return [os.path.join(d, name) for d, _, files in os.walk(build) if name in files][0]


@dataclasses.dataclass
class Case:
    folder: str
    generators: typing.Sequence[str] = ('Unix Makefiles',)
    compilers: typing.Sequence[str] = ('g++',)
    flags: typing.Dict[str, str] = dataclasses.field(default_factory=dict)  # CMAKE_CXX_FLAGS by compiler
    checks: typing.Sequence[typing.Callable] = ()
    copy_to: str = ''  # the folder's name in the copy, where the name matters
    setup: typing.Optional[typing.Callable] = None  # called with the copy before configure
    name: str = ''  # the row's name, where it is not the folder's
    own_prefix: bool = False  # built against a copy of the staging install, in tmp/prefix, which its checks change
    build_name: str = 'b'  # the build folder's name, in tmp


STRICT = ' '.join(flags.STRICT)
CASES = [
    Case('same-named-pages', checks=(no_build_folder_in_what_is_made,)),
    Case('precompiled-headers', compilers=('g++', 'clang++'),
         flags={'g++': '-Winvalid-pch -Werror', 'clang++': '-Winvalid-pch -Werror'}),
    Case('outputs-in-new-folders'),
    Case('subfolder-for-parent-targets', generators=('Unix Makefiles', 'Ninja'), own_prefix=True,
         checks=(a_new_coutify_page_remakes_every_step,)),
    Case('pages-in-two-subfolders'),
    Case('look-alike-names'),
    Case('odd-page-names', generators=('Unix Makefiles', 'Ninja')),
    Case('page-outside-the-project'),
    Case('namespace-std-inside'),
    Case('static-library', generators=('Unix Makefiles', 'Ninja'), checks=(only_the_page_is_converted_again,)),
    Case('strict-flags', compilers=('g++', 'clang++'),
         flags={'g++': STRICT + ' -Wuseless-cast', 'clang++': STRICT}),
    Case('strict-flags', compilers=('g++', 'clang++'), name='no-exceptions',
         flags={'g++': '-fno-exceptions -fno-rtti -Werror -Wall -Wextra', 'clang++': '-fno-exceptions -fno-rtti -Werror -Wall -Wextra'}),
    Case('multi-config', generators=('Ninja Multi-Config',), checks=(switch_configs,)),
    Case('multi-config-subproject', generators=('Ninja Multi-Config',), checks=(switch_configs,)),
    Case('odd-folder-name', generators=('Unix Makefiles', 'Ninja'), copy_to="it's $HOME & co"),
    Case('generated-pages', generators=('Unix Makefiles', 'Ninja')),
    Case('own-source-kept'),
    Case('hidden-visibility', compilers=('g++', 'clang++')),
    Case('installed-library', checks=(consumer_of_the_install,)),
    Case('old-consumer'),
    Case('alias-and-object-library'),
    Case('clang-tidy-strict', compilers=('clang++',)),
    Case('binary-pages', compilers=('g++', 'clang++'), setup=add_files, checks=(prints_every_byte,)),
    Case('folder', generators=('Unix Makefiles', 'Ninja', 'Ninja Multi-Config'), setup=add_binary_files,
         checks=(folder_round_trip,)),
    Case('folder-changes', generators=('Unix Makefiles', 'Ninja'), checks=(each_change_gives_new_bytes,)),
    Case('folder-changes', generators=('Unix Makefiles', 'Ninja'), copy_to='My Site', build_name='My build',
         checks=(no_step_on_a_noop_build,), name='folder-under-spaces'),
    Case('folder-layouts', generators=('Unix Makefiles', 'Ninja'), setup=add_node_modules,
         checks=(sources_for_what_is_embedded,)),
    Case('folder-changes', generators=('Unix Makefiles', 'Ninja'), setup=add_odd_names, checks=(every_name_is_tracked,),
         name='folder-names'),
    Case('page-with-holes', generators=('Unix Makefiles', 'Ninja'), compilers=('g++', 'clang++'),
         checks=(holes_follow_the_page,)),
    Case('page-with-holes', generators=('Unix Makefiles', 'Ninja'), own_prefix=True,
         checks=(a_new_coutify_page_remakes_the_holes,), name='holes-remade'),
]


def build_case(tmp, case, generator, cxx):
    """Copies the case's folder into tmp, configures and builds it; returns
    the copy and its build folder."""
    copy = os.path.join(tmp, case.copy_to or case.folder)
    shutil.copytree(os.path.join(HERE, 'projects', case.folder), copy, ignore=shutil.ignore_patterns('expected'))
    top = os.path.join(copy, 'project') if os.path.isdir(os.path.join(copy, 'project')) else copy
    if case.setup:
        case.setup(top)
    build = os.path.join(tmp, case.build_name)
    prefix = PREFIX
    if case.own_prefix:
        prefix = os.path.join(tmp, 'prefix')
        shutil.copytree(PREFIX, prefix, symlinks=True)
    sh(CMAKE, '-S', top, '-B', build, '-G', generator, '-DCMAKE_BUILD_TYPE=Release', '-DCMAKE_PREFIX_PATH=' + prefix,
       '-DCOUTIFY_SOURCE=' + SOURCE, f'-DCMAKE_CXX_COMPILER={cxx}',
       f'-DCMAKE_CXX_FLAGS={case.flags.get(cxx, "")} {build_flags(BUILD)}')
    if generator == 'Ninja Multi-Config':
        sh(CMAKE, '--build', build, '--config', 'Release')
    else:
        sh(CMAKE, '--build', build, '-j', '4')
    return top, build


# (what, CMake lines, what configure must say): each call is refused with a
# message that says what is wrong. `names` rows are tried under every way of
# bringing coutify in.
REFUSALS = [
    ('an unknown argument', 'coutify_generate(TARGET app INPUT page.html FUNKTION F)', 'unknown arguments: FUNKTION'),
    ('no TARGET', 'coutify_generate(INPUT page.html)', 'TARGET and INPUT, or TARGET and FOLDER, are required'),
    ('no INPUT', 'coutify_generate(TARGET app)', 'TARGET and INPUT, or TARGET and FOLDER, are required'),
    ('no such target', 'coutify_generate(TARGET nope INPUT page.html)', 'no target named nope'),
    ('FUNCTION without a name', 'coutify_generate(TARGET app INPUT page.html FUNCTION)', 'FUNCTION given without a value'),
    ('a missing page', 'coutify_generate(TARGET app INPUT nopage.html)', 'INPUT nopage.html does not exist'),
    ('a semicolon in the path', 'coutify_generate(TARGET app INPUT "a;b.html")', 'has a semicolon in its path'),
    ('a # in the name', 'coutify_generate(TARGET app INPUT "#1.html")', 'has a # in its name'),
    ('a generator expression', 'coutify_generate(TARGET app INPUT $<CONFIG>.html)', 'holds a generator expression'),
    ('two functions for one page', 'coutify_generate(TARGET app INPUT page.html FUNCTION First)\n'
     'coutify_generate(TARGET app INPUT page.html OUTPUT other.inc FUNCTION Second)', 'already declares First'),
    ('one FUNCTION for two pages', 'coutify_generate(TARGET app INPUT page.html FUNCTION site::Print)\n'
     'add_library(lib STATIC other.html)\ncoutify_generate(TARGET lib INPUT other.html FUNCTION site::Print)',
     'site::Print is the name of'),
    ('one NAMESPACE for two folders', 'coutify_generate(TARGET app FOLDER web NAMESPACE site::web)\n'
     'coutify_generate(TARGET app FOLDER web2 NAMESPACE site::web)', 'site::web is the name of'),
    ('two pages of one name in a folder', 'coutify_generate(TARGET app INPUT sub/page.html FUNCTION A)\n'
     'coutify_generate(TARGET app INPUT ${CMAKE_CURRENT_BINARY_DIR}/sub/page.html FUNCTION B)',
     'would both make sub/page.html.h'),
    ('a FOLDER that is not there', 'coutify_generate(TARGET app FOLDER nope NAMESPACE site::web)',
     'FOLDER nope is not a folder'),
    ('a FOLDER without a file', 'coutify_generate(TARGET app FOLDER empty NAMESPACE site::web)',
     'FOLDER empty holds no file'),
    ('a FOLDER whose files EXCLUDE all leaves out', 'coutify_generate(TARGET app FOLDER web NAMESPACE w EXCLUDE "*.txt")',
     'FOLDER web holds no file that EXCLUDE leaves in'),
    ('a file as FOLDER', 'coutify_generate(TARGET app FOLDER page.html NAMESPACE w)', 'FOLDER page.html is a file'),
    ('a # in a FOLDER\'s name', 'coutify_generate(TARGET app FOLDER "we#b" NAMESPACE w)', 'has a # " ; or \\ in its name'),
    ('one page with and without BINARY', 'coutify_generate(TARGET app INPUT page.html FUNCTION P)\n'
     'add_library(lib STATIC other.html)\ncoutify_generate(TARGET lib INPUT page.html FUNCTION P BINARY)',
     'one page in a folder gets one function'),
    ('one folder with two NAMESPACEs', 'coutify_generate(TARGET app FOLDER web NAMESPACE a)\n'
     'add_library(lib STATIC other.html)\ncoutify_generate(TARGET lib FOLDER web NAMESPACE b)',
     'with another NAMESPACE, EXCLUDE, IMMUTABLE, CHARSET, HIDDEN, LITERALS, COMPRESS or EXPORT_MACRO'),
    ('one folder with two CHARSETs', 'coutify_generate(TARGET app FOLDER web NAMESPACE w CHARSET utf-8)\n'
     'add_library(lib STATIC other.html)\ncoutify_generate(TARGET lib FOLDER web NAMESPACE w CHARSET iso-8859-1)',
     'with another NAMESPACE, EXCLUDE, IMMUTABLE, CHARSET, HIDDEN, LITERALS, COMPRESS or EXPORT_MACRO'),
    ('a 65th IMMUTABLE glob', 'coutify_generate(TARGET app FOLDER web NAMESPACE w IMMUTABLE '
     + ' '.join(f'*.{i}' for i in range(65)) + ')', 'IMMUTABLE takes at most 64 patterns'),
    ('one folder with two EXCLUDEs', 'coutify_generate(TARGET app FOLDER web NAMESPACE w)\n'
     'add_library(lib STATIC other.html)\ncoutify_generate(TARGET lib FOLDER web NAMESPACE w EXCLUDE "*.map")',
     'with another NAMESPACE, EXCLUDE, IMMUTABLE, CHARSET, HIDDEN, LITERALS, COMPRESS or EXPORT_MACRO'),
    ('the build folder as FOLDER', 'coutify_generate(TARGET app FOLDER ${CMAKE_BINARY_DIR} NAMESPACE w)',
     'is the build folder'),
    ('a FOLDER without a NAMESPACE', 'coutify_generate(TARGET app FOLDER web)', 'needs a NAMESPACE'),
    ('a FOLDER and an INPUT', 'coutify_generate(TARGET app FOLDER web NAMESPACE w INPUT page.html)',
     'FOLDER takes the files of a folder'),
    ('a 65th EXCLUDE pattern', 'coutify_generate(TARGET app FOLDER web NAMESPACE w EXCLUDE '
     + ' '.join(f'*.{i}' for i in range(65)) + ')', 'EXCLUDE takes at most 64 patterns'),
    ('a NAMESPACE without a FOLDER', 'coutify_generate(TARGET app INPUT page.html NAMESPACE w)',
     'NAMESPACE, EXCLUDE, IMMUTABLE, CHARSET, HIDDEN, LITERALS and COMPRESS go with FOLDER'),
    ('IMMUTABLE without a FOLDER', 'coutify_generate(TARGET app INPUT page.html IMMUTABLE "*.js")',
     'NAMESPACE, EXCLUDE, IMMUTABLE, CHARSET, HIDDEN, LITERALS and COMPRESS go with FOLDER'),
    ('a CHARSET that is no name', 'coutify_generate(TARGET app FOLDER web NAMESPACE w CHARSET "utf 8")',
     'CHARSET utf 8 is no charset'),
    ('one output from two pages', 'coutify_generate(TARGET app INPUT page.html OUTPUT x.inc)\n'
     'coutify_generate(TARGET app INPUT other.html OUTPUT x.inc)', 'is made from'),
    ('an INTERFACE library', 'add_library(iface INTERFACE)\ncoutify_generate(TARGET iface INPUT page.html)',
     'is of type INTERFACE_LIBRARY and compiles no sources'),
    ('an IMPORTED target', 'add_library(imp STATIC IMPORTED)\ncoutify_generate(TARGET imp INPUT page.html)',
     'is an IMPORTED target'),
    ('a header beside the user\'s own', 'coutify_generate(TARGET app INPUT own FUNCTION PrintOwn)',
     'own.h is a file of your own already'),
    ('EXPORT_MACRO without FUNCTION', 'coutify_generate(TARGET app INPUT page.html EXPORT_MACRO X)',
     'EXPORT_MACRO and EXPORT_HEADER go with FUNCTION'),
    ('BINARY without FUNCTION', 'coutify_generate(TARGET app INPUT page.html BINARY)', 'BINARY goes with FUNCTION'),
    ('COMPRESS of no codec', 'coutify_generate(TARGET app FOLDER web NAMESPACE w COMPRESS zip)',
     'COMPRESS zip is no codec of coutify-page\'s; give gzip, br or both'),
    ('COMPRESS without a FOLDER', 'coutify_generate(TARGET app INPUT page.html COMPRESS gzip)',
     'NAMESPACE, EXCLUDE, IMMUTABLE, CHARSET, HIDDEN, LITERALS and COMPRESS go with FOLDER'),
    # As a coutify-page built without libbrotlienc says it is.
    ('COMPRESS br of a coutify-page without it',
     'set_property(TARGET coutify::coutify-page PROPERTY COUTIFY_CODECS gzip)\n'
     'coutify_generate(TARGET app FOLDER web NAMESPACE w COMPRESS gzip br)',
     'COMPRESS br: the coutify-page this build runs was built without libbrotlienc'),
    ('COMPRESS of the codecs the package has', 'coutify_generate(TARGET app FOLDER web NAMESPACE w COMPRESS gzip br)', None),
    ('HOLES without FUNCTION', 'coutify_generate(TARGET app INPUT page.html HOLES)', 'HOLES goes with INPUT and FUNCTION alone'),
    ('HOLES with BINARY', 'coutify_generate(TARGET app INPUT page.html FUNCTION F HOLES BINARY)',
     'HOLES goes with INPUT and FUNCTION alone'),
    ('HOLES with OUTPUT', 'coutify_generate(TARGET app INPUT page.html OUTPUT x.inc FUNCTION F HOLES)',
     'HOLES goes with INPUT and FUNCTION alone'),
    ('HOLES with FOLDER', 'coutify_generate(TARGET app FOLDER web NAMESPACE w HOLES)', 'HOLES goes with INPUT and FUNCTION alone'),
    ('DELIMITERS without HOLES', 'coutify_generate(TARGET app INPUT page.html FUNCTION F DELIMITERS "[[" "]]")',
     'DELIMITERS goes with HOLES and takes two values'),
    ('one DELIMITER', 'coutify_generate(TARGET app INPUT page.html FUNCTION F HOLES DELIMITERS "[[")',
     'DELIMITERS goes with HOLES and takes two values'),
    ('three DELIMITERS', 'coutify_generate(TARGET app INPUT page.html FUNCTION F HOLES DELIMITERS "[[" "]]" "%%")',
     'DELIMITERS goes with HOLES and takes two values'),
    ('a DELIMITER with a letter', 'coutify_generate(TARGET app INPUT page.html FUNCTION F HOLES DELIMITERS "<a" "]]")',
     'DELIMITERS <a: give 2 to 8 printable ASCII bytes'),
    ('a DELIMITER of one byte', 'coutify_generate(TARGET app INPUT page.html FUNCTION F HOLES DELIMITERS "[" "]]")',
     'DELIMITERS [: give 2 to 8 printable ASCII bytes'),
    ('one page with and without HOLES', 'coutify_generate(TARGET app INPUT page.html FUNCTION P)\n'
     'add_library(lib STATIC other.html)\ncoutify_generate(TARGET lib INPUT page.html FUNCTION P HOLES)',
     'one page in a folder gets one function'),
    ('HOLES with brackets as delimiters',
     'coutify_generate(TARGET app INPUT page.html FUNCTION F HOLES DELIMITERS "[[" "]]" EXPORT_MACRO M)', None),
    ('EXPORT_HEADER without EXPORT_MACRO',
     'coutify_generate(TARGET app INPUT page.html FUNCTION F EXPORT_HEADER x.h)', 'set EXPORT_MACRO too'),
]
WAYS = {
    'find_package': 'find_package(coutify REQUIRED)\n',
    'add_subdirectory': 'add_subdirectory("${COUTIFY_SOURCE}" coutify)\n',
    'FetchContent': 'include(FetchContent)\nFetchContent_Declare(coutify SOURCE_DIR "${COUTIFY_SOURCE}")\n'
                    'FetchContent_MakeAvailable(coutify)\n',
}


class Projects(unittest.TestCase):
    """One row of the table (ROW), or the refusals under one way of bringing coutify in (WAY)."""
    ROW = None
    WAY = None

    def test_the_project_builds_and_prints_its_pages(self):
        if self.ROW is None:
            self.skipTest('no row given')
        case, generator, cxx = self.ROW
        with tempfile.TemporaryDirectory() as tmp:
            top, build = build_case(tmp, case, generator, cxx)
            expected = os.path.join(HERE, 'projects', case.folder, 'expected')
            for d, _, files in os.walk(expected):
                for name in files:
                    program = os.path.relpath(os.path.join(d, name), expected)
                    with open(os.path.join(d, name), 'rb') as f:
                        self.assertIsNone(difference(sh(os.path.join(build, program)).stdout, f.read()), program)
            for check in case.checks:
                check(self, top, build, expected)

    def test_bad_calls_are_refused(self):
        if self.WAY is None:
            self.skipTest('no way given')
        files = {'page.html': b'p\n', 'other.html': b'o\n', 'own': b'own\n', 'own.h': b'// mine\n',
                 'main.cpp': b'int main() {}\n', 'web/a.txt': b'a\n', 'web2/b.txt': b'b\n', 'we#b/c.txt': b'c\n', 'sub/page.html': b's\n',
                 'empty/': None}
        # The names that coutify-page refuses, in its words, however coutify is brought in.
        rows = [(what, 'coutify_generate(TARGET app INPUT page.html FUNCTION %s%s)'
                 % (function, f' EXPORT_MACRO {macro}' if macro else ''),
                 'coutify_generate: ' + name_message(function, macro, tail))
                for what, function, macro, tail in NAME_REFUSALS]
        if self.WAY == 'find_package':
            # And takes the names that only look like those; the other refusals once.
            files.update({f'good{i}.html': b'g\n' for i in range(len(GOOD_NAMES))})
            good = ''.join(f'coutify_generate(TARGET app INPUT good{i}.html FUNCTION {name})\n'
                           for i, name in enumerate(GOOD_NAMES))
            rows += REFUSALS + [('names that look like refused ones', good, None)]
        if self.WAY == 'find_package':
            # The module refuses every name of the list that coutify-page compiles in, however it is laid out.
            with open(os.path.join(SOURCE, 'src', 'names.inc')) as f:
                listed = re.findall(r'"([^"]+)"', '\n'.join(line for line in f if not line.lstrip().startswith('//')))
            with tempfile.TemporaryDirectory() as tmp:
                script = os.path.join(tmp, 'names.cmake')
                with open(script, 'w') as f:
                    module = [os.path.join(d, n) for d, _, names in os.walk(PREFIX) for n in names
                              if n == 'coutify-generate.cmake'][0]
                    f.write(f'include("{module}")\n'
                            'get_property(names GLOBAL PROPERTY COUTIFY_RESERVED_NAMES)\nmessage("${names}")\n')
                read = [n for n in sh(CMAKE, '-P', script).stderr.decode().strip().split(';') if n]
            self.assertEqual(sorted(read), sorted(listed))
        with tempfile.TemporaryDirectory() as tmp:
            for i, (what, body, message) in enumerate(rows):
                with self.subTest(what):
                    top = os.path.join(tmp, f'p{i}')
                    for name, data in files.items():
                        os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
                        if data is not None:
                            with open(os.path.join(top, name), 'wb') as f:
                                f.write(data)
                    with open(os.path.join(top, 'CMakeLists.txt'), 'w') as f:
                        f.write('cmake_minimum_required(VERSION 3.25)\nproject(p CXX)\n' + WAYS[self.WAY]
                                + 'add_executable(app main.cpp)\n' + body + '\n')
                    p = sh(CMAKE, '-S', top, '-B', os.path.join(tmp, f'b{i}'), '-DCMAKE_PREFIX_PATH=' + PREFIX,
                           '-DCOUTIFY_SOURCE=' + SOURCE, ok=False)
                    if message is None:
                        self.assertEqual(p.returncode, 0, p.stderr)
                        continue
                    self.assertNotEqual(p.returncode, 0)
                    self.assertIn(message.encode(), p.stderr.replace(b'\n  ', b' '))


def row_names():
    """The CTest name of each row of the table: case.generator.compiler."""
    return [f'{case.name or case.folder}.{generator.replace(" ", "-")}.{cxx}'
            for case in CASES for generator in case.generators for cxx in case.compilers]


if __name__ == '__main__':
    if sys.argv[1] == '--list':
        print('\n'.join(row_names() + [f'refusals.{way}' for way in WAYS]))
        sys.exit(0)
    name, SOURCE, BUILD, CMAKE, PREFIX = sys.argv[1:6]
    if name.startswith('refusals.'):
        Projects.WAY = name.split('.', 1)[1]
        test = 'Projects.test_bad_calls_are_refused'
    else:
        Projects.ROW = [(case, generator, cxx) for case in CASES for generator in case.generators
                        for cxx in case.compilers][row_names().index(name)]
        test = 'Projects.test_the_project_builds_and_prints_its_pages'
    unittest.main(argv=[sys.argv[0], '-v', test])
