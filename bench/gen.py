#!/usr/bin/env python3
"""Writes a deterministic HTML-like document of about SIZE megabytes to FILE.

Usage: gen.py SIZE_MB FILE [SHAPE]

SHAPE mixed (the default): mostly lines of 20 to 200 bytes (markup, text,
attributes in double quotes, query strings with '?', now and then a Windows
path or a '??'), one minified line of 2 to 20 KB every ~250 lines, and a
stretch in the middle with CR LF ends. SHAPE short: the same lines wrapped at
80 columns, as in a book-style page, about 50 bytes a line. SHAPE long: the
same lines joined into lines of about 1 KB."""
import random
import sys

WORDS = ('the of and to in is that for it as with was on be at by this had not are but from or have '
         'an they which you one were all we when your can said there use each how their if will up '
         'other about out many then them these so some her would make like him into time has look '
         'two more write go see number no way could people my than first water been call who oil '
         'its now find long down day did get come made may part page coutify stream literal').split()
TAGS = ['p', 'li', 'td', 'span', 'a', 'div', 'h2', 'code', 'em', 'strong']


def text(rng, n):
    return ' '.join(rng.choice(WORDS) for _ in range(n))


def line(rng):
    # Rates follow HTML documentation pages: about 2 % of bytes are '"', a
    # backslash or a '?' is rare, a "??" rarer still.
    r = rng.random()
    indent = ' ' * rng.choice([0, 2, 4, 6, 8])
    if r < 0.30:
        tag = rng.choice(TAGS)
        return f'{indent}<{tag} class="{rng.choice(WORDS)}-{rng.choice(WORDS)}">{text(rng, rng.randint(2, 25))}</{tag}>'
    if r < 0.36:
        return f'{indent}<a href="/docs/{rng.choice(WORDS)}.html?id={rng.randint(1, 9999)}&amp;lang=en" title="{text(rng, 3)}">{text(rng, 4)}</a>'
    if r < 0.72:
        return indent + text(rng, rng.randint(3, 30)).capitalize() + rng.choice('.....,,,:!?')
    if r < 0.725:
        return f'{indent}<pre>C:\\Program Files\\{rng.choice(WORDS)}\\bin\\{rng.choice(WORDS)}.exe "%1" /q</pre>'
    if r < 0.735:
        return f'{indent}<script>var s = "{text(rng, 3)}"; if (x ?? y) {{ f(\'{rng.choice(WORDS)}\', "\\n"); }}</script>'
    if r < 0.738:
        return indent + text(rng, rng.randint(2, 10)) + rng.choice(['??', '???', ' (really??)', ' ??!'])
    if r < 0.92:
        return indent + rng.choice(['</div>', '<tr>', '</tr>', '<ul>', '</ul>', '<br>', '<hr/>', ''])
    return f'{indent}<img src="img/{rng.choice(WORDS)}.png" alt="{text(rng, 2)}" width="{rng.randint(16, 640)}" height="{rng.randint(16, 480)}">'


def minified(rng):
    parts = []
    for _ in range(rng.randint(20, 200)):
        parts.append(line(rng).strip())
    return ''.join(parts)


def wrapped(pool):
    """The lines of pool, each cut at spaces into pieces of at most 80 bytes."""
    out = []
    for text_line in pool:
        while len(text_line) > 80:
            cut = text_line.rfind(b" ", 1, 80)
            cut = cut if cut > 0 else 80
            out.append(text_line[:cut])
            text_line = text_line[cut:].lstrip(b' ')
        out.append(text_line)
    return out


def joined(pool):
    """The lines of pool, stripped and joined into lines of about 1 KB."""
    out, current = [], b''
    for text_line in pool:
        current += text_line.strip()
        if len(current) >= 1000:
            out.append(current)
            current = b''
    return out


def main():
    size, path = int(float(sys.argv[1]) * 1_000_000), sys.argv[2]
    shape = sys.argv[3] if len(sys.argv) > 3 else 'mixed'
    rng = random.Random(1)
    pool = [line(rng).encode() for _ in range(20000)]
    if shape != 'mixed':
        pool = wrapped(pool) if shape == 'short' else joined(pool)
    big = [minified(rng).encode() for _ in range(200)]
    out = bytearray(b'<!DOCTYPE html>\n<html lang="en">\n<head><meta charset="utf-8"><title>Benchmark</title></head>\n<body>\n')
    while len(out) < size:
        crlf = 0.45 * size <= len(out) < 0.55 * size
        chunk = rng.choice(big) if shape == 'mixed' and rng.random() < 0.004 else rng.choice(pool)
        out += chunk + (b'\r\n' if crlf else b'\n')
    out += b'</body>\n</html>'
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
