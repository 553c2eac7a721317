// Prints hello.html with its holes filled in: each value is escaped for
// where its hole stands, and a javascript: URL becomes about:invalid#coutify.
// The messages are a list, a row each, and the notice a block that a null
// one leaves out.
#include <string>
#include <vector>

#include "hello.html.h"

int main(int argc, char **argv)
{
    std::string user = argc > 1 ? argv[1] : "Ann <ann@example.org>";
    std::string home = argc > 2 ? argv[2] : "javascript:alert(1)";
    std::vector<site::PrintHello_messages> messages = {
        { 1, "Lunch?", "Bob" },
        { 2, "<b>Urgent</b>", "Eve <eve@example.org>" },
        { 3, "Re: cats & dogs", "Ann" },
    };
    site::PrintHello_notice notice = { "Maintenance tonight & tomorrow" };
    site::PrintHello({ "Messages & more", user, messages.size(), &notice, messages, home, "cats & dogs" });
    return 0;
}
