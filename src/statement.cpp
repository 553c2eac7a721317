// The statement builder: one piece of a line in, one C++ statement out.
#include <cstring>

#include "coutify.h"

// The scan takes 16 bytes at a time with SSE2 where the target has it;
// COUTIFY_PORTABLE keeps it to the plain path, which the i686 build takes.
#if defined(__SSE2__) && !defined(COUTIFY_PORTABLE)
#define COUTIFY_SSE2 1
#include <emmintrin.h>
#endif

// "??" and one of these make a trigraph, which C++98/11/14 compilers replace
// even inside a string literal ("??/" is a backslash); a "\?" in the middle
// keeps it apart.
static bool IsTrigraphTail(char ch)
{
    return ch != '\0' && strchr("=/'()!<>-", ch) != nullptr;
}

static bool IsHigh(char ch)
{
    return static_cast<unsigned char>(ch) >= 0x80;
}

#ifdef COUTIFY_SSE2
// Copies the 16 bytes at pIn to pOut; bit i of the result is set where byte
// i is a '"', '\', '?' or NUL.
static unsigned CopyBlock(const char *pIn, char *pOut)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pIn));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pOut), v);
    __m128i vQuotes = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    __m128i vOthers = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('?')), _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(vQuotes, vOthers)));
}

// A block stored at input offset i <= MAX_LEN - 16 lands where at most
// 9 + 4 * i bytes of statement stand before it.
static_assert(9 + 4 * (MAX_LEN - 16) + 16 <= HTML_LEN, "szHTML too small for the 16-byte stores");
#endif

// Copies the bytes of pIn before its first '"', '\', '?' or NUL to pOut;
// returns their count.
static size_t CopyRun(const char *pIn, char *pOut)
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
        unsigned iByte = static_cast<unsigned char>(*p);
        pOut[0] = '\\';
        pOut[1] = static_cast<char>('0' + (iByte >> 6));
        pOut[2] = static_cast<char>('0' + ((iByte >> 3) & 7));
        pOut[3] = static_cast<char>('0' + (iByte & 7));
    }
    return pOut;
}

// Rewrites as octal escapes the bytes 0x80-0xFF that went out raw right before
// pOut, copied from right before pIn. An escape or the prefix ends the run.
static char *OctalBefore(const char *pIn, char *pOut)
{
    char *pRun = pOut;
    while (IsHigh(pRun[-1]))
        pRun--;
    return PutOctal(pIn - (pOut - pRun), pIn, pRun);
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

    // Copy runs of plain bytes whole; only '"', '\' and '?' need a look. The
    // byte last written tells what came before: pOut[-1] is a '?' only after
    // a '?' of the line, and high only after a raw high byte.
    for (;;) {
#ifdef COUTIFY_SSE2
        // 16 bytes at a time while a block fits in szLineIn; a block is stored
        // whole, and what follows overwrites the bytes past its first hit.
        unsigned iHits = 0;
        while (pIn <= szLineIn + MAX_LEN - 16 && (iHits = CopyBlock(pIn, pOut)) == 0) {
            pIn += 16;
            pOut += 16;
        }
        size_t iRun = iHits != 0 ? static_cast<size_t>(__builtin_ctz(iHits)) : CopyRun(pIn, pOut);
#else
        size_t iRun = CopyRun(pIn, pOut);
#endif
        pOut += iRun;
        pIn += iRun;
        if (*pIn == '\0')
            break;
        if (*pIn != '?') {
            if (IsHigh(pOut[-1]))
                pOut = OctalBefore(pIn, pOut);
            *pOut++ = '\\';
        } else if (pOut[-1] == '?' && IsTrigraphTail(pIn[1])) {
            *pOut++ = '\\';
        }
        *pOut++ = *pIn++;
    }
    if (fPiece & PIECE_CUT)
        pOut = OctalBefore(pIn, pOut);

    int iLen = static_cast<int>(static_cast<size_t>(pOut - szHTML));  // both casts needed where ptrdiff_t is int
    if (fPiece & PIECE_LF) {
        memcpy(pOut, "\" << endl;", 11);  // with its NUL
        return iLen + 10;
    }
    memcpy(pOut, "\";", 3);
    return iLen + 2;
}
