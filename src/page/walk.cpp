// The walk down a folder: its files and folders, sorted by path, each file
// with what tells when its bytes may have changed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "folder.h"
#include "page.h"

unsigned long long FileIdentity(const struct stat *pst)
{
    // Size, the times of the last change of the bytes and of the inode, to
    // the nanosecond where kept, and the file's device and inode: a file
    // replaced, even by one with an older time, changes its inode's time.
#if defined(__linux__)
    long long aiTimes[4] = { static_cast<long long>(pst->st_mtim.tv_sec), static_cast<long long>(pst->st_mtim.tv_nsec),
                             static_cast<long long>(pst->st_ctim.tv_sec), static_cast<long long>(pst->st_ctim.tv_nsec) };
#else
    long long aiTimes[4] = { static_cast<long long>(pst->st_mtime), 0, static_cast<long long>(pst->st_ctime), 0 };
#endif
    long long aiFile[3] = { static_cast<long long>(pst->st_size), static_cast<long long>(pst->st_dev),
                            static_cast<long long>(pst->st_ino) };
    return Hash(Hash(HASH_START, aiTimes, sizeof aiTimes), aiFile, sizeof aiFile);
}

// The index in aFiles, sorted, of the file of path szPath, or -1.
static int FindFile(const Folder *pFolder, const char *szPath)
{
    for (int iLow = 0, iHigh = pFolder->cFiles; iLow < iHigh;) {
        int iMid = iLow + (iHigh - iLow) / 2;
        int iOrder = strcmp(szPath, pFolder->aFiles[iMid].szPath);
        if (iOrder == 0)
            return iMid;
        if (iOrder < 0)
            iHigh = iMid;
        else
            iLow = iMid + 1;
    }
    return -1;
}

// Adds sz to the folder's names; returns its copy, or null when there is no room.
static const char *AddName(Folder *pFolder, const char *sz)
{
    int cb = static_cast<int>(strlen(sz)) + 1;
    if (pFolder->cbNames + cb > NAMES_LEN || pFolder->cFiles >= FILES_MAX || pFolder->cFolders >= FILES_MAX)
        return nullptr;
    memcpy(pFolder->achNames + pFolder->cbNames, sz, static_cast<size_t>(cb));
    pFolder->cbNames += cb;
    return pFolder->achNames + pFolder->cbNames - cb;
}

// A folder on the way down, to tell a symlink that leads back up.
struct FolderId {
    dev_t iDevice;
    ino_t iNode;
};

// Adds the files and folders under szPath, which holds FOLDER and from
// cbRoot on the path below it, to pFolder; false, with a message, on an error.
static bool Walk(Folder *pFolder, const FolderArgs *pArgs, char *szPath, size_t cbRoot, FolderId *aAbove, int cAbove)
{
    DIR *pDir = opendir(szPath);
    if (pDir == nullptr) {
        (void)fprintf(stderr, "coutify-page: cannot read the folder %s: %s\n", szPath, strerror(errno));
        return false;
    }
    size_t cbPath = strlen(szPath);
    bool fGood = true;
    for (struct dirent *pEntry; fGood && (pEntry = readdir(pDir)) != nullptr;) {
        if (strcmp(pEntry->d_name, ".") == 0 || strcmp(pEntry->d_name, "..") == 0)
            continue;
        if (cbPath + 1 + strlen(pEntry->d_name) >= static_cast<size_t>(PATH_LEN)) {
            (void)fprintf(stderr, "coutify-page: the path %s/%s is too long\n", szPath, pEntry->d_name);
            fGood = false;
            break;
        }
        szPath[cbPath] = '/';
        memcpy(szPath + cbPath + 1, pEntry->d_name, strlen(pEntry->d_name) + 1);
        const char *szRel = szPath + cbRoot + 1;
        struct stat st;
        // A symlink is followed; where it can be, from the folder open, not along the whole path again.
#ifdef _WIN32
        int iStat = stat(szPath, &st) == 0 ? 0 : errno;
#else
        int iStat = fstatat(dirfd(pDir), pEntry->d_name, &st, 0) == 0 ? 0 : errno;
#endif
        // Hidden files and folders are left out but with -a, and for .well-known/ at the top.
        bool fHidden = pEntry->d_name[0] == '.' && !pArgs->fHidden
                       && !(strcmp(szRel, ".well-known") == 0 && iStat == 0 && S_ISDIR(st.st_mode));
        if (fHidden || IsExcluded(pArgs->aszExcludes, pArgs->cExcludes, szRel, iStat == 0 && S_ISDIR(st.st_mode))) {
            // left out by -x
        } else if (iStat == ELOOP) {
            (void)fprintf(stderr, "coutify-page: %s is a symlink loop\n", szPath);
            fGood = false;
        } else if (iStat != 0) {
            (void)fprintf(stderr, "coutify-page: warning: leaving out %s: %s\n", szPath, strerror(iStat));
        } else if (S_ISDIR(st.st_mode)) {
            for (int i = 0; i < cAbove; i++) {
#ifndef _WIN32
                if (aAbove[i].iDevice == st.st_dev && aAbove[i].iNode == st.st_ino) {
                    (void)fprintf(stderr, "coutify-page: %s is a symlink loop: it leads back to a folder above it\n",
                                  szPath);
                    fGood = false;
                }
#endif
            }
            if (fGood && cAbove > DEPTH_MAX) {
                (void)fprintf(stderr, "coutify-page: %s is more than %d folders below %s\n", szPath, DEPTH_MAX,
                              pArgs->szFolder);
                fGood = false;
            }
            const char *szName = fGood ? AddName(pFolder, szRel) : nullptr;
            if (fGood && szName == nullptr) {
                (void)fprintf(stderr, "coutify-page: %s holds too many files\n", pArgs->szFolder);
                fGood = false;
            }
            if (fGood) {
                pFolder->apszFolder[pFolder->cFolders++] = szName;
                aAbove[cAbove].iDevice = st.st_dev;
                aAbove[cAbove].iNode = st.st_ino;
                fGood = Walk(pFolder, pArgs, szPath, cbRoot, aAbove, cAbove + 1);
            }
        } else if (S_ISREG(st.st_mode)) {
            const char *szName = AddName(pFolder, szRel);
            if (szName == nullptr) {
                (void)fprintf(stderr, "coutify-page: %s holds too many files\n", pArgs->szFolder);
                fGood = false;
            } else {
                pFolder->aFiles[pFolder->cFiles].szPath = szName;
                pFolder->aFiles[pFolder->cFiles].cbSize = static_cast<long long>(st.st_size);
                pFolder->aFiles[pFolder->cFiles++].iIdentity = FileIdentity(&st);
            }
        } else {
            // A FIFO would hang the build, and a device or socket is no file to embed.
            (void)fprintf(stderr, "coutify-page: warning: leaving out %s: not a regular file\n", szPath);
        }
        szPath[cbPath] = '\0';
    }
    (void)closedir(pDir);
    return fGood;
}

