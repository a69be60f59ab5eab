#pragma once

#include "shared/helpers/read_list.h"

// The sale screens' editing calls over the real sale actions and a real menu database; the dialogs they
// open (manual price, complements, launched item, product search) answer from queues and record what they
// were shown. The scan beep is recorded.
#include "app_kit/actions/venda_add_produto_action.h"
#include "app_kit/actions/venda_altera_preco_manualmente_action.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pdv_application/actions/venda_produto_actions.h"
#include "fakes/fake_audio_player.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fixed_database_source.h"
#include "infrastructure/services/audio/audio_player_service.h"
#include "infrastructure/services/barcode/barcode_service.h"
#include "infrastructure/services/barcode/process_barcode_scan_use_case.h"
#include "pages/venda/sales_widgets/complements/complements_model.h"
#include "ui/dialogs/dialog_host.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "unit/app_kit/actions/venda_actions_fixture.h"
#include "unit/core/cardapio/menu_rows.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace pdv::test {

inline const QString kEanPizza = QStringLiteral("7891234567895");

/// A table sale as the screens hold it, with no line.
inline VendaEntityStruct vendaMesaVazia() {
    VendaMesaEntity::Fields f;
    f.id = QStringLiteral("v-5");
    f.numeroMesa = QStringLiteral("5");
    f.codigoVenda = QStringLiteral("ABCDEFGH");
    f.status = StatusMesa::em_uso;
    f.comportamento = VendaComportamento(VendaComportamento::Fields{.dataUltimoProdutoLancado = utc("2026-01-01T09:00:00.000Z")});
    f.ultimoResponsavel = usuario("garcom");
    f.abertoPor = usuario("garcom");
    f.dataCriacao = utc("2026-01-01T09:00:00.000Z");
    f.dataUltimaModificacao = f.dataCriacao;
    return VendaDomainPresenter::toStruct(VendaMesaEntity::load(std::move(f)));
}

/// The screen's lines as listed, each its name and its complements as shown: "Pizza[1x Catupiry]".
inline QStringList linhasComComplementos(const VendaScreenModel &model) {
    QStringList out;
    ProdutoLancadoListModel *lista = model.lancados();
    for (int row = 0; row < lista->rowCount(); ++row) {
        const QModelIndex index = lista->index(row);
        out << lista->data(index, ProdutoLancadoListModel::NomeRole).toString() + u'[' +
                   lista->data(index, ProdutoLancadoListModel::ComplementosRole).toStringList().join(u',') + u']';
    }
    return out;
}

class VendaEditDoubles {
public:
    VendaEditDoubles(VirtualTime &clock, FakeDialogHost &dialogs, FakeNotifier &notifier)
        : m_clock(clock), m_dialogs(dialogs), m_notifier(notifier) {
        // Pizza: its price is set at the counter and it opens complements; Coca: neither; Água: complements
        // only, with no group of them.
        putGrupoProdutos(menu.c(), {QStringLiteral("gp1"), QStringLiteral("Pizzas"), 1});
        putProduto(menu.c(), {.id = QStringLiteral("p-pizza"), .nome = QStringLiteral("Pizza Calabresa"),
                              .grupo = QStringLiteral("gp1"), .ordem = 1, .ean = kEanPizza, .permiteAlterarPreco = true});
        putProduto(menu.c(), {.id = QStringLiteral("p-coca"), .nome = QStringLiteral("Coca"), .grupo = QStringLiteral("gp1"),
                              .ordem = 2, .ean = QStringLiteral("78912345"), .permiteAlterarPreco = false});
        putGrupoComplementos(menu.c(), {QStringLiteral("gc-borda"), QStringLiteral("Bordas")});
        putComplemento(menu.c(), {QStringLiteral("c-catupiry"), QStringLiteral("Catupiry")});
        linkComplemento(menu.c(), QStringLiteral("c-catupiry"), QStringLiteral("gc-borda"));
        linkProduto(menu.c(), QStringLiteral("p-pizza"), QStringLiteral("gc-borda"));
        // A border the operator may leave out; bordaObrigatoria() makes it a choice that must be made.
        menu.c().execute(QStringLiteral("UPDATE grupo_complementos SET obrigatorio = 0, qtd_minima = 0 WHERE id = 'gc-borda'"));
    }

