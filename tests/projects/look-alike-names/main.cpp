/*
 * Calls four functions whose headers have names that differ only in '-' and '_', or are not ASCII.
 */
#include <iostream>
#include "about-us.html.h"
#include "about_us.html.h"
#include "日本.html.h"
#include "中国.html.h"
int main()
{
    A();
    B();
    C();
    D();
}
