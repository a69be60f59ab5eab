#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/venda_structs.h"
#include "components/desconto_acrescimo_venda/venda_ajuste_services.h"
#include "core/taxas/domain/entities/taxa_entity.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <optional>
#include <vector>

namespace pdv {

class RememberingAuthorizer;

/// A fee's percentage: a fraction of at most 1 is taken times 100; a whole result as an integer ("10%"),
/// any other with one decimal and a comma ("12,5%"). Worked in decimal, so 0.07 gives "7%".
[[nodiscard]] QString formatPercentual(double valor);

/// State and actions of TaxasVendaWidget.qml: the terminal's fees, percentage ones switched on and off and
/// fixed ones counted up and down, on the dialog's own copy of the sale. Launches and removals are
/// authorised apart, each by a user remembered while the dialog is open. Nothing is stored here.
class TaxasVendaModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openTaxasVenda")
    Q_PROPERTY(QVariantList percentuais READ percentuais NOTIFY taxasChanged)
    Q_PROPERTY(QVariantList fixas READ fixas NOTIFY taxasChanged)
    Q_PROPERTY(bool semTaxas READ semTaxas NOTIFY taxasChanged)
    Q_PROPERTY(QString vazioTexto READ vazioTexto NOTIFY taxasChanged)
    Q_PROPERTY(QString totalPercentuaisTexto READ totalPercentuaisTexto NOTIFY taxasChanged)
    Q_PROPERTY(QString totalFixasTexto READ totalFixasTexto NOTIFY taxasChanged)
    Q_PROPERTY(QString totalTexto READ totalTexto NOTIFY taxasChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    TaxasVendaModel(VendaAjusteServices services, VendaEntityStruct venda, QObject *parent = nullptr);
    ~TaxasVendaModel() override;

    // The model's reads, over the available fees and the dialog's sale.
    [[nodiscard]] std::vector<TaxaEntity> taxasPercentuaisDisponiveis() const;
    [[nodiscard]] std::vector<TaxaEntity> taxasFixasDisponiveis() const;
    [[nodiscard]] std::vector<TaxaLancadaEntityStruct> taxasLancadasValidas() const;
    [[nodiscard]] std::optional<TaxaLancadaEntityStruct> getTaxaLancadaFromTaxaId(const QString &taxaId) const;
    [[nodiscard]] std::optional<TaxaEntity> getTaxaFromTaxaId(const QString &id) const;
    [[nodiscard]] bool isTaxaAplicada(const QString &taxaId) const;

    /// Rows of the percentage fees: taxaId, nome, percentual, aplicada.
    [[nodiscard]] QVariantList percentuais() const;
    /// Rows of the fixed fees: taxaId, nome, quantidadeTexto ("2x"), unidadeTexto ("Un: 5,00"),
    /// valorTexto ("0,00"), quantidade, selecionada.
    [[nodiscard]] QVariantList fixas() const;
    [[nodiscard]] bool semTaxas() const;
    /// What shows without fees: "Não há taxas cadastradas", or why they could not be read.
    [[nodiscard]] QString vazioTexto() const;
    [[nodiscard]] QString totalPercentuaisTexto() const;
    [[nodiscard]] QString totalFixasTexto() const;
    [[nodiscard]] QString totalTexto() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const VendaEntityStruct &venda() const { return m_venda; }
    [[nodiscard]] const std::optional<QString> &selecionada() const { return m_selecionada; }
    /// The sale the dialog closed with; none until "Salvar".
    [[nodiscard]] const std::optional<VendaEntityStruct> &resultado() const { return m_resultado; }
    [[nodiscard]] const RememberingAuthorizer &lancamentoAuthorizer() const { return *m_lancar; }
    [[nodiscard]] const RememberingAuthorizer &remocaoAuthorizer() const { return *m_remover; }

    /// Reads the available fees once the dialog shows.
    Q_INVOKABLE void start();
    Q_INVOKABLE QCoro::QmlTask alternarPercentual(const QString &taxaId, bool ligada);
    /// A tap on a fixed fee's row or its add icon: selects it and launches one unit.
    Q_INVOKABLE QCoro::QmlTask adicionar(const QString &taxaId);
    /// The remove icon: one unit off.
    Q_INVOKABLE QCoro::QmlTask decrementar(const QString &taxaId);
    /// "Salvar": closes with the dialog's sale, changed or not.
    Q_INVOKABLE void salvar();
    /// The cross and "Cancelar": closes with nothing, every change dropped.
    Q_INVOKABLE void fechar();

    [[nodiscard]] QCoro::Task<> carregarTaxasDisponiveis();
    [[nodiscard]] QCoro::Task<> alternarPercentualAsync(QString taxaId, bool ligada);
    [[nodiscard]] QCoro::Task<> adicionarAsync(QString taxaId);
    [[nodiscard]] QCoro::Task<> decrementarAsync(QString taxaId);

signals:
    void taxasChanged();
    void busyChanged();
    /// The dialog should close; the opener reads resultado().
    void closeRequested();

private:
    enum class Operacao { adicionar, remover, alternar };
    [[nodiscard]] QCoro::Task<> run(Operacao operacao, QString taxaId, bool ligada);
    void setVenda(VendaEntityStruct venda);
    void setBusy(bool busy);

    VendaAjusteServices m_services;
    VendaEntityStruct m_venda;
    std::vector<TaxaEntity> m_taxas;
    std::optional<QString> m_selecionada;
    std::optional<QString> m_falhaLeitura;
    std::optional<VendaEntityStruct> m_resultado;
    RememberingAuthorizer *m_lancar;
    RememberingAuthorizer *m_remover;
    bool m_busy = false;
    bool m_started = false;
};

/// Opens the fee dialog centred over the window for the sale: the dialog's sale after "Salvar", none
/// when it is closed any other way.
[[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openTaxasVenda(VendaAjusteServices services,
                                                                           VendaEntityStruct venda);

} // namespace pdv
