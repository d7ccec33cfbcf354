#pragma once
// JSON records: a record type declares its fields once, and that one declaration
// drives both reading and writing.
//
//   struct QV_Car { std::string carId; int quantityIndex = 0; };
//   DRIFT_RECORD(QV_Car, carId, quantityIndex)
//
// The field's name is its JSON key, exactly (mixed case and leading underscores
// kept). Put the macro at namespace scope, in the record's own namespace, after the
// record's definition. A record that extends another one declares only its own
// fields with DRIFT_RECORD_DERIVED(Type, Base, ...); the base's fields come first.
//
// Reading starts from the record's defaults, sets only the keys present and
// ignores unknown keys; a value of the wrong shape makes the whole read fail
// with the key path, never an exception. Writing keeps the declared order.
//
// Supported field types: bool, every integer type (exact, 64-bit included), float
// and double, std::string, enums (as their integer value), std::vector<T>,
// std::map<std::string, T> and std::map<integer, T> (keys as decimal text; written
// in the map's sorted key order), std::optional<T> (left out when empty, null reads
// as empty), Json (a raw document kept as is) and other records. Other types can
// be added by specialising drift::JsonCodec<T>.
//
// null read into a string, list, map or record resets it to its empty/default
// value (what a missing object is in the data we read); null into a number or a
// bool is a failure.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/JsonResult.h"

namespace drift {

// Documents keep their key order.
using Json = nlohmann::ordered_json;

// Parses JSON text. Malformed text (or nesting deeper than 512) is an error.
JsonResult<Json> ParseJson(std::string_view text);

// Compact (pretty = false) or indented by two spaces. Numbers are written in their
// shortest exact text (a float-typed value keeps a ".0"); invalid UTF-8 in strings
// is replaced with U+FFFD rather than failing.
std::string DumpJson(const Json& value, bool pretty = false);

// The float rule: a float is stored as the double whose shortest text is the
// float's own shortest text, so 0.1f is written "0.1" (not 0.10000000149011612)
// and reads back to the same float. Use it when building documents by hand:
//   doc["speed"] = JsonFloat(speed);
double JsonFloat(float value);

// Marks the record type T for the lookup of its field declaration.
template <class T>
struct JsonTag {};

// Collects the failing key path while a failure returns up the tree.
class JsonReadContext {
public:
    // Records the failure at the current value; returns false for `return Fail(...)`.
    bool Fail(std::string message);
    // Called by a container on the way up: the failure lies under this key/index.
    void AddKey(std::string_view key);
    void AddIndex(size_t index);
    JsonError TakeError();

private:
    std::vector<std::string> reversedPath;
    std::string message;
};

// Read/write of one value type. Read sets `out` from `value` or fails through ctx.
template <class T>
struct JsonCodec;

namespace json_detail {

struct ProbeVisitor {
    template <class F>
    void operator()(const char*, F&) {}
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
const char* TypeName() {
    if constexpr (std::is_same_v<T, bool>) return "a boolean";
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return "an integer";
    else if constexpr (std::is_floating_point_v<T>) return "a number";
    else if constexpr (std::is_same_v<T, std::string>) return "a string";
    else return "a value";
}

// Fits an integer-valued JSON number into T, exactly.
template <class T>
bool ReadInteger(const Json& value, T& out, JsonReadContext& ctx) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (!std::in_range<T>(v)) return ctx.Fail("integer " + std::to_string(v) + " out of range");
        out = static_cast<T>(v);
        return true;
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (!std::in_range<T>(v)) return ctx.Fail("integer " + std::to_string(v) + " out of range");
        out = static_cast<T>(v);
        return true;
    }
    if (value.is_number_float()) {
        // 3.0 is accepted as 3; 3.5 is not an integer.
        double d = value.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) &&
            d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
            d < 2.0 * (static_cast<double>(std::numeric_limits<T>::max() / 2 + 1))) {
            out = static_cast<T>(d);
            return true;
        }
        return ctx.Fail("expected an integer, got " + value.dump());
    }
    return ctx.Fail(std::string("expected an integer, got ") + value.type_name());
}

