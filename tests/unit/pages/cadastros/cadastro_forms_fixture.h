#pragma once

// The complement and user forms without a window: the registration lists' database (profiles and users
// included), with the complement and user writes going to the recording back office through the app's
// interceptors, so an emptied field is dropped from the body as it would be.

#include "unit/pages/cadastros/cadastro_lists_fixture.h"

#include <QTcpServer>
#include <nlohmann/json.hpp>

namespace pdv::test {

class CadastroFormsScreens : public CadastroListsScreens {
protected:
    CadastroFormsScreens() {
        putPerfil(QStringLiteral("p-cozinha"), {}, false, QStringLiteral("Cozinha"));
        services.complementos = [this]() -> ComplementoProdutoGroup & { return complementos; };
        services.usuariosPdv = [this]() -> UsuarioPdvGroup & { return usuariosPdv; };
        server.handler = [this](const FakeHttpServer::Request &) { return saveReply; };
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
    ComplementoProdutoGroup complementos{chain};
    UsuarioPdvGroup usuariosPdv{chain};
};

} // namespace pdv::test
