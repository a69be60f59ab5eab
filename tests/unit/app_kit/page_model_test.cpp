#include "app_kit/app_animations.h"
#include "app_kit/page_model.h"
#include "support/run_task.h"

#include <QCoro/QCoroSignal>
#include <gtest/gtest.h>

#include <memory>

namespace pdv {
namespace {

// Counts what the runtime does to it.
class CountingModel : public PageModel {
    Q_OBJECT
public:
    using PageModel::PageModel;
    void initState(QObject *) override { ++inits; }
    void dispose() override { ++disposals; }
    int inits = 0;
    int disposals = 0;
};

// A parent that makes its component's model in initState and releases it in dispose.
class ParentModel : public PageModel {
    Q_OBJECT
public:
    void initState(QObject *view) override {
        child = createModel<CountingModel>(view, [this] { return new CountingModel(this); });
    }
    void dispose() override { child->dispose(); }
    CountingModel *child = nullptr;
};

TEST(PageModel, aComponentWithoutAParentModelMakesOwnsAndDisposesItsOwn) {
    QObject view;
    CountingModel *made = nullptr;
    std::unique_ptr<CountingModel> model(createModel<CountingModel>(&view, [&] { return made = new CountingModel; }));
    EXPECT_EQ(model.get(), made);
    EXPECT_EQ(model->inits, 1);
    EXPECT_TRUE(model->ownsItself());
    EXPECT_EQ(model->boundView(), &view);
    model->maybeDispose();
    EXPECT_EQ(model->disposals, 1);
    EXPECT_EQ(model->boundView(), nullptr);
}

TEST(PageModel, aWrappedComponentReusesItsParentsModelWhichOnlyItsParentDisposes) {
    QObject parentView;
    ParentModel parent;
    parent.init(&parentView);
    ASSERT_NE(parent.child, nullptr);

    // The component's view sits below the wrapped one; it finds the model there, already initialised.
    QObject wrapped;
    QObject componentView(&wrapped);
    int parentUpdates = 0;
    wrapWithModel(*parent.child, [&] { ++parentUpdates; }, wrapped);
    const auto *found = createModel<CountingModel>(&componentView, [] { return new CountingModel; });
    EXPECT_EQ(found, parent.child);
    EXPECT_EQ(parent.child->inits, 1);
    EXPECT_EQ(parent.child->boundView(), &componentView);

    parent.child->onUpdate();   // updateOnChange left false: the parent is not rebuilt
    EXPECT_EQ(parentUpdates, 0);

    parent.child->maybeDispose();   // the component goes: its model is only unbound
    EXPECT_EQ(parent.child->disposals, 0);
    EXPECT_EQ(parent.child->boundView(), nullptr);
    parent.dispose();
    EXPECT_EQ(parent.child->disposals, 1);
}

TEST(PageModel, updateOnChangeRebuildsTheParent) {
    CountingModel model;
    QObject child;
    int updates = 0;
    wrapWithModel(model, [&] { ++updates; }, child, true);
    model.onUpdate();
    EXPECT_EQ(updates, 1);
}

using Items = DynamicModels<CountingModel>;

TEST(DynamicModels, aKeyMissingFromARebuildIsDisposedAfterIt) {
    int made = 0;
    Items items([&] {
        ++made;
        return new CountingModel;
    });
    CountingModel *a = items.getModel(QStringLiteral("A"), 0);
    QPointer<CountingModel> b = items.getModel(QStringLiteral("B"), 1);
    CountingModel *c = items.getModel(QStringLiteral("C"), 2);
    QObject itemView;
    wrapWithModel(*b, [] {}, itemView);   // the list hands each item its model
    test::drainEvents();

    EXPECT_EQ(items.getModel(QStringLiteral("A"), 0), a);
    EXPECT_EQ(items.getModel(QStringLiteral("C"), 1), c);
    EXPECT_EQ(b->disposals, 0);   // the sweep waits for the rebuild to end
    test::drainEvents();

    EXPECT_TRUE(b.isNull() || b->disposals == 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_FALSE(items.lastIndex(QStringLiteral("B")).has_value());
    EXPECT_EQ(items.lastIndex(QStringLiteral("C")), 1);
    EXPECT_EQ(items.keys(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(a->disposals, 0);
    EXPECT_EQ(made, 3);

    EXPECT_NE(items.getModel(QStringLiteral("B"), 2), nullptr);   // built again: a new model
    EXPECT_EQ(made, 4);
}

TEST(DynamicModels, aKeyAskedTwiceInOneRebuildHasOneModelAndItsLaterIndex) {
    int made = 0;
    Items items([&] {
        ++made;
        return new CountingModel;
    });
    CountingModel *first = items.getModel(QStringLiteral("A"), 0);
    EXPECT_EQ(items.getModel(QStringLiteral("A"), 5), first);
    test::drainEvents();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(items.lastIndex(QStringLiteral("A")), 5);
    EXPECT_EQ(first->disposals, 0);

    items.dispose();
    EXPECT_EQ(first->disposals, 1);
}

class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

// A handler that waits, then updates its model's state.
QCoro::Task<> finishLater(QPointer<CountingModel> model, Gate *gate, bool *updated) {
    co_await qCoro(gate, &Gate::opened);
    safeSetState(model, [&](CountingModel &m) {
        m.inits = 99;
        *updated = true;
    });
}

TEST(SafeSetState, aClosedPagesHandlerChangesNothingAndRaisesNothing) {
    Gate gate;
    auto *model = new CountingModel;
    bool updated = false;
    QCoro::Task<> handler = finishLater(QPointer<CountingModel>(model), &gate, &updated);
    delete model;   // the operator left the page
    Q_EMIT gate.opened();
    EXPECT_NO_THROW(test::runTask(std::move(handler)));
    EXPECT_FALSE(updated);
}

TEST(TiltMatrix, turnsAboutTheItemsCentreInPerspective) {
    const QMatrix4x4 still = tiltMatrix(0, 0, 100, 40);
    EXPECT_EQ(still.map(QPointF(10, 10)), QPointF(10, 10));
    const QMatrix4x4 tilted = tiltMatrix(0.262, 0.175, 100, 40);
    const QPointF centre = tilted.map(QPointF(50, 20));
    EXPECT_NEAR(centre.x(), 50, 1e-3);
    EXPECT_NEAR(centre.y(), 20, 1e-3);
    // Perspective: the two ends of a horizontal line move unequally once the item turns about Y.
    const QPointF left = tilted.map(QPointF(0, 20));
    const QPointF right = tilted.map(QPointF(100, 20));
    EXPECT_GT(std::abs((50 - left.x()) - (right.x() - 50)), 0.01);
}

} // namespace
} // namespace pdv

#include "page_model_test.moc"
