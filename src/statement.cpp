// The statement builder: one piece of a line in, one C++ statement out.
#include <cstring>

#include "coutify.h"

// "??" and one of these make a trigraph, which C++98/11/14 compilers replace
// even inside a string literal ("??/" is a backslash); a "\?" in the middle
// keeps it apart.
static bool IsTrigraphTail(char ch)
{
    return ch != '\0' && strchr("=/'()!<>-", ch) != nullptr;
}

static bool IsHigh(char ch)
{
    return (unsigned char)ch >= 0x80;
}

// Copies the bytes of pIn before its first '"', '\', '?' or NUL to pOut;
// returns their count.
static size_t CopyPlain(const char *pIn, char *pOut)
{
    size_t iRun = strcspn(pIn, "\"\\?");
    memcpy(pOut, pIn, iRun);
    return iRun;
}

// Writes each byte of [p, pEnd) to pOut as a three-digit octal escape, which
// no following digit can extend; returns the end of what it wrote.
static char *PutOctal(const char *p, const char *pEnd, char *pOut)
{
    for (; p < pEnd; p++, pOut += 4) {
        unsigned iByte = (unsigned char)*p;
        pOut[0] = '\\';
        pOut[1] = (char)('0' + (iByte >> 6));
        pOut[2] = (char)('0' + ((iByte >> 3) & 7));
        pOut[3] = (char)('0' + (iByte & 7));
    }
    return pOut;
}

// Rewrites as octal escapes the run of bytes 0x80-0xFF that ends at pIn and
// starts no earlier than pRaw; those bytes are the last ones in pOut, raw.
static char *OctalBefore(const char *pRaw, const char *pIn, char *pOut)
{
    if (pIn == pRaw || !IsHigh(pIn[-1]))
        return pOut;  // the common case: no run
    const char *pRun = pIn - 1;
    while (pRun > pRaw && IsHigh(pRun[-1]))
        pRun--;
    return PutOctal(pRun, pIn, pOut - (pIn - pRun));
}

// Bytes 0x80-0xFF go into the literal raw, except for a run of them that a
// compiler reading a multi-byte code page (Shift-JIS, GBK, Big5) could pair
// with a byte of ours: a run before a '"' or '\' that gets a backslash, and a
// run at either side of a cut, which may hold half a character. Those runs
// become octal escapes, whole, since nothing tells which byte starts a character.
int BuildStatement(const char *szLineIn, int fPiece, char *szHTML)
{
    char *pOut = szHTML;
    memcpy(pOut, "cout << \"", 9);
    pOut += 9;

    const char *pIn = szLineIn;
    if (fPiece & PIECE_AFTER_CUT) {
        while (IsHigh(*pIn))
            pIn++;
        pOut = PutOctal(szLineIn, pIn, pOut);
    }
    const char *pRaw = pIn;  // from here on, bytes were copied as they are

    // Copy runs of plain bytes whole; only '"', '\' and '?' need a look.
    for (;;) {
        size_t iRun = CopyPlain(pIn, pOut);
        pOut += iRun;
        pIn += iRun;
        if (*pIn == '\0')
            break;
        if (*pIn != '?') {
            pOut = OctalBefore(pRaw, pIn, pOut);
            *pOut++ = '\\';
        } else if (pIn > szLineIn && pIn[-1] == '?' && IsTrigraphTail(pIn[1])) {
            *pOut++ = '\\';
        }
        *pOut++ = *pIn++;
        pRaw = pIn;
    }
    if (fPiece & PIECE_CUT)
        pOut = OctalBefore(pRaw, pIn, pOut);

    int iLen = (int)(pOut - szHTML);
    if (fPiece & PIECE_LF) {
        memcpy(pOut, "\" << endl;", 11);  // with its NUL
        return iLen + 10;
    }
    memcpy(pOut, "\";", 3);
    return iLen + 2;
}
