#pragma once

#include "ui/dialogs/dialog_host.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>
#include <qcorotask.h>

#include <type_traits>
#include <utility>

namespace pdv {

/// Opens file as a dialog of its own over a model the caller made, handed to the view as "model", and
/// answers read(model) only when the dialog finished with a value (a default answer otherwise, or when the
/// model is gone). The model is deleted afterwards, queued: the dialog's view lets go of it as it is
/// deleted, which is queued as well.
template <typename Model, typename Read>
QCoro::Task<std::invoke_result_t<Read &, Model &>> openOverModel(DialogHost &dialogs, QUrl file, Model *made,
                                                                 Read read) {
    using Result = std::invoke_result_t<Read &, Model &>;
    QPointer<Model> model = made;
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.data())}};
    QCoro::Task<QVariant> shown = dialogs.custom(std::move(file), properties);
    const QVariant closedWith = co_await std::move(shown);
    Result result{};
    if (model) {
        if (closedWith.isValid()) result = read(*model);
        model->deleteLater();
    }
    co_return result;
}

} // namespace pdv
