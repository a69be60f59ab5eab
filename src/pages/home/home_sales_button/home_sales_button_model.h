#pragma once

#include "app_kit/page_model.h"

#include <QtQmlIntegration>

namespace pdv {

/// The model of a tile of the home page's "Venda" section. A tile keeps no state of its own: the model only
/// carries the update hook that each rebuild of the tile calls.
class HomeSalesButtonModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home page's model")
public:
    using PageModel::PageModel;
    /// Called by the tile on each rebuild (a press or a release).
    Q_INVOKABLE void rebuilt() { onUpdate(); }
};

} // namespace pdv
