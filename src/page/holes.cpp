// A page with holes: its bytes read as they are, each hole found and placed
// by the tokenizer and the source's blocks planned as the page streams by;
// then the source written from the plan, the page read again, and the
// header, which declares a member a hole and depends on the holes alone.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "../statement.h"
#include "html.h"
#include "page.h"
#include "system.h"

const int DELIMITER_MAX = 8;                    // the longest OPEN or CLOSE
const int PENDING_LEN = 2 * DELIMITER_MAX + NAME_MAX_LEN + 1;  // OPEN, a name one too long, CLOSE
const int BLOCKS_MAX = 1 << 18;                 // a block a hole, and one each 60,000 bytes for MSVC
const int STEPS_MAX = 3 * BLOCKS_MAX;           // what the plan's writer replays: bytes, a hole skipped, a LF, a cut
const int NAME_POOL_LEN = 1 << 20;              // room for the holes' distinct names
const int NAME_SLOTS = 1 << 18;                 // their hash table, at most half full
const int PARTS_MAX = 4096;                     // the most parts in a page
#define COUTIFY_PART_DEPTH 16                   // the deepest parts nest
#define COUTIFY_PART_MEMBERS 64                 // the most values and parts a part's row holds
const int PART_DEPTH = COUTIFY_PART_DEPTH;
const int PART_MEMBERS = COUTIFY_PART_MEMBERS;
const int REASONS_LEN = 1 << 16;                // room for reasons that name a part
const char SZ_NO_HOLE[] = "this starts no hole: a hole is the delimiter, a name of letters, digits and _, "
                          "and the closing delimiter, with nothing between; a part's start puts # or ? before "
                          "its name, and its end /";

// A part open where the page is read: its scope, where it opened, and what
// its end must find as it was.
struct PartOpen {
    int iScope;                    // the part's, or its parent's where the part is refused
    bool fRefused;
    const char *pName;             // its name as the page spells it
    int cbName;
    long iLine, iColumn;
    PartMark mark;                 // what its end must find
};

// What the source's writer does with the page once the plan is made, a step
// after another: take bytes into the blocks, skip the bytes of a hole, put a
// LF of our own, or end a block.
enum StepKind { STEP_BYTES, STEP_SKIP, STEP_LF, STEP_CUT };
struct Step {
    StepKind iKind;
    long cb;  // the bytes of STEP_BYTES and STEP_SKIP
};

// A page with holes as it is read, planned, then written.
struct HolesPage {
    Input input;
    Scan scan;
    const HolesArgs *pArgs;
    Output *pOut;                    // null while the plan is made
    Hole aHoles[HOLES_MAX];
    int cHoles;
    // The distinct names, in the order the page first names them.
    char achNames[NAME_POOL_LEN];
    int cbNames;
    int aiNameStart[HOLES_MAX + 1];  // name i is [aiNameStart[i], aiNameStart[i + 1])
    int cNames;
    int aiSlot[NAME_SLOTS];          // 0, or a name's index and 1
    // Each name's scope (0 the page's, else a part's), its place among the
    // scope's members, and what it names: a hole (0), or a part ('#' of rows,
    // '?' optional) and the scope it opens.
    int aiNameScope[HOLES_MAX];
    int aiMember[HOLES_MAX];
    int aiNameKind[HOLES_MAX];
    int aiPartScope[HOLES_MAX];
    // The scopes: the page, then each part in the order it opens, with its
    // name, the scope it stands in and how many members it has.
    int aiScopeName[PARTS_MAX];
    int aiScopeParent[PARTS_MAX];
    int acMembers[PARTS_MAX];
    int cScopes;
    PartOpen aOpen[PART_DEPTH];
    int cOpen;
    char achReasons[REASONS_LEN];
    int cbReasons;
    // The finder: the bytes that may be a hole, where they start, and how far they got.
    char achPending[PENDING_LEN];
    int cbPending;
    int cbSigil;                     // 1 where a #, ? or / follows OPEN: a part's start or end
    int cbName;                      // of the name after OPEN, once OPEN is whole
    long iLine, iColumn;             // of the next byte
    long iPendingLine, iPendingColumn;
    // The source's blocks: each one's entry in the table, and whether it is MSVC's alone.
    unsigned long aiEntry[BLOCKS_MAX];
    bool afMsvc[BLOCKS_MAX];
    int cBlocks;
    Bytes cut;                       // the blocks' name and the next one's number, for SZ_CUT and SZ_HOLE_CUT
    long cbBlock;                    // bytes in the block as MSVC cuts them
    char achLiteral[LITERAL_MAX];    // bytes of the block not yet written
    int cbLiteral;
    bool fTooMany;
    // The plan: the writer's steps, the page's hash as read, and where to read it again.
    Step aSteps[STEPS_MAX];
    int cSteps;
    unsigned long long iPageHash;
    int fdAgain;                     // the page's own, or a copy of what standard input gave
};

// Adds a step to the plan, bytes or skips next to others of their kind merged.
static void AddStep(HolesPage *pPage, StepKind iKind, long cb)
{
    Step *pLast = pPage->cSteps > 0 ? &pPage->aSteps[pPage->cSteps - 1] : nullptr;
    if (pLast != nullptr && pLast->iKind == iKind && (iKind == STEP_BYTES || iKind == STEP_SKIP)) {
        pLast->cb += cb;
    } else if (pPage->cSteps == STEPS_MAX) {
        pPage->fTooMany = true;
    } else {
        pPage->aSteps[pPage->cSteps].iKind = iKind;
        pPage->aSteps[pPage->cSteps++].cb = cb;
    }
}

