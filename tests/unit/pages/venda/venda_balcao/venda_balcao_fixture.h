/*
 * Lets a test open a counter sale and script what its surroundings answer. The test sets the
 * flags, guardada and botao, then builds a model with modelo or aberto; the callbacks from calls()
 * read those members when they run, so a change between two steps takes effect at the next call.
 * Most callbacks first append an entry to chamadas, which gives tests the order of what the model
 * asked for. Work that waits on the clock moves only through avanca or scanner.
 */
#pragma once

// The counter screen's model over the real sale actions and menu (VendaEditDoubles), with the terminal's
// stored counter sale, its creation and its store played by the test. Dialogs, the notification sheet,
// the password prompt and the router are the recording fakes.
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"
#include "pages/venda/venda_balcao/venda_balcao_model.h"
#include "support/run_task.h"
#include "unit/pages/venda/venda_mesa/venda_mesa_fixture.h"
#include "unit/pages/venda/venda_shared/components/venda_edit_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWindow>

#include <stdexcept>

#include <chrono>
#include <deque>
#include <memory>

namespace pdv::test {

/// A counter sale as the terminal stored it, with its number.
inline VendaEntityStruct vendaBalcaoGuardada(int numero, std::vector<ProdutoLancadoEntity> linhas = {}) {
    VendaEntityStruct v = vendaBalcaoCom(std::move(linhas));
    v.setId(QStringLiteral("venda-guardada"));
    v.setNumeroVenda(numero);
    return v;
}

class VendaBalcaoFixture : public ::testing::Test {
protected:
    // The lambdas only forward to static coroutines that take the fixture as a parameter.
    // Parameters are copied into the coroutine's frame, while a lambda's captures live in the
    // lambda, so a suspended call doesn't depend on the std::function that started it. They hold a
    // plain pointer to the fixture, which must outlive the model.
    VendaBalcaoCalls calls() {
        VendaBalcaoCalls c;
        c.grupoProdutosList = [this]() { return gruposDoCardapio(this); };
        c.recuperaVendaNaoFinalizada = [this]() { return recupera(this); };
        c.createNewVenda = [this](UsuarioPdvEntityStruct u) { return cria(this, std::move(u)); };
        c.hasNewItemsToSave = [this](VendaEntityStruct) { return temNovos(this); };
        c.upsertVenda = [this](VendaEntityStruct v) { return guarda(this, std::move(v)); };
        // An inactive user is refused even with the cancel permission; the password way below
        // refuses everyone, so here a sale can be cancelled only by a user who passes this check.
        c.cancel.authorize = [](const UsuarioPdvEntity &u) { return u.ativo && u.perfilPdv.cancelarVenda; };
        c.cancel.authorizeByPassword = [](QString) { return semSenha(); };
        // The reason is accepted but left unnamed and dropped, so the entry in chamadas can't show
        // it.
        c.cancel.vendaCancelVenda = [this](VendaEntityStruct v, UsuarioPdvEntityStruct u, std::optional<QString>) {
            return cancela(this, std::move(v), std::move(u));
        };
        c.openHasNewItemsToSaveDialog = [this](VendaBalcaoCalls::DialogChoice salvar, VendaBalcaoCalls::DialogChoice sair) {
            return escolheNoDialogo(this, std::move(salvar), std::move(sair));
        };
        return c;
    }

    std::unique_ptr<VendaBalcaoModel> modelo(VendaBalcaoParams params) {
        VendaScreenServices screen{time, time, {}, {}, false,
                                   [this](QString grupoId) {
                                       return produtosListAction(edicao.databases, QString(), std::move(grupoId), true, true);
                                   },
                                   edicao.calls(),
                                   [this] { return edicao.databases.appDb()->tableUpdates(); },
                                   [this](QString produtoId) {
                                       return produtoAtivoAction(edicao.databases, std::move(produtoId), true);
                                   }};
        VendaBalcaoServices services{std::move(screen), dialogs, notifier, prompter, router, calls(),
                                     FloatingSalesMenuServices{router, notifier, {}, &openHistoricoImpressoes},
                                     {}};
        return std::make_unique<VendaBalcaoModel>(std::move(services), std::move(params));
    }

    /// Opened from the home page's tile.
    VendaBalcaoParams daHome() const { return VendaBalcaoParams{caixa.toStruct(), std::nullopt, false}; }

    /// Opened and started, with a new sale of the user's.
    std::unique_ptr<VendaBalcaoModel> aberto() {
        auto model = modelo(daHome());
        inicia(*model);
        return model;
    }

    // The events are drained after the start so that work it queued on the event loop has run
    // before the test looks at the model. The virtual clock isn't advanced here.
    void inicia(VendaBalcaoModel &model) {
        runTask(model.startAsync());
        drainEvents();
    }
    // The order matters: the advance releases what was due, and the drain then runs what that
    // queued.
    void avanca(std::chrono::milliseconds ms) {
        time.advance(ms);
        drainEvents();
    }
    [[nodiscard]] QStringList rotas() const {
        QStringList out;
        for (const auto &n : router.replaced) out << n.name;
        return out;
    }
    /// The keys a wedge reader types, Enter last, delivered as the application delivers them.
    void scanner(const QString &code) {
        // The code must hold digits only: the key is Key_0 plus the digit's value, so '7' becomes
        // Key_7, while digitValue gives -1 for a letter and would yield a wrong key.
        for (const QChar ch : code) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(&window, &press);
            // Keys are 5 ms apart on the virtual clock, so 13 digits take 65 ms and Enter follows
            // 5 ms after the last digit. A reader is told from a person by such speed, so a larger
            // step may change what the test exercises.
            time.advance(std::chrono::milliseconds(5));
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(&window, &enter);
        drainEvents();
    }
    [[nodiscard]] QStringList nomesLancados(const VendaBalcaoModel &model) const {
        QStringList out;
        // No sale and a sale without lines both give an empty list; a test that must tell them
        // apart has to look at venda() itself. A line of 2 Coca at 12.5 reads "Coca 2x12.5".
        if (!model.venda()) return out;
        for (const ProdutoLancadoEntityStruct &l : model.venda()->produtosLancados()) {
            out << QStringLiteral("%1 %2x%3").arg(l.produto().nome).arg(l.quantidade()).arg(l.valorUnitario());
        }
        return out;
    }

