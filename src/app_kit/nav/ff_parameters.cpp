/*
 * Looks up a page's parameters in its path, query and extra. The typed getters in the header ask
 * extraValue first and textValue after it, which gives the extra precedence, and a value of the
 * wrong type ends in throwMistyped.
 */
#include "app_kit/nav/ff_parameters.h"

namespace pdv {

FFParameters::FFParameters(Router::QueryParameters pathParameters, Router::QueryParameters queryParameters,
                           NavigationExtra extra)
    : m_path(std::move(pathParameters)), m_query(std::move(queryParameters)), m_extra(std::move(extra)) {}

bool FFParameters::isEmpty() const {
    // A set, so a name present in several sources counts once.
    QSet<QString> names;
    for (auto it = m_path.cbegin(); it != m_path.cend(); ++it) names.insert(it.key());
    for (auto it = m_query.cbegin(); it != m_query.cend(); ++it) names.insert(it.key());
    for (const auto &entry : m_extra) names.insert(entry.first);
    return names.isEmpty()
           || (names.size() == 1 && m_extra.count(kTransitionInfoKey.toString()) > 0);
}

TransitionInfo FFParameters::transitionInfo() const {
    const auto it = m_extra.find(kTransitionInfoKey.toString());
    if (it == m_extra.end()) return TransitionInfo::appDefault();
    // The pointer form of any_cast gives null on another type instead of throwing, so the mismatch
    // is reported as a RouteBuildError.
    if (const auto *info = std::any_cast<TransitionInfo>(&it->second)) return *info;
    throwMistyped(kTransitionInfoKey.toString());
}

const std::any *FFParameters::extraValue(const QString &name) const {
    const auto it = m_extra.find(name);
    return it == m_extra.end() ? nullptr : &it->second;
}

const QString *FFParameters::textValue(const QString &name) const {
    // The query is searched before the path, so with id=1 in the path and id=2 in the query the
    // result is "2".
    if (const auto it = m_query.constFind(name); it != m_query.cend()) return &*it;
    if (const auto it = m_path.constFind(name); it != m_path.cend()) return &*it;
    return nullptr;
}

void FFParameters::throwMistyped(const QString &name) {
    throw RouteBuildError(QStringLiteral("o parâmetro %1 não tem o tipo esperado").arg(name));
}

ProtectedRenderType parseProtectedRenderType(const std::optional<QString> &text) {
    // The comparison is exact and case-sensitive: "Page" gives dialog.
    return text && *text == QLatin1String("page") ? ProtectedRenderType::page : ProtectedRenderType::dialog;
}

} // namespace pdv
