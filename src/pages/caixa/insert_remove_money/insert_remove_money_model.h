#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <memory>

namespace pdv {

class Notifier;
class RegistrySangriaCurrentOperacaoUseCase;
class RegistrySuprimentoCurrentOperacaoUseCase;

/// What the recording form sends through; each must outlive the form.
struct InsertRemoveMoneyServices {
    Notifier &notifier;
    std::shared_ptr<RegistrySangriaCurrentOperacaoUseCase> sangria;
    std::shared_ptr<RegistrySuprimentoCurrentOperacaoUseCase> suprimento;
};

/// State and action of InsertRemoveMoneyWidget.qml: one reinforcement or withdrawal of the open cash
/// operation, recorded at the back office. A refusal keeps the dialog open with what was typed.
class InsertRemoveMoneyModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by MeuCaixaModel")
    Q_PROPERTY(bool suprimento READ suprimento CONSTANT)
    Q_PROPERTY(QString valorTexto READ valorTexto WRITE setValorTexto NOTIFY valorTextoChanged)
    Q_PROPERTY(QString descricao READ descricao WRITE setDescricao NOTIFY descricaoChanged)
    Q_PROPERTY(QString valorErro READ valorErro NOTIFY valorErroChanged)
public:
    /// onSuccess runs after a save, once the dialog was asked to close.
    InsertRemoveMoneyModel(bool suprimento, UsuarioPdvEntityStruct usuario, InsertRemoveMoneyServices services,
                           std::function<void()> onSuccess, QObject *parent = nullptr);
    ~InsertRemoveMoneyModel() override;

    [[nodiscard]] bool suprimento() const { return m_suprimento; }
    [[nodiscard]] QString valorTexto() const { return m_valorTexto; }
    void setValorTexto(const QString &texto);
    [[nodiscard]] QString descricao() const { return m_descricao; }
    void setDescricao(const QString &texto);
    /// The amount field's error; empty while there is none.
    [[nodiscard]] QString valorErro() const { return m_valorErro; }
    /// Whether the back office took the movement.
    [[nodiscard]] bool salvo() const { return m_salvo; }

    /// "Salvar": the button shows its ring until the save, and a refusal's sheet, have ended.
    Q_INVOKABLE QCoro::QmlTask salvar();
    [[nodiscard]] QCoro::Task<> salvarAsync();

signals:
    void valorTextoChanged();
    void descricaoChanged();
    void valorErroChanged();
    /// The dialog should close: the movement was recorded.
    void closeRequested();

private:
    void setValorErro(const QString &erro);

    bool m_suprimento;
    UsuarioPdvEntityStruct m_usuario;
    InsertRemoveMoneyServices m_services;
    std::function<void()> m_onSuccess;
    QString m_valorTexto;
    QString m_descricao;
    QString m_valorErro;
    bool m_salvando = false;
    bool m_salvo = false;
};

} // namespace pdv
