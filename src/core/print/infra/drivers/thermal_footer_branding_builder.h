#pragma once

#include "core/print/domain/print_style.h"

#include <QByteArray>
#include <qcorotask.h>

namespace pdv {

/// The receipt footer's branding line ("Feito com carinho ♥ por Tovra POS", Exo 2 Bold, centred) as a PNG
/// as wide as the paper prints (576 dots at 80 mm, 384 at 58 mm). Runs on the UI thread: fonts and text
/// layout are not for other threads. No bytes: StateError "Falha ao gerar PNG do rodapé.".
[[nodiscard]] QCoro::Task<QByteArray> buildBrandedLine1Png(PaperWidth paper);

} // namespace pdv
