// The little of the HTML standard's tree construction that decides the
// tokenizer's state: a stack of foreign content (svg and math, their breakout
// tags and integration points) and of the HTML elements inside its
// integration points, closed as the tree builder closes them; and where the
// tree cannot be known at build time, every later hole refused, naming why.
#include <cstring>

#include "html.h"

static const HtmlElement *Top(const Scan *pScan)
{
    return pScan->cStack > 0 && pScan->cStack <= STACK_MAX ? &pScan->aStack[pScan->cStack - 1] : nullptr;
}

static bool IsHtml(const HtmlElement *pElement)
{
    return pElement->iNamespace == NS_HTML;
}

static bool IsNamed(const HtmlElement *pElement, const char *szList)
{
    return pElement->cbName <= TAG_NAME_LEN && IsOneOf(pElement->achName, pElement->cbName, szList);
}

static const char SZ_HEADINGS[] = "h1 h2 h3 h4 h5 h6";
static const char SZ_FORMATTING[] = "a b big code em font i nobr s small strike strong tt u";
static const char SZ_VOID[] = "area base basefont bgsound br col embed frame hr image img input keygen link meta param "
                              "source track wbr";

// The standard's special elements, which end the search of an end tag by HTML's rules.
static bool IsSpecial(const HtmlElement *pElement)
{
    if (!IsHtml(pElement))
        return pElement->fIntegration || pElement->fMathText || pElement->fAnnotation;
    return IsNamed(pElement, "address applet area article aside base basefont bgsound blockquote body br button caption "
                             "center col colgroup dd details dir div dl dt embed fieldset figcaption figure footer form "
                             "frame frameset h1 h2 h3 h4 h5 h6 head header hgroup hr html iframe img input keygen li "
                             "link listing main marquee menu meta nav noembed noframes noscript object ol p param "
                             "plaintext pre script search section select source style summary table tbody td template "
                             "textarea tfoot th thead title tr track ul wbr xmp");
}

// From here on the tree is not known, and every hole is refused for szWhy.
static void Unknown(Scan *pScan, const char *szWhy)
{
    if (pScan->szUnknown == nullptr)
        pScan->szUnknown = szWhy;
}

// The bit of the page's seen names that stands for the tag's name, headings
// as one and a table's parts as one, since each of them can close the others.
static unsigned int SeenBit(const Scan *pScan)
{
    if (IsOneOf(pScan->achTag, pScan->cbTag, SZ_HEADINGS))
        return 0;
    if (IsOneOf(pScan->achTag, pScan->cbTag, "table caption colgroup col tbody thead tfoot tr td th"))
        return 1;
    unsigned int iHash = 2166136261u;
    for (int i = 0; i < pScan->cbTag && i < TAG_NAME_LEN; i++)
        iHash = (iHash ^ static_cast<unsigned char>(pScan->achTag[i])) * 16777619u;
    return iHash % SEEN_BITS;
}

// True when a start tag or text is taken by HTML's rules here: outside
// foreign content, at an integration point, or in an HTML element there.
bool IsHtmlContext(const Scan *pScan, bool fStartTag)
{
    const HtmlElement *pTop = Top(pScan);
    if (pScan->cStack == 0)
        return true;
    if (pTop == nullptr)
        return false;  // deeper than the stack holds: foreign, where the switches are fewer
    if (IsHtml(pTop) || pTop->fIntegration)
        return true;
    if (pTop->fMathText && !(fStartTag && (IsTag(pScan, "mglyph") || IsTag(pScan, "malignmark"))))
        return true;
    return fStartTag && pTop->fAnnotation && IsTag(pScan, "svg");
}

static void Push(Scan *pScan, int iNamespace, bool fIsland)
{
    if (pScan->cStack++ >= STACK_MAX)
        return;
    HtmlElement *pTop = &pScan->aStack[pScan->cStack - 1];
    memset(pTop, 0, sizeof *pTop);
    CopyTagName(pScan, pTop->achName, &pTop->cbName);
    pTop->iNamespace = iNamespace;
    pTop->fIsland = fIsland;
    bool fSvg = iNamespace == NS_SVG, fMath = iNamespace == NS_MATH;
    pTop->fIntegration = (fSvg && (IsTag(pScan, "foreignobject") || IsTag(pScan, "desc") || IsTag(pScan, "title")))
                      || (fMath && IsTag(pScan, "annotation-xml") && pScan->fHtmlEncoding);
    pTop->fMathText = fMath && IsOneOf(pScan->achTag, pScan->cbTag, "mi mo mn ms mtext");
    pTop->fAnnotation = fMath && IsTag(pScan, "annotation-xml");
    pTop->fScript = iNamespace != NS_HTML && IsTag(pScan, "script");  // HTML's are the tokenizer's
    pTop->fStyle = iNamespace != NS_HTML && IsTag(pScan, "style");
}

