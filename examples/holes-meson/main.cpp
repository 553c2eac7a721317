// Prints hello.html with its holes filled in: each value is escaped for
// where its hole stands, and a javascript: URL becomes about:invalid#coutify.
#include <string>

#include "hello.html.h"

int main(int argc, char **argv)
{
    std::string user = argc > 1 ? argv[1] : "Ann <ann@example.org>";
    std::string home = argc > 2 ? argv[2] : "javascript:alert(1)";
    site::PrintHello({"Messages & more", user, 3, home, "cats & dogs"});
    return 0;
}
