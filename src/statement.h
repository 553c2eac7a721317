// The statement builder: one piece of a line in, the C++ text that prints it
// out; and the literal builder: any bytes in, a string literal that holds them.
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
};

// The builder reads szLineIn in blocks up to its end, so all MAX_LEN bytes of
// it must be initialised, and it may write szHTML past the text it returns.
// A piece with neither PIECE_LF nor PIECE_CUT ended with the input.

// Fills szHTML with the statement for the bytes of szLineIn before its first NUL, then a NUL; returns its length.
int BuildStatement(const char *szLineIn, int fPiece, char *szHTML);

// A literal holds at most LITERAL_MAX bytes; szLiteral takes its two quotes,
// at most 4 characters a byte ("\ooo") and a NUL.
const int LITERAL_MAX = MAX_LEN;
const int LITERAL_LEN = 2 + 4 * LITERAL_MAX + 1;

// Fills szLiteral with a string literal of the cb <= LITERAL_MAX bytes at p,
// then a NUL; returns its length. Every byte prints as it is under any
// source charset: a line feed is "\n", '"' and '\' and the '?' of a
// trigraph get a backslash, and control bytes (tab aside) and bytes
// 0x7F-0xFF are octal escapes, so the literal is printable ASCII.
int BuildLiteral(const char *p, int cb, char *szLiteral);

#endif
