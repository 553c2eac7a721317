// The names that FUNCTION, NAMESPACE and an export macro may be, in the
// words that coutify_generate uses.
#include <cstdio>
#include <cstring>

#include "page.h"

// The names no part of FUNCTION, NAMESPACE or MACRO may be.
static const char *const ASZ_RESERVED[] = {
#include "../names.inc"
};

// True when [p, pEnd) is a C++ identifier.
static bool IsIdentifier(const char *p, const char *pEnd)
{
    if (p == pEnd || (*p >= '0' && *p <= '9'))
        return false;
    // Letters are tested as ASCII ranges, so the locale plays no part and a byte of UTF-8 is
    // refused.
    for (; p < pEnd; p++)
        if (!(*p == '_' || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')))
            return false;
    return true;
}

bool NameProblem(const char *szWhat, const char *szName, bool fScoped)
{
    // Past this check every length fits an int, which the %.*s of the messages below takes.
    if (strlen(szName) > static_cast<size_t>(NAME_MAX_LEN)) {
        (void)fprintf(stderr, "coutify-page: %s %s is longer than %d characters\n", szWhat, szName, NAME_MAX_LEN);
        return true;
    }
    // Each part is a name, between "::" where fScoped; then none is reserved.
    for (int iPass = 0; iPass < 2; iPass++) {
        // The first pass tests the form of every part before the second looks for reserved ones,
        // so class::1x is reported as no C++ name, not as a keyword. An empty part, as in ::a or
        // a::, fails the first pass.
        for (const char *sz = szName, *pEnd;; sz = pEnd + 2) {
            // Without fScoped the whole name is one part, and a colon in it fails IsIdentifier.
            pEnd = fScoped ? strstr(sz, "::") : nullptr;
            if (pEnd == nullptr)
                pEnd = sz + strlen(sz);
            int cb = static_cast<int>(static_cast<size_t>(pEnd - sz));
            if (iPass == 0 && !IsIdentifier(sz, pEnd)) {
                (void)fprintf(stderr, "coutify-page: %s %s is not a C++ name; give a name such as %s\n", szWhat,
                              szName, fScoped ? "PrintPage or site::PrintPage" : "SITE_EXPORT");
                return true;
            }
            for (const char *szReserved : ASZ_RESERVED) {
                // Equal lengths come first: a part has no NUL of its own, and integer must not
                // match int.
                if (iPass == 1 && strlen(szReserved) == static_cast<size_t>(cb)
                    && memcmp(szReserved, sz, static_cast<size_t>(cb)) == 0) {
                    (void)fprintf(stderr, "coutify-page: %s %s: %.*s is a C++ keyword or a standard macro; "
                                          "choose another name\n", szWhat, szName, cb, sz);
                    return true;
                }
            }
            // The part is not empty here, so sz[1] is at worst the NUL or a colon.
            bool fReserved = sz[0] == '_' && sz[1] >= 'A' && sz[1] <= 'Z';
            // Pairs are sought inside one part, so a__b is refused but a_::_b passes.
            for (int i = 0; i + 1 < cb; i++)
                fReserved = fReserved || (sz[i] == '_' && sz[i + 1] == '_');
            if (iPass == 1 && fReserved) {
                (void)fprintf(stderr, "coutify-page: %s %s: %.*s is reserved for the compiler and the standard "
                                      "library; choose another name\n", szWhat, szName, cb, sz);
                return true;
            }
            if (*pEnd == '\0')
                break;
        }
    }
    // For site::PrintPage this is 4; without "::" it is the whole length, so a bare std is refused
    // too.
    size_t cbFirst = fScoped && strstr(szName, "::") != nullptr ? static_cast<size_t>(strstr(szName, "::") - szName)
                                                                : strlen(szName);
    // main is refused only as the whole name: site::main passes, as does stdx::Page, whose first
    // part is 4 long.
    if (fScoped && (strcmp(szName, "main") == 0 || (cbFirst == 3 && memcmp(szName, "std", 3) == 0)
                    || (cbFirst == 7 && memcmp(szName, "coutify", 7) == 0))) {
        (void)fprintf(stderr, "coutify-page: %s %s: the program's main and the namespaces std and coutify are "
                              "taken; choose another name, such as site::PrintPage\n", szWhat, szName);
        return true;
    }
    return false;
}

// The caller prints the reason, a literal that needs no freeing. The first character is read
// unconditionally, so cb must be at least 1.
const char *HoleNameProblem(const char *p, int cb)
{
    if (cb > NAME_MAX_LEN)
        return "a hole's name is longer than " COUTIFY_TEXT(COUTIFY_NAME_MAX) " characters";
    // This also rules out names such as _A, which NameProblem has to test for separately.
    if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
        return "a hole's name starts with a letter, not a digit or _";
    for (int i = 0; i + 1 < cb; i++)
        if (p[i] == '_' && p[i + 1] == '_')
            return "a hole's name has no __, which C++ keeps for the compiler";
    for (const char *szReserved : ASZ_RESERVED)
        if (strlen(szReserved) == static_cast<size_t>(cb) && memcmp(szReserved, p, static_cast<size_t>(cb)) == 0)
            return "a hole's name is a C++ keyword or a standard macro; choose another name";
    return nullptr;
}
