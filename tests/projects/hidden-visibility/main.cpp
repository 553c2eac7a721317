/*
 * Calls site::PrintPage and then site::PrintMore, each declared through its own header.
 */
#include <iostream>
#include "page.html.h"
#include "more.html.h"
int main()
{
    site::PrintPage();
    site::PrintMore();
}
