// A folder step's depfile, which Ninja, Make, and CMake for Make read: the
// target depends on every file and folder, and each of those on nothing, so
// that a file that goes away is no error but a change. Each file and folder
// is named by a symlink to it, in a folder beside the depfile that is
// coutify-page's own, so that any name can stand in it; and CMake for Make,
// which keeps the names of every depfile it read, finds the symlink of a file
// that is gone leading to a file of long ago, and sees no change. Where there
// can be no symlink (Windows), a name that a depfile cannot hold is left
// out, and its folder's entry stands for it, whose time changes as files
// come, go or are renamed in it, though not as one is edited in place.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#ifndef _WIN32
#include <sys/time.h>
#include <unistd.h>
#endif

#include "folder.h"
#include "page.h"

const char SZ_ALIASES[] = ".links";  // the symlinks' folder: the depfile's name and this

// Fills szOut, of cbOut bytes, with sz as a depfile names it, a space after
// a '\\', and where fTarget a '#' after a '\\' and '$' doubled too; false when
// one of the readers cannot name it. They agree on letters, digits, bytes
// over 0x7F and + , / _ . ~ { } @ ! -; a ':' is taken only after a drive
// letter. Make reads ( ) as an archive's member, = as an assignment,
// ; | % * ? [ ] in ways of its own, and Ninja ends a name at the rest, and
// takes an escaped '#' or '$' for a name of its own where it stands before a
// ':' on a line after the first, as every file's does.
static bool DepName(const char *sz, bool fTarget, char *szOut, size_t cbOut)
{
    size_t i = 0;
    for (const char *p = sz; *p != '\0'; p++) {
        unsigned char ch = static_cast<unsigned char>(*p);
        bool fPlain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch >= 0x80
                      || strchr("+,/_.~{}@!-", ch) != nullptr
                      || (ch == ':' && p == sz + 1 && ((sz[0] >= 'a' && sz[0] <= 'z') || (sz[0] >= 'A' && sz[0] <= 'Z')));
        if ((!fPlain && ch != ' ' && !(fTarget && (ch == '#' || ch == '$'))) || i + 3 > cbOut)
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
    if (!DepName(szTarget, true, szStart, cbStart - 1))
        return false;
    size_t cb = strlen(szStart);
    szStart[cb] = ':';
    szStart[cb + 1] = '\0';
    return true;
}

// Fills szPath, of PATH_LEN, with the path of entry i of the folder: its files, then its folders.
static void EntryPath(const FolderArgs *pArgs, const Folder *pFolder, int i, char *szPath)
{
    const char *szRel = i < pFolder->cFiles ? pFolder->aFiles[i].szPath : pFolder->apszFolder[i - pFolder->cFiles];
    CheckPath(snprintf(szPath, PATH_LEN, "%s%s%s", pArgs->szFolder, szRel[0] != '\0' ? "/" : "", szRel), PATH_LEN, szPath);
}

// Fills szAlias, of PATH_LEN, with the path of the symlink that stands for entry i.
static void AliasPath(const FolderArgs *pArgs, const Folder *pFolder, int i, char *szAlias)
{
    const char *szRel = i < pFolder->cFiles ? pFolder->aFiles[i].szPath : pFolder->apszFolder[i - pFolder->cFiles];
    CheckPath(snprintf(szAlias, PATH_LEN, "%s%s/%c%016llx", pArgs->szDepfile, SZ_ALIASES, i < pFolder->cFiles ? 'f' : 'd',
                   Hash(HASH_START, szRel, strlen(szRel))), PATH_LEN, szAlias);
}

#ifndef _WIN32
// True when the name sz is one of an alias's.
static bool IsAliasName(const char *sz)
{
    return (sz[0] == 'f' || sz[0] == 'd') && strlen(sz) == 17 && strspn(sz + 1, "0123456789abcdef") == 16;
}

// Orders two C strings.
static int ByString(const void *pA, const void *pB)
{
    return strcmp(*static_cast<const char *const *>(pA), *static_cast<const char *const *>(pB));
}
#endif

void MakeAliases(const FolderArgs *pArgs, Folder *pFolder, const char *szRealFolder, const Stamp *pBefore)
{
    int cEntries = pFolder->cFiles + pFolder->cFolders;
    for (int i = 0; i < cEntries; i++)
        pFolder->afAliased[i] = false;
#ifndef _WIN32
    char szPath[PATH_LEN], szAlias[PATH_LEN], szTarget[PATH_LEN], szLink[PATH_LEN], szAliases[PATH_LEN];
    CheckPath(snprintf(szAliases, sizeof szAliases, "%s%s", pArgs->szDepfile, SZ_ALIASES), sizeof szAliases, szAliases);
    static char achNames[FILES_MAX * 2][18];
    static const char *apszNames[FILES_MAX * 2];
    int cNames = 0;
    CheckPath(snprintf(szPath, sizeof szPath, "%s/gone", szAliases), sizeof szPath, szPath);
    MakeFolders(szPath);
    struct stat stAliases;
    if (!IsDepfileNameable(szPath) || szRealFolder[0] != '/' || stat(szAliases, &stAliases) != 0 || !S_ISDIR(stAliases.st_mode))
        return;
    // What the alias of an entry that is gone leads to: a file of long ago,
    // so that a build tool that still names the alias sees no change.
    int fd = open(szPath, O_WRONLY | O_CREAT | O_EXCL, 0666);
    bool fNew = fd >= 0;  // a new folder: no symlink to look at
    if (fd >= 0) {
        (void)close(fd);
        struct timeval atv[2] = { { 1, 0 }, { 1, 0 } };
        (void)utimes(szPath, atv);
    }
    // Where the step before left a stamp and the symlinks' folder, with a
    // symlink for every file into this FOLDER, the files that it names have
    // theirs, and those of files gone since lead to "gone": only the files
    // that came, and the folders, are looked at.
    bool fTrusted = fd < 0 && errno == EEXIST && pBefore->cSources > 0 && pBefore->fAllAliased
                    && pBefore->iAliased == HashSz(HASH_START, szRealFolder);
    static unsigned long long aiNow[FILES_MAX];
    for (int i = 0; !(fTrusted && pBefore->fSameFiles) && i < pFolder->cFiles; i++)
        aiNow[i] = Hash(HASH_START, pFolder->aFiles[i].szPath, strlen(pFolder->aFiles[i].szPath));
    int cKept = 0;
    for (int i = 0; i < cEntries; i++) {
        if (fTrusted && i < pFolder->cFiles
            && (pBefore->fSameFiles
                || bsearch(&aiNow[i], pBefore->aiFiles, static_cast<size_t>(pBefore->cFiles), sizeof aiNow[0], ByHashValue) != nullptr)) {
            pFolder->afAliased[i] = true;
            cKept++;
            continue;
        }
        AliasPath(pArgs, pFolder, i, szAlias);
        CheckPath(snprintf(achNames[cNames], sizeof achNames[cNames], "%s", strrchr(szAlias, '/') + 1), sizeof achNames[cNames], achNames[cNames]);
        apszNames[cNames] = achNames[cNames];
        cNames++;
        EntryPath(pArgs, pFolder, i, szPath);
        if (snprintf(szTarget, sizeof szTarget, "%s%s", szRealFolder, szPath + strlen(pArgs->szFolder)) >= PATH_LEN)
            continue;
        // Made anew only where it is missing or leads elsewhere.
        ssize_t cb = fNew ? -1 : readlink(szAlias, szLink, sizeof szLink - 1);
        bool fGood = cb >= 0 && static_cast<size_t>(cb) == strlen(szTarget) && memcmp(szLink, szTarget, static_cast<size_t>(cb)) == 0;
        if (!fGood && cb >= 0)
            (void)unlink(szAlias);
        pFolder->afAliased[i] = fGood || symlink(szTarget, szAlias) == 0;
    }
    if (fTrusted && cKept < pBefore->cFiles) {
        // The stamp's files that are gone.
        qsort(aiNow, static_cast<size_t>(pFolder->cFiles), sizeof aiNow[0], ByHashValue);
        for (int i = 0; i < pBefore->cFiles; i++) {
            if (bsearch(&pBefore->aiFiles[i], aiNow, static_cast<size_t>(pFolder->cFiles), sizeof aiNow[0], ByHashValue) != nullptr)
                continue;
            CheckPath(snprintf(szAlias, sizeof szAlias, "%s/f%016llx", szAliases, pBefore->aiFiles[i]), sizeof szAlias, szAlias);
            if (unlink(szAlias) == 0)
                (void)symlink("gone", szAlias);
        }
    }
    // The aliases of entries that are gone lead to "gone"; nothing else is touched.
    if (fNew || (fTrusted && pBefore->iFolders == FoldersHash(pFolder)))
        return;  // no folder gone, and the files are done
    DIR *pDir = opendir(szAliases);
    if (pDir == nullptr)
        return;
    qsort(apszNames, static_cast<size_t>(cNames), sizeof apszNames[0], ByString);
    for (struct dirent *pEntry; (pEntry = readdir(pDir)) != nullptr;) {
        const char *szName = pEntry->d_name;
        if (fTrusted && szName[0] == 'f')
            continue;  // done above
        CheckPath(snprintf(szAlias, sizeof szAlias, "%s/%s", szAliases, szName), sizeof szAlias, szAlias);
        ssize_t cb = IsAliasName(szName) ? readlink(szAlias, szLink, sizeof szLink - 1) : -1;
        if (cb >= 0 && !(cb == 4 && memcmp(szLink, "gone", 4) == 0)
            && bsearch(&szName, apszNames, static_cast<size_t>(cNames), sizeof apszNames[0], ByString) == nullptr
            && unlink(szAlias) == 0)
            (void)symlink("gone", szAlias);
    }
    (void)closedir(pDir);
#else
    (void)pArgs;
    (void)szRealFolder;
    (void)pBefore;
#endif
}

unsigned long long FoldersHash(const Folder *pFolder)
{
    unsigned long long iHash = 0;
    for (int i = 0; i < pFolder->cFolders; i++)
        iHash += HashSz(HASH_START, pFolder->apszFolder[i]);  // in any order, as they were found
    return iHash;
}

bool IsDepfileNameable(const char *szPath)
{
    char szName[2 * PATH_LEN + 2];
    return DepName(szPath, false, szName, sizeof szName);
}

void PutDepfile(Output *pOut, const FolderArgs *pArgs, const Folder *pFolder, const char *szTarget)
{
    char szPath[PATH_LEN];
    char szName[2 * PATH_LEN + 2];
    (void)DepfileStart(szTarget, szName, sizeof szName);
    PutSz(pOut, szName);
    // Each file and folder, then the folder of the variants, whose time
    // changes as its entries come and go: one removed runs the step again.
    for (int iPass = 0; iPass < 2; iPass++) {
        for (int i = 0; i < pFolder->cFiles + pFolder->cFolders + (AnyCodec(pArgs) ? 1 : 0); i++) {
            if (i == pFolder->cFiles + pFolder->cFolders)
                CacheName(pArgs, szPath);
            else if (pFolder->afAliased[i])
                AliasPath(pArgs, pFolder, i, szPath);
            else
                EntryPath(pArgs, pFolder, i, szPath);
            if (!DepName(szPath, false, szName, sizeof szName))
                continue;
            PutSz(pOut, iPass == 0 ? " \\\n " : "");
            PutSz(pOut, szName);
            PutSz(pOut, iPass == 1 ? ":\n" : "");
        }
        PutSz(pOut, iPass == 0 ? "\n" : "");
    }
}
