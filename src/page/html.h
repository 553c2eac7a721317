// Where a hole stands in a page, as the HTML standard's tokenizer, fed the
// page without its holes, finds it (html.cpp), with as much of the tree
// builder's stack as decides the tokenizer's state (tree.cpp).
#ifndef COUTIFY_PAGE_HTML_H
#define COUTIFY_PAGE_HTML_H
#include <cstddef>
#include <cstring>

enum {
    PLACE_CUT,       // none: a block cut for MSVC, in the source's table
    PLACE_TEXT,      // text, where a coutify::Html prints as it is
    PLACE_ESCAPED,   // RCDATA or a quoted attribute's value: escaped as text
    PLACE_URL,       // the start of a URL: a value of another scheme prints about:invalid#coutify
    PLACE_URL_PART,  // later in a URL: percent-encoded
    PLACE_END = 7,   // the end of the table
};
const int HOLES_MAX = 100000;     // the most holes in a page
const int TAG_NAME_LEN = 32;      // of a tag's name, enough to tell every name that matters
const int ATTR_NAME_LEN = 256;    // of an attribute's
const int ATTR_VALUE_LEN = 32;    // of the start of its value: an encoding
const int SCHEME_LEN = 8;         // of a URL's scheme, longer than the four allowed
const int STACK_MAX = 256;        // the deepest foreign content followed
const int OPEN_TAGS_MAX = 256;    // the HTML elements followed inside parts
// A hole of the page.
struct Hole {
    int iName;             // its name's index, or -1 where it is not a hole
    int iPlace;            // PLACE_TEXT to PLACE_URL_PART, where it is not refused
    long iLine, iColumn;   // of its first byte, each from 1
    const char *szReason;  // why it is refused, or null
    bool fMetaContent;     // in a <meta>'s content, refused where the tag has http-equiv
    bool fLeadLf;          // right after <pre>, <listing> or <textarea>, whose first LF the parser drops
};
// An open element of foreign content, or an HTML one inside it.
struct HtmlElement {
    char achName[TAG_NAME_LEN];
    int cbName;
    int iNamespace;     // NS_SVG, NS_MATH or NS_HTML
    bool fIsland;       // foreign content began with it, in the page's HTML
    bool fIntegration;  // an HTML integration point
    bool fMathText;     // a MathML text integration point
    bool fAnnotation;   // MathML's annotation-xml
    bool fScript, fStyle;
};
enum { NS_SVG = 1, NS_MATH, NS_HTML };
const int SEEN_BITS = 1024;  // the names of HTML elements the page opened, hashed
// The tokenizer's state, and what its tag and attribute are so far.
struct Scan {
    int iState;
    int iRaw;                // RCDATA or RAWTEXT, which an end tag's start came from
    Hole *aHoles;            // the page's holes so far, whose verdicts a tag's end may change
    const int *pcHoles;
    bool fInTag, fEndTag, fSelfClosing;
    int iTagHoles;           // the tag's first hole
    char achTag[TAG_NAME_LEN];
    int cbTag;               // TAG_NAME_LEN + 1 where it is longer
    char achLast[TAG_NAME_LEN];  // the start tag that switched to script, RCDATA or raw text
    int cbLast;
    char achTemp[TAG_NAME_LEN];  // script's double-escape buffer
    int cbTemp;
    char achMarkup[8];       // the bytes after <!
    int cbMarkup;
    bool fHttpEquiv;         // the tag has these attributes
    bool fHtmlEncoding;      // encoding="text/html" or application/xhtml+xml
    bool fFontBreaks;        // color, face or size
    char achAttr[ATTR_NAME_LEN];
    int cbAttr;
    bool fUrlValue;          // the value is a URL
    bool fOnlySpace;         // its literal bytes so far are up to 0x20
    bool fHoleBefore;        // a hole stands in it already
    bool fInReach;           // no ':', '/', '?' or '#' so far, so a scheme may still be made
    bool fAmpInReach;        // a '&' stood in that reach
    bool fBadScheme;         // its literal scheme is none of the four
    int iReachHoles;         // the first hole in that reach
    char achScheme[SCHEME_LEN];
    int cbScheme;            // SCHEME_LEN + 1 where it is longer
    bool fSchemeChars;       // what is in it so far may be a scheme
    char achValue[ATTR_VALUE_LEN];
    int cbValue;
    HtmlElement aStack[STACK_MAX];
    int cStack;              // may be more than STACK_MAX
    unsigned char abSeen[SEEN_BITS / 8];  // names opened outside foreign content, which may still be open
    const char *szUnknown;   // why the tree is not known from here on, every later hole refused for it
    bool fLfDrops;           // the last byte ended <pre>, <listing> or <textarea>
    // Inside parts, the HTML elements opened outside foreign content since
    // the outermost opened, each closed by its own end tag alone.
    int cParts;              // how many parts are open
    char aachOpen[OPEN_TAGS_MAX][TAG_NAME_LEN];
    int acbOpen[OPEN_TAGS_MAX];
    int cOpenTags;
    int iFloor;              // how many were open when the innermost part opened
    char achUnbalanced[TAG_NAME_LEN + 1];  // an end tag of an element the innermost part did not open, or ""
    bool fTooDeep;           // more than OPEN_TAGS_MAX opened
};
// Starts the tokenizer in the data state, with the page's holes, *pcHoles of them.
void StartScan(Scan *pScan, Hole *aHoles, const int *pcHoles);
// Feeds it cb bytes of the page.
void ScanBytes(Scan *pScan, const char *p, size_t cb);
// Gives the hole at the tokenizer's place its place or the reason it is refused.
void PlaceHole(Scan *pScan, Hole *pHole);
// The page ended: a hole in a tag that never closed is refused.
void EndScan(Scan *pScan);
// Why a part may not open or close here, or null: only in text, not in a
// tag, comment, script, style or other raw text, nor right after a tag
// whose first LF the parser drops, and where the tree is known.
const char *PartPlaceProblem(const Scan *pScan);
// What a part's end must find as its start left it, and what the part
// around it had followed.
struct PartMark {
    unsigned long long iStack;  // a hash of the foreign content open
    int cOpenTags;              // the HTML elements open
    int iFloor;                 // the part around it's floor
};
// How a part ends: where it started, or else how not.
enum PartEnd { PART_WHOLE, PART_CLOSES_OUTSIDE, PART_LEAVES_OPEN, PART_OTHER_FOREIGN, PART_TOO_DEEP };
// A part starts here: followed from now on, its start noted in *pMark.
void StartPart(Scan *pScan, PartMark *pMark);
// The part started at *pMark ends here: how, and the part around it, if
// any, followed on; its place is PartPlaceProblem's to judge.
PartEnd EndPart(Scan *pScan, const PartMark *pMark);

