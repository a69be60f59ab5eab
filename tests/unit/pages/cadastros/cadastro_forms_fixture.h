#pragma once

// The complement and user forms without a window: the registration lists' database (profiles and users
// included), with the complement and user writes going to the recording back office through the app's
// interceptors, so an emptied field is dropped from the body as it would be. Each form is opened by the
// waiter with the manager's access, and leaves for its list with both.

#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "unit/pages/cadastros/cadastro_lists_fixture.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace pdv::test {

class CadastroFormsScreens : public CadastroListsScreens {
protected:
    CadastroFormsScreens() {
        putPerfil(QStringLiteral("p-cozinha"), {}, false, QStringLiteral("Cozinha"));
        services.complementos = [this]() -> ComplementoProdutoGroup & { return complementos; };
        services.usuariosPdv = [this]() -> UsuarioPdvGroup & { return usuariosPdv; };
        server.handler = [this](const FakeHttpServer::Request &) { return saveReply; };
        services.checkInternet = [this] {
            if (conexaoFalha) throw PdvError(QStringLiteral("Serviço de conexão indisponível"));
            return online;
        };
    }

    /// The form of that type over the record, opened by the waiter with the manager's access.
    template <class Model, class Params, class Registro>
    std::unique_ptr<Model> abrirForm(std::optional<Registro> registro, bool editing) {
        return std::make_unique<Model>(router, services,
                                       Params{editing, std::move(registro), usuarioStruct(kGarcom, false),
                                              usuarioStruct(kGerente, true)});
    }
    /// "Salvar", awaited, and whatever it queued.
    template <class Model>
    void salvar(Model &model) {
        runTask(model.salvarAsync());
        drainEvents();
    }
    /// The one navigation made: to that list, told of a new item or not, with the users the form received.
    void expectNaLista(const QString &rota, bool novoItem) const {
        ASSERT_EQ(router.replaced.size(), 1u);
        const Router::QueryParameters &query = router.replaced[0].query;
        EXPECT_EQ(router.replaced[0].name, rota);
        if (novoItem) {
            EXPECT_EQ(query.value(QStringLiteral("hasNewItem")), QStringLiteral("true"));
        } else {
            EXPECT_FALSE(query.contains(QStringLiteral("hasNewItem")));
        }
        EXPECT_EQ(usuarioDe(query, QStringLiteral("usuarioPdv")).value_or(UsuarioPdvEntityStruct()).id(), kGarcom);
        EXPECT_EQ(usuarioDe(query, QStringLiteral("usuarioPdvAcesso")).value_or(UsuarioPdvEntityStruct()).id(), kGerente);
    }

    /// The writes sent, each as "METHOD path".
    QStringList writes() const {
        QStringList out;
        for (const FakeHttpServer::Request &r : server.requests) out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }
    static nlohmann::json bodyOf(const FakeHttpServer::Request &request) {
        return nlohmann::json::parse(request.body.toStdString());
    }
    /// A base address where nothing listens: the request fails on the way.
    static QString closedBackOffice() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const QString url = QStringLiteral("http://127.0.0.1:%1/api/v1").arg(probe.serverPort());
        probe.close();
        return url;
    }

    FakeHttpServer::Reply saveReply{201, R"({"id":"novo"})"};
    bool conexaoFalha = false;   // the connection check itself throws
    ComplementoProdutoGroup complementos{chain};
    UsuarioPdvGroup usuariosPdv{chain};
};

} // namespace pdv::test