// Orders two files by path, byte by byte; each begins with its path.
static int ByPath(const void *pA, const void *pB)
{
    return strcmp(*static_cast<const char *const *>(pA), *static_cast<const char *const *>(pB));
}

bool FindFiles(Folder *pFolder, const FolderArgs *pArgs)
{
    char szPath[PATH_LEN];
    FolderId aAbove[DEPTH_MAX + 2];
    struct stat st;
    CheckPath(snprintf(szPath, sizeof szPath, "%s", pArgs->szFolder), sizeof szPath, szPath);
    size_t cbRoot = strlen(szPath);
    while (cbRoot > 1 && szPath[cbRoot - 1] == '/')
        szPath[--cbRoot] = '\0';
    if (stat(szPath, &st) != 0 || !S_ISDIR(st.st_mode)) {
        (void)fprintf(stderr, "coutify-page: %s is not a folder\n", pArgs->szFolder);
        return false;
    }
    pFolder->cbNames = pFolder->cFiles = pFolder->cFolders = 0;
    pFolder->apszFolder[pFolder->cFolders++] = AddName(pFolder, "");
    aAbove[0].iDevice = st.st_dev;
    aAbove[0].iNode = st.st_ino;
    if (!Walk(pFolder, pArgs, szPath, cbRoot, aAbove, 1))
        return false;
    if (pFolder->cFiles == 0) {
        (void)fprintf(stderr, "coutify-page: %s holds no file\n", pArgs->szFolder);
        return false;
    }
    qsort(pFolder->aFiles, static_cast<size_t>(pFolder->cFiles), sizeof pFolder->aFiles[0], ByPath);
    // Each x.gz and x.br beside its x, and the other way round.
    char szBase[PATH_LEN];
    for (int i = 0; i < pFolder->cFiles; i++)
        pFolder->aiKin[i][0] = pFolder->aiKin[i][1] = pFolder->aiKin[i][2] = -1;
    for (int i = 0; i < pFolder->cFiles; i++) {
        const char *sz = pFolder->aFiles[i].szPath;
        size_t cb = strlen(sz);
        int iKind = cb <= 3 ? -1 : strcmp(sz + cb - 3, ".gz") == 0 ? 0 : strcmp(sz + cb - 3, ".br") == 0 ? 1 : -1;
        if (iKind < 0)
            continue;
        memcpy(szBase, sz, cb - 3);
        szBase[cb - 3] = '\0';
        int iBase = FindFile(pFolder, szBase);
        if (iBase >= 0) {
            pFolder->aiKin[iBase][iKind] = i;
            pFolder->aiKin[i][2] = iBase;
        }
    }
    return true;
}
