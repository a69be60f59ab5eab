/*
 * Works out what a drop-down displays from its options, their optional labels, the held value and
 * the search text. DropDownChoices does the matching without keeping any state between calls
 * beyond its options and labels; DropDownState holds the value, the mode and the search, and asks
 * it anew on each read. One changed signal serves all the properties, so every change makes the
 * bound ones read again.
 */
#include "app_kit/app_drop_down_state.h"

#include <QSet>

namespace pdv {

QHash<QString, QString> DropDownChoices::labels() const {
    QHash<QString, QString> map;
    for (qsizetype i = 0; i < options.size(); ++i) {
        // Options a, b, c with labels A, B map to A, B and c.
        const bool labelled = optionLabels && i < optionLabels->size();
        map.insert(options[i], labelled ? (*optionLabels)[i] : options[i]);
    }
    return map;
}

QString DropDownChoices::labelOf(const QString &option) const {
    // An option that isn't in the map gives an empty text.
    return labels().value(option);
}

std::optional<QString> DropDownChoices::currentValue(const QVariant &value) const {
    // The type must be exactly a text: a number isn't converted, even if its digits match an
    // option.
    if (value.isNull() || value.typeId() != QMetaType::QString) return std::nullopt;
    const QString v = value.toString();
    if (!options.contains(v)) return std::nullopt;
    return v;
}

std::optional<QString> DropDownChoices::currentValueOfList(const std::optional<QStringList> &list) const {
    if (!list || list->isEmpty() || !options.contains(list->constFirst())) return std::nullopt;
    return list->constFirst();
}

QStringList DropDownChoices::currentValues(const std::optional<QStringList> &list) const {
    if (!list) return {};
    QStringList out;
    for (const QString &option : options) {
        // The second test drops a repeated option, which would otherwise show its label twice in
        // the joined text.
        if (list->contains(option) && !out.contains(option)) out << option;
    }
    return out;
}

QString DropDownChoices::multiSelectText(const std::optional<QStringList> &list) const {
    const QHash<QString, QString> map = labels();
    QStringList parts;
    for (const QString &v : currentValues(list)) parts << map.value(v);
    return parts.join(QStringLiteral(", "));
}

QStringList DropDownChoices::matching(const QString &search) const {
    const QHash<QString, QString> map = labels();
    const QString needle = search.toLower();
    QStringList out;
    for (const QString &option : options) {
        // An empty search text is contained in every label, so all the options stay visible.
        if (map.value(option).toLower().contains(needle)) out << option;
    }
    return out;
}

void DropDownState::setOptions(const QStringList &options) {
    if (m_choices.options == options) return;
    m_choices.options = options;
    Q_EMIT changed();
}

QVariant DropDownState::optionLabels() const {
    return m_choices.optionLabels ? QVariant(*m_choices.optionLabels) : QVariant();
}

void DropDownState::setOptionLabels(const QVariant &labels) {
    std::optional<QStringList> next;
    // A null clears the labels, while an empty list is kept as a list. The two compare as
    // different, though both make the options show their own text.
    if (!labels.isNull() && labels.isValid()) next = labels.toStringList();
    if (next == m_choices.optionLabels) return;
    m_choices.optionLabels = next;
    Q_EMIT changed();
}

void DropDownState::setIsMultiSelect(bool multi) {
    if (m_multi == multi) return;
    m_multi = multi;
    Q_EMIT changed();
}

void DropDownState::setValue(const QVariant &value) {
    // Unlike the other setters this one notifies even when the value is equal to the held one.
    m_value = value;
    Q_EMIT changed();
}

void DropDownState::setSearchText(const QString &text) {
    if (m_search == text) return;
    m_search = text;
    Q_EMIT changed();
}

std::optional<QStringList> DropDownState::valueList() const {
    if (m_value.isNull() || !m_value.isValid()) return std::nullopt;
    // A single text converts to a list of one, so the value a counts as the list [a] here.
    return m_value.toStringList();
}

bool DropDownState::hasSelection() const {
    if (m_multi) return m_choices.currentValueOfList(valueList()).has_value();
    return m_choices.currentValue(m_value).has_value();
}

QString DropDownState::selectedText() const {
    if (m_multi) return m_choices.multiSelectText(valueList());
    const auto current = m_choices.currentValue(m_value);
    return current ? m_choices.labelOf(*current) : QString();
}

QVariantMap DropDownState::optionTexts() const {
    QVariantMap out;
    const QHash<QString, QString> map = m_choices.labels();
    // The map is sorted by key, so its order isn't that of the options; rows should look their
    // text up by option.
    for (auto it = map.cbegin(); it != map.cend(); ++it) out.insert(it.key(), it.value());
    return out;
}

QStringList DropDownState::checkedOptions() const {
    return m_multi ? m_choices.currentValues(valueList()) : QStringList();
}

bool DropDownState::isChecked(const QString &option) const {
    // Looks at the holder's list alone, without asking for the mode or whether the option is among
    // the options.
    const auto list = valueList();
    return list && list->contains(option);
}

} // namespace pdv
