/*
 * Calls PrintPage from the global namespace, with no qualifier.
 */
#include <iostream>
#include "page.html.h"
int main()
{
    PrintPage();
}
