#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

namespace pdv {

/// What the product wizard holds while it is on screen: the open step and the five flags of its second
/// step. It saves nothing: "Finalizar" leaves everything as it is.
class ProductStepperState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(QString botaoTexto READ botaoTexto NOTIFY currentStepChanged)
    Q_PROPERTY(bool favorito READ favorito WRITE setFavorito NOTIFY flagsChanged)
    Q_PROPERTY(bool baixaEstoque READ baixaEstoque WRITE setBaixaEstoque NOTIFY flagsChanged)
    Q_PROPERTY(bool permiteDesconto READ permiteDesconto WRITE setPermiteDesconto NOTIFY flagsChanged)
    Q_PROPERTY(bool permiteAcrescimo READ permiteAcrescimo WRITE setPermiteAcrescimo NOTIFY flagsChanged)
    Q_PROPERTY(bool abreComplementos READ abreComplementos WRITE setAbreComplementos NOTIFY flagsChanged)
public:
    static constexpr int lastStep = 2;

    using QObject::QObject;

    [[nodiscard]] int currentStep() const { return m_step; }
    /// "Próximo", or "Finalizar" on the last step.
    [[nodiscard]] QString botaoTexto() const;
    [[nodiscard]] bool favorito() const { return m_favorito; }
    void setFavorito(bool value) { setFlag(m_favorito, value); }
    [[nodiscard]] bool baixaEstoque() const { return m_baixaEstoque; }
    void setBaixaEstoque(bool value) { setFlag(m_baixaEstoque, value); }
    [[nodiscard]] bool permiteDesconto() const { return m_permiteDesconto; }
    void setPermiteDesconto(bool value) { setFlag(m_permiteDesconto, value); }
    [[nodiscard]] bool permiteAcrescimo() const { return m_permiteAcrescimo; }
    void setPermiteAcrescimo(bool value) { setFlag(m_permiteAcrescimo, value); }
    [[nodiscard]] bool abreComplementos() const { return m_abreComplementos; }
    void setAbreComplementos(bool value) { setFlag(m_abreComplementos, value); }

    /// The navigation row's button: the next step, or nothing on the last one.
    Q_INVOKABLE void avancar();
    /// A step's title was tapped: the step it opens.
    Q_INVOKABLE void abrirPeloTitulo(int titulo);
    [[nodiscard]] static int passoDoTitulo(int titulo);

signals:
    void currentStepChanged();
    void flagsChanged();

private:
    void setStep(int step);
    void setFlag(bool &flag, bool value);

    int m_step = 0;
    bool m_favorito = false;
    bool m_baixaEstoque = false;
    bool m_permiteDesconto = false;
    bool m_permiteAcrescimo = false;
    bool m_abreComplementos = false;
};

} // namespace pdv
