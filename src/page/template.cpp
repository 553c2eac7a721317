// Templates filled in: the engine, and the slots that every kind of file
// shares, its names and a file's bytes.
#include <cstring>

#include "../statement.h"
#include "page.h"

// The first line of every file it writes: a file that begins otherwise is not its own.
const char SZ_MADE_BY[] = "// Made by coutify-page: ";

// The first line of coutify's statements.
const char SZ_STATEMENTS[] = "@MADE_BY@statements that print a page, for a function body.\r\n";

bool IsSlot(const char *pName, int cb, const char *sz)
{
    return strlen(sz) == static_cast<size_t>(cb) && memcmp(pName, sz, static_cast<size_t>(cb)) == 0;
}

void PutTemplate(Output *pOut, const char *szTemplate, SlotFiller pfnFill, void *pv)
{
    const char *p = szTemplate;
    for (const char *pAt; (pAt = strchr(p, '@')) != nullptr;) {
        Put(pOut, p, static_cast<int>(static_cast<size_t>(pAt - p)));
        const char *pName = pAt + 1;
        const char *pClose = strchr(pName, '@');
        long cbBefore = pOut->cbAll;
        pfnFill(pOut, pName, static_cast<int>(static_cast<size_t>(pClose - pName)), pv);
        p = pClose + 1;
        if (pOut->cbAll == cbBefore && (pAt == szTemplate || pAt[-1] == '\n') && *p == '\n')
            p++;
    }
    PutSz(pOut, p);
}

void FillNaming(Output *pOut, const char *pName, int cb, void *pv)
{
    (void)PutNamingSlot(pOut, static_cast<const Naming *>(pv), pName, cb);
}

bool PutNamingSlot(Output *pOut, const Naming *pNaming, const char *pName, int cb)
{
    const Names *pNames = pNaming->pNames;
    const char *szFunction = pNames->szFunction;
    const char *szName = szFunction;
    for (const char *p; (p = strstr(szName, "::")) != nullptr;)
        szName = p + 2;
    if (IsSlot(pName, cb, "FUNCTION")) {
        PutSz(pOut, szFunction);
    } else if (IsSlot(pName, cb, "NAME")) {
        PutSz(pOut, szName);
    } else if (IsSlot(pName, cb, "V")) {
        // The version in the names of what pages and folders share, so that
        // the headers of two versions can meet.
        PutSz(pOut, COUTIFY_ABI);
    } else if (IsSlot(pName, cb, "MADE_BY")) {
        PutSz(pOut, SZ_MADE_BY);
    } else if (IsSlot(pName, cb, "GUARD")) {
        // The kind of file and the whole name, so that no two headers share one.
        PutSz(pOut, pNaming->fFolder ? "COUTIFY_FOLDER_" : "COUTIFY_PAGE_");
        PutNumber(pOut, Hash(HASH_START, szFunction, strlen(szFunction)), 16);
        PutSz(pOut, "_H");
    } else if (IsSlot(pName, cb, "OPEN") || IsSlot(pName, cb, "CLOSE")) {
        bool fOpen = IsSlot(pName, cb, "OPEN");
        const char *szEnd = pNaming->fFolder ? szFunction + strlen(szFunction) : szName - 2;
        for (const char *sz = szFunction; sz < szEnd;) {
            const char *p = strstr(sz, "::");
            if (p == nullptr)
                p = sz + strlen(sz);
            PutSz(pOut, sz == szFunction ? "" : " ");
            if (fOpen) {
                PutSz(pOut, "namespace ");
                Put(pOut, sz, static_cast<int>(static_cast<size_t>(p - sz)));
                PutSz(pOut, " {");
            } else {
                PutSz(pOut, "}");
            }
            sz = *p != '\0' ? p + 2 : p;
        }
    } else if (IsSlot(pName, cb, "EXPORT")) {
        if (pNames->szMacro != nullptr) {
            PutSz(pOut, pNames->szMacro);
            PutSz(pOut, " ");
        }
    } else if (IsSlot(pName, cb, "INCLUDE")) {
        if (pNames->szInclude != nullptr) {
            PutSz(pOut, "#include \"");
            PutSz(pOut, pNames->szInclude);
            PutSz(pOut, "\"");
        }
    } else if (IsSlot(pName, cb, "PRINTER")) {
        PutTemplate(pOut, SZ_PRINTER, FillNaming, const_cast<Naming *>(pNaming));
    } else if (IsSlot(pName, cb, "FILE_TYPE")) {
        PutTemplate(pOut, SZ_FILE_TYPE, FillNaming, const_cast<Naming *>(pNaming));
    } else if (IsSlot(pName, cb, "FILE_LIST")) {
        PutTemplate(pOut, SZ_FILE_LIST, FillNaming, const_cast<Naming *>(pNaming));
    } else if (IsSlot(pName, cb, "BODY")) {
        PutTemplate(pOut, SZ_BODY, FillNaming, const_cast<Naming *>(pNaming));
    } else if (IsSlot(pName, cb, "VISIBLE")) {
        PutSz(pOut, SZ_VISIBLE);
    } else if (IsSlot(pName, cb, "VISIBLE_END")) {
        PutSz(pOut, SZ_VISIBLE_END);
    } else if (IsSlot(pName, cb, "FIND")) {
        PutTemplate(pOut, SZ_FIND, FillNaming, const_cast<Naming *>(pNaming));
    } else if (IsSlot(pName, cb, "RESPOND")) {
        PutTemplate(pOut, SZ_RESPOND, FillNaming, const_cast<Naming *>(pNaming));
    } else {
        return false;
    }
    return true;
}

