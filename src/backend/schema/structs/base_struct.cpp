/*
 * Gives records one shared implementation of their map, text, parsing, equality, hash and log
 * forms, driven by a field table instead of code per record. A record's describe() fills a
 * FieldTable with each field's key, kind, flags and member address; the operations walk that table
 * and switch on the kind to read or write the member through an untyped pointer. Writing goes out
 * through textOf and writeSerialized, and reading comes back through readFields, which hands
 * present values to a per-field reader. Nested records and lists recurse through the same
 * functions, reached by the access object stored in the field. A table holds addresses inside one
 * record, so it is built afresh for each operation and must not outlive or be reused for another
 * record.
 */
#include "backend/schema/structs/base_struct.h"

#include "backend/schema/util/param_serialization.h"
#include "backend/schema/util/schema_util.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace pdv {

bool isJsonObject(const Json &value) {
    return value.is_object();
}

// Linear search that returns the first match. The pointer refers into the map itself, so it is
// valid only while the map lives and is not changed. In a map from toMap(), nullptr also covers a
// field that exists but is unset, because unset fields get no entry there.
const PlainValue *plainValue(const PlainMap &map, QStringView key) {
    for (const PlainEntry &entry : map) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// FieldTable

void FieldTable::add(const char *key, std::optional<QString> &member, Option option) {
    // The three flags are, in order, required, has a default, and secret. A secret is still
    // serialized and compared and is only masked by toString(); a credential, set below, is left
    // out of those operations altogether.
    FieldRef field{key, FieldKind::String, false, true, option == Option::Secret, &member, nullptr};
    field.credential = option == Option::Credential;
    push(field);
}
void FieldTable::add(const char *key, std::optional<QString> &member, const char *textDefault) {
    FieldRef field{key, FieldKind::String, false, true, false, &member, nullptr};
    // Only the pointer is kept, so the text must outlive the table; a string literal does. It is
    // decoded as UTF-8 when an unset member is read through textWithDefault.
    field.textDefault = textDefault;
    push(field);
}
void FieldTable::add(const char *key, std::optional<int> &member, int intDefault) {
    FieldRef field{key, FieldKind::Int, false, true, false, &member, nullptr};
    // The default is used by equality and hash, not by the map or text forms: an unset member with
    // default 1 equals a member set to 1, yet writes nothing.
    field.intDefault = intDefault;
    push(field);
}
void FieldTable::add(const char *key, std::optional<double> &member) {
    push({key, FieldKind::Double, false, true, false, &member, nullptr});
}
void FieldTable::add(const char *key, std::optional<bool> &member) {
    push({key, FieldKind::Bool, false, true, false, &member, nullptr});
}
void FieldTable::add(const char *key, std::optional<bool> &member, bool boolDefault) {
    FieldRef field{key, FieldKind::Bool, false, true, false, &member, nullptr};
    // A bool shares the integer default slot; boolWithDefault turns it back with a test against
    // zero.
    field.intDefault = boolDefault ? 1 : 0;
    push(field);
}
void FieldTable::add(const char *key, std::optional<QDateTime> &member) {
    // No default for times: an unset time stays distinct from each set one in comparisons. The
    // same holds for colours.
    push({key, FieldKind::DateTime, false, false, false, &member, nullptr});
}
void FieldTable::add(const char *key, std::optional<ArgbColor> &member) {
    push({key, FieldKind::Color, false, false, false, &member, nullptr});
}
void FieldTable::add(const char *key, JsonPtr &member) {
    // The pointer itself plays the part of the optional: null means unset, so no std::optional
    // wraps it.
    push({key, FieldKind::Json, false, true, false, &member, nullptr});
}
void FieldTable::add(const char *key, QString &member) {
    // From here the members are plain values, marked required. The flag must agree with the
    // member's real type, since valueOf and store cast to T when it is true and to
    // std::optional<T> when it is false.
    push({key, FieldKind::String, true, true, false, &member, nullptr});
}
void FieldTable::add(const char *key, int &member) {
    push({key, FieldKind::Int, true, true, false, &member, nullptr});
}
void FieldTable::add(const char *key, double &member) {
    push({key, FieldKind::Double, true, true, false, &member, nullptr});
}
void FieldTable::add(const char *key, bool &member) {
    push({key, FieldKind::Bool, true, true, false, &member, nullptr});
}
void FieldTable::add(const char *key, QDateTime &member) {
    push({key, FieldKind::DateTime, true, false, false, &member, nullptr});
}

void FieldTable::serializableOrder(std::initializer_list<const char *> keys) {
    // Keeps the pointers, not copies of the texts, so the keys must outlive the table.
    m_serializableKeys.assign(keys.begin(), keys.end());
}

// ---------------------------------------------------------------------------------------------------------
// The engine: every operation of a record, over the fields its describe() lists.

/// The records' friend that reaches describe(); every operation below goes through it.
class StructEngine {
public:
    static FieldTable table(const BaseStruct &record) {
        // The addresses in the table point into this very record. Copying or moving the record
        // leaves them aimed at the old object, and a temporary record must not be described beyond
        // its expression.
        FieldTable t;
        // describe() only records where the members are; const operations never write through it.
        const_cast<BaseStruct &>(record).describe(t);
        return t;
    }
    static void describe(BaseStruct &record, FieldTable &t) { record.describe(t); }
};

namespace {

// Typed reading of a member, nullable or required.
template <class T>
const T *valueOf(const FieldRef &f) {
    // T must be the type that belongs to the field's kind. The member is a void pointer, so a
    // wrong T compiles and reads the wrong memory.
    if (f.required) {
        const T *value = static_cast<const T *>(f.member);
        // A required time has no null but the invalid time, which no form can write.
        if constexpr (std::is_same_v<T, QDateTime>) {
            if (!value->isValid()) return nullptr;
        }
        return value;
    }
    const auto &o = *static_cast<const std::optional<T> *>(f.member);
    return o ? &*o : nullptr;
}

template <class T>
void store(const FieldRef &f, std::optional<T> value) {
    // A required member has no place for null, so an empty value leaves what it held before. A
    // nullable member becomes unset instead.
    if (f.required) {
        if (value) *static_cast<T *>(f.member) = std::move(*value);
        return;
    }
    *static_cast<std::optional<T> *>(f.member) = std::move(value);
}

// Each cast is right for one kind only: Struct, StructList or Enum. Callers must check the kind
// first, as the access pointer is null for the scalar kinds.
const StructAccess &structAccess(const FieldRef &f) { return *static_cast<const StructAccess *>(f.access); }
const ListAccess &listAccess(const FieldRef &f) { return *static_cast<const ListAccess *>(f.access); }
const EnumAccess &enumAccess(const FieldRef &f) { return *static_cast<const EnumAccess *>(f.access); }

bool isSet(const FieldRef &f) {
    // A required field counts as set except for a time that is invalid, which valueOf reports as
    // null. This keeps toString() in step with plainOf, which would give no value for such a time.
    if (f.required) return f.kind != FieldKind::DateTime || valueOf<QDateTime>(f) != nullptr;
    switch (f.kind) {
    case FieldKind::String: return valueOf<QString>(f) != nullptr;
    case FieldKind::Int: return valueOf<int>(f) != nullptr;
    case FieldKind::Double: return valueOf<double>(f) != nullptr;
    case FieldKind::Bool: return valueOf<bool>(f) != nullptr;
    case FieldKind::DateTime: return valueOf<QDateTime>(f) != nullptr;
    case FieldKind::Color: return valueOf<ArgbColor>(f) != nullptr;
    case FieldKind::Json: return *static_cast<const JsonPtr *>(f.member) != nullptr;
    case FieldKind::Enum: return enumAccess(f).get(f.member).has_value();
    case FieldKind::Struct: return structAccess(f).get(f.member) != nullptr;
    case FieldKind::StructList: return listAccess(f).isSet(f.member);
    }
    return false;
}

QString textWithDefault(const FieldRef &f) {
    // A value that is set wins even when it is an empty text; the default replaces only an unset
    // member.
    if (const QString *v = valueOf<QString>(f)) return *v;
    return f.textDefault ? QString::fromUtf8(f.textDefault) : QString();
}
int intWithDefault(const FieldRef &f) {
    const int *v = valueOf<int>(f);
    return v ? *v : f.intDefault;
}
double doubleWithDefault(const FieldRef &f) {
    const double *v = valueOf<double>(f);
    return v ? *v : 0.0;
}
bool boolWithDefault(const FieldRef &f) {
    const bool *v = valueOf<bool>(f);
    return v ? *v : f.intDefault != 0;
}
const Json &jsonWithDefault(const FieldRef &f) {
    // One shared object, static so that the returned reference stays valid after the call.
    static const Json emptyMap = Json::object();
    const JsonPtr &p = *static_cast<const JsonPtr *>(f.member);
    return p ? *p : emptyMap;
}
// The getter's value of a nested record: the record, or an empty one when unset (null without a default).
const BaseStruct *structWithDefault(const FieldRef &f) {
    const StructAccess &a = structAccess(f);
    if (const BaseStruct *s = a.get(f.member)) return s;
    // With a default, an unset nested record compares and hashes like an empty one; without it,
    // null is kept and differs from an empty record.
    return f.hasDefault ? &a.empty() : nullptr;
}

std::vector<const FieldRef *> serializableOrder(const FieldTable &t) {
    std::vector<const FieldRef *> order;
    // Without an explicit order, fields are written in the order describe() lists them.
    if (t.serializableKeys().empty()) {
        for (const FieldRef &f : t.fields()) order.push_back(&f);
        return order;
    }
    // An explicit order is also a filter. With fields a, b, c and keys c, a the result is c, a: b
    // is not written. Reading does not use this order, so b would still be read if present. The
    // pointers refer into t, which must outlive the result.
    for (const char *key : t.serializableKeys()) {
        for (const FieldRef &f : t.fields()) {
            if (std::strcmp(f.key, key) == 0) order.push_back(&f);
        }
    }
    return order;
}

// ---- plain map

PlainMap plainMapOf(const BaseStruct &record);

// Returns the value actually held, never the default; nullopt means unset, and plainMapOf then
// adds no entry.
std::optional<PlainValue> plainOf(const FieldRef &f) {
    switch (f.kind) {
    case FieldKind::String:
        if (const auto *v = valueOf<QString>(f)) return PlainValue(*v);
        break;
    case FieldKind::Int:
        if (const auto *v = valueOf<int>(f)) return PlainValue(*v);
        break;
    case FieldKind::Double:
        if (const auto *v = valueOf<double>(f)) return PlainValue(*v);
        break;
    case FieldKind::Bool:
        if (const auto *v = valueOf<bool>(f)) return PlainValue(*v);
        break;
    case FieldKind::DateTime:
        if (const auto *v = valueOf<QDateTime>(f)) return PlainValue(*v);
        break;
    case FieldKind::Color:
        if (const auto *v = valueOf<ArgbColor>(f)) return PlainValue(*v);
        break;
    case FieldKind::Json:
        if (const JsonPtr &p = *static_cast<const JsonPtr *>(f.member)) return PlainValue(p);
        break;
    case FieldKind::Enum:
        // The member holds an index, while the map carries the name found for it in the enum's
        // info.
        if (const auto index = enumAccess(f).get(f.member)) return PlainValue(enumAccess(f).info().nameAt(*index));
        break;
    case FieldKind::Struct:
        if (const BaseStruct *s = structAccess(f).get(f.member)) return PlainValue(plainMapOf(*s));
        break;
    case FieldKind::StructList: {
        const ListAccess &a = listAccess(f);
        // An unset list gives no value, while a list that is set but has no elements gives an
        // empty vector, so the two stay apart in the map.
        if (!a.isSet(f.member)) break;
        std::vector<PlainMap> list;
        for (std::size_t i = 0; i < a.size(f.member); ++i) list.push_back(plainMapOf(a.at(f.member, i)));
        return PlainValue(std::move(list));
    }
    }
    return std::nullopt;
}

PlainMap plainMapOf(const BaseStruct &record) {
    const FieldTable t = StructEngine::table(record);
    PlainMap map;
    for (const FieldRef &f : t.fields()) {
        // Credentials are skipped here, and since nested records come back through this function,
        // theirs are skipped at each level too.
        if (f.credential) continue;
        if (auto value = plainOf(f)) map.push_back({QString::fromLatin1(f.key), std::move(*value)});
    }
    return map;
}

// ---- serializable map

std::optional<QString> textOf(const FieldRef &f) {
    // Each value becomes text, whatever its kind, because the serializable form is a map from key
    // to string. readSerializableField is the inverse and the two must change together.
    switch (f.kind) {
    case FieldKind::String:
        if (const auto *v = valueOf<QString>(f)) return *v;
        break;
    case FieldKind::Int:
        if (const auto *v = valueOf<int>(f)) return intToText(*v);
        break;
    case FieldKind::Double:
        if (const auto *v = valueOf<double>(f)) return doubleToText(*v);
        break;
    case FieldKind::Bool:
        if (const auto *v = valueOf<bool>(f)) return boolToText(*v);
        break;
    case FieldKind::DateTime:
        if (const auto *v = valueOf<QDateTime>(f)) return serializeDateTimeParam(*v);
        break;
    case FieldKind::Color:
        if (const auto *v = valueOf<ArgbColor>(f)) return colorToCssString(*v);
        break;
    case FieldKind::Json:
        if (const JsonPtr &p = *static_cast<const JsonPtr *>(f.member)) return serializeJsonParam(*p);
        break;
    case FieldKind::Enum:
        if (const auto index = enumAccess(f).get(f.member)) return enumAccess(f).info().nameAt(*index);
        break;
    case FieldKind::Struct:
        // A nested record becomes JSON text inside its parent's JSON. serialize() leaves
        // credentials out, so this text has none even when the parent is written with its own.
        if (const BaseStruct *s = structAccess(f).get(f.member)) return s->serialize();
        break;
    case FieldKind::StructList: {
        const ListAccess &a = listAccess(f);
        if (!a.isSet(f.member)) break;
        QStringList texts;
        for (std::size_t i = 0; i < a.size(f.member); ++i) texts.append(a.at(f.member, i).serialize());
        // Elements are first turned into text one by one, then the texts are joined as a list, so
        // each element is itself a string of JSON.
        return serializeTextList(texts);
    }
    }
    return std::nullopt;
}

// ---- reading

[[noreturn]] void refuse(const BaseStruct &record, const FieldRef &f, const char *expected) {
    // The message names the record, the field and the expected type but not the value received, so
    // the input does not end up in an error text.
    throw ValidationDomainError(QStringLiteral("%1: o campo \"%2\" deveria ser %3")
                                    .arg(QString::fromLatin1(record.structName()), QString::fromLatin1(f.key),
                                         QString::fromUtf8(expected)));
}

// Money and quantities of a sale are never NaN or infinite ("1e999" reads as an infinity).
void refuseNonFinite(const BaseStruct &record, const FieldRef &f, double number) {
    // Records without strict numbers accept NaN and infinities as they come. The log below names
    // the field without the number.
    if (!record.strictNumbers() || std::isfinite(number)) return;
    LogService::w(QStringLiteral("(STRUCT) %1.%2: valor não finito recusado")
                      .arg(QString::fromLatin1(record.structName()), QString::fromLatin1(f.key)));
    throw ValidationDomainError(QStringLiteral("Valor inválido"));
}

void readSerializableField(const BaseStruct &record, const FieldRef &f, const Json &value) {
    if (f.kind == FieldKind::Struct) {
        const StructAccess &a = structAccess(f);
        // The record must exist before it can be filled, so it is created first and removed again
        // if reading fails. A failed read therefore ends as unset, not as a half-filled record.
        if (!schema_detail::readStructParam(value, a.emplace(f.member))) a.reset(f.member);
        return;
    }
    if (f.kind == FieldKind::StructList) {
        const ListAccess &a = listAccess(f);
        // Emptying first does two things: old elements do not mix with the new ones, and an input
        // of [] ends as a set, empty list instead of an unset one. A failed read resets the field,
        // dropping elements already appended.
        a.setEmpty(f.member);
        if (!schema_detail::readStructListParam(value, f.member, a.append)) a.reset(f.member);
        return;
    }
    // Scalars arrive as text in this form, so a bare 5 is refused while "5" is read. Bare numbers
    // belong to readRawField.
    if (!value.is_string()) refuse(record, f, "texto");
    const QString text = value.get<QString>();
    // Strict records refuse unreadable numbers with an exception. The others fall through to the
    // switch, where an unreadable number is stored as null: a nullable member becomes unset and a
    // required one keeps its value.
    if (record.strictNumbers() && f.kind == FieldKind::Int) {
        const auto number = deserializeIntParam(text);
        if (!number) refuse(record, f, "um inteiro");
        store<int>(f, number);
        return;
    }
    if (record.strictNumbers() && f.kind == FieldKind::Double) {
        const auto number = parseDouble(text);
        if (!number) refuse(record, f, "um número");
        refuseNonFinite(record, f, *number);
        store<double>(f, number);
        return;
    }
    switch (f.kind) {
    case FieldKind::String: store<QString>(f, text); break;
    case FieldKind::Int: store<int>(f, deserializeIntParam(text)); break;
    case FieldKind::Double: store<double>(f, deserializeDoubleParam(text)); break;
    case FieldKind::Bool: store<bool>(f, deserializeBoolParam(text)); break;
    case FieldKind::DateTime: store<QDateTime>(f, deserializeDateTimeParam(text)); break;
    case FieldKind::Color: store<ArgbColor>(f, deserializeColorParam(text)); break;
    case FieldKind::Json: {
        auto json = deserializeJsonParam(text);
        // Valid JSON that is not an object, such as [1], is logged and treated as null, so a Json
        // member read here holds an object or nothing. The reset must come before the assignment,
        // which tests json.
        if (json && !json->is_object()) {
            logDeserializingError(QStringLiteral("TypeError: JSON is not a map"));
            json.reset();
        }
        *static_cast<JsonPtr *>(f.member) = json ? std::make_shared<const Json>(std::move(*json)) : nullptr;
        break;
    }
    case FieldKind::Enum: enumAccess(f).set(f.member, enumAccess(f).info().indexOf(text)); break;
    // Both kinds have returned above; the cases are listed so that the switch names every kind.
    case FieldKind::Struct:
    case FieldKind::StructList: break;
    }
}

// Reads typed JSON values rather than text, for the four scalar kinds below. No conversion between
// types is made: "5" is refused for an integer and 1 for a boolean.
void readRawField(const BaseStruct &record, const FieldRef &f, const Json &value) {
    switch (f.kind) {
    case FieldKind::String:
        if (!value.is_string()) refuse(record, f, "texto");
        store<QString>(f, value.get<QString>());
        return;
    case FieldKind::Int: {
        if (!value.is_number()) refuse(record, f, "um inteiro");
        // Must come before the signed test, since is_number_integer() is also true for unsigned
        // values. Read as signed 64-bit, 18446744073709551615 would turn into -1 and pass the
        // range check.
        if (value.is_number_unsigned()) {   // how nlohmann reads a non-negative integer from text
            const auto n = value.get<std::uint64_t>();
            if (n > std::uint64_t(std::numeric_limits<int>::max())) refuse(record, f, "um inteiro");
            store<int>(f, int(n));
            return;
        }
        if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) refuse(record, f, "um inteiro");
            store<int>(f, int(n));
            return;
        }
        // A whole number given as a floating value (35.0) reads as that integer.
        const double d = value.get<double>();
        // The checks come before the cast, because converting an out-of-range double to int is
        // undefined. 35.5 fails the first test, and so does NaN, which differs from itself; an
        // infinity equals its own trunc and is caught by the range tests.
        if (d != std::trunc(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
            refuse(record, f, "um inteiro");
        }
        store<int>(f, int(d));
        return;
    }
    case FieldKind::Double:
        if (!value.is_number()) refuse(record, f, "um número");
        refuseNonFinite(record, f, value.get<double>());
        store<double>(f, value.get<double>());
        return;
    case FieldKind::Bool:
        if (!value.is_boolean()) refuse(record, f, "um booleano");
        store<bool>(f, value.get<bool>());
        return;
    default:
        // Reaching this is an error in the program, not in the input, hence an InternalError
        // instead of a validation error: a record read with readRawMap got a value for a field of
        // another kind.
        throw InternalError(QStringLiteral("%1: o campo \"%2\" não é lido de JSON bruto")
                                .arg(QString::fromLatin1(record.structName()), QString::fromLatin1(f.key)));
    }
}

// ---- equality and hash, over the getter values

bool datesEqual(const QDateTime *a, const QDateTime *b) {
    // When at least one is null, comparing the pointers is true only if both are. The same idiom
    // serves colours and nested records below.
    if (!a || !b) return a == b;
    return *a == *b;
}

bool fieldsEqual(const BaseStruct &a, const BaseStruct &b);

// Compares what the getters would return, so an unset text equals one set to its default. Both
// fields must come from the same position of two records of the same type, as only fa's kind is
// looked at. A change in a case here needs the matching change in fieldHash.
bool fieldEqual(const FieldRef &fa, const FieldRef &fb) {
    switch (fa.kind) {
    case FieldKind::String: return textWithDefault(fa) == textWithDefault(fb);
    case FieldKind::Int: return intWithDefault(fa) == intWithDefault(fb);
    case FieldKind::Double: return doubleWithDefault(fa) == doubleWithDefault(fb);   // NaN never equal
    case FieldKind::Bool: return boolWithDefault(fa) == boolWithDefault(fb);
    case FieldKind::DateTime: return datesEqual(valueOf<QDateTime>(fa), valueOf<QDateTime>(fb));
    case FieldKind::Color: {
        const ArgbColor *x = valueOf<ArgbColor>(fa);
        const ArgbColor *y = valueOf<ArgbColor>(fb);
        return (!x || !y) ? x == y : *x == *y;
    }
    // An unset member counts as an empty map, so it equals one that holds {}.
    case FieldKind::Json: return jsonWithDefault(fa) == jsonWithDefault(fb);
    case FieldKind::Enum: return enumAccess(fa).get(fa.member) == enumAccess(fb).get(fb.member);
    case FieldKind::Struct: {
        const BaseStruct *x = structWithDefault(fa);
        const BaseStruct *y = structWithDefault(fb);
        return (!x || !y) ? x == y : fieldsEqual(*x, *y);
    }
    case FieldKind::StructList: {
        const ListAccess &la = listAccess(fa);
        // One access object serves both members, since the records have the same type. Only the
        // sizes and elements are compared; whether a list is set is not asked.
        const std::size_t n = la.size(fa.member);
        if (n != la.size(fb.member)) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!fieldsEqual(la.at(fa.member, i), la.at(fb.member, i))) return false;
        }
        return true;
    }
    }
    return false;
}

