/*
 * Builds one "name : value" line per field of a JSON object, with strings unquoted and other
 * values dumped as JSON; a non-object gives empty text.
 */
#include "platform/log/ClassToLog.h"

namespace drift {

std::string ClassToLog::FromJson(const Json& fields) {
    std::string out;
    if (!fields.is_object()) return out;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        out += it.key();
        out += " : ";
        const Json& value = it.value();
        if (value.is_null()) out += "null";
        else if (value.is_string()) out += value.get<std::string>();
        else out += DumpJson(value);
        out += '\n';
    }
    return out;
}

} // namespace drift
