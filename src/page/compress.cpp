// A folder's gzip and brotli variants, made at build time: each file that
// may shrink is compressed once into an entry of the cache beside the
// outputs, whose head says what it was made from, and made again only when
// the file's bytes or the library change. Several files compress at once.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <initializer_list>
#include <sys/stat.h>

#ifdef COUTIFY_ZLIB
#include <zlib.h>
#endif
#ifdef COUTIFY_BROTLI
#include <brotli/encode.h>
#endif
#include "folder.h"
#include "page.h"
#include "system.h"

// The system's own threads, which report a thread they cannot start as an
// error, not an exception: a project may build this without exceptions.
#ifdef _WIN32
#include <windows.h>
#define ftruncate _chsize
#else
#include <pthread.h>
#endif

// What an entry of ours starts with.
static const char SZ_ENTRY_MAGIC[] = "coutify-page variant ";

const char *CodecName(int iCodec)
{
    return iCodec == CODEC_GZIP ? "gzip" : "br";
}

bool HasCodec(int iCodec)
{
#ifdef COUTIFY_ZLIB
    if (iCodec == CODEC_GZIP)
        return true;
#endif
#ifdef COUTIFY_BROTLI
    if (iCodec == CODEC_BROTLI)
        return true;
#endif
    (void)iCodec;
    return false;
}

bool IsCompressible(const char *szMime)
{
    size_t cb = strlen(szMime);
    for (const char *sz : { "text/javascript", "application/json", "application/xml", "image/svg+xml", "application/wasm",
                            "image/vnd.microsoft.icon", "image/bmp", "font/ttf", "font/otf" })
        if (strcmp(szMime, sz) == 0)
            return true;
    return strncmp(szMime, "text/", 5) == 0 || (cb > 5 && strcmp(szMime + cb - 5, "+json") == 0)
           || (cb > 4 && strcmp(szMime + cb - 4, "+xml") == 0);
}

void CodecVersion(int iCodec, char *szVersion, size_t cbVersion)
{
    szVersion[0] = '\0';
#ifdef COUTIFY_ZLIB
    if (iCodec == CODEC_GZIP)
        (void)snprintf(szVersion, cbVersion, "zlib-%s-9", zlibVersion());
#endif
#ifdef COUTIFY_BROTLI
    if (iCodec == CODEC_BROTLI) {
        unsigned iVersion = BrotliEncoderVersion();
        (void)snprintf(szVersion, cbVersion, "brotli-%u.%u.%u-11", iVersion >> 24, (iVersion >> 12) & 0xFFF, iVersion & 0xFFF);
    }
#endif
    (void)cbVersion;
}

void EntryName(const char *szCache, const char *szPath, int iCodec, char *szEntry)
{
    CheckPath(snprintf(szEntry, PATH_LEN, "%s/%016llx%s", szCache, Hash(HASH_START, szPath, strlen(szPath)),
                   iCodec == CODEC_GZIP ? ".gz" : ".br"), PATH_LEN, szEntry);
}

// Fills szFrom, of ENTRY_HEAD bytes, with what an entry's head starts with:
// the codec and its library, and the bytes it was made from.
static int PutFrom(char *szFrom, int iCodec, const Variant *pVariant)
{
    char szVersion[64];
    CodecVersion(iCodec, szVersion, sizeof szVersion);
    return snprintf(szFrom, ENTRY_HEAD, "%s%s %s %llu %016llx ", SZ_ENTRY_MAGIC, CodecName(iCodec), szVersion,
                    pVariant->cbIn, pVariant->iInHash);
}

// Fills achHead, of ENTRY_HEAD bytes, with an entry's head: what it is made
// from, then what it holds after the head, cbSize bytes of hash iHash (0 for
// none), in spaces to its line feed.
static void PutHead(char *achHead, int iCodec, const Variant *pVariant)
{
    int cb = PutFrom(achHead, iCodec, pVariant);
    cb += snprintf(achHead + cb, static_cast<size_t>(ENTRY_HEAD - cb), "%llu %016llx", pVariant->cbSize, pVariant->iHash);
    memset(achHead + cb, ' ', static_cast<size_t>(ENTRY_HEAD - cb));
    achHead[ENTRY_HEAD - 1] = '\n';
}

