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

// The builder reads szLineIn in blocks up to its end, so all MAX_LEN bytes of
// it must be initialised, and it may write szHTML past the text it returns.
// A piece with neither PIECE_LF nor PIECE_CUT ended with the input.

// Fills szHTML with the text for the bytes of szLineIn before its first NUL, then a NUL; returns its length.
int BuildStatement(const char *szLineIn, int fPiece, char *szHTML);

#endif
