/*
 * Decides from the text of a listen address alone, without resolving names, whether serving there
 * is accepted: loopback passes silently, elsewhere it throws or answers a warning.
 */
#include "server/StandInSignIn.h"

#include <arpa/inet.h>

#include <stdexcept>

namespace drift::server {

bool StandInSignIn::IsLoopback(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string StandInSignIn::CheckListenAddress(const std::string& host, bool allowed) {
    if (IsLoopback(host)) return {};
    if (!allowed)
        throw std::runtime_error("refusing to serve on " + host +
                                 ": the stand-in Google and Game Center sign-ins accept identities anyone can make, "
                                 "so they are served on loopback only (--allow-standin-signin serves them anyway)");
    return "warning: serving the stand-in Google and Game Center sign-ins on " + host +
           " (--allow-standin-signin): anyone who reaches this address can sign in as any Google or Game Center id";
}

} // namespace drift::server
