// libFuzzer target for the -x globs: any pattern on any path gives what a
// plain model of the same rules gives, which matches a pattern folder by
// folder and tries every split a star or "**" allows. The first byte tells
// whether the path is a folder's; the pattern and the path follow, split at
// the first NUL.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "page/page.h"

namespace {

// True when the name t matches the segment p, where * is any run of bytes and ? one byte.
bool MatchName(const char *p, const char *t)
{
    if (*p == '\0')
        return *t == '\0';
    if (*p == '*')
        return MatchName(p + 1, t) || (*t != '\0' && MatchName(p, t + 1));
    return *t != '\0' && (*p == '?' || *p == *t) && MatchName(p + 1, t + 1);
}

std::vector<std::string> Split(const std::string &s)
{
    std::vector<std::string> as(1);
    for (char ch : s) {
        if (ch == '/')
            as.emplace_back();
        else
            as.back() += ch;
    }
    return as;
}

// True when the segments of the pattern from i match the path's names from j.
bool MatchSegments(const std::vector<std::string> &asPattern, size_t i, const std::vector<std::string> &asPath, size_t j)
{
    if (i == asPattern.size())
        return j == asPath.size();
    if (asPattern[i] == "**" && asPattern.size() > 1) {
        if (i + 1 == asPattern.size())
            return j < asPath.size();  // a trailing "/**": all below
        for (size_t k = j; k <= asPath.size(); k++)
            if (MatchSegments(asPattern, i + 1, asPath, k))
                return true;
        return false;
    }
    return j < asPath.size() && MatchName(asPattern[i].c_str(), asPath[j].c_str())
           && MatchSegments(asPattern, i + 1, asPath, j + 1);
}

bool Model(std::string sPattern, const std::string &sPath, bool fFolder)
{
    if (!sPattern.empty() && sPattern.back() == '/') {
        if (!fFolder)
            return false;
        sPattern.pop_back();
    }
    bool fAnchored = sPattern.find('/') != std::string::npos;
    if (!sPattern.empty() && sPattern[0] == '/')
        sPattern.erase(0, 1);
    if (sPattern.empty())
        return false;
    std::string sText = fAnchored || sPath.rfind('/') == std::string::npos ? sPath : sPath.substr(sPath.rfind('/') + 1);
    return MatchSegments(Split(sPattern), 0, Split(sText), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    // Short inputs: the model takes time exponential in the stars.
    if (cb < 2 || cb > 48)
        return 0;
    bool fFolder = (pData[0] & 1) != 0;
    std::string sAll(reinterpret_cast<const char *>(pData + 1), cb - 1);
    size_t iNul = sAll.find('\0');
    if (iNul == std::string::npos)
        return 0;
    std::string sPattern = sAll.substr(0, iNul), sPath = sAll.substr(iNul + 1);
    if (std::count(sPattern.begin(), sPattern.end(), '*') > 8)
        return 0;
    // A path as a walk finds one: names of at least one byte, no NUL, between single '/'s.
    if (sPath.empty() || sPath.find('\0') != std::string::npos || sPath[0] == '/' || sPath.back() == '/'
        || sPath.find("//") != std::string::npos)
        return 0;
    const char *apsz[] = { sPattern.c_str() };
    if (IsExcluded(apsz, 1, sPath.c_str(), fFolder) != Model(sPattern, sPath, fFolder))
        abort();
    return 0;
}
