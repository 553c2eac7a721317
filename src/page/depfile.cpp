// A folder step's depfile, which Ninja, Make, and CMake for Make read: the
// target depends on every file and folder, and each of those on nothing, so
// that a file that goes away is no error but a change.
#include <cstdio>
#include <cstring>

#include "page.h"

// Fills szOut, of cbOut bytes, with sz as a depfile names it: a space and '#'
// after a '\', '$' doubled; false when one of the readers cannot name it.
// They agree on letters, digits, bytes over 0x7F and + , / _ . ~ { } @ ! -;
// a ':' is taken only after a drive letter. Make reads ( ) as an archive's
// member, = as an assignment, ; | % * ? [ ] in ways of its own, and Ninja
// ends a name at the rest.
static bool DepName(const char *sz, char *szOut, size_t cbOut)
{
    size_t i = 0;
    for (const char *p = sz; *p != '\0'; p++) {
        unsigned char ch = static_cast<unsigned char>(*p);
        bool fPlain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch >= 0x80
                      || strchr("+,/_.~{}@!-", ch) != nullptr
                      || (ch == ':' && p == sz + 1 && ((sz[0] >= 'a' && sz[0] <= 'z') || (sz[0] >= 'A' && sz[0] <= 'Z')));
        if (!fPlain && ch != ' ' && ch != '#' && ch != '$')
            return false;
        if (i + 3 > cbOut)
            return false;
        if (ch == ' ' || ch == '#')
            szOut[i++] = '\\';
        if (ch == '$')
            szOut[i++] = '$';
        szOut[i++] = static_cast<char>(ch);
    }
    szOut[i] = '\0';
    return i > 0;
}

bool DepfileStart(const char *szTarget, char *szStart, size_t cbStart)
{
    if (!DepName(szTarget, szStart, cbStart - 1))
        return false;
    size_t cb = strlen(szStart);
    szStart[cb] = ':';
    szStart[cb + 1] = '\0';
    return true;
}

bool IsDepfileNameable(const char *szPath)
{
    char szName[2 * PATH_LEN + 2];
    return DepName(szPath, szName, sizeof szName);
}

// A file or folder whose name cannot stand in the depfile is left to the
// nearest folder above it that can: its time changes as files come, go or
// are renamed in it, though not as one is edited in place.
void PutDepfile(Output *pOut, const Args *pArgs, const Folder *pFolder, const char *szTarget)
{
    char szPath[PATH_LEN];
    char szName[2 * PATH_LEN + 2];
    (void)DepfileStart(szTarget, szName, sizeof szName);
    PutSz(pOut, szName);
    for (int iPass = 0; iPass < 2; iPass++) {
        for (int i = 0; i < pFolder->cFiles + pFolder->cFolders; i++) {
            const char *szRel = i < pFolder->cFiles ? pFolder->aFiles[i].szPath : pFolder->apszFolder[i - pFolder->cFiles];
            (void)snprintf(szPath, sizeof szPath, "%s%s%s", pArgs->szPage, szRel[0] != '\0' ? "/" : "", szRel);
            if (!DepName(szPath, szName, sizeof szName))
                continue;
            PutSz(pOut, iPass == 0 ? " \\\n " : "");
            PutSz(pOut, szName);
            PutSz(pOut, iPass == 1 ? ":\n" : "");
        }
        PutSz(pOut, iPass == 0 ? "\n" : "");
    }
}
