#pragma once
// Attributes on the fields of JSON records, looked up by member. A record declares them once,
// after its DRIFT_RECORD, naming the record it extends (or void):
//
//   DRIFT_FIELD_ATTRIBUTES(CarTuning, void,
//       {"topSpeed", {std::make_shared<RangeAttribute>(0, 100)}})
//
// A record that extends another inherits the declarations of its base's fields; a field it
// declares attributes on again is looked up in its own declaration first, then in the base's.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace drift {

// The base of every attribute type.
class Attribute {
public:
    virtual ~Attribute() = default;
};
using AttributePtr = std::shared_ptr<const Attribute>;

// The attribute declarations of one record type.
class RecordAttributes {
public:
    using Field = std::pair<std::string, std::vector<AttributePtr>>;
    RecordAttributes(std::string record, const RecordAttributes* base, std::vector<Field> fields)
        : record(std::move(record)), base(base), fields(std::move(fields)) {}

    // The attributes this record itself declares on a field (none: empty).
    const std::vector<AttributePtr>& Own(std::string_view field) const;

    // The table of Record, extending Base's (void: none). Throws std::logic_error for a field
    // that Record's JSON declaration lacks.
    template <class Record, class Base>
    static RecordAttributes Make(std::string name, std::vector<Field> fields);

    const std::string record;
    const RecordAttributes* const base;
    const std::vector<Field> fields;
};

template <class T>
concept HasFieldAttributes = requires { DriftFieldAttributes(JsonTag<T>{}); };

// One field of a record, as the attribute look-up names it.
struct MemberInfo {
    const RecordAttributes* record = nullptr;
    std::string name;
};

template <class Record>
MemberInfo MemberOf(std::string field) {
    if constexpr (HasFieldAttributes<Record>) return MemberInfo{&DriftFieldAttributes(JsonTag<Record>{}), std::move(field)};
    else return MemberInfo{nullptr, std::move(field)};
}

class ReflectionUtils {
public:
    // The first attribute of type T (or a type derived from it) on the member: the record's own
    // declaration first, then those it inherits; null when there is none.
    template <class T>
    static std::shared_ptr<const T> GetCustomAttribute(const MemberInfo& member) {
        for (const RecordAttributes* r = member.record; r; r = r->base)
            for (const auto& attribute : r->Own(member.name))
                if (auto typed = std::dynamic_pointer_cast<const T>(attribute)) return typed;
        return nullptr;
    }
    template <class T>
    static bool IsExistCustomAttribute(const MemberInfo& member) {
        return GetCustomAttribute<T>(member) != nullptr;
    }
};

namespace reflection_detail {
struct NameCollector {
    std::vector<std::string> names;
    template <class F>
    void operator()(const char* name, F&) { names.emplace_back(name); }
};
} // namespace reflection_detail

template <class Record, class Base>
RecordAttributes RecordAttributes::Make(std::string name, std::vector<Field> fields) {
    reflection_detail::NameCollector collector;
    Record probe{};
    DriftJsonFields(JsonTag<Record>{}, probe, collector);
    for (const auto& [field, attributes] : fields) {
        bool declared = false;
        for (const auto& n : collector.names) declared = declared || n == field;
        if (!declared) throw std::logic_error(name + " has no field \"" + field + "\"");
    }
    const RecordAttributes* base = nullptr;
    if constexpr (!std::is_void_v<Base> && HasFieldAttributes<Base>) base = &DriftFieldAttributes(JsonTag<Base>{});
    return RecordAttributes(std::move(name), base, std::move(fields));
}

} // namespace drift

#define DRIFT_FIELD_ATTRIBUTES(Type, Base, ...)                                                              \
    inline const ::drift::RecordAttributes& DriftFieldAttributes(::drift::JsonTag<Type>) {                   \
        static const ::drift::RecordAttributes table = ::drift::RecordAttributes::Make<Type, Base>(#Type, {__VA_ARGS__}); \
        return table;                                                                                        \
    }