bool fieldsEqual(const BaseStruct &a, const BaseStruct &b) {
    // The exact type must match: a derived record never equals its base. It also makes it valid to
    // pair the two tables by index below, which relies on describe() listing the same fields in
    // the same order for each record of a type.
    if (typeid(a) != typeid(b)) return false;
    const FieldTable ta = StructEngine::table(a);
    const FieldTable tb = StructEngine::table(b);
    for (std::size_t i = 0; i < ta.fields().size(); ++i) {
        if (ta.fields()[i].credential) continue;
        if (!fieldEqual(ta.fields()[i], tb.fields()[i])) return false;
    }
    return true;
}

// Folds a value into the seed. The shifts of the old seed make the result depend on order, so
// lists with the same elements in another order normally hash differently.
void mix(std::size_t &seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Hashes JSON as its equality sees it: 2, 2u and 2.0 are equal numbers, so they hash alike.
std::size_t jsonHash(const Json &value) {
    // Starting from the type keeps an empty array, an empty object and null apart, which have
    // nothing further to mix in. Integer types start from the float type so that 2 and 2.0 share a
    // seed.
    std::size_t seed = std::size_t(value.type() == Json::value_t::number_unsigned ||
                                           value.type() == Json::value_t::number_integer
                                       ? Json::value_t::number_float
                                       : value.type());
    switch (value.type()) {
    case Json::value_t::object:
        for (auto it = value.begin(); it != value.end(); ++it) {
            mix(seed, std::hash<std::string>{}(it.key()));
            mix(seed, jsonHash(it.value()));
        }
        break;
    case Json::value_t::array:
        for (const Json &item : value) mix(seed, jsonHash(item));
        break;
    case Json::value_t::string: mix(seed, std::hash<std::string>{}(value.get_ref<const std::string &>())); break;
    case Json::value_t::boolean: mix(seed, value.get<bool>() ? 1 : 2); break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        const double d = value.get<double>();
        // 0.0 and -0.0 are equal but may have different hashes, so both are taken as 0.0. Large
        // integers that round to the same double collide, which a hash may do.
        mix(seed, std::hash<double>{}(d == 0 ? 0.0 : d));
        break;
    }
    default: break;
    }
    return seed;
}

