"""The folder benchmark, run by bench/run.py: a folder embedded whole by
coutify_generate(... FOLDER ...), with the bytes read by the assembler and as
LITERALS, against what users pick instead, each in a CMake project of its
own built by Ninja in Release:

- xxd -i: a custom command and a source a file, and a sorted table of
  {std::string_view, data, size} searched with std::lower_bound;
- incbin: one source of the assembler's .incbin directives, a directive and a
  global symbol a file, the way the incbin header expands, and the same
  table. OBJECT_DEPENDS names the files, so an edit rebuilds it.

Three folders: 1,000 real files of this machine (pages, scripts, styles,
images and fonts from /usr), 10,000 small files, and one file of 100 MB.
CMakeRC is left out: it is not among Debian's packages."""
import os
import random
import re
import resource
import shutil
import statistics
import subprocess
import sys
import time

COMPILERS = ['g++', 'clang++']
PEERS = ['coutify', 'literals', 'xxd', 'incbin']
LABELS = {'coutify': 'coutify', 'literals': 'coutify, LITERALS', 'xxd': 'xxd -i', 'incbin': 'incbin'}
SECTION = ('<!-- folder: made by bench/run.py, or alone by bench/run.py --only folder -->', '<!-- /folder -->')
# Where the real files come from, and how many of each kind.
KINDS = [('html', 250), ('js', 250), ('css', 80), ('png', 250), ('svg', 120), ('ttf', 50)]
ROOTS = ['/usr/share', '/usr/lib/python3', '/usr/lib/node_modules']

