/*
 * Searches a record's own fields by name; the static empty list keeps the returned reference
 * valid.
 */
#include "tools/editor/ReflectionUtils.h"

namespace drift {

const std::vector<AttributePtr>& RecordAttributes::Own(std::string_view field) const {
    static const std::vector<AttributePtr> none;
    for (const auto& [name, attributes] : fields)
        if (name == field) return attributes;
    return none;
}

} // namespace drift
