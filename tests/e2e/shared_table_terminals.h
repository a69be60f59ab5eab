#pragma once

// Two terminals of the seed's company sharing tables: a seed with a second terminal ("PDV02"), and each
// terminal's table-sharing side over its own synced app.db and token.

#include "core/cardapio/application/produto_data_provider.h"
#include "core/cardapio/factories/make_produto_data_provider.h"
#include "core/cardapio/repositories/cardapio_db_repository.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/pagamento/infra/models/meio_pagamento_row.h"
#include "core/mesa/infra/http/lock_http_mesa_handler.h"
#include "core/mesa/infra/http/remote_http_venda_handler.h"
#include "core/mesa/infra/repositories/venda_api_repository.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/cache/tovra_app_state.h"
#include "e2e/sync_terminal.h"
#include "shared/http/app_info_headers.h"
#include "shared/http/auth_retry_http_client.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace pdv::test {

inline const QString kAna = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
inline const QString kBruno = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
/// The seed's cash.
inline const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");
inline const QString kTerminalB = QStringLiteral("4b2f1c1e-5d7a-4e43-9a7e-2c0d3b9e8f10");
// Short, so that a stalled back office ends the call within the test's patience.
inline constexpr std::chrono::milliseconds kTransferLimit{1500};

/// The seed with a second terminal, "PDV02".
inline QString seedComDoisTerminais(const QTemporaryDir &pasta) {
    QFile original(QStringLiteral(PDV_PEERS_DIR "/backoffice/seed.json"));
    if (!original.open(QIODevice::ReadOnly)) return {};
    QJsonObject seed = QJsonDocument::fromJson(original.readAll()).object();
    QJsonObject tabelas = seed.value(QStringLiteral("tabelas")).toObject();
    QJsonArray terminais = tabelas.value(QStringLiteral("terminal")).toArray();
    QJsonObject segundo = terminais.first().toObject();
    segundo[QStringLiteral("id")] = kTerminalB;
    segundo[QStringLiteral("nome")] = QStringLiteral("Caixa 2");
    segundo[QStringLiteral("codigo_interno")] = QStringLiteral("PDV02");
    terminais.append(segundo);
    tabelas[QStringLiteral("terminal")] = terminais;
    seed[QStringLiteral("tabelas")] = tabelas;
    QFile copia(pasta.filePath(QStringLiteral("seed.json")));
    if (!copia.open(QIODevice::WriteOnly)) return {};
    copia.write(QJsonDocument(seed).toJson());
    return copia.fileName();
}

inline QCoro::Task<AppInfo> appInfoDeTeste() { co_return AppInfo{QStringLiteral("1.0.0"), QStringLiteral("1")}; }
inline QCoro::Task<DeviceInfo> deviceInfoDeTeste() { co_return DeviceInfo{QStringLiteral("CAIXA-TESTE"), PlataformOptions::Windows}; }

/// The tokens of these tests never expire: a re-login has nothing to mend.
class SemNovoLogin final : public SessionLoginGateway {
public:
    [[nodiscard]] QCoro::Task<SessionLoginOutcome> safeLogin() override {
        co_return SessionLoginOutcome{false, QStringLiteral("sem novo login nos testes")};
    }
};

/// The process-wide services that the authenticated back-office clients are built over, installed as the
/// app does at start (fixed app and device headers) for the life of the object.
class ServicosAutenticados {
public:
    ServicosAutenticados() {
        AppInfoHeadersProvider::installShared(std::make_shared<AppInfoHeadersProvider>(&appInfoDeTeste, &deviceInfoDeTeste));
        SessionReauthPolicy::installShared(std::make_shared<SessionReauthPolicy>(std::make_shared<SemNovoLogin>()));
    }
    ~ServicosAutenticados() {
        AppInfoHeadersProvider::installShared(nullptr);
        SessionReauthPolicy::installShared(nullptr);
    }
    ServicosAutenticados(const ServicosAutenticados &) = delete;
    ServicosAutenticados &operator=(const ServicosAutenticados &) = delete;
};

/// One terminal's table-sharing side over its own app.db and token.
struct TerminalCompartilhado {
    TerminalCompartilhado(const test::BackOfficePeer &backOffice, const test::BackOfficeSession &sessao_)
        : sessao(sessao_), sync(backOffice, sessao_), base(backOffice.url(QStringLiteral("/compartilhador/api/v1"))) {
        sync.connect();
    }
    /// The table-sharing client as the terminal's gateways send through it: with the app headers.
    [[nodiscard]] std::unique_ptr<HttpClient> cliente() const {
        return std::make_unique<AppInfoHeadersHttpClient>(
            std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>(), kTransferLimit),
            *cabecalhos);
    }
    [[nodiscard]] std::shared_ptr<VendaApiRepository> vendas() const {
        const auto db = sync.databases().appDb();
        const auto pessoas = std::make_shared<PessoasDbRepository>(db);
        return std::make_shared<VendaApiRepository>(pessoas, std::make_shared<ClientesDbRepository>(db),
                                                    std::make_shared<CardapioDbRepository>(db),
                                                    std::make_shared<PagamentoDbRepository>(db, pessoas),
                                                    std::make_shared<RemoteHttpVendaHandler>(base, sessao.token, cliente()));
    }
    [[nodiscard]] std::shared_ptr<LockHttpMesaHandler> locks() const {
        return std::make_shared<LockHttpMesaHandler>(base, sessao.token, cliente());
    }
    [[nodiscard]] bool sincronizado() const {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("produto")) > 0 &&
               sync.count(QStringLiteral("meio_pagamento")) > 0;
    }
    [[nodiscard]] UsuarioPdvEntity usuario(const QString &id) const {
        DbUsuarioPdvReader leitor(sync.databases());
        return test::runTask(leitor.findById(id)).value_or(UsuarioPdvEntity{});
    }
    [[nodiscard]] MeioPagamentoEntity meioPagamento(const QString &id) const {
        const auto db = sync.databases().appDb();
        PagamentoDbRepository pagamentos(db, std::make_shared<PessoasDbRepository>(db));
        const QHash<QString, MeioPagamentoRow> meios = test::runTask(pagamentos.fetchMeiosPagamentoMap({id}));
        if (!meios.contains(id)) ADD_FAILURE() << "sem o meio " << id.toStdString();
        return meios.contains(id) ? PagamentoMapper::meioPagamentoFromRow(meios.value(id)) : MeioPagamentoEntity{};
    }
    [[nodiscard]] ProdutoEntity produto(const QString &nome) const {
        for (const ProdutoEntity &p : test::runTask(makeProdutoDataProvider(sync.databases())->getAll(std::nullopt, {}))) {
            if (p.nome == nome) return p;
        }
        ADD_FAILURE() << "sem o produto " << nome.toStdString();
        return {};
    }

    test::BackOfficeSession sessao;
    test::SyncTerminal sync;
    QString base;
    // Its own, so that the clients carry the app headers whether or not the shared one is installed.
    std::shared_ptr<AppInfoHeadersProvider> cabecalhos = std::make_shared<AppInfoHeadersProvider>(&appInfoDeTeste, &deviceInfoDeTeste);
};

// The terminal context that the shared document is written for.
inline void comoTerminal(const QString &terminalId) {
    TovraAppState::markNotLoaded();
    test::runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(terminalId), std::make_shared<test::EmpresaFixa>(),
                                test::windows));
}

/// A login at the seed's second terminal.
inline BackOfficeSession loginNoTerminalB(const BackOfficePeer &backOffice) {
    return backOffice.login(demoUser, demoPassword, QStringLiteral("PDV02"));
}

} // namespace pdv::test