std::size_t hashOf(const BaseStruct &record);

// Must give equal results wherever fieldEqual says equal, so it reads through the same default
// helpers. An unset integer with default 1 hashes as 1.
std::size_t fieldHash(const FieldRef &f) {
    switch (f.kind) {
    case FieldKind::String: return qHash(textWithDefault(f));
    case FieldKind::Int: return std::hash<int>{}(intWithDefault(f));
    case FieldKind::Double: {
        const double d = doubleWithDefault(f);
        return std::hash<double>{}(d == 0 ? 0.0 : d);   // 0.0 and -0.0 are equal, so hash alike
    }
    case FieldKind::Bool: return boolWithDefault(f) ? 1231 : 1237;
    case FieldKind::DateTime: {
        const QDateTime *d = valueOf<QDateTime>(f);
        if (!d) return 0x5eed;
        // Hashing the instant ignores the time zone, as equality of times does: 12:00 UTC and
        // 09:00 at UTC-3 are the same moment and hash alike.
        return d->isValid() ? qHash(d->toMSecsSinceEpoch()) : 0x1dead;
    }
    case FieldKind::Color: {
        const ArgbColor *c = valueOf<ArgbColor>(f);
        return c ? std::hash<std::uint32_t>{}(c->argb) : 0x5eed;
    }
    case FieldKind::Json: return jsonHash(jsonWithDefault(f));
    case FieldKind::Enum: {
        const auto index = enumAccess(f).get(f.member);
        return index ? std::hash<int>{}(*index) + 1 : 0x5eed;
    }
    case FieldKind::Struct: {
        const BaseStruct *s = structWithDefault(f);
        return s ? hashOf(*s) : 0x5eed;
    }
    case FieldKind::StructList: {
        const ListAccess &a = listAccess(f);
        std::size_t seed = a.size(f.member);
        for (std::size_t i = 0; i < a.size(f.member); ++i) mix(seed, hashOf(a.at(f.member, i)));
        return seed;
    }
    }
    return 0;
}

