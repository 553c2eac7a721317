// The -x globs, with .gitignore's habits: a pattern with no '/' but at its
// end matches a name at any depth, any other the path from the top (a
// leading '/' only anchors it); a trailing '/' matches folders alone, and
// with them all below; * is any run of bytes but '/', ? one byte but '/',
// a "**/" that starts a pattern or follows a '/' zero or more folders, and a
// trailing "/**" all below a folder. Matching runs a set of states over the
// path, so it takes time in proportion to the pattern's length times the
// path's, never more.
#include <cstring>

#include "page.h"

enum { T_BYTE, T_ONE, T_STAR, T_FOLDERS, T_BELOW };  // a token of a pattern

// Compiles the cb bytes of pattern p into aKinds and achBytes of PATH_LEN;
// returns the number of tokens.
static int Compile(const char *p, int cb, unsigned char *aKinds, char *achBytes)
{
    int n = 0;
    for (int i = 0; i < cb;) {
        bool fSegmentStart = i == 0 || p[i - 1] == '/';
        if (fSegmentStart && cb - i >= 3 && memcmp(p + i, "**/", 3) == 0) {
            if (n == 0 || aKinds[n - 1] != T_FOLDERS)
                aKinds[n++] = T_FOLDERS;
            i += 3;
        } else if (fSegmentStart && i > 0 && cb - i == 2 && memcmp(p + i, "**", 2) == 0) {
            aKinds[n++] = T_BELOW;
            i += 2;
        } else if (p[i] == '*') {
            if (n == 0 || aKinds[n - 1] != T_STAR)
                aKinds[n++] = T_STAR;
            i++;
        } else {
            aKinds[n] = p[i] == '?' ? T_ONE : T_BYTE;
            achBytes[n++] = p[i++];
        }
    }
    return n;
}

// Adds to afAt the states that follow from those in it without a byte: past a star or "**/".
static void Close(const unsigned char *aKinds, int n, bool *afAt)
{
    for (int k = 0; k < n; k++)
        if (afAt[k] && (aKinds[k] == T_STAR || aKinds[k] == T_FOLDERS))
            afAt[k + 1] = true;
}

// True when the text sz matches the n tokens. afAt[k]: the tokens before k
// are matched; afIn[k]: token k, a "**/" or "/**", is under way.
static bool Match(const unsigned char *aKinds, const char *achBytes, int n, const char *sz)
{
    bool afAt[PATH_LEN + 1] = {}, afIn[PATH_LEN + 1] = {};
    bool afAtNext[PATH_LEN + 1], afInNext[PATH_LEN + 1];
    afAt[0] = true;
    Close(aKinds, n, afAt);
    for (const char *p = sz; *p != '\0'; p++) {
        char ch = *p;
        bool fAny = false;
        memset(afAtNext, 0, static_cast<size_t>(n) + 1);
        memset(afInNext, 0, static_cast<size_t>(n) + 1);
        for (int k = 0; k < n; k++) {
            if (afAt[k]) {
                switch (aKinds[k]) {
                case T_BYTE: afAtNext[k + 1] = afAtNext[k + 1] || ch == achBytes[k]; break;
                case T_ONE: afAtNext[k + 1] = afAtNext[k + 1] || ch != '/'; break;
                case T_STAR: afAtNext[k] = afAtNext[k] || ch != '/'; break;
                case T_FOLDERS: afInNext[k] = afInNext[k] || ch != '/'; break;
                default: afInNext[k] = true; break;
                }
            }
            if (afIn[k]) {
                if (aKinds[k] == T_BELOW || ch != '/')
                    afInNext[k] = true;
                else
                    afAtNext[k] = true;
            }
        }
        Close(aKinds, n, afAtNext);
        for (int k = 0; k <= n; k++) {
            afAt[k] = afAtNext[k];
            afIn[k] = afInNext[k];
            fAny = fAny || afAt[k] || afIn[k];
        }
        if (!fAny)
            return false;
    }
    return afAt[n] || (n > 0 && aKinds[n - 1] == T_BELOW && afIn[n - 1]);
}

// True when the pattern matches the path szRel, a folder's where fFolder.
static bool Glob(const char *szPattern, bool fFolder, const char *szRel)
{
    unsigned char aKinds[PATH_LEN];
    char achBytes[PATH_LEN];
    size_t cbPattern = strlen(szPattern);
    if (cbPattern == 0 || cbPattern >= static_cast<size_t>(PATH_LEN))
        return false;
    int cb = static_cast<int>(cbPattern);
    if (cb > 0 && szPattern[cb - 1] == '/') {
        if (!fFolder)
            return false;
        cb--;
    }
    bool fAnchored = memchr(szPattern, '/', static_cast<size_t>(cb)) != nullptr;
    if (cb > 0 && szPattern[0] == '/') {
        szPattern++;
        cb--;
    }
    if (cb == 0)
        return false;
    const char *szText = szRel;
    if (!fAnchored && strrchr(szRel, '/') != nullptr)
        szText = strrchr(szRel, '/') + 1;
    int n = Compile(szPattern, cb, aKinds, achBytes);
    // Each byte and ? takes a byte of the text: a pattern longer than it cannot match.
    int cNeeded = 0;
    for (int k = 0; k < n; k++)
        cNeeded += aKinds[k] == T_BYTE || aKinds[k] == T_ONE ? 1 : 0;
    if (static_cast<size_t>(cNeeded) > strlen(szText))
        return false;
    return Match(aKinds, achBytes, n, szText);
}

bool IsExcluded(const char *const *aszPatterns, int cPatterns, const char *szRel, bool fFolder)
{
    for (int i = 0; i < cPatterns; i++)
        if (Glob(aszPatterns[i], fFolder, szRel))
            return true;
    return false;
}
