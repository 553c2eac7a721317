// Where a hole stands in a page: the HTML standard's tokenizer, fed the page
// with its holes cut out, with the tree builder's stack (tree.cpp) to say
// what each tag switches it to.
#include <cstring>

#include "html.h"
#include "page.h"

// The tag just ended with '>': its holes' verdicts, then what it switches.
static void EmitTag(Scan *pScan)
{
    Hole *aHoles = pScan->aHoles;
    // The verdict waits for the '>' because http-equiv may come after content: in <meta
    // content="(hole)" http-equiv="refresh"> the flag is still false when PlaceHole sees the hole.
    // A reason given earlier is kept.
    for (int i = pScan->iTagHoles; i < *pScan->pcHoles; i++)
        if (aHoles[i].szReason == nullptr && aHoles[i].fMetaContent && pScan->fHttpEquiv)
            aHoles[i].szReason = "a hole in the content of a <meta http-equiv>, which can redirect or set cookies";
    pScan->fInTag = false;
    // TreeTag's answer replaces whatever state the caller set, so Step need not pick the state
    // after a '>' itself.
    pScan->iState = TreeTag(pScan);
    // The name is kept only when the tag switched the state, since the end-tag-name states compare
    // against it: after <title>, </b> stays text and </title> ends it.
    if (pScan->iState != S_DATA)
        CopyTagName(pScan, pScan->achLast, &pScan->cbLast);
}

// Takes no byte itself. Step reconsumes the tag's first letter in a name state, which adds it to
// the empty achTag. The state is left alone too, so callers can still read which one they came
// from.
static void StartTag(Scan *pScan, bool fEndTag)
{
    pScan->fInTag = true;
    pScan->fEndTag = fEndTag;
    pScan->fSelfClosing = false;
    pScan->fHttpEquiv = false;
    pScan->fHtmlEncoding = false;
    pScan->fFontBreaks = false;
    pScan->cbTag = 0;
    pScan->cbAttr = 0;
    // Holes from this index on belong to this tag; EmitTag and EndScan go through them when the
    // tag ends or the page does.
    pScan->iTagHoles = *pScan->pcHoles;
}

static void StartAttribute(Scan *pScan)
{
    // Resetting the length is enough, since achAttr has no terminator and is read together with
    // cbAttr.
    pScan->cbAttr = 0;
}

// An attribute's name without a leading data- or prefix:.
static const char *BareName(const Scan *pScan, int *pcb)
{
    const char *p = pScan->achAttr;
    int cb = pScan->cbAttr;
    // Only one prefix comes off: data-href and xlink:href both give href, while data-x:src gives
    // x:src. A name that is just "data-" stays whole, as nothing would be left of it.
    if (cb > 5 && memcmp(p, "data-", 5) == 0) {
        p += 5;
        cb -= 5;
    } else {
        const char *pColon = static_cast<const char *>(memchr(p, ':', static_cast<size_t>(cb)));
        if (pColon != nullptr) {
            cb -= static_cast<int>(static_cast<size_t>(pColon + 1 - p));
            p = pColon + 1;
        }
    }
    *pcb = cb;
    // The result points into achAttr, so it holds only until the next attribute starts.
    return p;
}

// True when the attribute's value is a URL.
static bool IsUrlAttribute(const Scan *pScan)
{
    int cb;
    const char *p = BareName(pScan, &cb);
    if (IsOneOf(p, cb, "action archive background cite classid codebase data formaction href icon longdesc manifest "
                       "poster profile src usemap xmlns"))
        return true;
    // Has to come before the search below, which would find "src" in srclang and take a language
    // for a URL.
    if (Is(p, cb, "srclang"))
        return false;
    // Catches names that are in no list, such as data-image-url. It leans toward URL: even
    // "curious" matches, through its "uri". Names under three bytes skip the loop.
    for (int i = 0; i + 3 <= cb; i++)
        if (memcmp(p + i, "src", 3) == 0 || memcmp(p + i, "uri", 3) == 0 || memcmp(p + i, "url", 3) == 0)
            return true;
    return false;
}

// The attribute's value so far: what a hole in it, or a URL's scheme, depends on.
static void StartValue(Scan *pScan)
{
    // Runs at the first byte after the = that is not a space, so these flags are fresh before a
    // hole inside the quotes can be placed.
    pScan->fOnlySpace = true;
    pScan->fHoleBefore = false;
    pScan->fInReach = true;
    pScan->fAmpInReach = false;
    pScan->fBadScheme = false;
    pScan->cbScheme = 0;
    pScan->fSchemeChars = true;
    // Keeps holes of earlier attributes out of the ':' and '&' check in AddValueByte.
    pScan->iReachHoles = *pScan->pcHoles;
    pScan->cbValue = 0;
    // The name is complete by now, so this is settled once for the whole value.
    pScan->fUrlValue = IsUrlAttribute(pScan);
}

