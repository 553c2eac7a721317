// libFuzzer target for the statement builder: any content, in any kind of
// piece, gives a statement that fits its buffer, that a compiler reads back as
// that content, and in which no raw byte 0x80-0xFF stands where a multi-byte
// code page could pair it with a byte of ours; the SSE2 and the plain scan
// give the same statement.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "coutify.h"

int BuildStatementPortable(const char *szLineIn, int fPiece, char *szHTML);  // the plain path

static void Check(bool f)
{
    if (!f)
        abort();
}

static bool IsHigh(char ch)
{
    return (unsigned char)ch >= 0x80;
}

// The first input byte picks the piece's flags; the rest is its content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    if (cb == 0)
        return 0;
    int fPiece = pData[0] & (PIECE_LF | PIECE_AFTER_CUT);
    if ((pData[0] & PIECE_CUT) && !(fPiece & PIECE_LF))
        fPiece |= PIECE_CUT;
    pData++;
    cb--;

    char szLineIn[MAX_LEN] = {};
    char szHTML[HTML_LEN];
    size_t iLen = cb < MAX_LEN - 1 ? cb : MAX_LEN - 1;
    memcpy(szLineIn, pData, iLen);
    szLineIn[iLen] = '\0';
    size_t iContent = strlen(szLineIn);  // the content ends at the first NUL

    int iOut = BuildStatement(szLineIn, fPiece, szHTML);
    char szPortable[HTML_LEN];
    Check(BuildStatementPortable(szLineIn, fPiece, szPortable) == iOut && memcmp(szPortable, szHTML, (size_t)iOut + 1) == 0);
    const char *szSuffix = (fPiece & PIECE_LF) ? "\" << endl;" : "\";";
    int iSuffix = (int)strlen(szSuffix);
    Check(iOut >= 9 + iSuffix && iOut + 2 <= HTML_LEN && szHTML[iOut] == '\0');
    Check(memcmp(szHTML, "cout << \"", 9) == 0);
    Check(memcmp(szHTML + iOut - iSuffix, szSuffix, (size_t)iSuffix) == 0);

    // Undo the escapes: a backslash is followed by '"', '\', '?' or three
    // octal digits for a byte 0x80-0xFF; no quote stands alone, no "??" is
    // followed by a trigraph tail, and no raw high byte precedes a backslash.
    const char *pBody = szHTML + 9, *pEnd = szHTML + iOut - iSuffix;
    char szBack[MAX_LEN];
    size_t iBack = 0;
    for (const char *p = pBody; p < pEnd; p++) {
        Check(*p != '"');
        if (p + 2 < pEnd && p[0] == '?' && p[1] == '?')
            Check(strchr("=/'()!<>-", p[2]) == nullptr);
        char ch = *p;
        if (*p == '\\') {
            Check(p == pBody || !IsHigh(p[-1]));
            p++;
            Check(p < pEnd);
            if (*p >= '0' && *p <= '7') {
                Check(p + 2 < pEnd && p[1] >= '0' && p[1] <= '7' && p[2] >= '0' && p[2] <= '7');
                int iByte = (p[0] - '0') * 64 + (p[1] - '0') * 8 + (p[2] - '0');
                Check(iByte >= 0x80);
                ch = (char)iByte;
                p += 2;
            } else {
                Check(*p == '"' || *p == '\\' || *p == '?');
                ch = *p;
            }
        }
        Check(iBack < iContent);
        szBack[iBack++] = ch;
    }
    Check(iBack == iContent && memcmp(szBack, szLineIn, iContent) == 0);

    // At a cut, the literal neither ends nor starts with a raw high byte.
    if (fPiece & PIECE_CUT)
        Check(pEnd == pBody || !IsHigh(pEnd[-1]));
    if (fPiece & PIECE_AFTER_CUT)
        Check(pEnd == pBody || !IsHigh(pBody[0]));
    return 0;
}
