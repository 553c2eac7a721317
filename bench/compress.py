"""The compressed variants' benchmark, run by bench/run.py: 1,000 real files
of this machine (pages, scripts, styles, images and a few fonts from /usr),
and the folder benchmark's, of 50 fonts, built by coutify_generate(... FOLDER ... COMPRESS gzip
br) against the same build without COMPRESS, in a CMake project built by
Ninja in Release; the variants' sizes against zlib's level 9, gzip -9 -n and
brotli -q 11 on the same files; and one generated page of 100 MB compressed
by the folder step and by brotli -q 11, in time and peak memory."""
import os
import shutil
import subprocess
import sys
import time
import zlib

import folder

# A site's files: the folder benchmark's kinds, with a few fonts.
KINDS = [('html', 250), ('js', 250), ('css', 80), ('png', 250), ('svg', 120), ('ttf', 9)]
SECTION = ('<!-- compress: made by bench/run.py, or alone by bench/run.py --only compress -->', '<!-- /compress -->')
ENTRY_HEAD = 128  # an entry's head, before the variant's bytes


def fnv64(data):
    h = 14695981039346656037
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def peak(*args):
    """Seconds and peak memory (MiB) of a command that must succeed, its output thrown away."""
    start = time.monotonic()
    p = subprocess.Popen(list(args), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f'bench: {" ".join(args)} failed: {p.stderr.read().decode(errors="replace")[-2000:]}')
    return wall, usage.ru_maxrss / 1024


def sizes(web, cache):
    """The variants that the build made, in total by codec, against the
    reference programs on the same files: {codec: (files, ours, references...)}."""
    out = {'gzip': [0, 0, 0, 0], 'br': [0, 0, 0]}
    for path in folder.listed(web):
        with open(os.path.join(web, path), 'rb') as f:
            data = f.read()
        for codec, ext in [('gzip', '.gz'), ('br', '.br')]:
            entry = os.path.join(cache, '%016x%s' % (fnv64(path.encode()), ext))
            if not os.path.exists(entry):
                continue
            with open(entry, 'rb') as f:
                body = f.read()[ENTRY_HEAD:]
            if not body:
                continue
            row = out[codec]
            row[0] += 1
            row[1] += len(body)
            if codec == 'gzip':
                z = zlib.compressobj(9, zlib.DEFLATED, 31)
                row[2] += len(z.compress(data) + z.flush())
                row[3] += len(subprocess.run(['gzip', '-9', '-n', '-c'], input=data, capture_output=True,
                                             check=True).stdout)
            else:
                row[2] += len(subprocess.run(['brotli', '-q', '11', '-c'], input=data, capture_output=True,
                                             check=True).stdout)
    return out


