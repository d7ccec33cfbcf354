#pragma once
#include <string>

// The web pages the game sends the player to, opened through the device (Device::OpenUrl).
// Settings with these defaults; the executable or a test may point them elsewhere.
struct WebLinks {
    // The application's store listing, opened by the review prompt's accept.
    std::string storeUrl = "https://play.google.com/store/apps/details?id=com.drift.racing";
    // The publisher's customer-support help desk; its query key "n" names the brand.
    std::string supportUrl = "https://help.norvik-games.com/";
    std::string brand = "drift";
    // The publisher's social pages.
    std::string twitterUrl = "https://twitter.com/norvikgames";
    std::string facebookUrl = "https://www.facebook.com/norvikgames";
    // The publisher's web host, under which the terms and the privacy policy live.
    std::string webHost = "https://www.norvik-games.com/";

    std::string SupportUrl() const { return supportUrl + "?n=" + brand; }
    std::string TermsOfServiceUrl() const { return webHost + "terms/norvik_term.html"; }
    std::string PrivacyPolicyUrl() const { return webHost + "terms/norvik_privacy.html"; }

    static WebLinks& Active() {
        static WebLinks links;
        return links;
    }
};
