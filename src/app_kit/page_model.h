#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

// A QML type derived from this one names it `pdv::PageModel`: Qt 6.4's type registrar finds a base class only
// by the name as written, and a type whose base it can't find reaches qmllint and the QML compiler without one.
/// The state behind a screen, dialog or component: it outlives rebuilds of its view, is handed down to a
/// child view by its parent, and is released by whoever owns it.
class PageModel : public QObject {
    Q_OBJECT
public:
    explicit PageModel(QObject *parent = nullptr);

    /// Fills the model's own state (child models, lists). Runs once, on the first init().
    virtual void initState(QObject *view);
    /// Releases what initState made, child models included.
    virtual void dispose();
    /// The page is left from outside it (the offline notice's "Sair") with what it holds unsaved: it lets go
    /// of what only it can release. Nothing by default.
    virtual void leftFromOutside() {}

    /// initState on the first call; on every call binds the model to the view.
    void init(QObject *view);
    [[nodiscard]] bool initialized() const { return m_initialized; }
    [[nodiscard]] QObject *boundView() const { return m_view; }
    /// False once a parent has taken the model over with wrapWithModel.
    [[nodiscard]] bool ownsItself() const { return m_ownsItself; }

    PageModel &setOnUpdate(std::function<void()> onUpdate, bool updateOnChange = false);
    /// Runs the update callback when the parent asked to follow this model's changes.
    void onUpdate();
    /// Disposes the model only when nobody else owns it; in every case forgets its view.
    void maybeDispose();

private:
    friend void wrapWithModel(PageModel &model, std::function<void()> onUpdate, QObject &child, bool updateOnChange);

    bool m_initialized = false;
    bool m_ownsItself = true;
    bool m_updateOnChange = false;
    QPointer<QObject> m_view;
    std::function<void()> m_onUpdate = [] {};
};

/// Hands the model down to the child view and its descendants (createModel finds it there). The parent
/// becomes the owner: the child's maybeDispose only unbinds it, the parent's dispose releases it.
void wrapWithModel(PageModel &model, std::function<void()> onUpdate, QObject &child, bool updateOnChange = false);

/// The nearest model handed down to the view or one of its ancestors (visual parents first) that is a
/// `type`; none otherwise.
[[nodiscard]] PageModel *findProvidedModel(QObject *view, const QMetaObject &type);

/// The model a parent handed down to this view, or a new one from the builder; initialised and bound.
template <class T>
[[nodiscard]] T *createModel(QObject *view, const std::function<T *()> &builder) {
    T *model = static_cast<T *>(findProvidedModel(view, T::staticMetaObject));
    if (!model) model = builder();
    model->init(view);
    return model;
}

/// Runs the update only while the model is alive. A handler checks this after each co_await: the operator
/// may have closed the page meanwhile, and then nothing changes and nothing is raised.
template <class M, class F>
bool safeSetState(const QPointer<M> &model, F &&update) {
    if (!model) return false;
    update(*model);
    return true;
}

/// The non-template part of DynamicModels: item models by key, swept after each rebuild.
class DynamicModelsBase : public QObject {
    Q_OBJECT
public:
    ~DynamicModelsBase() override;

    /// The index the key had at its last getModel; none for a key not requested since the last sweep.
    [[nodiscard]] std::optional<int> lastIndex(const QString &key) const;
    [[nodiscard]] QStringList keys() const { return m_order; }
    /// Disposes every item model held, in the order they were made.
    void dispose();

protected:
    explicit DynamicModelsBase(std::function<PageModel *()> builder, QObject *parent);
    PageModel *getModelBase(const QString &key, int index);

private:
    void sweep();

    std::function<PageModel *()> m_builder;
    QHash<QString, PageModel *> m_models;
    QStringList m_order;
    QHash<QString, int> m_lastIndex;
    std::optional<QSet<QString>> m_seen;   // keys requested since the rebuild began; none between rebuilds
};

/// The item models of a list view, kept by a unique key per item. A rebuild asks for each shown item's
/// model; one sweep queued behind the rebuild releases the models whose keys were not asked for.
template <class T>
class DynamicModels final : public DynamicModelsBase {
public:
    explicit DynamicModels(std::function<T *()> builder, QObject *parent = nullptr)
        : DynamicModelsBase([b = std::move(builder)]() -> PageModel * { return b(); }, parent) {}

    /// The key's model, made on its first request; records the item's index.
    T *getModel(const QString &key, int index) { return static_cast<T *>(getModelBase(key, index)); }
};

} // namespace pdv
