// The statement builder: one piece of a line in, the C++ text that prints it out.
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
static unsigned CopyBlock(const char *pIn, char *pOut, unsigned iHigh)
{
    // Bit i is set where byte i is a '"', '\', '?' or NUL, or a high byte
    // where bit i of iHigh is.
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pIn));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pOut), v);
    __m128i vQuotes = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    __m128i vOthers = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('?')), _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(vQuotes, vOthers)))
           | (static_cast<unsigned>(_mm_movemask_epi8(v)) & iHigh);
}

// A block stored at input offset i <= MAX_LEN - 16 lands where at most
// 9 + 4 * i bytes of statement stand before it.
static_assert(9 + 4 * (MAX_LEN - 16) + 16 <= HTML_LEN, "szHTML too small for the 16-byte stores");
#endif

// The bytes that end a run of a page's literal: those of a statement's, and
// every byte 0x80-0xFF.
const char SZ_PAGE_STOPS[] = "\"\\?"
    "\200\201\202\203\204\205\206\207\210\211\212\213\214\215\216\217"
    "\220\221\222\223\224\225\226\227\230\231\232\233\234\235\236\237"
    "\240\241\242\243\244\245\246\247\250\251\252\253\254\255\256\257"
    "\260\261\262\263\264\265\266\267\270\271\272\273\274\275\276\277"
    "\300\301\302\303\304\305\306\307\310\311\312\313\314\315\316\317"
    "\320\321\322\323\324\325\326\327\330\331\332\333\334\335\336\337"
    "\340\341\342\343\344\345\346\347\350\351\352\353\354\355\356\357"
    "\360\361\362\363\364\365\366\367\370\371\372\373\374\375\376\377";

// Copies the bytes of pIn before its first NUL or byte of szStops; returns their count.
static size_t CopyRun(const char *pIn, char *pOut, const char *szStops)
{
    size_t iRun = strcspn(pIn, szStops);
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

// Builds the statement, or the page's literal, for the piece in szLineIn.
int BuildStatement(const char *szLineIn, int fPiece, char *szHTML)
{
    // Bytes 0x80-0xFF go into a statement raw, except for a run of them that
    // a compiler reading a multi-byte code page (Shift-JIS, GBK, Big5) could
    // pair with a byte of ours: a run before a '"' or '\' that gets a
    // backslash, and a run at either side of a cut, which may hold half a
    // character. Those runs become octal, whole, since nothing tells which
    // byte starts a character. A page's literal has every high byte in octal.
    bool fPage = (fPiece & PIECE_PAGE) != 0;
    char *pOut = szHTML;
    if (fPage) {
        *pOut++ = '"';
    } else {
        memcpy(pOut, "cout << \"", 9);
        pOut += 9;
    }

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
        unsigned iHigh = fPage ? 0xFFFF : 0;
        while (pIn <= szLineIn + MAX_LEN - 16 && (iHits = CopyBlock(pIn, pOut, iHigh)) == 0) {
            pIn += 16;
            pOut += 16;
        }
        size_t iRun = iHits != 0 ? static_cast<size_t>(__builtin_ctz(iHits))
                                 : CopyRun(pIn, pOut, fPage ? SZ_PAGE_STOPS : "\"\\?");
#else
        size_t iRun = CopyRun(pIn, pOut, fPage ? SZ_PAGE_STOPS : "\"\\?");
#endif
        pOut += iRun;
        pIn += iRun;
        if (*pIn == '\0')
            break;
        if (*pIn != '?') {
            if (IsHigh(*pIn)) {  // only a page's literal stops at these
                const char *pRun = pIn;
                while (IsHigh(*pRun))
                    pRun++;
                pOut = PutOctal(pIn, pRun, pOut);
                pIn = pRun;
                continue;
            }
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
    if (fPage) {
        if (fPiece & PIECE_LF) {
            memcpy(pOut, "\\n\"", 4);  // with its NUL
            return iLen + 3;
        }
        memcpy(pOut, "\"", 2);
        return iLen + 1;
    }
    if (fPiece & PIECE_LF) {
        memcpy(pOut, "\" << endl;", 11);  // with its NUL
        return iLen + 10;
    }
    memcpy(pOut, "\";", 3);
    return iLen + 2;
}