    /// "Bordas" asks for exactly one choice, Catupiry or Cheddar, as a steak asks for its doneness.
    void bordaObrigatoria() {
        menu.c().execute(QStringLiteral("UPDATE grupo_complementos SET obrigatorio = 1, qtd_minima = 1, qtd_maxima = 1 "
                                        "WHERE id = 'gc-borda'"));
        putComplemento(menu.c(), {QStringLiteral("c-cheddar"), QStringLiteral("Cheddar")});
        linkComplemento(menu.c(), QStringLiteral("c-cheddar"), QStringLiteral("gc-borda"));
    }

    /// The menu's product as the grid hands it over.
    ProdutoEntityStruct produto(const QString &id) {
        for (const ProdutoEntityStruct &p : runTask(produtosListAction(databases, QString(), std::nullopt, true, true)))
            if (p.id == id) return p;
        return {};
    }

    VendaEditCalls calls() {
        VendaEditCalls c;
        c.dialogs = &m_dialogs;
        c.notifier = &m_notifier;
        c.scan = std::make_shared<ProcessBarcodeScanUseCase>(
            std::make_unique<BarcodeService>(
                std::make_unique<AudioPlayerService>(QStringLiteral("audios/bip.wav"), std::make_unique<FakeAudioPlayer>(beeps))),
            m_clock);
        const Clock &clock = m_clock;
        const AppDatabaseSource &db = databases;
        c.addProduto = [&clock](VendaEntityStruct v, ProdutoEntityStruct p, UsuarioPdvEntityStruct u) {
            return vendaAddProdutoAction(clock, std::move(v), std::move(p), std::move(u));
        };
        c.precoManual = [this](ProdutoEntityStruct p) { return precoDigitado(this, std::move(p)); };
        c.alteraPreco = [&clock](VendaEntityStruct v, QString id, double preco) {
            return vendaAlteraPrecoManualmenteAction(clock, std::move(v), std::move(id), preco);
        };
        c.alteraQuantidade = [&clock](VendaEntityStruct v, QString id, double q) {
            return vendaModifyProdutoQuantity(clock, std::move(v), std::move(id), q);
        };
        c.gruposComplementos = [&db](QString produtoId) {
            return grupoComplementosListAction(db, QString(), true, std::move(produtoId));
        };
        c.complementos = [this](ReadList<GrupoComplementosEntityStruct> grupos, VendaEntityStruct v,
                                ProdutoLancadoEntityStruct linha) {
            if (folhaReal)
                return openComplements({m_clock, *folhaReal, databases}, std::move(grupos), std::move(v), std::move(linha));
            return folhaDeComplementos(this, std::move(grupos), std::move(v), std::move(linha));
        };
        c.modificaLancado = [this](VendaEntityStruct v, ProdutoLancadoEntityStruct linha) {
            return dialogoDoItem(this, std::move(v), std::move(linha));
        };
        c.buscaProduto = [this](VendaEditCalls::Launch lancar) { return dialogoDeBusca(this, std::move(lancar)); };
        c.produtosPorTexto = [this](QString texto) { return buscaInline(this, std::move(texto)); };
        c.produtoPorEan = [&db](QString ean) { return produtoPorEanAction(db, std::move(ean)); };
        return c;
    }

    [[nodiscard]] int beepCount() const { return int(beeps->filter(QStringLiteral("play")).size()); }