bool ReadEntry(const char *szEntry, int iCodec, Variant *pVariant)
{
    char achHead[ENTRY_HEAD + 1], szFrom[ENTRY_HEAD], ach[BLOCK_LEN];
    int fd = open(szEntry, O_RDONLY | O_BINARY_IF_ANY);
    if (fd < 0)
        return false;
    long cbRead = ReadIn(fd, achHead, ENTRY_HEAD);
    size_t cbFrom = static_cast<size_t>(PutFrom(szFrom, iCodec, pVariant));
    bool fGood = cbRead == ENTRY_HEAD && memcmp(achHead, szFrom, cbFrom) == 0 && achHead[ENTRY_HEAD - 1] == '\n';
    achHead[ENTRY_HEAD] = '\0';
    char *pEnd = achHead;
    unsigned long long cbSize = fGood ? strtoull(achHead + cbFrom, &pEnd, 10) : 0;
    unsigned long long iHash = fGood ? strtoull(pEnd, &pEnd, 16) : 0;
    // Its bytes are read again, since the entry is trusted for its bytes, not its time.
    unsigned long long cbBody = 0, iBodyHash = HASH_START;
    while (fGood && *pEnd == ' ' && (cbRead = ReadIn(fd, ach, BLOCK_LEN)) > 0) {
        cbBody += static_cast<unsigned long long>(cbRead);
        iBodyHash = Hash(iBodyHash, ach, static_cast<size_t>(cbRead));
    }
    (void)close(fd);
    if (!fGood || *pEnd != ' ' || cbRead != 0 || cbBody != cbSize || (cbSize > 0 && iBodyHash != iHash))
        return false;
    pVariant->cbSize = cbSize;
    pVariant->iHash = iHash;
    return true;
}

// What a codec's stream needs: bytes in, room out, and whether all input is in.
struct Stream {
    const char *pIn;
    int cbIn;
    char *pOut;
    int cbOut;
    bool fLast;
};

// A codec's state, on the stack of the thread that compresses.
struct Coder {
    int iCodec;
    bool fStarted;
#ifdef COUTIFY_ZLIB
    z_stream z;
    gz_header header;
#endif
#ifdef COUTIFY_BROTLI
    BrotliEncoderState *pBrotli;
#endif
};

// Starts the codec for a file of cbAll bytes: gzip at level 9, with neither
// name nor time in its header and its OS byte 255, so that every build makes
// the same bytes; brotli at quality 11, with the smallest window that holds
// the file, as the brotli program chooses it.
static bool StartCoder(Coder *pCoder, unsigned long long cbAll)
{
    int iCodec = pCoder->iCodec;
    memset(pCoder, 0, sizeof *pCoder);
    pCoder->iCodec = iCodec;
#ifdef COUTIFY_ZLIB
    if (iCodec == CODEC_GZIP) {
        pCoder->header.os = 255;
        pCoder->fStarted = deflateInit2_(&pCoder->z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                                         static_cast<int>(sizeof pCoder->z)) == Z_OK;
        return pCoder->fStarted && deflateSetHeader(&pCoder->z, &pCoder->header) == Z_OK;
    }
#endif
#ifdef COUTIFY_BROTLI
    if (iCodec == CODEC_BROTLI) {
        pCoder->pBrotli = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
        pCoder->fStarted = pCoder->pBrotli != nullptr;
        unsigned iWindow = BROTLI_MIN_WINDOW_BITS;
        while (iWindow < BROTLI_MAX_WINDOW_BITS && (1ULL << iWindow) - 16 < cbAll)
            iWindow++;
        return pCoder->fStarted && BrotliEncoderSetParameter(pCoder->pBrotli, BROTLI_PARAM_QUALITY, 11)
               && BrotliEncoderSetParameter(pCoder->pBrotli, BROTLI_PARAM_LGWIN, iWindow)
               && BrotliEncoderSetParameter(pCoder->pBrotli, BROTLI_PARAM_SIZE_HINT,
                                            cbAll < (1U << 30) ? static_cast<unsigned>(cbAll) : 1U << 30);
    }
#endif
    (void)cbAll;
    return false;
}