// Writes the bytes of the block not yet written as a literal on a line.
static void FlushLiteral(HolesPage *pPage)
{
    if (pPage->cbLiteral == 0 || pPage->pOut == nullptr)
        return;
    char szLit[LITERAL_LEN];
    int iLen = BuildLiteral(pPage->achLiteral, pPage->cbLiteral, szLit);
    szLit[iLen] = '\n';
    Put(pPage->pOut, szLit, iLen + 1);
    pPage->cbLiteral = 0;
}

// Ends the block with iEntry following it, and starts the next: for MSVC alone where fMsvc.
static void NextBlock(HolesPage *pPage, unsigned long iEntry, bool fMsvc)
{
    if (pPage->cBlocks == BLOCKS_MAX) {
        pPage->fTooMany = true;
        return;
    }
    pPage->aiEntry[pPage->cBlocks - 1] = iEntry;
    pPage->afMsvc[pPage->cBlocks] = fMsvc;
    pPage->cBlocks++;
    pPage->cbBlock = 0;
    AddStep(pPage, STEP_CUT, 0);
}

// The writer's end of a block and start of the next, as the plan made them.
static void PutCut(HolesPage *pPage)
{
    FlushLiteral(pPage);
    pPage->cut.iBlock = pPage->cBlocks++;
    PutTemplate(pPage->pOut, pPage->afMsvc[pPage->cut.iBlock] ? SZ_CUT : SZ_HOLE_CUT, FillCut, &pPage->cut);
}

// Bytes into the blocks, counted as the page's lines and columns: the plan's
// steps, which cut a block where MSVC takes no more, and fOwn for a LF of ours.
static void Blocks(HolesPage *pPage, const char *p, size_t cb, bool fOwn)
{
    for (const char *pEnd = p + cb; p < pEnd;) {
        const char *pLf = static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(pEnd - p)));
        size_t cbLine = pLf != nullptr ? static_cast<size_t>(pLf + 1 - p) : static_cast<size_t>(pEnd - p);
        if (pPage->cbBlock == MSVC_BLOCK)
            NextBlock(pPage, PLACE_CUT, true);
        size_t cbRoom = static_cast<size_t>(MSVC_BLOCK - pPage->cbBlock);
        bool fWhole = cbLine <= cbRoom;
        size_t cbTake = fWhole ? cbLine : cbRoom;
        AddStep(pPage, fOwn ? STEP_LF : STEP_BYTES, static_cast<long>(cbTake));
        pPage->cbBlock += static_cast<long>(cbTake);
        p += cbTake;
        bool fLineEnds = fWhole && pLf != nullptr;
        pPage->iLine += fLineEnds ? 1 : 0;
        pPage->iColumn = fLineEnds ? 1 : pPage->iColumn + static_cast<long>(cbTake);
    }
}

// The writer's bytes into the current block's literals: a line a literal, or
// LITERAL_MAX bytes of one.
static void PutBlockBytes(HolesPage *pPage, const char *p, size_t cb)
{
    for (const char *pEnd = p + cb; p < pEnd;) {
        const char *pLf = static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(pEnd - p)));
        size_t cbLine = pLf != nullptr ? static_cast<size_t>(pLf + 1 - p) : static_cast<size_t>(pEnd - p);
        size_t cbRoom = static_cast<size_t>(LITERAL_MAX - pPage->cbLiteral);
        bool fWhole = cbLine <= cbRoom;
        size_t cbTake = fWhole ? cbLine : cbRoom;
        memcpy(pPage->achLiteral + pPage->cbLiteral, p, cbTake);
        pPage->cbLiteral += static_cast<int>(cbTake);
        p += cbTake;
        if (pPage->cbLiteral == LITERAL_MAX || (fWhole && pLf != nullptr))
            FlushLiteral(pPage);
    }
}

// Literal bytes of the page: to the tokenizer, and into the blocks.
static void Literal(HolesPage *pPage, const char *p, size_t cb)
{
    ScanBytes(&pPage->scan, p, cb);
    Blocks(pPage, p, cb, false);
}

// The index of the name of cb bytes at p in scope iScope, added where it is
// new; -1 when there is no room, or the part's row has all the members it may.
static int NameIndex(HolesPage *pPage, int iScope, const char *p, int cb)
{
    unsigned long long iHash = Hash(Hash(HASH_START, &iScope, sizeof iScope), p, static_cast<size_t>(cb));
    unsigned int iSlot = static_cast<unsigned int>(iHash) & (NAME_SLOTS - 1);
    for (;; iSlot = (iSlot + 1) & (NAME_SLOTS - 1)) {
        int iName = pPage->aiSlot[iSlot] - 1;
        if (iName < 0)
            break;
        int iStart = pPage->aiNameStart[iName];
        if (pPage->aiNameScope[iName] == iScope && pPage->aiNameStart[iName + 1] - iStart == cb
            && memcmp(pPage->achNames + iStart, p, static_cast<size_t>(cb)) == 0)
            return iName;
    }
    if (pPage->cbNames + cb > NAME_POOL_LEN || pPage->cNames == NAME_SLOTS / 2
        || (iScope > 0 && pPage->acMembers[iScope] == PART_MEMBERS))
        return -1;
    memcpy(pPage->achNames + pPage->cbNames, p, static_cast<size_t>(cb));
    pPage->cbNames += cb;
    pPage->aiSlot[iSlot] = pPage->cNames + 1;
    pPage->aiNameScope[pPage->cNames] = iScope;
    pPage->aiMember[pPage->cNames] = pPage->acMembers[iScope]++;
    pPage->aiNameKind[pPage->cNames] = 0;
    pPage->aiPartScope[pPage->cNames] = -1;
    pPage->aiNameStart[++pPage->cNames] = pPage->cbNames;
    return pPage->cNames - 1;
}

// The scope that a hole or part read now stands in.
static int Scope(const HolesPage *pPage)
{
    return pPage->cOpen > 0 ? pPage->aOpen[pPage->cOpen - 1].iScope : 0;
}

