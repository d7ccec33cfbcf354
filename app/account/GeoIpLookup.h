#pragma once
#include <functional>
#include <string>

#include "platform/core/Routine.h"

// The country lookup of the licence dialogs: a GET of the geo-IP service's "/json"
// (BackendSettings::geoIpAddress), polled every 0.1 s of game time. The answer's "countryCode"
// is taken only when it is a code of the nation list; an answer without it, with another code,
// or none within 5 s of real time gives "DF"; a text that does not read as a JSON object of
// strings leaves the code as it was ("DF"). Start it on the dialog; the result goes to `done`.
class GeoIpLookup {
public:
    static constexpr const char* DEFAULT_CODE = "DF";
    static constexpr double TIMEOUT_SECONDS = 5;

    // On iOS devices no request is made; this build never is one (tests set it).
    static inline bool runningOnIos = false;

    static drift::Routine Run(std::function<void(const std::string&)> done);
    // The code an answer's text gives, starting from `code`.
    static std::string CodeFromAnswer(const std::string& text, const std::string& code);

    static void ResetStatics() { runningOnIos = false; }
};
