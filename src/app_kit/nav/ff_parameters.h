#pragma once

#include "app_kit/app_router.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "backend/schema/util/param_serialization.h"

#include <QString>

#include <any>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace pdv {

/// Why a page could not be built: a required parameter missing, or an extra of the wrong type. The text
/// names the parameter, never its value.
class RouteBuildError : public std::runtime_error {
public:
    explicit RouteBuildError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

/// The parameters of one build of one page: the path's, then the query's, then the extra's; a later one
/// replaces an earlier one of the same name.
class FFParameters {
public:
    FFParameters(Router::QueryParameters pathParameters, Router::QueryParameters queryParameters,
                 NavigationExtra extra);

    /// No parameter at all, or only the transition in the extra.
    [[nodiscard]] bool isEmpty() const;
    /// The transition under "__transition_info__"; the app default without one. RouteBuildError when the
    /// key holds something else.
    [[nodiscard]] TransitionInfo transitionInfo() const;

    /// The parameter read as T: a text is read by its text form (absent when unreadable), a value of the
    /// extra is taken as it is. Absent when no parameter has the name; RouteBuildError when the extra holds
    /// a value of another type. A terminal user never comes out with a password.
    template <class T>
    [[nodiscard]] std::optional<T> getParam(const QString &name) const {
        std::optional<T> value;
        if (const std::any *extra = extraValue(name)) {
            if (const T *typed = std::any_cast<T>(extra)) {
                value = *typed;
            } else if (const QString *text = std::any_cast<QString>(extra)) {
                value = deserializeParam<T>(*text);
            } else {
                throwMistyped(name);
            }
        } else if (const QString *text = textValue(name)) {
            value = deserializeParam<T>(*text);
        }
        if constexpr (std::is_same_v<T, UsuarioPdvEntityStruct>) {
            if (value) value->setPassword(std::nullopt);
        }
        return value;
    }

    /// A value that has no text form (a callback): only the extra can hold it. Absent without one;
    /// RouteBuildError for a text or a value of another type.
    template <class T>
    [[nodiscard]] std::optional<T> getExtra(const QString &name) const {
        if (const std::any *extra = extraValue(name)) {
            if (const T *typed = std::any_cast<T>(extra)) return *typed;
            throwMistyped(name);
        }
        if (textValue(name)) throwMistyped(name);
        return std::nullopt;
    }

private:
    [[nodiscard]] const std::any *extraValue(const QString &name) const;
    [[nodiscard]] const QString *textValue(const QString &name) const;
    [[noreturn]] static void throwMistyped(const QString &name);

    Router::QueryParameters m_path;
    Router::QueryParameters m_query;
    NavigationExtra m_extra;
};

/// "page" gives page; anything else, the empty text or nothing gives dialog.
enum class ProtectedRenderType { page, dialog };
[[nodiscard]] ProtectedRenderType parseProtectedRenderType(const std::optional<QString> &text);

} // namespace pdv