// A reason that names the part of cb bytes at p: szBefore, the name, then
// szAfter, kept in the page's pool of reasons.
static const char *PartReason(HolesPage *pPage, const char *szBefore, const char *p, int cb, const char *szAfter)
{
    char *pAt = pPage->achReasons + pPage->cbReasons;
    int cbRoom = REASONS_LEN - pPage->cbReasons;
    int cbMade = snprintf(pAt, static_cast<size_t>(cbRoom), "%s%.*s%s", szBefore, cb, p, szAfter);
    if (cbMade < 0 || cbMade >= cbRoom)
        return "a part is refused; the page has more refused parts than coutify-page has room to name";
    pPage->cbReasons += cbMade + 1;
    return pAt;
}

// Why NameIndex found no room for a name in scope iScope, of cMembers members.
static const char *NoRoomReason(int iScope, int cMembers)
{
    return iScope > 0 && cMembers == PART_MEMBERS
             ? "a part's row holds at most " COUTIFY_TEXT(COUTIFY_PART_MEMBERS) " values and parts"
             : "the page has more distinct names than coutify-page has room for";
}

// Adds a hole at the pending bytes' place, refused for szReason where that is not null.
static void AddHole(HolesPage *pPage, const char *szReason, int iName)
{
    if (pPage->cHoles == HOLES_MAX) {
        pPage->fTooMany = true;
        return;
    }
    Hole *pHole = &pPage->aHoles[pPage->cHoles];
    memset(pHole, 0, sizeof *pHole);
    pHole->iName = iName;
    pHole->iLine = pPage->iPendingLine;
    pHole->iColumn = pPage->iPendingColumn;
    pHole->szReason = szReason;
    if (szReason == nullptr)
        PlaceHole(&pPage->scan, pHole);
    if (pHole->fLeadLf) {
        // A LF of our own, which the parser drops in place of the value's first.
        long iLine = pPage->iLine, iColumn = pPage->iColumn;
        Blocks(pPage, "\n", 1, true);
        pPage->iLine = iLine;
        pPage->iColumn = iColumn;
    }
    pPage->cHoles++;
}

// A part starts here, of kind '#' (rows) or '?' (optional): its block is
// followed from the state it opens in, which its end must find again.
static void OpenPart(HolesPage *pPage, int iKind, const char *pName, int cbName)
{
    Scan *pScan = &pPage->scan;
    int iParent = Scope(pPage);
    const char *szProblem = HoleNameProblem(pName, cbName);
    if (szProblem == nullptr && pPage->cOpen == PART_DEPTH)
        szProblem = "parts nest at most " COUTIFY_TEXT(COUTIFY_PART_DEPTH) " deep";
    if (szProblem == nullptr && pPage->cScopes == PARTS_MAX)
        szProblem = "the page has more parts than coutify-page has room for";
    if (szProblem == nullptr)
        szProblem = PartPlaceProblem(pScan);
    int cBefore = pPage->acMembers[iParent];
    int iName = szProblem == nullptr ? NameIndex(pPage, iParent, pName, cbName) : -1;
    if (szProblem == nullptr && iName < 0)
        szProblem = NoRoomReason(iParent, pPage->acMembers[iParent]);
    if (szProblem == nullptr && pPage->acMembers[iParent] == cBefore)
        szProblem = PartReason(pPage, "the part ", pName, cbName, " opens again, or a hole of its name stands beside it");
    if (szProblem != nullptr && pPage->cOpen < PART_DEPTH) {
        // Refused, and followed still, so that its end is not refused as well.
        AddHole(pPage, szProblem, -1);
        PartOpen *pOpen = &pPage->aOpen[pPage->cOpen++];
        pOpen->iScope = iParent;
        pOpen->fRefused = true;
        pOpen->pName = nullptr;
        NextBlock(pPage, PLACE_CUT, false);
        return;
    }
    if (szProblem != nullptr) {
        AddHole(pPage, szProblem, -1);
        return;
    }
    int iScope = pPage->cScopes++;
    pPage->aiNameKind[iName] = iKind;
    pPage->aiPartScope[iName] = iScope;
    pPage->aiScopeName[iScope] = iName;
    pPage->aiScopeParent[iScope] = iParent;
    pPage->acMembers[iScope] = 0;
    PartOpen *pOpen = &pPage->aOpen[pPage->cOpen++];
    pOpen->iScope = iScope;
    pOpen->fRefused = false;
    pOpen->pName = pPage->achNames + pPage->aiNameStart[iName];
    pOpen->cbName = cbName;
    pOpen->iLine = pPage->iPendingLine;
    pOpen->iColumn = pPage->iPendingColumn;
    StartPart(pScan, &pOpen->mark);
    NextBlock(pPage, static_cast<unsigned long>(iScope - 1) * 8 + 5, false);
}

// A part ends here: the innermost open one, of the same name, where the page
// stands as it stood where the part opened.
static void ClosePart(HolesPage *pPage, const char *pName, int cbName)
{
    Scan *pScan = &pPage->scan;
    if (pPage->cOpen == 0) {
        AddHole(pPage, PartReason(pPage, "the end of the part ", pName, cbName, ", which is not open here"), -1);
        NextBlock(pPage, PLACE_CUT, false);
        return;
    }
    PartOpen *pOpen = &pPage->aOpen[--pPage->cOpen];
    if (pOpen->fRefused) {
        NextBlock(pPage, PLACE_CUT, false);
        return;
    }
    const char *szProblem = pOpen->cbName != cbName || memcmp(pOpen->pName, pName, static_cast<size_t>(cbName)) != 0
                              ? PartReason(pPage, "the end of the part ", pName, cbName,
                                           ", where another part is open, which ends first")
                              : PartPlaceProblem(pScan);
    // Where the page stands as it did, the part is whole; else the first reason it is not.
    PartEnd iEnd = EndPart(pScan, &pOpen->mark);
    const char *szNot = iEnd == PART_CLOSES_OUTSIDE ? " closes an element it did not open; a part holds whole elements"
                      : iEnd == PART_LEAVES_OPEN ? " leaves an element it opened unclosed; a part holds whole elements"
                      : iEnd == PART_OTHER_FOREIGN ? " ends in other SVG or MathML than it starts in" : nullptr;
    if (szProblem == nullptr && iEnd == PART_TOO_DEEP)
        szProblem = "a part holds elements nested deeper than coutify-page follows";
    else if (szProblem == nullptr && szNot != nullptr)
        szProblem = PartReason(pPage, "the part ", pName, cbName, szNot);
    if (szProblem != nullptr)
        AddHole(pPage, szProblem, -1);
    NextBlock(pPage, 6, false);
}

