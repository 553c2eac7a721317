#!/usr/bin/env python3
"""Runs a test if the tools it needs are on the PATH, else reports it as
skipped (exit status 77), naming the Debian package of each missing tool.

Usage: needs.py [TOOL=PACKAGE...] -- COMMAND..."""
import os
import shutil
import sys

i = sys.argv.index('--')
missing = [need for need in sys.argv[1:i] if shutil.which(need.split('=')[0]) is None]
if missing:
    print('skipped: needs ' + ', '.join('{} (Debian: {})'.format(*need.split('=')) for need in missing))
    sys.exit(77)
os.execvp(sys.argv[i + 1], sys.argv[i + 1:])
