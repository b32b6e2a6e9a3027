// What a launcher does before it starts a program under Wayland: asks the compositor for an
// activation token (xdg-activation-v1) and prints it, for the program's XDG_ACTIVATION_TOKEN.
//   activation_token    (with WAYLAND_DISPLAY set)
// Ends with 1 when the compositor offers no xdg-activation or gives no token.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The two interfaces of the protocol, as its description has them (requests and events in
// their order), so that no generated code is needed for this one exchange.
extern const wl_interface tokenInterface;
const wl_interface *noTypes[] = { nullptr, nullptr, nullptr };
const wl_interface *newTokenTypes[] = { &tokenInterface };
const wl_interface *activateTypes[] = { nullptr, &wl_surface_interface };
const wl_interface *serialTypes[] = { nullptr, &wl_seat_interface };
const wl_interface *surfaceTypes[] = { &wl_surface_interface };

const wl_message activationRequests[] = {
    { "destroy", "", noTypes },
    { "get_activation_token", "n", newTokenTypes },
    { "activate", "so", activateTypes },
};
const wl_interface activationInterface = { "xdg_activation_v1", 1, 3, activationRequests, 0, nullptr };

const wl_message tokenRequests[] = {
    { "set_serial", "uo", serialTypes },
    { "set_app_id", "s", noTypes },
    { "set_surface", "o", surfaceTypes },
    { "commit", "", noTypes },
    { "destroy", "", noTypes },
};
const wl_message tokenEvents[] = { { "done", "s", noTypes } };
const wl_interface tokenInterface = { "xdg_activation_token_v1", 1, 5, tokenRequests, 1, tokenEvents };

enum : uint32_t { getActivationToken = 1, commit = 3, destroyToken = 4, destroyActivation = 0 };

struct State
{
    wl_proxy *activation = nullptr;
    std::string token;
    bool done = false;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, activationInterface.name) == 0)
        static_cast<State *>(data)->activation
            = static_cast<wl_proxy *>(wl_registry_bind(registry, name, &activationInterface, 1));
}

void globalRemove(void *, wl_registry *, uint32_t)
{ }

const wl_registry_listener registryListener = { global, globalRemove };

void done(void *data, wl_proxy *, const char *token)
{
    static_cast<State *>(data)->token = token;
    static_cast<State *>(data)->done = true;
}

struct TokenListener
{
    void (*done)(void *, wl_proxy *, const char *);
};
const TokenListener tokenListener = { done };

}

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    State state;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &state);
    wl_display_roundtrip(display);
    if (!state.activation)
        return 1;
    wl_proxy *token = wl_proxy_marshal_flags(state.activation, getActivationToken, &tokenInterface, 1, 0, nullptr);
    wl_proxy_add_listener(
        token, reinterpret_cast<void (**)(void)>(const_cast<TokenListener *>(&tokenListener)), &state);
    wl_proxy_marshal_flags(token, commit, nullptr, 1, 0);
    while (!state.done && wl_display_dispatch(display) != -1) {
    }
    wl_proxy_marshal_flags(token, destroyToken, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    wl_proxy_marshal_flags(state.activation, destroyActivation, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    if (state.token.empty())
        return 1;
    std::printf("%s\n", state.token.c_str());
    return 0;
}