// The page ended: each part still open is refused where it opened.
static void EndParts(HolesPage *pPage)
{
    for (int i = 0; i < pPage->cOpen; i++) {
        const PartOpen *pOpen = &pPage->aOpen[i];
        if (pOpen->fRefused || pPage->cHoles == HOLES_MAX)
            continue;
        Hole *pHole = &pPage->aHoles[pPage->cHoles++];
        memset(pHole, 0, sizeof *pHole);
        pHole->iName = -1;
        pHole->iLine = pOpen->iLine;
        pHole->iColumn = pOpen->iColumn;
        pHole->szReason = PartReason(pPage, "the part ", pOpen->pName, pOpen->cbName, " does not end");
    }
    pPage->cOpen = 0;
}

static void Feed(HolesPage *pPage, const char *p, size_t cb);

// The pending bytes are no hole: OPEN, where they start with it whole, is an
// error and is dropped; the rest is fed again, as literal bytes or holes.
static void Unpend(HolesPage *pPage, const char *szReason)
{
    char achAgain[PENDING_LEN];
    int cbOpen = static_cast<int>(strlen(pPage->pArgs->szOpen));
    int cbSkip = szReason != nullptr ? cbOpen : 0;
    int cbAgain = pPage->cbPending - cbSkip;
    memcpy(achAgain, pPage->achPending + cbSkip, static_cast<size_t>(cbAgain));
    pPage->cbPending = 0;
    if (szReason != nullptr) {
        AddHole(pPage, szReason, -1);
        AddStep(pPage, STEP_SKIP, cbOpen);
        pPage->iColumn += cbOpen;
    } else {
        // The first byte is literal; from the next on, a hole may start.
        Literal(pPage, achAgain, 1);
        memmove(achAgain, achAgain + 1, static_cast<size_t>(--cbAgain));
    }
    Feed(pPage, achAgain, static_cast<size_t>(cbAgain));
}

// Feeds cb bytes of the page: literal runs go to Literal, holes to AddHole.
static void Feed(HolesPage *pPage, const char *p, size_t cb)
{
    const char *szOpen = pPage->pArgs->szOpen, *szClose = pPage->pArgs->szClose;
    int cbOpen = static_cast<int>(strlen(szOpen)), cbClose = static_cast<int>(strlen(szClose));
    for (const char *pEnd = p + cb; p < pEnd;) {
        if (pPage->cbPending == 0) {
            // Literal bytes up to the next byte that may start OPEN.
            const char *pOpen = static_cast<const char *>(memchr(p, szOpen[0], static_cast<size_t>(pEnd - p)));
            const char *pRun = pOpen != nullptr ? pOpen : pEnd;
            if (pRun > p)
                Literal(pPage, p, static_cast<size_t>(pRun - p));
            if (pOpen == nullptr)
                return;
            p = pOpen;
            pPage->iPendingLine = pPage->iLine;
            pPage->iPendingColumn = pPage->iColumn;
            pPage->cbName = 0;
            pPage->cbSigil = 0;
        }
        int ch = static_cast<unsigned char>(*p);
        int cbPending = pPage->cbPending;
        int cbHead = cbOpen + pPage->cbSigil;  // OPEN and the sigil, where the name starts
        if (cbPending < cbOpen) {
            if (ch != static_cast<unsigned char>(szOpen[cbPending])) {
                Unpend(pPage, nullptr);
                continue;
            }
        } else if (cbPending == cbOpen && (ch == '#' || ch == '?' || ch == '/')) {
            pPage->cbSigil = 1;
        } else if (cbPending == cbHead + pPage->cbName) {
            bool fNameByte = ch == '_' || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
            if (fNameByte && pPage->cbName <= NAME_MAX_LEN) {
                pPage->cbName++;
            } else if (fNameByte || pPage->cbName == 0 || ch != static_cast<unsigned char>(szClose[0])) {
                Unpend(pPage, fNameByte ? "a hole's name is longer than " COUTIFY_TEXT(COUTIFY_NAME_MAX) " characters" : SZ_NO_HOLE);
                continue;
            }
        } else if (ch != static_cast<unsigned char>(szClose[cbPending - cbHead - pPage->cbName])) {
            Unpend(pPage, SZ_NO_HOLE);
            continue;
        }
        pPage->achPending[pPage->cbPending++] = static_cast<char>(ch);
        p++;
        if (pPage->cbPending == cbHead + pPage->cbName + cbClose && pPage->cbName > 0) {
            // A hole or a part's start or end, whole: its place, then the block that follows it.
            const char *pName = pPage->achPending + cbHead;
            int iSigil = pPage->cbSigil > 0 ? pPage->achPending[cbOpen] : 0;
            if (iSigil == '/') {
                ClosePart(pPage, pName, pPage->cbName);
            } else if (iSigil != 0) {
                OpenPart(pPage, iSigil, pName, pPage->cbName);
            } else {
                const char *szProblem = HoleNameProblem(pName, pPage->cbName);
                int iName = szProblem == nullptr ? NameIndex(pPage, Scope(pPage), pName, pPage->cbName) : -1;
                if (szProblem == nullptr && iName < 0)
                    szProblem = NoRoomReason(Scope(pPage), pPage->acMembers[Scope(pPage)]);
                if (szProblem == nullptr && pPage->aiNameKind[iName] != 0)
                    szProblem = PartReason(pPage, "a hole of the name of the part ", pName, pPage->cbName,
                                           ", which it stands beside");
                AddHole(pPage, szProblem, iName);
                const Hole *pHole = &pPage->aHoles[pPage->cHoles - 1];
                if (!pPage->fTooMany)
                    NextBlock(pPage,
                              static_cast<unsigned long>(iName < 0 ? 0 : pPage->aiMember[iName]) * 8
                                  + static_cast<unsigned long>(pHole->iPlace),
                              false);
            }
            pPage->iColumn += pPage->cbPending;
            AddStep(pPage, STEP_SKIP, pPage->cbPending);
            pPage->cbPending = 0;
        }
    }
}