// Pops the elements from the top down to the one at i. A formatting element
// popped by another's name stays on the parser's list, which opens it again
// at the next text or tag: a tree no longer followed.
static void PopTo(Scan *pScan, int i, bool fItsOwnName)
{
    for (int k = pScan->cStack - 1; k >= i; k--)
        if (k < STACK_MAX && IsHtml(&pScan->aStack[k]) && IsNamed(&pScan->aStack[k], SZ_FORMATTING) && !(k == i && fItsOwnName))
            Unknown(pScan, "a hole after an element closed out of order inside svg or math, which browsers open again "
                           "where coutify-page does not follow");
    pScan->cStack = i;
}

// Where the HTML element of a name in szNames stands above the nearest
// integration point, with none of szBoundaries above it; -1 where none does.
// Foreign elements other than integration points are looked past.
static int InScope(const Scan *pScan, const char *szNames, const char *szBoundaries)
{
    for (int i = pScan->cStack - 1; i >= 0 && i < STACK_MAX; i--) {
        const HtmlElement *pElement = &pScan->aStack[i];
        if (!IsHtml(pElement) && (IsSpecial(pElement) || pElement->fIsland))
            return -1;
        if (!IsHtml(pElement))
            continue;
        if (IsNamed(pElement, szNames))
            return i;
        if (IsNamed(pElement, szBoundaries) || IsNamed(pElement, "applet marquee object"))
            return -1;
    }
    return -1;
}

// An end tag, in foreign content, that closed none of its elements: by
// HTML's rules it may close an element of the page's that is open around
// them, and them with it, where the page opened one of that name.
static void OutsideEndTag(Scan *pScan)
{
    unsigned int iBit = SeenBit(pScan);
    if (IsTag(pScan, "body") || IsTag(pScan, "html") || (pScan->abSeen[iBit / 8] & (1u << (iBit % 8))) == 0)
        return;
    Unknown(pScan, "a hole after an end tag inside svg or math that may close them, since the page opened an "
                   "element of its name around them");
}

// An end tag by HTML's rules, in an HTML element inside foreign content:
// it closes the nearest element of its name, unless a special one stands
// between them, which makes it one to ignore.
static void HtmlEndTag(Scan *pScan)
{
    if (IsTag(pScan, "br"))
        return;  // taken as <br>
    bool fHeading = IsOneOf(pScan->achTag, pScan->cbTag, SZ_HEADINGS);
    bool fFormatting = IsOneOf(pScan->achTag, pScan->cbTag, SZ_FORMATTING);
    if (fHeading || IsOneOf(pScan->achTag, pScan->cbTag,
                            "address applet article aside blockquote button center dd details dialog dir div dl dt "
                            "fieldset figcaption figure footer header hgroup li listing main marquee menu nav object "
                            "ol p pre search section summary ul")) {
        // These close the element of their name in scope, and what is open in it.
        char achName[TAG_NAME_LEN + 1];
        int cb = pScan->cbTag < TAG_NAME_LEN ? pScan->cbTag : TAG_NAME_LEN;
        memcpy(achName, pScan->achTag, static_cast<size_t>(cb));
        achName[cb] = '\0';
        int i = InScope(pScan, fHeading ? SZ_HEADINGS : achName, IsTag(pScan, "li") ? "ol ul" : IsTag(pScan, "p") ? "button" : "");
        if (i >= 0)
            PopTo(pScan, i, false);
        return;
    }
    bool fSpecialAbove = false;
    for (int i = pScan->cStack - 1; i >= 0; i--) {
        if (i >= STACK_MAX) {
            pScan->cStack--;  // deeper than the stack holds: taken to close the element it is in
            return;
        }
        const HtmlElement *pElement = &pScan->aStack[i];
        if (IsHtml(pElement) && (IsTagName(pScan, pElement->achName, pElement->cbName) || (fHeading && IsNamed(pElement, SZ_HEADINGS)))) {
            if (fFormatting && fSpecialAbove)
                Unknown(pScan, "a hole after an element closed out of order inside svg or math, which browsers open "
                               "again where coutify-page does not follow");
            PopTo(pScan, i, true);
            return;
        }
        if (IsSpecial(pElement) && !fFormatting)
            return;
        if (IsSpecial(pElement) && !IsHtml(pElement))
            return;
        fSpecialAbove = fSpecialAbove || IsSpecial(pElement);
        if (pElement->fIsland) {
            OutsideEndTag(pScan);
            return;
        }
    }
}

