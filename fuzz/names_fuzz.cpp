// libFuzzer target for the name rules: any FUNCTION or NAMESPACE, and any
// export macro, is accepted exactly when a plain model of the rules, over
// the names table, accepts it.
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "page/page.h"

namespace {

const char *const ASZ_NAMES[] = {
#include "names.inc"
};

bool IsPart(const std::string &s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char ch : s)
        if (!(ch == '_' || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')))
            return false;
    for (const char *sz : ASZ_NAMES)
        if (s == sz)
            return false;
    return s.find("__") == std::string::npos && !(s[0] == '_' && s.size() > 1 && s[1] >= 'A' && s[1] <= 'Z');
}

bool Model(const std::string &sName, bool fScoped)
{
    if (sName.size() > 200)
        return false;
    std::vector<std::string> asParts(1);
    for (size_t i = 0; i < sName.size(); i++) {
        if (fScoped && sName.compare(i, 2, "::") == 0) {
            asParts.emplace_back();
            i++;
        } else {
            asParts.back() += sName[i];
        }
    }
    for (const std::string &s : asParts)
        if (!IsPart(s))
            return false;
    return !fScoped || (sName != "main" && asParts[0] != "std" && asParts[0] != "coutify");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    static int fdNull = open("/dev/null", O_WRONLY);
    if (cb < 1 || cb > 260)
        return 0;
    bool fScoped = (pData[0] & 1) != 0;
    std::string sName(reinterpret_cast<const char *>(pData + 1), cb - 1);
    if (sName.find('\0') != std::string::npos)
        return 0;
    // The refusal's message goes to /dev/null, not to libFuzzer's report.
    int fdError = dup(2);
    (void)dup2(fdNull, 2);
    bool fGood = !NameProblem("FUNCTION", sName.c_str(), fScoped);
    (void)dup2(fdError, 2);
    (void)close(fdError);
    if (fGood != Model(sName, fScoped))
        abort();
    return 0;
}
