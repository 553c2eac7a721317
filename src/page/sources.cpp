// Which of a folder's sources each file goes to. A file stays in the source
// it was in at the step before, as the stamp says, so that an edit, an added
// or a removed file changes the sources of those files alone; a new file
// takes a source that no file holds, while there is one. The stamp's lines:
//   S <inputs> <identity>   a source, in order: what it was made from, and the source as made
//   F <source> <path hash>  a file and its source
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "page.h"
#include "system.h"

// A file by the hash of its path.
struct Hashed {
    unsigned long long iHash;
    int iFile;
};

// Orders two files by the hash of their paths.
static int ByHash(const void *pA, const void *pB)
{
    unsigned long long iA = static_cast<const Hashed *>(pA)->iHash, iB = static_cast<const Hashed *>(pB)->iHash;
    return iA < iB ? -1 : iA > iB ? 1 : 0;
}

// Reads the stamp's lines into pStamp and the sources it gives the folder's
// files into aiSource (-1 for none); false where it is no stamp of ours of cSources sources.
static bool ReadStamp(const char *szStamp, long cSources, Folder *pFolder, Stamp *pStamp)
{
    static Hashed aByHash[FILES_MAX];
    char achLine[128];
    Input input;
    int fd = szStamp != nullptr ? open(szStamp, O_RDONLY | O_BINARY_IF_ANY | O_NONBLOCK) : -1;
    if (fd < 0)
        return false;
    for (int i = 0; i < pFolder->cFiles; i++) {
        const char *sz = pFolder->aFiles[i].szPath;
        aByHash[i].iHash = Hash(HASH_START, sz, strlen(sz));
        aByHash[i].iFile = i;
    }
    qsort(aByHash, static_cast<size_t>(pFolder->cFiles), sizeof aByHash[0], ByHash);
    OpenInput(&input, fd, true);
    long cLines = 0;
    bool fGood = true;
    for (int cb; fGood && (cb = ReadChunk(&input, achLine, static_cast<int>(sizeof achLine) - 1)) > 0; cLines++) {
        achLine[cb] = '\0';
        if (cLines == 0) {
            fGood = strncmp(achLine, SZ_MADE_BY, strlen(SZ_MADE_BY)) == 0 && achLine[cb - 1] == '\n';
            continue;
        }
        bool fSource = cLines <= cSources;
        char *pEnd = achLine + 1;
        unsigned long long iA = strtoull(pEnd, &pEnd, 16), iB = strtoull(pEnd, &pEnd, 16);
        fGood = achLine[0] == (fSource ? 'S' : 'F') && achLine[1] == ' ' && *pEnd == '\n'
                && (fSource || iA < static_cast<unsigned long long>(cSources));
        if (fGood && fSource) {
            pStamp->aiInputs[cLines - 1] = iA;
            pStamp->aiSelves[cLines - 1] = iB;
        } else if (fGood) {
            Hashed key = { iB, 0 };
            const Hashed *pFound = static_cast<const Hashed *>(
                bsearch(&key, aByHash, static_cast<size_t>(pFolder->cFiles), sizeof aByHash[0], ByHash));
            if (pFound != nullptr && pFolder->aiSource[pFound->iFile] < 0)
                pFolder->aiSource[pFound->iFile] = static_cast<int>(iA);
        }
    }
    (void)close(fd);
    return fGood && input.iState == IN_ENDED && cLines > cSources;
}

void PlaceFiles(Folder *pFolder, const Args *pArgs, Stamp *pStamp)
{
    static bool afTaken[FILES_MAX];
    long cSources = pArgs->cSources > 0 ? pArgs->cSources : 1;
    for (int i = 0; i < pFolder->cFiles; i++)
        pFolder->aiSource[i] = -1;
    pStamp->cSources = ReadStamp(pArgs->szStamp, cSources, pFolder, pStamp) ? cSources : 0;
    for (long i = 0; i < cSources; i++)
        afTaken[i] = false;
    for (int i = 0; i < pFolder->cFiles; i++) {
        if (pStamp->cSources == 0)
            pFolder->aiSource[i] = -1;
        else if (pFolder->aiSource[i] >= 0)
            afTaken[pFolder->aiSource[i]] = true;
    }
    // The rest, in path order: each into the next source that no file holds, then by a hash of its path.
    long iFree = 0;
    for (int i = 0; i < pFolder->cFiles; i++) {
        if (pFolder->aiSource[i] >= 0)
            continue;
        while (iFree < cSources && afTaken[iFree])
            iFree++;
        const char *sz = pFolder->aFiles[i].szPath;
        long iSource = iFree < cSources ? iFree : static_cast<long>(Hash(HASH_START, sz, strlen(sz)) % static_cast<unsigned long long>(cSources));
        pFolder->aiSource[i] = static_cast<int>(iSource);
        afTaken[iSource] = true;
    }
    // A counting sort by source keeps each source's files in path order.
    for (long i = 0; i <= cSources; i++)
        pFolder->aiSourceStart[i] = 0;
    for (int i = 0; i < pFolder->cFiles; i++)
        pFolder->aiSourceStart[pFolder->aiSource[i] + 1]++;
    for (long i = 0; i < cSources; i++)
        pFolder->aiSourceStart[i + 1] += pFolder->aiSourceStart[i];
    for (int i = 0; i < pFolder->cFiles; i++)
        pFolder->aiBySource[pFolder->aiSourceStart[pFolder->aiSource[i]]++] = i;
    // Each start moved on to the next source's: move them back.
    for (long i = cSources; i > 0; i--)
        pFolder->aiSourceStart[i] = pFolder->aiSourceStart[i - 1];
    pFolder->aiSourceStart[0] = 0;
}

void PutStampLines(Output *pOut, const Folder *pFolder, const Stamp *pStamp)
{
    for (long i = 0; i < pStamp->cSources; i++) {
        PutSz(pOut, "S ");
        PutNumber(pOut, pStamp->aiInputs[i], 16);
        PutSz(pOut, " ");
        PutNumber(pOut, pStamp->aiSelves[i], 16);
        PutSz(pOut, "\n");
    }
    for (int i = 0; i < pFolder->cFiles; i++) {
        const char *sz = pFolder->aFiles[i].szPath;
        PutSz(pOut, "F ");
        PutNumber(pOut, static_cast<unsigned long long>(pFolder->aiSource[i]), 16);
        PutSz(pOut, " ");
        PutNumber(pOut, Hash(HASH_START, sz, strlen(sz)), 16);
        PutSz(pOut, "\n");
    }
}
