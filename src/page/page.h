// coutify-page's rooms, one job a file, and what they share.
#ifndef COUTIFY_PAGE_H
#define COUTIFY_PAGE_H

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

#include "../io.h"
#include "../limits.h"

const int PATH_LEN = 4096;        // the longest path, its NUL included
const int NAME_MAX_LEN = COUTIFY_NAME_MAX;  // the longest FUNCTION, NAMESPACE, MACRO or hole's name
const int NAME_LEN = 256;         // room for a name that passed, or for FILE
const int OUT_LEN = 65536;        // output is written in blocks of this size
const int MSVC_BLOCK = 60000;     // MSVC takes string literals of at most 64 KiB
const int FILES_MAX = 100000;     // the most files, and folders, in a folder
const int NAMES_LEN = 8 << 20;    // room for their paths
const int DEPTH_MAX = 64;         // the deepest folder below FOLDER; the manual says the same
const int EXCLUDES_MAX = COUTIFY_PATTERNS_MAX;  // the most -x patterns, and the most -m ones
const int FILES_PER_SOURCE = 256; // a folder's files a source, as sources asks for
const long long BYTES_PER_SOURCE = 1LL << 20;  // and bytes a source, which an edit hashes again
const long long LITERAL_BYTES_PER_SOURCE = 4LL << 20;  // as literals, which the compiler reads
const int SLOTS_MAX = 1 << 18;    // the hash table of FILES_MAX paths, at most half full

enum Kind { KIND_HEADER, KIND_SOURCE, KIND_FOLDER, KIND_STATEMENTS, KIND_COUNT, KIND_SOURCES, KIND_CODECS, KIND_HOLES };  // what the command line asks for
enum { CODEC_GZIP, CODEC_BROTLI, CODECS };  // the compressed variants, gzip and br

// The names of what a command writes: FUNCTION, or NAMESPACE, without a
// leading "::", and the export macro and the file that defines it, or null.
struct Names {
    const char *szFunction;
    const char *szMacro;
    const char *szInclude;
};
// What header, source and statements are asked for.
struct PageArgs {
    Kind kind;
    Names names;
    bool fBinary;            // the page's bytes as they are, else under the text rules
    const char *szPage;      // "-" for standard input
    const char *szOutput;    // "-" for standard output
};
// What holes is asked for.
struct HolesArgs {
    Names names;
    const char *szPage;      // "-" for standard input
    const char *szHeader;
    const char *szSource;
    const char *szOpen;      // what starts a hole, and what ends it
    const char *szClose;
};
// What folder, count and sources are asked for.
struct FolderArgs {
    Kind kind;
    Names names;
    const char *szFolder;
    const char *szOutput;    // the start of each output's name
    const char *aszExcludes[EXCLUDES_MAX];
    int cExcludes;
    const char *aszImmutables[EXCLUDES_MAX];  // the files a long cache serves
    int cImmutables;
    const char *szCharset;   // the charset of the text types' Content-Type, or null
    bool fHidden;            // hidden files and folders too
    bool fLiterals;          // the bytes as literals, not read by the assembler
    bool afCodecs[CODECS];   // the variants to make of the files that may shrink
    long cSources;
    const char *szDepfile;   // or null
    const char *szStamp;     // or null
};

// hash.cpp: a 64-bit FNV-1a hash, for ETags, names and inputs.
const unsigned long long HASH_START = 14695981039346656037ULL;  // FNV-1a's offset basis
unsigned long long Hash(unsigned long long iHash, const void *p, size_t cb);
unsigned long long HashSz(unsigned long long iHash, const char *sz);  // with its NUL
// Orders two hashes, for qsort and bsearch.
int ByHashValue(const void *pA, const void *pB);

// paths.cpp: checks what snprintf returned on filling szPath, of cbPath
// bytes: where the name was cut short, says so and exits with status 1.
void CheckPath(int cbWritten, size_t cbPath, const char *szPath);

// output.cpp: an output gathered into blocks and written whole or not at all.
struct Output {
    char ach[OUT_LEN];
    int iLen;
    long cbAll;  // bytes put so far
    int fd;
    bool fFailed;
    char szTemp[PATH_LEN];  // empty where there is no temporary file
};
// Removes the temporary file of an output on every signal that ends the process and can be caught.
void CatchSignals();
// Null when szOutput may be written, else why not: it is the input open as
// fdInput (-1 for none), a folder, or a file of someone else's, which begins
// other than with the szFirst its own begin with.
const char *OutputProblem(const char *szOutput, int fdInput, const char *szFirst);
// Makes the missing folders of szOutput's path, as a build's output folders often are.
void MakeFolders(const char *szOutput);
// Opens where the output goes, a temporary file beside a regular OUTPUT; false, with errno, when it cannot.
bool OpenOutput(Output *pOut, const char *szOutput);
// Writes the rest, then gives the temporary file OUTPUT's name, or with
// fKeepSame removes it where OUTPUT holds the same bytes, so that OUTPUT
// keeps its time; false, with errno, on failure, OUTPUT staying as it was.
bool CloseOutput(Output *pOut, const char *szOutput, bool fKeepSame = false);
// Gives the file szTemp the name szName, in place of the file there; false, with errno, when it cannot.
bool MoveOver(const char *szTemp, const char *szName);
// Adds cb bytes, at most OUT_LEN, to the output.
void Put(Output *pOut, const char *p, int cb);
void PutSz(Output *pOut, const char *sz);
// Adds the number i, in hex with iDigits digits where iDigits > 0, else in decimal.
void PutNumber(Output *pOut, unsigned long long i, int iDigits = 0);
// Adds the cb bytes at p as adjacent string literals.
void PutLiteral(Output *pOut, const char *p, int cb);