// What the header's and source's slots are filled from.
struct HolesFill {
    Naming naming;
    HolesPage *pPage;
    const char *aszTypes[HOLES_MAX];
    int iName;  // the name SZ_MISSING is filled for
};

static void PutName(Output *pOut, const HolesPage *pPage, int iName)
{
    Put(pOut, pPage->achNames + pPage->aiNameStart[iName], pPage->aiNameStart[iName + 1] - pPage->aiNameStart[iName]);
}

// The name of the scope iScope's part with the parts around it, each after
// szBetween: rows.links; nothing for the page.
static void PutPath(Output *pOut, const HolesPage *pPage, int iScope, const char *szBetween)
{
    if (iScope <= 0 || iScope >= PARTS_MAX)
        return;
    PutPath(pOut, pPage, pPage->aiScopeParent[iScope], szBetween);
    if (pPage->aiScopeParent[iScope] > 0)
        PutSz(pOut, szBetween);
    PutName(pOut, pPage, pPage->aiScopeName[iScope]);
}

// The name of the row type of scope iScope's part, in the page's namespace: _1<>, or _values<> for the page.
static void PutRowType(Output *pOut, int iScope, bool fTemplate)
{
    if (iScope == 0) {
        PutSz(pOut, "_values");
    } else {
        PutSz(pOut, "_");
        PutNumber(pOut, static_cast<unsigned long long>(iScope));
    }
    PutSz(pOut, fTemplate ? "<>" : "");
}

// The scope of the page's own namespace, in full: ::site::coutify_PrintHello.
static void PutScope(Output *pOut, const Names *pNames)
{
    const char *szName = pNames->szFunction;
    for (const char *p; (p = strstr(szName, "::")) != nullptr;)
        szName = p + 2;
    PutSz(pOut, "::");
    Put(pOut, pNames->szFunction, static_cast<int>(static_cast<size_t>(szName - pNames->szFunction)));
    PutSz(pOut, "coutify_");
    PutSz(pOut, szName);
}

static void FillHoles(Output *pOut, const char *pName, int cb, void *pv);

// The type of the member of the name iName: a hole's value, or a part's rows.
static void PutMemberType(Output *pOut, const HolesFill *pFill, int iName)
{
    const HolesPage *pPage = pFill->pPage;
    PutSz(pOut, "::coutify::v" COUTIFY_ABI "::");
    if (pPage->aiNameKind[iName] == 0) {
        PutSz(pOut, pFill->aszTypes[iName]);
        return;
    }
    PutSz(pOut, pPage->aiNameKind[iName] == '#' ? "Rows< " : "Optional< ");
    PutScope(pOut, pFill->naming.pNames);
    PutSz(pOut, "::");
    PutRowType(pOut, pPage->aiPartScope[iName], true);
    PutSz(pOut, " >");
}

// The members of scope iScope's row, a line each; fChecked, each with the
// default that fails to compile, naming it, where a caller leaves it out.
static void PutMembers(Output *pOut, const HolesFill *pFill, int iScope, bool fChecked)
{
    const HolesPage *pPage = pFill->pPage;
    bool fFirst = true;
    for (int i = 0; i < pPage->cNames; i++) {
        if (pPage->aiNameScope[i] != iScope)
            continue;
        PutSz(pOut, fFirst ? "    " : "\n    ");
        fFirst = false;
        PutMemberType(pOut, pFill, i);
        PutSz(pOut, " ");
        PutName(pOut, pPage, i);
        if (fChecked) {
            PutSz(pOut, " = ");
            PutScope(pOut, pFill->naming.pNames);
            PutSz(pOut, "::missing_");
            if (iScope > 0) {
                PutNumber(pOut, static_cast<unsigned long long>(iScope));
                PutSz(pOut, "_");
            }
            PutName(pOut, pPage, i);
            PutSz(pOut, "<");
            PutRowType(pOut, iScope, false);
            PutSz(pOut, ">()");
        }
        PutSz(pOut, ";");
    }
}

// The functions that fail to compile for the members of scope iScope a caller leaves out.
static void PutMissing(Output *pOut, HolesFill *pFill, int iScope)
{
    for (pFill->iName = 0; pFill->iName < pFill->pPage->cNames; pFill->iName++)
        if (pFill->pPage->aiNameScope[pFill->iName] == iScope)
            PutTemplate(pOut, SZ_MISSING, FillHoles, pFill);
}

