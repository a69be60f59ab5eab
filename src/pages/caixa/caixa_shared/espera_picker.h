#pragma once

#include <qcorotask.h>

#include <coroutine>
#include <memory>

namespace pdv {

/// Where a pressed button waits for a printer picker to close. Released at once, in the releasing call,
/// never from a later turn of the event loop: the button hears of it while its page and engine still
/// exist, and a page model's destructor can let the wait go before anything it owns is gone.
struct EsperaPicker {
    std::coroutine_handle<> esperando;
    bool fechado = false;

    /// Ends the wait, resuming the waiting coroutine here and now; a second call does nothing.
    void fechar();

    struct Awaiter {
        EsperaPicker &espera;
        [[nodiscard]] bool await_ready() const noexcept { return espera.fechado; }
        void await_suspend(std::coroutine_handle<> h) noexcept { espera.esperando = h; }
        void await_resume() const noexcept {}
    };
};

/// Ends once that wait is released; at once for none or one already over. The wait is shared so that it
/// outlives the model that releases it from its destructor.
[[nodiscard]] QCoro::Task<> esperarFechado(std::shared_ptr<EsperaPicker> espera);

} // namespace pdv