// Compresses what it can of the stream's input into its room; sets *pfDone once the stream is ended.
static bool StepCoder(Coder *pCoder, Stream *pStream, bool *pfDone)
{
#ifdef COUTIFY_ZLIB
    if (pCoder->iCodec == CODEC_GZIP) {
        z_stream *pz = &pCoder->z;
        pz->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(pStream->pIn));
        pz->avail_in = static_cast<uInt>(pStream->cbIn);
        pz->next_out = reinterpret_cast<Bytef *>(pStream->pOut);
        pz->avail_out = static_cast<uInt>(pStream->cbOut);
        int iResult = deflate(pz, pStream->fLast ? Z_FINISH : Z_NO_FLUSH);
        pStream->pIn = reinterpret_cast<const char *>(pz->next_in);
        pStream->cbIn = static_cast<int>(pz->avail_in);
        pStream->pOut = reinterpret_cast<char *>(pz->next_out);
        pStream->cbOut = static_cast<int>(pz->avail_out);
        *pfDone = iResult == Z_STREAM_END;
        return iResult == Z_OK || iResult == Z_STREAM_END || iResult == Z_BUF_ERROR;
    }
#endif
#ifdef COUTIFY_BROTLI
    if (pCoder->iCodec == CODEC_BROTLI) {
        const uint8_t *pIn = reinterpret_cast<const uint8_t *>(pStream->pIn);
        uint8_t *pOut = reinterpret_cast<uint8_t *>(pStream->pOut);
        size_t cbIn = static_cast<size_t>(pStream->cbIn), cbOut = static_cast<size_t>(pStream->cbOut);
        bool fGood = BrotliEncoderCompressStream(pCoder->pBrotli, pStream->fLast ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS,
                                                 &cbIn, &pIn, &cbOut, &pOut, nullptr) != 0;
        pStream->cbIn = static_cast<int>(cbIn);
        pStream->cbOut = static_cast<int>(cbOut);
        pStream->pIn = reinterpret_cast<const char *>(pIn);
        pStream->pOut = reinterpret_cast<char *>(pOut);
        *pfDone = BrotliEncoderIsFinished(pCoder->pBrotli) != 0;
        return fGood;
    }
#endif
    (void)pStream;
    (void)pfDone;
    return false;
}

// Frees what the codec holds.
static void EndCoder(Coder *pCoder)
{
#ifdef COUTIFY_ZLIB
    if (pCoder->iCodec == CODEC_GZIP && pCoder->fStarted)
        (void)deflateEnd(&pCoder->z);
#endif
#ifdef COUTIFY_BROTLI
    if (pCoder->iCodec == CODEC_BROTLI && pCoder->fStarted)
        BrotliEncoderDestroyInstance(pCoder->pBrotli);
#endif
    pCoder->fStarted = false;
}

// Compresses what fdIn holds, which was read before as pVariant's cbIn
// bytes of hash iInHash, into fdOut with the codec of pCoder, which it starts and ends; fills in the
// variant's size and hash. False, with errno, on failure; EAGAIN where the
// file changed meanwhile.
static bool Compress(int fdIn, Variant *pVariant, int fdOut, Coder *pCoder)
{
    char achIn[BLOCK_LEN], achOut[BLOCK_LEN];
    errno = ENOMEM;
    bool fGood = StartCoder(pCoder, pVariant->cbIn), fDone = false;
    unsigned long long cbIn = 0, iInHash = HASH_START;
    pVariant->cbSize = 0;
    pVariant->iHash = HASH_START;
    Stream stream = { achIn, 0, achOut, BLOCK_LEN, false };
    while (fGood && !fDone) {
        if (stream.cbIn == 0 && !stream.fLast) {
            long cbRead = ReadIn(fdIn, achIn, BLOCK_LEN);
            fGood = cbRead >= 0;
            stream.pIn = achIn;
            stream.cbIn = cbRead > 0 ? static_cast<int>(cbRead) : 0;
            stream.fLast = cbRead == 0;
            cbIn += static_cast<unsigned long long>(stream.cbIn);
            iInHash = Hash(iInHash, achIn, static_cast<size_t>(stream.cbIn));
        }
        fGood = fGood && StepCoder(pCoder, &stream, &fDone);
        long cbOut = stream.pOut - achOut;
        if (fGood && cbOut > 0) {
            fGood = WriteOut(fdOut, achOut, static_cast<int>(cbOut));
            pVariant->cbSize += static_cast<unsigned long long>(cbOut);
            pVariant->iHash = Hash(pVariant->iHash, achOut, static_cast<size_t>(cbOut));
        }
        stream.pOut = achOut;
        stream.cbOut = BLOCK_LEN;
    }
    EndCoder(pCoder);
    if (fGood && (cbIn != pVariant->cbIn || iInHash != pVariant->iInHash)) {
        errno = EAGAIN;
        return false;
    }
    return fGood;
}

