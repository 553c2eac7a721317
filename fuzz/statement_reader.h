// For the fuzz targets: readers of a statement and of a literal, which read
// them back as a compiler would, and abort where they break a rule.
#ifndef COUTIFY_FUZZ_STATEMENT_READER_H
#define COUTIFY_FUZZ_STATEMENT_READER_H

#include <cstdlib>
#include <cstring>
#include <string>

#include "statement.h"

static void Check(bool f)
{
    if (!f)
        abort();
}

static bool IsHigh(char ch)
{
    return (unsigned char)ch >= 0x80;
}

// Returns the bytes that the literal body [pBody, pEnd) of a piece with the
// PIECE_ flags fPiece stands for. A backslash is followed by '"', '\', '?' or
// three octal digits for a byte 0x80-0xFF; no quote stands alone, no "??" is
// followed by a trigraph tail, no raw high byte precedes a backslash, and at
// a cut the literal neither ends nor starts with a raw high byte.
static std::string ReadLiteral(const char *pBody, const char *pEnd, int fPiece)
{
    std::string sBack;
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
        sBack += ch;
    }
    if (fPiece & PIECE_CUT)
        Check(pEnd == pBody || !IsHigh(pEnd[-1]));
    if (fPiece & PIECE_AFTER_CUT)
        Check(pEnd == pBody || !IsHigh(pBody[0]));
    return sBack;
}

// Returns the bytes that the statement [pStatement, pEnd), without its line
// end, prints: "cout << \"", the literal, then the suffix its flags ask for.
static std::string ReadStatement(const char *pStatement, const char *pEnd, int fPiece)
{
    const char *szPrefix = "cout << \"";
    const char *szSuffix = (fPiece & PIECE_LF) ? "\" << endl;" : "\";";
    size_t iPrefix = strlen(szPrefix), iSuffix = strlen(szSuffix);
    Check(static_cast<size_t>(pEnd - pStatement) >= iPrefix + iSuffix);
    Check(memcmp(pStatement, szPrefix, iPrefix) == 0 && memcmp(pEnd - iSuffix, szSuffix, iSuffix) == 0);
    return ReadLiteral(pStatement + iPrefix, pEnd - iSuffix, fPiece);
}

// Returns the bytes that the literal [pLiteral, pEnd) of the literal builder
// holds. It is quoted, printable ASCII or tab, its escapes are \" \\ \? \n
// and three octal digits, and no "??" in it is followed by a trigraph tail.
static inline std::string ReadBytesLiteral(const char *pLiteral, const char *pEnd)
{
    Check(pEnd - pLiteral >= 2 && *pLiteral == '"' && pEnd[-1] == '"');
    std::string sBack;
    for (const char *p = pLiteral + 1; p < pEnd - 1; p++) {
        Check(*p == '\t' || (*p >= 0x20 && *p < 0x7F));
        Check(*p != '"');
        if (p + 2 < pEnd - 1 && p[0] == '?' && p[1] == '?')
            Check(strchr("=/'()!<>-", p[2]) == nullptr);
        if (*p != '\\') {
            sBack += *p;
            continue;
        }
        p++;
        Check(p < pEnd - 1);
        if (*p >= '0' && *p <= '7') {
            Check(p + 2 < pEnd - 1 && p[1] >= '0' && p[1] <= '7' && p[2] >= '0' && p[2] <= '7');
            sBack += (char)((p[0] - '0') * 64 + (p[1] - '0') * 8 + (p[2] - '0'));
            p += 2;
        } else {
            Check(*p == '"' || *p == '\\' || *p == '?' || *p == 'n');
            sBack += *p == 'n' ? '\n' : *p;
        }
    }
    return sBack;
}

#endif
