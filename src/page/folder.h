// A folder's rooms: its walk, its sources and stamp, the hash table of its
// paths, its depfile and its compressed variants, which folder.cpp writes
// the outputs of.
#ifndef COUTIFY_PAGE_FOLDER_H
#define COUTIFY_PAGE_FOLDER_H
#include "page.h"

// A file's variant as its entry in the cache says: made from cbIn bytes of
// hash iInHash, it holds cbSize bytes of hash iHash, or none where cbSize is 0.
struct Variant {
    unsigned long long cbIn;
    unsigned long long iInHash;
    unsigned long long cbSize;
    unsigned long long iHash;
    int cBlocks;  // in how many blocks of literals its source holds it
};

// walk.cpp: the files and folders found under FOLDER.
struct FileFound {
    const char *szPath;            // relative to FOLDER, '/' between folders
    unsigned long long iIdentity;  // a hash of its size, times, device and inode: what changes when its bytes may have
    long long cbSize;              // its size when it was found
};
struct Folder {
    char achNames[NAMES_LEN];         // their paths relative to FOLDER, each with its NUL
    int cbNames;
    FileFound aFiles[FILES_MAX];      // each file, sorted by path once all are found
    int cFiles;
    const char *apszFolder[FILES_MAX];  // each folder's path ("" for FOLDER)
    int cFolders;
    int aiKin[FILES_MAX][3];            // each file's x.gz, x.br and, for those, x: the index in aFiles, or -1
    int aiSource[FILES_MAX];            // the source each file goes to
    bool afAliased[2 * FILES_MAX];      // each file, then each folder, that a symlink names in the depfile
    int aiBySource[FILES_MAX];          // indexes into aFiles, sorted by source, then path
    int aiSourceStart[FILES_MAX + 1];   // where each source's files start in aiBySource
    int aiPosition[FILES_MAX];          // each file's place in its source's records
    // Each file's bytes as its source read them: how many, their hash, and in how many blocks of literals.
    unsigned long long acbRead[FILES_MAX];
    unsigned long long aiReadHash[FILES_MAX];
    int acBlocks[FILES_MAX];
    Variant aVariants[FILES_MAX][CODECS];       // each file's variants made at build time
    int aiVariantPosition[FILES_MAX][CODECS];   // their places in its source's records, or -1
};
// Finds the files of FOLDER, sorted by path; false, with a message, on an error.
bool FindFiles(Folder *pFolder, const FolderArgs *pArgs);
// kin.cpp: unpairs each x.gz and x.br that is not x's variant, or cannot be
// known to be, with a warning that names it: an x.gz is read and decoded.
void CheckKin(Folder *pFolder, const FolderArgs *pArgs);
// What a file's stat says that changes with its bytes, as a hash.
unsigned long long FileIdentity(const struct stat *pst);

// sources.cpp: which of a folder's sources each file goes to, kept from one
// step to the next in the stamp, which also says what each source was made from.
// The outputs beside the sources, in the order that the stamp lists them after the sources'.
enum { BESIDE_HEADER, BESIDE_INDEX, BESIDE_RESPOND, BESIDE_DEPFILE, OUTPUTS_BESIDE };
struct Stamp {
    long cSources;  // 0 where there is no stamp of ours, or it is of another number of sources
    unsigned long long aiInputs[FILES_MAX + OUTPUTS_BESIDE];  // a hash of what each output was made from
    unsigned long long aiSelves[FILES_MAX + OUTPUTS_BESIDE];  // the identity of the output as it was made
    // The depfile's symlinks: a hash of the FOLDER they lead into, whether
    // each file had one, and of the folders; then the hash of each file's path, sorted.
    unsigned long long iAliased;
    bool fAllAliased;
    unsigned long long iFolders;  // a hash of the folders' paths

