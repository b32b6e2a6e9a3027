/*
 * Asks the Wayland compositor for an activation token over a short-lived connection, speaking the
 * protocol through hand-written message tables. ask finds the activation global through the
 * registry, requests a token, commits it and waits for the done event. The listeners run inside
 * the round trips and hand their results back through one State on ask's stack.
 */
#include "activationtoken.h"

#include <wayland-client.h>

#include <cstring>
#include <memory>

namespace {

// The two interfaces of the protocol, as its description has them (requests and events in
// their order), so that no generated code is needed for this one exchange.
extern const wl_interface tokenInterface;
// libwayland reads one entry for each argument of a message; null stands for an argument without a
// fixed object type, such as a string or an integer.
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

// A request's opcode is its position in the tables above, so commit is 3 because it is the fourth
// entry of tokenRequests. Reordering a table means changing these too.
enum : uint32_t { destroyActivation = 0, getActivationToken = 1 };
enum : uint32_t { setAppId = 1, commit = 3, destroyToken = 4 };

// A compositor answers a token's commit at once; a few round trips bound the wait for one that
// does not.
constexpr int roundTrips = 3;

struct State
{
    wl_proxy *activation = nullptr;
    QByteArray token;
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
    // The event's string is valid only during this call; the QByteArray takes a copy.
    static_cast<State *>(data)->token = token;
    static_cast<State *>(data)->done = true;
}

// libwayland treats a listener as an array of function pointers in the order of the events, hence
// a single member for the single event.
struct TokenListener
{
    void (*done)(void *, wl_proxy *, const char *);
};
const TokenListener tokenListener = { done };

struct Disconnect
{
    void operator()(wl_display *display) const { wl_display_disconnect(display); }
};

}

namespace ActivationToken {

QByteArray ask(const QByteArray &appId)
{
    const std::unique_ptr<wl_display, Disconnect> display(wl_display_connect(nullptr));
    if (!display)
        return {};
    State state;
    wl_registry *registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &registryListener, &state);
    wl_display_roundtrip(display.get());
    if (state.activation) {
        // The null holds the place of the new object's id, which libwayland fills in for the proxy
        // it returns.
        wl_proxy *token = wl_proxy_marshal_flags(state.activation, getActivationToken, &tokenInterface, 1, 0, nullptr);
        wl_proxy_add_listener(
            token, reinterpret_cast<void (**)(void)>(const_cast<TokenListener *>(&tokenListener)), &state);
        if (!appId.isEmpty())
            wl_proxy_marshal_flags(token, setAppId, nullptr, 1, 0, appId.constData());
        wl_proxy_marshal_flags(token, commit, nullptr, 1, 0);
        // An answer in the first trip ends the loop after one; with none after three, the token
        // stays empty.
        for (int trip = 0; trip < roundTrips && !state.done; ++trip) {
            if (wl_display_roundtrip(display.get()) == -1)
                break;
        }
        // The flag frees the proxy together with sending its destroy request, so neither proxy may
        // be used afterwards.
        wl_proxy_marshal_flags(token, destroyToken, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        wl_proxy_marshal_flags(state.activation, destroyActivation, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    }
    wl_registry_destroy(registry);
    // Sends the destroy requests and waits for the compositor to handle them before the connection
    // closes on return.
    wl_display_roundtrip(display.get());
    return state.token;
}

}
