#pragma once

#include "backend/schema/enums/enums.h"
#include "backend/schema/util/argb_color.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace pdv {

class BaseStruct;

/// A JSON value held by a record; shared because it never changes once stored.
using JsonPtr = std::shared_ptr<const Json>;

/// The plain map of a record (toMap): the set fields in field order with their values as held; an enum as
/// its name, a nested record as its own plain map, a list of records as a list of plain maps.
struct PlainEntry;
using PlainMap = std::vector<PlainEntry>;
using PlainValue = std::variant<QString, int, double, bool, QDateTime, ArgbColor, JsonPtr, PlainMap, std::vector<PlainMap>>;
struct PlainEntry {
    QString key;
    PlainValue value;
};

/// Whether a decoded JSON value is an object; lets records test raw JSON without including nlohmann.
[[nodiscard]] bool isJsonObject(const Json &value);

/// The value under a key of a plain map, or null when the key is absent.
[[nodiscard]] const PlainValue *plainValue(const PlainMap &map, QStringView key);

enum class FieldKind : unsigned char { String, Int, Double, Bool, DateTime, Color, Json, Enum, Struct, StructList };

/// How the engine reaches a nested record member (std::optional<T> or T) without knowing T.
struct StructAccess {
    const BaseStruct *(*get)(const void *member);   // null when unset
    BaseStruct &(*emplace)(void *member);           // stores a record with every field null and returns it
    void (*reset)(void *member);                    // back to null (a required member to an empty record)
    const BaseStruct &(*empty)();                   // a record with every field null
};

/// How the engine reaches a list-of-records member (std::optional<std::vector<T>> or std::vector<T>).
struct ListAccess {
    bool (*isSet)(const void *member);
    std::size_t (*size)(const void *member);
    const BaseStruct &(*at)(const void *member, std::size_t index);
    void (*setEmpty)(void *member);
    BaseStruct &(*append)(void *member);
    void (*reset)(void *member);                    // back to null (a required member to an empty list)
};

/// How the engine reaches an enum member (std::optional<E>) by the value's index.
struct EnumAccess {
    const EnumInfo &(*info)();
    std::optional<int> (*get)(const void *member);
    void (*set)(void *member, std::optional<int> index);
};

/// One field of a record as the engine sees it.
struct FieldRef {
    const char *key = nullptr;
    FieldKind kind = FieldKind::String;
    bool required = false;     // non-nullable: no default, no presence test, always in both maps
    bool hasDefault = true;    // false for a nested record whose getter gives nothing when unset
    bool secret = false;       // never shown by toString
    void *member = nullptr;
    const void *access = nullptr;
    int intDefault = 0;        // an int's default; a bool's too (0 false, 1 true)
    const char *textDefault = nullptr;
    bool credential = false;   // kept in memory and read back, but in no generic form, nor in == and the hash
};

/// The fields of one record in field order, as its describe() lists them.
class FieldTable {
public:
    /// NoDefault: a nested record whose getter gives nothing when unset. Secret: masked by toString.
    /// Credential: a text read from a serializable map but written to no plain map, serializable map, JSON
    /// text or debug text, and left out of == and the hash; only an explicit opt-in form writes it.
    enum class Option { Plain, NoDefault, Secret, Credential };

    void add(const char *key, std::optional<QString> &member, Option option = Option::Plain);
    void add(const char *key, std::optional<QString> &member, const char *textDefault);
    void add(const char *key, std::optional<int> &member, int intDefault = 0);
    void add(const char *key, std::optional<double> &member);
    void add(const char *key, std::optional<bool> &member);
    void add(const char *key, std::optional<bool> &member, bool boolDefault);
    void add(const char *key, std::optional<QDateTime> &member);
    void add(const char *key, std::optional<ArgbColor> &member);
    void add(const char *key, JsonPtr &member);

    // Required, non-nullable fields.
    void add(const char *key, QString &member);
    void add(const char *key, int &member);
    void add(const char *key, double &member);
    void add(const char *key, bool &member);
    void add(const char *key, QDateTime &member);

    template <NamedEnum E>
    void add(const char *key, std::optional<E> &member) {
        static const EnumAccess access{
            [] () -> const EnumInfo & { return enumInfoOf<E>(); },
            [](const void *m) -> std::optional<int> {
                const auto &o = *static_cast<const std::optional<E> *>(m);
                return o ? std::optional<int>(int(*o)) : std::nullopt;
            },
            [](void *m, std::optional<int> i) {
                *static_cast<std::optional<E> *>(m) = i ? std::optional<E>(static_cast<E>(*i)) : std::nullopt;
            }};
        push({key, FieldKind::Enum, false, true, false, &member, &access});
    }

    template <std::derived_from<BaseStruct> T>
    void add(const char *key, std::optional<T> &member, Option option = Option::Plain) {
        static const StructAccess access{
            [](const void *m) -> const BaseStruct * {
                const auto &o = *static_cast<const std::optional<T> *>(m);
                return o ? &*o : nullptr;
            },
            [](void *m) -> BaseStruct & { return static_cast<std::optional<T> *>(m)->emplace(); },
            [](void *m) { static_cast<std::optional<T> *>(m)->reset(); },
            []() -> const BaseStruct & {
                static const T empty;
                return empty;
            }};
        push({key, FieldKind::Struct, false, option != Option::NoDefault, option == Option::Secret, &member, &access});
    }