// Reads the page, placing its holes and planning the source's blocks, the
// plan that the source is then written from; a page that cannot be read
// again from its start, as a pipe, is kept for that in a file of our own
// beside the source, szCopy, which the caller removes. False, with a
// message, where it cannot be read or kept.
static bool PlanHoles(HolesPage *pPage, char *szCopy)
{
    static char achChunk[BLOCK_LEN];
    pPage->iLine = 1;
    pPage->iColumn = 1;
    pPage->cBlocks = 1;
    pPage->cScopes = 1;
    pPage->aiScopeName[0] = -1;
    pPage->aiScopeParent[0] = -1;
    pPage->iPageHash = HASH_START;
    szCopy[0] = '\0';
    off_t iStart = lseek(pPage->input.fd, 0, SEEK_CUR);
    int fdCopy = -1;
    if (iStart < 0) {
        CheckPath(snprintf(szCopy, PATH_LEN, "%s.%ld.page.partial", pPage->pArgs->szSource, static_cast<long>(getpid())),
                  PATH_LEN, szCopy);
        fdCopy = open(szCopy, O_RDWR | O_CREAT | O_EXCL | O_BINARY_IF_ANY, 0600);
#ifndef _WIN32
        // Gone from the folder at once, so that nothing can leave it behind; Windows keeps it until it is closed.
        if (fdCopy >= 0 && unlink(szCopy) == 0)
            szCopy[0] = '\0';
#endif
        if (fdCopy < 0)
            szCopy[0] = '\0';
    }
    bool fGood = iStart >= 0 || fdCopy >= 0;
    for (int cb; fGood && !pPage->fTooMany && (cb = ReadChunk(&pPage->input, achChunk, BLOCK_LEN)) > 0;) {
        pPage->iPageHash = Hash(pPage->iPageHash, achChunk, static_cast<size_t>(cb));
        fGood = fdCopy < 0 || WriteOut(fdCopy, achChunk, cb);
        Feed(pPage, achChunk, static_cast<size_t>(cb));
    }
    while (pPage->cbPending > 0)
        Unpend(pPage, pPage->cbPending >= static_cast<int>(strlen(pPage->pArgs->szOpen)) ? SZ_NO_HOLE : nullptr);
    pPage->aiEntry[pPage->cBlocks - 1] = PLACE_END;
    EndParts(pPage);
    EndScan(&pPage->scan);
    int iErrno = errno;
    if (pPage->input.iState == IN_FAILED)
        fGood = false;
    pPage->fdAgain = fdCopy >= 0 ? fdCopy : pPage->input.fd;
    fGood = fGood && lseek(pPage->fdAgain, fdCopy >= 0 ? 0 : iStart, SEEK_SET) == (fdCopy >= 0 ? 0 : iStart);
    if (!fGood)
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", pPage->pArgs->szPage, strerror(iErrno != 0 ? iErrno : errno));
    return fGood;
}

// Writes the source's blocks as the plan's steps say, reading the page again;
// marks the output failed, with a message, where the page is not what was planned.
static void PutHoleBlocks(Output *pOut, HolesPage *pPage)
{
    static char ach[BLOCK_LEN];
    static Input again;
    pPage->pOut = pOut;
    pPage->cBlocks = 1;
    pPage->cbLiteral = 0;
    (void)snprintf(pPage->cut.szData, sizeof pPage->cut.szData, "achBlock");
    OpenInput(&again, pPage->fdAgain, true);
    unsigned long long iHash = HASH_START;
    bool fSame = true;
    for (int i = 0; fSame && !pOut->fFailed && i < pPage->cSteps; i++) {
        const Step *pStep = &pPage->aSteps[i];
        if (pStep->iKind == STEP_LF) {
            PutBlockBytes(pPage, "\n", 1);
        } else if (pStep->iKind == STEP_CUT) {
            PutCut(pPage);
        } else {
            for (long cbLeft = pStep->cb; fSame && cbLeft > 0;) {
                int cb = ReadChunk(&again, ach, cbLeft < BLOCK_LEN ? static_cast<int>(cbLeft) : BLOCK_LEN);
                fSame = cb > 0;
                iHash = Hash(iHash, ach, static_cast<size_t>(cb > 0 ? cb : 0));
                if (fSame && pStep->iKind == STEP_BYTES)
                    PutBlockBytes(pPage, ach, static_cast<size_t>(cb));
                cbLeft -= cb;
            }
        }
    }
    FlushLiteral(pPage);
    fSame = fSame && ReadChunk(&again, ach, 1) == 0 && again.iState != IN_FAILED && iHash == pPage->iPageHash;
    if (!fSame && !pOut->fFailed) {
        (void)fprintf(stderr, "coutify-page: %s changed while it was read; build again\n", pPage->pArgs->szPage);
        pOut->fFailed = true;
    }
}

// FUNCTION's last name, as the skeletons' NAME.
static void PutFunctionName(Output *pOut, const HolesFill *pFill)
{
    (void)PutNamingSlot(pOut, &pFill->naming, "NAME", 4);
}

// The type of scope iScope, from the page's namespace: the values, or a part's row.
static void PutScopeType(Output *pOut, const HolesFill *pFill, int iScope)
{
    if (iScope == 0) {
        PutFunctionName(pOut, pFill);
        PutSz(pOut, "Values");
        return;
    }
    PutSz(pOut, "coutify_");
    PutFunctionName(pOut, pFill);
    PutSz(pOut, "::");
    PutRowType(pOut, iScope, true);
}

// The offsets of scope iScope's members, or a null Offsets where it has none.
static void PutOffsets(Output *pOut, const HolesFill *pFill, int iScope)
{
    if (pFill->pPage->acMembers[iScope] == 0) {
        PutSz(pOut, "::coutify::v" COUTIFY_ABI "::Offsets()");
        return;
    }
    PutSz(pOut, "aiOffsets");
    if (iScope > 0) {
        PutSz(pOut, "_");
        PutNumber(pOut, static_cast<unsigned long long>(iScope));
    }
}

