#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/menu_structs.h"
#include "backend/schema/structs/produto_lancado_structs.h"
#include "backend/schema/structs/screen_input_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "shared/helpers/read_list.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <map>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabaseSource;
class Clock;
class DialogHost;

/// What the complements dialog works with; each must outlive the dialog.
struct ComplementsServices {
    const Clock &clock;
    DialogHost &dialogs;
    const AppDatabaseSource &databases;
};

/// How a complement's card looks: the price line (empty: none), its colour, and the border.
struct ComplementoCardLook {
    QString nome;
    QString precoTexto;
    QString precoCor;
    QString borda;
};
[[nodiscard]] ComplementoCardLook complementoCardLook(const ComplementoEntityStruct &complemento, bool selecionado);
/// The grid's columns for a window of that width: 3, 4, 5 below 479, 767, 991, and 10 from there on.
[[nodiscard]] int complementosColumns(double width);
/// The units a group asks the item for at least: its minimum, one when it is mandatory, never past its
/// maximum (0: none), which the group could not take.
[[nodiscard]] int complementosMinimo(const GrupoComplementosEntityStruct &grupo);
/// The units of the item's complements taken through that group.
[[nodiscard]] double complementosNoGrupo(const ProdutoLancadoEntityStruct &item, const QString &grupoId);
/// Whether the product asks for a choice before its item may go to the kitchen.
[[nodiscard]] bool temGrupoObrigatorio(const std::vector<GrupoComplementosEntityStruct> &grupos);

/// State and actions of ComplementsWidget.qml: the complements and the notes of one launched item. Works on
/// its own copy of the item and hands the changed sale back on "Confirmar"; nothing is stored here.
class ComplementsModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openComplements")
    Q_PROPERTY(QVariantList grupos READ grupos CONSTANT)
    Q_PROPERTY(QString grupoSelecionadoId READ grupoSelecionadoId NOTIFY tabChanged)
    Q_PROPERTY(bool isObservacaoTab READ isObservacaoTab NOTIFY tabChanged)
    Q_PROPERTY(QVariantList complementos READ complementosView NOTIFY complementosChanged)
    Q_PROPERTY(QString omitidosTexto READ omitidosTexto NOTIFY complementosChanged)
    Q_PROPERTY(QVariantList observacoes READ observacoesView NOTIFY observacoesChanged)
    Q_PROPERTY(bool lancadoPreviamente READ lancadoPreviamente NOTIFY observacoesChanged)
    Q_PROPERTY(QString novaObservacao READ novaObservacao NOTIFY novaObservacaoChanged)
    Q_PROPERTY(bool novaObservacaoNoLimite READ novaObservacaoNoLimite NOTIFY novaObservacaoChanged)
    // Told apart from observacoesChanged, which rebuilds the inputs and would take the focus from the one
    // being typed into.
    Q_PROPERTY(int limitesRevision READ limitesRevision NOTIFY limitesChanged)
    // What the last refused tap asks of the operator: a mandatory group left short, a group at its maximum.
    Q_PROPERTY(QString aviso READ aviso NOTIFY avisoChanged)
