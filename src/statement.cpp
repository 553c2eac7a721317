// The statement builder: one piece of a line in, the C++ text that prints it
// out; and the literal builder, for any bytes.
#include <cstring>

#include "statement.h"

// The scan takes 16 bytes at a time with SSE2 where the target has it;
// COUTIFY_PORTABLE keeps it to the plain path, which the i686 build takes.
#if defined(__SSE2__) && !defined(COUTIFY_PORTABLE)
#define COUTIFY_SSE2 1
#include <emmintrin.h>
#endif

// True when "??" and ch make a trigraph, which C++98 to C++14 replace inside a literal.
static bool IsTrigraphTail(char ch)
{
    return ch != '\0' && strchr("=/'()!<>-", ch) != nullptr;
}

// True for a byte 0x80-0xFF.
static bool IsHigh(char ch)
{
    return static_cast<unsigned char>(ch) >= 0x80;
}

#ifdef COUTIFY_SSE2
// Copies 16 bytes to pOut; returns a bit for each of them that needs a look.
static unsigned CopyBlock(const char *pIn, char *pOut)
{
    // Bit i is set where byte i is a '"', '\', '?' or NUL.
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

// Copies the bytes of pIn before its first NUL, '"', '\' or '?'; returns their count.
static size_t CopyRun(const char *pIn, char *pOut)
{
    size_t iRun = strcspn(pIn, "\"\\?");
    memcpy(pOut, pIn, iRun);
    return iRun;
}

// Writes [p, pEnd) as three-digit octal escapes, which no digit after them extends.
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

// Rewrites in octal the run of raw high bytes that ends at pOut; returns its new end.
static char *OctalBefore(const char *pIn, char *pOut)
{
    char *pRun = pOut;
    while (IsHigh(pRun[-1]))
        pRun--;
    return PutOctal(pIn - (pOut - pRun), pIn, pRun);
}

// Builds the statement for the piece in szLineIn.
int BuildStatement(const char *szLineIn, int fPiece, char *szHTML)
{
    // Bytes 0x80-0xFF go into a statement raw, except for a run of them that
    // a compiler reading a multi-byte code page (Shift-JIS, GBK, Big5) could
    // pair with a byte of ours: a run before a '"' or '\' that gets a
    // backslash, and a run at either side of a cut, which may hold half a
    // character. Those runs become octal, whole, since nothing tells which
    // byte starts a character.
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

// True for a byte that a literal does not hold raw: '"', '\', '?', a control
// byte other than tab, or a byte 0x7F-0xFF.
static bool NeedsLook(char ch)
{
    unsigned char iByte = static_cast<unsigned char>(ch);
    return iByte < 0x20 ? iByte != '\t' : iByte >= 0x7F || ch == '"' || ch == '\\' || ch == '?';
}

#ifdef COUTIFY_SSE2
// Copies 16 bytes to pOut; returns a bit for each of them that NeedsLook.
static unsigned CopyLiteralBlock(const char *pIn, char *pOut)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pIn));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pOut), v);
    // As signed bytes, 0x80-0xFF are below 0x20 too.
    __m128i vLow = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
    __m128i vQuotes = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    __m128i vOthers = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('?')), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(vLow, _mm_or_si128(vQuotes, vOthers))));
}

// A block stored at input offset i <= LITERAL_MAX - 16 lands where at most
// 1 + 4 * i bytes of literal stand before it.
static_assert(1 + 4 * (LITERAL_MAX - 16) + 16 <= LITERAL_LEN, "szLiteral too small for the 16-byte stores");
#endif

int BuildLiteral(const char *p, int cb, char *szLiteral)
{
    const char *pEnd = p + cb;
    char *pOut = szLiteral;
    *pOut++ = '"';
    for (;;) {
        // Copy runs of plain bytes whole; pOut[-1] is a '?' only after a '?' of the bytes.
#ifdef COUTIFY_SSE2
        for (unsigned iHits; pEnd - p >= 16;) {
            if ((iHits = CopyLiteralBlock(p, pOut)) != 0) {
                unsigned iRun = static_cast<unsigned>(__builtin_ctz(iHits));
                p += iRun;
                pOut += iRun;
                break;
            }
            p += 16;
            pOut += 16;
        }
#endif
        while (p < pEnd && !NeedsLook(*p))
            *pOut++ = *p++;
        if (p == pEnd)
            break;
        char ch = *p++;
        if (ch == '"' || ch == '\\') {
            *pOut++ = '\\';
            *pOut++ = ch;
        } else if (ch == '?') {
            if (pOut[-1] == '?' && p < pEnd && IsTrigraphTail(*p))
                *pOut++ = '\\';
            *pOut++ = '?';
        } else if (ch == '\n') {
            *pOut++ = '\\';
            *pOut++ = 'n';
        } else {
            pOut = PutOctal(p - 1, p, pOut);
        }
    }
    *pOut++ = '"';
    *pOut = '\0';
    return static_cast<int>(static_cast<size_t>(pOut - szLiteral));
}
