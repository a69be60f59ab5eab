#pragma once

#include "shared/async/stream.h"
#include "shared/async/subscription.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace pdv {

/// What the notice of refused uploads works with; each must outlive the model.
struct EnvioPendenteServices {
    /// How many local changes wait for upload, again after every change to the queue; empty while no
    /// database is open.
    std::function<Stream<qint64>()> watchPendentes;
};

/// The local changes the back office refuses, as the operator sees them on the home page and the sale
/// screens: from a refused upload until one goes through, "Alterações não enviadas ao back office" with
/// how many changes wait and what the back office said. The sync client keeps offering them; nothing is
/// dropped, so the notice has no action of its own.
class EnvioPendenteModel : public QObject {
    Q_OBJECT
    // Every page reaches the app's one instance: `EnvioPendente.recusado`.
    QML_NAMED_ELEMENT(EnvioPendente)
    QML_SINGLETON
    Q_PROPERTY(bool recusado READ recusado NOTIFY recusaChanged)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString contagemTexto READ contagemTexto NOTIFY recusaChanged)
    Q_PROPERTY(QString mensagemTexto READ mensagemTexto NOTIFY recusaChanged)
public:
    explicit EnvioPendenteModel(EnvioPendenteServices services, QObject *parent = nullptr);
    ~EnvioPendenteModel() override;

    /// From a refusal until an upload goes through, while changes wait.
    [[nodiscard]] bool recusado() const { return m_recusa.has_value() && m_pendentes != 0; }
    /// "Alterações não enviadas ao back office".
    [[nodiscard]] QString titulo() const;
    /// "1 alteração aguardando envio", "1.234 alterações aguardando envio"; empty until counted.
    [[nodiscard]] QString contagemTexto() const;
    /// "Resposta do back office: " and its words; empty without a refusal.
    [[nodiscard]] QString mensagemTexto() const;

    /// Starts counting the queue of the open database; again after each reopen.
    void acompanhar();
    /// The back office refused an upload with these words.
    void recusar(const QString &mensagem);
    /// An upload went through.
    void retomar();
    /// The count of the queue as the watch gives it.
    void contar(qint64 pendentes);

    /// Drops the services (the root view that made them is going); the model stays for its engine's pages.
    void release();

    /// The instance the QML singleton of that engine gives; the engine, its parent, deletes it.
    static void installFor(QQmlEngine &engine, EnvioPendenteModel *model);
    /// The engine's instance; an empty one (nothing refused, no services) for an engine without one.
    [[nodiscard]] static EnvioPendenteModel *forEngine(QQmlEngine *engine);
    /// The QML singleton: the engine's instance, which stays C++'s.
    static EnvioPendenteModel *create(QQmlEngine *engine, QJSEngine *scriptEngine);

signals:
    void recusaChanged();

private:
    EnvioPendenteServices m_services;
    std::optional<QString> m_recusa;
    // -1 until the queue has been counted: a refusal shows meanwhile.
    qint64 m_pendentes = -1;
    Subscription m_watch;
    Subscription m_reaberto;
    Subscription m_recusado;
    Subscription m_retomado;
};

} // namespace pdv
