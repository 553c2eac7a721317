"""A deliberately plain model of what coutify writes for a given input,
written from its rules: one pass per rule, no buffers, no cleverness."""

PREFIX = b'cout << "'
SUFFIX = b'" << endl;\r\n'
TRIGRAPH_TAILS = b"=/'()!<>-"
MAX_CONTENT = 999


def escape(content):
    out = bytearray()
    for i, byte in enumerate(content):
        if byte in b'"\\':
            out += b'\\' + bytes([byte])
        elif (byte == ord('?') and i > 0 and content[i - 1] == ord('?')
              and i + 1 < len(content) and content[i + 1] in TRIGRAPH_TAILS):
            out += b'\\?'
        else:
            out.append(byte)
    return bytes(out)


def convert(data):
    end = data.find(b'\x1a')  # 0x1A ends the input
    if end >= 0:
        data = data[:end]
    data = data.replace(b'\r', b'')  # every CR is dropped

    *lines, last = data.split(b'\n')  # `last` is what follows the last line feed
    pieces = []
    for line in lines:
        # 999 bytes per piece; a line feed after a full piece ends an empty one.
        pieces += [line[i:i + MAX_CONTENT] for i in range(0, len(line) + 1, MAX_CONTENT)]
    pieces += [last[i:i + MAX_CONTENT] for i in range(0, len(last), MAX_CONTENT)]

    return b''.join(PREFIX + escape(piece.split(b'\0')[0]) + SUFFIX for piece in pieces)


def printed(page):
    """What a program whose function body holds the statements for `page`
    prints: each line, CRs dropped, with its line feed. For pages without
    NULs, 0x1A or lines over 999 bytes."""
    lines = page.replace(b'\r', b'').split(b'\n')
    if lines[-1] == b'':
        lines.pop()
    return b''.join(line + b'\n' for line in lines)
