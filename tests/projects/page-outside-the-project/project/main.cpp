/*
 * Calls the global PrintPage, whose header is included from under a folder named "__".
 */
#include <iostream>
#include "__/shared/page.html.h"
int main()
{
    PrintPage();
}
