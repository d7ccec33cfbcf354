/*
 * Forwards analytics calls from one shared object to the AnalyticsRecorder. InitializeAnalytics
 * starts a dependency check whose callback turns collection on, sets a user property and then
 * tells the caller. The other methods do not wait for that check; they pass their arguments on as
 * they come. The LogEvent overloads keep integers and doubles as numbers instead of turning them
 * into text.
 */
#include "backend/analytics/MarlAnalytics.h"

#include "platform/standins/AnalyticsRecorder.h"

using drift::AnalyticsRecorder;

MarlAnalytics& MarlAnalytics::instance() {
    // Created on the first call; the language runs this initialisation once even if several
    // threads arrive together.
    static MarlAnalytics analytics;
    return analytics;
}

void MarlAnalytics::InitializeAnalytics(std::function<void()> onInitialize) {
    // With a status other than "available" onInitialize is not called, so a caller must not wait
    // for it without another way out.
    AnalyticsRecorder::Shared().CheckAndFixDependenciesAsync(
        [onInitialize = std::move(onInitialize)](const std::string& status) {
            // The platform's thread: only the service and the caller's flag are touched.
            if (status != "available") return;
            AnalyticsRecorder::Shared().SetAnalyticsCollectionEnabled(true);
            AnalyticsRecorder::Shared().SetUserProperty(property_sign_up_method, "Google");
            if (onInitialize) onInitialize();
        });
}

void MarlAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    AnalyticsRecorder::Shared().SetUserProperty(name, value);
}

void MarlAnalytics::LogEvent(const std::string& name) { AnalyticsRecorder::Shared().LogEvent(name); }

void MarlAnalytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    AnalyticsRecorder::Shared().LogEvent(name, parameter, value);
}

void MarlAnalytics::LogEvent(const std::string& name, const std::string& parameter, const char* value) {
    // Null becomes an empty string, because a std::string cannot be built from a null pointer.
    AnalyticsRecorder::Shared().LogEvent(name, parameter, std::string(value ? value : ""));
}

void MarlAnalytics::LogEvent(const std::string& name, const std::string& parameter, std::int32_t value) {
    AnalyticsRecorder::Shared().LogEvent(name, parameter, value);
}

void MarlAnalytics::LogEvent(const std::string& name, const std::string& parameter, std::int64_t value) {
    AnalyticsRecorder::Shared().LogEvent(name, parameter, value);
}

void MarlAnalytics::LogEvent(const std::string& name, const std::string& parameter, double value) {
    AnalyticsRecorder::Shared().LogEvent(name, parameter, value);
}
