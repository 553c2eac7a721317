// Which of a folder's sources each file goes to. A file stays in the source
// it was in at the step before, as the stamp says, so that an edit, an added
// or a removed file changes the sources of those files alone; a new file
// goes beside its kin (x, x.gz and x.br), else to the source that holds
// least, in files and bytes. The stamp's lines:
//   S <inputs> <identity>   a source, in order, then the header, index, answers and depfile: what it
//                           was made from, and the output as made
//   A <folder hash> <0 or 1> <folders>  the folder the depfile's symlinks lead into, 1 where every file has
//                           one, and a hash of the folders' paths
//   F <source> <path hash>  a file and its source
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "folder.h"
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

// Reads a space, if any, and a hex number at *pp, and moves *pp past them.
static unsigned long long ReadHex(const char **pp)
{
    const char *p = *pp + (**pp == ' ' ? 1 : 0);
    unsigned long long i = 0;
    for (;; p++) {
        int iDigit = *p >= '0' && *p <= '9' ? *p - '0' : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10 : -1;
        if (iDigit < 0)
            break;
        i = i * 16 + static_cast<unsigned long long>(iDigit);
    }
    *pp = p;
    return i;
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
    // The files' lines come in the files' order: while they are the same
    // files, each line is its file's; after the first that is not, a search.
    bool fInOrder = true;
    OpenInput(&input, fd, true);
    long cLines = 0;
    bool fGood = true;
    for (int cb; fGood && (cb = ReadChunk(&input, achLine, static_cast<int>(sizeof achLine) - 1)) > 0; cLines++) {
        achLine[cb] = '\0';
        if (cLines == 0) {
            fGood = strncmp(achLine, SZ_MADE_BY, strlen(SZ_MADE_BY)) == 0 && achLine[cb - 1] == '\n';
            continue;
        }
        bool fSource = cLines <= cSources + OUTPUTS_BESIDE, fAliases = cLines == cSources + OUTPUTS_BESIDE + 1;
        const char *pEnd = achLine + 1;
        unsigned long long iA = ReadHex(&pEnd), iB = ReadHex(&pEnd);
        unsigned long long iC = fAliases ? ReadHex(&pEnd) : 0;
        fGood = achLine[0] == (fSource ? 'S' : fAliases ? 'A' : 'F') && achLine[1] == ' ' && *pEnd == '\n'
                && (fSource || fAliases || iA < static_cast<unsigned long long>(cSources))
                && (fSource || fAliases || pStamp->cFiles < FILES_MAX);
        if (fGood && fSource) {
            pStamp->aiInputs[cLines - 1] = iA;
            pStamp->aiSelves[cLines - 1] = iB;
        } else if (fGood && fAliases) {
            pStamp->iAliased = iA;
            pStamp->fAllAliased = iB == 1;
            pStamp->iFolders = iC;
        } else if (fGood) {
            int iLine = pStamp->cFiles;
            pStamp->aiFiles[pStamp->cFiles++] = iB;
            if (fInOrder && iLine < pFolder->cFiles && aByHash[iLine].iHash == iB) {
                pFolder->aiSource[iLine] = static_cast<int>(iA);
                continue;
            }
            if (fInOrder)
                qsort(aByHash, static_cast<size_t>(pFolder->cFiles), sizeof aByHash[0], ByHash);
            fInOrder = false;
            Hashed key = { iB, 0 };
            const Hashed *pFound = static_cast<const Hashed *>(
                bsearch(&key, aByHash, static_cast<size_t>(pFolder->cFiles), sizeof aByHash[0], ByHash));
            if (pFound != nullptr && pFolder->aiSource[pFound->iFile] < 0)
                pFolder->aiSource[pFound->iFile] = static_cast<int>(iA);
        }
    }
    (void)close(fd);
    pStamp->fSameFiles = fInOrder && pStamp->cFiles == pFolder->cFiles;
    if (!pStamp->fSameFiles)
        qsort(pStamp->aiFiles, static_cast<size_t>(pStamp->cFiles), sizeof pStamp->aiFiles[0], ByHashValue);
    return fGood && input.iState == IN_ENDED && cLines > cSources + OUTPUTS_BESIDE + 1;
}