    static QCoro::Task<std::optional<double>> precoDigitado(VendaEditDoubles *f, ProdutoEntityStruct p) {
        f->mostrados << QStringLiteral("preço:") + p.nome;
        std::optional<double> preco;
        if (!f->precos.empty()) {
            preco = f->precos.front();
            f->precos.pop_front();
        }
        co_return preco;
    }
    // Confirms with a note on the line when asked to, which is what a real "Confirmar" hands back. The
    // groups' line, when there is one, is recorded after the price.
    static QCoro::Task<std::optional<VendaEntityStruct>> folhaDeComplementos(VendaEditDoubles *f,
                                                                             ReadList<GrupoComplementosEntityStruct> grupos,
                                                                             VendaEntityStruct v,
                                                                             ProdutoLancadoEntityStruct linha) {
        QStringList nomes;
        for (const GrupoComplementosEntityStruct &g : grupos) nomes << g.nome();
        const QString omitidos = grupos.omittedLine();
        f->mostrados << QStringLiteral("complementos:%1:%2:%3").arg(linha.produto().nome, nomes.join(u','))
                                .arg(linha.valorUnitario()) +
                            (omitidos.isEmpty() ? QString() : u':' + omitidos);
        if (f->demoraNaFolha.count() > 0) {
            QCoro::Task<> open = f->m_clock.sleep(f->demoraNaFolha);
            co_await std::move(open);
        }
        std::optional<VendaEntityStruct> out;
        if (f->confirmaComplementos) {
            v.setIdentificacao(QStringLiteral("com complementos"));
            out = v;
        }
        co_return out;
    }
    static QCoro::Task<std::optional<VendaEntityStruct>> dialogoDoItem(VendaEditDoubles *f, VendaEntityStruct v,
                                                                       ProdutoLancadoEntityStruct linha) {
        (void)v;
        f->mostrados << QStringLiteral("item:") + linha.id();
        co_return std::optional<VendaEntityStruct>();
    }
    static QCoro::Task<> dialogoDeBusca(VendaEditDoubles *f, VendaEditCalls::Launch lancar) {
        f->mostrados << QStringLiteral("busca");
        f->buscaAberta = true;
        if (f->demoraNaBusca.count() > 0) {
            QCoro::Task<> open = f->m_clock.sleep(f->demoraNaBusca);
            co_await std::move(open);
        }
        for (const QString &id : f->escolhasNaBusca) {
            QCoro::Task<> launching = lancar(f->produto(id));
            co_await std::move(launching);
        }
        f->buscaAberta = false;
    }
    // Each answer waits the time the test gave it, so a later search can overtake an earlier one.
    static QCoro::Task<ReadList<ProdutoEntityStruct>> buscaInline(VendaEditDoubles *f, QString texto) {
        const std::chrono::milliseconds demora = f->demoraDaBusca.value(texto, std::chrono::milliseconds(0));
        if (demora.count() > 0) {
            QCoro::Task<> waiting = f->m_clock.sleep(demora);
            co_await std::move(waiting);
        }
        QCoro::Task<ReadList<ProdutoEntityStruct>> listing = produtosListAction(f->databases, texto, std::nullopt, true, true);
        ReadList<ProdutoEntityStruct> found = co_await std::move(listing);
        co_return found;
    }

    MenuDbFile menu;
    FixedDatabaseSource databases{menu.db()};
    std::shared_ptr<QStringList> beeps = std::make_shared<QStringList>();
    QStringList mostrados;
    std::deque<std::optional<double>> precos;
    bool confirmaComplementos = false;
    /// How long the complements sheet stays open before it answers.
    std::chrono::milliseconds demoraNaFolha{0};
    /// Where the real complements sheet opens instead of the recorded one; set before calls().
    DialogHost *folhaReal = nullptr;
    bool buscaAberta = false;
    /// How long the operator keeps the search dialog open before picking.
    std::chrono::milliseconds demoraNaBusca{0};
    QStringList escolhasNaBusca;
    QMap<QString, std::chrono::milliseconds> demoraDaBusca;

private:
    VirtualTime &m_clock;
    FakeDialogHost &m_dialogs;
    FakeNotifier &m_notifier;
};

} // namespace pdv::test
