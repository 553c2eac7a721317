"""Comparing big outputs: where two byte strings first differ, said in a line."""


def difference(got, want):
    """None when got == want, else the first differing offset and the bytes around it."""
    if got == want:
        return None
    at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    return (f'{len(got)} bytes where {len(want)} were wanted, first differing at byte {at}: '
            f'{got[max(0, at - 8):at + 24]!r} != {want[max(0, at - 8):at + 24]!r}')
