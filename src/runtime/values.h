// The values of a page's holes, and the printer that escapes each for
// where its hole stands. Generated headers carry this file from its guard
// on, X_Y made the version.
#include <cstdlib>
#include <cstring>
#if __cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L)
#include <initializer_list>
#endif
#include <ostream>
#include <string>
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
#include <string_view>
#endif

#ifndef COUTIFY_VALUES_X_Y_H
#define COUTIFY_VALUES_X_Y_H
// Clang warns where a value outlives the characters it refers to.
#if defined(__clang__) && __cplusplus >= 201103L && defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::lifetimebound)
#define COUTIFY_LIFETIMEBOUND_X_Y [[clang::lifetimebound]]
#endif
#elif defined(__clang__) && defined(__has_attribute)
#if __has_attribute(lifetimebound)
#define COUTIFY_LIFETIMEBOUND_X_Y __attribute__((lifetimebound))
#endif
#endif
#ifndef COUTIFY_LIFETIMEBOUND_X_Y
#define COUTIFY_LIFETIMEBOUND_X_Y
#endif
// Values are scanned 16 bytes at a time with SSE2 where the target has it;
// COUTIFY_PORTABLE keeps them to the plain path.
#if (defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)) \
    && !defined(COUTIFY_PORTABLE)
#define COUTIFY_SSE2_X_Y 1
#include <emmintrin.h>
#endif
// A value's constructors are called, not inlined: a source that calls many
// pages compiles each value as a call, in a fraction of the time.
#if defined(_MSC_VER)
#define COUTIFY_OUT_OF_LINE_X_Y __declspec(noinline)
#elif defined(__GNUC__)
#define COUTIFY_OUT_OF_LINE_X_Y __attribute__((__noinline__))
#else
#define COUTIFY_OUT_OF_LINE_X_Y
#endif
// The printer's steps are inlined into its walk of the page, which calls
// each for every value.
#if defined(_MSC_VER)
#define COUTIFY_STEP_X_Y __forceinline
#elif defined(__GNUC__)
#define COUTIFY_STEP_X_Y __attribute__((__always_inline__)) inline
#else
#define COUTIFY_STEP_X_Y inline
#endif
namespace coutify {
namespace vX_Y {
#if __cplusplus >= 201103L || defined(_MSC_VER)
typedef long long Signed;
typedef unsigned long long Unsigned;
#else
typedef long Signed;
typedef unsigned long Unsigned;
#endif
typedef const char *Bytes;  // Bytes() is a null one, written the same way in every C++ mode
typedef char *Buffer;       // and so is Buffer()

// Trusted markup, printed as it is where a hole stands in text; made only
// explicitly, and it refers to its caller's characters.
struct Html {
    Bytes p;
    ::std::size_t cb;
    explicit Html(const char *sz COUTIFY_LIFETIMEBOUND_X_Y) : p(sz), cb(sz ? ::std::strlen(sz) : 0) {}
    explicit Html(const ::std::string &s COUTIFY_LIFETIMEBOUND_X_Y) : p(s.data()), cb(s.size()) {}
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
    explicit Html(::std::string_view s COUTIFY_LIFETIMEBOUND_X_Y) : p(s.data()), cb(s.size()) {}
#endif
};

// A hole's value: n bytes at p that its caller keeps (none where p is null),
// trusted markup, or a number n. Three words, so that a call of a page
// builds its values with few stores.
struct Value {
    Bytes p;
    Unsigned n;
    int iKind;  // 0 bytes, 1 markup, 2 a number, 3 a negative number
};

// The value of a hole that stands in text (Text), starts a URL (Url), or
// stands elsewhere (Plain): a string or an integer, but no bool, char,
// floating number or nullptr; only Text takes Html.
template <int iType> struct Hole : Value {
    COUTIFY_OUT_OF_LINE_X_Y Hole(const char *sz COUTIFY_LIFETIMEBOUND_X_Y) { Set(sz, sz ? ::std::strlen(sz) : 0, 0); }
    COUTIFY_OUT_OF_LINE_X_Y Hole(const ::std::string &s COUTIFY_LIFETIMEBOUND_X_Y) { Set(s.data(), s.size(), 0); }
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
    COUTIFY_OUT_OF_LINE_X_Y Hole(::std::string_view s COUTIFY_LIFETIMEBOUND_X_Y) { Set(s.data(), s.size(), 0); }
#endif
    COUTIFY_OUT_OF_LINE_X_Y Hole(const Html &html)
    {
#if __cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L)
        static_assert(iType == 0, "coutify::Html goes only in a hole that stands in text");
#else
        (void)sizeof(char[iType == 0 ? 1 : -1]);  // coutify::Html goes only in a hole that stands in text
#endif
        Set(html.p, html.cb, 1);
    }
    COUTIFY_OUT_OF_LINE_X_Y Hole(signed char i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_X_Y Hole(short i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_X_Y Hole(int i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_X_Y Hole(long i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_X_Y Hole(unsigned char i) { SetUnsigned(i); }
    COUTIFY_OUT_OF_LINE_X_Y Hole(unsigned short i) { SetUnsigned(i); }
    COUTIFY_OUT_OF_LINE_X_Y Hole(unsigned int i) { SetUnsigned(i); }
    COUTIFY_OUT_OF_LINE_X_Y Hole(unsigned long i) { SetUnsigned(i); }
#if __cplusplus >= 201103L || defined(_MSC_VER)
    COUTIFY_OUT_OF_LINE_X_Y Hole(long long i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_X_Y Hole(unsigned long long i) { SetUnsigned(i); }
    Hole(bool) = delete;
    Hole(char) = delete;
    Hole(float) = delete;
    Hole(double) = delete;
    Hole(long double) = delete;
    Hole(decltype(nullptr)) = delete;
#else
  private:
    Hole(bool);
    Hole(char);
    Hole(float);
    Hole(double);
    Hole(long double);
#endif
  private:
    void Set(Bytes pBytes, Unsigned cbBytes, int iKindOf)
    {
        p = pBytes;
        n = cbBytes;
        iKind = iKindOf;
    }
    void SetSigned(Signed i) { Set(Bytes(), i < 0 ? Unsigned(0) - static_cast<Unsigned>(i) : static_cast<Unsigned>(i), i < 0 ? 3 : 2); }
    void SetUnsigned(Unsigned i) { Set(Bytes(), i, 2); }
};
typedef Hole<0> Text;
typedef Hole<1> Url;
typedef Hole<2> Plain;

// A part of a page: n rows from p on, each a struct of the part's values,
// read in place; an optional part has 0 rows or 1.
struct Part {
    const void *p;
    ::std::size_t n;
};

// Where the rows of a part are taken from: an array, a container whose rows
// lie side by side (std::vector, std::array), or a braced list, of the
// part's own row type and no other.
template <class Row> struct Rows : Part {
    Rows(const Row *pRows, ::std::size_t cRows) { Set(pRows, pRows ? cRows : 0); }
    template < ::std::size_t N> Rows(const Row (&aRows)[N] COUTIFY_LIFETIMEBOUND_X_Y) { Set(aRows, N); }
#if __cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L)
    template <class Range, class Same = typename Range::value_type>
    Rows(const Range &rows COUTIFY_LIFETIMEBOUND_X_Y)
    {
        static_assert(sizeof(Same) == sizeof(Row) && Is(static_cast<Same *>(nullptr)),
                      "a part's rows are of its own row type");
        Set(rows.data(), rows.size());
    }
    Rows(::std::initializer_list<Row> rows COUTIFY_LIFETIMEBOUND_X_Y) { Set(rows.begin(), rows.size()); }
  private:
    static constexpr bool Is(const Row *) { return true; }
    template <class Other> static constexpr bool Is(const Other *) { return false; }
#else
  private:
#endif
    void Set(const Row *pRows, ::std::size_t cRows)
    {
        p = pRows;
        n = cRows;
    }
};

// An optional part's row, or none: the row, or a pointer to it, null (0,
// NULL or nullptr) for none.
template <class Row> struct Optional : Part {
    Optional(const Row *pRow) { Set(pRow, pRow ? 1 : 0); }
    Optional(const Row &row COUTIFY_LIFETIMEBOUND_X_Y) { Set(&row, 1); }

  private:
    void Set(const void *pRow, ::std::size_t cRows)
    {
        p = pRow;
        n = cRows;
    }
};

// Where each member of a page's values, or of a part's row, stands in it:
// its offset in bytes, its value or part being of the runtime's types at
// that place, as an array of them, indexed as the page's table says.
typedef const ::std::size_t *Offsets;  // Offsets() is a null one, for none

// A part of a page as its printer sees it: its member in the members of
// what it stands in, the size of its row, and where its row's members stand.
struct Shape {
    unsigned long iMember;
    ::std::size_t cbRow;
    Offsets aiOffsets;
};
typedef const Shape *Shapes;  // Shapes() is a null one

// The member of type T at offset cb of the bytes at p.
template <class T> const T &MemberAt(const char *p, ::std::size_t cb)
{
    return *static_cast<const T *>(static_cast<const void *>(p + cb));
}

// True when a URL may start with the cb bytes at p: it has no scheme, or
// http, https, mailto or tel, in any case, once its leading bytes up to 0x20
// and every tab, LF and CR are dropped.
inline bool IsSafeUrl(Bytes p, ::std::size_t cb)
{
    // Most absolute URLs start so, with nothing to drop.
    if ((cb >= 6 && ::std::memcmp(p, "https:", 6) == 0) || (cb >= 5 && ::std::memcmp(p, "http:", 5) == 0))
        return true;
    ::std::size_t i = 0;
    while (i < cb && static_cast<unsigned char>(p[i]) <= 0x20)
        i++;
    char achScheme[8];
    ::std::size_t cbScheme = 0;
    for (; i < cb && p[i] != ':'; i++) {
        char ch = p[i];
        if (ch == '\t' || ch == '\n' || ch == '\r')
            continue;
        bool fAlpha = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        if (!fAlpha && !(cbScheme > 0 && ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.')))
            return true;  // no scheme: a relative URL
        if (cbScheme < sizeof achScheme)
            achScheme[cbScheme] = fAlpha ? static_cast<char>(ch | 0x20) : ch;
        cbScheme++;
    }
    if (i == cb)
        return true;
    return (cbScheme == 4 && ::std::memcmp(achScheme, "http", 4) == 0)
        || (cbScheme == 5 && ::std::memcmp(achScheme, "https", 5) == 0)
        || (cbScheme == 6 && ::std::memcmp(achScheme, "mailto", 6) == 0)
        || (cbScheme == 3 && ::std::memcmp(achScheme, "tel", 3) == 0);
}

// Copies cb bytes from p to pch: up to 32 as two copies that may overlap,
// which take no call.
inline void CopyBytes(Buffer pch, Bytes p, ::std::size_t cb)
{
    if (cb > 32) {
        ::std::memcpy(pch, p, cb);
    } else if (cb >= 16) {
        char ach[32];
        ::std::memcpy(ach, p, 16);
        ::std::memcpy(ach + 16, p + cb - 16, 16);
        ::std::memcpy(pch, ach, 16);
        ::std::memcpy(pch + cb - 16, ach + 16, 16);
    } else if (cb >= 8) {
        char ach[16];
        ::std::memcpy(ach, p, 8);
        ::std::memcpy(ach + 8, p + cb - 8, 8);
        ::std::memcpy(pch, ach, 8);
        ::std::memcpy(pch + cb - 8, ach + 8, 8);
    } else {
        for (::std::size_t i = 0; i < cb; i++)
            pch[i] = p[i];
    }
}

#ifdef COUTIFY_SSE2_X_Y
// A bit for each of the 16 bytes at pb that text escapes.
inline unsigned EscapedInText(const unsigned char *pb)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pb));
    __m128i vAngles = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
    __m128i vQuotes = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\'')));
    __m128i vAmp = _mm_cmpeq_epi8(v, _mm_set1_epi8('&'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(vAngles, vQuotes), vAmp)));
}

// The index of the lowest bit set in f, which is not 0.
inline ::std::size_t FirstBit(unsigned f)
{
#if defined(__GNUC__)
    return static_cast< ::std::size_t>(__builtin_ctz(f));
#else
    ::std::size_t i = 0;
    for (; !(f & 1); f >>= 1)
        i++;
    return i;
#endif
}
#endif

// Copies the bytes of pb from i on that print as they are in text to pch,
// 16 at a time while 16 are left, and returns where they stop. Each 16 are
// stored as they are, and what the bytes from an escaped one on print as is
// written over them: 16 bytes of a value print as 16 at least.
inline ::std::size_t PutPlainText(const unsigned char *pb, ::std::size_t i, ::std::size_t cb, Buffer pch)
{
#ifdef COUTIFY_SSE2_X_Y
    for (; cb - i >= 16; i += 16, pch += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pch), _mm_loadu_si128(reinterpret_cast<const __m128i *>(pb + i)));
        unsigned fEscaped = EscapedInText(pb + i);
        if (fEscaped != 0)
            return i + FirstBit(fEscaped);
    }
    return i;
#else
    (void)pb;
    (void)cb;
    (void)pch;
    return i;
#endif
}

