// A page's outputs: its header, its source, or coutify's statements.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "../statement.h"
#include "page.h"
#include "system.h"

// What a page's header and source are filled from.
struct PageFill {
    Naming naming;
    Bytes bytes;
};

// Fills the slots of a page's header and source.
static void FillPage(Output *pOut, const char *pName, int cb, void *pv)
{
    PageFill *pFill = static_cast<PageFill *>(pv);
    if (!PutNamingSlot(pOut, &pFill->naming, pName, cb))
        (void)PutBytesSlot(pOut, &pFill->bytes, pName, cb);
}

// Adds a line of comment, then coutify's statements for the page, each ending in CR LF.
static void PutStatements(Output *pOut, Input *pInput, Naming *pNaming)
{
    char szLineIn[MAX_LEN] = {};  // the builder reads past the NUL, so no byte stays undefined
    char szHTML[HTML_LEN];
    PutTemplate(pOut, SZ_STATEMENTS, FillNaming, pNaming);
    for (int fEnd, fAfterCut = 0; !pOut->fFailed && (fEnd = ReadLine(pInput, szLineIn)) >= 0;
         fAfterCut = fEnd == PIECE_CUT ? PIECE_AFTER_CUT : 0) {
        int iLen = BuildStatement(szLineIn, fEnd | fAfterCut, szHTML);
        szHTML[iLen] = '\r';
        szHTML[iLen + 1] = '\n';
        Put(pOut, szHTML, iLen + 2);
    }
}

int WritePage(const PageArgs *pArgs)
{
    static Input input;  // static, as it is large
    Output out;
    int fdPage = 0;
    bool fReads = pArgs->kind == KIND_SOURCE || pArgs->kind == KIND_STATEMENTS;
    if (fReads && strcmp(pArgs->szPage, "-") != 0 && (fdPage = open(pArgs->szPage, O_RDONLY | O_BINARY_IF_ANY)) < 0) {
        (void)fprintf(stderr, "coutify-page: cannot open %s: %s\n", pArgs->szPage, strerror(errno));
        return 1;
    }
    const char *szProblem = OutputProblem(pArgs->szOutput, fReads ? fdPage : -1, SZ_MADE_BY);
    if (szProblem != nullptr) {
        (void)fprintf(stderr, "coutify-page: OUTPUT %s %s\n", pArgs->szOutput, szProblem);
        return 2;
    }
    OpenInput(&input, fdPage, pArgs->fBinary);
    if (!OpenOutput(&out, pArgs->szOutput)) {
        (void)fprintf(stderr, "coutify-page: cannot write beside %s: %s\n", pArgs->szOutput, strerror(errno));
        return 1;
    }
    PageFill fill = {};
    fill.naming.pNames = &pArgs->names;
    fill.bytes.pInput = &input;
    (void)snprintf(fill.bytes.szData, sizeof fill.bytes.szData, "achBlock");
    if (pArgs->kind == KIND_STATEMENTS)
        PutStatements(&out, &input, &fill.naming);
    else
        PutTemplate(&out, pArgs->kind == KIND_SOURCE ? SZ_SOURCE : SZ_HEADER, FillPage, &fill);
    int iErrno = errno;
    if (input.iState == IN_FAILED) {
        out.fFailed = true;
        (void)CloseOutput(&out, pArgs->szOutput);
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", pArgs->szPage, strerror(iErrno));
        return 1;
    }
    if (!CloseOutput(&out, pArgs->szOutput)) {
        (void)fprintf(stderr, "coutify-page: cannot write %s: %s\n", pArgs->szOutput, strerror(errno));
        return 1;
    }
    return 0;
}