// Appends a key to an object known not to hold it yet (declared field names are
// unique), without the linear search of operator[].
inline void AppendMember(Json& object, const char* key, Json&& value) {
    auto& members = object.get_ref<Json::object_t&>();
    members.Container::emplace_back(key, std::move(value));
}

} // namespace json_detail

// A record: a type with a DRIFT_RECORD declaration.
template <class T>
concept JsonRecordType = requires(T& record, json_detail::ProbeVisitor& v) {
    DriftJsonFields(JsonTag<T>{}, record, v);
};

template <>
struct JsonCodec<bool> {
    static bool Read(const Json& value, bool& out, JsonReadContext& ctx) {
        if (!value.is_boolean()) return ctx.Fail(std::string("expected a boolean, got ") + value.type_name());
        out = value.get<bool>();
        return true;
    }
    static Json Write(bool value) { return Json(value); }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct JsonCodec<T> {
    static bool Read(const Json& value, T& out, JsonReadContext& ctx) {
        return json_detail::ReadInteger(value, out, ctx);
    }
    static Json Write(T value) {
        if constexpr (std::is_signed_v<T>) return Json(static_cast<std::int64_t>(value));
        else return Json(static_cast<std::uint64_t>(value));
    }
};

template <class T>
    requires std::is_enum_v<T>
struct JsonCodec<T> {
    using Underlying = std::underlying_type_t<T>;
    static bool Read(const Json& value, T& out, JsonReadContext& ctx) {
        Underlying raw{};
        if (!json_detail::ReadInteger(value, raw, ctx)) return false;
        out = static_cast<T>(raw);
        return true;
    }
    static Json Write(T value) { return JsonCodec<Underlying>::Write(static_cast<Underlying>(value)); }
};

template <>
struct JsonCodec<float> {
    static bool Read(const Json& value, float& out, JsonReadContext& ctx) {
        if (!value.is_number()) return ctx.Fail(std::string("expected a number, got ") + value.type_name());
        out = static_cast<float>(value.get<double>());
        return true;
    }
    static Json Write(float value) { return Json(JsonFloat(value)); }
};

template <>
struct JsonCodec<double> {
    static bool Read(const Json& value, double& out, JsonReadContext& ctx) {
        if (!value.is_number()) return ctx.Fail(std::string("expected a number, got ") + value.type_name());
        out = value.get<double>();
        return true;
    }
    static Json Write(double value) { return Json(value); }
};

template <>
struct JsonCodec<std::string> {
    static bool Read(const Json& value, std::string& out, JsonReadContext& ctx) {
        if (value.is_null()) {
            out.clear();
            return true;
        }
        if (!value.is_string()) return ctx.Fail(std::string("expected a string, got ") + value.type_name());
        out = value.get_ref<const std::string&>();
        return true;
    }
    static Json Write(const std::string& value) { return Json(value); }
};

template <>
struct JsonCodec<Json> {
    static bool Read(const Json& value, Json& out, JsonReadContext&) {
        out = value;
        return true;
    }
    static Json Write(const Json& value) { return value; }
};

template <class T>
struct JsonCodec<std::optional<T>> {
    static bool Read(const Json& value, std::optional<T>& out, JsonReadContext& ctx) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        T item{};
        if (!JsonCodec<T>::Read(value, item, ctx)) return false;
        out = std::move(item);
        return true;
    }
    static Json Write(const std::optional<T>& value) {
        return value ? JsonCodec<T>::Write(*value) : Json(nullptr);
    }
};