// Puts the value as a hole of place iPlace prints it (1 text, 2 escaped
// text, 3 a URL's start, 4 later in a URL) at pch, which has room for 4
// bytes past what it puts (an escape of 4 bytes is stored as 8), or where
// pch is null only counts it; returns its size.
COUTIFY_STEP_X_Y ::std::size_t PutValue(const Value &value, unsigned long iPlace, Buffer pch)
{
    char achNumber[24];
    Bytes p = value.p;
    ::std::size_t cb = static_cast< ::std::size_t>(value.n);
    if (value.iKind >= 2) {
        char *pStart = achNumber + sizeof achNumber;
        Unsigned n = value.n;
        do {
            *--pStart = static_cast<char>('0' + static_cast<int>(n % 10));
            n /= 10;
        } while (n != 0);
        if (value.iKind == 3)
            *--pStart = '-';
        p = pStart;
        cb = static_cast< ::std::size_t>(achNumber + sizeof achNumber - pStart);
    }
    if (value.iKind == 1 && iPlace == 1) {
        if (pch && cb != 0)
            ::std::memcpy(pch, p, cb);
        return cb;
    }
    if (iPlace == 3 && !IsSafeUrl(p, cb)) {
        p = "about:invalid#coutify";
        cb = 21;
    }
    // What each byte prints as: 1 where it is itself, else the size of its
    // escape, in text and later in a URL.
    static const unsigned char acbText[256] = {
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 6, 1, 1, 1, 5, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 1, 4, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    };
    static const unsigned char acbUrl[256] = {
        3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
        3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3,
        3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 1,
        3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 1, 3,
        3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
        3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
        3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
        3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    };
    const unsigned char *acbOf = iPlace == 4 ? acbUrl : acbText;
    const unsigned char *pb = reinterpret_cast<const unsigned char *>(p);
    ::std::size_t cbOut = 0;
    if (!pch) {
        for (::std::size_t i = 0; i < cb; i++)
            cbOut += acbOf[pb[i]];
        return cbOut;
    }
    // Each escape is stored as 8 bytes, of which those past its size are
    // written over, or fall in the room past the end.
    static const char achHex[] = "0123456789ABCDEF";
    // Text's escapes by their byte's low five bits, which tell them apart.
    static const char aachEscapes[32][8] = {
        "", "", "&quot;", "", "", "", "&amp;", "&#39;", "", "", "", "", "", "", "", "",
        "", "", "", "", "", "", "", "", "", "", "", "", "&lt;", "", "&gt;", "",
    };
    for (::std::size_t i = 0; i < cb;) {
        // A run of bytes that print as they are, then one escaped.
        if (iPlace != 4) {
            ::std::size_t iPlain = PutPlainText(pb, i, cb, pch + cbOut);
            cbOut += iPlain - i;
            i = iPlain;
        }
        ::std::size_t iRun = i;
        while (i < cb && acbOf[pb[i]] == 1)
            i++;
        CopyBytes(pch + cbOut, p + iRun, i - iRun);
        cbOut += i - iRun;
        if (i == cb)
            break;
        unsigned char ch = pb[i++];
        if (iPlace == 4) {
            char achPercent[3] = { '%', achHex[ch >> 4], achHex[ch & 15] };
            ::std::memcpy(pch + cbOut, achPercent, 3);
        } else {
            ::std::memcpy(pch + cbOut, aachEscapes[ch & 31], 8);
        }
        cbOut += acbOf[ch];
    }
    return cbOut;
}