// True when the scheme of cb bytes at p, lowercased, is one whose URLs a value may follow.
static bool IsAllowedScheme(const char *p, int cb)
{
    // Compares exact bytes, so the scheme must come in lowercased, as AddValueByte stores it.
    return Is(p, cb, "http") || Is(p, cb, "https") || Is(p, cb, "mailto") || Is(p, cb, "tel");
}

// A literal byte of a quoted attribute value: where its URL's scheme may still be made.
static void AddValueByte(Scan *pScan, int ch)
{
    // The length stops at ATTR_VALUE_LEN and does not mark a longer value as AddTo does. EndValue
    // can still compare it, as the longer encoding it looks for has 21 bytes, below the 32 kept.
    if (pScan->cbValue < ATTR_VALUE_LEN)
        pScan->achValue[pScan->cbValue++] = static_cast<char>(Lower(ch));
    // PlaceHole reads this to tell a hole that starts a URL from one later in it.
    if (ch > 0x20)
        pScan->fOnlySpace = false;
    if (!pScan->fInReach || !pScan->fUrlValue)
        return;
    // After one of these a ':' can no longer end a scheme: in "a/b:c" the colon is part of the
    // path.
    if (ch == '/' || ch == '?' || ch == '#') {
        pScan->fInReach = false;
        return;
    }
    // In href="(hole):x" the hole would be the scheme, and in href="(hole)&#58;x" the reference
    // decodes to the same ':'. The hole was already placed without a reason, so its verdict is
    // changed here.
    if (ch == ':' || ch == '&') {
        // A hole before it may have made the scheme, or the & a character reference that does.
        for (int i = pScan->iReachHoles; i < *pScan->pcHoles; i++)
            if (pScan->aHoles[i].szReason == nullptr)
                pScan->aHoles[i].szReason = "a hole in a URL followed by a ':' or '&' before any '/', '?' or '#', "
                                            "which could make its scheme";
        // The holes up to here now have a reason, so a later ':' or '&' need only look at newer
        // ones.
        pScan->iReachHoles = *pScan->pcHoles;
    }
    if (ch == '&') {
        // Stays true for the rest of the value, so ValueReason refuses each later hole in it. In
        // "a?x=1&y=" the '?' ended the reach first, so that '&' does not count.
        pScan->fAmpInReach = true;
        return;
    }
    if (ch == ':') {
        pScan->fInReach = false;
        // A scheme of more than SCHEME_LEN bytes is none of the four.
        bool fScheme = pScan->cbScheme > 0 && pScan->fSchemeChars && !pScan->fHoleBefore;
        // "https:" passes and "data:" does not. "javascript:" has 10 letters, so its count stops
        // at 9, above SCHEME_LEN, and it is refused by length without its stored start being
        // compared.
        if (fScheme && (pScan->cbScheme > SCHEME_LEN || !IsAllowedScheme(pScan->achScheme, pScan->cbScheme)))
            pScan->fBadScheme = true;
        return;
    }
    // The URL parser drops leading bytes up to 0x20, and every tab, LF and CR.
    if (ch == '\t' || ch == '\n' || ch == '\r' || (ch <= 0x20 && pScan->cbScheme == 0))
        return;
    // A scheme must start with a letter, so "1a:" is none, while "a1:" could be one.
    bool fFirst = pScan->cbScheme == 0;
    pScan->fSchemeChars = pScan->fSchemeChars
                       && (IsAlpha(ch) || (!fFirst && ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.')));
    if (pScan->cbScheme < SCHEME_LEN)
        pScan->achScheme[pScan->cbScheme] = static_cast<char>(Lower(ch));
    // Counts one past SCHEME_LEN and stops there, which is how a scheme too long for achScheme is
    // told from one that fits.
    if (pScan->cbScheme <= SCHEME_LEN)
        pScan->cbScheme++;
}

// The attribute's name is known, at its = or its end: what the tag must know of it.
static void EndAttributeName(Scan *pScan)
{
    // Set by the name alone, so <meta http-equiv> without a value counts as well. EmitTag reads it
    // at the '>'.
    if (Is(pScan->achAttr, pScan->cbAttr, "http-equiv"))
        pScan->fHttpEquiv = true;
    // The standard lets a <font> start tag end foreign content only when it has one of these
    // attributes.
    if (IsOneOf(pScan->achAttr, pScan->cbAttr, "color face size"))
        pScan->fFontBreaks = true;
}

// The quoted value ended: what the tag must know of it.
static void EndValue(Scan *pScan)
{
    // AddValueByte lowercased the value, so TEXT/HTML matches too. In the standard these two
    // encodings make MathML's annotation-xml an HTML integration point.
    if (Is(pScan->achAttr, pScan->cbAttr, "encoding"))
        pScan->fHtmlEncoding = Is(pScan->achValue, pScan->cbValue, "text/html")
                            || Is(pScan->achValue, pScan->cbValue, "application/xhtml+xml");
}

// Feeds one byte to the tokenizer, reconsuming it as the states say.
static void Step(Scan *pScan, int ch)
{
    // In the cases below, return means the byte is used up, and continue means the same byte goes
    // through the switch again in the new state. Mixing them up would lose a byte or read it
    // twice.
    for (;;) {
        switch (pScan->iState) {
        case S_DATA:
            if (ch == '<')
                pScan->iState = S_TAG_OPEN;
            return;
        case S_RCDATA:
        case S_RAWTEXT:
            if (ch == '<') {
                // RCDATA and raw text share the S_RAW_ states, so the one to go back to is
                // remembered here.
                pScan->iRaw = pScan->iState;
                pScan->iState = S_RAW_LT;
            }
            return;
        case S_PLAINTEXT:
            return;
        case S_TAG_OPEN:
            if (ch == '!') {
                pScan->cbMarkup = 0;
                pScan->iState = S_MARKUP_OPEN;
                return;
            }
            if (ch == '/') {
                pScan->iState = S_END_TAG_OPEN;
                return;
            }
            if (IsAlpha(ch)) {
                StartTag(pScan, false);
                pScan->iState = S_TAG_NAME;
                continue;
            }
            // The byte is looked at again: in "a < b" the space is text, and in "<<b>" the second
            // '<' can still open a tag.
            pScan->iState = ch == '?' ? S_BOGUS : S_DATA;
            continue;
        case S_END_TAG_OPEN:
            if (IsAlpha(ch)) {
                StartTag(pScan, true);
                pScan->iState = S_TAG_NAME;
                continue;
            }
            // "</>" yields nothing at all, neither a tag nor a comment.
            if (ch == '>') {
                pScan->iState = S_DATA;
                return;
            }
            pScan->iState = S_BOGUS;
            continue;
        case S_TAG_NAME:
            if (IsSpace(ch))
                pScan->iState = S_BEFORE_ATTR_NAME;
            else if (ch == '/')
                pScan->iState = S_SELF_CLOSING;
            else if (ch == '>')
                EmitTag(pScan);
            else
                AddTo(pScan->achTag, TAG_NAME_LEN, &pScan->cbTag, ch);
            return;
        case S_RAW_LT:
            if (ch == '/') {
                pScan->iState = S_RAW_END_OPEN;
                return;
            }
            pScan->iState = pScan->iRaw;
            continue;
        case S_RAW_END_OPEN:
        case S_SCRIPT_END_OPEN:
        case S_ESC_END_OPEN:
            if (IsAlpha(ch)) {
                StartTag(pScan, true);
                // StartTag left iState as it was, so it still tells which of the three families
                // this end tag belongs to.
                pScan->iState = pScan->iState == S_RAW_END_OPEN ? S_RAW_END_NAME
                              : pScan->iState == S_SCRIPT_END_OPEN ? S_SCRIPT_END_NAME : S_ESC_END_NAME;
                continue;
            }
            pScan->iState = pScan->iState == S_RAW_END_OPEN ? pScan->iRaw
                          : pScan->iState == S_SCRIPT_END_OPEN ? S_SCRIPT : S_ESC;
            continue;
        case S_RAW_END_NAME:
        case S_SCRIPT_END_NAME:
        case S_ESC_END_NAME:
            // The name is compared once a byte that can end it arrives. Inside <title>, "</b>"
            // fails here at its '>' and falls through to the way back below.
            if ((IsSpace(ch) || ch == '/' || ch == '>') && IsTagName(pScan, pScan->achLast, pScan->cbLast)) {
                // The end tag that ends the script, RCDATA or raw text.
                pScan->iState = IsSpace(ch) ? S_BEFORE_ATTR_NAME : ch == '/' ? S_SELF_CLOSING : S_DATA;
                if (ch == '>')
                    EmitTag(pScan);
                return;
            }
            if (IsAlpha(ch)) {
                AddTo(pScan->achTag, TAG_NAME_LEN, &pScan->cbTag, ch);
                return;
            }
            // It was text after all, so fInTag goes back to false, or EndScan could refuse holes
            // over a tag that never was. Reconsuming the byte lets the second '<' in
            // "</ti</title>" start a real end tag.
            pScan->fInTag = false;
            pScan->iState = pScan->iState == S_RAW_END_NAME ? pScan->iRaw
                          : pScan->iState == S_SCRIPT_END_NAME ? S_SCRIPT : S_ESC;
            continue;
        case S_SCRIPT:
            if (ch == '<')
                pScan->iState = S_SCRIPT_LT;
            return;
        case S_SCRIPT_LT:
            if (ch == '/') {
                pScan->iState = S_SCRIPT_END_OPEN;
                return;
            }
            if (ch == '!') {
                pScan->iState = S_ESC_START;
                return;
            }
            pScan->iState = S_SCRIPT;
            continue;
        case S_ESC_START:
        case S_ESC_START_DASH:
            if (ch == '-') {
                // The second dash leads to S_ESC_DASH_DASH rather than S_ESC, so in "<!-->" the
                // '>' goes straight back to S_SCRIPT.
                pScan->iState = pScan->iState == S_ESC_START ? S_ESC_START_DASH : S_ESC_DASH_DASH;
                return;
            }
            pScan->iState = S_SCRIPT;
            continue;
        case S_ESC:
        case S_ESC_DASH:
        case S_ESC_DASH_DASH:
            // Further dashes stay in S_ESC_DASH_DASH, so "--->" leaves the escaped text just as
            // "-->" does.
            if (ch == '-')
                pScan->iState = pScan->iState == S_ESC ? S_ESC_DASH : S_ESC_DASH_DASH;
            else if (ch == '<')
                pScan->iState = S_ESC_LT;
            else if (ch == '>' && pScan->iState == S_ESC_DASH_DASH)
                pScan->iState = S_SCRIPT;
            else
                pScan->iState = S_ESC;
            return;
        case S_ESC_LT:
            if (ch == '/') {
                pScan->iState = S_ESC_END_OPEN;
                return;
            }
            if (IsAlpha(ch)) {
                // achTemp gathers the name after this '<', which decides whether the script
                // becomes double-escaped.
                pScan->cbTemp = 0;
                pScan->iState = S_DESC_START;
                continue;
            }
            pScan->iState = S_ESC;
            continue;
        case S_DESC_START:
        case S_DESC_END:
            if (IsSpace(ch) || ch == '/' || ch == '>') {
                bool fScript = Is(pScan->achTemp, pScan->cbTemp, "script");
                // After "<!--<script>" the state is S_DESC, where the next "</script>" only leads
                // back to S_ESC; it takes another one to end the script. Any other name leaves the
                // level as it was.
                pScan->iState = pScan->iState == S_DESC_START ? (fScript ? S_DESC : S_ESC) : (fScript ? S_ESC : S_DESC);
                return;
            }
            if (IsAlpha(ch)) {
                AddTo(pScan->achTemp, TAG_NAME_LEN, &pScan->cbTemp, ch);
                return;
            }
            pScan->iState = pScan->iState == S_DESC_START ? S_ESC : S_DESC;
            continue;
        case S_DESC:
        case S_DESC_DASH:
        case S_DESC_DASH_DASH:
            if (ch == '-')
                pScan->iState = pScan->iState == S_DESC ? S_DESC_DASH : S_DESC_DASH_DASH;
            else if (ch == '<')
                pScan->iState = S_DESC_LT;
            else if (ch == '>' && pScan->iState == S_DESC_DASH_DASH)
                pScan->iState = S_SCRIPT;
            else
                pScan->iState = S_DESC;
            return;
        case S_DESC_LT:
            if (ch == '/') {
                pScan->cbTemp = 0;
                pScan->iState = S_DESC_END;
                return;
            }
            // Without a '/' a '<' means nothing here, so a second <script> nests no deeper.
            pScan->iState = S_DESC;
            continue;
        case S_BEFORE_ATTR_NAME:
            if (IsSpace(ch))
                return;
            if (ch == '/' || ch == '>') {
                pScan->iState = S_AFTER_ATTR_NAME;
                continue;
            }
            StartAttribute(pScan);
            pScan->iState = S_ATTR_NAME;
            // An = where a name should begin is the name's first byte, as in <a =x>, whose
            // attribute is "=x". It is added here because S_ATTR_NAME would take it as the end of
            // an empty name.
            if (ch == '=') {
                AddTo(pScan->achAttr, ATTR_NAME_LEN, &pScan->cbAttr, ch);
                return;
            }
            continue;
        case S_ATTR_NAME:
            if (IsSpace(ch) || ch == '/' || ch == '>') {
                EndAttributeName(pScan);
                pScan->iState = S_AFTER_ATTR_NAME;
                continue;
            }
            if (ch == '=') {
                EndAttributeName(pScan);
                pScan->iState = S_BEFORE_ATTR_VALUE;
                return;
            }
            AddTo(pScan->achAttr, ATTR_NAME_LEN, &pScan->cbAttr, ch);
            return;
        case S_AFTER_ATTR_NAME:
            if (IsSpace(ch))
                return;
            if (ch == '/') {
                pScan->iState = S_SELF_CLOSING;
            } else if (ch == '=') {
                // No StartAttribute here: the name read before the spaces still stands, so title =
                // "x" works like title="x".
                pScan->iState = S_BEFORE_ATTR_VALUE;
            } else if (ch == '>') {
                EmitTag(pScan);
            } else {
                StartAttribute(pScan);
                pScan->iState = S_ATTR_NAME;
                continue;
            }
            return;
        case S_BEFORE_ATTR_VALUE:
            if (IsSpace(ch))
                return;
            // Called before the quote is looked at, so that quoted and unquoted values, and the
            // missing one in <a href=>, start from the same clean state.
            StartValue(pScan);
            if (ch == '"' || ch == '\'') {
                pScan->iState = ch == '"' ? S_VALUE_DQ : S_VALUE_SQ;
                return;
            }
            if (ch == '>') {
                EmitTag(pScan);
                return;
            }
            pScan->iState = S_VALUE_UQ;
            continue;
        case S_VALUE_DQ:
        case S_VALUE_SQ:
            if (ch == (pScan->iState == S_VALUE_DQ ? '"' : '\'')) {
                EndValue(pScan);
                pScan->iState = S_AFTER_VALUE_Q;
            } else {
                AddValueByte(pScan, ch);
            }
            return;
        case S_VALUE_UQ:
            // A '/' does not end an unquoted value: <a href=x/> has the value "x/" and is not
            // self-closing.
            if (IsSpace(ch) || ch == '>') {
                EndValue(pScan);
                pScan->iState = S_BEFORE_ATTR_NAME;
                if (ch == '>')
                    EmitTag(pScan);
            } else {
                AddValueByte(pScan, ch);
            }
            return;
        case S_AFTER_VALUE_Q:
            if (IsSpace(ch)) {
                pScan->iState = S_BEFORE_ATTR_NAME;
            } else if (ch == '/') {
                pScan->iState = S_SELF_CLOSING;
            } else if (ch == '>') {
                EmitTag(pScan);
            } else {
                // A new attribute may follow the quote without a space, as in a="b"c="d", so the
                // byte is reconsumed as the start of a name.
                pScan->iState = S_BEFORE_ATTR_NAME;
                continue;
            }
            return;
        case S_SELF_CLOSING:
            if (ch == '>') {
                // Must be set before EmitTag, as TreeTag is called from there.
                pScan->fSelfClosing = true;
                EmitTag(pScan);
                return;
            }
            // A '/' not followed by '>' only separates attributes, as a space would.
            pScan->iState = S_BEFORE_ATTR_NAME;
            continue;
        case S_BOGUS:
            if (ch == '>')
                pScan->iState = S_DATA;
            return;
        case S_MARKUP_OPEN: {
            // Up to seven bytes decide between a comment, a DOCTYPE, CDATA and a bogus comment.
            pScan->achMarkup[pScan->cbMarkup++] = static_cast<char>(ch);
            // CDATA exists only in foreign content. With an empty stack "<![CDATA[" is a bogus
            // comment, which ends at the first '>'.
            bool fForeign = pScan->cStack > 0;
            int cb = pScan->cbMarkup;
            bool fComment = cb <= 2 && memcmp(pScan->achMarkup, "--", static_cast<size_t>(cb)) == 0;
            bool fDoctype = true;
            // DOCTYPE matches in any case, while "[CDATA[" has to match exactly.
            for (int i = 0; i < cb && fDoctype; i++)
                fDoctype = Lower(pScan->achMarkup[i]) == "doctype"[i];
            bool fCdata = fForeign && memcmp(pScan->achMarkup, "[CDATA[", static_cast<size_t>(cb)) == 0;
            if (fComment && cb == 2)
                pScan->iState = S_COMMENT_START;
            else if (fDoctype && cb == 7)
                pScan->iState = S_DOCTYPE;
            else if (fCdata && cb == 7)
                pScan->iState = S_CDATA;
            else if (!fComment && !fDoctype && !fCdata) {
                // A bogus comment, which these bytes are the start of.
                pScan->iState = S_BOGUS;
                // The held bytes are replayed because the last may be the '>' that ends the
                // comment: in "<!d>" the 'd' could still begin a DOCTYPE, and the '>' settles it.
                // The earlier bytes matched a keyword's start, so none of them is a '>', and the
                // nested calls do not come back to this state.
                for (int i = 0; i < cb; i++)
                    Step(pScan, static_cast<unsigned char>(pScan->achMarkup[i]));
            }
            return;
        }
        case S_COMMENT_START:
        case S_COMMENT_START_DASH:
        case S_COMMENT_END_BANG:
            // A '-' goes on toward the comment's end, a '>' ends it, any other byte is its text.
            if (ch == '-') {
                // So "<!-->" and "<!--->" are whole comments, and "--!>" ends one too, while the
                // dash in "--!-" may begin a new ending.
                pScan->iState = pScan->iState == S_COMMENT_START ? S_COMMENT_START_DASH
                              : pScan->iState == S_COMMENT_START_DASH ? S_COMMENT_END : S_COMMENT_END_DASH;
                return;
            }
            if (ch == '>') {
                pScan->iState = S_DATA;
                return;
            }
            pScan->iState = S_COMMENT;
            continue;
        case S_COMMENT:
            if (ch == '-')
                pScan->iState = S_COMMENT_END_DASH;
            return;
        case S_COMMENT_END_DASH:
            if (ch == '-') {
                pScan->iState = S_COMMENT_END;
                return;
            }
            pScan->iState = S_COMMENT;
            continue;
        case S_COMMENT_END:
            // A further '-' changes nothing, so a comment may end in "--->".
            if (ch == '>')
                pScan->iState = S_DATA;
            else if (ch == '!')
                pScan->iState = S_COMMENT_END_BANG;
            else if (ch != '-') {
                pScan->iState = S_COMMENT;
                continue;
            }
            return;
        case S_DOCTYPE:
            // Every DOCTYPE state ends the DOCTYPE at a '>'.
            if (ch == '>')
                pScan->iState = S_DATA;
            return;
        case S_CDATA:
            if (ch == ']')
                pScan->iState = S_CDATA_BRACKET;
            return;
        case S_CDATA_BRACKET:
            // After two brackets S_CDATA_END takes any more of them, so "]]]>" ends the section as
            // "]]>" does.
            pScan->iState = ch == ']' ? S_CDATA_END : S_CDATA;
            if (ch == ']')
                return;
            continue;
        case S_CDATA_END:
            if (ch == '>')
                pScan->iState = S_DATA;
            else if (ch != ']') {
                pScan->iState = S_CDATA;
                continue;
            }
            return;
        default:
            return;
        }
    }
}

void StartScan(Scan *pScan, Hole *aHoles, const int *pcHoles)
{
    // Zero is the right start for the lengths, flags and stack depth, and leaves szUnknown null.
    memset(pScan, 0, sizeof *pScan);
    pScan->iState = S_DATA;
    pScan->aHoles = aHoles;
    // Pointers are kept, not copies, and the count is read again at each tag and value. Both must
    // outlive the scan, and the count must grow as holes are found.
    pScan->pcHoles = pcHoles;
}

// May be called with the page in pieces, split anywhere, as the state between bytes is all in
// *pScan. PlaceHole is meant for the gaps between calls, and the hole itself adds no byte.
void ScanBytes(Scan *pScan, const char *p, size_t cb)
{
    const char *pEnd = p + cb;
    while (p < pEnd) {
        pScan->fLfDrops = false;  // a byte stands between the tag that drops a LF and what follows
        if (pScan->iState == S_DATA || pScan->iState == S_RCDATA || pScan->iState == S_RAWTEXT
            || pScan->iState == S_SCRIPT) {
            // Text up to the next '<' changes nothing.
            const char *pLt = static_cast<const char *>(memchr(p, '<', static_cast<size_t>(pEnd - p)));
            // No '<' is left, so the rest is plain text and the state stays as it is.
            if (pLt == nullptr)
                return;
            p = pLt;
        } else if (pScan->iState == S_PLAINTEXT) {
            // Nothing ends <plaintext>, so the rest of the page can be skipped.
            return;
        }
        // The cast keeps bytes from 0x80 up positive. Where char is signed, 0xC3 would be -61 and
        // pass AddValueByte's tests for bytes up to 0x20.
        Step(pScan, static_cast<unsigned char>(*p++));
    }
}

// Why a hole in the value of the tag's current attribute is refused, or null.
static const char *ValueReason(const Scan *pScan)
{
    int cb;
    const char *p = BareName(pScan, &cb);
    // The name was cut at ATTR_NAME_LEN, so the comparisons below cannot be relied on and the hole
    // is refused first.
    if (pScan->cbAttr > ATTR_NAME_LEN)
        return "a hole in the value of an attribute whose name is too long to tell what it is";
    if (IsTag(pScan, "animate") || IsTag(pScan, "set"))
        return "a hole in an attribute of <animate> or <set>, which can change any other attribute";
    if (IsTag(pScan, "meta") && (Is(pScan->achAttr, pScan->cbAttr, "http-equiv") || Is(pScan->achAttr, pScan->cbAttr, "charset")))
        return "a hole in <meta>'s http-equiv or charset";
    if (IsTag(pScan, "base") && Is(p, cb, "href"))
        return "a hole in <base href>, which moves every relative URL of the page";
    // A test of the first two letters alone, so no list of events is needed. As the prefix is off,
    // data-onclick is refused as well.
    if (cb >= 2 && p[0] == 'o' && p[1] == 'n')
        return "a hole in an event handler attribute (on...), which is script";
    if (Is(p, cb, "style"))
        return "a hole in a style attribute, which is CSS";
    if (Is(p, cb, "srcdoc"))
        return "a hole in srcdoc, which is a page of its own";
    // Must come before the URL rules: both names contain "src", so fUrlValue is true and the hole
    // could otherwise pass as one URL.
    if (Is(p, cb, "srcset") || Is(p, cb, "imagesrcset"))
        return "a hole in srcset or imagesrcset, a list of URLs that no escape keeps apart";
    // What is left is ordinary text, for which PlaceHole chooses PLACE_ESCAPED.
    if (!pScan->fUrlValue)
        return nullptr;
    if (pScan->fBadScheme)
        return "a hole in a URL after a scheme other than http, https, mailto and tel";
    if (pScan->fAmpInReach)
        return "a hole in a URL after a '&' before any ':', '/', '?' or '#', which could spell its scheme";
    // SVG's script, which is foreign content's, loads its script from href or xlink:href.
    bool fChooses = Is(p, cb, "src") || (Is(p, cb, "href") && !IsHtmlContext(pScan, true));
    // Only a hole at the very start is refused here: src="/js/(hole).js" passes, as the literal
    // '/' comes before it.
    if (pScan->fOnlySpace && !pScan->fHoleBefore && IsTag(pScan, "script") && fChooses)
        return "a hole that starts a script's src or SVG href, which would choose the script";
    return nullptr;
}

const char *PartPlaceProblem(const Scan *pScan)
{
    if (pScan->szUnknown != nullptr)
        return pScan->szUnknown;
    // S_DATA alone does not prove plain text, since a foreign script or style is read in that
    // state too; StackReason tells.
    if (pScan->iState != S_DATA || StackReason(pScan) != nullptr)
        return "a part opens and closes in text alone, not inside a tag, a comment, a script, a style or other raw text";
    if (pScan->fLfDrops)
        return "a part right after <pre>, <listing> or <textarea>, whose first line feed the parser drops once, not each time";
    return nullptr;
}

// A hash of the foreign content open: its elements' names, namespaces and kinds.
static unsigned long long StackHash(const Scan *pScan)
{
    // The depth is hashed as well, so stacks deeper than STACK_MAX still differ by it, though only
    // the first STACK_MAX elements are read.
    unsigned long long iHash = Hash(HASH_START, &pScan->cStack, sizeof pScan->cStack);
    int c = pScan->cStack < STACK_MAX ? pScan->cStack : STACK_MAX;
    for (int i = 0; i < c; i++) {
        const HtmlElement *pElement = &pScan->aStack[i];
        // The facts are picked out one by one, since hashing the whole struct would take in
        // padding and stale bytes past the name. The flags share one int, a bit each: an island
        // that is a script gives 1 | 16 = 17.
        const int aiFacts[] = { pElement->iNamespace,
                                (pElement->fIsland ? 1 : 0) | (pElement->fIntegration ? 2 : 0) | (pElement->fMathText ? 4 : 0)
                                    | (pElement->fAnnotation ? 8 : 0) | (pElement->fScript ? 16 : 0)
                                    | (pElement->fStyle ? 32 : 0),
                                pElement->cbName };
        iHash = Hash(iHash, aiFacts, sizeof aiFacts);
        iHash = Hash(iHash, pElement->achName, static_cast<size_t>(pElement->cbName < TAG_NAME_LEN ? pElement->cbName : TAG_NAME_LEN));
    }
    return iHash;
}

void StartPart(Scan *pScan, PartMark *pMark)
{
    pMark->iStack = StackHash(pScan);
    pMark->cOpenTags = pScan->cOpenTags;
    // Saved before the floor is raised below, so EndPart can give the part around it its own floor
    // back. Parts must therefore end in the reverse order of their start, each with its own mark.
    pMark->iFloor = pScan->iFloor;
    pScan->cParts++;
    pScan->iFloor = pScan->cOpenTags;
    pScan->achUnbalanced[0] = '\0';
}

PartEnd EndPart(Scan *pScan, const PartMark *pMark)
{
    // The first failure found is the one reported. Too deep comes first because the list of open
    // elements is then incomplete. A part that starts with 3 open and ends with 4 is
    // PART_LEAVES_OPEN.
    PartEnd iEnd = pScan->fTooDeep ? PART_TOO_DEEP
                 : pScan->achUnbalanced[0] != '\0' ? PART_CLOSES_OUTSIDE
                 : pScan->cOpenTags != pMark->cOpenTags ? PART_LEAVES_OPEN
                 : StackHash(pScan) != pMark->iStack ? PART_OTHER_FOREIGN : PART_WHOLE;
    // The elements it held are its own; the part around it goes on.
    pScan->cParts--;
    // Done only after iEnd is worked out, which compares these same fields. Putting the count back
    // keeps an element left open here from being counted against the part around it.
    pScan->cOpenTags = pMark->cOpenTags;
    pScan->iFloor = pMark->iFloor;
    pScan->achUnbalanced[0] = '\0';
    return iEnd;
}

void PlaceHole(Scan *pScan, Hole *pHole)
{
    // Stands for the refusals that return early. A hole in a quoted value gets its place even when
    // refused, so szReason is what tells whether it was.
    pHole->iPlace = PLACE_CUT;
    bool fLfDrops = pScan->fLfDrops;
    // A hole uses the flag up: in <pre>(a)(b) only the first hole gets fLeadLf.
    pScan->fLfDrops = false;
    if (pScan->szUnknown != nullptr) {
        pHole->szReason = pScan->szUnknown;
        return;
    }
    switch (pScan->iState) {
    case S_DATA:
        // Text in foreign content also arrives in S_DATA, so the stack has its say before the hole
        // is accepted.
        pHole->szReason = StackReason(pScan);
        if (pHole->szReason != nullptr)
            return;
        pHole->iPlace = PLACE_TEXT;
        pHole->fLeadLf = fLfDrops;
        return;
    case S_RCDATA:
        pHole->iPlace = PLACE_ESCAPED;
        pHole->fLeadLf = fLfDrops;
        return;
    case S_RAWTEXT:
        // achLast still holds the start tag that switched to raw text, so it names the element the
        // hole is in.
        pHole->szReason = Is(pScan->achLast, pScan->cbLast, "style") ? "a hole inside a style, which is CSS"
                        : Is(pScan->achLast, pScan->cbLast, "noscript")
                            ? "a hole inside <noscript>, which browsers read as raw text up to its end tag with "
                              "scripting on and as markup with it off, so that no escape holds for both"
                            : "a hole in raw text (xmp, iframe, noembed, noframes), where no escape holds";
        return;
    case S_PLAINTEXT:
        pHole->szReason = "a hole after <plaintext>, where no escape holds";
        return;
    case S_TAG_OPEN:
    case S_END_TAG_OPEN:
    case S_RAW_LT:
    case S_RAW_END_OPEN:
        pHole->szReason = "a hole right after < or </";
        return;
    case S_MARKUP_OPEN:
        pHole->szReason = "a hole right after <!";
        return;
    case S_BOGUS:
        pHole->szReason = "a hole in a bogus comment (<?, <! or </ and no letter)";
        return;
    case S_COMMENT_START:
    case S_COMMENT_START_DASH:
    case S_COMMENT:
    case S_COMMENT_END_DASH:
    case S_COMMENT_END:
    case S_COMMENT_END_BANG:
        pHole->szReason = "a hole in a comment";
        return;
    case S_DOCTYPE:
        pHole->szReason = "a hole in a DOCTYPE";
        return;
    case S_CDATA:
    case S_CDATA_BRACKET:
    case S_CDATA_END:
        pHole->szReason = "a hole in CDATA";
        return;
    default:
        break;
    }
    // Relies on the order of the enum: the states from S_SCRIPT_LT to S_DESC_END are all script's,
    // with S_SCRIPT itself standing apart. A state added within that range would be refused as
    // script.
    if (pScan->iState == S_SCRIPT || (pScan->iState >= S_SCRIPT_LT && pScan->iState <= S_DESC_END)) {
        pHole->szReason = "a hole inside a script";
        return;
    }
    // Must come after the states outside tags, where fEndTag is left over from an earlier tag.
    // S_RAW_END_NAME ends up here as well, since StartTag set the flag for it.
    if (pScan->fEndTag) {
        pHole->szReason = "a hole in an end tag";
        return;
    }
    if (pScan->iState == S_TAG_NAME || pScan->iState == S_ATTR_NAME) {
        pHole->szReason = "a hole in a tag or attribute name";
        return;
    }
    if (pScan->iState == S_BEFORE_ATTR_VALUE || pScan->iState == S_VALUE_UQ) {
        pHole->szReason = "a hole in an unquoted attribute value; put the value in quotes";
        return;
    }
    // What remains is the space around attributes, the place after a closing quote and the one
    // after a '/'.
    if (pScan->iState != S_VALUE_DQ && pScan->iState != S_VALUE_SQ) {
        pHole->szReason = "a hole between attributes";
        return;
    }
    // A quoted attribute value.
    pHole->szReason = ValueReason(pScan);
    // Only noted here; EmitTag refuses the hole at the '>' if the tag turned out to have
    // http-equiv.
    pHole->fMetaContent = IsTag(pScan, "meta") && Is(pScan->achAttr, pScan->cbAttr, "content");
    // In href="(a)/(b)" the first hole gets PLACE_URL and the second PLACE_URL_PART; in
    // title="(a)" it is PLACE_ESCAPED.
    pHole->iPlace = !pScan->fUrlValue ? PLACE_ESCAPED : pScan->fOnlySpace && !pScan->fHoleBefore ? PLACE_URL : PLACE_URL_PART;
    // Set last, because ValueReason and the choice of place above need to know about earlier
    // holes, not this one.
    pScan->fHoleBefore = true;
}

void EndScan(Scan *pScan)
{
    if (!pScan->fInTag)
        return;
    // EmitTag never ran for this tag, so its late http-equiv check did not either, and a parser
    // drops a tag cut off by the end of the page.
    for (int i = pScan->iTagHoles; i < *pScan->pcHoles; i++)
        if (pScan->aHoles[i].szReason == nullptr)
            pScan->aHoles[i].szReason = "a hole in a tag that the page never closes";
}