// What the threads share: the jobs, each a file's index times CODECS plus the codec, largest first.
struct Work {
    const char *szFolder;
    const char *szCache;
    Folder *pFolder;
    const int *aiJobs;
    int cJobs;
    std::atomic<int> iNext;
    std::atomic<bool> fFailed;
};

// The first failure of a thread: its job, what failed and errno.
struct Failure {
    const char *szWhat;
    int iJob;
    int iErrno;
};

// Records that szWhat failed, with errno, then closes fd and fdOut and
// removes szTemp where fdOut is open; returns false.
static bool Failed(Failure *pFailure, const char *szWhat, int fd, int fdOut, const char *szTemp)
{
    pFailure->szWhat = szWhat;
    pFailure->iErrno = errno;
    if (fd >= 0)
        (void)close(fd);
    if (fdOut >= 0) {
        (void)close(fdOut);
        (void)unlink(szTemp);
    }
    return false;
}

// Finds the entry of a job's variant, or makes it; false, with the failure, when that failed.
static bool MakeVariant(const Work *pWork, int iJob, Failure *pFailure)
{
    char szPath[PATH_LEN], szEntry[PATH_LEN], szTemp[PATH_LEN + 32], achHead[ENTRY_HEAD], ach[BLOCK_LEN];
    int iFile = iJob / CODECS, iCodec = iJob % CODECS;
    Variant *pVariant = &pWork->pFolder->aVariants[iFile][iCodec];
    CheckPath(snprintf(szPath, sizeof szPath, "%s/%s", pWork->szFolder, pWork->pFolder->aFiles[iFile].szPath), sizeof szPath, szPath);
    EntryName(pWork->szCache, pWork->pFolder->aFiles[iFile].szPath, iCodec, szEntry);
    CheckPath(snprintf(szTemp, sizeof szTemp, "%s.%ld-%d.partial", szEntry, static_cast<long>(getpid()), iJob), sizeof szTemp, szTemp);
    pFailure->iJob = iJob;
    // Non-blocking, so that a file swapped for a FIFO since it was seen cannot hang us.
    int fd = open(szPath, O_RDONLY | O_BINARY_IF_ANY | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = fd < 0 ? errno : EINVAL;
        return Failed(pFailure, "cannot read", fd, -1, szTemp);
    }
    // The file's bytes as they are now, which an entry made of them holds already.
    long cbRead;
    pVariant->cbIn = 0;
    pVariant->iInHash = HASH_START;
    while ((cbRead = ReadIn(fd, ach, BLOCK_LEN)) > 0) {
        pVariant->cbIn += static_cast<unsigned long long>(cbRead);
        pVariant->iInHash = Hash(pVariant->iInHash, ach, static_cast<size_t>(cbRead));
    }
    if (cbRead < 0 || lseek(fd, 0, SEEK_SET) != 0)
        return Failed(pFailure, "cannot read", fd, -1, szTemp);
    if (ReadEntry(szEntry, iCodec, pVariant)) {
        (void)close(fd);
        return true;
    }
    int fdOut = open(szTemp, O_WRONLY | O_CREAT | O_TRUNC | O_BINARY_IF_ANY, 0666);
    memset(achHead, ' ', sizeof achHead);
    if (fdOut < 0 || !WriteOut(fdOut, achHead, ENTRY_HEAD))
        return Failed(pFailure, "cannot write the variant of", fd, fdOut, szTemp);
    Coder coder = {};
    coder.iCodec = iCodec;
    if (!Compress(fd, pVariant, fdOut, &coder))
        return Failed(pFailure, "cannot compress", fd, fdOut, szTemp);
    (void)close(fd);
    // A variant is kept where it is at least a tenth smaller; the entry of one that is not holds its head alone.
    if (pVariant->cbSize * 10 > pVariant->cbIn * 9) {
        pVariant->cbSize = 0;
        pVariant->iHash = 0;
        if (ftruncate(fdOut, ENTRY_HEAD) != 0)
            return Failed(pFailure, "cannot write the variant of", -1, fdOut, szTemp);
    }
    PutHead(achHead, iCodec, pVariant);
    if (lseek(fdOut, 0, SEEK_SET) != 0 || !WriteOut(fdOut, achHead, ENTRY_HEAD))
        return Failed(pFailure, "cannot write the variant of", -1, fdOut, szTemp);
    if (close(fdOut) != 0 || !MoveOver(szTemp, szEntry)) {
        int iErrno = errno;
        (void)unlink(szTemp);
        errno = iErrno;
        return Failed(pFailure, "cannot write the variant of", -1, -1, szTemp);
    }
    return true;
}

