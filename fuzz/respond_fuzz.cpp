// libFuzzer target for Respond, the runtime's own, over a hand-made folder:
// any request gives what a plain model of the rules gives: 400 for a bad
// escape, a NUL, a backslash or a path above the top; else the file of the
// cleaned path or its variant (200, 206, 304 or 416, with the range that
// the model reads), its folder's index page, a 301 for a folder that keeps
// the query, a 404, or 405 for another method than GET and HEAD. The input
// is the target, the Accept-Encoding, the If-None-Match, the Range, the
// If-Range and the method, split at NULs; a part that is missing, or of
// the last three one that is empty, is a header that is missing, and a
// missing method is GET.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../tests/hand_folder.h"

namespace {

int Hex(char ch)
{
    return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
}

// What status the rules give the target, and the path it looks up, or "" for none.
int Model(const std::string &sTarget, std::string *psLookup, bool *pfFolder)
{
    std::string sRaw = sTarget.substr(0, sTarget.find_first_of("?#"));
    // The absolute form: the path after the host, or "/".
    std::string sLower;
    for (char ch : sTarget.substr(0, 8))
        sLower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    size_t cbScheme = sLower.rfind("http://", 0) == 0 ? 7 : sLower.rfind("https://", 0) == 0 ? 8 : 0;
    if (cbScheme > 0) {
        size_t iPath = sTarget.find_first_of("/?#", cbScheme);
        sRaw = iPath == std::string::npos || sTarget[iPath] != '/'
                 ? "/"
                 : sTarget.substr(iPath, sTarget.find_first_of("?#", iPath) - iPath);
    }
    if (sRaw.empty() || sRaw[0] != '/')
        return 400;
    std::string sDecoded;
    for (size_t i = 0; i < sRaw.size(); i++) {
        char ch = sRaw[i];
        if (ch == '%') {
            if (i + 2 >= sRaw.size() || Hex(sRaw[i + 1]) < 0 || Hex(sRaw[i + 2]) < 0)
                return 400;
            ch = static_cast<char>(Hex(sRaw[i + 1]) * 16 + Hex(sRaw[i + 2]));
            i += 2;
        }
        if (ch == '\0' || ch == '\\')
            return 400;
        sDecoded += ch;
    }
    std::vector<std::string> asStack;
    std::string sSegment;
    bool fFolder = false;
    for (size_t i = 1; i <= sDecoded.size(); i++) {
        if (i < sDecoded.size() && sDecoded[i] != '/') {
            sSegment += sDecoded[i];
            continue;
        }
        bool fLast = i == sDecoded.size();
        if (sSegment.empty() || sSegment == "." || sSegment == "..") {
            if (sSegment == "..") {
                if (asStack.empty())
                    return 400;
                asStack.pop_back();
            }
            fFolder = fFolder || fLast;
        } else {
            asStack.push_back(sSegment);
            fFolder = false;
        }
        sSegment.clear();
    }
    std::string sPath;
    for (const std::string &s : asStack)
        sPath += (sPath.empty() ? "" : "/") + s;
    *pfFolder = fFolder;
    *psLookup = fFolder ? (sPath.empty() ? "index.html" : sPath + "/index.html") : sPath;
    return 0;
}

using namespace hand;

// True when the decimal a is below the decimal b, both of any length.
bool Below(std::string a, std::string b)
{
    a.erase(0, std::min(a.find_first_not_of('0'), a.size()));
    b.erase(0, std::min(b.find_first_not_of('0'), b.size()));
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The decimal s, known to be below some unsigned long.
unsigned long Value(const std::string &s)
{
    unsigned long i = 0;
    for (char ch : s)
        i = i * 10 + static_cast<unsigned long>(ch - '0');
    return i;
}

// What a Range header asks of cb bytes: 206 with the first byte and the
// length, 416, or 200 where it is ignored.
int RangeModel(const std::string &sRange, unsigned long cb, unsigned long *piFirst, unsigned long *pcb)
{
    size_t iEquals = sRange.find('=');
    std::string sUnit = sRange.substr(0, iEquals);
    for (char &ch : sUnit)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    if (iEquals == std::string::npos || sUnit != "bytes")
        return 200;
    std::vector<std::pair<std::string, std::string>> aRanges;
    std::string sSet = sRange.substr(iEquals + 1) + ",";
    for (size_t i = 0, j; (j = sSet.find(',', i)) != std::string::npos; i = j + 1) {
        std::string sOne = sSet.substr(i, j - i);
        sOne.erase(0, std::min(sOne.find_first_not_of(" \t"), sOne.size()));
        sOne.erase(sOne.find_last_not_of(" \t") + 1);
        if (sOne.empty())
            continue;
        size_t iDash = sOne.find('-');
        if (iDash == std::string::npos)
            return 200;
        std::string sFirst = sOne.substr(0, iDash), sLast = sOne.substr(iDash + 1);
        if (sFirst.find_first_not_of("0123456789") != std::string::npos
            || sLast.find_first_not_of("0123456789") != std::string::npos || (sFirst.empty() && sLast.empty())
            || (!sFirst.empty() && !sLast.empty() && Below(sLast, sFirst)))
            return 200;
        aRanges.emplace_back(sFirst, sLast);
    }
    if (aRanges.size() != 1)
        return 200;
    std::string sFirst = aRanges[0].first, sLast = aRanges[0].second, sSize = std::to_string(cb);
    if (sFirst.empty()) {
        if (!Below("0", sLast))
            return 416;
        if (cb == 0)
            return 200;
        *pcb = Below(sLast, sSize) ? Value(sLast) : cb;
        *piFirst = cb - *pcb;
        return 206;
    }
    if (!Below(sFirst, sSize))
        return 416;
    *piFirst = Value(sFirst);
    unsigned long iLast = !sLast.empty() && Below(sLast, sSize) ? Value(sLast) : cb - 1;
    *pcb = iLast - *piFirst + 1;
    return 206;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    if (cb > 70000)
        return 0;
    std::string sAll(reinterpret_cast<const char *>(pData), cb);
    std::vector<std::string> asParts;
    for (size_t i = 0, j; i <= sAll.size(); i = j + 1) {
        j = sAll.find('\0', i);
        if (j == std::string::npos)
            j = sAll.size();
        asParts.push_back(sAll.substr(i, j - i));
    }
    const char *szAccept = asParts.size() > 1 ? asParts[1].c_str() : nullptr;
    const char *szMatch = asParts.size() > 2 ? asParts[2].c_str() : nullptr;
    const char *szRange = asParts.size() > 3 && !asParts[3].empty() ? asParts[3].c_str() : nullptr;
    const char *szIfRange = asParts.size() > 4 && !asParts[4].empty() ? asParts[4].c_str() : nullptr;
    const char *szMethod = asParts.size() > 5 && !asParts[5].empty() ? asParts[5].c_str() : nullptr;
    rt::Request request = { szMethod, asParts[0].c_str(), szAccept, szMatch, szRange, szIfRange };
    rt::Response r = rt::Respond(SITE, request);

    std::string sLookup, sMethod = szMethod != nullptr ? szMethod : "GET";
    bool fFolder = false, fHead = sMethod == "HEAD", fOther = sMethod != "GET" && !fHead;
    int iWant = Model(asParts[0], &sLookup, &fFolder);
    const rt::File *pFile = iWant == 400 ? nullptr : Find(sLookup.c_str());
    const rt::File *const *pBegin = nullptr;
    const rt::File *const *pEnd = nullptr;
    rt::Bounds(SITE, sLookup.c_str(), &pBegin, &pEnd);
    bool fIsFolder = !fFolder && !sLookup.empty() && pFile == nullptr && pEnd > pBegin;
    if (r.sized != (r.status != 304) || (r.body != nullptr && r.offset + r.length > r.body->size))
        abort();
    if (iWant == 400) {
        if (r.status != 400 || r.body != nullptr)
            abort();
    } else if ((pFile != nullptr || fIsFolder) && fOther) {
        if (r.status != 405 || r.body != nullptr || std::strcmp(r.headers[0].name, "Allow") != 0)
            abort();
    } else if (pFile != nullptr) {
        if (r.status != 200 && r.status != 206 && r.status != 304 && r.status != 416)
            abort();
        if (r.body != nullptr && r.body != pFile && r.body != pFile->gzip && r.body != pFile->brotli)
            abort();
        if (r.status == 304 && (r.body != nullptr || szMatch == nullptr))
            abort();
        if (r.body != nullptr && szAccept == nullptr && r.body != pFile)
            abort();  // no Accept-Encoding: the file as it is
        if (fHead && (r.body != nullptr || (r.status != 200 && r.status != 304)))
            abort();
        // What was sent, by its ETag, and what the model makes of its range.
        const rt::File *pSent = nullptr;
        for (const rt::File *p : { pFile, pFile->gzip, pFile->brotli })
            for (int i = 0; p != nullptr && r.headers[i].name != nullptr; i++)
                if (std::strcmp(r.headers[i].name, "ETag") == 0 && std::strcmp(r.headers[i].value, p->etag) == 0)
                    pSent = p;
        if (r.body != nullptr && r.body != pSent)
            abort();
        unsigned long iFirst = 0, cbRange = 0;
        bool fRange = szRange != nullptr && !fHead;
        if (r.status == 416) {
            // Past the end of one of the representations, which it names.
            bool fNamed = false;
            for (const rt::File *p : { pFile, pFile->gzip, pFile->brotli })
                fNamed = fNamed || (p != nullptr && r.range == "bytes */" + std::to_string(p->size) && fRange
                                    && RangeModel(szRange, p->size, &iFirst, &cbRange) == 416);
            if (!fNamed || r.body != nullptr || r.length != 0 || pSent != nullptr)
                abort();
        } else if (r.status != 304) {
            if (pSent == nullptr)
                abort();
            std::string sIfRange = szIfRange != nullptr ? szIfRange : "";
            sIfRange.erase(sIfRange.find_last_not_of(" \t") + 1);
            bool fTagged = szIfRange == nullptr || sIfRange == pSent->etag;
            int iRange = fRange && fTagged ? RangeModel(szRange, pSent->size, &iFirst, &cbRange) : 200;
            if (iRange != r.status)
                abort();
            std::string sContentRange = "bytes " + std::to_string(iFirst) + "-" + std::to_string(iFirst + cbRange - 1)
                                      + "/" + std::to_string(pSent->size);
            if (iRange == 206 && (r.offset != iFirst || r.length != cbRange || r.range != sContentRange))
                abort();
            if (iRange == 200 && (r.offset != 0 || r.length != pSent->size || r.range[0] != '\0'))
                abort();
        }
    } else if (fIsFolder) {
        std::string sTarget = asParts[0], sQuery;
        if (sTarget.find('?') != std::string::npos && sTarget.find('#') == std::string::npos)
            sQuery = sTarget.substr(sTarget.find('?'));
        if (r.status != 301 || r.location == nullptr || sQuery != r.query || r.body != nullptr)
            abort();
    } else if (r.status != 404 || (r.body != nullptr && r.body != &FILES[0]) || (fHead && r.body != nullptr)) {
        abort();
    }
    for (int i = 0; r.headers[i].name != nullptr; i++)
        if (i >= 7 || r.headers[i].value == nullptr)
            abort();
    return 0;
}