// The tokenizer's states, named as the standard names them.
enum {
    S_DATA, S_RCDATA, S_RAWTEXT, S_SCRIPT, S_PLAINTEXT,
    S_TAG_OPEN, S_END_TAG_OPEN, S_TAG_NAME,
    S_RAW_LT, S_RAW_END_OPEN, S_RAW_END_NAME,  // RCDATA's and RAWTEXT's, iRaw saying which
    S_SCRIPT_LT, S_SCRIPT_END_OPEN, S_SCRIPT_END_NAME, S_ESC_START, S_ESC_START_DASH,
    S_ESC, S_ESC_DASH, S_ESC_DASH_DASH, S_ESC_LT, S_ESC_END_OPEN, S_ESC_END_NAME,
    S_DESC_START, S_DESC, S_DESC_DASH, S_DESC_DASH_DASH, S_DESC_LT, S_DESC_END,
    S_BEFORE_ATTR_NAME, S_ATTR_NAME, S_AFTER_ATTR_NAME, S_BEFORE_ATTR_VALUE,
    S_VALUE_DQ, S_VALUE_SQ, S_VALUE_UQ, S_AFTER_VALUE_Q, S_SELF_CLOSING,
    S_BOGUS, S_MARKUP_OPEN, S_COMMENT_START, S_COMMENT_START_DASH, S_COMMENT,
    S_COMMENT_END_DASH, S_COMMENT_END, S_COMMENT_END_BANG, S_DOCTYPE,
    S_CDATA, S_CDATA_BRACKET, S_CDATA_END,
};

inline bool IsSpace(int ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\f' || ch == '\r';
}

inline bool IsAlpha(int ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

inline int Lower(int ch)
{
    return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch;
}

// True when the name of cb bytes at p is sz.
inline bool Is(const char *p, int cb, const char *sz)
{
    return strlen(sz) == static_cast<size_t>(cb) && memcmp(p, sz, static_cast<size_t>(cb)) == 0;
}

// True when the name of cb bytes at p is one of the space-separated words of szList.
inline bool IsOneOf(const char *p, int cb, const char *szList)
{
    for (const char *sz = szList; *sz != '\0';) {
        const char *pEnd = strchr(sz, ' ');
        if (pEnd == nullptr)
            pEnd = sz + strlen(sz);
        if (pEnd - sz == cb && memcmp(sz, p, static_cast<size_t>(cb)) == 0)
            return true;
        sz = *pEnd == ' ' ? pEnd + 1 : pEnd;
    }
    return false;
}

// Adds a lowercased byte to a name of at most cbMax bytes; one past that marks it too long.
inline void AddTo(char *ach, int cbMax, int *pcb, int ch)
{
    if (*pcb < cbMax)
        ach[*pcb] = static_cast<char>(Lower(ch));
    if (*pcb <= cbMax)
        (*pcb)++;
}

inline bool IsTag(const Scan *pScan, const char *sz)
{
    return Is(pScan->achTag, pScan->cbTag, sz);
}

// True when the tag's name is the name of cb bytes at ach, which a tag's name was copied into.
inline bool IsTagName(const Scan *pScan, const char *ach, int cb)
{
    return pScan->cbTag <= TAG_NAME_LEN && cb == pScan->cbTag && memcmp(ach, pScan->achTag, static_cast<size_t>(cb)) == 0;
}

// Copies the tag's name to ach, of TAG_NAME_LEN, with its length, which may say it is longer.
inline void CopyTagName(const Scan *pScan, char *ach, int *pcb)
{
    *pcb = pScan->cbTag;
    memcpy(ach, pScan->achTag, static_cast<size_t>(pScan->cbTag < TAG_NAME_LEN ? pScan->cbTag : TAG_NAME_LEN));
}

// tree.cpp: the tag just ended, by the tree builder's rules; returns the
// state it switches the tokenizer to, S_DATA for none.
int TreeTag(Scan *pScan);
// True when a start tag (fStartTag) or text is taken by HTML's rules here:
// outside foreign content, at an integration point, or in an HTML element there.
bool IsHtmlContext(const Scan *pScan, bool fStartTag);
// Why a hole in text here is refused by what the stack holds: foreign content
// deeper than followed, a foreign script or style; or null.
const char *StackReason(const Scan *pScan);

#endif
