"""The strict warnings that what coutify-page writes, and coutify's own
sources, compile clean under: for the tests, and for CI's Windows build."""
STRICT = ['-Werror', '-Wall', '-Wextra', '-Wpedantic', '-Wshadow', '-Wconversion', '-Wsign-conversion',
          '-Wold-style-cast']

if __name__ == '__main__':
    print(' '.join(STRICT))