// Takes jobs until none is left or one has failed.
static void Worker(Work *pWork, Failure *pFailure)
{
    int i;
    while (!pWork->fFailed && (i = pWork->iNext++) < pWork->cJobs)
        if (!MakeVariant(pWork, pWork->aiJobs[i], pFailure))
            pWork->fFailed = true;
}

// What a thread is started with.
struct Start {
    Work *pWork;
    Failure *pFailure;
};

#ifdef _WIN32
static DWORD WINAPI WorkerThread(LPVOID pv)
{
    const Start *pStart = static_cast<const Start *>(pv);
    Worker(pStart->pWork, pStart->pFailure);
    return 0;
}
#else
static void *WorkerThread(void *pv)
{
    const Start *pStart = static_cast<const Start *>(pv);
    Worker(pStart->pWork, pStart->pFailure);
    return nullptr;
}
#endif

// Orders jobs' keys from the largest file down.
static int ByKeyDown(const void *pA, const void *pB)
{
    unsigned long long iA = *static_cast<const unsigned long long *>(pA), iB = *static_cast<const unsigned long long *>(pB);
    return iA < iB ? 1 : iA > iB ? -1 : 0;
}

bool MakeVariants(const char *szFolder, Folder *pFolder, const char *szCache, const int *aiJobs, int cJobs)
{
    // The largest first, so that the last to end is a small one.
    static unsigned long long aiKeys[FILES_MAX * CODECS];
    static int aiOrder[FILES_MAX * CODECS];
    const int THREADS_MAX = 64;
    for (int i = 0; i < cJobs; i++) {
        long long cbSize = pFolder->aFiles[aiJobs[i] / CODECS].cbSize;
        aiKeys[i] = static_cast<unsigned long long>(cbSize < (1LL << 40) ? cbSize : 1LL << 40) << 20
                    | static_cast<unsigned long long>(aiJobs[i]);
    }
    qsort(aiKeys, static_cast<size_t>(cJobs), sizeof aiKeys[0], ByKeyDown);
    for (int i = 0; i < cJobs; i++)
        aiOrder[i] = static_cast<int>(aiKeys[i] & ((1U << 20) - 1));
    Work work;
    work.szFolder = szFolder;
    work.szCache = szCache;
    work.pFolder = pFolder;
    work.aiJobs = aiOrder;
    work.cJobs = cJobs;
    work.iNext = 0;
    work.fFailed = false;
    Failure aFailures[THREADS_MAX] = {};
    Start aStarts[THREADS_MAX];
#ifdef _WIN32
    HANDLE ahThreads[THREADS_MAX];
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    int cThreads = static_cast<int>(info.dwNumberOfProcessors);
#else
    pthread_t aThreads[THREADS_MAX];
    int cThreads = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
#endif
    cThreads = cThreads < 1 ? 1 : cThreads > THREADS_MAX ? THREADS_MAX : cThreads > cJobs ? cJobs : cThreads;
    // A thread the system will not start leaves the work to those that started.
    for (int i = 1; i < cThreads; i++) {
        aStarts[i].pWork = &work;
        aStarts[i].pFailure = &aFailures[i];
#ifdef _WIN32
        bool fStarted = (ahThreads[i] = CreateThread(nullptr, 0, WorkerThread, &aStarts[i], 0, nullptr)) != nullptr;
#else
        bool fStarted = pthread_create(&aThreads[i], nullptr, WorkerThread, &aStarts[i]) == 0;
#endif
        if (!fStarted) {
            cThreads = i;
            break;
        }
    }
    Worker(&work, &aFailures[0]);
    for (int i = 1; i < cThreads; i++) {
#ifdef _WIN32
        (void)WaitForSingleObject(ahThreads[i], INFINITE);
        (void)CloseHandle(ahThreads[i]);
#else
        (void)pthread_join(aThreads[i], nullptr);
#endif
    }
    for (int i = 0; work.fFailed && i < cThreads; i++) {
        if (aFailures[i].szWhat == nullptr)
            continue;
        const Failure *pFailure = &aFailures[i];
        (void)fprintf(stderr, "coutify-page: %s %s/%s: %s\n", pFailure->szWhat, szFolder,
                      pFolder->aFiles[pFailure->iJob / CODECS].szPath,
                      pFailure->iErrno == EAGAIN ? "it changed while it was compressed; build again" : strerror(pFailure->iErrno));
        return false;
    }
    return !work.fFailed;
}

