#include "app_kit/page_model.h"

#include <QQuickItem>
#include <QVariant>

#include <utility>

namespace pdv {

namespace {

// The dynamic property of a view that holds the model handed down to it.
constexpr char kProvidedModel[] = "_pdvProvidedModel";

QObject *parentView(QObject *view) {
    if (auto *item = qobject_cast<QQuickItem *>(view); item && item->parentItem()) return item->parentItem();
    return view->parent();
}

} // namespace

PageModel::PageModel(QObject *parent) : QObject(parent) {}

void PageModel::initState(QObject *) {}

void PageModel::dispose() {}

void PageModel::init(QObject *view) {
    if (!m_initialized) {
        initState(view);
        m_initialized = true;
    }
    m_view = view;
}

PageModel &PageModel::setOnUpdate(std::function<void()> onUpdate, bool updateOnChange) {
    m_onUpdate = onUpdate ? std::move(onUpdate) : [] {};
    m_updateOnChange = updateOnChange;
    return *this;
}

void PageModel::onUpdate() {
    if (m_updateOnChange) m_onUpdate();
}

void PageModel::maybeDispose() {
    if (m_ownsItself) dispose();
    m_view = nullptr;
}

void wrapWithModel(PageModel &model, std::function<void()> onUpdate, QObject &child, bool updateOnChange) {
    model.setOnUpdate(std::move(onUpdate), updateOnChange);
    model.m_ownsItself = false;
    child.setProperty(kProvidedModel, QVariant::fromValue<QObject *>(&model));
}

PageModel *findProvidedModel(QObject *view, const QMetaObject &type) {
    for (QObject *at = view; at; at = parentView(at)) {
        auto *model = qobject_cast<PageModel *>(at->property(kProvidedModel).value<QObject *>());
        if (model && model->metaObject()->inherits(&type)) return model;
    }
    return nullptr;
}

DynamicModelsBase::DynamicModelsBase(std::function<PageModel *()> builder, QObject *parent)
    : QObject(parent), m_builder(std::move(builder)) {}

DynamicModelsBase::~DynamicModelsBase() = default;   // the item models are children

std::optional<int> DynamicModelsBase::lastIndex(const QString &key) const {
    const auto it = m_lastIndex.constFind(key);
    if (it == m_lastIndex.constEnd()) return std::nullopt;
    return *it;
}

void DynamicModelsBase::dispose() {
    for (const QString &key : std::as_const(m_order)) m_models.value(key)->dispose();
}

PageModel *DynamicModelsBase::getModelBase(const QString &key, int index) {
    if (!m_seen) {
        m_seen.emplace();
        // After the rebuild that is under way: every item it shows asks before the queue turns.
        QMetaObject::invokeMethod(this, &DynamicModelsBase::sweep, Qt::QueuedConnection);
    }
    m_seen->insert(key);
    m_lastIndex.insert(key, index);
    if (PageModel *held = m_models.value(key)) return held;
    PageModel *model = m_builder();
    model->setParent(this);
    m_models.insert(key, model);
    m_order.append(key);
    return model;
}

void DynamicModelsBase::sweep() {
    if (!m_seen) return;
    const QSet<QString> seen = *std::exchange(m_seen, std::nullopt);
    for (auto it = m_lastIndex.begin(); it != m_lastIndex.end();) {
        it = seen.contains(it.key()) ? std::next(it) : m_lastIndex.erase(it);
    }
    QStringList kept;
    for (const QString &key : std::as_const(m_order)) {
        if (seen.contains(key)) {
            kept.append(key);
            continue;
        }
        PageModel *model = m_models.take(key);
        // The item's view handed the model over to this list, so the list is its owner now: unbinding
        // alone would leave its resources to the QObject tree until the whole list goes.
        const bool disposedByItself = model->ownsItself();
        model->maybeDispose();
        if (!disposedByItself) model->dispose();
        model->deleteLater();
    }
    m_order = std::move(kept);
}

} // namespace pdv
