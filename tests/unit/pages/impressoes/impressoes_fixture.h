#pragma once

// The print history's and the picker's world without a window: a sale database with this terminal's
// printers on fake network links (port 9109 refuses, as a printer switched off), order-print events and
// reprints stored as the print jobs store them, terminal users, and fakes of the sheet, the router and the
// password prompt.

#include "app_kit/nav/screen_services.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/print/infra/repositories/reprint_log_db_repository.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "unit/core/print/print_db_fixture.h"
#include "unit/core/print/print_events.h"
#include "unit/core/shared/terminal_context_fakes.h"

namespace pdv::test {

/// "u-garcom" may not reprint (password 1111), "u-gerente" may (1234).
class ImpressoesFixture : public PrintDbFixture {
protected:
    ImpressoesFixture() {
        putPrinter({"p-cozinha", "Cozinha", 9101});
        putPrinter({"p-bar", "Bar", 9102, false});   // switched off here since: still reprinted and listed
        putPrinter({"p-desligada", "Desligada", portaDesligada});
        putPerfil(QStringLiteral("perfil-garcom"));
        putPerfil(QStringLiteral("perfil-gerente"), {QStringLiteral("reimprimir")});
        putUsuario(QStringLiteral("u-garcom"), QStringLiteral("Ana Garçom"), QStringLiteral("1111"),
                   QStringLiteral("perfil-garcom"));
        putUsuario(QStringLiteral("u-gerente"), QStringLiteral("Rita Gerente"), QStringLiteral("1234"),
                   QStringLiteral("perfil-gerente"));
        clock.setNow(horaLocal("2026-03-10T15:00:00.000"));
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1")),
                                    std::make_shared<EmpresaComLogo>(), windows));
    }
    ~ImpressoesFixture() override { TovraAppState::markNotLoaded(); }

    static UsuarioPdvEntityStruct operador(const char *id) {
        return UsuarioPdvEntityStruct({.id = QString::fromLatin1(id), .nome = QStringLiteral("Operador"), .ativo = true});
    }

    void store(const OrderPrintingJobEntity &event) { (void)runTask(events->createPrintEvent(event)); }
    void storeLog(const char *id, const char *eventId, std::optional<QString> impressoraId, const char *quando) {
        ReprintLogEntity log{QString::fromLatin1(id),   QString::fromLatin1(eventId), QStringLiteral("v-1"),
                             QStringLiteral("Rita"),   QStringLiteral("u-gerente"),  QStringLiteral("Cozinha"),
                             std::move(impressoraId), horaLocal(quando)};
        runTask(ReprintLogDbRepository(db).create(std::move(log)));
    }

    FakeNotifier notifier;
    FakeRouter router;
    TypingPrompter prompter;
    DbUsuarioPdvReader reader{databases};
    ScreenServices services{.clock = clock, .scheduler = clock, .notifier = notifier, .prompter = prompter,
                            .usuarios = reader, .databases = databases};
};

} // namespace pdv::test
