#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

namespace pdv {

/// The terminal's own pictures ("image://imagens/<file>", the files of :/assets/images/), decoded by the
/// program's built-in readers. A Qt Quick Image over a file asks for the list of every image format first,
/// which loads every format plugin installed (GIF, ICO, JPEG, SVG and their libraries) before the first
/// picture shows; ours are PNG only.
class AppPictures final : public QQuickImageProvider {
public:
    AppPictures();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

/// Gives the engine the pictures under "image://imagens/", once however often it is called.
void addAppPictures(QQmlEngine &engine);

} // namespace pdv