// An HTML start tag inside foreign content, at an integration point or in
// an HTML element there: the elements it closes as it opens, then itself.
static void OpenHtml(Scan *pScan)
{
    if (IsOneOf(pScan->achTag, pScan->cbTag, "caption col colgroup form frameset select table tbody td template tfoot th thead tr")) {
        Unknown(pScan, "a hole after a table, form, select or template inside svg or math, whose tree coutify-page "
                       "does not follow");
        return;
    }
    if ((IsTag(pScan, "a") && InScope(pScan, "a", "") >= 0) || (IsTag(pScan, "nobr") && InScope(pScan, "nobr", "") >= 0))
        Unknown(pScan, "a hole after an element closed out of order inside svg or math, which browsers open again "
                       "where coutify-page does not follow");
    if (IsOneOf(pScan->achTag, pScan->cbTag,
                "address article aside blockquote center details dialog dir div dl fieldset figcaption figure footer "
                "header hgroup hr main menu nav ol p search section summary ul h1 h2 h3 h4 h5 h6 pre listing plaintext "
                "xmp li dd dt")) {
        int i = InScope(pScan, "p", "button");
        if (i >= 0)
            PopTo(pScan, i, false);
    }
    const HtmlElement *pTop = Top(pScan);
    if (IsOneOf(pScan->achTag, pScan->cbTag, SZ_HEADINGS) && pTop != nullptr && IsHtml(pTop) && IsNamed(pTop, SZ_HEADINGS))
        PopTo(pScan, pScan->cStack - 1, false);
    bool fLi = IsTag(pScan, "li");
    if (fLi || IsTag(pScan, "dd") || IsTag(pScan, "dt")) {
        // The list item it ends, looked for down to a special element other than address, div and p.
        for (int i = pScan->cStack - 1; i >= 0 && i < STACK_MAX; i--) {
            const HtmlElement *pElement = &pScan->aStack[i];
            if (IsHtml(pElement) && IsNamed(pElement, fLi ? "li" : "dd dt")) {
                PopTo(pScan, i, false);
                break;
            }
            if (IsSpecial(pElement) && !(IsHtml(pElement) && IsNamed(pElement, "address div p")))
                break;
        }
    }
    int iButton = IsTag(pScan, "button") ? InScope(pScan, "button", "") : -1;
    if (iButton >= 0)
        PopTo(pScan, iButton, false);
    pTop = Top(pScan);
    if (IsOneOf(pScan->achTag, pScan->cbTag, "option optgroup") && pTop != nullptr && IsHtml(pTop) && IsNamed(pTop, "option"))
        PopTo(pScan, pScan->cStack - 1, false);
    if (IsOneOf(pScan->achTag, pScan->cbTag, "rb rp rt rtc") && InScope(pScan, "ruby", "") >= 0) {
        // The end tags these imply.
        const char *szImplied = IsTag(pScan, "rp") || IsTag(pScan, "rt") ? "dd dt li optgroup option p rb rp rt"
                                                                         : "dd dt li optgroup option p rb rp rt rtc";
        while ((pTop = Top(pScan)) != nullptr && IsHtml(pTop) && IsNamed(pTop, szImplied))
            PopTo(pScan, pScan->cStack - 1, false);
    }
    if (!IsOneOf(pScan->achTag, pScan->cbTag, SZ_VOID))
        Push(pScan, NS_HTML, false);
}

// Pops foreign elements until an integration point, an HTML element, or
// past the element that foreign content began with, as a breakout tag does.
static void BreakOut(Scan *pScan)
{
    while (pScan->cStack > 0) {
        const HtmlElement *pTop = Top(pScan);
        if (pTop != nullptr && (IsHtml(pTop) || pTop->fIntegration || pTop->fMathText))
            return;
        pScan->cStack--;
        if (pTop != nullptr && pTop->fIsland)
            return;
    }
}

// An end tag where the current node is foreign: it closes the nearest
// foreign element of its name, down to the first HTML element, where
// HTML's rules take it.
static void ForeignEndTag(Scan *pScan)
{
    if (IsTag(pScan, "br") || IsTag(pScan, "p")) {
        BreakOut(pScan);
        if (pScan->cStack > 0)
            HtmlEndTag(pScan);
        return;
    }
    for (int i = pScan->cStack - 1; i >= 0; i--) {
        const HtmlElement *pElement = &pScan->aStack[i];
        if (IsHtml(pElement)) {
            HtmlEndTag(pScan);
            return;
        }
        if (IsTagName(pScan, pElement->achName, pElement->cbName)) {
            pScan->cStack = i;
            return;
        }
        if (pElement->fIsland) {
            OutsideEndTag(pScan);
            return;
        }
    }
}