std::size_t hashOf(const BaseStruct &record) {
    const FieldTable t = StructEngine::table(record);
    std::size_t seed = t.fields().size();
    for (const FieldRef &f : t.fields()) {
        // Credentials are skipped because equality skips them; mixing them in would give different
        // hashes to records that compare equal.
        if (!f.credential) mix(seed, fieldHash(f));
    }
    return seed;
}

// ---- debug text

QString plainText(const PlainValue &value);

// Gives {key: value, key: value} for people to read. Texts are neither quoted nor escaped, so it
// cannot be parsed back.
QString plainMapText(const PlainMap &map) {
    QString out = QStringLiteral("{");
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (i) out += QStringLiteral(", ");
        out += map[i].key + QStringLiteral(": ") + plainText(map[i].value);
    }
    return out + QLatin1Char('}');
}

QString plainText(const PlainValue &value) {
    // One overload per type a PlainValue can hold. A new arithmetic type needs its own, or it
    // might convert to one of the existing overloads without notice.
    struct Visitor {
        QString operator()(const QString &v) const { return v; }
        QString operator()(int v) const { return intToText(v); }
        QString operator()(double v) const { return doubleToText(v); }
        QString operator()(bool v) const { return boolToText(v); }
        QString operator()(const QDateTime &v) const { return v.toString(Qt::ISODateWithMs); }
        QString operator()(ArgbColor v) const { return colorToCssString(v); }
        QString operator()(const JsonPtr &v) const { return v ? serializeJsonParam(*v).value_or(QString()) : QString(); }
        QString operator()(const PlainMap &v) const { return plainMapText(v); }
        QString operator()(const std::vector<PlainMap> &v) const {
            QString out = QStringLiteral("[");
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i) out += QStringLiteral(", ");
                out += plainMapText(v[i]);
            }
            return out + QLatin1Char(']');
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// BaseStruct

PlainMap BaseStruct::toMap() const {
    return plainMapOf(*this);
}

namespace {
Json serializableMapOf(const BaseStruct &record, bool withCredentials) {
    const FieldTable t = StructEngine::table(record);
    Json map = Json::object();
    for (const FieldRef *f : serializableOrder(t)) {
        if (f->credential && !withCredentials) continue;
        // An unset field gives no key at all rather than a null, which readFields treats the same
        // way.
        if (auto text = textOf(*f)) map[f->key] = *text;
    }
    return map;
}

// The JSON string escaping of the general writer (control characters as \b \f \n \r \t or \u00xx in
// lower-case hex, quote and backslash escaped, everything else as is), appended in runs.
void appendJsonString(std::string &out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast matters where char is signed: bytes of UTF-8 sequences from 0x80 up would be
        // negative, fall below 0x20 and be escaped as control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Flushes the unescaped stretch before this character and starts the next one after it.
        // For a"b this appends a, then the escaped quote, and leaves b to the final append.
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

// The same text as serializableMapOf(record, false).dump(), written directly. Nested records are JSON text
// inside their parent, so a large sale is escaped once per level; going through the general JSON value and
// QString at every level cost several times the escaping itself.
void writeSerialized(const BaseStruct &record, std::string &out) {
    // Uses the same order, omissions and field texts as serializableMapOf and must stay in step
    // with it, since toSerializableMap() and serialize() are two views of the same form.
    const FieldTable t = StructEngine::table(record);
    out += '{';
    bool first = true;
    std::string inner;
    for (const FieldRef *f : serializableOrder(t)) {
        if (f->credential) continue;
        // The buffer is shared by the fields to reuse its memory, so it must be cleared before
        // each one.
        inner.clear();
        if (f->kind == FieldKind::Struct) {
            const BaseStruct *child = structAccess(*f).get(f->member);
            if (!child) continue;
            writeSerialized(*child, inner);
        } else if (f->kind == FieldKind::StructList) {
            const ListAccess &a = listAccess(*f);
            if (!a.isSet(f->member)) continue;
            inner += '[';
            std::string element;
            for (std::size_t i = 0; i < a.size(f->member); ++i) {
                if (i) inner += ',';
                element.clear();
                writeSerialized(a.at(f->member, i), element);
                // Escapes the element as a string within the list; the list is escaped once more
                // when it goes into the parent. An element {"a":"1"} stands in inner as
                // "{\"a\":\"1\"}".
                appendJsonString(inner, element);
            }
            inner += ']';
        } else {
            const auto text = textOf(*f);
            if (!text) continue;
            inner = text->toStdString();
        }
        if (!first) out += ',';
        // Changed only once a field is really written, so skipped fields leave no stray comma.
        first = false;
        appendJsonString(out, f->key);
        out += ':';
        appendJsonString(out, inner);
    }
    out += '}';
}
} // namespace

Json BaseStruct::toSerializableMap() const {
    return serializableMapOf(*this, false);
}

Json BaseStruct::toSerializableMapWithCredentials() const {
    // Adds the credentials of this record only. Nested records are written by serialize(), which
    // omits theirs.
    return serializableMapOf(*this, true);
}

QString BaseStruct::serialize() const {
    std::string out;
    writeSerialized(*this, out);
    return QString::fromStdString(out);
}

QString BaseStruct::toString() const {
    // Secrets are masked at every level, so a nested record's password never reaches a log.
    const FieldTable t = StructEngine::table(*this);
    QString out = QString::fromLatin1(structName()) + QStringLiteral("({");
    bool first = true;
    for (const FieldRef &f : t.fields()) {
        // Unset fields are left out, and the test also guarantees that the nested record fetched
        // below is not null.
        if (!isSet(f) || f.credential) continue;
        if (!first) out += QStringLiteral(", ");
        first = false;
        out += QString::fromLatin1(f.key) + QStringLiteral(": ");
        // Checked before the kind, so a secret field is masked whatever it holds.
        if (f.secret) {
            out += QStringLiteral("***");
        } else if (f.kind == FieldKind::Struct) {
            const QString inner = structAccess(f).get(f.member)->toString();
            // Drops the nested record's type name and outer parentheses: from Item({a: 1}) the
            // part after the first parenthesis is {a: 1}) and chopping one character leaves {a:
            // 1}. Any change to the outer format of toString() must be matched here and in the
            // list below.
            out += inner.mid(inner.indexOf(u'(') + 1).chopped(1);
        } else if (f.kind == FieldKind::StructList) {
            const ListAccess &a = listAccess(f);
            out += QLatin1Char('[');
            for (std::size_t i = 0; i < a.size(f.member); ++i) {
                if (i) out += QStringLiteral(", ");
                const QString inner = a.at(f.member, i).toString();
                // Lists call toString() on each element instead of using plainOf, whose maps carry
                // secrets unmasked.
                out += inner.mid(inner.indexOf(u'(') + 1).chopped(1);
            }
            out += QLatin1Char(']');
        } else if (auto value = plainOf(f)) {
            out += plainText(*value);
        }
    }
    return out + QStringLiteral("})");
}

std::size_t BaseStruct::hashCode() const {
    return hashOf(*this);
}

bool operator==(const BaseStruct &a, const BaseStruct &b) {
    return fieldsEqual(a, b);
}

namespace {

// Reads each described field present and not null in map with readField; both map forms share this walk.
void readFields(BaseStruct &record, const Json &map,
                void (*readField)(const BaseStruct &, const FieldRef &, const Json &)) {
    if (!map.is_object()) {
        throw ValidationDomainError(QString::fromLatin1(record.structName()) + QStringLiteral(": o valor lido não é um mapa"));
    }
    FieldTable t;
    // Described directly instead of through table(), as the readers write through these addresses.
    StructEngine::describe(record, t);
    for (const FieldRef &f : t.fields()) {
        const auto it = map.find(f.key);
        // An absent or null key leaves the member as it was, so reading into a filled record
        // merges instead of clearing. Keys that no field describes are ignored. If a reader
        // throws, fields read earlier keep their new values.
        if (it == map.end() || it->is_null()) continue;
        readField(record, f, *it);
    }
}

} // namespace

void BaseStruct::readSerializableMap(const Json &map) { readFields(*this, map, readSerializableField); }

void BaseStruct::readRawMap(const Json &map) { readFields(*this, map, readRawField); }

// ---------------------------------------------------------------------------------------------------------
// Nested records in serializable maps and route parameters

namespace schema_detail {

// Accepts a map or JSON text holding one. False means no usable record, and out may then be partly
// filled, so the caller has to discard it.
bool readStructParam(const Json &value, BaseStruct &out) {
    if (value.is_null()) return false;
    if (value.is_object()) {
        // Errors from a map given directly pass on to the caller, unlike those from JSON text,
        // which are caught below and become false.
        out.readSerializableMap(value);
        return true;
    }
    if (!value.is_string()) {
        logDeserializingError(QStringLiteral("TypeError: a record must be a map or JSON text"));
        return false;
    }
    auto decoded = deserializeJsonParam(value.get<QString>());
    if (!decoded) return false;
    // The text "null" counts as an empty map: the record exists with no field read. A real JSON
    // null above means no record.
    if (decoded->is_null()) decoded = Json::object();
    if (!decoded->is_object()) {
        logDeserializingError(QStringLiteral("TypeError: JSON text is not a map"));
        return false;
    }
    try {
        out.readSerializableMap(*decoded);
        return true;
    } catch (const std::exception &error) {
        logDeserializingError(QString::fromUtf8(error.what()));
        return false;
    }
}

// Accepts an array or JSON text holding one, and its elements may be maps or texts in turn. The
// list type is hidden behind append, which adds a record and returns it for filling.
bool readStructListParam(const Json &value, void *list, BaseStruct &(*append)(void *list)) {
    if (value.is_null()) return false;
    Json decoded;
    const Json *elements = &value;
    if (!value.is_array()) {
        if (!value.is_string()) return false;
        // decoded is declared outside this block because elements points at it in the loop. An
        // input that is already an array is walked in place without a copy.
        decoded = parseOutsideJson(value.get_ref<const std::string &>());
        if (decoded.is_discarded() || !decoded.is_array()) return false;
        elements = &decoded;
    }
    for (const Json &element : *elements) {
        // The element is appended before it is read, so on failure the list still holds it and
        // those before it. One bad or null element fails the whole list; readSerializableField
        // then resets the field.
        if (!readStructParam(element, append(list))) {
            logDeserializingError(QStringLiteral("TypeError: a list element is not a record"));
            return false;
        }
    }
    return true;
}

bool readStructParamText(const QString &text, BaseStruct &out) {
    // Wrapping the text as a JSON string sends it down the text branch, so a route parameter
    // follows the same rules as a nested field.
    return readStructParam(Json(text), out);
}

bool readStructListParamText(const QString &text, void *list, BaseStruct &(*append)(void *list)) {
    return readStructListParam(Json(text), list, append);
}

} // namespace schema_detail

} // namespace pdv