void FillCut(Output *pOut, const char *pName, int cb, void *pv)
{
    const Bytes *pBytes = static_cast<const Bytes *>(pv);
    if (IsSlot(pName, cb, "DATA"))
        PutSz(pOut, pBytes->szData);
    else if (IsSlot(pName, cb, "N"))
        PutNumber(pOut, static_cast<unsigned long long>(pBytes->iBlock));
}

// Adds the input's literals, a line of it on a line of output, cut into
// blocks of at most MSVC_BLOCK bytes at SZ_CUT; where pOut is null, only
// counts and hashes them, and the blocks they would make.
static void PutBytes(Output *pOut, Bytes *pBytes)
{
    // A chunk of the page and the line feed that may end it; under the text
    // rules, a piece of a line holds the bytes before its first NUL.
    char szLineIn[MAX_LEN] = {};  // the builder reads past the NUL, so no byte stays undefined
    char szLit[LITERAL_LEN];
    Input *pInput = pBytes->pInput;
    long cbBlock = 0;
    pBytes->cBlocks = 1;
    pBytes->cbData = 0;
    pBytes->iDataHash = HASH_START;
    // Once a write has failed, reading on could never end on an endless input.
    while (pOut == nullptr || !pOut->fFailed) {
        int cb;
        if (pInput->fBinary) {
            if ((cb = ReadChunk(pInput, szLineIn, MAX_LEN)) == 0)
                break;
        } else {
            int fEnd = ReadLine(pInput, szLineIn);
            if (fEnd < 0)
                break;
            cb = static_cast<int>(strlen(szLineIn));
            if (fEnd == PIECE_LF)
                szLineIn[cb++] = '\n';
        }
        if (cbBlock + cb > MSVC_BLOCK) {
            pBytes->iBlock = pBytes->cBlocks++;
            if (pOut != nullptr)
                PutTemplate(pOut, SZ_CUT, FillCut, pBytes);
            cbBlock = 0;
        }
        cbBlock += cb;
        pBytes->cbData += static_cast<unsigned long>(cb);
        pBytes->iDataHash = Hash(pBytes->iDataHash, szLineIn, static_cast<size_t>(cb));
        if (pOut == nullptr)
            continue;
        int iLen = BuildLiteral(szLineIn, cb, szLit);
        szLit[iLen] = '\n';
        Put(pOut, szLit, iLen + 1);
    }
    if (pInput->iState == IN_FAILED && pOut != nullptr)
        pOut->fFailed = true;
}

void CountBytes(Bytes *pBytes)
{
    PutBytes(nullptr, pBytes);
}

bool PutBytesSlot(Output *pOut, Bytes *pBytes, const char *pName, int cb)
{
    bool fBlocks = IsSlot(pName, cb, "BLOCKS");
    if (IsSlot(pName, cb, "BYTES")) {
        PutBytes(pOut, pBytes);
    } else if (IsSlot(pName, cb, "DATA")) {
        PutSz(pOut, pBytes->szData);
    } else if (fBlocks || IsSlot(pName, cb, "LENGTHS")) {
        for (int i = 0; i < pBytes->cBlocks; i++) {
            PutSz(pOut, i % 8 == 0 ? "\n   " : "");
            PutSz(pOut, fBlocks ? " " : " sizeof ");
            PutSz(pOut, pBytes->szData);
            PutNumber(pOut, static_cast<unsigned long long>(i));
            PutSz(pOut, fBlocks ? "," : " - 1,");
        }
    } else if (IsSlot(pName, cb, "BLOCK_RUNS")) {
        for (int i = 0; i < pBytes->cBlocks; i++) {
            PutSz(pOut, "\n    { ");
            PutSz(pOut, pBytes->szData);
            PutNumber(pOut, static_cast<unsigned long long>(i));
            PutSz(pOut, ", sizeof ");
            PutSz(pOut, pBytes->szData);
            PutNumber(pOut, static_cast<unsigned long long>(i));
            PutSz(pOut, " - 1 },");
        }
    } else if (IsSlot(pName, cb, "BLOCKS_DATA")) {
        // The bytes as one array, where they fit one block.
        PutSz(pOut, pBytes->cBlocks == 1 ? pBytes->szData : "0");
        PutSz(pOut, pBytes->cBlocks == 1 ? "0" : "");
    } else if (IsSlot(pName, cb, "SIZE")) {
        PutNumber(pOut, pBytes->cbData);
    } else if (IsSlot(pName, cb, "ETAG")) {
        PutNumber(pOut, pBytes->iDataHash, 16);
    } else {
        return false;
    }
    return true;
}