    unsigned long long aiFiles[FILES_MAX];  // sorted, but where fSameFiles
    int cFiles;
    bool fSameFiles;  // its files are the folder's, in the same order
};
// Reads the stamp szStamp, which may be null, into pStamp, and places each
// file in a source: where the stamp placed it, else beside its kin or in the
// source that holds least.
void PlaceFiles(Folder *pFolder, const FolderArgs *pArgs, Stamp *pStamp);
// Adds the lines of the stamp: each source's inputs and identity, the
// symlinks' folder, then each file's source.
void PutStampLines(Output *pOut, const Folder *pFolder, const Stamp *pStamp);
// How many sources a folder's files want: FILES_PER_SOURCE files a source, and
// BYTES_PER_SOURCE bytes, or as literals LITERAL_BYTES_PER_SOURCE.
long SourcesWanted(const Folder *pFolder, bool fLiterals);

// slots.cpp: the index's hash table of the paths, which its Find computes the same way.
struct Slots {
    unsigned int aiSlot[SLOTS_MAX];  // 0, or a file's index and 1
    int cBits;                       // the table has 1 << cBits slots
    unsigned int iSeed;
};
// Fills pSlots with the files of pFolder, with a seed that keeps the chains short.
void MakeSlots(const Folder *pFolder, Slots *pSlots);

// depfile.cpp: the depfile of a folder step whose target is szTarget.
void PutDepfile(Output *pOut, const FolderArgs *pArgs, const Folder *pFolder, const char *szTarget);
// Fills szStart with what the depfile of szTarget begins with; false when a depfile cannot name it.
bool DepfileStart(const char *szTarget, char *szStart, size_t cbStart);
// True when a depfile can name the file or folder at szPath.
bool IsDepfileNameable(const char *szPath);
// Makes the symlinks that name in the depfile the files and folders it
// cannot name, and removes those of its own that stand for none; szRealFolder is FOLDER resolved.
// The files of the stamp pBefore had theirs already where it says so, and
// where its folders are these, no symlink of a folder is gone.
void MakeAliases(const FolderArgs *pArgs, Folder *pFolder, const char *szRealFolder, const Stamp *pBefore);
// A hash of the folder's folders' paths, in any order.
unsigned long long FoldersHash(const Folder *pFolder);

// compress.cpp: the gzip and brotli variants made of a folder's files, each
// kept in an entry of the cache: a head of what it was made from and holds, then its bytes.
const int ENTRY_HEAD = 128;
// The codec's name in -z and in Content-Encoding: gzip or br.
const char *CodecName(int iCodec);
// True when this coutify-page was built with the codec's library.
bool HasCodec(int iCodec);
// Fills szVersion with the codec's library, its version and level, which an entry was made by.
void CodecVersion(int iCodec, char *szVersion, size_t cbVersion);
// True when a file of MIME type szMime may shrink: text, scripts, data, SVG, wasm, icons, bitmaps and fonts but woff.
bool IsCompressible(const char *szMime);
// True when -z asks for a variant of any codec.
bool AnyCodec(const FolderArgs *pArgs);
// Fills szCache, of PATH_LEN, with the folder of the entries: OUTPUT and .variants.
void CacheName(const FolderArgs *pArgs, char *szCache);
// True when the folder's file i gets a variant of the codec made: it is
// asked for, the folder holds none, the file may shrink and is not empty.
bool WantsVariant(const FolderArgs *pArgs, const Folder *pFolder, int i, int iCodec);
// Fills szEntry, of PATH_LEN, with the path of the cache's entry for the variant of the file of path szPath.
void EntryName(const char *szCache, const char *szPath, int iCodec, char *szEntry);
// True when szEntry is the codec's entry of the bytes of pVariant's cbIn and
// iInHash, whose size and hash it then fills in.
bool ReadEntry(const char *szEntry, int iCodec, Variant *pVariant);
// Finds or makes, in several threads, the variants of the cJobs jobs, each a
// file's index times CODECS plus the codec, into pFolder->aVariants; false, with a message, on failure.
bool MakeVariants(const char *szFolder, Folder *pFolder, const char *szCache, const int *aiJobs, int cJobs);
// Removes from the cache what no file wants now, and what a step killed
// midway left; the folder stays, since a depfile named it.
void SweepCache(const FolderArgs *pArgs, const Folder *pFolder, const char *szCache);

#endif
