#pragma once
#include <string>

// The web pages the game sends the player to, opened through the device (Device::OpenUrl).
// Settings with these defaults; the executable or a test may point them elsewhere.
struct WebLinks {
    // The application's store listing, opened by the review prompt's accept.
    std::string storeUrl = "https://play.google.com/store/apps/details?id=com.drift.racing";

    static WebLinks& Active() {
        static WebLinks links;
        return links;
    }
};
