"""A deliberately plain model of what coutify writes for a given input,
written from its rules: one pass per rule, no buffers, no cleverness."""
import re

PREFIX = b'cout << "'
TRIGRAPH_TAILS = b"=/'()!<>-"
MAX_CONTENT = 999
HIGH_RUN = re.compile(rb'[\x80-\xff]+')


def octal(run):
    return b''.join(b'\\%03o' % byte for byte in run)


def escape(content, after_cut=False, cut=False):
    """The literal's body for `content`. Runs of bytes 0x80-0xFF become octal
    escapes where they stand before a quote or backslash, or at a cut."""
    out = bytearray()
    i = 0
    while i < len(content):
        byte = content[i]
        run = HIGH_RUN.match(content, i)
        if run:
            end = run.end()
            if (i == 0 and after_cut) or (end == len(content) and cut) or \
                    (end < len(content) and content[end] in b'"\\'):
                out += octal(run.group())
            else:
                out += run.group()
            i = end
            continue
        if byte in b'"\\':
            out += b'\\' + bytes([byte])
        elif (byte == ord('?') and i > 0 and content[i - 1] == ord('?')
              and i + 1 < len(content) and content[i + 1] in TRIGRAPH_TAILS):
            out += b'\\?'
        else:
            out.append(byte)
        i += 1
    return bytes(out)


def pieces(data):
    """(content, ended at a line feed, cut at 999 bytes) for each statement."""
    end = data.find(b'\x1a')  # 0x1A ends the input
    if end >= 0:
        data = data[:end]
    data = data.replace(b'\r', b'')  # every CR is dropped

    *lines, last = data.split(b'\n')  # `last` is what follows the last line feed
    out = []
    for line, ended in [(line, True) for line in lines] + [(last, False)]:
        # 999 bytes per piece; a line feed after a full piece ends an empty one.
        starts = range(0, len(line) + 1 if ended else len(line), MAX_CONTENT)
        for i in starts:
            piece = line[i:i + MAX_CONTENT]
            cut = len(piece) == MAX_CONTENT
            out.append((piece.split(b'\0')[0], ended and not cut, cut))
    return out


def convert(data):
    out = []
    after_cut = False
    for content, lf, cut in pieces(data):
        suffix = b'" << endl;' if lf else b'";'
        out.append(PREFIX + escape(content, after_cut, cut) + suffix + b'\r\n')
        after_cut = cut
    return b''.join(out)


def printed(page):
    """What a program whose function body holds the statements for `page`
    prints: the page with CRs dropped, up to its first 0x1A, each piece up to
    its first NUL."""
    return b''.join(content + (b'\n' if lf else b'') for content, lf, _ in pieces(page))
