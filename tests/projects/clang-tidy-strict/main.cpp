/*
 * Calls site::PrintPage, then prints one file by path and turns the result into the exit status.
 */
#include "page.html.h"
#include "web.coutify.h"

int main()
{
    site::PrintPage();
    // Print's result is true on success, so it is turned round: 0 for true, 1 for false.
    return site::web::Print("/site.css") ? 0 : 1;
}
