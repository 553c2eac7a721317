/*
 * Calls four functions whose header names hold '@', a space, '%' and an apostrophe.
 */
#include <iostream>
#include "v@x@.html.h"
#include "a b.html.h"
#include "50%.html.h"
#include "it's.html.h"
int main()
{
    A();
    B();
    C();
    D();
}