// What the file i weighs in its source: a compile's work for a record, and its bytes.
static long long Load(const Folder *pFolder, int i)
{
    return BYTES_PER_SOURCE / FILES_PER_SOURCE + pFolder->aFiles[i].cbSize;  // a record weighs 4 KiB of bytes
}

// The source of the file i's kin, x.gz and x.br to x and x to them, or -1 where none has one.
static long Kin(const Folder *pFolder, int i)
{
    long iSource = -1;
    for (int iKin : pFolder->aiKin[i])
        // cppcheck-suppress useStlAlgorithm
        iSource = iSource < 0 && iKin >= 0 ? pFolder->aiSource[iKin] : iSource;
    return iSource;
}

long SourcesWanted(const Folder *pFolder, bool fLiterals)
{
    long long cbAll = 0;
    for (int i = 0; i < pFolder->cFiles; i++)
        cbAll += pFolder->aFiles[i].cbSize;
    long long cbSource = fLiterals ? LITERAL_BYTES_PER_SOURCE : BYTES_PER_SOURCE;
    long cSources = (pFolder->cFiles + FILES_PER_SOURCE - 1) / FILES_PER_SOURCE;
    long cByBytes = static_cast<long>((cbAll + cbSource - 1) / cbSource);
    cSources = cByBytes > cSources ? cByBytes : cSources;
    return cSources < 1 ? 1 : cSources > pFolder->cFiles ? pFolder->cFiles : cSources;
}

void PlaceFiles(Folder *pFolder, const FolderArgs *pArgs, Stamp *pStamp)
{
    long cSources = pArgs->cSources > 0 ? pArgs->cSources : 1;
    for (int i = 0; i < pFolder->cFiles; i++)
        pFolder->aiSource[i] = -1;
    pStamp->cFiles = 0;
    pStamp->cSources = ReadStamp(pArgs->szStamp, cSources, pFolder, pStamp) ? cSources : 0;
    for (int i = 0; pStamp->cSources == 0 && i < pFolder->cFiles; i++)
        pFolder->aiSource[i] = -1;
    // The rest, in path order: each beside its x.gz or x.br, or x, where
    // that has a source, else into the source that holds least.
    static long long aiLoad[FILES_MAX];
    for (long i = 0; i < cSources; i++)
        aiLoad[i] = 0;
    for (int i = 0; i < pFolder->cFiles; i++)
        if (pFolder->aiSource[i] >= 0)
            aiLoad[pFolder->aiSource[i]] += Load(pFolder, i);
    for (int i = 0; i < pFolder->cFiles; i++) {
        if (pFolder->aiSource[i] >= 0)
            continue;
        long iSource = Kin(pFolder, i);
        if (iSource < 0) {
            iSource = 0;
            for (long j = 1; j < cSources; j++)
                iSource = aiLoad[j] < aiLoad[iSource] ? j : iSource;
        }
        pFolder->aiSource[i] = static_cast<int>(iSource);
        aiLoad[iSource] += Load(pFolder, i);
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
    for (long i = 0; i < cSources; i++)
        for (int j = pFolder->aiSourceStart[i]; j < pFolder->aiSourceStart[i + 1]; j++)
            pFolder->aiPosition[pFolder->aiBySource[j]] = j - pFolder->aiSourceStart[i];
}

void PutStampLines(Output *pOut, const Folder *pFolder, const Stamp *pStamp)
{
    for (long i = 0; i < pStamp->cSources + OUTPUTS_BESIDE; i++) {
        PutSz(pOut, "S ");
        PutNumber(pOut, pStamp->aiInputs[i], 16);
        PutSz(pOut, " ");
        PutNumber(pOut, pStamp->aiSelves[i], 16);
        PutSz(pOut, "\n");
    }
    PutSz(pOut, "A ");
    PutNumber(pOut, pStamp->iAliased, 16);
    PutSz(pOut, pStamp->fAllAliased ? " 1 " : " 0 ");
    PutNumber(pOut, pStamp->iFolders, 16);
    PutSz(pOut, "\n");
    for (int i = 0; i < pFolder->cFiles; i++) {
        const char *sz = pFolder->aFiles[i].szPath;
        PutSz(pOut, "F ");
        PutNumber(pOut, static_cast<unsigned long long>(pFolder->aiSource[i]), 16);
        PutSz(pOut, " ");
        PutNumber(pOut, Hash(HASH_START, sz, strlen(sz)), 16);
        PutSz(pOut, "\n");
    }
}