    template <std::derived_from<BaseStruct> T>
    void add(const char *key, T &member) {
        static const StructAccess access{
            [](const void *m) -> const BaseStruct * { return static_cast<const T *>(m); },
            [](void *m) -> BaseStruct & { return *static_cast<T *>(m) = T{}; },
            [](void *m) { *static_cast<T *>(m) = T{}; },
            []() -> const BaseStruct & {
                static const T empty;
                return empty;
            }};
        push({key, FieldKind::Struct, true, true, false, &member, &access});
    }

    template <std::derived_from<BaseStruct> T>
    void add(const char *key, std::optional<std::vector<T>> &member) {
        static const ListAccess access{
            [](const void *m) { return static_cast<const std::optional<std::vector<T>> *>(m)->has_value(); },
            [](const void *m) -> std::size_t {
                const auto &o = *static_cast<const std::optional<std::vector<T>> *>(m);
                return o ? o->size() : 0;
            },
            [](const void *m, std::size_t i) -> const BaseStruct & {
                return (**static_cast<const std::optional<std::vector<T>> *>(m))[i];
            },
            [](void *m) { static_cast<std::optional<std::vector<T>> *>(m)->emplace(); },
            [](void *m) -> BaseStruct & {
                auto &o = *static_cast<std::optional<std::vector<T>> *>(m);
                if (!o) o.emplace();
                return o->emplace_back();
            },
            [](void *m) { static_cast<std::optional<std::vector<T>> *>(m)->reset(); }};
        push({key, FieldKind::StructList, false, true, false, &member, &access});
    }

    template <std::derived_from<BaseStruct> T>
    void add(const char *key, std::vector<T> &member) {
        static const ListAccess access{
            [](const void *) { return true; },
            [](const void *m) -> std::size_t { return static_cast<const std::vector<T> *>(m)->size(); },
            [](const void *m, std::size_t i) -> const BaseStruct & { return (*static_cast<const std::vector<T> *>(m))[i]; },
            [](void *m) { static_cast<std::vector<T> *>(m)->clear(); },
            [](void *m) -> BaseStruct & { return static_cast<std::vector<T> *>(m)->emplace_back(); },
            [](void *m) { static_cast<std::vector<T> *>(m)->clear(); }};
        push({key, FieldKind::StructList, true, true, false, &member, &access});
    }

    /// The key order of the serializable map where it differs from the field order (every key, once).
    void serializableOrder(std::initializer_list<const char *> keys);

    [[nodiscard]] const std::vector<FieldRef> &fields() const noexcept { return m_fields; }
    [[nodiscard]] const std::vector<const char *> &serializableKeys() const noexcept { return m_serializableKeys; }

private:
    void push(FieldRef field) { m_fields.push_back(field); }
    std::vector<FieldRef> m_fields;
    std::vector<const char *> m_serializableKeys;
};

class StructEngine;

/// The getter default of a nested record: one with every field null.
template <class T>
[[nodiscard]] const T &emptyStruct() {
    static const T empty;
    return empty;
}

/// The getter default of a list of records.
template <class T>
[[nodiscard]] const std::vector<T> &emptyStructList() {
    static const std::vector<T> empty;
    return empty;
}

/// Base of the screens' records (every class named ...Struct): nullable fields with defaulting getters, a
/// plain map, a text-valued map, a JSON text, value equality and a hash, all driven by the field list that
/// each record gives in describe().
class BaseStruct {
public:
    virtual ~BaseStruct() = default;

    /// The record's class name, as toString shows it.
    [[nodiscard]] virtual const char *structName() const noexcept = 0;
    /// Records of a sale hold money and quantities: there a number that can't be read fails the read,
    /// naming the field, and NaN or an infinity fails with "Valor inválido", instead of leaving the field
    /// unset (read as 0). Other records log and leave it unset.
    [[nodiscard]] virtual bool strictNumbers() const noexcept { return false; }

    /// The set fields in field order, values as held; required fields always.
    [[nodiscard]] PlainMap toMap() const;
    /// A JSON object of texts: each set field's text form; a field whose text can't be made is left out.
    [[nodiscard]] Json toSerializableMap() const;
    /// The compact JSON text of toSerializableMap ("{}" for a record with every field null).
    [[nodiscard]] QString serialize() const;
    /// Debug text: the class name and the plain map ("DiscountStruct({value: 0.1})"); secrets masked.
    [[nodiscard]] QString toString() const;
    /// Equal records hash alike: a hash over the getter values in field order.
    [[nodiscard]] std::size_t hashCode() const;

    /// Same class and every getter equal in field order: a null field equals its default, lists compare
    /// element by element (a null list as an empty one), a NaN never equals anything.
    friend bool operator==(const BaseStruct &a, const BaseStruct &b);

    /// Reads every field from a serializable map (see fromSerializableMap of the records). Throws
    /// ValidationDomainError when the value is not an object or a plain key holds something other than text.
    void readSerializableMap(const Json &map);
    /// Reads every field from raw JSON, values as they are (fromMap). Throws ValidationDomainError when a
    /// value is not of its field's kind.
    void readRawMap(const Json &map);

protected:
    /// toSerializableMap with the credential fields too, in field order; for the few forms that must carry them.
    [[nodiscard]] Json toSerializableMapWithCredentials() const;

    BaseStruct() = default;
    BaseStruct(const BaseStruct &) = default;
    BaseStruct(BaseStruct &&) noexcept = default;
    BaseStruct &operator=(const BaseStruct &) = default;
    BaseStruct &operator=(BaseStruct &&) noexcept = default;

    /// Lists every field in field order; called by the engine for every operation.
    virtual void describe(FieldTable &table) = 0;

private:
    friend class StructEngine;
};

} // namespace pdv
