#!/usr/bin/env python3
"""Runs a test if the tools it needs are on the PATH, and the libraries it
needs known to pkg-config (pc:NAME), else reports it as skipped (exit
status 77), naming the Debian package of each one missing.

Usage: needs.py [TOOL=PACKAGE | pc:LIBRARY=PACKAGE...] -- COMMAND..."""
import os
import shutil
import subprocess
import sys


def has(need):
    name = need.split('=')[0]
    if name.startswith('pc:'):
        return shutil.which('pkg-config') is not None and subprocess.run(
            ['pkg-config', '--exists', name[3:]]).returncode == 0
    return shutil.which(name) is not None


i = sys.argv.index('--')
missing = [need.replace('pc:', '') for need in sys.argv[1:i] if not has(need)]
if missing:
    print('skipped: needs ' + ', '.join('{} (Debian: {})'.format(*need.split('=')) for need in missing))
    sys.exit(77)
os.execvp(sys.argv[i + 1], sys.argv[i + 1:])
