"""Small files of the kinds users embed, made here byte for byte: an image,
an icon, a font, archives and compressed files, and bytes that text rules
would change (CR, NUL, 0x1A, no line feed at the end, a long run with no line
feed). Deterministic: the same bytes on every run. And what coutify-page
must make of a folder of files."""
import bz2
import fnmatch
import gzip
import io
import lzma
import os
import random
import struct
import subprocess
import zipfile
import zlib


def png(width=16, height=16):
    """A real RGBA PNG: its signature alone holds a CR LF and a 0x1A."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + b''.join(bytes((x * 16, y * 16, (x ^ y) * 16, 255)) for x in range(width))
                   for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def ico():
    """An icon: a header, one directory entry, a PNG inside."""
    image = png()
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 16, 16, 0, 0, 1, 32, len(image), 22) + image


def gif():
    """A 1x1 GIF."""
    return (b'GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00'
            b',\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;')


def font():
    """An OpenType font's table directory with its tables: binary numbers, NULs, checksums."""
    tables = {b'cmap': bytes(range(0, 256, 3)) * 2, b'head': struct.pack('>IIIIHH', 0x10000, 0x10000, 0, 0x5F0F3CF5, 3, 1000)
              + b'\0' * 30, b'name': b'\0\0\0\1\0\x06' + 'Coutify Test \u00e9'.encode('utf-16-be')}
    offset = 12 + 16 * len(tables)
    directory, data = b'', b''
    for tag, body in sorted(tables.items()):
        padded = body + b'\0' * (-len(body) % 4)
        checksum = sum(struct.unpack(f'>{len(padded) // 4}I', padded)) & 0xFFFFFFFF
        directory += tag + struct.pack('>III', checksum, offset + len(data), len(body))
        data += padded
    return b'OTTO' + struct.pack('>HHHH', len(tables), 32, 1, 0) + directory + data


def zip_archive():
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in [('index.html', b'<p>hi</p>\r\n' * 50), ('favicon.png', png())]:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            z.writestr(info, data, zipfile.ZIP_DEFLATED)
    return out.getvalue()


PAGE = b'<!doctype html>\r\n<p class="x">caf\xc3\xa9 C:\\x ??= "q"</p>\r\n' * 40


def binary_files():
    """(name, bytes) for each file."""
    rng = random.Random(2026)
    return [
        ('favicon.png', png()),
        ('favicon.ico', ico()),
        ('pixel.gif', gif()),
        ('font.otf', font()),
        ('site.zip', zip_archive()),
        ('index.html.gz', gzip.compress(PAGE, mtime=0)),
        ('index.html.xz', lzma.compress(PAGE)),
        ('index.html.bz2', bz2.compress(PAGE)),
        ('every-byte.bin', bytes(range(256)) * 3),
        ('crlf-no-last-lf.txt', b'one\r\ntwo\r\n\x1athree\rfour'),
        ('nul-first.bin', b'\0\0\n\0'),
        ('empty.bin', b''),
        ('line-feeds.bin', b'\n' * 1500),
        ('noise.bin', bytes(rng.getrandbits(8) for _ in range(150_000))),
    ]


def fnv64(data):
    h = 14695981039346656037
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


MIMES = {'html': 'text/html', 'css': 'text/css', 'js': 'text/javascript', 'txt': 'text/plain', 'png': 'image/png',
         'ico': 'image/vnd.microsoft.icon', 'gif': 'image/gif', 'otf': 'font/otf', 'zip': 'application/zip',
         'gz': 'application/gzip', 'svg': 'image/svg+xml', 'json': 'application/json', 'woff2': 'font/woff2',
         'ttf': 'font/ttf', 'md': 'text/markdown', 'jpg': 'image/jpeg', 'bmp': 'image/bmp', 'wasm': 'application/wasm'}
# The types that coutify-page folder -z compresses.
COMPRESSIBLE = {'html', 'css', 'js', 'txt', 'ico', 'otf', 'svg', 'json', 'ttf', 'md', 'bmp', 'wasm'}


def shrinks(data, codec):
    """True when the reference tool, gzip -9 -n or brotli -q 11, makes data at least a tenth smaller."""
    command = ['gzip', '-9', '-n', '-c'] if codec == 'gzip' else ['brotli', '-q', '11', '-c']
    made = subprocess.run(command, input=data, capture_output=True, check=True, timeout=120).stdout
    return len(data) > 0 and len(made) * 10 <= len(data) * 9


def folder_files(web, leave_out=('drafts', '*.draft')):
    """The folder's files as coutify must find them: (path, bytes), sorted by
    path's bytes, but for those whose name matches a pattern of leave_out."""
    found = []
    for d, dirs, files in os.walk(web):
        dirs[:] = [x for x in dirs if not any(fnmatch.fnmatchcase(x, p) for p in leave_out)]
        for name in files:
            path = os.path.join(d, name)
            if any(fnmatch.fnmatchcase(name, p) for p in leave_out) or not os.path.isfile(path):
                continue
            with open(path, 'rb') as f:
                found.append((os.path.relpath(path, web).encode(), f.read()))
    return sorted(found)


def Gunzipped(data):
    """data decoded as one gzip member with nothing after it, or None where it is not one."""
    if data is None:
        return None
    d = zlib.decompressobj(16 + zlib.MAX_WBITS)
    try:
        out = d.decompress(data) + d.flush()
    except zlib.error:
        return None
    return out if d.eof and not d.unused_data else None


def listing(web, leave_out=('drafts', '*.draft'), blocks=False, compress=()):
    """What a program that lists the folder's files prints: a line a file,
    path|size|MIME type|ETag|gzip|brotli|how the bytes are held (under MSVC's
    blocks, a file over one block has no data); with compress, the codecs
    whose variants are made where the folder has none of its own. The
    folder's own x.gz is x's where gzip decodes it to x's bytes; its own
    x.br never is, as nothing checks it."""
    files = folder_files(web, leave_out)
    contents = dict(files)
    lines = []
    for path, data in files:
        mime = MIMES.get(path.rsplit(b'.', 1)[-1].decode(), 'application/octet-stream')
        own = [Gunzipped(contents.get(path + b'.gz')) == data, False]
        made = [not own[i] and codec in compress and path.rsplit(b'.', 1)[-1].decode() in COMPRESSIBLE
                and shrinks(data, codec) for i, codec in enumerate(('gzip', 'br'))]
        variants = [path + ext if own[i] or made[i] else b'' for i, ext in enumerate((b'.gz', b'.br'))]
        held = b'blocks' if blocks and len(data) > 60000 else b'data'
        lines.append(b'|'.join([path, b'%d' % len(data), mime.encode(), b'"%016x"' % fnv64(data), *variants, held]))
    return b''.join(line + b'\n' for line in lines)