bool AnyCodec(const FolderArgs *pArgs)
{
    for (bool fCodec : pArgs->afCodecs)
        // cppcheck-suppress useStlAlgorithm
        if (fCodec)
            return true;
    return false;
}

void CacheName(const FolderArgs *pArgs, char *szCache)
{
    CheckPath(snprintf(szCache, PATH_LEN, "%s.variants", pArgs->szOutput), PATH_LEN, szCache);
}

bool WantsVariant(const FolderArgs *pArgs, const Folder *pFolder, int i, int iCodec)
{
    return pArgs->afCodecs[iCodec] && pFolder->aiKin[i][iCodec] < 0 && pFolder->aFiles[i].cbSize > 0
           && IsCompressible(Mime(pFolder->aFiles[i].szPath));
}

void SweepCache(const FolderArgs *pArgs, const Folder *pFolder, const char *szCache)
{
    static unsigned long long aiWanted[FILES_MAX * CODECS];
    char szEntry[PATH_LEN], achHead[ENTRY_HEAD];
    int cWanted = 0;
    size_t cbCache = strlen(szCache) + 1;
    for (int i = 0; i < pFolder->cFiles; i++)
        for (int iCodec = 0; iCodec < CODECS; iCodec++)
            if (WantsVariant(pArgs, pFolder, i, iCodec)) {
                EntryName(szCache, pFolder->aFiles[i].szPath, iCodec, szEntry);
                aiWanted[cWanted++] = HashSz(HASH_START, szEntry + cbCache);
            }
    qsort(aiWanted, static_cast<size_t>(cWanted), sizeof aiWanted[0], ByHashValue);
    DIR *pDir = opendir(szCache);
    if (pDir == nullptr)
        return;
    const struct dirent *pEntry;
    while ((pEntry = readdir(pDir)) != nullptr) {
        const char *szName = pEntry->d_name;
        size_t cbName = strlen(szName);
        bool fPartial = cbName > 8 && strcmp(szName + cbName - 8, ".partial") == 0;
        bool fEntry = cbName == 19 && strspn(szName, "0123456789abcdef") == 16
                      && (strcmp(szName + 16, ".gz") == 0 || strcmp(szName + 16, ".br") == 0);
        unsigned long long iName = HashSz(HASH_START, szName);
        if (!fPartial && (!fEntry || bsearch(&iName, aiWanted, static_cast<size_t>(cWanted), sizeof iName, ByHashValue) != nullptr))
            continue;
        // Only an entry of ours goes, and a partial one of ours by its name.
        CheckPath(snprintf(szEntry, sizeof szEntry, "%s/%s", szCache, szName), sizeof szEntry, szEntry);
        int fd = fPartial ? -1 : open(szEntry, O_RDONLY | O_BINARY_IF_ANY);
        bool fOurs = fPartial || (fd >= 0 && ReadIn(fd, achHead, ENTRY_HEAD) == ENTRY_HEAD
                                  && memcmp(achHead, SZ_ENTRY_MAGIC, strlen(SZ_ENTRY_MAGIC)) == 0);
        if (fd >= 0)
            (void)close(fd);
        if (fOurs)
            (void)unlink(szEntry);
    }
    (void)closedir(pDir);
}
