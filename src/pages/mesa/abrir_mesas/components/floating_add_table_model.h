#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

class Notifier;
class Router;

/// The table-number keypad's model: the keypad keeps no text, its owner does.
class MesaTecladoModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by FloatingAddTableModel")
public:
    using PageModel::PageModel;
};

/// State and actions of FloatingAddTableWidget.qml: the number of a new table typed on the keypad, and
/// its creation. While a confirm runs every key is ignored, typed or pressed, so that one number never
/// opens two tables.
class FloatingAddTableModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AbrirMesasModel")
    Q_PROPERTY(QString numero READ numero NOTIFY stateChanged)
    Q_PROPERTY(bool confirmando READ confirmando NOTIFY stateChanged)
    Q_PROPERTY(bool abrindo READ abrindo NOTIFY stateChanged)
    Q_PROPERTY(QString abrindoTexto READ abrindoTexto NOTIFY stateChanged)
    Q_PROPERTY(pdv::MesaTecladoModel *mesaTecladoModel READ mesaTecladoModel CONSTANT)
public:
    static constexpr int maxDigitos = 3;
    using AddMesa = std::function<QCoro::Task<TryModifyVendaOutputStruct>(UsuarioPdvEntityStruct usuario,
                                                                          QString numeroMesa, QStringList abertas)>;

    FloatingAddTableModel(Router &router, Notifier &notifier, AddMesa addMesa, UsuarioPdvEntityStruct usuarioPdv,
                          QStringList numerosAbertos, QObject *parent = nullptr);

    [[nodiscard]] QString numero() const { return m_numero.value_or(QString()); }
    [[nodiscard]] bool confirmando() const { return m_confirmando; }
    /// The table is being opened: its request has not come back yet.
    [[nodiscard]] bool abrindo() const { return m_abrindo; }
    /// What the panel shows while the table is being opened.
    [[nodiscard]] QString abrindoTexto() const { return QStringLiteral("Abrindo a mesa %1...").arg(numero()); }
    [[nodiscard]] MesaTecladoModel *mesaTecladoModel() const { return m_teclado; }
    [[nodiscard]] const QStringList &numerosAbertos() const { return m_abertas; }
    [[nodiscard]] const std::optional<TryModifyVendaOutputStruct> &resultado() const { return m_resultado; }

    Q_INVOKABLE void digito(const QString &digito);
    Q_INVOKABLE void apagar();
    Q_INVOKABLE void cancelar();
    Q_INVOKABLE void confirmar();
    [[nodiscard]] QCoro::Task<> confirmarAsync();

signals:
    void stateChanged();
    /// The sheet is to close.
    void fecharSolicitado();

private:
    void setConfirmando(bool confirmando);

    Router &m_router;
    Notifier &m_notifier;
    AddMesa m_addMesa;
    UsuarioPdvEntityStruct m_usuario;
    QStringList m_abertas;
    MesaTecladoModel *m_teclado;
    std::optional<QString> m_numero;   // none until the first digit
    bool m_confirmando = false;
    bool m_abrindo = false;
    std::optional<TryModifyVendaOutputStruct> m_resultado;
};

} // namespace pdv
