#include "App/AppTypes.h"

#include "Vontra/VontraTypes.h"

void RegisterAppTypes() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterVontraTypes();
}