// The most bytes the value prints as in place iPlace: six a byte escaped
// as text, or the 21 of about:invalid#coutify; three a byte later in a URL;
// a number's digits; the largest size where that is more than a size holds.
inline ::std::size_t MostOf(const Value &value, unsigned long iPlace)
{
    ::std::size_t cb = static_cast< ::std::size_t>(value.n), cbMax = static_cast< ::std::size_t>(-1);
    if (value.iKind >= 2)
        return 24;
    if (value.n > cbMax / 8)
        return cbMax;
    return value.iKind == 1 && iPlace == 1 ? cb : iPlace == 4 ? 3 * cb : 6 * cb + 21;
}

// a + b, or the largest size where that is more than a size holds.
inline ::std::size_t Sum(::std::size_t a, ::std::size_t b)
{
    return a + b < a ? static_cast< ::std::size_t>(-1) : a + b;
}

// Puts the blocks of a page at pch, or where pch is null only counts them,
// from block *pi on, with after each what its table says: a value (its
// member's index times 8 and its place), nothing (0), a part (its shape's
// index times 8 and 5), whose blocks go once a row with the row's members,
// the end of a part (6) or of the page (7); returns their size, and leaves
// *pi at the end. The members are those at pMembers, where aiOffsets says.
inline ::std::size_t PutBlocks(const char *const *apchBlocks, const unsigned long *acbBlocks, const unsigned long *aiTable,
                               Shapes aShapes, const char *pMembers, Offsets aiOffsets, ::std::size_t *pi, Buffer pch,
                               bool fMost = false)
{
    ::std::size_t cb = 0, i = *pi;
    for (;; i++) {
        if (pch)
            CopyBytes(pch + cb, apchBlocks[i], acbBlocks[i]);
        cb = Sum(cb, acbBlocks[i]);
        unsigned long iEntry = aiTable[i] & 7;
        if (iEntry == 6 || iEntry == 7)
            break;
        if (iEntry == 5) {
            const Shape &shape = aShapes[aiTable[i] >> 3];
            const Part &part = MemberAt<Part>(pMembers, aiOffsets[shape.iMember]);
            ::std::size_t iEnd = i;
            for (::std::size_t k = 0; k < part.n; k++) {
                iEnd = i + 1;
                cb = Sum(cb, PutBlocks(apchBlocks, acbBlocks, aiTable, aShapes,
                                       static_cast<const char *>(part.p) + k * shape.cbRow, shape.aiOffsets, &iEnd,
                                       pch ? pch + cb : Buffer(), fMost));
            }
            if (part.n == 0) {
                // No row: on after the part's end, past the parts inside it.
                for (int cDepth = 1; cDepth > 0;) {
                    unsigned long iNext = aiTable[++iEnd] & 7;
                    cDepth += iNext == 5 ? 1 : iNext == 6 ? -1 : 0;
                }
            }
            i = iEnd;
        } else if (iEntry != 0) {
            const Value &value = MemberAt<Value>(pMembers, aiOffsets[aiTable[i] >> 3]);
            cb = Sum(cb, fMost ? MostOf(value, iEntry) : PutValue(value, iEntry, pch ? pch + cb : Buffer()));
        }
    }
    *pi = i;
    return cb;
}