template <class T, class A>
struct JsonCodec<std::vector<T, A>> {
    static bool Read(const Json& value, std::vector<T, A>& out, JsonReadContext& ctx) {
        out.clear();
        if (value.is_null()) return true;
        if (!value.is_array()) return ctx.Fail(std::string("expected a list, got ") + value.type_name());
        out.reserve(value.size());
        size_t index = 0;
        for (const Json& element : value) {
            T item{};
            if (!JsonCodec<T>::Read(element, item, ctx)) {
                ctx.AddIndex(index);
                return false;
            }
            out.push_back(std::move(item));
            ++index;
        }
        return true;
    }
    static Json Write(const std::vector<T, A>& value) {
        Json array = Json::array();
        auto& elements = array.get_ref<Json::array_t&>();
        elements.reserve(value.size());
        for (const auto& item : value) elements.push_back(JsonCodec<T>::Write(item));
        return array;
    }
};

template <class K, class V, class C, class A>
    requires(std::is_same_v<K, std::string> || (std::is_integral_v<K> && !std::is_same_v<K, bool>))
struct JsonCodec<std::map<K, V, C, A>> {
    static bool Read(const Json& value, std::map<K, V, C, A>& out, JsonReadContext& ctx) {
        out.clear();
        if (value.is_null()) return true;
        if (!value.is_object()) return ctx.Fail(std::string("expected an object, got ") + value.type_name());
        for (const auto& [key, element] : value.items()) {
            K mapKey{};
            if constexpr (std::is_same_v<K, std::string>) {
                mapKey = key;
            } else {
                auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), mapKey);
                if (ec != std::errc() || end != key.data() + key.size()) {
                    ctx.Fail("key is not an integer");
                    ctx.AddKey(key);
                    return false;
                }
            }
            V item{};
            if (!JsonCodec<V>::Read(element, item, ctx)) {
                ctx.AddKey(key);
                return false;
            }
            out.insert_or_assign(std::move(mapKey), std::move(item));
        }
        return true;
    }
    static Json Write(const std::map<K, V, C, A>& value) {
        Json object = Json::object();
        for (const auto& [key, item] : value) {
            if constexpr (std::is_same_v<K, std::string>) {
                json_detail::AppendMember(object, key.c_str(), JsonCodec<V>::Write(item));
            } else {
                json_detail::AppendMember(object, std::to_string(key).c_str(), JsonCodec<V>::Write(item));
            }
        }
        return object;
    }
};

namespace json_detail {

struct FieldReader {
    const Json& object;
    JsonReadContext& ctx;
    bool ok = true;

    template <class F>
    void operator()(const char* name, F& field) {
        if (!ok) return;
        auto it = object.find(std::string_view(name));
        if (it == object.end()) return;
        if (!JsonCodec<F>::Read(*it, field, ctx)) {
            ctx.AddKey(name);
            ok = false;
        }
    }
};

struct FieldWriter {
    Json& object;

    template <class F>
    void operator()(const char* name, const F& field) {
        if constexpr (IsOptional<F>::value) {
            if (!field) return;
        }
        AppendMember(object, name, JsonCodec<F>::Write(field));
    }
};

} // namespace json_detail

template <JsonRecordType T>
struct JsonCodec<T> {
    static bool Read(const Json& value, T& out, JsonReadContext& ctx) {
        if (value.is_null()) {
            out = T{};
            return true;
        }
        if (!value.is_object()) return ctx.Fail(std::string("expected an object, got ") + value.type_name());
        json_detail::FieldReader reader{value, ctx};
        DriftJsonFields(JsonTag<T>{}, out, reader);
        return reader.ok;
    }
    static Json Write(const T& value) {
        Json object = Json::object();
        json_detail::FieldWriter writer{object};
        DriftJsonFields(JsonTag<T>{}, value, writer);
        return object;
    }
};

template <class T>
Json ToJson(const T& value) {
    return JsonCodec<T>::Write(value);
}

template <class T>
std::string ToJsonText(const T& value, bool pretty = false) {
    return DumpJson(ToJson(value), pretty);
}

