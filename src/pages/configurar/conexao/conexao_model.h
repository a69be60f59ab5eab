#pragma once

#include "app_kit/page_model.h"

#include <QString>
#include <QtQmlIntegration>

#include <optional>

namespace pdv {

class Router;

/// The first letter of the text as a capital, the rest as typed.
[[nodiscard]] QString primeiraMaiuscula(const QString &texto);

/// The connection page: a sharing switch and the sharing host's address, kept only while the page is open.
/// Nothing is stored, validated or sent.
class ConexaoModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool compartilhar READ compartilhar WRITE setCompartilhar NOTIFY compartilharChanged)
    Q_PROPERTY(QString endereco READ endereco WRITE setEndereco NOTIFY enderecoChanged)
public:
    explicit ConexaoModel(Router &router, QObject *parent = nullptr);

    /// None until the page first builds, which turns it off.
    [[nodiscard]] std::optional<bool> switchValue() const { return m_switchValue; }
    [[nodiscard]] bool compartilhar() const { return m_switchValue.value_or(false); }
    void setCompartilhar(bool value);
    [[nodiscard]] QString endereco() const { return m_endereco; }
    /// Keeps the text with its first letter made a capital.
    void setEndereco(const QString &texto);

    /// The page's first build: the switch starts off.
    Q_INVOKABLE void start();
    Q_INVOKABLE void voltar();

signals:
    void compartilharChanged();
    void enderecoChanged();

private:
    Router &m_router;
    std::optional<bool> m_switchValue;
    QString m_endereco;
};

} // namespace pdv