static void FillHoles(Output *pOut, const char *pName, int cb, void *pv)
{
    HolesFill *pFill = static_cast<HolesFill *>(pv);
    HolesPage *pPage = pFill->pPage;
    const char *szV = COUTIFY_ABI;
    bool fMembers = IsSlot(pName, cb, "MEMBERS"), fChecked = IsSlot(pName, cb, "CHECKED_MEMBERS");
    bool fBlocks = IsSlot(pName, cb, "BLOCK_LIST"), fLengths = IsSlot(pName, cb, "LENGTH_LIST");
    if (PutNamingSlot(pOut, &pFill->naming, pName, cb)) {
        return;
    } else if (IsSlot(pName, cb, "VALUES")) {
        PutTemplate(pOut, SZ_VALUES, FillNaming, &pFill->naming);
    } else if (IsSlot(pName, cb, "DATA")) {
        PutSz(pOut, "achBlock");
    } else if (IsSlot(pName, cb, "BYTES")) {
        PutHoleBlocks(pOut, pPage);
    } else if (IsSlot(pName, cb, "MISSING")) {
        PutMissing(pOut, pFill, 0);
    } else if (IsSlot(pName, cb, "MEMBER_TYPE")) {
        PutMemberType(pOut, pFill, pFill->iName);
    } else if (IsSlot(pName, cb, "MISSING_ID")) {
        // A member of a part's row is named with its part's number before it.
        if (pPage->aiNameScope[pFill->iName] > 0) {
            PutNumber(pOut, static_cast<unsigned long long>(pPage->aiNameScope[pFill->iName]));
            PutSz(pOut, "_");
        }
        PutName(pOut, pPage, pFill->iName);
    } else if (IsSlot(pName, cb, "WHAT")) {
        PutSz(pOut, pPage->aiNameKind[pFill->iName] != 0 ? "part" : "hole");
    } else if (IsSlot(pName, cb, "SHOWN")) {
        PutPath(pOut, pPage, pPage->aiNameScope[pFill->iName], ".");
        PutSz(pOut, pPage->aiNameScope[pFill->iName] > 0 ? "." : "");
        PutName(pOut, pPage, pFill->iName);
    } else if (IsSlot(pName, cb, "NONE")) {
        if (pPage->aiNameKind[pFill->iName] == 0) {
            PutSz(pOut, "0");
        } else {
            PutMemberType(pOut, pFill, pFill->iName);
            PutSz(pOut, pPage->aiNameKind[pFill->iName] == '#' ? "(nullptr, 0)" : "(nullptr)");
        }
    } else if (fMembers || fChecked) {
        PutMembers(pOut, pFill, 0, fChecked);
    } else if (IsSlot(pName, cb, "CHECKED_PARTS") || IsSlot(pName, cb, "PARTS")) {
        // Each part's row before the row it stands in: the deepest first.
        bool fCheckedParts = IsSlot(pName, cb, "CHECKED_PARTS");
        for (int iScope = pPage->cScopes - 1; iScope > 0; iScope--) {
            if (fCheckedParts)
                PutMissing(pOut, pFill, iScope);
            PutSz(pOut, "// The row of the part ");
            PutPath(pOut, pPage, iScope, ".");
            PutSz(pOut, ".\ntemplate <class = void> struct ");
            PutRowType(pOut, iScope, false);
            PutSz(pOut, " {\n");
            PutMembers(pOut, pFill, iScope, fCheckedParts);
            PutSz(pOut, pPage->acMembers[iScope] > 0 ? "\n};\n" : "};\n");
        }
    } else if (IsSlot(pName, cb, "ROW_TYPES")) {
        for (int iScope = 1; iScope < pPage->cScopes; iScope++) {
            PutSz(pOut, "typedef ");
            PutScopeType(pOut, pFill, iScope);
            PutSz(pOut, " ");
            PutFunctionName(pOut, pFill);
            PutSz(pOut, "_");
            PutPath(pOut, pPage, iScope, "_");
            PutSz(pOut, ";\n");
        }
    } else if (IsSlot(pName, cb, "SHAPES")) {
        if (pPage->cScopes > 1) {
            PutSz(pOut, "aShapes");
        } else {
            PutSz(pOut, "::coutify::v");
            PutSz(pOut, szV);
            PutSz(pOut, "::Shapes()");
        }
    } else if (IsSlot(pName, cb, "OFFSETS")) {
        // Where each value and part stands in the values, and in each part's row.
        for (int iScope = 0; iScope < pPage->cScopes; iScope++) {
            if (pPage->acMembers[iScope] == 0)
                continue;
            PutSz(pOut, "    static const ::std::size_t ");
            PutOffsets(pOut, pFill, iScope);
            PutSz(pOut, "[] = {");
            for (int i = 0, k = 0; i < pPage->cNames; i++) {
                if (pPage->aiNameScope[i] != iScope)
                    continue;
                PutSz(pOut, k++ % 2 == 0 ? "\n        offsetof(" : " offsetof(");
                PutScopeType(pOut, pFill, iScope);
                PutSz(pOut, ", ");
                PutName(pOut, pPage, i);
                PutSz(pOut, "),");
            }
            PutSz(pOut, "\n    };\n");
        }
        if (pPage->cScopes > 1) {
            // Each part: its member in what it stands in, its row's size, and where its row's members stand.
            PutSz(pOut, "    static const ::coutify::v");
            PutSz(pOut, szV);
            PutSz(pOut, "::Shape aShapes[] = {");
            for (int iScope = 1; iScope < pPage->cScopes; iScope++) {
                PutSz(pOut, "\n        { ");
                PutNumber(pOut, static_cast<unsigned long long>(pPage->aiMember[pPage->aiScopeName[iScope]]));
                PutSz(pOut, ", sizeof(");
                PutScopeType(pOut, pFill, iScope);
                PutSz(pOut, "), ");
                PutOffsets(pOut, pFill, iScope);
                PutSz(pOut, " },");
            }
            PutSz(pOut, "\n    };\n");
        }
    } else if (IsSlot(pName, cb, "OFFSET_LIST")) {
        PutOffsets(pOut, pFill, 0);
    } else if (fBlocks || fLengths || IsSlot(pName, cb, "TABLE")) {
        for (int i = 0; i < pPage->cBlocks; i++) {
            // A block of MSVC's alone is listed for it alone; so is the
            // nothing that follows the block before it, whose own entry it carries.
            bool fMsvc = fBlocks || fLengths ? pPage->afMsvc[i] : i + 1 < pPage->cBlocks && pPage->afMsvc[i + 1];
            PutSz(pOut, fMsvc ? "#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)\n" : "");
            PutSz(pOut, fLengths ? "    sizeof achBlock" : fBlocks ? "    achBlock" : "    ");
            PutNumber(pOut, fBlocks || fLengths ? static_cast<unsigned long long>(i) : fMsvc ? 0 : pPage->aiEntry[i]);
            PutSz(pOut, fLengths ? " - 1,\n" : ",\n");
            PutSz(pOut, fMsvc ? "#endif\n" : "");
        }
    }
}

