/*
 * Gives the front ends their host: each call makes a new PlaceholderHost, which the caller owns.
 */
#include "app/AppHost.h"
#include "app/PlaceholderHost.h"

std::unique_ptr<AppHost> makeApplicationHost() {
    return std::make_unique<PlaceholderHost>();
}
