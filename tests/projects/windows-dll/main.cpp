#include <iostream>
#include "page.html.h"
int main()
{
    site::PrintPage();
}
