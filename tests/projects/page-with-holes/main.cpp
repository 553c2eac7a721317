/*
 * Fills two pages from values given in braces, the first page twice with different values, so that
 * text, numbers, URLs and ready markup all pass through.
 */
#include <string>

#include "hello.html.h"
#include "vue.html.h"

int main()
{
    std::string title = "Tom & \"Jerry\"";
    std::string menu = "<ul><li><a href=\"/\">Home</a></li></ul>";
    // The braces match values by position, so their order matters; menu is markup and is wrapped
    // in coutify::Html, while title goes in as a plain string.
    site::PrintHello({title, "<script>alert(1)</script>", 3, "javascript:alert(1)", "a b&c", coutify::Html(menu)});
    site::PrintHello({title, "Ann", -1, "https://example.org/", "x/y", coutify::Html(menu)});
    site::PrintVue({"<b>"});
    return 0;
}
