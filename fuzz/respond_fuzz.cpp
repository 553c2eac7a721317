// libFuzzer target for Respond, the runtime's own, over a hand-made folder:
// any target and headers give what a plain model of the rules gives: 400
// for a bad escape, a NUL, a backslash or a path above the top; else the
// file of the cleaned path or its variant (200 or 304), its folder's index
// page, a 301 for a folder, or a 404. The input is the target, the
// Accept-Encoding and the If-None-Match, split at NULs; a part that is
// missing is a header that is missing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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
    rt::Response r = rt::Respond(SITE, asParts[0].c_str(), szAccept, szMatch);

    std::string sLookup;
    bool fFolder = false;
    int iWant = Model(asParts[0], &sLookup, &fFolder);
    const rt::File *pFile = iWant == 400 ? nullptr : Find(sLookup.c_str());
    const rt::File *const *pBegin = nullptr;
    const rt::File *const *pEnd = nullptr;
    rt::Bounds(SITE, sLookup.c_str(), &pBegin, &pEnd);
    bool fIsFolder = !fFolder && !sLookup.empty() && pFile == nullptr && pEnd > pBegin;
    if (iWant == 400) {
        if (r.status != 400 || r.body != nullptr)
            abort();
    } else if (pFile != nullptr) {
        if (r.status != 200 && r.status != 304)
            abort();
        if (r.status == 200 && r.body != pFile && r.body != pFile->gzip && r.body != pFile->brotli)
            abort();
        if (r.status == 304 && (r.body != nullptr || szMatch == nullptr))
            abort();
        if (r.body != nullptr && szAccept == nullptr && r.body != pFile)
            abort();  // no Accept-Encoding: the file as it is
    } else if (fIsFolder) {
        if (r.status != 301 || std::strcmp(r.headers[0].name, "Location") != 0)
            abort();
    } else if (r.status != 404 || (r.body != nullptr && r.body != &FILES[0])) {
        abort();
    }
    for (int i = 0; r.headers[i].name != nullptr; i++)
        if (i >= 5 || r.headers[i].value == nullptr)
            abort();
    return 0;
}
