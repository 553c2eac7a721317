#!/usr/bin/env python3
"""Round trip: the statements made from a page, compiled into a function body,
print the page back. Usage: test_roundtrip.py CXX PAGE COMMAND..."""
import os
import subprocess
import sys
import tempfile

from model import printed

PROGRAM = b'''#include <iostream>
using namespace std;
static void PrintPage()
{
#include "page.inc"
}
int main()
{
    PrintPage();
    return 0;
}
'''


def main():
    cxx, page, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(page, 'rb') as f:
        data = f.read()
    want = printed(data)

    inc = subprocess.run(command, input=data, capture_output=True, check=True).stdout
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, 'page.inc'), 'wb') as f:
            f.write(inc)
        with open(os.path.join(tmp, 'print.cpp'), 'wb') as f:
            f.write(PROGRAM)
        # C++98/11 still read trigraphs inside literals; C++17 does not.
        for std in ['c++98', 'c++11', 'c++17']:
            exe = os.path.join(tmp, 'print-' + std)
            build = subprocess.run([cxx, '-std=' + std, '-o', exe, os.path.join(tmp, 'print.cpp')],
                                   capture_output=True)
            if build.returncode != 0:
                print(f'{std}: does not compile:\n{build.stderr.decode(errors="replace")}')
                failures += 1
                continue
            got = subprocess.run([exe], capture_output=True, check=True).stdout
            if got != want:
                print(f'{std}: prints something else than the page:\n{got!r}\n!=\n{want!r}')
                failures += 1
            else:
                print(f'{std}: prints the page ({len(want)} bytes)')
    print(f'{3 - failures} passed, {failures} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