# The site's main, the same for all: every file looked up by its path and
# written to std::cout, as a site's router serves them all.
COUTIFY_MAIN = """#include "web.coutify.h"
int main()
{
    for (const coutify::File &file : site::web::Files())
        site::web::Print(file.path);
}
"""
TABLE_MAIN = """#include <algorithm>
#include <iostream>
#include <string_view>
struct Entry {
    std::string_view path;
    const char *data;
    const unsigned int *size;
};
extern const Entry aEntries[];
extern const unsigned long cEntries;
static const Entry *Find(std::string_view path)
{
    const Entry *p = std::lower_bound(aEntries, aEntries + cEntries, path,
                                      [](const Entry &e, std::string_view s) { return e.path < s; });
    return p != aEntries + cEntries && p->path == path ? p : nullptr;
}
int main()
{
    for (unsigned long i = 0; i < cEntries; i++) {
        const Entry *p = Find(aEntries[i].path);
        std::cout.write(p->data, *p->size).flush();
    }
}
"""
COUTIFY_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(site CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(coutify REQUIRED)
add_executable(site main.cpp)
coutify_generate(TARGET site FOLDER web NAMESPACE site::web {options})
"""
XXD_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(site CXX)
set(CMAKE_CXX_STANDARD 17)
add_executable(site main.cpp table.cpp)
file(STRINGS files.txt files)
foreach(file IN LISTS files)
  string(MAKE_C_IDENTIFIER "${file}" name)
  add_custom_command(OUTPUT ${name}.cpp
                     COMMAND xxd -i ${file} ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp
                     WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} DEPENDS ${file} VERBATIM)
  target_sources(site PRIVATE ${name}.cpp)
endforeach()
"""
INCBIN_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(site CXX)
set(CMAKE_CXX_STANDARD 17)
add_executable(site main.cpp incbin.cpp)
file(STRINGS files.txt files)
list(TRANSFORM files PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
set_source_files_properties(incbin.cpp PROPERTIES OBJECT_DEPENDS "${files}")
"""
LOOKUP = """// Lookups among a folder's files, in a shuffled order, many times: ns a
// lookup of Find and of a sorted table of {std::string_view, data} searched
// with std::lower_bound, for paths that exist and for paths that do not.
// With "first PATH", the time of one Find in a new process, or with
// "first-table PATH" of one lookup in the table, in ns.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#include "web.coutify.h"
struct Entry {
    std::string_view path;
    const char *data;
};
static const Entry aTable[] = {
#include "table.inc"
};
static const Entry *TableFind(std::string_view path)
{
    const Entry *pEnd = aTable + sizeof aTable / sizeof aTable[0];
    const Entry *p = std::lower_bound(aTable, pEnd, path, [](const Entry &e, std::string_view s) { return e.path < s; });
    return p != pEnd && p->path == path ? p : nullptr;
}
int main(int argc, char **argv)
{
    using Clock = std::chrono::steady_clock;
    if (argc == 3) {
        std::string_view path = argv[2];
        (void)Clock::now();  // the clock's own first call is slow
        auto start = Clock::now();
        bool fFound = std::strcmp(argv[1], "first") == 0 ? site::web::Find(path) != nullptr : TableFind(path) != nullptr;
        auto end = Clock::now();
        std::printf("%.0f %d\\n", std::chrono::duration<double, std::nano>(end - start).count(), fFound);
        return 0;
    }
    std::vector<std::string> asHits, asMisses;
    for (const coutify::File &file : site::web::Files()) {
        asHits.push_back(file.path);
        asMisses.push_back(std::string(file.path) + "x");
    }
    std::shuffle(asHits.begin(), asHits.end(), std::mt19937(1));
    std::shuffle(asMisses.begin(), asMisses.end(), std::mt19937(2));
    const int cRounds = int(2000000 / asHits.size());
    double n = double(cRounds) * double(asHits.size());
    unsigned long c = 0;
    double ans[4];
    for (int k = 0; k < 4; k++) {
        const std::vector<std::string> &as = k % 2 == 0 ? asHits : asMisses;
        auto start = Clock::now();
        for (int i = 0; i < cRounds; i++)
            for (const std::string &s : as)
                c += k < 2 ? site::web::Find(s.data(), s.size()) != nullptr : TableFind(s) != nullptr;
        ans[k] = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
    }
    std::printf("%.1f %.1f %.1f %.1f %lu\\n", ans[0], ans[1], ans[2], ans[3], c);
}
"""


def sh(*args, **kw):
    return subprocess.run(list(args), check=True, **kw)


def view(s):
    """s as a std::string_view of a literal and its length: GCC finds the length of many literals slowly."""
    return f'std::string_view({c_string(s)}, {len(s.encode())})'


def c_string(s):
    """s as a C++ string literal."""
    plain = lambda b: chr(b).isascii() and (chr(b).isalnum() or chr(b) in '/._- ')
    return '"' + ''.join(chr(b) if plain(b) else '\\%03o' % b for b in s.encode()) + '"'


def real_files(dest, kinds=KINDS):
    """Copies 1,000 real files of this machine, of the kinds of kinds, picked
    evenly from each kind's sorted list, into dest; returns their bytes."""
    found = {kind: [] for kind, _ in kinds}
    for root in ROOTS:
        for top, dirs, files in os.walk(root):
            dirs.sort()
            for name in sorted(files):
                kind = name.rsplit('.', 1)[-1]
                path = os.path.join(top, name)
                if kind in found and not os.path.islink(path) and 0 < os.path.getsize(path) <= 1 << 20:
                    found[kind].append(path)
    shutil.rmtree(dest, ignore_errors=True)
    total = 0
    # A kind that has too few gives the rest to the pages.
    counts = {kind: min(count, len(found[kind])) for kind, count in kinds}
    counts['html'] += sum(count for _, count in kinds) - sum(counts.values())
    for kind, count in counts.items():
        paths = found[kind]
        step = max(1, len(paths) // count)
        for i, path in enumerate(paths[::step][:count]):
            base = re.sub(r'[^A-Za-z0-9._-]', '_', os.path.basename(path))
            to = os.path.join(dest, kind, f'{i // 50}', f'{i}-{base}')
            os.makedirs(os.path.dirname(to), exist_ok=True)
            shutil.copyfile(path, to)
            total += os.path.getsize(to)
    return total


def small_files(dest):
    """10,000 files of 200 bytes to 2 KB in 100 folders."""
    rng = random.Random(10000)
    shutil.rmtree(dest, ignore_errors=True)
    for i in range(10000):
        os.makedirs(os.path.join(dest, f'd{i // 100}'), exist_ok=True)
        with open(os.path.join(dest, f'd{i // 100}', f'f{i}.txt'), 'wb') as f:
            f.write(bytes(rng.getrandbits(7) for _ in range(rng.randint(200, 2000))))


def listed(web):
    """The paths of the files under web, relative to it, sorted byte by byte."""
    return sorted((os.path.relpath(os.path.join(d, n), web) for d, _, files in os.walk(web) for n in files),
                  key=lambda p: p.encode())


def write_project(work, peer, web, options=''):
    """A project of peer over a copy of the folder web in work/web; for
    coutify, with options added to coutify_generate."""
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(web, os.path.join(work, 'web'))
    paths = listed(web)
    files = {}
    if peer in ('coutify', 'literals'):
        files['CMakeLists.txt'] = COUTIFY_PROJECT.format(options=('LITERALS ' if peer == 'literals' else '') + options)
        files['main.cpp'] = COUTIFY_MAIN
    else:
        files['main.cpp'] = TABLE_MAIN
        files['files.txt'] = ''.join(f'web/{p}\n' for p in paths)
        names = [re.sub(r'[^A-Za-z0-9_]', '_', f'web/{p}') for p in paths]
        table = '#include <string_view>\nstruct Entry {\n    std::string_view path;\n    const char *data;\n' \
                '    const unsigned int *size;\n};\n'
        if peer == 'xxd':
            files['CMakeLists.txt'] = XXD_PROJECT
            table += ''.join(f'extern unsigned char {n}[];\nextern unsigned int {n}_len;\n' for n in names)
            entries = [f'{{{view(p)}, reinterpret_cast<const char *>({n}), &{n}_len}}' for p, n in zip(paths, names)]
        else:
            files['CMakeLists.txt'] = INCBIN_PROJECT
            # As the incbin header does: the bytes, a symbol for their start and their end, and one for their size.
            asm = ''.join(f'    ".global {n}\\n{n}:\\n.incbin \\"{os.path.join(work, "web", p)}\\"\\n{n}_end:\\n.byte 0\\n'
                          f'.balign 4\\n.global {n}_size\\n{n}_size:\\n.int {n}_end - {n}\\n"\n' for p, n in zip(paths, names))
            table += '__asm__(".section .rodata\\n"\n' + asm + '    ".previous\\n");\n'
            table += ''.join(f'extern "C" const char {n}[];\nextern "C" const unsigned int {n}_size;\n' for n in names)
            entries = [f'{{{view(p)}, {n}, &{n}_size}}' for p, n in zip(paths, names)]
        table += 'extern const Entry aEntries[];\nextern const unsigned long cEntries;\n'
        table += 'const Entry aEntries[] = {\n' + ''.join(f'    {e},\n' for e in entries) + '};\n'
        table += 'const unsigned long cEntries = sizeof aEntries / sizeof aEntries[0];\n'
        files['table.cpp' if peer == 'xxd' else 'incbin.cpp'] = table
    for name, text in files.items():
        with open(os.path.join(work, name), 'w') as f:
            f.write(text)


def timed(*args):
    """Seconds of wall time and of the CPU of all its processes, for a command that must succeed."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    p = subprocess.run(list(args), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if p.returncode != 0:
        sys.exit(f'bench: {" ".join(args)} failed:\n{p.stderr.decode(errors="replace")[-3000:]}')
    return wall, after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime


def measure(work, peer, web, cxx, prefix, edited, cleans=5, edits=7, options=''):
    """Configure, clean build (wall and CPU), no-op build, one-byte edit and
    binary size of peer's project over web, each a median; checks that the
    program reads every byte."""
    write_project(work, peer, web, options)
    b = os.path.join(work, 'build')
    configures, builds, cpus = [], [], []
    for _ in range(cleans):
        shutil.rmtree(b, ignore_errors=True)
        configures.append(timed('cmake', '-S', work, '-B', b, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
                                f'-DCMAKE_CXX_COMPILER={cxx}', '-DCMAKE_PREFIX_PATH=' + prefix)[0])
        wall, cpu = timed('cmake', '--build', b, '-j4')
        builds.append(wall)
        cpus.append(cpu)
    noops = [timed('cmake', '--build', b, '-j4')[0] for _ in range(5)]
    changes = []
    for i in range(edits):
        with open(os.path.join(work, 'web', edited), 'ab') as f:
            f.write(b'\n')
        changes.append(timed('cmake', '--build', b, '-j4')[0])
    total = sum(os.path.getsize(os.path.join(d, n)) for d, _, files in os.walk(os.path.join(work, 'web')) for n in files)
    printed = len(subprocess.run([os.path.join(b, 'site')], capture_output=True, check=True).stdout)
    if printed != total:
        sys.exit(f'bench: the {peer} site reads {printed} bytes of {total}')
    med = statistics.median
    return {'configure': med(configures), 'clean': med(builds), 'cpu': med(cpus), 'noop': med(noops),
            'edit': med(changes), 'size': os.path.getsize(os.path.join(b, 'site'))}


def lookups(work, web):
    """Find and the table, hit and miss, in ns a lookup (medians of 5 runs),
    and the first lookup in a process of each (median of 21), from the
    coutify project built in work."""
    made = os.path.join(work, 'build', 'coutify-page')
    with open(os.path.join(work, 'lookup.cpp'), 'w') as f:
        f.write(LOOKUP)
    paths = listed(web)
    with open(os.path.join(work, 'table.inc'), 'w') as f:
        f.write(''.join(f'    {{{view(p)}, {c_string(p)}}},\n' for p in paths))
    sources = [os.path.join(made, n) for n in os.listdir(made) if n.endswith('.cpp')]
    exe = os.path.join(work, 'lookup')
    sh('g++', '-std=c++17', '-O2', '-I', made, '-I', work, '-o', exe, os.path.join(work, 'lookup.cpp'), *sources)
    runs = [[float(x) for x in sh(exe, capture_output=True, text=True).stdout.split()[:4]] for _ in range(5)]
    result = {k: statistics.median(r[i] for r in runs) for i, k in enumerate(['hit', 'miss', 'table_hit', 'table_miss'])}
    middle = paths[len(paths) // 2]
    for mode in ['first', 'first-table']:
        result[mode] = statistics.median(float(sh(exe, mode, middle, capture_output=True, text=True).stdout.split()[0])
                                         for _ in range(21))
    return result


def peak_compile(cxx, source, include):
    """Seconds and peak MiB to compile source at -O2."""
    start = time.monotonic()
    p = subprocess.run(['/usr/bin/time', '-v', cxx, '-std=c++17', '-O2', '-I', include, '-c', source, '-o', os.devnull],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=900)
    took = time.monotonic() - start
    if p.returncode != 0:
        sys.exit(f'bench: {cxx} fails on {source}:\n{p.stderr[-2000:]}')
    return took, int(re.search(r'Maximum resident set size \(kbytes\): (\d+)', p.stderr).group(1)) / 1024


def step_noop(coutify_page, web, out):
    """Seconds of a folder step that finds nothing changed (median of 7)."""
    shutil.rmtree(os.path.dirname(out), ignore_errors=True)
    n = sh(coutify_page, 'sources', web, capture_output=True, text=True).stdout.strip()
    command = [coutify_page, 'folder', '-n', n, '-d', out + '.d', '-s', out + '.stamp', 'site::web', web, out]
    sh(*command)
    return statistics.median(timed(*command)[0] for _ in range(7))


def times(out, prefix, coutify_page, document):
    """The figures of the folder section; out is the bench's own folder,
    prefix coutify's install, document(mb) a generated page of mb MB."""
    r = {}
    real = os.path.join(out, 'folder-real')
    r['real_bytes'] = real_files(real)
    r['real_files'] = len(listed(real))
    edited = listed(real)[len(listed(real)) // 2]
    for cxx in COMPILERS:
        for peer in PEERS:
            # xxd's clean build takes a while: fewer of them.
            r['real', cxx, peer] = measure(os.path.join(out, f'real-{peer}-{cxx}'), peer, real, cxx, prefix, edited,
                                           cleans=3 if peer == 'xxd' else 5)
            print(f'bench: {r["real_files"]} real files, {cxx}, {peer}:', r['real', cxx, peer], flush=True)
    r['real', 'lookups'] = lookups(os.path.join(out, 'real-coutify-g++'), real)
    print('bench: lookups among the real files:', r['real', 'lookups'], flush=True)

    many = os.path.join(out, 'folder-many')
    small_files(many)
    for peer in ['coutify', 'xxd', 'incbin']:
        r['many', peer] = measure(os.path.join(out, f'many-{peer}'), peer, many, 'g++', prefix, 'd50/f5000.txt',
                                  cleans=3, edits=3)
        print(f'bench: 10,000 small files, {peer}:', r['many', peer], flush=True)
    r['many', 'lookups'] = lookups(os.path.join(out, 'many-coutify'), many)
    r['many', 'step'] = step_noop(coutify_page, many, os.path.join(out, 'many-step', 'web.coutify'))
    print('bench: lookups among 10,000 files, and a no-op step:', r['many', 'lookups'], r['many', 'step'], flush=True)

    big = os.path.join(out, 'folder-big', 'web')
    os.makedirs(big, exist_ok=True)
    shutil.copyfile(document(100), os.path.join(big, 'big.html'))
    for form, options in [('coutify', []), ('literals', ['-l'])]:
        prefix_out = os.path.join(out, 'folder-big', form, 'web.coutify')
        shutil.rmtree(os.path.dirname(prefix_out), ignore_errors=True)
        sh(coutify_page, 'folder', *options, 'site::web', big, prefix_out)
        for cxx in COMPILERS:
            if form == 'literals' and cxx == 'clang++':
                continue  # 8 GB and half a minute, as measured before: not run again
            r['big', form, cxx] = peak_compile(cxx, prefix_out + '.0.cpp', os.path.dirname(prefix_out))
    incbin = os.path.join(out, 'folder-big', 'incbin.cpp')
    with open(incbin, 'w') as f:
        f.write('__asm__(".section .rodata\\n.global big\\nbig:\\n.incbin \\"' + os.path.join(big, 'big.html')
                + '\\"\\n.byte 0\\n.previous\\n");\nextern "C" const char big[];\nconst char *p = big;\n')
    for cxx in COMPILERS:
        r['big', 'incbin', cxx] = peak_compile(cxx, incbin, big)
    print('bench: one file of 100 MB:', {k: v for k, v in r.items() if k[0] == 'big'}, flush=True)
    return r


def section(r):
    """The folder's section of the report, as lines."""
    ok = lambda f: 'met' if f else '**missed**'
    mb = r['real_bytes'] / 1e6
    kinds = ', '.join(f'{count} .{kind}' for kind, count in KINDS)
    lines = ['', '## A folder of files', '',
             f'{r["real_files"]} real files of this machine ({mb:.1f} MB: {kinds}, picked evenly from `/usr`), '
             'embedded whole in a program whose `main` looks every file up by its path and writes it to '
             '`std::cout`, as a site serves them all. '
             '`coutify_generate(... FOLDER ...)` with the bytes read by the assembler (the default) and as '
             '`LITERALS`; `xxd -i`, a source a file and a sorted `{std::string_view, data, size}` table searched '
             'with `std::lower_bound`; incbin, one source of `.incbin` directives with the same table. Ninja '
             '`-j4`, Release. Clean build and its CPU: median of 5 after configure (of 3 for xxd); no-op build: '
             'median of 5; edit: one byte appended to one file, median of 7. CMakeRC is not among Debian\'s '
             'packages, so it is not measured.', '']
    for cxx in COMPILERS:
        cells = {p: r['real', cxx, p] for p in PEERS}
        lines += [f'{cxx}:', '', '| | ' + ' | '.join(LABELS[p] for p in PEERS) + ' | × xxd | × incbin |',
                  '|---|' + '---:|' * (len(PEERS) + 2)]
        for key, label, unit in [('clean', 'clean build', 's'), ('cpu', 'CPU of the clean build', 's'),
                                 ('noop', 'no-op build', 's'), ('edit', 'one-byte edit', 's'),
                                 ('size', 'the program', 'MB')]:
            scale = 1e6 if unit == 'MB' else 1
            values = ' | '.join(f'{cells[p][key] / scale:.2f} {unit}' for p in PEERS)
            c = cells['coutify'][key]
            lines.append(f'| {label} | {values} | {c / cells["xxd"][key]:.2f} | {c / cells["incbin"][key]:.2f} |')
        lines.append('')
    lines += ['10,000 small files (200 bytes to 2 KB) in 100 folders, g++; configure and clean build: median of 3, '
              'edit: median of 3.', '', '| | coutify | xxd -i | incbin | × xxd | × incbin |', '|---|---:|---:|---:|---:|---:|']
    for key, label, unit in [('configure', 'configure', 's'), ('clean', 'clean build', 's'),
                             ('cpu', 'CPU of the clean build', 's'), ('noop', 'no-op build', 's'),
                             ('edit', 'one-byte edit', 's'), ('size', 'the program', 'MB')]:
        scale = 1e6 if unit == 'MB' else 1
        c, x, i = (r['many', p][key] for p in ['coutify', 'xxd', 'incbin'])
        lines.append(f'| {label} | {c / scale:.2f} {unit} | {x / scale:.2f} {unit} | {i / scale:.2f} {unit} | '
                     f'{c / x:.2f} | {c / i:.2f} |')
    lines += ['', f'The folder step alone on the 10,000 files when nothing changed (median of 7): '
              f'{r["many", "step"] * 1000:.0f} ms.', '',
              'Lookups, g++ `-O2`: `Find` against the same paths in a sorted `{std::string_view, data}` table '
              'searched with `std::lower_bound`, every path in a shuffled order (hits) and every path with an `x` '
              'after it (misses), 2,000,000 lookups a run, median of 5 runs; the first lookup in a new process, '
              'median of 21 processes.', '',
              '| folder | Find, hit | table, hit | × | Find, miss | table, miss | × | first Find | first table lookup |',
              '|---|---:|---:|---:|---:|---:|---:|---:|---:|']
    for key, label in [('real', f'{r["real_files"]} real files'), ('many', '10,000 small files')]:
        k = r[key, 'lookups']
        lines.append(f'| {label} | {k["hit"]:.0f} ns | {k["table_hit"]:.0f} ns | {k["hit"] / k["table_hit"]:.2f} | '
                     f'{k["miss"]:.0f} ns | {k["table_miss"]:.0f} ns | {k["miss"] / k["table_miss"]:.2f} | '
                     f'{k["first"] / 1000:.1f} µs | {k["first-table"] / 1000:.1f} µs |')
    lines += ['', 'One generated page of 100 MB: its source compiled alone at `-O2`, time and peak memory. '
              '`xxd -i` of it took g++ 213 s and 11.8 GB, and clang++ 29 s and 8.1 GB for the literals, when '
              'measured on 2026-12-22; neither is run again.', '',
              '| | g++ | g++ peak | clang++ | clang++ peak |', '|---|---:|---:|---:|---:|']
    for form in ['coutify', 'literals', 'incbin']:
        cells = ''
        for cxx in COMPILERS:
            t = r.get(('big', form, cxx))
            cells += f' {t[0]:.2f} s | {t[1]:.0f} MiB |' if t else ' not run | |'
        lines.append(f'| {LABELS[form]} |{cells}')
    lines += ['', '| measure | target | result | |', '|---|---|---|---|']
    for cxx in COMPILERS:
        c, x, i = (r['real', cxx, p] for p in ['coutify', 'xxd', 'incbin'])
        lines.append(f'| {r["real_files"]} real files, clean build vs incbin, {cxx} | at most 1.5× | '
                     f'{c["clean"] / i["clean"]:.2f}× | {ok(c["clean"] / i["clean"] <= 1.5)} |')
        lines.append(f'| {r["real_files"]} real files, one-byte edit vs xxd -i, {cxx} | at most 1.0× | '
                     f'{c["edit"] / x["edit"]:.2f}× | {ok(c["edit"] / x["edit"] <= 1.0)} |')
    c, x, i = (r['many', p] for p in ['coutify', 'xxd', 'incbin'])
    for key, peer, target, label in [('clean', i, 2.0, 'clean build vs incbin'), ('edit', x, 1.0, 'one-byte edit vs xxd -i'),
                                     ('configure', x, 1.0, 'configure vs xxd -i'), ('size', i, 1.05, 'the program vs incbin\'s')]:
        lines.append(f'| 10,000 small files, {label} | at most {target:.2f}× | {c[key] / peer[key]:.2f}× | '
                     f'{ok(c[key] / peer[key] <= target)} |')
    lines.append(f'| 10,000 small files, a no-op folder step | well under 50 ms | {r["many", "step"] * 1000:.0f} ms | '
                 f'{ok(r["many", "step"] < 0.05)} |')
    for cxx in COMPILERS:
        t, m = r['big', 'coutify', cxx]
        lines.append(f'| a 100 MB file, its compile, {cxx} | within 2 s and 1 GB | {t:.2f} s, {m:.0f} MiB | '
                     f'{ok(t <= 2 and m <= 1024)} |')
    for key, label in [('real', f'among {r["real_files"]}'), ('many', 'among 10,000')]:
        k = r[key, 'lookups']
        worst = max(k['hit'] / k['table_hit'], k['miss'] / k['table_miss'])
        lines.append(f'| Find {label}, hit and miss vs the table | at most 1.0× | {worst:.2f}× | {ok(worst <= 1.0)} |')
    k = r['real', 'lookups']
    lines.append(f'| Find among {r["real_files"]}, hit and miss | at most 50 ns | {max(k["hit"], k["miss"]):.0f} ns | '
                 f'{ok(max(k["hit"], k["miss"]) <= 50)} |')
    first = max(r['real', 'lookups']['first'], r['many', 'lookups']['first'])
    lines.append(f'| the first Find in a process | at most 5 µs | {first / 1000:.1f} µs | {ok(first <= 5000)} |')
    return lines
