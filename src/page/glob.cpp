// The -x globs, with .gitignore's habits: a pattern with no '/' but at its
// end matches a name at any depth, any other the path from the top (a
// leading '/' only anchors it); a trailing '/' matches folders alone, and
// with them all below; * is any run of bytes but '/', ? one byte but '/',
// a "**/" that starts a pattern or follows a '/' zero or more folders, and a
// trailing "/**" all below a folder. Matching runs a set of states over the
// path, so it takes time in proportion to the pattern's length times the
// path's over 64, never more.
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

const int WORDS = (PATH_LEN + 1 + 63) / 64;  // a set of states, a bit a token and one past the last
typedef unsigned long long StateSet[WORDS];

// Sets aOut to (a & aMask) moved up one state, or-ed into aOut; cWords words.
static void OrShifted(unsigned long long *aOut, const unsigned long long *a, const unsigned long long *aMask, int cWords)
{
    unsigned long long iCarry = 0;
    for (int w = 0; w < cWords; w++) {
        unsigned long long i = a[w] & aMask[w];
        aOut[w] |= (i << 1) | iCarry;
        iCarry = i >> 63;
    }
}

// True when the text sz matches the n tokens. Bit k of aAt: the tokens
// before k are matched; of aIn: token k, a "**/" or "/**", is under way.
// The sets move a word of 64 states at a time.
static bool Match(const unsigned char *aKinds, const char *achBytes, int n, const char *sz)
{
    // The states that a byte moves on by one: those of the pattern's bytes,
    // each in a slot of its own, and those of its ?s, which take any byte but '/'.
    static StateSet aBySlot[PATH_LEN + 1];
    unsigned short aiSlot[256];
    StateSet aOne = {}, aEpsilon = {}, aStar = {}, aFolders = {}, aBelow = {}, aAt = {}, aIn = {}, aAtNext, aInNext;
    int cWords = (n + 1 + 63) / 64, cSlots = 1;
    memset(aiSlot, 0, sizeof aiSlot);
    memset(aBySlot[0], 0, sizeof aBySlot[0]);  // slot 0: a byte the pattern does not hold
    for (int k = 0; k < n; k++) {
        unsigned long long iBit = 1ULL << (k % 64);
        int w = k / 64;
        if (aKinds[k] == T_BYTE) {
            unsigned char ch = static_cast<unsigned char>(achBytes[k]);
            if (aiSlot[ch] == 0) {
                aiSlot[ch] = static_cast<unsigned short>(cSlots);
                memset(aBySlot[cSlots++], 0, sizeof(unsigned long long) * static_cast<size_t>(cWords));
            }
            aBySlot[aiSlot[ch]][w] |= iBit;
        }
        aOne[w] |= aKinds[k] == T_ONE ? iBit : 0;
        aStar[w] |= aKinds[k] == T_STAR ? iBit : 0;
        aFolders[w] |= aKinds[k] == T_FOLDERS ? iBit : 0;
        aBelow[w] |= aKinds[k] == T_BELOW ? iBit : 0;
        aEpsilon[w] |= aKinds[k] == T_STAR || aKinds[k] == T_FOLDERS ? iBit : 0;
    }
    aAt[0] = 1;
    for (const char *p = sz;; p++) {
        // Past a star or a "**/" without a byte, as far as they go.
        for (bool fMore = true; fMore;) {
            memcpy(aAtNext, aAt, sizeof(unsigned long long) * static_cast<size_t>(cWords));
            OrShifted(aAt, aAtNext, aEpsilon, cWords);
            fMore = memcmp(aAt, aAtNext, sizeof(unsigned long long) * static_cast<size_t>(cWords)) != 0;
        }
        if (*p == '\0')
            break;
        bool fSlash = *p == '/', fAny = false;
        memset(aAtNext, 0, sizeof(unsigned long long) * static_cast<size_t>(cWords));
        OrShifted(aAtNext, aAt, aBySlot[aiSlot[static_cast<unsigned char>(*p)]], cWords);
        if (!fSlash)
            OrShifted(aAtNext, aAt, aOne, cWords);
        for (int w = 0; w < cWords; w++) {
            aAtNext[w] |= fSlash ? aIn[w] & aFolders[w] : aAt[w] & aStar[w];
            aInNext[w] = ((aAt[w] | aIn[w]) & aBelow[w]) | (fSlash ? 0 : (aAt[w] | aIn[w]) & aFolders[w]);
            fAny = fAny || aAtNext[w] != 0 || aInNext[w] != 0;
        }
        if (!fAny)
            return false;
        memcpy(aAt, aAtNext, sizeof(unsigned long long) * static_cast<size_t>(cWords));
        memcpy(aIn, aInNext, sizeof(unsigned long long) * static_cast<size_t>(cWords));
    }
    bool fEnd = (aAt[n / 64] >> (n % 64)) & 1;
    return fEnd || (n > 0 && aKinds[n - 1] == T_BELOW && ((aIn[(n - 1) / 64] >> ((n - 1) % 64)) & 1));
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
    if (szPattern[cb - 1] == '/') {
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
    // Each byte and ? takes a byte of the text: a pattern longer than it
    // cannot match; nor can one whose bytes after its last star are not the text's last.
    size_t cbText = strlen(szText), cNeeded = 0;
    for (int k = 0; k < n; k++)
        cNeeded += aKinds[k] == T_BYTE || aKinds[k] == T_ONE ? 1 : 0;
    if (cNeeded > cbText)
        return false;
    for (int k = n - 1; k >= 0 && (aKinds[k] == T_BYTE || aKinds[k] == T_ONE); k--) {
        char ch = szText[cbText - static_cast<size_t>(n - k)];
        if (aKinds[k] == T_BYTE ? ch != achBytes[k] : ch == '/')
            return false;
    }
    return Match(aKinds, achBytes, n, szText);
}

bool IsExcluded(const char *const *aszPatterns, int cPatterns, const char *szRel, bool fFolder)
{
    for (int i = 0; i < cPatterns; i++)
        if (Glob(aszPatterns[i], fFolder, szRel))
            return true;
    return false;
}
