// coutify: reads a document on standard input and writes, for each line,
// cout << "LINE" << endl; with the line's quotes, backslashes and trigraphs
// escaped. CRs on input are dropped, 0x1A ends the input, lines end in CR LF;
// a piece cut from a long line, and a last line without a line feed, get no endl.
#include "io.h"
#include "statement.h"

// Converts standard input; exits 0 when all went out, 1 on a failed read or write.
int main()
{
    Input input;
    char szLineIn[MAX_LEN] = {};  // the builder reads past the NUL, so no byte stays undefined
    char szHTML[HTML_LEN];

    OpenInput(&input, 0, false);
    OpenStreams();
    // fAfterCut: PIECE_AFTER_CUT when the piece before was cut mid-line.
    for (int fEnd, fAfterCut = 0; (fEnd = ReadLine(&input, szLineIn)) >= 0;
         fAfterCut = fEnd == PIECE_CUT ? PIECE_AFTER_CUT : 0) {
        int iLen = BuildStatement(szLineIn, fEnd | fAfterCut, szHTML);
        szHTML[iLen] = '\r';
        szHTML[iLen + 1] = '\n';
        // One write per statement, its flush. Once the output is gone, stop:
        // reading on would never end on an endless input such as a pipe from
        // yes. (Written this way round, GCC lays the loop out tighter.)
        if (WriteOut(1, szHTML, iLen + 2))
            continue;
        return 1;
    }
    return input.iState == IN_FAILED ? 1 : 0;
}