// Inside a part, an HTML element opened outside foreign content: followed
// to its end tag, but a void element, which has none.
static void OpenInPart(Scan *pScan)
{
    if (pScan->cParts == 0 || IsOneOf(pScan->achTag, pScan->cbTag, SZ_VOID))
        return;
    if (pScan->cOpenTags == OPEN_TAGS_MAX) {
        pScan->fTooDeep = true;
        return;
    }
    CopyTagName(pScan, pScan->aachOpen[pScan->cOpenTags], &pScan->acbOpen[pScan->cOpenTags]);
    pScan->cOpenTags++;
}

// Inside a part, an end tag outside foreign content: it closes the element
// the part opened last, or it is one the part may not hold.
static void CloseInPart(Scan *pScan)
{
    if (pScan->cParts == 0)
        return;
    int i = pScan->cOpenTags - 1;
    if (i >= pScan->iFloor && IsTagName(pScan, pScan->aachOpen[i], pScan->acbOpen[i])) {
        pScan->cOpenTags--;
    } else if (pScan->achUnbalanced[0] == '\0') {
        int cb = pScan->cbTag < TAG_NAME_LEN ? pScan->cbTag : TAG_NAME_LEN;
        memcpy(pScan->achUnbalanced, pScan->achTag, static_cast<size_t>(cb));
        pScan->achUnbalanced[cb] = '\0';
    }
}

// The tag just ended with '>': the stack it changes, and what it switches the tokenizer to.
int TreeTag(Scan *pScan)
{
    pScan->fLfDrops = false;
    if (pScan->fEndTag) {
        const HtmlElement *pTop = Top(pScan);
        if (pScan->cStack == 0) {
            CloseInPart(pScan);
            return S_DATA;
        }
        if (pTop == nullptr)
            pScan->cStack--;  // deeper than the stack holds: taken to close the element it is in
        else if (IsHtml(pTop))
            HtmlEndTag(pScan);
        else
            ForeignEndTag(pScan);
        return S_DATA;
    }
    if (!IsHtmlContext(pScan, true)) {
        bool fBreakout = IsOneOf(pScan->achTag, pScan->cbTag,
                                 "b big blockquote body br center code dd div dl dt em embed h1 h2 h3 h4 h5 h6 head hr "
                                 "i img li listing menu meta nobr ol p pre ruby s small span strong strike sub sup "
                                 "table tt u ul var")
                      || (IsTag(pScan, "font") && pScan->fFontBreaks);
        if (!fBreakout) {
            const HtmlElement *pTop = Top(pScan);
            if (!pScan->fSelfClosing)
                Push(pScan, pTop != nullptr ? pTop->iNamespace : NS_SVG, false);
            return S_DATA;
        }
        BreakOut(pScan);
    }
    // HTML's rules.
    if (IsTag(pScan, "svg") || IsTag(pScan, "math")) {
        if (!pScan->fSelfClosing)
            Push(pScan, IsTag(pScan, "svg") ? NS_SVG : NS_MATH, pScan->cStack == 0);
        return S_DATA;
    }
    if (pScan->cStack == 0) {
        unsigned int iBit = SeenBit(pScan);
        pScan->abSeen[iBit / 8] = static_cast<unsigned char>(pScan->abSeen[iBit / 8] | (1u << (iBit % 8)));
        OpenInPart(pScan);
    } else {
        OpenHtml(pScan);
    }
    // With scripting on, as in every browser a server meets, <noscript> is raw text.
    int iSwitch = IsTag(pScan, "script") ? S_SCRIPT
                : IsOneOf(pScan->achTag, pScan->cbTag, "style xmp iframe noembed noframes noscript") ? S_RAWTEXT
                : IsTag(pScan, "title") || IsTag(pScan, "textarea") ? S_RCDATA
                : IsTag(pScan, "plaintext") ? S_PLAINTEXT : S_DATA;
    pScan->fLfDrops = IsOneOf(pScan->achTag, pScan->cbTag, "pre listing textarea");
    return iSwitch;
}

const char *StackReason(const Scan *pScan)
{
    if (pScan->cStack == 0)
        return nullptr;
    if (Top(pScan) == nullptr)
        return "a hole in foreign content nested deeper than coutify-page follows";
    // A script or style of foreign content, up to where HTML's rules take over.
    bool fScript = false, fStyle = false;
    for (int i = pScan->cStack - 1; i >= 0; i--) {
        fScript = fScript || pScan->aStack[i].fScript;
        fStyle = fStyle || pScan->aStack[i].fStyle;
        const HtmlElement *pElement = &pScan->aStack[i];
        if (pElement->fIsland || pElement->fIntegration || pElement->fMathText || IsHtml(pElement))
            break;
    }
    return fScript ? "a hole inside a script" : fStyle ? "a hole inside a style, which is CSS" : nullptr;
}
