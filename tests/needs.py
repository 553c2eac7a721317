#!/usr/bin/env python3
"""Runs a test if the tools it needs are on the PATH, and the libraries it
needs known to pkg-config (pc:NAME), else reports it as skipped (exit
status 77), naming the Debian package of each one missing.

Usage: needs.py [TOOL=PACKAGE | pc:LIBRARY=PACKAGE | py:MODULE=PACKAGE...] -- COMMAND...
A Python module is looked for among Debian's too, whatever Python runs the test."""
import importlib.util
import os
import shutil
import subprocess
import sys


def has(need):
    name = need.split('=')[0]
    if name.startswith('py:'):
        if '/usr/lib/python3/dist-packages' not in sys.path:
            sys.path.append('/usr/lib/python3/dist-packages')
        return importlib.util.find_spec(name[3:]) is not None
    if name.startswith('pc:'):
        return shutil.which('pkg-config') is not None and subprocess.run(
            ['pkg-config', '--exists', name[3:]]).returncode == 0
    return shutil.which(name) is not None


i = sys.argv.index('--')
missing = [need.replace('pc:', '').replace('py:', '') for need in sys.argv[1:i] if not has(need)]
if missing:
    print('skipped: needs ' + ', '.join('{} (Debian: {})'.format(*need.split('=')) for need in missing))
    sys.exit(77)
os.execvp(sys.argv[i + 1], sys.argv[i + 1:])
