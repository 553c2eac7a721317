/*
 * Calls PrintPage and then PrintOther, both from namespace site, so their output comes in that
 * order.
 */
#include <iostream>
#include "page.html.h"
#include "other.html.h"
int main()
{
    site::PrintPage();
    site::PrintOther();
}
