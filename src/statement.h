// The statement builder: one piece of a line in, the C++ text that prints it out.
#ifndef COUTIFY_STATEMENT_H
#define COUTIFY_STATEMENT_H

// szLineIn: at most MAX_LEN - 1 = 999 content bytes, then a NUL.
const int MAX_LEN = 1000;

// szHTML: "cout << \"" (9) + at most 4 per content byte ("\ooo") +
// "\" << endl;" (10) + CR LF (2) = 4017 bytes; the builder's NUL stands
// where main later puts the CR.
const int HTML_LEN = 9 + 4 * (MAX_LEN - 1) + 10 + 2;

// How a piece of a line came to its end, and so which statement it gets.
enum {
    PIECE_LF = 1,         // at a line feed: the statement ends with << endl
    PIECE_CUT = 2,        // after MAX_LEN - 1 bytes, the line going on in the next piece
    PIECE_AFTER_CUT = 4,  // with either: the piece before this one was PIECE_CUT
    PIECE_PAGE = 8,       // not a statement but a literal of a page's source:
                          // "PIECE\n" (or "PIECE" without PIECE_LF), every byte
                          // 0x80-0xFF an octal escape, so any source charset reads it
};

// Fills szHTML (HTML_LEN bytes) with the statement that prints the bytes of
// szLineIn before its first NUL, then a NUL; returns the statement's length.
// All MAX_LEN bytes of szLineIn must be initialised: the scan reads in blocks
// up to the end of the buffer, and may write szHTML past the statement.
// fPiece holds the PIECE_ flags; a piece with neither PIECE_LF nor PIECE_CUT
// ended with the input.
int BuildStatement(const char *szLineIn, int fPiece, char *szHTML);

#endif