// template.cpp: a template's slots filled in.
// Fills the slot named by the cb bytes at pName, with pv its writer's state.
typedef void (*SlotFiller)(Output *pOut, const char *pName, int cb, void *pv);
// Adds szTemplate with each @SLOT@ filled; a line of only a slot that is empty is left out.
void PutTemplate(Output *pOut, const char *szTemplate, SlotFiller pfnFill, void *pv);
// True when the slot named by the cb bytes at pName is sz.
bool IsSlot(const char *pName, int cb, const char *sz);

// What every file's names are made of.
struct Naming {
    const Names *pNames;
    bool fFolder;  // NAMESPACE holds all of the names, else all but the last
};
// Fills the slots that name things (FUNCTION, NAME, GUARD, OPEN, CLOSE,
// EXPORT, INCLUDE, V, MADE_BY, PRINTER, FILE_TYPE, FILE_LIST, BODY); false for another slot.
bool PutNamingSlot(Output *pOut, const Naming *pNaming, const char *pName, int cb);
void FillNaming(Output *pOut, const char *pName, int cb, void *pv);

// A file's bytes as literals, cut into blocks for MSVC.
struct Bytes {
    Input *pInput;
    char szData[32];         // what the blocks' names start with
    int cBlocks;             // blocks that @BYTES@ made
    int iBlock;              // the block that @N@ names
    unsigned long cbData;    // bytes that @BYTES@ put
    unsigned long long iDataHash;  // their hash
};
// Fills SZ_CUT's slots, DATA and N, from the Bytes at pv.
void FillCut(Output *pOut, const char *pName, int cb, void *pv);
// Fills the slots of a file's bytes (BYTES, DATA, N, BLOCKS, LENGTHS,
// BLOCKS_DATA, SIZE, ETAG); false for another slot. BYTES marks the output
// failed where the input fails.
bool PutBytesSlot(Output *pOut, Bytes *pBytes, const char *pName, int cb);
// Counts and hashes the bytes of pBytes->pInput as @BYTES@ would put them,
// and the blocks they would make, putting nothing.
void CountBytes(Bytes *pBytes);

// The files that coutify-page writes: the runtime that they carry, from
// src/runtime, and the skeletons they are filled from, from src/skeletons,
// both embedded at build time; a slot @NAME@ is filled as the file is
// written, and a line that holds only a slot that is empty is left out.
// Every kind of file has these: @MADE_BY@ starts it, @FUNCTION@ is
// FUNCTION or NAMESPACE, @OPEN@ and @CLOSE@ open and close its namespaces,
// @NAME@ is FUNCTION's last name, @EXPORT@ the export macro and a space, or
// nothing, @INCLUDE@ the #include of the file that defines it, @GUARD@ a
// header's guard, and @V@ the version that the names of what every page and
// folder share carry, so that headers of two versions can meet.
extern const char SZ_MADE_BY[];      // the start of every file it writes (template.cpp)
extern const char SZ_STATEMENTS[];   // the first line of coutify's statements (template.cpp)
extern const char SZ_PRINTER[];
extern const char SZ_FILE_TYPE[];
extern const char SZ_FILE_LIST[];
extern const char SZ_BODY[];
extern const char SZ_FIND[];
extern const char SZ_VISIBLE[];      // default visibility for what follows
extern const char SZ_VISIBLE_END[];
extern const char SZ_RESPOND[];
extern const char SZ_HEADER[];
extern const char SZ_SOURCE[];
extern const char SZ_CUT[];
extern const char SZ_FOLDER_HEADER[];
extern const char SZ_FOLDER_INDEX[];
extern const char SZ_FOLDER_SOURCE[];
extern const char SZ_RECORD[];
extern const char SZ_RECORD_LITERAL[];
extern const char SZ_SOURCE_CONTENT[];
extern const char SZ_FORM_CHECK[];
extern const char SZ_INCBINS[];
extern const char SZ_LITERAL[];
extern const char SZ_STAMP[];
extern const char SZ_FOLDER_RESPOND[];
extern const char SZ_VALUES[];
extern const char SZ_HOLES_HEADER[];
extern const char SZ_MISSING[];
extern const char SZ_HOLES_SOURCE[];
extern const char SZ_HOLE_CUT[];

// names.cpp: writes to stderr why szName, a FUNCTION or NAMESPACE (fScoped)
// or a MACRO, cannot be one, in coutify_generate's words; false when it can.
bool NameProblem(const char *szWhat, const char *szName, bool fScoped);
// Why the cb bytes at p, of letters, digits and _, cannot name a hole, or null when they can.
const char *HoleNameProblem(const char *p, int cb);

// mime.cpp: the MIME type of a file by its path's extension.
const char *Mime(const char *szPath);
// True when the MIME type szMime is text, which a charset describes.
bool IsText(const char *szMime);

// glob.cpp: true when the path szRel, a folder's where fFolder, is left out
// by one of the cPatterns globs, which follow .gitignore's habits.
bool IsExcluded(const char *const *aszPatterns, int cPatterns, const char *szRel, bool fFolder);

// holes.cpp: the header and source of a page with holes.
int WriteHoles(const HolesArgs *pArgs);

// page.cpp and folder.cpp: what each command writes; they return the exit
// status, with a message where it is not 0.
int WritePage(const PageArgs *pArgs);
int WriteFolder(const FolderArgs *pArgs);
// Writes the number of files that the folder step would embed, or for
// sources how many sources it asks for, and a line feed, to standard output.
int WriteCount(const FolderArgs *pArgs);

#endif
