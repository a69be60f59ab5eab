#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

namespace pdv {

/// What a drop-down shows for its options and its value holder: labels, the selection, the search.
struct DropDownChoices {
    QStringList options;
    std::optional<QStringList> optionLabels;

    /// The label at the option's position when the labels reach it, else the option's own text. A
    /// repeated option keeps the label of its last position.
    [[nodiscard]] QHash<QString, QString> labels() const;
    [[nodiscard]] QString labelOf(const QString &option) const;
    /// Single choice: the value when it is an option, else none (the hint shows).
    [[nodiscard]] std::optional<QString> currentValue(const QVariant &value) const;
    /// Multiple choice: the first element of the list when it is an option, else none.
    [[nodiscard]] std::optional<QString> currentValueOfList(const std::optional<QStringList> &list) const;
    /// Multiple choice: the options (once each, in option order) that are in the list.
    [[nodiscard]] QStringList currentValues(const std::optional<QStringList> &list) const;
    /// Multiple choice: the labels of the current values joined by ", ".
    [[nodiscard]] QString multiSelectText(const std::optional<QStringList> &list) const;
    /// The options whose label contains the search text, both lower-cased.
    [[nodiscard]] QStringList matching(const QString &search) const;
};

/// Binds a drop-down's settings and its holder's value for AppDropDown.qml and answers what to show.
class DropDownState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QString> options READ options WRITE setOptions NOTIFY changed)
    /// A list of texts, or null.
    Q_PROPERTY(QVariant optionLabels READ optionLabels WRITE setOptionLabels NOTIFY changed)
    Q_PROPERTY(bool isMultiSelect READ isMultiSelect WRITE setIsMultiSelect NOTIFY changed)
    /// The holder's value: a text (single choice) or a list of texts (multiple choice), or null.
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed)
    Q_PROPERTY(QList<QString> visibleOptions READ visibleOptions NOTIFY changed)
    /// Each option's label, for the menu's rows: bound to this, a row made before the labels arrived follows
    /// them instead of keeping the option's own text.
    Q_PROPERTY(QVariantMap optionTexts READ optionTexts NOTIFY changed)
    /// Multiple choice: the options in the holder's list, for the rows' ticks.
    Q_PROPERTY(QList<QString> checkedOptions READ checkedOptions NOTIFY changed)
public:
    using QObject::QObject;

    [[nodiscard]] QStringList options() const { return m_choices.options; }
    void setOptions(const QStringList &options);
    [[nodiscard]] QVariant optionLabels() const;
    void setOptionLabels(const QVariant &labels);
    [[nodiscard]] bool isMultiSelect() const { return m_multi; }
    void setIsMultiSelect(bool multi);
    [[nodiscard]] QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    [[nodiscard]] QString searchText() const { return m_search; }
    void setSearchText(const QString &text);

    [[nodiscard]] bool hasSelection() const;
    [[nodiscard]] QString selectedText() const;
    [[nodiscard]] QStringList visibleOptions() const { return m_choices.matching(m_search); }
    [[nodiscard]] QVariantMap optionTexts() const;
    [[nodiscard]] QStringList checkedOptions() const;

    Q_INVOKABLE QString labelOf(const QString &option) const { return m_choices.labelOf(option); }
    /// Multiple choice: whether the option is in the holder's list.
    Q_INVOKABLE bool isChecked(const QString &option) const;

    /// Always notifies: the holder's list may have changed in place.
    Q_INVOKABLE void refresh() { Q_EMIT changed(); }

signals:
    void changed();

private:
    [[nodiscard]] std::optional<QStringList> valueList() const;

    DropDownChoices m_choices;
    bool m_multi = false;
    QVariant m_value;
    QString m_search;
};

} // namespace pdv
