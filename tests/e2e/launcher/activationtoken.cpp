// What a launcher does before it starts a program under Wayland: asks the compositor for an
// activation token (xdg-activation-v1) and prints it, for the program's XDG_ACTIVATION_TOKEN.
//   activation_token    (with WAYLAND_DISPLAY set)
// Ends with 1 when the compositor offers no xdg-activation or gives no token.
#include "activationtoken.h"

#include <cstdio>

int main()
{
    const QByteArray token = ActivationToken::ask();
    if (token.isEmpty())
        return 1;
    std::printf("%s\n", token.constData());
    return 0;
}