def times(out, prefix, coutify_page, document):
    """The figures of the compress section; out is the bench's own folder,
    prefix coutify's install, document(mb) a generated page of mb MB."""
    r = {}
    for site, kinds in [('site', KINDS), ('fonts', folder.KINDS)]:
        real = os.path.join(out, f'compress-{site}-files')
        folder.real_files(real, kinds)
        paths = folder.listed(real)
        r[site, 'files'] = len(paths)
        r[site, 'bytes'] = sum(os.path.getsize(os.path.join(real, p)) for p in paths)
        r[site, 'fonts'] = sum(os.path.getsize(os.path.join(real, p)) for p in paths if p.endswith('.ttf'))
        # The page of median size is the one edited.
        pages = sorted((os.path.getsize(os.path.join(real, p)), p) for p in paths if p.endswith('.html'))
        r[site, 'edited'] = pages[len(pages) // 2]
        for form, options in [('plain', ''), ('compressed', 'COMPRESS gzip br')]:
            work = os.path.join(out, f'compress-{site}-{form}')
            r[site, form] = folder.measure(work, 'coutify', real, 'g++', prefix, r[site, 'edited'][1], options=options,
                                           cleans=5 if site == 'site' else 3, edits=7 if site == 'site' else 3)
            print(f'bench: {r[site, "files"]} real files ({site}), {form}:', r[site, form], flush=True)
    work = os.path.join(out, 'compress-site-compressed')
    r['sizes'] = sizes(os.path.join(work, 'web'), os.path.join(work, 'build', 'coutify-page', 'web.coutify.variants'))
    print('bench: the variants\' sizes:', r['sizes'], flush=True)

    big = os.path.join(out, 'compress-big', 'web')
    os.makedirs(big, exist_ok=True)
    shutil.copyfile(document(100), os.path.join(big, 'big.html'))
    made = os.path.join(out, 'compress-big', 'out', 'web.coutify')
    shutil.rmtree(os.path.dirname(made), ignore_errors=True)
    r['big', 'step'] = peak(coutify_page, 'folder', '-z', 'br', 'site::web', big, made)
    r['big', 'brotli'] = peak('brotli', '-q', '11', '-c', os.path.join(big, 'big.html'))
    print('bench: a page of 100 MB, the step and brotli -q 11:', r['big', 'step'], r['big', 'brotli'], flush=True)
    return r


def section(r):
    """The compress section of the report, as lines."""
    ok = lambda f: 'met' if f else '**missed**'
    kinds = ', '.join(f'{count} .{kind}' for kind, count in KINDS)
    lines = ['', '## Compressed variants', '',
             f'{r["site", "files"]:,} real files of this machine ({r["site", "bytes"] / 1e6:.1f} MB: {kinds}, picked '
             f'evenly from `/usr`; the fonts {r["site", "fonts"] / 1e6:.1f} MB), and the folder section\'s '
             f'{r["fonts", "files"]:,} files with 50 fonts ({r["fonts", "bytes"] / 1e6:.1f} MB, the fonts '
             f'{r["fonts", "fonts"] / 1e6:.1f} MB), through `coutify_generate(... FOLDER ...)` with and without '
             '`COMPRESS gzip br`, g++, Ninja `-j4`, Release; the folder step compresses in as many threads as the '
             'machine has cores. Clean build: median of 5 (of 3 with 50 fonts) after configure, each with a new '
             'build folder, so every file is compressed again; edit: one byte appended to the page of median size, '
             'median of 7 (of 3).', '']
    for site, label in [('site', 'A few fonts'), ('fonts', '50 fonts')]:
        p, c = r[site, 'plain'], r[site, 'compressed']
        lines += [f'{label} (the page edited: {r[site, "edited"][1]}, {r[site, "edited"][0]:,} bytes):', '',
                  '| | without COMPRESS | COMPRESS gzip br | × |', '|---|---:|---:|---:|']
        for key, name in [('clean', 'clean build'), ('cpu', 'CPU of the clean build'), ('noop', 'no-op build'),
                          ('edit', 'one-byte edit')]:
            lines.append(f'| {name} | {p[key]:.2f} s | {c[key]:.2f} s | {c[key] / p[key]:.2f} |')
        lines += [f'| the program | {p["size"] / 1e6:.2f} MB | {c["size"] / 1e6:.2f} MB | {c["size"] / p["size"]:.2f} |', '']
    g, b = r['sizes']['gzip'], r['sizes']['br']
    lines += ['The variants kept over the first folder, in total, against the reference programs on the same files '
              '(zlib\'s level 9 through Python\'s zlib, with a gzip header).', '',
              '| codec | files | coutify | reference | × |', '|---|---:|---:|---:|---:|',
              f'| gzip | {g[0]} | {g[1]:,} | zlib level 9: {g[2]:,} | {g[1] / g[2]:.4f} |',
              f'| gzip | {g[0]} | {g[1]:,} | `gzip -9 -n`: {g[3]:,} | {g[1] / g[3]:.4f} |',
              f'| br | {b[0]} | {b[1]:,} | `brotli -q 11`: {b[2]:,} | {b[1] / b[2]:.4f} |']
    (st, sm), (bt, bm) = r['big', 'step'], r['big', 'brotli']
    p, c = r['site', 'plain'], r['site', 'compressed']
    pf, cf = r['fonts', 'plain'], r['fonts', 'compressed']
    lines += ['', f'One generated page of 100 MB: `coutify-page folder -z br` against `brotli -q 11 -c` of it, '
              f'time and peak memory. The step: {st:.0f} s and {sm:.0f} MiB; brotli: {bt:.0f} s and {bm:.0f} MiB.',
              '', '| measure | target | result | |', '|---|---|---|---|',
              f'| clean build with COMPRESS vs without, a few fonts | at most 2.5× | {c["clean"] / p["clean"]:.2f}× | '
              f'{ok(c["clean"] / p["clean"] <= 2.5)} |',
              f'| clean build with COMPRESS vs without, 50 fonts | at most 2.5× | {cf["clean"] / pf["clean"]:.2f}× | '
              f'{ok(cf["clean"] / pf["clean"] <= 2.5)} |',
              f'| one-byte edit of a page with COMPRESS vs without | at most 1.5× | {c["edit"] / p["edit"]:.2f}× | '
              f'{ok(c["edit"] / p["edit"] <= 1.5)} |',
              f'| gzip vs zlib level 9 | within 0.1 % | {(g[1] / g[2] - 1) * 100:+.3f} % | '
              f'{ok(abs(g[1] / g[2] - 1) <= 0.001)} |',
              f'| gzip vs `gzip -9 -n` | at most 1 % larger | {(g[1] / g[3] - 1) * 100:+.2f} % | {ok(g[1] <= g[3] * 1.01)} |',
              f'| br vs `brotli -q 11` | at most 1 % larger | {(b[1] / b[2] - 1) * 100:+.2f} % | {ok(b[1] <= b[2] * 1.01)} |',
              f'| a 100 MB page, memory over brotli\'s | at most 64 MB | {sm - bm:+.0f} MiB | {ok(sm - bm <= 64)} |']
    return lines
