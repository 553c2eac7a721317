// The bounds that coutify-page and coutify_generate both hold to, a #define
// a line: coutify-page compiles them in, and coutify_generate reads them.
#ifndef COUTIFY_LIMITS_H
#define COUTIFY_LIMITS_H
#define COUTIFY_NAME_MAX 200     // the longest FUNCTION, NAMESPACE, export macro or hole's name
#define COUTIFY_PATTERNS_MAX 64  // the most EXCLUDE (-x) globs, and the most IMMUTABLE (-m) ones
// A bound as text, for a message.
#define COUTIFY_TEXT(bound) COUTIFY_TEXT_OF(bound)
#define COUTIFY_TEXT_OF(bound) #bound
#endif
