#pragma once

#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "shared/async/stream.h"

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace pdv {

class FalhasImpressaoService;
class Notifier;
class PasswordPrompter;

/// What the failed-print banner works with; each must outlive the model.
struct FalhasImpressaoServices {
    /// The service over the open database; throws while none is open.
    std::function<std::shared_ptr<FalhasImpressaoService>()> service;
    /// The failed prints waiting, again after every change (a database watch); empty while no database is open.
    std::function<Stream<std::vector<FalhaImpressaoPendente>>()> watch;
    Notifier *notifier = nullptr;
    PasswordPrompter *prompter = nullptr;
};

/// The prints that a printer refused, of every kind, as the operator sees them on every screen: a banner
/// that opens at once for each new failure and names what failed and the printer ("Falha ao imprimir na
/// Cozinha" for an order ticket, "Falha ao imprimir o comprovante no Caixa"), with "Reimprimir" and
/// "Dispensar" (a user allowed to reprint); the count for the home and sale screens; and, when a printer
/// with failures prints again, the offer to print what it missed; and a receipt asked for that no printer
/// could take, told once with why. Nothing prints without a tap.
class FalhasImpressaoModel : public QObject {
    Q_OBJECT
    // Every page reaches the app's one instance: `FalhasImpressao.count`, `FalhasImpressao.abrirBanner()`.
    QML_NAMED_ELEMENT(FalhasImpressao)
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY falhasChanged)
    Q_PROPERTY(QString contadorTexto READ contadorTexto NOTIFY falhasChanged)
    Q_PROPERTY(QVariantList falhas READ falhas NOTIFY falhasChanged)
    Q_PROPERTY(bool bannerAberto READ bannerAberto NOTIFY bannerAbertoChanged)
    Q_PROPERTY(QString ofertaTexto READ ofertaTexto NOTIFY ofertaChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit FalhasImpressaoModel(FalhasImpressaoServices services, QObject *parent = nullptr);
    ~FalhasImpressaoModel() override;

    [[nodiscard]] int count() const { return int(m_pendentes.size()); }
    /// "1 impressão com falha", "3 impressões com falha"; empty with none.
    [[nodiscard]] QString contadorTexto() const;
    /// One entry per failure: id, titulo ("Falha ao imprimir na Cozinha") and detalhe ("Mesa 12 · 14:32").
    [[nodiscard]] QVariantList falhas() const;
    /// Open while a failure it has not been closed over is waiting, or while a printer offer is open.
    [[nodiscard]] bool bannerAberto() const { return (m_aberto && !m_pendentes.empty()) || !m_oferta.isEmpty(); }
    /// "A Cozinha voltou a responder. Imprimir o que falhou nela?"; empty while there is no offer.
    [[nodiscard]] QString ofertaTexto() const;
    [[nodiscard]] bool busy() const { return m_busy; }

    Q_INVOKABLE void abrirBanner();
    Q_INVOKABLE void fecharBanner();
    Q_INVOKABLE void reimprimir(const QString &falhaId);
    Q_INVOKABLE void dispensar(const QString &falhaId);
    Q_INVOKABLE void imprimirOferta();
    Q_INVOKABLE void recusarOferta();

    /// Starts following the failures of the open database; again after each reopen.
    void acompanhar();
    /// The failures as the watch gives them; new ones open the banner.
    void mostrar(std::vector<FalhaImpressaoPendente> pendentes);
    /// A printer with failures waiting printed again.
    void oferecer(const QString &impressoraId, const QString &impressoraNome);
    /// A receipt asked for came out nowhere: the cashier reads why, whatever the screen.
    void avisarNaoImpresso(const QString &motivo);

    [[nodiscard]] QCoro::Task<> reimprimirAsync(QString falhaId);
    [[nodiscard]] QCoro::Task<> dispensarAsync(QString falhaId);
    [[nodiscard]] QCoro::Task<> imprimirOfertaAsync();

    /// Drops the services (the root view that made them is going); the model stays for its engine's pages.
    void release();

    /// The instance the QML singleton of that engine gives; the engine, its parent, deletes it.
    static void installFor(QQmlEngine &engine, FalhasImpressaoModel *model);
    /// The engine's instance; an empty one (no failures, no services) for an engine without one.
    [[nodiscard]] static FalhasImpressaoModel *forEngine(QQmlEngine *engine);
    /// The QML singleton: the engine's instance, which stays C++'s.
    static FalhasImpressaoModel *create(QQmlEngine *engine, QJSEngine *scriptEngine);

signals:
    void falhasChanged();
    void bannerAbertoChanged();
    void ofertaChanged();
    void busyChanged();

private:
    void setBusy(bool busy);
    void setAberto(bool aberto);
    [[nodiscard]] std::shared_ptr<FalhasImpressaoService> service();
    void avisar(const QString &mensagem, bool erro);

    FalhasImpressaoServices m_services;
    std::vector<FalhaImpressaoPendente> m_pendentes;
    QSet<QString> m_conhecidas;
    bool m_aberto = false;
    bool m_busy = false;
    QString m_oferta;        // the printer's id
    QString m_ofertaNome;
    Subscription m_watch;
    Subscription m_reaberto;
    Subscription m_respondeu;
    Subscription m_naoImpresso;
};

} // namespace pdv