// Writes to stderr a line for each hole that is refused, in page order; true when there is none.
static bool ReportHoles(const HolesPage *pPage)
{
    bool fGood = !pPage->fTooMany;
    for (int i = 0; i < pPage->cHoles; i++) {
        const Hole *pHole = &pPage->aHoles[i];
        if (pHole->szReason == nullptr)
            continue;
        (void)fprintf(stderr, "%s:%ld:%ld: error: %s\n", pPage->pArgs->szPage, pHole->iLine, pHole->iColumn, pHole->szReason);
        fGood = false;
    }
    if (pPage->fTooMany)
        (void)fprintf(stderr, "%s: error: the page has more than %d holes, or blocks of 60,000 bytes and holes together\n",
                      pPage->pArgs->szPage, HOLES_MAX);
    return fGood;
}

// Writes the source from the plan, then the header; the exit status.
static int WriteFiles(const HolesArgs *pArgs, const HolesPage *pPage, HolesFill *pFill)
{
    // Text where every hole of a name stands in text, Url where one starts a URL, else Plain.
    for (int i = 0; i < pPage->cNames; i++)
        pFill->aszTypes[i] = "Text";
    for (int i = 0; i < pPage->cHoles; i++) {
        const Hole *pHole = &pPage->aHoles[i];
        const char **pszType = &pFill->aszTypes[pHole->iName];
        if (pHole->iPlace == PLACE_URL)
            *pszType = "Url";
        else if (pHole->iPlace != PLACE_TEXT && strcmp(*pszType, "Text") == 0)
            *pszType = "Plain";
    }
    Output source, header;
    if (!OpenOutput(&source, pArgs->szSource)) {
        (void)fprintf(stderr, "coutify-page: cannot write beside %s: %s\n", pArgs->szSource, strerror(errno));
        return 1;
    }
    PutTemplate(&source, SZ_HOLES_SOURCE, FillHoles, pFill);
    if (!OpenOutput(&header, pArgs->szHeader)) {
        (void)fprintf(stderr, "coutify-page: cannot write beside %s: %s\n", pArgs->szHeader, strerror(errno));
        source.fFailed = true;
        (void)CloseOutput(&source, pArgs->szSource);
        return 1;
    }
    PutTemplate(&header, SZ_HOLES_HEADER, FillHoles, pFill);
    const char *szFailed = !CloseOutput(&header, pArgs->szHeader, true) ? pArgs->szHeader
                         : !CloseOutput(&source, pArgs->szSource) ? pArgs->szSource : nullptr;
    if (szFailed != nullptr) {
        (void)fprintf(stderr, "coutify-page: cannot write %s: %s\n", szFailed, strerror(errno));
        if (szFailed == pArgs->szHeader) {
            source.fFailed = true;
            (void)CloseOutput(&source, pArgs->szSource);
        }
        return 1;
    }
    return 0;
}

int WriteHoles(const HolesArgs *pArgs)
{
    static HolesPage page;  // static, as it is large
    static HolesFill fill;
    memset(&page, 0, sizeof page);
    memset(&fill, 0, sizeof fill);
    int fdPage = 0;
    if (strcmp(pArgs->szPage, "-") != 0 && (fdPage = open(pArgs->szPage, O_RDONLY | O_BINARY_IF_ANY)) < 0) {
        (void)fprintf(stderr, "coutify-page: cannot open %s: %s\n", pArgs->szPage, strerror(errno));
        return 1;
    }
    for (const char *szOutput : { pArgs->szHeader, pArgs->szSource }) {
        const char *szProblem = OutputProblem(szOutput, fdPage, SZ_MADE_BY);
        if (szProblem != nullptr) {
            (void)fprintf(stderr, "coutify-page: OUTPUT %s %s\n", szOutput, szProblem);
            return 2;
        }
    }
    // The plan first: the page read, its holes placed and its blocks cut; then the files.
    page.pArgs = pArgs;
    OpenInput(&page.input, fdPage, true);
    StartScan(&page.scan, page.aHoles, &page.cHoles);
    fill.naming.pNames = &pArgs->names;
    fill.pPage = &page;
    char szCopy[PATH_LEN];
    bool fPlanned = PlanHoles(&page, szCopy);
    int iWritten = fPlanned && ReportHoles(&page) ? WriteFiles(pArgs, &page, &fill) : 1;
    if (page.fdAgain != fdPage && page.fdAgain >= 0)
        (void)close(page.fdAgain);
    if (szCopy[0] != '\0')
        (void)unlink(szCopy);  // the copy of standard input, ours
    return fPlanned ? iWritten : 1;
}