public:
    static constexpr int limiteObservacao = 100;

    /// `grupos` as the product's group read gave them: the groups it left out are told in the line.
    ComplementsModel(ComplementsServices services, ReadList<GrupoComplementosEntityStruct> grupos,
                     VendaEntityStruct venda, ProdutoLancadoEntityStruct produtoLancado, QObject *parent = nullptr);
    ~ComplementsModel() override;

    [[nodiscard]] QVariantList grupos() const;
    [[nodiscard]] const QString &grupoSelecionadoId() const { return m_grupoSelecionadoId; }
    [[nodiscard]] bool isObservacaoTab() const { return m_isObservacaoTab; }
    [[nodiscard]] QVariantList complementosView() const;
    /// The groups of the product and the complements of the open group that couldn't be read and were
    /// left out; empty when none was.
    [[nodiscard]] QString omitidosTexto() const;
    [[nodiscard]] QVariantList observacoesView() const;
    [[nodiscard]] bool lancadoPreviamente() const { return m_produtoLancado.lancadoPreviamente(); }
    [[nodiscard]] const QString &novaObservacao() const { return m_novaObservacao; }
    [[nodiscard]] bool novaObservacaoNoLimite() const { return m_novaObservacaoNoLimite; }
    [[nodiscard]] int limitesRevision() const { return m_limitesRevision; }
    [[nodiscard]] const QString &aviso() const { return m_aviso; }
    Q_INVOKABLE bool noLimiteDe(const QString &id) const;

    [[nodiscard]] const std::vector<ComplementosSelectedOuputStruct> &complementos() const { return m_complementos; }
    [[nodiscard]] const ProdutoLancadoEntityStruct &produtoLancado() const { return m_produtoLancado; }
    [[nodiscard]] const std::map<QString, QString> &observacaoDrafts() const { return m_drafts; }
    [[nodiscard]] const std::map<QString, bool> &observacaoNoLimite() const { return m_noLimite; }
    /// The sale the dialog closed with; none until "Confirmar" succeeds.
    [[nodiscard]] const std::optional<VendaEntityStruct> &vendaAtualizada() const { return m_vendaAtualizada; }

    [[nodiscard]] bool isSelected(const ComplementosSelectedOuputStruct &entry) const;
    [[nodiscard]] static bool isAumentaPreco(const ComplementoEntityStruct &c);
    [[nodiscard]] static bool isDiminuiPreco(const ComplementoEntityStruct &c);

    Q_INVOKABLE static int columns(double width) { return complementosColumns(width); }

    // The controls; each runs its action on its own and reports a failure in the error dialog.
    Q_INVOKABLE void start();
    Q_INVOKABLE void abrirObservacoes();
    Q_INVOKABLE void abrirGrupo(int index);
    Q_INVOKABLE void adicionar(int index);
    Q_INVOKABLE void retirar(int index);
    Q_INVOKABLE void digitarNovaObservacao(const QString &texto);
    Q_INVOKABLE void digitarObservacao(const QString &id, const QString &texto);
    Q_INVOKABLE void submeterNovaObservacao();
    Q_INVOKABLE void removerObservacao(const QString &id);
    Q_INVOKABLE void confirmar();
    Q_INVOKABLE void cancelar();

    [[nodiscard]] QCoro::Task<> startAsync();
    [[nodiscard]] QCoro::Task<> abrirGrupoAsync(int index);
    /// The open group's complements with the item's launch records; a failure is shown and the grid keeps
    /// what it had.
    [[nodiscard]] QCoro::Task<> listSelectedComponents(std::optional<QString> grupoIdParam = std::nullopt);
    [[nodiscard]] QCoro::Task<> addComplemento(int index);
    [[nodiscard]] QCoro::Task<> popComplemento(int index);
    /// True when the note was added.
    [[nodiscard]] QCoro::Task<bool> submitNovaObservacao();
    /// False when the action refused the new text.
    [[nodiscard]] QCoro::Task<bool> updateObservacao(ObservacaoProdutoLancadaEntityStruct observacao, QString texto);
    /// Each note's draft saved in turn; false at the first refusal.
    [[nodiscard]] QCoro::Task<bool> verificarUpdateObservacao();
    [[nodiscard]] QCoro::Task<> removeObservacao(QString id);
    [[nodiscard]] QCoro::Task<> confirmarAsync();
    void syncObservacaoDraftsComProduto();

signals:
    void tabChanged();
    void complementosChanged();
    void observacoesChanged();
    void novaObservacaoChanged();
    void limitesChanged();
    void avisoChanged();
    /// The view empties the new-note input.
    void novaObservacaoCleared();
    /// The dialog closes: with vendaAtualizada() after "Confirmar", with nothing after "Cancelar".
    void popRequested();

private:
    /// Takes the result's item on success; shows the refusal otherwise. True on success.
    [[nodiscard]] QCoro::Task<bool> apply(TryModifyProdutoLancadoOuputStruct result);
    [[nodiscard]] QCoro::Task<> showError(QString message);
    void setProdutoLancado(ProdutoLancadoEntityStruct produto);
    void setAviso(QString aviso);
    [[nodiscard]] const GrupoComplementosEntityStruct *grupoAberto() const;
    /// The first group, in the tabs' order, whose minimum the item does not reach yet.
    [[nodiscard]] std::optional<std::size_t> grupoPendente() const;

    ComplementsServices m_services;
    const std::vector<GrupoComplementosEntityStruct> m_grupos;
    // Of the groups alone: the complements each group lost are counted by the open group's own read.
    const QString m_gruposOmitidos;
    QString m_complementosOmitidos;
    const VendaEntityStruct m_venda;
    const ProdutoLancadoEntityStruct m_produtoRecebido;
    ProdutoLancadoEntityStruct m_produtoLancado;
    std::vector<ComplementosSelectedOuputStruct> m_complementos;
    QString m_grupoSelecionadoId;
    bool m_isObservacaoTab = true;
    QString m_novaObservacao;
    bool m_novaObservacaoNoLimite = false;
    std::map<QString, QString> m_drafts;
    std::map<QString, bool> m_noLimite;
    // The notes' stored texts at the last sync, to tell a note whose text changed from one left alone.
    std::map<QString, QString> m_storedTexts;
    std::optional<VendaEntityStruct> m_vendaAtualizada;
    // A listing that ends after a newer one started is stale: only the newest fills the grid.
    quint64 m_listGeneration = 0;
    int m_limitesRevision = 0;
    QString m_aviso;
};

/// Opens the dialog as a bottom sheet over the window for one item of the sale: the changed sale after
/// "Confirmar", none after "Cancelar".
[[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>>
openComplements(ComplementsServices services, ReadList<GrupoComplementosEntityStruct> grupos,
                VendaEntityStruct venda, ProdutoLancadoEntityStruct produtoLancado);

} // namespace pdv
