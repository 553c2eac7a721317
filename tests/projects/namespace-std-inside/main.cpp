#include <iostream>
#include "page.html.h"
int main()
{
    // This std is a namespace inside app; code within app that writes std:: finds it before the
    // global one.
    app::std::Print();
}
