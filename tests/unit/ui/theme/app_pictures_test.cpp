/*
 * Asks AppPictures for images directly, with no QML engine between, and checks the size it decodes
 * to, the ids it answers with a null image, and the ids written in the QML screens. Each test
 * builds its own AppPictures, so they can run in any order. The last one gathers its ids by
 * scanning the QML text in the resources.
 */
#include "ui/theme/app_pictures.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(AppPictures, aSourceSizeScalesAsAnImageOfTheFileWouldAndNeverEnlarges) {
    struct Case {
        // A side of 0 follows from the other: 150 high gives 400 × 150 / 490 = 122.4, so 122 wide.
        // With both sides given they are taken as they are, 50 × 60, though the ratio would give
        // 61.
        QSize requested;
        QSize decoded;
    };
    // The picture is 400 × 490.
    const Case cases[] = {
        {{}, {400, 490}},
        {{0, 150}, {122, 150}},
        {{200, 0}, {200, 245}},
        {{50, 60}, {50, 60}},
        {{0, 980}, {400, 490}},
    };
    AppPictures pictures;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(c.requested.width()).arg(c.requested.height()).toStdString());
        QSize original;
        const QImage image = pictures.requestImage(QStringLiteral("Vector_layer-6.png"), &original, c.requested);
        // The reported size stays the file's own, even when the decoded image is smaller.
        EXPECT_EQ(original, QSize(400, 490));
        EXPECT_EQ(image.size(), c.decoded);
    }
}

TEST(AppPictures, givesNothingForANameOutsideItsFolderOrNotAPicture) {
    AppPictures pictures;
    for (const char *id : {"../fonts/Nunito-400.ttf", "tovra-loading.gif", "nao-existe.png", "", "/assets/images/Avatar.png"}) {
        QSize size;
        EXPECT_TRUE(pictures.requestImage(QString::fromLatin1(id), &size, {}).isNull()) << id;
    }
}

// A picture renamed or left out of the resources shows nothing on its screen, and only a driven screen would
// say so: every one the screens name is read here.
TEST(AppPictures, everyPictureTheScreensNameIsThere) {
    // The id runs up to the closing quote, so a prefix closed at once and joined to a variable
    // does not match.
    static const QRegularExpression named(QStringLiteral("image://imagens/([^\"]+)\""));
    AppPictures pictures;
    int found = 0;
    QDirIterator files(QStringLiteral(":/Pdv"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = named.globalMatch(text); match.hasNext();) {
            const QString id = match.next().captured(1);
            ++found;
            QSize size;
            EXPECT_FALSE(pictures.requestImage(id, &size, {}).isNull())
                << id.toStdString() << " em " << file.fileName().toStdString();
        }
    }
    EXPECT_GT(found, 0) << "nenhuma tela nomeia uma imagem: o módulo não está nos recursos";
}

} // namespace
} // namespace pdv