// Reads into `target`, keeping its current values for missing keys. On failure
// `target` is left exactly as it was and the error is returned.
template <class T>
std::optional<JsonError> ReadJsonInto(const Json& value, T& target) {
    T copy = target;
    JsonReadContext ctx;
    if (!JsonCodec<T>::Read(value, copy, ctx)) return ctx.TakeError();
    target = std::move(copy);
    return std::nullopt;
}

// A new T read from its defaults.
template <class T>
JsonResult<T> FromJson(const Json& value) {
    T result{};
    JsonReadContext ctx;
    if (!JsonCodec<T>::Read(value, result, ctx)) return ctx.TakeError();
    return result;
}

template <class T>
JsonResult<T> FromJsonText(std::string_view text) {
    JsonResult<Json> parsed = ParseJson(text);
    if (!parsed) return parsed.Error();
    return FromJson<T>(parsed.Value());
}

} // namespace drift

// Field list expansion (up to 342 fields per record).
#define DRIFT_JSON_PARENS ()
#define DRIFT_JSON_EXPAND(...) DRIFT_JSON_EXPAND3(DRIFT_JSON_EXPAND3(DRIFT_JSON_EXPAND3(DRIFT_JSON_EXPAND3(__VA_ARGS__))))
#define DRIFT_JSON_EXPAND3(...) DRIFT_JSON_EXPAND2(DRIFT_JSON_EXPAND2(DRIFT_JSON_EXPAND2(DRIFT_JSON_EXPAND2(__VA_ARGS__))))
#define DRIFT_JSON_EXPAND2(...) DRIFT_JSON_EXPAND1(DRIFT_JSON_EXPAND1(DRIFT_JSON_EXPAND1(DRIFT_JSON_EXPAND1(__VA_ARGS__))))
#define DRIFT_JSON_EXPAND1(...) __VA_ARGS__
#define DRIFT_JSON_FOR_EACH(...) __VA_OPT__(DRIFT_JSON_EXPAND(DRIFT_JSON_FOR_EACH_STEP(__VA_ARGS__)))
#define DRIFT_JSON_FOR_EACH_STEP(field, ...) \
    driftVisit(#field, driftRecord.field); \
    __VA_OPT__(DRIFT_JSON_FOR_EACH_AGAIN DRIFT_JSON_PARENS(__VA_ARGS__))
#define DRIFT_JSON_FOR_EACH_AGAIN() DRIFT_JSON_FOR_EACH_STEP

// Declares the JSON fields of Type, in writing order.
#define DRIFT_RECORD(Type, ...)                                                              \
    template <class DriftRecord, class DriftVisitor>                                         \
    inline void DriftJsonFields(::drift::JsonTag<Type>, DriftRecord& driftRecord,            \
                                DriftVisitor& driftVisit) {                                  \
        static_assert(std::is_same_v<std::remove_const_t<DriftRecord>, Type>);               \
        (void)driftRecord;                                                                   \
        (void)driftVisit;                                                                    \
        DRIFT_JSON_FOR_EACH(__VA_ARGS__)                                                     \
    }

// Type extends Base (itself a record): Base's fields first, then these.
#define DRIFT_RECORD_DERIVED(Type, Base, ...)                                                \
    template <class DriftRecord, class DriftVisitor>                                         \
    inline void DriftJsonFields(::drift::JsonTag<Type>, DriftRecord& driftRecord,            \
                                DriftVisitor& driftVisit) {                                  \
        static_assert(std::is_same_v<std::remove_const_t<DriftRecord>, Type>);               \
        using DriftBase = std::conditional_t<std::is_const_v<DriftRecord>, const Base, Base>; \
        DriftJsonFields(::drift::JsonTag<Base>{}, static_cast<DriftBase&>(driftRecord),      \
                        driftVisit);                                                         \
        DRIFT_JSON_FOR_EACH(__VA_ARGS__)                                                     \
    }