    static QCoro::Task<ReadList<GrupoProdutoEntityStruct>> gruposDoCardapio(VendaBalcaoFixture *f) {
        f->chamadas << QStringLiteral("grupos");
        // The call is recorded before it fails, so chamadas shows the attempt as well.
        if (f->falhaGrupos) throw std::runtime_error("cardápio ilegível");
        QCoro::Task<ReadList<GrupoProdutoEntityStruct>> listing =
            grupoProdutosListAction(f->edicao.databases, QString(), true, true);
        ReadList<GrupoProdutoEntityStruct> grupos = co_await std::move(listing);
        co_return grupos;
    }
    static QCoro::Task<UsuarioPdvEntity> semSenha() {
        // Thrown inside a coroutine, which the co_return below makes this, so the refusal reaches
        // the caller on co_await.
        throw PermissionError(QStringLiteral("Senha incorreta"));
        co_return UsuarioPdvEntity{};
    }
    static QCoro::Task<TryModifyVendaOutputStruct> recupera(VendaBalcaoFixture *f) {
        f->chamadas << QStringLiteral("recuperar");
        // Success with an empty guardada means that nothing was stored, which is not a failure. A
        // failure is reported in the returned struct and not thrown.
        TryModifyVendaOutputStruct out(!f->falhaRecuperar,
                                       f->falhaRecuperar ? QStringLiteral("banco indisponível") : QString(), f->guardada);
        co_return out;
    }
    static QCoro::Task<TryModifyVendaOutputStruct> cria(VendaBalcaoFixture *f, UsuarioPdvEntityStruct u) {
        f->chamadas << QStringLiteral("criar:") + u.nome();
        // Stays empty when the creation fails, so the failed output carries a message and no sale.
        std::optional<VendaEntityStruct> nova;
        if (!f->falhaCriar) {
            nova = vendaBalcaoCom({});
            nova->setUltimoResponsavel(u);
        }
        TryModifyVendaOutputStruct out(!f->falhaCriar,
                                       f->falhaCriar ? QStringLiteral("Terminal sem empresa") : QString(), nova);
        co_return out;
    }
    static QCoro::Task<bool> temNovos(VendaBalcaoFixture *f) {
        f->chamadas << QStringLiteral("temNovos");
        co_return f->novosItens;
    }
    static QCoro::Task<TryBaseOutputStruct> guarda(VendaBalcaoFixture *f, VendaEntityStruct v) {
        // Records the number of lines and not the sale: saving two lines gives "guardar:2".
        f->chamadas << QStringLiteral("guardar:%1").arg(v.produtosLancados().size());
        TryBaseOutputStruct out;
        out.setSuccess(!f->falhaGuardar);
        out.setMessage(f->falhaGuardar ? QStringLiteral("disco cheio") : QStringLiteral("Venda salva"));
        co_return out;
    }
    static QCoro::Task<TryBaseOutputStruct> cancela(VendaBalcaoFixture *f, VendaEntityStruct v, UsuarioPdvEntityStruct u) {
        f->chamadas << QStringLiteral("cancelar:%1:%2").arg(v.id(), u.nome());
        TryBaseOutputStruct out;
        out.setSuccess(!f->falhaCancelar);
        out.setMessage(f->falhaCancelar ? QStringLiteral("Venda já paga") : QStringLiteral("Venda cancelada com sucesso"));
        co_return out;
    }
    static QCoro::Task<> escolheNoDialogo(VendaBalcaoFixture *f, VendaBalcaoCalls::DialogChoice salvar,
                                          VendaBalcaoCalls::DialogChoice sair) {
        f->chamadas << QStringLiteral("dialogoNovosItens");
        // An empty botao stands for a dialog closed without a choice: neither callback runs.
        if (f->botao.isEmpty()) co_return;
        // Any text other than "Salvar e sair" takes the leave choice, a misspelt one too. An error
        // from the choice passes on to the caller.
        QCoro::Task<> running = f->botao == QStringLiteral("Salvar e sair") ? salvar() : sair();
        co_await std::move(running);
    }

    VirtualTime time{QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00.000Z"), Qt::ISODateWithMs)};
    FakeDialogHost dialogs;
    FakeNotifier notifier;
    TypingPrompter prompter;
    FakeRouter router;
    // Built from time, dialogs and notifier, so it must stay declared below them: members are
    // constructed in declaration order.
    VendaEditDoubles edicao{time, dialogs, notifier};
    QWindow window;
    // May cancel without a password and without giving a reason.
    UsuarioPdvEntity caixa = usuarioDe("u-caixa", "Bia Caixa", true, false);
    QStringList chamadas;
    // The unfinished sale that recupera hands over; leave it empty for a terminal with none.
    std::optional<VendaEntityStruct> guardada;
    bool falhaGrupos = false;
    bool falhaRecuperar = false;
    bool falhaCriar = false;
    bool falhaGuardar = false;
    bool falhaCancelar = false;
    bool novosItens = false;
    QString botao;
};

} // namespace pdv::test
