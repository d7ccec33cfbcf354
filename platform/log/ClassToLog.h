#pragma once
#include <string>

#include "platform/json/JsonRecord.h"

namespace drift {

// A record's fields as log text: "name : value" a line, in the order its DRIFT_RECORD
// declaration lists them; texts as they are, a missing value as "null".
class ClassToLog {
public:
    template <class T>
    static std::string ToLog(const T& obj) {
        return FromJson(ToJson(obj));
    }
    static std::string FromJson(const Json& fields);
};

} // namespace drift
