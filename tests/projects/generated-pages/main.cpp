/*
 * Runs six page functions in a fixed order, with the text of two .inc files compiled in place
 * inside main: conf.inc after PrintSibling, both.inc last. Both must therefore hold what is valid
 * in a function body.
 */
#include <iostream>
#include "conf.html.h"
#include "made.html.h"
#include "later.html.h"
#include "maker/sibling.html.h"
#include "after.html.h"
#include "both.html.h"
using namespace std;
int main()
{
    PrintConf();
    PrintMade();
    PrintLater();
    PrintSibling();
#include "conf.inc"
    PrintAfter();
    PrintBoth();
#include "both.inc"
}
