#include "ui/theme/app_pictures.h"

#include "shared/log/log_service.h"

#include <QImageReader>
#include <QQmlEngine>
#include <QRegularExpression>

namespace pdv {

namespace {

// As a Qt Quick Image sizes a file it reads: a source size of one side keeps the shape, and a bitmap is never
// enlarged.
QSize decodedSize(const QSize &original, const QSize &requested) {
    if (!original.isValid() || original.isEmpty()) return original;
    QSize target = original;
    if (requested.width() > 0 && requested.height() > 0) {
        target = requested;
    } else if (requested.height() > 0) {
        target = QSize(qMax(1, qRound(double(original.width()) * requested.height() / original.height())), requested.height());
    } else if (requested.width() > 0) {
        target = QSize(requested.width(), qMax(1, qRound(double(original.height()) * requested.width() / original.width())));
    }
    if (target.width() > original.width() || target.height() > original.height()) return original;
    return target;
}

} // namespace

AppPictures::AppPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage AppPictures::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    // A plain file name of the pictures' folder, nothing that walks out of it.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+\\.png$"));
    if (!plainName.match(id).hasMatch()) {
        LogService::e(QStringLiteral("(AppPictures): imagem desconhecida: %1").arg(id));
        return {};
    }
    QImageReader reader(QStringLiteral(":/assets/images/") + id, "png");
    // Told the format and left to guess nothing, the reader asks no plugin whether it reads PNG too.
    reader.setAutoDetectImageFormat(false);
    const QSize original = reader.size();
    if (size) *size = original;
    const QSize target = decodedSize(original, requestedSize);
    if (target != original) reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) {
        LogService::e(QStringLiteral("(AppPictures): imagem ilegível %1: %2").arg(id, reader.errorString()));
    }
    return image;
}

void addAppPictures(QQmlEngine &engine) {
    const QString id = QStringLiteral("imagens");
    if (!engine.imageProvider(id)) engine.addImageProvider(id, new AppPictures);
}

} // namespace pdv
