/*
 * Builds printer records and answers the calls the printer screens make, so their models can run
 * with no back office. A test fills the fake's public fields, passes the struct from actions() to
 * a model, then reads the counters and recorded arguments from the same fake. The lambdas in that
 * struct capture the fake's address, so it must outlive the model using them. The gtest base class
 * holds the fake beside the services, which keeps both alive for the whole test body.
 */
#pragma once

// The printer screens without a window: their calls answered from what the test sets and recorded, the
// sheet, the router and the clock faked, no database behind them.

#include "app_kit/actions/printer_actions.h"
#include "app_kit/nav/screen_services.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "ui/gate/db_usuario_pdv_reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace pdv::test {

/// A printer record as the local tables give it.
inline ImpressoraEntityStruct impressoraStruct(const QString &id, const QString &nome, const QString &ip,
                                               std::optional<bool> ativo) {
    // An empty nome or ip is stored as a present but empty value; a test that needs the field
    // absent must set std::nullopt afterwards. The internal code is the id in upper case, so "p1"
    // gives "P1".
    ImpressoraEntityStruct r;
    r.setId(id);
    r.setCodigoInterno(id.toUpper());
    r.setNome(nome);
    r.setModelo(QStringLiteral("generico"));
    r.setAtivo(ativo);
    r.setModoFicha(false);
    r.setImprimirSenha(false);
    r.setTipoConexao(QStringLiteral("ethernet"));
    r.setIp(ip);
    r.setPorta(QStringLiteral("9100"));
    return r;
}

/// The printer screens' calls: answers queued by the test, every call recorded. Nothing here opens a
/// connection, so the printers' LAN addresses in these tests are only data the screens show and validate.
class FakePrinterActions {
public:
    std::vector<ImpressoraEntityStruct> lista;
    // Reported beside lista and independent of its size: one record with omitidas at 2 reads as
    // one row and two left out.
    int omitidas = 0;
    bool listaFalha = false;
    int leituras = 0;

    QString terminal = QStringLiteral("term-1");
    bool semTerminal = false;
    std::deque<int> statusDoToggle;   // 200 once the queue is empty
    std::vector<ToggleCall::Args> toggles;

    TryBaseOutputStruct respostaUpdate{{.success = true, .message = QStringLiteral("Impressora salva com sucesso.")}};
    std::vector<ImpressoraEntityStruct> updates;
    TryBaseOutputStruct respostaTeste{{.success = true, .message = QStringLiteral("Impressão realizada com sucesso")}};
    std::vector<ImpressoraEntityStruct> testes;

    QStringList windows;
    int listagensWindows = 0;

    [[nodiscard]] PrinterActions actions() {
        return PrinterActions{
            .list = [this] { return listar(); },
            .terminalId =
                [this] {
                    // Throws straight from the call, not through a task, so a caller that asks for
                    // the terminal first never reaches toggle.
                    if (semTerminal) throw ValidationDomainError(QStringLiteral("Tovra app state não foi iniciado corretamente"));
                    return terminal;
                },
            .toggle = [this](ToggleCall::Args args) { return alternar(std::move(args)); },
            .update = [this](ImpressoraEntityStruct r) { return salvar(std::move(r)); },
            .printTest = [this](ImpressoraEntityStruct r) { return testar(std::move(r)); },
            .windowsPrinters = [this] { return listarWindows(); },
        };
    }

private:
    QCoro::Task<ReadList<ImpressoraEntityStruct>> listar() {
        ++leituras;
        // The read is already counted here, so a failed one still raises leituras. The exception
        // is kept in the task and rethrown where it is awaited.
        if (listaFalha) throw PdvError(QStringLiteral("A tabela das impressoras não pôde ser lida."));
        ReadList<ImpressoraEntityStruct> copia(lista, omitidas);
        copia.kind = OmittedRows::Impressora;
        co_return copia;
    }
    QCoro::Task<ApiCallResponse> alternar(ToggleCall::Args args) {
        // Recorded before the status is chosen, so refused toggles appear in the list too.
        toggles.push_back(std::move(args));
        int status = 200;
        if (!statusDoToggle.empty()) {
            status = statusDoToggle.front();
            statusDoToggle.pop_front();
        }
        co_return ApiCallResponse(status);
    }
    QCoro::Task<TryBaseOutputStruct> salvar(ImpressoraEntityStruct r) {
        updates.push_back(std::move(r));
        TryBaseOutputStruct resposta = respostaUpdate;
        co_return resposta;
    }
    QCoro::Task<TryBaseOutputStruct> testar(ImpressoraEntityStruct r) {
        testes.push_back(std::move(r));
        TryBaseOutputStruct resposta = respostaTeste;
        co_return resposta;
    }
    QCoro::Task<QStringList> listarWindows() {
        ++listagensWindows;
        QStringList nomes = windows;
        co_return nomes;
    }
};

class ImpressorasScreens : public ::testing::Test {
protected:
    FixedDatabaseSource source;
    DbUsuarioPdvReader usuarios{source};
    TypingPrompter prompter;
    FakeNotifier notifier;
    VirtualTime time;
    FakeRouter router;
    FakePrinterActions fake;
    // Members are initialised in declaration order, so this stays below the fakes it is built
    // from. One VirtualTime serves as both clock and scheduler, and the token and URL are the
    // values the toggle test expects in the recorded arguments.
    ScreenServices services{.clock = time,
                            .scheduler = time,
                            .notifier = notifier,
                            .prompter = prompter,
                            .usuarios = usuarios,
                            .databases = source,
                            .checkInternet = [] { return true; },
                            .authToken = [] { return QStringLiteral("T"); },
                            .backOfficeUrl = QStringLiteral("http://127.0.0.1:9/api/v1")};
};

} // namespace pdv::test