// Writes the blocks of a page, its values and parts as its table says, in
// one write of a buffer of the exact size, then flushes out once. A failed
// write, or no memory for the buffer, sets out's badbit. Kept out of line,
// so that a source calling many pages compiles it once.
#if defined(_MSC_VER)
__declspec(noinline)
#elif defined(__GNUC__)
__attribute__((__noinline__))
#endif
inline void PrintHoles(::std::ostream &out, const char *const *apchBlocks, const unsigned long *acbBlocks,
                       const unsigned long *aiTable, Shapes aShapes, const void *pValues, Offsets aiOffsets)
{
    const char *pMembers = static_cast<const char *>(pValues);
    // A buffer of the most the page may print, where that is at most 16 MiB:
    // the page is written into it at once; else one of its exact size,
    // counted first.
    ::std::size_t i = 0;
    ::std::size_t cb = PutBlocks(apchBlocks, acbBlocks, aiTable, aShapes, pMembers, aiOffsets, &i, Buffer(), true);
    if (cb > (static_cast< ::std::size_t>(16) << 20)) {
        i = 0;
        cb = PutBlocks(apchBlocks, acbBlocks, aiTable, aShapes, pMembers, aiOffsets, &i, Buffer());
    }
    // 16 bytes past the end, where a value's last escape is stored as 8.
    char *pch = cb < static_cast< ::std::size_t>(-1) - 16 ? static_cast<char *>(::std::malloc(cb + 16)) : Buffer();
    if (!pch) {
        out.setstate(::std::ios_base::badbit);
        return;
    }
    i = 0;
    cb = PutBlocks(apchBlocks, acbBlocks, aiTable, aShapes, pMembers, aiOffsets, &i, pch);
    if (cb != 0)
        out.write(pch, static_cast< ::std::streamsize>(cb));
    ::std::free(pch);
    out.flush();
}
}  // namespace vX_Y
using vX_Y::Html;
using vX_Y::Text;
using vX_Y::Url;
using vX_Y::Plain;
using vX_Y::Rows;
using vX_Y::Optional;
}  // namespace coutify
#endif
