/*
 * Lets one coroutine wait for a printer picker and resumes it inside the call that closes the
 * picker.
 */
#include "pages/caixa/caixa_shared/espera_picker.h"

#include <utility>

namespace pdv {

void EsperaPicker::fechar() {
    if (fechado) return;
    fechado = true;
    // Emptied before the resume, so the handle is resumed only once.
    if (std::coroutine_handle<> h = std::exchange(esperando, {})) h.resume();
}

QCoro::Task<> esperarFechado(std::shared_ptr<EsperaPicker> espera) {
    if (!espera || espera->fechado) co_return;
    EsperaPicker::Awaiter fechado{*espera};
    co_await fechado;
}

} // namespace pdv
